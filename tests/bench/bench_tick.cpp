// Times one tick of the ticker over a schedule of 200 lines whose next activity is the last
// one, so the scan passes every line: the line alone, the tick on the model, and the tick with
// the real text measuring and the real widgets (offscreen).
#include "app_fixture.h"
#include "binding/binding.h"
#include "platform/qt_services.h"
#include "reminder/reminder_line.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kLines = 200;
constexpr int kRuns = 20000;

struct Schedule {
    QString activities;
    QString times;
};

// Times every five minutes from 06:00, the last one at 22:35.
Schedule schedule() {
    Schedule s;
    for (int i = 0; i < kLines; ++i) {
        const QTime t = QTime(6, 0).addSecs(i * 300);
        s.activities += QStringLiteral("Activity number %1\r\n").arg(i + 1);
        s.times += t.toString(QStringLiteral("HH:mm")) + QStringLiteral("\r\n");
    }
    return s;
}

// The median and the 99th percentile of a step, in microseconds.
void report(const char* what, const std::function<void(int)>& step) {
    std::vector<double> us;
    us.reserve(kRuns);
    QElapsedTimer timer;
    for (int i = 0; i < kRuns; ++i) {
        timer.start();
        step(i);
        us.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    std::sort(us.begin(), us.end());
    std::printf("%-58s median %7.2f us, p99 %7.2f us\n", what, us[us.size() / 2],
                us[us.size() * 99 / 100]);
}

// A time of day that changes every run, always before the last activity.
QTime at(int i) {
    return QTime(22, 0).addSecs(i % 2000);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const Schedule s = schedule();
    std::printf("one tick, %d schedule lines, next activity the last, %d runs:\n", kLines, kRuns);

    volatile qsizetype sink = 0;
    report("reminder line alone", [&](int i) {
        sink = sink + reminder::reminderLine(s.activities, s.times, at(i)).stripCaption.size();
    });

    const QString caption = QStringLiteral(" Time: 22:00:00  Activity number 200 in 00:35:00 ");
    report("the line's width in the real font alone", [&](int i) {
        sink = sink + platform::textSize(caption.left(caption.size() - i % 2), ui::Font{}).width();
    });

    for (const bool real : {false, true}) {
        AppFixture a(QDateTime(QDate(2026, 12, 22), at(0)));
        if (real)
            a.services.measure = platform::textSize;
        std::unique_ptr<binding::Binding> binding;
        if (real)
            binding = std::make_unique<binding::Binding>(a.f(), a.services);
        Form1& f = a.start();
        f.TodayActivitiesSnapshot = s.activities;
        f.TodayTimesSnapshot = s.times;
        f.Command7.click();
        report(real ? "tick in the compact mode, real text measure and widgets"
                    : "tick in the compact mode, model only",
               [&](int i) {
                   a.services.clock.setTime(at(i));
                   f.Timer1.fire();
               });
        if (!f.Frame5.caption().contains(QStringLiteral("Activity number 200"))) {
            std::fprintf(stderr, "unexpected line: %s\n", qPrintable(f.Frame5.caption()));
            return 1;
        }
    }
    return 0;
}
