// Times what the calendar does over a data folder of many notes: the month refresh (grid,
// backgrounds, note marks, week numbers), MarkNoteDays alone, a day click and SelectToday.
// The note counts are the arguments (35000 and 100000 when none are given).
#include "app_fixture.h"
#include "notes/notes.h"
#include "program/shell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Figures {
    double median;
    double max;
};

Figures time(int runs, const std::function<void(int)>& step) {
    std::vector<double> ms;
    ms.reserve(std::size_t(runs));
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        step(i);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

int run(int notes) {
    AppFixture a(QDateTime(QDate(2050, 6, 15), QTime(9, 0)));
    QDir().mkpath(a.services.dataFolder());
    // One note a day from 2003 on; past 2099 the folder fills with other files without a dot,
    // which the note list holds as well.
    QDate day(2003, 1, 1);
    for (int i = 0; i < notes; ++i, day = day.addDays(1)) {
        const QString name = day.year() > 2099
                                 ? QStringLiteral("other%1").arg(i)
                                 : QString::number(day.year()).right(2) + QLatin1Char('-') +
                                       QString::number(day.month()) + QLatin1Char('-') +
                                       QString::number(day.day());
        QFile file(a.dataPath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write("note\r\n") != 6) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    Form1& f = a.start();
    if (f.File1.listCount() != notes) {
        std::fprintf(stderr, "listed %d notes, expected %d\n", f.File1.listCount(), notes);
        return 1;
    }
    // A different month each time, so every refresh rewrites captions and colours.
    const Figures refresh =
        time(1000, [&f](int) { f.Combo1.setListIndex((f.Combo1.listIndex() + 1) % 12); });
    const Figures marks = time(1000, [&f](int) { notes::MarkNoteDays(f); });
    const Figures click = time(1000, [&f](int i) { f.dayCell(8 + i % 20).click(); });
    const Figures today = time(200, [&f](int) { program::SelectToday(f); });
    std::printf("%d note files: month refresh median %.3f ms (max %.3f); MarkNoteDays %.3f "
                "(%.3f); day click %.3f (%.3f); SelectToday %.3f (%.3f)\n",
                notes, refresh.median, refresh.max, marks.median, marks.max, click.median,
                click.max, today.median, today.max);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {35000, 100000};
    for (const int n : counts)
        if (const int status = run(n))
            return status;
    return 0;
}
