/*
 * Runs the main window against today.sch and repeat.sch and compares the files byte for byte.
 * Text3 and Text4 show today's activities and times, Command4 saves them and Command3 clears them.
 * Each test builds its own AppFixture, so no files carry over, and input files are written before
 * start(), because loading is what reads them. The checks then cover the boxes, the files, the
 * snapshots of the last loaded or saved state, and the messages shown.
 */
#include "app_fixture.h"
#include "typist.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The fixture's day is a Tuesday.
const QByteArray kToday = "2026-12-22";
// The number under a weekday counts all its lines, activities and times together, so 2 means one
// of each. Only Tuesday is filled, so seeing Gym proves that the clock's weekday was picked.
const QByteArray kRepeat =
    "[Monday]\r\n0\r\n[Tuesday]\r\n2\r\nGym\r\n07:00\r\n[Wednesday]\r\n0\r\n"
    "[Thursday]\r\n0\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n";
// The count 4 covers two activities followed by two times, and the empty line at the end is not
// counted. kToday has to be defined above, since these constants are initialized in order of
// definition.
const QByteArray kSavedToday = kToday + "\r\n4\r\nWork\r\nLunch\r\n08:00\r\n12:00\r\n\r\n";

} // namespace

class TodaysSchedule : public QObject {
    Q_OBJECT
private slots:
    void firstStart() {
        AppFixture a;
        Form1& f = a.start();
        // No calendar day is 0000-00-00, so this placeholder can never pass for today's schedule.
        QCOMPARE(a.readData("today.sch"), QByteArray("0000-00-00\r\n0\r\n"));
        QCOMPARE(a.readData("repeat.sch"),
                 QByteArray("[Monday]\r\n0\r\n[Tuesday]\r\n0\r\n[Wednesday]\r\n0\r\n[Thursday]\r\n"
                            "0\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n"));
        for (const ui::TextBox* box : {&f.Text3, &f.Text4, &f.Text5, &f.Text6})
            QCOMPARE(box->text(), QString());
        QVERIFY(a.services.messages.empty());
    }

