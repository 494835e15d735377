#pragma once

#include <exception>

namespace ui {
class Services;
}

namespace binding {

// The one way from user input and the timer into the model's handlers. A failure that escapes
// a handler ends here: it is shown in a box titled "Error" and the program goes on, for no
// exception may unwind through Qt's event loop.
class Dispatch {
public:
    explicit Dispatch(ui::Services& services) : services_(services) {}
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

    template <class Handler> void run(Handler&& handler) {
        try {
            handler();
        } catch (const std::exception& e) {
            report(e);
        }
    }

private:
    void report(const std::exception& e) noexcept;

    ui::Services& services_;
};

} // namespace binding
