#include "platform/window_place.h"

#include "app/preferences.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace platform {
namespace {

// Far beyond any desktop: a number outside is damage, not a place.
constexpr int kFarthest = 1000000;

qint64 squaredDistance(const QPoint& p, const QRect& r) {
    const qint64 dx = p.x() < r.left()    ? r.left() - p.x()
                      : p.x() > r.right() ? p.x() - r.right()
                                          : 0;
    const qint64 dy = p.y() < r.top()      ? r.top() - p.y()
                      : p.y() > r.bottom() ? p.y() - r.bottom()
                                           : 0;
    return dx * dx + dy * dy;
}

} // namespace

const QString WindowPlace::kLeft = QStringLiteral("mainWindow/left");
const QString WindowPlace::kTop = QStringLiteral("mainWindow/top");

QPoint placeOnScreens(const QRect& frame, const QList<QRect>& screens) {
    const QPoint corner = frame.topLeft();
    const QRect* nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect& screen : screens) {
        if (screen.isEmpty())
            continue;
        if (screen.contains(corner))
            return corner;
        if (const qint64 d = squaredDistance(corner, screen); d < best) {
            best = d;
            nearest = &screen;
        }
    }
    if (!nearest)
        return corner;
    // The right and bottom edges first, so a window larger than the screen keeps its top-left
    // corner on it.
    const int x =
        std::max(nearest->left(), std::min(corner.x(), nearest->right() + 1 - frame.width()));
    const int y =
        std::max(nearest->top(), std::min(corner.y(), nearest->bottom() + 1 - frame.height()));
    return {x, y};
}

WindowPlace::WindowPlace(QWidget* window, app::Preferences& preferences)
    : QObject(window), window_(window), preferences_(preferences) {
    window->installEventFilter(this);
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event) {
    // Only the program's own showing and hiding: the window manager's (another workspace) moves
    // nothing.
    if (watched == window_ && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            restore();
        else if (event->type() == QEvent::Hide)
            remember();
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlace::remember() {
    place_ = window_->geometry().topLeft();
    preferences_.setNumber(kLeft, place_->x());
    preferences_.setNumber(kTop, place_->y());
}

void WindowPlace::restore() {
    // The preferences are read with the settings, after this was made: they are looked at when
    // the window first shows.
    if (!read_ && !place_) {
        read_ = true;
        if (!preferences_.text(kLeft).isEmpty() && !preferences_.text(kTop).isEmpty()) {
            const int x = preferences_.number(kLeft, kFarthest + 1, -kFarthest, kFarthest);
            const int y = preferences_.number(kTop, kFarthest + 1, -kFarthest, kFarthest);
            if (x <= kFarthest && y <= kFarthest)
                place_ = QPoint(x, y);
        }
    }
    if (!place_)
        return;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QPoint to = placeOnScreens(QRect(*place_, window_->size()), screens);
    // Told to the native window directly: a widget moved to where it already stands asks for
    // nothing, and the window manager would then place the window anew.
    if (QWindow* native = window_->windowHandle())
        native->setPosition(to);
    else
        window_->setGeometry(QRect(to, window_->size()));
}

} // namespace platform
