/*
 * Runs the program's start and shut-down on a fixture and checks the window, the recorded messages
 * and the bytes of data.dat. Files are planted and service flags set before start(), because the
 * settings are read there. After it, time moves when a test fires Timer1, and user actions are
 * clicks and texts set on the controls. Planted and expected files mostly come from one default
 * text, which helpers change or cut up a line at a time. Unloading writes the settings too, so a
 * test of the saved state unloads the form before it reads the file.
 */
#include "app_fixture.h"
#include "program/shell.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const QByteArray kDefaults = "1\r\n0\r\n0\r\n256\r\n256\r\n256\r\n0\r\n0\r\n0\r\n0\r\n32\r\nA\r\n";

// Splits at the line feed alone, so each CRLF line keeps its carriage return and callers compare
// with "A\r", not "A".
QList<QByteArray> lines(const QByteArray& file) {
    QList<QByteArray> l = file.split('\n');
    // A final line feed leaves one empty piece behind it: "1\r\n0\r\n" splits into three and
    // counts as two lines. An empty file gives no lines.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The default file with line n (from 1) replaced.
QByteArray withLine(int n, const QByteArray& text) {
    QList<QByteArray> l = lines(kDefaults);
    // The carriage return is put back because the other lines still carry theirs; join then
    // restores the line feeds between them, and the last one is added by hand. withLine(10, "7")
    // changes index 9. Nothing checks n, which must be 1 to 12.
    l[n - 1] = text + '\r';
    return l.join('\n') + '\n';
}

} // namespace

// Every test makes its own AppFixture, so settings, messages and started programs do not carry
// over from one test or data row to the next.
class Startup : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesTheDataFolderAndTheDefaultSettings() {
        AppFixture a;
        // The folder must be missing here, or the test would not show that the start makes it.
        QVERIFY(!QDir(a.services.dataFolder()).exists());
        Form1& f = a.start();
        QVERIFY(a.dataExists("data.dat"));
        QCOMPARE(a.readData("data.dat"), kDefaults);
        QVERIFY(f.visible());
        QCOMPARE(f.height(), 3675);
        QVERIFY(a.services.messages.empty());
        QCOMPARE(f.File1.path(), a.services.dataFolder() + "/");
        QCOMPARE(f.Label44.caption(), QStringLiteral("Tuesday 2026-12-22"));
        QCOMPARE(f.Text7.text(), QStringLiteral("32"));
        QCOMPARE(f.Combo3.listIndex(), 0);
        QCOMPARE(f.Command8.caption(), QStringLiteral("Add to Startup"));

