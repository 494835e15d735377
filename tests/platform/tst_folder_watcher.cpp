#include "app_fixture.h"
#include "binding/binding.h"
#include "io/file_stamp.h"
#include "io/folder_names.h"
#include "io/text_file.h"
#include "io/versions.h"
#include "platform/folder_watcher.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace {

const QDateTime kFriday(QDate(2004, 8, 20), QTime(10, 0));

void replaceByRename(const QString& path, const QByteArray& bytes) {
    const QString temp = path + QStringLiteral(".tmp");
    QFile file(temp);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    std::error_code failed;
    // Replaces the file on every system, as a sync program's rename does.
    std::filesystem::rename(QFile::encodeName(temp).toStdString(),
                            QFile::encodeName(path).toStdString(), failed);
    QVERIFY(!failed);
}

using io::FolderChange;
using Kind = io::FolderChange::Kind;

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool renamed(const QString& from, const QString& to) {
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), failed);
    return !failed;
}

std::set<QString> namesOf(const QByteArray& listing) {
    std::set<QString> names;
    io::forEachName(listing, [&names](QByteArrayView name) {
        names.insert(QString::fromUtf8(name.data(), name.size()));
    });
    return names;
}

const char* kindWord(Kind k) {
    switch (k) {
    case Kind::Added: return "added";
    case Kind::Changed: return "changed";
    case Kind::Removed: return "removed";
    case Kind::Renamed: return "renamed";
    }
    return "?";
}

// The changes as a batch gives them: by name.
std::vector<FolderChange> byName(std::vector<FolderChange> changes) {
    std::sort(changes.begin(), changes.end(),
              [](const FolderChange& a, const FolderChange& b) { return a.name < b.name; });
    return changes;
}

QString described(const std::vector<FolderChange>& changes) {
    QStringList words;
    for (const FolderChange& c : changes)
        words.append(QStringLiteral("%1 %2%3").arg(
            QLatin1String(kindWord(c.kind)), c.name,
            c.from.isEmpty() ? QString() : QStringLiteral(" from ") + c.from));
    return words.join(QStringLiteral(", "));
}

ui::Label& cellOf(Form1& f, int day) {
    for (int n = 1; n <= 36; ++n)
        if (f.dayCell(n).caption() == QString::number(day))
            return f.dayCell(n);
    qFatal("no cell shows day %d", day);
}

} // namespace

class FolderWatcher : public QObject {
    Q_OBJECT
private slots:
    // A replace by rename drops the system's watch on the file; each change is still told,
    // well within two seconds, once per burst.
    void tenReplacesByRenameAreEachTold() {
        AppFixture a;
        a.writeData("today.sch", "0000-00-00\r\n0\r\n");
        const QString path = a.dataPath("today.sch");
        platform::FolderWatcher watcher;
        int told = 0;
        watcher.onChange = [&told](const io::FolderChanges&) { ++told; };
        watcher.watch(a.services.dataFolder(), [path] { return QStringList{path}; });
        qint64 slowest = 0;
        for (int i = 1; i <= 10; ++i) {
            QElapsedTimer clock;
            clock.start();
            replaceByRename(path, QByteArray::number(i));
            QTRY_COMPARE_WITH_TIMEOUT(told, i, 2000);
            slowest = std::max(slowest, clock.elapsed());
        }
        QVERIFY(slowest < 2000);
        qInfo("the slowest of ten changes was told after %lld ms", slowest);
        // A write in place, without a rename, is told too.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("more");
        file.close();
        QTRY_COMPARE_WITH_TIMEOUT(told, 11, 2000);
    }

