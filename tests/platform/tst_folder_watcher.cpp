#include "app_fixture.h"
#include "binding/binding.h"
#include "platform/folder_watcher.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>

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