        f.unload();
        const QList<QByteArray> written = lines(a.readData("data.dat"));
        QCOMPARE(written.size(), 12);
        for (const QByteArray& l : written)
            QVERIFY(l.endsWith('\r'));
        // The font index is written with a place for the sign in front and a blank behind, so 0
        // becomes " 0 " and -1 becomes "-1 ". The file after shut-down is therefore not equal to
        // kDefaults, though it means the same.
        QCOMPARE(written[9], QByteArray(" 0 \r"));
        QCOMPARE(written[11], QByteArray("A\r"));
        QVERIFY(!f.form2Loaded());
        QVERIFY(!f.Timer1.enabled());
    }

    void aSettingsFileThatCannotBeUsedIsReportedAndTheProgramRestarts_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        // Cuts off the twelfth line whole, so the first eleven are valid and the reader fails only
        // when it asks for one more.
        const QByteArray eleven = kDefaults.left(kDefaults.lastIndexOf("A\r\n"));
        QTest::newRow("eleven lines") << eleven << "Error nr  62 Input past end of file";
        QTest::newRow("empty file") << QByteArray() << "Error nr  62 Input past end of file";
        QTest::newRow("letter in line 2") << withLine(2, "x") << "Error nr  13 Type mismatch";
        QTest::newRow("empty line 1") << withLine(1, "") << "Error nr  13 Type mismatch";
        QTest::newRow("letter in line 10") << withLine(10, "Arial") << "Error nr  13 Type mismatch";
        // A font index that is a number but outside -1 to 6 gets error 380, while text that is no
        // number gets error 13. The next two rows test the other end and a very large value.
        QTest::newRow("line 10 above 6")
            << withLine(10, "7") << "Error nr  380 Invalid property value";
        QTest::newRow("line 10 below -1")
            << withLine(10, "-2") << "Error nr  380 Invalid property value";
        // Cut to 32 bits this number would be 0, a valid font, so the range has to be checked
        // before the value is narrowed.
        QTest::newRow("line 10 a multiple of 2^32")
            << withLine(10, "4294967296") << "Error nr  380 Invalid property value";
        // A text editor's UTF-8 byte-order mark before the first line.
        QTest::newRow("byte-order mark")
            << "\xEF\xBB\xBF" + kDefaults << "Error nr  13 Type mismatch";
    }
    void aSettingsFileThatCannotBeUsedIsReportedAndTheProgramRestarts() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        AppFixture a;
        a.writeData("data.dat", file);
        // An older copy already holds the kept name. It must give way to the file that failed now,
        // which the comparison of data.dat.broken below proves.
        a.writeData("data.dat.broken", "an older copy\r\n");
        Form1& f = a.start();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].text,
                 message + QStringLiteral("\nCorecting error and restarting program"
                                          "\nThe old file was kept as data.dat.broken."));
        QCOMPARE(a.readData("data.dat.broken"), file.isNull() ? QByteArray("") : file);
        QCOMPARE(a.services.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(a.services.messages[0].buttons, ui::MessageButtons::Ok);
        // The restart has two halves: this form unloads, which writes a usable file, and the
        // program's own executable is started once.
        QVERIFY(f.isUnloaded());
        QCOMPARE(a.services.started, QStringList{a.services.executablePath()});
        // Shut-down wrote a file the restarted program reads without a message.
        QCOMPARE(lines(a.readData("data.dat")).size(), 12);
        a.services.messages.clear();
        // A second form on the same services and data folder plays the restarted program. The
        // messages are cleared first, so one found afterwards would come from this run; the count
        // of started programs is kept and must still be 1, which shows that the restart does not
        // repeat itself.
        a.form = program::build(a.services);
        a.start();
        QVERIFY(a.services.messages.empty());
        QCOMPARE(a.f().Label44.caption(), QStringLiteral("Tuesday 2026-12-22"));
        QVERIFY(!a.f().isUnloaded());
        QCOMPARE(a.services.started.size(), 1);
    }

    // One line is too few, so the start reports the file and tries to restart. When that fails a
    // second message follows, and the settings must have been written all the same, since the
    // message says so.
    void aRestartThatCannotStartIsReported() {
        AppFixture a;
        a.writeData("data.dat", "1\r\n");
        a.services.startSucceeds = false;
        a.start();
        QCOMPARE(a.services.messages.size(), size_t(2));
        QCOMPARE(a.services.messages[1].text,
                 QStringLiteral("The program could not be started again. Start it yourself; its "
                                "settings were written anew."));
        QCOMPARE(lines(a.readData("data.dat")).size(), 12);
    }

    void aSettingsFileThatCannotBeWrittenIsReportedWithoutARestart() {
        AppFixture a;
        QDir().mkpath(a.dataPath("data.dat")); // a folder where the file should be
        Form1& f = a.start();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QVERIFY(a.services.messages[0].text.startsWith(QStringLiteral("Error nr  75 ")));
        // The folder can be neither read nor written as a file, and a restarted program would meet
        // it again. So the message must not speak of restarting, nothing is started, and the
        // window stays in use.
        QVERIFY(!a.services.messages[0].text.contains(QStringLiteral("Corecting")));
        QVERIFY(a.services.started.isEmpty());
        QVERIFY(!f.isUnloaded());
        QCOMPARE(f.Label44.caption(), QStringLiteral("Tuesday 2026-12-22"));
        f.unload(); // and shut-down does not fail either
    }

    // Closed by the user (close box, File > Exit), a shut-down that cannot write the settings
    // says so in a box; ended by the desktop or a signal it says nothing there (the line goes
    // to standard error).
    void aSettingsFileThatCannotBeWrittenAtShutDownIsReported_data() {
        QTest::addColumn<bool>("bySystem");
        QTest::newRow("by the user") << false;
        QTest::newRow("by the desktop") << true;
    }
    void aSettingsFileThatCannotBeWrittenAtShutDownIsReported() {
        QFETCH(bool, bySystem);
        AppFixture a;
        Form1& f = a.start();
        // The start has just made a good file. It is swapped for a folder only now, so that
        // reading succeeds and the write at shut-down is the one that fails.
        QVERIFY(QFile::remove(a.dataPath("data.dat")));
        QVERIFY(QDir().mkpath(a.dataPath("data.dat")));
        // Has to be set before the click, because the click unloads the form and the choice
        // between box and silence is made during that.
        f.closedBySystem = bySystem;
        f.exit.click();
        QVERIFY(f.isUnloaded());
        if (bySystem) {
            QVERIFY(a.services.messages.empty());
            return;
        }
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(a.services.messages[0].text,
                 "Error nr  75 Path/File access error\nThe settings could not be saved to " +
                     QDir::toNativeSeparators(a.dataPath("data.dat")) + ".");
    }

    void settingsLinesAreReadAsTheirKindSays_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<bool>("schedule");
        QTest::addColumn<int>("font");
        QTest::addColumn<QString>("startup");
        QTest::newRow("defaults") << kDefaults << true << false << 0 << "Add to Startup";
        QTest::newRow("calendar 0 with blanks")
            << withLine(1, " 0 ") << false << false << 0 << "Add to Startup";
        QTest::newRow("calendar 2 stays")
            << withLine(1, "2") << true << false << 0 << "Add to Startup";
        QTest::newRow("schedule 1") << withLine(2, "1") << true << true << 0 << "Add to Startup";
        QTest::newRow("schedule 2 stays hidden")
            << withLine(2, "2") << true << false << 0 << "Add to Startup";
        QTest::newRow("font as written")
            << withLine(10, " 3 ") << true << false << 3 << "Add to Startup";
        // A half goes to the even neighbour, so 2.5 gives font 2, where rounding up would give 3.
        QTest::newRow("font half to even")
            << withLine(10, "2.5") << true << false << 2 << "Add to Startup";
        QTest::newRow("no font") << withLine(10, "-1 ") << true << false << -1 << "Add to Startup";
        // Just the single letter E counts as registered; the three rows after this one show that
        // case, a trailing blank or a longer word make it unregistered, without a message.
        QTest::newRow("registered") << withLine(12, "E") << true << false << 0 << "Erase Startup";
        QTest::newRow("lower case") << withLine(12, "e") << true << false << 0 << "Add to Startup";
        QTest::newRow("trailing blank")
            << withLine(12, "E ") << true << false << 0 << "Add to Startup";
        QTest::newRow("word") << withLine(12, "Erase") << true << false << 0 << "Add to Startup";
        QTest::newRow("lines after twelve") << kDefaults + "junk\r\nx\r\n"
                                            << true << false << 0 << "Add to Startup";
        // Without its last two bytes the file ends right after the A, and the twelfth line must
        // still count as complete.
        QTest::newRow("no final terminator")
            << kDefaults.chopped(2) << true << false << 0 << "Add to Startup";
    }
    void settingsLinesAreReadAsTheirKindSays() {
        QFETCH(QByteArray, file);
        QFETCH(bool, calendar);
        QFETCH(bool, schedule);
        QFETCH(int, font);
        QFETCH(QString, startup);
        AppFixture a;
        a.writeData("data.dat", file);
        Form1& f = a.start();
        QVERIFY(a.services.messages.empty());
        QCOMPARE(f.calendar.checked(), calendar);
        QCOMPARE(f.schedule.checked(), schedule);
        QCOMPARE(f.Combo3.listIndex(), font);
        QCOMPARE(f.Command8.caption(), startup);
    }

    void shutDownWritesTheStateTheWindowReached() {
        AppFixture a;
        a.writeData("data.dat",
                    "1\r\n1\r\n1\r\n10\r\n\r\n30\r\n1\r\n2\r\n3\r\n-1 \r\nbig\r\nE\r\n");
        Form1& f = a.start();
        f.Text9.setText(QString());
        f.unload();
        const QList<QByteArray> l = lines(a.readData("data.dat"));
        QCOMPARE(l[0], QByteArray("1\r"));
        QCOMPARE(l[1], QByteArray("1\r"));
        QCOMPARE(l[2], QByteArray("1\r"));
        QCOMPARE(l[4], QByteArray("\r")); // an empty box gives an empty line
        QCOMPARE(l[9], QByteArray("-1 \r"));
        QCOMPARE(l[10], QByteArray("big\r"));
        QCOMPARE(l[11], QByteArray("E\r"));
    }

    // A change of the settings reaches the file a few ticks after it is made, byte for byte as
    // shut-down then writes it; a run without changes leaves the file as it was read.
    void settingsChangesReachTheFileWithinSeconds_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing changed") << "none";
        QTest::newRow("a view shown") << "view";
        QTest::newRow("a colour typed") << "colour";
        QTest::newRow("a font chosen") << "font";
        QTest::newRow("the compact window's size") << "size";
    }
    void settingsChangesReachTheFileWithinSeconds() {
        QFETCH(QString, change);
        AppFixture a;
        a.writeData("data.dat", kDefaults);
        Form1& f = a.start();
        // One tick goes by before the change, to show that a start alone does not rewrite the
        // file.
        f.Timer1.fire();
        QCOMPARE(a.readData("data.dat"), kDefaults);
        if (change == "view")
            f.schedule.click();
        else if (change == "colour")
            f.Text8.setText(QStringLiteral("100"));
        else if (change == "font")
            f.Combo3.setListIndex(2);
        else if (change == "size")
            f.Text7.setText(QStringLiteral("48"));
        // Fires one tick fewer than the limit and expects the old bytes after each; the tick after
        // the loop is the one that writes. This pins the delay from both sides.
        for (int tick = 1; tick < program::kSettingsKeptAfterTicks; ++tick) {
            f.Timer1.fire();
            QCOMPARE(a.readData("data.dat"), kDefaults);
        }
        f.Timer1.fire();
        const QByteArray kept = a.readData("data.dat");
        QCOMPARE(kept == kDefaults, change == "none");
        if (change == "none")
            return;
        // A change undone before its ticks are up writes nothing; shut-down writes what was kept.
        f.Text9.setText(QStringLiteral("7"));
        // 255 counts as the box's text before the change, although no line of kDefaults holds that
        // number.
        f.Text9.setText(QStringLiteral("255"));
        // Twice the limit leaves ample time for a write that was still pending from the undone
        // change.
        for (int tick = 0; tick < 2 * program::kSettingsKeptAfterTicks; ++tick)
            f.Timer1.fire();
        QCOMPARE(a.readData("data.dat"), kept);
        QVERIFY(a.services.messages.empty());
        QVERIFY(a.dataExists("data.dat"));
        // With the file gone, the bytes compared below can only come from unload(); otherwise the
        // copy written by the timer would satisfy the check.
        QVERIFY(QFile::remove(a.dataPath("data.dat")));
        f.unload();
        QCOMPARE(a.readData("data.dat"), kept);
    }

