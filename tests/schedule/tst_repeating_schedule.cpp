/*
 * Saves and loads weekday schedules through Form1 and compares repeat.sch byte for byte. Combo2
 * chooses the weekday and loads its section into Text5 (activities) and Text6 (times), and
 * Command5 writes the two columns back to that section. A save for today's weekday also offers to
 * replace today's schedule, held in Text3, Text4, the two snapshots and today.sch. Message boxes
 * are recorded by the fixture and answered from a list, so a test has to queue its answer before
 * the click that asks.
 */
#include "app_fixture.h"
#include "program/shell.h"
#include "typist.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The fixture's clock decides which weekday counts as today. Most tests run on the Monday and edit
// Tuesday, so that a save does not ask about today's schedule.
const QDateTime kMonday(QDate(2026, 12, 21), QTime(9, 0));
const QDateTime kTuesday(QDate(2026, 12, 22), QTime(9, 0));

// Builds a whole file in which only Monday and Tuesday vary. The parts are joined as they are, so
// each block must bring its own count line and end with CR LF; "0\r\n" is the empty schedule.
QByteArray repeatFile(const QByteArray& monday, const QByteArray& tuesday) {
    return "[Monday]\r\n" + monday + "[Tuesday]\r\n" + tuesday +
           "[Wednesday]\r\n0\r\n[Thursday]\r\n0\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n"
           "[Sunday]\r\n0\r\n";
}

// The count 4 is the sum of two activity lines and two time lines.
const QByteArray kWorkLunch = "4\r\nWork\r\nLunch\r\n08:00\r\n12:00\r\n";

void typeTuesday(Form1& f) {
    // The weekday comes first, because choosing one replaces both columns with what the file
    // holds.
    f.Combo2.pick(1);
    typist::typeText(f.Text5, QStringLiteral("Work\rLunch"));
    // Only digits are typed; the column ends up with 08:00 and 12:00 on lines of their own.
    typist::typeText(f.Text6, QStringLiteral("08001200"));
}

} // namespace

class RepeatingSchedule : public QObject {
    Q_OBJECT
private slots:
    void saveOfAnotherWeekday() {
        AppFixture a(kMonday);
        Form1& f = a.start();
        typeTuesday(f);
        f.Command5.click();
        QCOMPARE(a.readData("repeat.sch"), repeatFile("0\r\n", kWorkLunch));
        // The save also ends the last line of the column with CR LF, so the form shows the same
        // text that a later load gives.
        QCOMPARE(f.Text6.text(), QStringLiteral("08:00\r\n12:00\r\n"));
        QVERIFY(a.services.messages.empty());

        // Typing on another weekday is dropped by choosing Tuesday again.
        f.Combo2.pick(0);
        typist::typeText(f.Text5, QStringLiteral("Unsaved"));
        f.Combo2.pick(1);
        QCOMPARE(f.Text5.text(), QStringLiteral("Work\r\nLunch\r\n"));
        QCOMPARE(f.Text6.text(), QStringLiteral("08:00\r\n12:00\r\n"));
        // Saving what was loaded, again and again, leaves the file as it is.
        f.Command5.click();
        f.Command5.click();
        QCOMPARE(a.readData("repeat.sch"), repeatFile("0\r\n", kWorkLunch));
        QCOMPARE(f.Text5.text(), QStringLiteral("Work\r\nLunch\r\n"));
        QCOMPARE(f.Text6.text(), QStringLiteral("08:00\r\n12:00\r\n"));
    }

    void replacingAScheduleLeavesNoOldLines() {
        AppFixture a(kMonday);
        // Tuesday's old block has four lines and the new one two, so leftovers would show up
        // behind the new block. Monday's filled section shows that its neighbour is not touched.
        a.writeData("repeat.sch", repeatFile("2\r\nGym\r\n07:00\r\n", kWorkLunch));
        Form1& f = a.start();
        f.Combo2.pick(1);
        f.Text5.setText(QStringLiteral("Walk"));
        f.Text6.setText(QStringLiteral("18:00"));
        f.Command5.click();
        QCOMPARE(a.readData("repeat.sch"),
                 repeatFile("2\r\nGym\r\n07:00\r\n", "2\r\nWalk\r\n18:00\r\n"));
    }

    void emptyActivitiesStoreNoSchedule() {
        AppFixture a(kMonday);
        a.writeData("repeat.sch", repeatFile("2\r\nGym\r\n07:00\r\n", kWorkLunch));
        Form1& f = a.start();
        f.Combo2.pick(1);
        f.Command6.click();
        QCOMPARE(f.Text5.text(), QString());
        // A time without any activity is dropped: the section becomes a bare 0, and the save
        // neither complains about uneven columns nor asks anything.
        f.Text6.setText(QStringLiteral("08:00"));
        f.Command5.click();
        QCOMPARE(a.readData("repeat.sch"), repeatFile("2\r\nGym\r\n07:00\r\n", "0\r\n"));
        QVERIFY(a.services.messages.empty());
    }

