#include "app_fixture.h"
#include "full_disk.h"
#include "typist.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The fixture's day is Tuesday, 22 December 2026.
const QByteArray kSettings =
    "1\r\n1\r\n0\r\n255\r\n255\r\n255\r\n0\r\n0\r\n0\r\n 0 \r\n32\r\nA\r\n";
const QByteArray kToday = "2026-12-22\r\n2\r\nOld\r\n09:00\r\n\r\n";
const QByteArray kRepeat =
    "[Monday]\r\n0\r\n[Tuesday]\r\n2\r\nGym\r\n07:00\r\n[Wednesday]\r\n0\r\n"
    "[Thursday]\r\n0\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n";
const QByteArray kNote = "old note\r\n";
const QString kNoteName = QStringLiteral("26-12-15");

enum class Save { Note, Today, Repeat, ShutDown };
enum class Failure { FullFileSystem, FileSizeLimit, ReadOnlyFolder };

ui::Label& cellOf(Form1& f, const QString& day) {
    for (int n = 1; n <= 38; ++n)
        if (f.dayCell(n).caption() == day)
            return f.dayCell(n);
    qFatal("no cell shows day %s", qPrintable(day));
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class FullDisk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useSmallVolumeForTemporaryFiles(); }

    // Each whole-file save meets a disk that takes no more bytes: the old file stays as it was,
    // no temporary file is left, and the save says so in its own words. A full file system
    // gives 61; a process that may not grow files gives its own failure, 75. Small files are
    // the ones that used to come out empty, as their bytes reach the disk only at the flush.
    void aFailedSaveKeepsTheOldFileAndSaysSo_data() {
        QTest::addColumn<Save>("save");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QString>("message");
        const struct {
            const char* name;
            Save save;
            QString file;
            QByteArray old;
            QString message;
        } saves[] = {
            {"note", Save::Note, kNoteName, kNote,
             "Error nr  %1\nThe note 26-12-15 was not saved."},
            {"today's schedule", Save::Today, "today.sch", kToday, "Error nr.%1"},
            {"repeating schedule", Save::Repeat, "repeat.sch", kRepeat, "Error nr.%1"},
            {"settings at shut-down", Save::ShutDown, "data.dat", kSettings,
             "Error nr  %1\nThe settings could not be saved to %2."},
        };
        for (const auto& s : saves) {
            QTest::addRow("%s, full file system", s.name)
                << s.save << Failure::FullFileSystem << s.file << s.old
                << QString(s.message).replace("%1", "61 Disk full");
            QTest::addRow("%s, file size limit", s.name)
                << s.save << Failure::FileSizeLimit << s.file << s.old
                << QString(s.message).replace("%1", "75 Path/File access error");
        }
    }
    void aFailedSaveKeepsTheOldFileAndSaysSo() {
        QFETCH(Save, save);
        QFETCH(Failure, failure);
        QFETCH(QString, file);
        QFETCH(QByteArray, old);
        QFETCH(QString, message);

        AppFixture a;
        std::unique_ptr<SmallFileSystem> disk;
        if (failure == Failure::FullFileSystem) {
            disk = std::make_unique<SmallFileSystem>(a.services.dataFolder());
            if (!disk->mounted())
                QSKIP("no right to mount a small file system here");
        }
        a.writeData("data.dat", kSettings);
        a.writeData("today.sch", kToday);
        a.writeData("repeat.sch", kRepeat);
        a.writeData(kNoteName, kNote);
        Form1& f = a.start();
        QVERIFY(a.services.messages.empty());

        std::function<void()> act;
        switch (save) {
        case Save::Note:
            cellOf(f, "15").click();
            QCOMPARE(f.Text2.text(), QString::fromLatin1(kNote));
            typist::typeText(f.Text2, QStringLiteral("new"));
            act = [&f] { f.Command1.click(); };
            break;
        case Save::Today:
            f.Text3.setText(QStringLiteral("Work"));
            f.Text4.setText(QStringLiteral("08:00"));
            act = [&f] { f.Command4.click(); };
            break;
        case Save::Repeat:
            // Today's weekday: a save that went through would ask about today's schedule.
            QCOMPARE(f.Combo2.listIndex(), 1);
            f.Text5.setText(QStringLiteral("Work"));
            f.Text6.setText(QStringLiteral("08:00"));
            act = [&f] { f.Command5.click(); };
            break;
        case Save::ShutDown:
            f.schedule.click(); // a state that differs from the file
            act = [&f] { f.unload(); };
            break;
        }
        const QString snapshot = f.TodayActivitiesSnapshot;
        if (disk)
            disk->fill();
        const QStringList before = entries(a.services.dataFolder());
        {
            std::optional<FileSizeLimit> limit;
            if (failure == Failure::FileSizeLimit) {
#ifndef Q_OS_UNIX
                QSKIP("a Windows process has no limit on the size of its files; the full volume "
                      "fails the same saves");
#endif
                QVERIFY(limit.emplace().active());
            }
            act();
        }
        QCOMPARE(a.readData(file), old);
        QCOMPARE(entries(a.services.dataFolder()), before);
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(a.services.messages[0].buttons, ui::MessageButtons::Ok);
        QCOMPARE(a.services.messages[0].text,
                 message.replace("%2", QDir::toNativeSeparators(a.dataPath(file))));
        QCOMPARE(f.TodayActivitiesSnapshot, snapshot);
        QCOMPARE(a.readData("today.sch"), kToday);
    }

    // The writes nobody asked for, an option's and the settings kept while the program runs,
    // fail again at every try while the disk refuses them: each file's failure is told once,
    // and again once a write of it has gone through in between.
    void aFailureOfAWriteNobodyAskedForIsToldOnce_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Failure>("failure");
        for (const char* file : {"dayloom.ini", "data.dat"}) {
            QTest::addRow("%s, file size limit", file) << file << Failure::FileSizeLimit;
            QTest::addRow("%s, full file system", file) << file << Failure::FullFileSystem;
            QTest::addRow("%s, read-only folder", file) << file << Failure::ReadOnlyFolder;
        }
    }
    void aFailureOfAWriteNobodyAskedForIsToldOnce() {
        QFETCH(QString, file);
        QFETCH(Failure, failure);
        AppFixture a;
        std::unique_ptr<SmallFileSystem> disk;
        if (failure == Failure::FileSizeLimit) {
#ifndef Q_OS_UNIX
            QSKIP("a Windows process has no limit on the size of its files");
#endif
        } else {
#ifndef Q_OS_LINUX
            if (failure == Failure::ReadOnlyFolder)
                QSKIP("the read-only attribute of a Windows folder does not stop files being "
                      "written in it");
#endif
            disk = std::make_unique<SmallFileSystem>(a.services.dataFolder());
            if (!disk->mounted())
                QSKIP("no right to mount a small file system here");
        }
        a.writeData("data.dat", kSettings);
        Form1& f = a.start();
        QVERIFY(a.services.messages.empty());
        // The disk refuses every write while a Refusal lasts.
        struct Refusal {
            Refusal(Failure failure, SmallFileSystem* disk, const QString& folder)
                : failure_(failure), folder_(folder) {
                if (failure == Failure::FileSizeLimit)
                    limit_.emplace();
                else if (failure == Failure::FullFileSystem)
                    disk->fill();
                else
                    remount(true);
            }
            ~Refusal() {
                if (failure_ == Failure::FullFileSystem)
                    QFile::remove(folder_ + QStringLiteral("/filler.bin"));
                else if (failure_ == Failure::ReadOnlyFolder)
                    remount(false);
            }
            void remount(bool readOnly) const {
#ifdef Q_OS_LINUX
                const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
                if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", flags,
                            "size=256k,mode=0755") != 0)
                    qFatal("the small file system could not be mounted again");
#else
                Q_UNUSED(readOnly);
#endif
            }
            Failure failure_;
            QString folder_;
            std::optional<FileSizeLimit> limit_;
        };
        int round = 0;
        // A change to write; for the settings, a state the file does not hold yet, or only the
        // ticks after which the keeper tries the last one again.
        const auto change = [&f, &file, &round](bool again = false) {
            ++round;
            if (file == "dayloom.ini") {
                f.preferences.setNumber("a/n", round);
                return;
            }
            if (!again)
                f.schedule.click();
            for (int tick = 0; tick < 3; ++tick)
                f.Timer1.fire();
        };
        {
            Refusal refused(failure, disk.get(), a.services.dataFolder());
            change();
            change(true);
        }
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].title, QStringLiteral("Error"));
        QVERIFY2(a.services.messages[0].text.endsWith(QDir::toNativeSeparators(a.dataPath(file)) +
                                                      QLatin1Char('.')),
                 qPrintable(a.services.messages[0].text));
        if (failure == Failure::FullFileSystem)
            QVERIFY2(a.services.messages[0].text.startsWith("Error nr  61 Disk full"),
                     qPrintable(a.services.messages[0].text));
        change(true);
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.readData(file).isEmpty(), false);
        {
            Refusal refused(failure, disk.get(), a.services.dataFolder());
            change();
        }
        QCOMPARE(a.services.messages.size(), size_t(2));
    }

    // Text nobody could be asked about is kept beside its file; a copy that cannot be written
    // is told once, unless the program is ending, and again after a copy has been kept.
    void aRecoveryCopyThatCannotBeKeptIsToldOnce() {
#ifndef Q_OS_UNIX
        QSKIP("a Windows process has no limit on the size of its files");
#endif
        AppFixture a;
        a.writeData("data.dat", kSettings);
        a.writeData("today.sch", kToday);
        Form1& f = a.start();
        // Today's schedule is replaced at every midnight: its unsaved text is kept aside then.
        const auto typeAndRenew = [&](int day) {
            f.Text3.setText(QStringLiteral("Walk %1").arg(day));
            f.Text4.setText(QStringLiteral("08:00"));
            a.services.clock = QDateTime(QDate(2026, 12, day), QTime(0, 0, 1));
            f.hide(); // the compact mode: no one is at the window
            f.Timer1.fire();
            f.show();
        };
        const auto told = [&] {
            QStringList texts;
            for (const auto& m : a.services.messages)
                // The copies made while typing have a box of their own words.
                if (m.text.contains("that was not saved could not be kept"))
                    texts << m.text;
            return texts;
        };
        a.services.messages.clear();
        {
            FileSizeLimit limit;
            QVERIFY(limit.active());
            typeAndRenew(23);
            typeAndRenew(24);
        }
        QVERIFY(!a.dataExists("today.sch.unsaved"));
        QCOMPARE(told().size(), 1);
        QCOMPARE(told()[0].section('\n', 1),
                 "The text of today.sch that was not saved could not be kept as " +
                     QDir::toNativeSeparators(a.dataPath("today.sch.unsaved")) + ".");
        typeAndRenew(25);
        QVERIFY(a.dataExists("today.sch.unsaved"));
        {
            FileSizeLimit limit;
            typeAndRenew(26);
        }
        QCOMPARE(told().size(), 2);
        // Ending by a signal: no box, standard error only.
        a.services.messages.clear();
        {
            FileSizeLimit limit;
            f.Text3.setText(QStringLiteral("Run"));
            f.closedBySystem = true;
            f.unload();
        }
        QCOMPARE(told().size(), 0);
    }
};

QTEST_GUILESS_MAIN(FullDisk)
#include "tst_full_disk.moc"