#ifdef Q_OS_UNIX
    // Notes, schedules and settings are the user's alone when the program makes them, whatever
    // the umask; a file the user opened to others stays so when it is saved again.
    void createdFilesArePrivateAndExistingOnesKeepTheirModes() {
        // Gives the permission bits without the file type. The struct starts zeroed, so a path
        // that cannot be read gives 0 and matches none of the expected modes.
        const auto modeOf = [](const QString& path) {
            struct stat st = {};
            ::stat(QFile::encodeName(path).constData(), &st);
            return int(st.st_mode & 07777);
        };
        // Under this mask ordinary creation would give 0755 for a folder and 0644 for a file, so
        // 0700 and 0600 show that the program sets the modes itself. The old mask is put back at
        // the end.
        const mode_t umask = ::umask(022);
        AppFixture a;
        Form1& f = a.start();
        QCOMPARE(modeOf(a.services.dataFolder()), 0700);
        for (const char* name : {"data.dat", "today.sch", "repeat.sch"})
            QCOMPARE(modeOf(a.dataPath(name)), 0600);
        f.dayCell(10).click();
        f.Text2.setText(QStringLiteral("note"));
        f.Command1.click();
        // "Notes: " is seven characters long, so "Notes: 26-12-15" leaves the file name 26-12-15.
        // The name is read from the caption because a cell's number is not its day.
        const QString note = f.Frame2.caption().mid(7);
        QCOMPARE(modeOf(a.dataPath(note)), 0600);
        QVERIFY(::chmod(QFile::encodeName(a.dataPath(note)).constData(), 0644) == 0);
        f.Text2.setText(QStringLiteral("again"));
        f.Command1.click();
        QCOMPARE(a.readData(note), QByteArray("again\r\n"));
        QCOMPARE(modeOf(a.dataPath(note)), 0644);
        ::umask(umask);
    }