    void saveOfTodaysWeekdayAsks_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    // The weekday's section is written whatever the answer; the answer only decides whether
    // today's schedule follows it.
    void saveOfTodaysWeekdayAsks() {
        QFETCH(bool, yes);
        AppFixture a(kTuesday);
        Form1& f = a.start();
        QCOMPARE(f.Combo2.listIndex(), 1);
        f.Text3.setText(QStringLiteral("Before"));
        typist::typeText(f.Text5, QStringLiteral("Work\rLunch"));
        typist::typeText(f.Text6, QStringLiteral("08001200"));
        // The answer must be waiting before the click, as the question comes up during the save.
        a.services.answers.push_back(yes ? ui::MessageResult::Yes : ui::MessageResult::No);
        f.Command5.click();

        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].text,
                 QStringLiteral("Add changes to todays schedule aswell?"));
        QCOMPARE(a.services.messages[0].title, QStringLiteral("?"));
        QCOMPARE(a.services.messages[0].buttons, ui::MessageButtons::YesNo);
        QCOMPARE(a.readData("repeat.sch"), repeatFile("0\r\n", kWorkLunch));
        if (yes) {
            QCOMPARE(f.Text3.text(), QStringLiteral("Work\r\nLunch\r\n"));
            QCOMPARE(f.Text4.text(), QStringLiteral("08:00\r\n12:00\r\n"));
            // today.sch holds the date, the same block as the weekday's section and one empty
            // line.
            QCOMPARE(a.readData("today.sch"), "2026-12-22\r\n" + kWorkLunch + "\r\n");
            QCOMPARE(f.TodayActivitiesSnapshot, f.Text3.text());
            QCOMPARE(f.TodayTimesSnapshot, f.Text4.text());
        } else {
            QCOMPARE(f.Text3.text(), QStringLiteral("Before"));
            // After No the file still holds what it had after the start, a zero date and an empty
            // schedule, and the snapshot stays empty as well.
            QCOMPARE(a.readData("today.sch"), QByteArray("0000-00-00\r\n0\r\n"));
            QCOMPARE(f.TodayActivitiesSnapshot, QString());
        }
    }

    // The weekday is typed into the box instead of picked from its list. Even though the text
    // names today's weekday, the save does not ask.
    void typedWeekdayIsNotTodays() {
        AppFixture a(kTuesday);
        Form1& f = a.start();
        f.Combo2.userEdit(QStringLiteral("Tuesday"));
        f.Command5.click();
        QVERIFY(a.services.messages.empty());
    }

    // Each row gives the columns as they stand after the failure, since lines read before it stay.
    // With a count of 6, three activities are wanted: Work and 08:00 are both taken as activities,
    // then the [Wednesday] header ends the read with error 62.
    void loadFailures_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("activities");
        QTest::addColumn<QString>("times");
        QTest::newRow("header in another case") << QByteArray("[Monday]\r\n0\r\n[tuesday]\r\n0\r\n")
                                                << "Error nr.62 Input past end of file"
                                                << ""
                                                << "";
        QTest::newRow("count not a number")
            << repeatFile("0\r\n", "x\r\n") << "Error nr.13 Type mismatch"
            << ""
            << "";
        QTest::newRow("file ends inside the block")
            << QByteArray("[Monday]\r\n0\r\n[Tuesday]\r\n4\r\nWork\r\nLunch\r\n08:00\r\n")
            << "Error nr.62 Input past end of file"
            << "Work\r\nLunch\r\n"
            << "08:00\r\n";
        // The next weekdays' headers and counts never become Tuesday's schedule.
        QTest::newRow("count runs past its lines into the next section")
            << repeatFile("0\r\n", "6\r\nWork\r\n08:00\r\n") << "Error nr.62 Input past end of file"
            << "Work\r\n08:00\r\n"
            << "";
    }
    void loadFailures() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(QString, activities);
        QFETCH(QString, times);
        AppFixture a(kMonday);
        Form1& f = a.start();
        // The broken file is put in place after the start, so the first load to meet it is the one
        // made by choosing Tuesday.
        a.writeData("repeat.sch", file);
        f.Text5.setText(QStringLiteral("Typed"));
        f.Combo2.pick(1);
        // The typed text is asked about first; then the failure is told.
        QCOMPARE(a.errors().size(), size_t(1));
        QCOMPARE(a.errors()[0].text, message);
        QCOMPARE(a.errors()[0].buttons, ui::MessageButtons::Ok);
        // Typed is gone in every row, even where nothing could be read: the columns are emptied
        // before the section is loaded.
        QCOMPARE(f.Text5.text(), activities);
        QCOMPARE(f.Text6.text(), times);
        QCOMPARE(a.readData("repeat.sch"), file);
    }

    void saveWithoutFileWritesTheDefaultFirst() {
        AppFixture a(kMonday);
        Form1& f = a.start();
        typeTuesday(f);
        // The file is removed after the typing, because choosing the weekday in typeTuesday reads
        // it.
        QVERIFY(QFile::remove(a.dataPath("repeat.sch")));
        f.Command5.click();
        QCOMPARE(a.readData("repeat.sch"), repeatFile("0\r\n", kWorkLunch));
    }

    // Refused saves write nothing and leave the columns as they are.
    void refusedSaves_data() {
        QTest::addColumn<QString>("weekday");
        QTest::addColumn<QString>("activities");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("message");
        QTest::newRow("no section for a typed weekday")
            << "Funday"
            << "Work"
            << "08:00"
            << "repeat.sch has no section for Funday. Nothing "
               "was saved.";
        QTest::newRow("uneven columns")
            << "Tuesday"
            << "Work"
            << "08:00\r\n12:00"
            << "The schedule has 1 activity and 2 times. Give every activity one time, then save "
               "again.";
        QTest::newRow("an activity that reads as a header")
            << "Monday"
            << "Meet\r\n[Wednesday]"
            << "08:00\r\n09:00"
            << "A schedule line cannot read [Wednesday]: it would start that weekday's section. "
               "Nothing was saved.";
    }
    void refusedSaves() {
        QFETCH(QString, weekday);
        QFETCH(QString, activities);
        QFETCH(QString, times);
        QFETCH(QString, message);
        AppFixture a(kMonday);
        Form1& f = a.start();
        const QByteArray before = a.readData("repeat.sch");
        // Typing is the only way to get a weekday into the box that its list does not have.
        f.Combo2.userEdit(weekday);
        f.Text5.setText(activities);
        f.Text6.setText(times);
        f.Command5.click();
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(a.services.messages[0].text, message);
        QCOMPARE(a.services.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(a.readData("repeat.sch"), before);
        // The columns must come back exactly as entered, without the closing CR LF that a
        // successful save adds.
        QCOMPARE(f.Text5.text(), activities);
        QCOMPARE(f.Text6.text(), times);
    }

    void unusableFileIsReported() {
        AppFixture a(kMonday);
        Form1& f = a.start();
        QVERIFY(QFile::remove(a.dataPath("repeat.sch")));
        // A directory under the file's name exists but cannot be opened as a file, so the save and
        // the load after it each end in error 75.
        QVERIFY(QDir().mkpath(a.dataPath("repeat.sch")));
        f.Text5.setText(QStringLiteral("Work"));
        f.Text6.setText(QStringLiteral("08:00"));
        f.Command5.click();
        f.Combo2.pick(1);
        QCOMPARE(a.errors().size(), size_t(2));
        for (const auto& m : a.errors()) {
            QCOMPARE(m.text, QStringLiteral("Error nr.75 Path/File access error"));
            QCOMPARE(m.title, QStringLiteral("Error"));
        }
    }

    // At a change of day the new weekday's section is loaded, unless it was already shown: then
    // the columns as they stand become today's schedule.
    void changeOfDay_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("today");
        QTest::newRow("another weekday") << 1 << "";
        QTest::newRow("same weekday a week on") << 7 << "Typed\r\n";
    }
    // Day 1 leads to Tuesday, whose section is empty, so the typed text gives way to nothing. Day
    // 7 is a Monday again, the weekday already shown, and the typed columns are carried over to
    // today's.
    void changeOfDay() {
        QFETCH(int, days);
        QFETCH(QString, today);
        AppFixture a(kMonday);
        Form1& f = a.start();
        f.Text5.setText(QStringLiteral("Typed\r\n"));
        f.Text6.setText(QStringLiteral("07:00\r\n"));
        a.services.clock = kMonday.addDays(days);
        // Called directly, so the test does not depend on a timer tick noticing the new date.
        program::SelectToday(f);
        QCOMPARE(f.Text5.text(), today);
        QCOMPARE(f.Text3.text(), today);
    }
};

QTEST_GUILESS_MAIN(RepeatingSchedule)
#include "tst_repeating_schedule.moc"
