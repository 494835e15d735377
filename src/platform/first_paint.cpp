#include "platform/first_paint.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <vector>

namespace platform {
namespace {

constexpr int kLatestMs = 1000;

// A window's first paint happens inside the handling of its first Expose event that finds it
// exposed: the widget window paints every widget into its backing store and flushes it to the
// display there. So the filter lets the window handle that event itself and takes the time
// after it, rather than at the first Paint event, which comes before the children have painted
// and before anything reaches the screen.
class FirstPaintFilter final : public QObject {
public:
    explicit FirstPaintFilter(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("dayloom-first-paint"));
        parent->installEventFilter(this);
    }

    bool report = false;
    std::vector<std::function<void()>> steps;

    void add(std::function<void()> step) {
        if (ran_) {
            QTimer::singleShot(0, parent(), std::move(step));
            return;
        }
        // The second is counted from the event loop's first turn: a start that spends longer
        // than that building its windows has not yet had the chance to paint one.
        if (!counting_) {
            counting_ = true;
            QTimer::singleShot(
                0, this, [this] { QTimer::singleShot(kLatestMs, this, [this] { finish(); }); });
        }
        steps.push_back(std::move(step));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (exposed_ || event->type() != QEvent::Expose || !watched->isWindowType() ||
            !static_cast<QWindow*>(watched)->isExposed())
            return false;
        // QObject::event is public; the window's own handler runs as it would without the filter.
        static_cast<QObject*>(watched)->event(event);
        if (report)
            tell("first-paint");
        // The steps run once this event has been handled, so the frame is on the display first.
        QTimer::singleShot(0, this, [this] { finish(); });
        exposed_ = true;
        parent()->removeEventFilter(this);
        return true;
    }

private:
    void finish() {
        if (ran_)
            return;
        ran_ = true;
        // A step may add another; it then runs at the next turn of the event loop.
        const std::vector<std::function<void()>> due = std::move(steps);
        steps.clear();
        for (const auto& step : due)
            step();
        if (report)
            tell("first-paint-steps");
    }

    // One line "<what> <ns>" on standard error, in nanoseconds of the real-time clock.
    static void tell(const char* what) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(stderr, "%s %lld\n", what,
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stderr);
    }

    bool exposed_ = false;
    bool ran_ = false;
    bool counting_ = false;
};

FirstPaintFilter* filter() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (auto* found = app->findChild<FirstPaintFilter*>(QStringLiteral("dayloom-first-paint"),
                                                        Qt::FindDirectChildrenOnly))
        return found;
    return new FirstPaintFilter(app);
}

} // namespace

void reportFirstPaint() {
    if (!qEnvironmentVariableIsSet("DAYLOOM_FIRST_PAINT"))
        return;
    if (FirstPaintFilter* f = filter())
        f->report = true;
}

namespace {

void reportDuration(const char* what, long long nanoseconds) {
    if (!qEnvironmentVariableIsSet("DAYLOOM_FIRST_PAINT"))
        return;
    std::fprintf(stderr, "%s-us %lld.%03lld\n", what, nanoseconds / 1000, nanoseconds % 1000);
    std::fflush(stderr);
}

long long threadCpuNanoseconds() {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
#endif
    return 0;
}

} // namespace

void timeStep(const char* what, const std::function<void()>& step, bool withCpu) {
    QElapsedTimer took;
    took.start();
    const long long cpuBefore = withCpu ? threadCpuNanoseconds() : 0;
    step();
    reportDuration(what, took.nsecsElapsed());
    if (withCpu)
        reportDuration((QByteArray(what) + "-cpu").constData(), threadCpuNanoseconds() - cpuBefore);
}

void afterFirstPaint(std::function<void()> step) {
    if (FirstPaintFilter* f = filter())
        f->add(std::move(step));
    else
        step();
}

} // namespace platform
