// Times the month refresh (grid, backgrounds, note marks, week numbers) over a data folder
// that holds one note for each of 35,000 days.
#include "app_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

int main() {
    constexpr int kNotes = 35000;
    constexpr int kRefreshes = 1000;

    AppFixture a(QDateTime(QDate(2050, 6, 15), QTime(9, 0)));
    QDir().mkpath(a.services.dataFolder());
    QDate day(2003, 1, 1);
    for (int i = 0; i < kNotes; ++i, day = day.addDays(1)) {
        const QString name = QString::number(day.year()).right(2) + QLatin1Char('-') +
                             QString::number(day.month()) + QLatin1Char('-') +
                             QString::number(day.day());
        QFile file(a.dataPath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write("note\r\n") != 6) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    Form1& f = a.start();
    if (f.File1.listCount() != kNotes) {
        std::fprintf(stderr, "listed %d notes, expected %d\n", f.File1.listCount(), kNotes);
        return 1;
    }

    std::vector<double> ms;
    ms.reserve(kRefreshes);
    QElapsedTimer timer;
    for (int i = 0; i < kRefreshes; ++i) {
        // A different month each time, so every refresh rewrites captions and colours.
        const int month = (f.Combo1.listIndex() + 1) % 12;
        timer.start();
        f.Combo1.setListIndex(month);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    int red = 0;
    for (int n = 1; n <= 38; ++n)
        red += f.dayCell(n).foreColor() == ui::Rgb{255, 0, 0};
    std::printf("%d month refreshes over %d note files (%d days marked in the last month):\n"
                "median %.3f ms, mean %.3f ms, max %.3f ms per refresh\n",
                kRefreshes, kNotes, red, ms[ms.size() / 2], mean, ms.back());
    return 0;
}