#endif

    void exitRunsTheUnloadEventOnce() {
        AppFixture a;
        Form1& f = a.start();
        int unloads = 0;
        // The program's handler is fetched before it is replaced, so that the counting one can
        // still call it and the settings do get written.
        const auto unload = f.onUnload.handler();
        ui::seam::replace(f.onUnload, [&] {
            ++unloads;
            unload();
        });
        f.exit.click();
        // The form is already unloaded by the exit click, so this call must not raise the event
        // again.
        f.unload();
        QCOMPARE(unloads, 1);
        QVERIFY(f.isUnloaded());
        QVERIFY(a.dataExists("data.dat"));
    }

    // What a save killed midway left behind goes once the window is up; a note named like it
    // by the user and a save's file of the last hour stay.
    void temporaryFilesOfKilledSavesGoAtTheStart() {
        AppFixture a;
        a.writeData("26-12-15.dayloom-Ab12Cd", "half a note");
        a.writeData("26-12-15.Ab12Cd", "the user's");
        a.writeData("today.sch.dayloom-Ef34Gh", "being written");
        QFile left(a.dataPath("26-12-15.dayloom-Ab12Cd"));
        // The file must be open for its time to be set, and ReadWrite keeps what it holds. 3601
        // seconds is just past the hour; the today.sch leftover, written a moment ago, is inside
        // it.
        QVERIFY(left.open(QIODevice::ReadWrite));
        QVERIFY(left.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3601),
                                 QFileDevice::FileModificationTime));
        left.close();
        a.start();
        QVERIFY(!a.dataExists("26-12-15.dayloom-Ab12Cd"));
        QVERIFY(a.dataExists("26-12-15.Ab12Cd"));
        QVERIFY(a.dataExists("today.sch.dayloom-Ef34Gh"));
        QVERIFY(a.services.messages.empty());
    }

    void aboutNamesTheAddresses() {
        AppFixture a;
        a.start().about.click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        const auto& m = a.services.messages[0];
        QCOMPARE(m.title, QStringLiteral("Dayloom"));
        // Just the words around the addresses are checked, so an address may change without
        // breaking this test.
        const QStringList l = m.text.split('\n');
        QCOMPARE(l.size(), 2);
        QVERIFY(l[0].startsWith("Visit ") && l[0].endsWith(" for info."));
        QVERIFY(l[1].startsWith("Report bugs to "));
    }

    void aDateOutsideTheCalendarShowsTheNearestYear_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("label");
        // The year box stops at the nearest year it can show, while the label keeps the true date:
        // 2100 shows as 2099 beside "2100-03-05".
        QTest::newRow("2100") << QDate(2100, 3, 5) << "2099"
                              << "Friday 2100-03-05";
        QTest::newRow("2002") << QDate(2002, 6, 1) << "2003"
                              << "Saturday 2002-06-01";
        QTest::newRow("inside") << QDate(2004, 8, 31) << "2004"
                                << "Tuesday 2004-08-31";
    }
    void aDateOutsideTheCalendarShowsTheNearestYear() {
        QFETCH(QDate, today);
        QFETCH(QString, year);
        QFETCH(QString, label);
        AppFixture a(QDateTime(today, QTime(9, 0)));
        Form1& f = a.start();
        QCOMPARE(f.Text1.text(), year);
        // The month list counts from 0, so March is index 2; the month is kept even when the year
        // is not.
        QCOMPARE(f.Combo1.listIndex(), today.month() - 1);
        QCOMPARE(f.Label44.caption(), label);
        QVERIFY(a.services.messages.empty());
    }

    void theFirstTickSelectsTodayBeforeTheWindowIsShown() {
        AppFixture a;
        // Starts as true so that the test also fails if nothing is ever selected.
        bool shownAtFirstSelection = true;
        // The form exists before start(), which lets the handler be replaced in time. The
        // program's own handler is not called here.
        ui::seam::replace(a.f().Combo2.onClick, [&] { shownAtFirstSelection = a.f().visible(); });
        a.start();
        QVERIFY(!shownAtFirstSelection);
        QVERIFY(a.f().form2Loaded());
        QCOMPARE(a.services.topmostCalls, 1);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(Startup)
#include "tst_startup.moc"