    // The history of earlier versions is no file of the data folder: its folders made, versions
    // kept and dropped by the program, and a version another computer's sync brings, are never
    // told; the next change of a note is told alone.
    void theHistoryIsNeverTold() {
        AppFixture a;
        a.writeData("26-12-24", "note\r\n");
        platform::FolderWatcher watcher;
        std::vector<io::FolderChanges> told;
        watcher.onChange = [&told](const io::FolderChanges& c) { told.push_back(c); };
        watcher.watch(a.services.dataFolder(), [] { return QStringList{}; });
        const QString data = a.services.dataFolder();
        const QDateTime t(QDate(2026, 12, 24), QTime(10, 0));
        for (int n = 0; n < 25; ++n)
            io::keepVersion(data, "26-12-24", "v\r\n", t.addSecs(n), "abc123");
        io::keepVersion(data, "today.sch", "x\r\n", t, "abc123");
        writeBytes(io::historyFolder(data, "26-12-24") + "/20261224-090000-other1.txt",
                   "theirs\r\n");
        writeBytes(a.dataPath("26-12-25"), "new\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(!told.empty(), 5000);
        QVERIFY2(told.front().changes == (std::vector<FolderChange>{{Kind::Added, "26-12-25", {}}}),
                 qPrintable(described(told.front().changes)));
        QVERIFY(!namesOf(told.front().listing).count("history"));
    }

    // Each burst of changes over a real folder is told once, naming exactly what changed; the
    // program's own writes, moves and removals made in between are never told.
    void eachBatchNamesWhatChanged() {
        QTemporaryDir top;
        const QString folder = top.filePath("data");
        QVERIFY(QDir().mkpath(folder));
        const auto at = [&folder](const QString& name) { return folder + '/' + name; };
        writeBytes(at("26-12-14"), "a\r\n");
        writeBytes(at("26-12-15"), "b\r\n");
        writeBytes(at("26-12-16"), "c\r\n");
        writeBytes(at("26-12-17"), "d\r\n");
        // Renames are told as such where the listing names each file (not on Windows, whose
        // listing gives no file ids): elsewhere as a name gone and one come or replaced.
        const bool ids = io::stampedNames(folder).stamps.front().identified;
        const auto rename = [ids](const QString& to, const QString& from, bool over) {
            return ids ? std::vector<FolderChange>{{Kind::Renamed, to, from}}
                       : byName({{over ? Kind::Changed : Kind::Added, to, {}},
                                 {Kind::Removed, from, {}}});
        };
        platform::FolderWatcher watcher;
        watcher.setQuietTime(100);
        std::vector<io::FolderChanges> told;
        watcher.onChange = [&told](const io::FolderChanges& c) { told.push_back(c); };
        // The shown note is watched as a file too, so a write in place is seen.
        watcher.watch(folder, [&at] { return QStringList{at("26-12-15")}; });
        int own = 0;
        const auto ownWrites = [&] {
            // What the program itself does: a write, a removal, a move aside.
            ++own;
            io::writeFile(at("today.sch"), QStringLiteral("own %1").arg(own));
            io::writeFile(at("own"), QStringLiteral("x"));
            QVERIFY(io::removeFile(at("own")));
            io::writeFile(at("dayloom.ini"), QStringLiteral("[a]"));
            QVERIFY(!io::keepAside(at("dayloom.ini")).isEmpty());
        };
        struct Step {
            const char* what;
            std::function<void()> make;
            std::vector<FolderChange> expected; // sorted by name
        };
        std::vector<QString> thousand;
        for (int i = 0; i < 1000; ++i)
            thousand.push_back(QStringLiteral("25-%1-%2").arg(i / 28 + 1).arg(i % 28 + 1));
        std::vector<FolderChange> allAdded;
        for (const QString& name : thousand)
            allAdded.push_back({Kind::Added, name, {}});
        allAdded = byName(allAdded);
        std::vector<FolderChange> allChanged = allAdded;
        for (FolderChange& c : allChanged)
            c.kind = Kind::Changed;
        const std::vector<Step> steps{
            {"add",
             [&] { writeBytes(at("26-12-20"), "new\r\n"); },
             {{Kind::Added, "26-12-20", {}}}},
            {"change by rename",
             [&] { replaceByRename(at("26-12-14"), "theirs\r\n"); },
             {{Kind::Changed, "26-12-14", {}}}},
            {"change in place (the same size)",
             [&] {
                 QFile file(at("26-12-15"));
                 QVERIFY(file.open(QIODevice::ReadWrite));
                 file.write("B");
             },
             {{Kind::Changed, "26-12-15", {}}}},
            {"remove",
             [&] { QVERIFY(QFile::remove(at("26-12-20"))); },
             {{Kind::Removed, "26-12-20", {}}}},
            {"rename", [&] { QVERIFY(renamed(at("26-12-16"), at("26-12-18"))); },
             rename("26-12-18", "26-12-16", false)},
            {"rename over", [&] { QVERIFY(renamed(at("26-12-17"), at("26-12-14"))); },
             rename("26-12-14", "26-12-17", true)},
            {"a thousand at once",
             [&] {
                 for (const QString& name : thousand)
                     writeBytes(at(name), "n\r\n");
             },
             allAdded},
            {"a thousand replaced at once",
             [&] {
                 for (const QString& name : thousand)
                     replaceByRename(at(name), "m\r\n");
             },
             allChanged},
        };
        for (const Step& step : steps) {
            ownWrites();
            const std::size_t before = told.size();
            step.make();
            QTRY_VERIFY2_WITH_TIMEOUT(told.size() > before, step.what, 5000);
            QCOMPARE(told.size(), before + 1);
            QVERIFY2(
                told.back().changes == step.expected,
                qPrintable(QStringLiteral("%1: told %2")
                               .arg(QLatin1String(step.what), described(told.back().changes))));
            QCOMPARE(namesOf(told.back().listing), namesOf(io::fileNames(folder)));
        }
        // The folder removed, then made again: every name gone, then those of the new one come,
        // and the new folder is watched.
        const std::set<QString> before = namesOf(io::fileNames(folder));
        const std::size_t count = told.size();
        QVERIFY(QDir(folder).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(told.size() > count, 5000);
        std::set<QString> gone;
        for (const FolderChange& c : told.back().changes) {
            QCOMPARE(c.kind, Kind::Removed);
            gone.insert(c.name);
        }
        // The program's own today.sch and dayloom.ini.broken go too.
        QCOMPARE(gone, before);
        QVERIFY(told.back().listing.isEmpty());
        QVERIFY(QDir().mkpath(folder));
        writeBytes(at("26-12-24"), "again\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(told.size() > count + 1, 5000);
        QVERIFY(told.back().changes == (std::vector<FolderChange>{{Kind::Added, "26-12-24", {}}}));
        // Another folder renamed over it: its names come, the old ones go, and it is watched.
        // Windows renames no folder over another, so there the case cannot be made.
        const QString incoming = top.filePath("incoming");
        QVERIFY(QDir().mkpath(incoming));
        writeBytes(incoming + "/26-12-25", "x\r\n");
        const std::size_t renaming = told.size();
        QVERIFY(QFile::remove(at("26-12-24")));
        if (renamed(incoming, folder)) {
            const auto cameIn = [&told, renaming] {
                return std::any_of(
                    told.begin() + std::ptrdiff_t(renaming), told.end(),
                    [](const io::FolderChanges& c) { return c.touches("26-12-25"); });
            };
            QTRY_VERIFY_WITH_TIMEOUT(cameIn(), 5000);
            std::vector<FolderChange> all;
            for (std::size_t k = renaming; k < told.size(); ++k)
                all.insert(all.end(), told[k].changes.begin(), told[k].changes.end());
            QVERIFY2(byName(all) ==
                         byName({{Kind::Added, "26-12-25", {}}, {Kind::Removed, "26-12-24", {}}}),
                     qPrintable(described(all)));
        } else {
            qInfo("a folder is not renamed over another here: that case is left out");
            QTRY_VERIFY_WITH_TIMEOUT(told.size() > renaming, 5000);
            QVERIFY(told.back().changes ==
                    (std::vector<FolderChange>{{Kind::Removed, "26-12-24", {}}}));
        }
        const std::size_t moved = told.size();
        ownWrites();
        writeBytes(at("26-12-26"), "y\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(told.size() > moved, 5000);
        QVERIFY2(told.back().changes == (std::vector<FolderChange>{{Kind::Added, "26-12-26", {}}}),
                 qPrintable(described(told.back().changes)));
    }

    // A watch put on from a listing taken earlier (the start's, which the window shows) tells
    // what changed since that listing, before the watch was on, and then what changes later.
    void aChangeBeforeTheWatchIsTold() {
        QTemporaryDir folder;
        writeBytes(folder.filePath(QStringLiteral("26-1-1")), "a\r\n");
        writeBytes(folder.filePath(QStringLiteral("26-1-2")), "b\r\n");
        io::StampedNames shown = io::stampedNames(folder.path());
        writeBytes(folder.filePath(QStringLiteral("26-1-3")), "c\r\n");
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("26-1-2"))));
        platform::FolderWatcher watcher;
        watcher.setQuietTime(50);
        std::vector<io::FolderChanges> told;
        watcher.onChange = [&told](const io::FolderChanges& c) { told.push_back(c); };
        watcher.watch(folder.path(), {}, std::move(shown));
        QTRY_COMPARE(told.size(), size_t(1));
        const std::vector<FolderChange> first = byName(told[0].changes);
        QCOMPARE(first.size(), size_t(2));
        QCOMPARE(first[0].name, QStringLiteral("26-1-2"));
        QCOMPARE(first[0].kind, Kind::Removed);
        QCOMPARE(first[1].name, QStringLiteral("26-1-3"));
        QCOMPARE(first[1].kind, Kind::Added);
        QCOMPARE(namesOf(told[0].listing),
                 (std::set<QString>{QStringLiteral("26-1-1"), QStringLiteral("26-1-3")}));
        writeBytes(folder.filePath(QStringLiteral("26-1-4")), "d\r\n");
        QTRY_COMPARE(told.size(), size_t(2));
        QCOMPARE(told[1].changes.size(), size_t(1));
        QCOMPARE(told[1].changes[0].name, QStringLiteral("26-1-4"));
    }

    // Nothing changed since the shown listing: nothing is told.
    void anUnchangedFolderIsNotToldAtTheWatch() {
        QTemporaryDir folder;
        writeBytes(folder.filePath(QStringLiteral("26-1-1")), "a\r\n");
        platform::FolderWatcher watcher;
        watcher.setQuietTime(10);
        std::vector<FolderChange> told;
        watcher.onChange = [&told](const io::FolderChanges& c) {
            told.insert(told.end(), c.changes.begin(), c.changes.end());
        };
        watcher.watch(folder.path(), {}, io::stampedNames(folder.path()));
        // A later change, told after the watch's own comparison, bounds the wait.
        writeBytes(folder.filePath(QStringLiteral("marker")), "m");
        QTRY_VERIFY(!told.empty());
        QCOMPARE(told.size(), size_t(1));
        QCOMPARE(told[0].name, QStringLiteral("marker"));
    }

    // Changes that never stop for a quiet time (a sync program fetching a whole folder) are
    // told all the same, every two seconds at the latest, each named once.
    void changesThatGoOnAreToldAllTheSame() {
        QTemporaryDir folder;
        platform::FolderWatcher watcher;
        watcher.setQuietTime(1000);
        std::vector<io::FolderChanges> told;
        watcher.onChange = [&told](const io::FolderChanges& c) { told.push_back(c); };
        watcher.watch(folder.path(), {});
        int written = 0;
        QTimer writer;
        QObject::connect(&writer, &QTimer::timeout, [&] {
            writeBytes(folder.filePath(QStringLiteral("26-1-%1").arg(++written)), "n\r\n");
        });
        writer.start(100);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(told.size() >= 2, 6000);
        writer.stop();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        std::set<QString> names;
        for (const io::FolderChanges& c : told)
            for (const FolderChange& change : c.changes) {
                QCOMPARE(change.kind, Kind::Added);
                QVERIFY(names.insert(change.name).second);
            }
    }

    // A shown note or schedule that is a link is not watched, so nothing outside the data
    // folder is; the folder itself may be a link and is watched through it.
    void aLinkAmongTheShownFilesIsNotWatched() {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shortcut on Windows, an ordinary file, not a link");
#endif
        AppFixture a;
        a.writeData("today.sch", "0000-00-00\r\n0\r\n");
        QTemporaryDir outside;
        const QString elsewhere = outside.filePath("key");
        QFile key(elsewhere);
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.close();
        const QString note = a.dataPath("04-8-16");
        QVERIFY(QFile::link(elsewhere, note));
        const QString folderLink = outside.filePath("data");
        QVERIFY(QFile::link(a.services.dataFolder(), folderLink));
        const QString today = folderLink + "/today.sch";
        platform::FolderWatcher watcher;
        watcher.watch(folderLink, [note, today] { return QStringList{note, today}; });
        QCOMPARE(watcher.watched(), (QStringList{folderLink, today}));
    }

    // The program as it runs: the watcher over the data folder reaches the shown note.
    void aRenameOverTheShownNoteReloadsIt() {
        AppFixture a(kFriday);
        a.writeData("04-8-16", "first\r\n");
        binding::Binding drawn(a.f(), a.services);
        Form1& f = a.start();
        platform::FolderWatcher watcher;
        watcher.onChange = [&f](const io::FolderChanges& c) { f.DataFolderChanged(c); };
        watcher.watch(a.services.dataFolder(), f.ShownFiles);
        cellOf(f, 16).click();
        for (int i = 0; i < 10; ++i) {
            const QByteArray theirs = "theirs " + QByteArray::number(i) + "\r\n";
            replaceByRename(a.dataPath("04-8-16"), theirs);
            QTRY_COMPARE_WITH_TIMEOUT(f.Text2.text(), QString::fromLatin1(theirs), 2000);
        }
        // A note that comes from another computer turns its day red.
        replaceByRename(a.dataPath("04-8-3"), "new\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(cellOf(f, 3).foreColor(), (ui::Rgb{255, 0, 0}), 2000);
        // A conflict copy of it is shown on its day, and read out by a screen reader.
        replaceByRename(a.dataPath("04-8-3.sync-conflict-20040820-100000-ABCDEF7"), "old\r\n");
        QWidget* third = drawn.widget(cellOf(f, 3));
        QTRY_VERIFY_WITH_TIMEOUT(!third->toolTip().isEmpty(), 2000);
        QCOMPARE(QAccessible::queryAccessibleInterface(third)->text(QAccessible::Name),
                 QStringLiteral("Tuesday 3 August 2004, has a note, has a conflicting copy"));
        // The mark in the corner takes the red of the number; the background stays white.
        const QImage picture = third->grab().toImage();
        QCOMPARE(picture.pixelColor(picture.width() - 1, 0), QColor(255, 0, 0));
        QCOMPARE(picture.pixelColor(0, picture.height() - 1), QColor(255, 255, 255));
        QVERIFY(a.services.messages.empty());
    }

    // The close box asks about text that is not saved; Cancel keeps the window open.
    void theCloseBoxCanBeCalledOff() {
        AppFixture a(kFriday);
        binding::Binding drawn(a.f(), a.services);
        Form1& f = a.start();
        cellOf(f, 16).click();
        f.Text2.setText(QStringLiteral("typed"));
        a.services.answers = {ui::MessageResult::Cancel};
        QVERIFY(!drawn.mainWindow()->close());
        QVERIFY(!f.isUnloaded());
        QCOMPARE(a.services.messages.size(), size_t(1));
        a.services.answers = {ui::MessageResult::Save};
        drawn.mainWindow()->close();
        QVERIFY(f.isUnloaded());
        QCOMPARE(a.readData("04-8-16"), QByteArray("typed\r\n"));
    }
};

QTEST_MAIN(FolderWatcher)
#include "tst_folder_watcher.moc"
