#pragma once

#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

class QWidget;
namespace ui {
class Control;
class Services;
} // namespace ui

namespace binding {

class View;

// The one way from user input and the timer into the model's handlers. A failure that escapes
// a handler ends here: it is shown in a box titled "Error" and the program goes on, for no
// exception may unwind through Qt's event loop. While a handler runs, a view may hold back what
// it would show until the handler returns: loading a note appends it to the note box line by
// line, and rewriting the editor for every line would cost time in the square of its size.
class Dispatch {
public:
    explicit Dispatch(ui::Services& services);
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

    template <class Handler> void run(Handler&& handler) {
        ++depth_;
        try {
            handler();
        } catch (const std::exception& e) {
            report(e);
        }
        --depth_;
        flush();
    }

    // Whether a handler is running, so a view may hold back its changes.
    bool busy() const { return depth_ > 0; }
    // Has the view show what it holds back once the running handler returns.
    void later(View& view);
    void forget(const View& view);
    // Every view shows what it holds back: when a handler returns, and before a message box
    // covers the window.
    void flush();

    // A typed or pasted character that the files cannot hold stays out of the box, and the
    // user is told so: a beep and, the first time for each box, a tip at the box saying why.
    void refuseCharacter(const ui::Control& box, QWidget* widget);
    static QString refusedCharacterTip();
    // An edit that would make a text larger than its file may be (the most the program reads
    // back) is refused alike, with a tip of its own.
    void refuseTooLarge(const ui::Control& box, QWidget* widget);
    static QString tooLargeTip();
    std::function<void()> beep;

private:
    void report(const std::exception& e) noexcept;
    void refuse(const ui::Control& box, QWidget* widget, const QString& tip);

    ui::Services& services_;
    int depth_ = 0;
    std::vector<QPointer<View>> pending_;
    QSet<QString> toldBoxes_;
};

} // namespace binding
