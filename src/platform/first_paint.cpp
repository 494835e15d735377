#include "platform/first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace platform {
namespace {

// A window's first paint happens inside the handling of its first Expose event that finds it
// exposed: the widget window paints every widget into its backing store and flushes it to the
// display there. So the filter lets the window handle that event itself and takes the time
// after it, rather than at the first Paint event, which comes before the children have painted
// and before anything reaches the screen.
class FirstPaintFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose || !watched->isWindowType() ||
            !static_cast<QWindow*>(watched)->isExposed())
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        // QObject::event is public; the window's own handler runs as it would without the filter.
        static_cast<QObject*>(watched)->event(event);
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(stderr, "first-paint %lld\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stderr);
        deleteLater();
        return true;
    }
};

} // namespace

void reportFirstPaint() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !qEnvironmentVariableIsSet("DAYLOOM_FIRST_PAINT"))
        return;
    app->installEventFilter(new FirstPaintFilter(app));
}

} // namespace platform