    // Any file that holds no schedule for today leads to today's weekday of the repeating
    // schedule; a broken one is replaced by the placeholder, and kept as today.sch.broken in
    // place of an older copy.
    void noScheduleForToday_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("fileAfter");
        QTest::addColumn<QByteArray>("kept");
        const QByteArray placeholder = "0000-00-00\r\n0\r\n";
        const QByteArray earlier = "2026-12-21\r\n2\r\nOld\r\n09:00\r\n\r\n";
        const QByteArray older = "an older copy\r\n";
        const QByteArray endsEarly = kToday + "\r\n4\r\nWork\r\nLunch\r\n08:00\r\n";
        // A well-formed file of another day stays as it is and sets nothing aside, so the older
        // copy survives.
        QTest::newRow("saved on another day") << earlier << earlier << older;
        QTest::newRow("placeholder") << placeholder << placeholder << older;
        QTest::newRow("empty") << QByteArray("") << placeholder << QByteArray("");
        QTest::newRow("only the date") << kToday << placeholder << kToday;
        QTest::newRow("count not a number") << kToday + "\r\nx\r\n"
                                            << placeholder << kToday + "\r\nx\r\n";
        // The count promises 4 lines but only 3 follow, so the whole file counts as broken and
        // none of its lines are shown.
        QTest::newRow("ends before its counted lines") << endsEarly << placeholder << endsEarly;
    }
    void noScheduleForToday() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, fileAfter);
        QFETCH(QByteArray, kept);
        AppFixture a;
        a.writeData("repeat.sch", kRepeat);
        a.writeData("today.sch", file);
        a.writeData("today.sch.broken", "an older copy\r\n");
        Form1& f = a.start();
        QCOMPARE(f.Text3.text(), QStringLiteral("Gym\r\n"));
        QCOMPARE(f.Text4.text(), QStringLiteral("07:00\r\n"));
        QCOMPARE(f.TodayActivitiesSnapshot, f.Text3.text());
        QCOMPARE(f.TodayTimesSnapshot, f.Text4.text());
        QCOMPARE(a.readData("today.sch"), fileAfter);
        QCOMPARE(a.readData("today.sch.broken"), kept);
        QVERIFY(a.services.messages.empty());
    }

    void unreadableFileStillShowsTheRepeatingSchedule() {
        AppFixture a;
        a.writeData("repeat.sch", kRepeat);
        // A folder under the file's name exists but cannot be opened as a file.
        QVERIFY(QDir().mkpath(a.dataPath("today.sch")));
        Form1& f = a.start();
        QCOMPARE(f.Text3.text(), QStringLiteral("Gym\r\n"));
        QVERIFY(a.services.messages.empty());
    }

    void savedTodayReadsBackOnce() {
        AppFixture a;
        a.writeData("repeat.sch", kRepeat);
        a.writeData("today.sch", kSavedToday);
        Form1& f = a.start();
        QCOMPARE(f.Text3.text(), QStringLiteral("Work\r\nLunch\r\n"));
        // Of the 4 counted lines the first half goes to Text3 and the second to Text4; the closing
        // empty line must not show up as a third time.
        QCOMPARE(f.Text4.text(), QStringLiteral("08:00\r\n12:00\r\n"));
        QCOMPARE(f.TodayTimesSnapshot, f.Text4.text());
        // Loading and saving again leaves the file as it was.
        f.Command4.click();
        QCOMPARE(a.readData("today.sch"), kSavedToday);
    }

    void saveWritesTodayAndRenewsTheSnapshot() {
        AppFixture a;
        a.writeData("repeat.sch", kRepeat);
        Form1& f = a.start();
        f.Text3.setText(QStringLiteral("Work\r\nLunch"));
        // Start has filled the box with 07:00 from the repeating schedule, which would mix with
        // the typed digits.
        f.Text4.setText(QString());
        typist::typeText(f.Text4, QStringLiteral("08001200"));
        f.Command4.click();
        QCOMPARE(a.readData("today.sch"), kSavedToday);
        QCOMPARE(f.Text3.text(), QStringLiteral("Work\r\nLunch\r\n"));
        QCOMPARE(f.TodayActivitiesSnapshot, QStringLiteral("Work\r\nLunch\r\n"));
        QCOMPARE(f.TodayTimesSnapshot, QStringLiteral("08:00\r\n12:00\r\n"));
        // A second save adds no line break to the boxes or the file.
        f.Command4.click();
        QCOMPARE(f.Text4.text(), QStringLiteral("08:00\r\n12:00\r\n"));
        QCOMPARE(a.readData("today.sch"), kSavedToday);
        // Typing without saving does not reach the snapshot.
        f.Text3.setText(QStringLiteral("Other\r\n"));
        QCOMPARE(f.TodayActivitiesSnapshot, QStringLiteral("Work\r\nLunch\r\n"));
        QVERIFY(a.services.messages.empty());
    }

    // No activities store an empty schedule for today, which outlasts a restart instead of
    // falling back to the repeating schedule.
    void emptyScheduleStaysEmptyForTheDay_data() {
        QTest::addColumn<bool>("clearFirst");
        QTest::newRow("activities emptied, times left") << false;
        QTest::newRow("clear then save") << true;
    }
    void emptyScheduleStaysEmptyForTheDay() {
        QFETCH(bool, clearFirst);
        AppFixture a;
        a.writeData("repeat.sch", kRepeat);
        a.writeData("today.sch", "0000-00-00\r\n0\r\n");
        Form1& f = a.start();
        if (clearFirst) {
            f.Command3.click();
            QCOMPARE(f.Text4.text(), QString());
            // Clearing touches just the boxes; snapshot and file wait for the save.
            QCOMPARE(f.TodayActivitiesSnapshot, QStringLiteral("Gym\r\n"));
            QCOMPARE(a.readData("today.sch"), QByteArray("0000-00-00\r\n0\r\n"));
        } else {
            // The time 07:00 stays in Text4, yet with no activities the save is accepted and drops
            // it.
            f.Text3.setText(QString());
        }
        f.Command4.click();
        // Today's date with a count of 0 is what sets a deliberately empty day apart from the
        // placeholder.
        QCOMPARE(a.readData("today.sch"), kToday + "\r\n0\r\n");
        QCOMPARE(f.TodayActivitiesSnapshot, QString());
        // restart destroys the window behind f, so later checks must use the new reference.
        Form1& again = a.restart();
        QCOMPARE(again.Text3.text(), QString());
        QCOMPARE(again.Text4.text(), QString());
        QCOMPARE(again.Text5.text(), QStringLiteral("Gym\r\n"));
    }

    void unevenColumnsAreRefused() {
        AppFixture a;
        Form1& f = a.start();
        f.Text3.setText(QStringLiteral("Work\r\nLunch"));
        f.Text4.setText(QStringLiteral("08:00"));
        f.Command4.click();
        QCOMPARE(a.readData("today.sch"), QByteArray("0000-00-00\r\n0\r\n"));
        QCOMPARE(f.Text3.text(), QStringLiteral("Work\r\nLunch"));
        QCOMPARE(f.Text4.text(), QStringLiteral("08:00"));
        QCOMPARE(f.TodayActivitiesSnapshot, QString());
        QCOMPARE(a.services.messages.size(), size_t(1));
        QVERIFY(a.services.messages[0].text.contains("2 activities and 1 time"));
        QCOMPARE(a.services.messages[0].title, QStringLiteral("Error"));
    }

    void failedWriteIsReported() {
        AppFixture a;
        Form1& f = a.start();
        // Start has created the file, and mkpath could not make a folder while it is in the way.
        QVERIFY(QFile::remove(a.dataPath("today.sch")));
        QVERIFY(QDir().mkpath(a.dataPath("today.sch")));
        f.Text3.setText(QStringLiteral("Work"));
        f.Text4.setText(QStringLiteral("08:00"));
        f.Command4.click();
        // The file that became a folder is asked about first (Replace it); then the failure.
        QCOMPARE(a.errors().size(), size_t(1));
        QCOMPARE(a.errors()[0].text, QStringLiteral("Error nr.75 Path/File access error"));
        // A failed save renews neither the snapshot nor the box, which still lacks the final line
        // break a save adds.
        QCOMPARE(f.TodayActivitiesSnapshot, QString());
        QCOMPARE(f.Text3.text(), QStringLiteral("Work"));
    }
};

QTEST_GUILESS_MAIN(TodaysSchedule)
#include "tst_todays_schedule.moc"
