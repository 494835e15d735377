#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <optional>

class QWidget;
namespace app {
class Preferences;
}

namespace platform {

// Where a window that would stand at `frame` goes on the screens there are (their
// available areas): where it is when its top-left corner lies on one of them; otherwise onto the
// screen nearest that corner, moved in as far as the window fits. With no screen known, where
// it is.
QPoint placeOnScreens(const QRect& frame, const QList<QRect>& screens);

// Keeps the main window where the user put it. Each time it is hidden (for the compact window,
// or as the program ends) its place is remembered and kept in the preferences; each time it is
// shown again it goes back there, where the window manager would place it anew. So the next run
// starts where this one was closed, moved onto a screen that is still there. Until a place is
// known the window manager places the window.
class WindowPlace final : public QObject {
public:
    WindowPlace(QWidget* window, app::Preferences& preferences);

    // The preferences keys of the place: the left and top of the window's inside (below its
    // title bar, right of its border), in pixels of the desktop, as the window system reports
    // a window's place.
    static const QString kLeft;
    static const QString kTop;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void remember();
    void restore();

    QPointer<QWidget> window_;
    app::Preferences& preferences_;
    std::optional<QPoint> place_;
    bool read_ = false;
};

} // namespace platform
