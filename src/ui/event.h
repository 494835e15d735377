#pragma once

#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace ui {

// A second handler given to an event that has one: a fault of the program's wiring, which writes
// each event's whole chain once, never a failure a user meets.
class EventSetTwice final : public std::logic_error {
public:
    EventSetTwice() : std::logic_error("an event's handler was set a second time") {}
};

// What every event of a control is, whatever its handler takes.
class EventSlot {
public:
    virtual ~EventSlot() = default;
    bool isSet() const { return set_; }
    // Gives the event the handler it has (none, when it has none) as a new one: refused as any
    // second set is, the first set of an event that has none.
    virtual void setAgain() = 0;

protected:
    bool set_ = false;
};

template <class F> class Event;
namespace seam {
template <class F> F replace(Event<F>& event, std::type_identity_t<F> handler);
}

// One event of a control: its handler is set once, by the wiring of its window, and runs when
// the event is raised. The window owns its events, so a window made again is wired again.
template <class F> class Event final : public EventSlot {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Throws EventSetTwice when a handler was set before.
    Event& operator=(F handler) {
        if (set_)
            throw EventSetTwice();
        set_ = true;
        handler_ = std::move(handler);
        return *this;
    }
    void setAgain() override { *this = F(handler_); }

    explicit operator bool() const { return bool(handler_); }
    const F& handler() const { return handler_; }

private:
    template <class G> friend G seam::replace(Event<G>& event, std::type_identity_t<G> handler);
    F handler_;
};

// For tests that observe or replace a step of a chain: puts a handler in place of the one the
// wiring set, and gives back the one it replaces. The program itself never calls it.
namespace seam {
template <class F> F replace(Event<F>& event, std::type_identity_t<F> handler) {
    event.set_ = true;
    return std::exchange(event.handler_, std::move(handler));
}
} // namespace seam

} // namespace ui
