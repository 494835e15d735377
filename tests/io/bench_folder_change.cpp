// What one change of the data folder costs the watcher at a folder of many notes: the folder's
// names alone (io::fileNames, as the list box reads them), the names with each entry's stamp
// (io::stampedNames, the watcher's one listing of a burst), and the processor time of the
// watcher's whole look at one burst (that listing compared with the one before) when another
// program replaced a note, and when it added one. Medians of a few runs, in a fresh folder of
// NOTES notes made under FOLDER:
//   build/tests/bench_folder_change [FOLDER] [NOTES] [RUNS]
#include "io/file_stamp.h"
#include "io/folder_names.h"
#include "platform/folder_watcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double medianMs(int runs, const std::function<void()>& step) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const int notes = argc > 2 ? std::atoi(argv[2]) : 35429;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 9;
    QTemporaryDir dir(base + QStringLiteral("/bench-folder-XXXXXX"));
    if (!dir.isValid() || notes <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: bench_folder_change [FOLDER] [NOTES] [RUNS]\n");
        return 2;
    }
    // Notes of the years 2000 to 2099, day by day, as a folder of many years holds them.
    int made = 0;
    for (int y = 0; y < 100 && made < notes; ++y)
        for (int m = 1; m <= 12 && made < notes; ++m)
            for (int d = 1; d <= 31 && made < notes; ++d, ++made) {
                QFile note(dir.filePath(
                    QStringLiteral("%1-%2-%3").arg(y, 2, 10, QLatin1Char('0')).arg(m).arg(d)));
                if (!note.open(QIODevice::WriteOnly) || note.write("note\r\n") != 6) {
                    std::fprintf(stderr, "cannot make the notes\n");
                    return 1;
                }
            }
    const QString folder = dir.path();
    const double names = medianMs(runs, [&folder] { (void)io::fileNames(folder); });
    const double stamped = medianMs(runs, [&folder] { (void)io::stampedNames(folder); });
    platform::FolderWatcher watcher;
    watcher.setQuietTime(20);
    int told = 0;
    watcher.onChange = [&told](const io::FolderChanges&) { ++told; };
    watcher.watch(folder, {});
    // The processor time of the burst's look, the waiting apart.
    const auto burst = [&told](const std::function<void()>& change) {
        const int before = told;
        change();
        const std::clock_t start = std::clock();
        while (told == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
    };
    std::vector<double> replaced, added;
    for (int i = 0; i < runs; ++i) {
        replaced.push_back(burst([&folder, i] {
            QFile note(folder + QStringLiteral("/00-1-1.new"));
            if (note.open(QIODevice::WriteOnly))
                note.write(QByteArray::number(i));
            note.close();
            std::rename(QFile::encodeName(folder + QStringLiteral("/00-1-1.new")).constData(),
                        QFile::encodeName(folder + QStringLiteral("/00-1-1")).constData());
        }));
        added.push_back(burst([&folder, i] {
            QFile note(folder + QStringLiteral("/99-12-%1").arg(40 + i));
            if (note.open(QIODevice::WriteOnly))
                note.write("new\r\n");
        }));
    }
    std::sort(replaced.begin(), replaced.end());
    std::sort(added.begin(), added.end());
    std::printf("%d notes, median of %d runs: names %.2f ms, names with stamps %.2f ms; the "
                "watcher's look at a note replaced %.2f ms, at a note added %.2f ms (processor "
                "time)\n",
                made, runs, names, stamped, replaced[replaced.size() / 2], added[added.size() / 2]);
    return 0;
}
