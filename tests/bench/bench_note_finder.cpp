// Times the search across the notes over a folder of 35,429 notes of 1 KiB, one for every day
// the calendar shows: the background reading of the index and what it holds in memory, queries
// of one to three words and of one letter answered with their first screen of results (the
// index alone, and the window's list drawn on the offscreen platform), and the index's update
// after a save.
#include "binding/dispatch.h"
#include "binding/find_window.h"
#include "fake_services.h"
#include "notes/note_names.h"
#include "program/note_finder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kQueries = 100;
constexpr int kScreenRows = 30;

// Resident memory of the process in KiB, where the system tells it (Linux).
long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Words of 3 to 9 letters, some with accents, as a vocabulary.
QStringList vocabulary(QRandomGenerator& random) {
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzéèàü");
    QStringList words;
    for (int i = 0; i < 3000; ++i) {
        QString w;
        const int n = 3 + int(random.bounded(7));
        for (int k = 0; k < n; ++k)
            w += letters.at(int(random.bounded(letters.size() - (k % 5 ? 4 : 0))));
        words.append(w);
    }
    return words;
}

QByteArray noteOf(const QStringList& words, QRandomGenerator& random) {
    QString text;
    while (text.size() < 1000) {
        text += words.at(int(random.bounded(words.size())));
        text += random.bounded(10) == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
    }
    text.truncate(1022);
    text += QStringLiteral("\r\n");
    return text.toLatin1(); // Windows-1252 holds the accented letters as Latin-1 does
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QRandomGenerator random(34);
    const QStringList words = vocabulary(random);
    QTemporaryDir dir;
    int notes = 0;
    for (QDate d(2003, 1, 1); d <= QDate(2099, 12, 31); d = d.addDays(1), ++notes) {
        QFile file(dir.path() + QLatin1Char('/') + notes::noteNameOf(d));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(noteOf(words, random));
    }
    std::printf("%d notes of 1 KiB\n", notes);

    const long before = residentKiB();
    program::NoteFinder finder(dir.path());
    QElapsedTimer clock;
    clock.start();
    finder.start();
    while (!finder.complete())
        QThread::msleep(1); // a benchmark's own wait: it times the reading, nothing else runs
    const double buildMs = double(clock.nsecsElapsed()) / 1e6;
    const long after = residentKiB();
    std::printf("index built in %.0f ms, %d notes, resident memory %+ld KiB\n", buildMs,
                finder.size(), after >= 0 && before >= 0 ? after - before : 0);

    // Queries of 1 to 3 words of the vocabulary, and a word's first letters.
    std::vector<QString> queries;
    for (int i = 0; i < kQueries; ++i) {
        QStringList q;
        const int n = 1 + int(random.bounded(3));
        for (int k = 0; k < n; ++k)
            q.append(words.at(int(random.bounded(words.size()))).left(k == 0 ? 5 : 4));
        queries.push_back(q.join(QLatin1Char(' ')));
    }
    std::vector<double> indexMs;
    std::size_t foundTotal = 0;
    for (const QString& q : queries) {
        clock.restart();
        const std::vector<QDate> days = finder.find(q);
        for (std::size_t r = 0; r < days.size() && r < std::size_t(kScreenRows); ++r)
            finder.line(days[r], q);
        indexMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        foundTotal += days.size();
    }
    std::printf("index, %d queries of 1 to 3 words with %d rows each: median %.2f ms, longest "
                "%.2f ms (%zu days found in all)\n",
                kQueries, kScreenRows, median(indexMs),
                *std::max_element(indexMs.begin(), indexMs.end()), foundTotal);
    clock.restart();
    const std::vector<QDate> all = finder.find(QStringLiteral("e"));
    for (std::size_t r = 0; r < all.size() && r < std::size_t(kScreenRows); ++r)
        finder.line(all[r], QStringLiteral("e"));
    std::printf("index, the query \"e\": %.2f ms, %zu days found\n",
                double(clock.nsecsElapsed()) / 1e6, all.size());

    // The same through the window: the search, the model's first rows, the list painted.
    FakeServices services;
    binding::Dispatch dispatch(services);
    binding::FindWindow window(finder, dispatch, nullptr);
    window.show();
    QApplication::processEvents();
    const auto drawn = [&](const QString& q) {
        clock.restart();
        window.field()->blockSignals(true);
        window.field()->setText(q);
        window.field()->blockSignals(false);
        window.searchNow();
        window.list()->viewport()->repaint();
        return double(clock.nsecsElapsed()) / 1e6;
    };
    std::vector<double> windowMs;
    for (const QString& q : queries)
        windowMs.push_back(drawn(q));
    std::printf("window, %d queries of 1 to 3 words, the first screen painted: median %.2f ms, "
                "longest %.2f ms\n",
                kQueries, median(windowMs), *std::max_element(windowMs.begin(), windowMs.end()));
    std::vector<double> letterMs;
    for (int i = 0; i < 5; ++i)
        letterMs.push_back(drawn(QStringLiteral("e")));
    std::printf("window, the query \"e\", the first screen painted: median %.2f ms (%d rows "
                "made of %zu)\n",
                median(letterMs), window.list()->model()->rowCount(), all.size());

    // A save's update: one note written and read again into the index.
    std::vector<double> updateMs;
    const QString name = notes::noteNameOf(QDate(2026, 12, 15));
    for (int i = 0; i < 100; ++i) {
        QFile file(dir.path() + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(noteOf(words, random));
        file.close();
        clock.restart();
        finder.filesChanged({name});
        updateMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("update after a save, 100 runs: median %.3f ms, longest %.3f ms\n",
                median(updateMs), *std::max_element(updateMs.begin(), updateMs.end()));
    return 0;
}
