// Windows above others on Windows: the toolkit's flag, and the native topmost band set again
// after every change that may reset it.
#include "platform/window_state.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <windows.h>

namespace platform {
namespace {

// Places a window above all others without moving, sizing or showing it.
void setTopmost(QWidget* window) {
    SetWindowPos(reinterpret_cast<HWND>(window->winId()), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
}

// A change of the window's flags may give it a new native window, or reset the old one's
// z-order band: each time the window gets a handle, is shown, or has its flags set, the native
// call follows Qt's own flag once more.
class Topmost final : public QObject {
public:
    explicit Topmost(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        if (watched == parent() && window->testAttribute(Qt::WA_WState_Created) &&
            window->windowFlags() & Qt::WindowStaysOnTopHint) {
            switch (event->type()) {
            case QEvent::WinIdChange:
            case QEvent::Show:
            case QEvent::ParentChange: setTopmost(window); break;
            default: break;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

// Nothing more is asked of Windows for a window kept out of the task bar than its flags say.
void keepAboveOthers(QWidget* window, bool) {
    if (!window)
        return;
    // Set on a hidden window, the hint neither shows nor moves it; the toolkit keeps it through
    // every later change of the window's flags that carries it over.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (!window->findChild<Topmost*>(QString(), Qt::FindDirectChildrenOnly))
        new Topmost(window);
    setTopmost(window);
}

} // namespace platform
