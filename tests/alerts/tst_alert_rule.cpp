/*
 * Checks when schedule lines alert, how snoozes and a fresh start behave, and what the tray text
 * says, with every clock value passed in, so no test waits or reads the real time. Tables hold
 * most cases: run() feeds a row's ticks in order to dueAlerts with one AlertMemory, and the alerts
 * are compared as text. The first dueAlerts call on a new memory sets the clock that later calls
 * are measured from, so each sequence starts with one that is expected to stay silent.
 */
#include "alerts/alert_rule.h"

#include <QTest>
#include <QTimeZone>

using alerts::Alert;
using alerts::AlertMemory;

namespace {

// A tick written as hh:mm:ss on 2026-12-22 in UTC, or as a UTC moment yyyy-MM-ddThh:mm:ssZ shown
// in the case's zone; "=HH:MM;HH:MM" after it replaces the time column from that tick on, as a
// save does.
struct Step {
    QDateTime at;
    // Unset means the column in force stays, which is not the same as a column replaced by blank
    // lines.
    std::optional<QString> times;
};

// "11:00:01=09:00;11:00" gives the moment 11:00:01 and the column "09:00\r\n11:00\r\n". The eight
// characters of a clock text select the first form, which is in UTC whatever the zone, so a case
// in another zone has to write its ticks as full UTC moments.
Step step(const QString& text, const QTimeZone& zone) {
    const QStringList parts = text.split(QLatin1Char('='));
    const QString when = parts.first();
    Step s;
    s.at = when.size() == 8
               ? QDateTime(QDate(2026, 12, 22), QTime::fromString(when, QStringLiteral("hh:mm:ss")),
                           QTimeZone::utc())
               : QDateTime::fromString(when, Qt::ISODate).toTimeZone(zone);
    if (parts.size() > 1)
        s.times = parts.at(1).split(QLatin1Char(';')).join(QStringLiteral("\r\n")) +
                  QStringLiteral("\r\n");
    return s;
}

// Every alert of the ticks as "tick summary", the ticks counted from 0.
QStringList run(const QStringList& ticks, const QString& activities, QString times, int warn,
                const QTimeZone& zone = QTimeZone::utc()) {
    // One memory serves all the ticks of a case; with a new one per tick, each tick would be a
    // first tick.
    AlertMemory memory;
    QStringList seen;
    for (int i = 0; i < ticks.size(); ++i) {
        const Step s = step(ticks.at(i), zone);
        // A clock text of another length, such as 9:00:00, is read as an ISO moment and ends the
        // program here. QVERIFY cannot be used in a function that returns a value.
        if (!s.at.isValid())
            qFatal("a bad tick in the table: %s", qPrintable(ticks.at(i)));
        // The replacement happens before the tick is judged and lasts for the ticks after it,
        // until another one replaces it.
        if (s.times)
            times = *s.times;
        // Ticks without alerts add nothing, so comparing the whole list also proves that the other
        // ticks were silent.
        for (const Alert& a : alerts::dueAlerts(memory, activities, times, s.at, warn))
            seen << QStringLiteral("%1 %2").arg(i).arg(alerts::alertSummary(a));
    }
    return seen;
}

// Every item ends in CR LF, the last one too, which is the form the activity and time columns are
// passed in.
QString lines(std::initializer_list<const char*> items) {
    QString text;
    for (const char* item : items)
        text += QString::fromUtf8(item) + QStringLiteral("\r\n");
    return text;
}

} // namespace

// Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so the
// two must be renamed together.
class AlertRuleTest : public QObject {
    Q_OBJECT
private slots:
    // The values of a row are streamed in the order of these columns and must match their types.
    // An empty zone stands for UTC.
    void linesAlertWhenTheClockReachesTheirMinute_data() {
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QString>("activities");
        QTest::addColumn<QString>("times");
        QTest::addColumn<int>("warn");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("an earlier time further down alerts at its time")
            << QStringList{"08:59:59", "09:00:00", "14:59:58", "15:00:00"}
            << lines({"Late", "Early"}) << lines({"15:00", "09:00"}) << 0 << QByteArray()
            << QStringList{"1 Early", "3 Late"};
        // 12:00:00 lies in the line's own minute, yet neither this tick nor the next alerts.
        // Telling the running minute at a start is left to startAlerts, tested further down.
        QTest::newRow("the first tick only takes note of the clock")
            << QStringList{"12:00:00", "12:00:01"} << lines({"Lunch"}) << lines({"12:00"}) << 0
            << QByteArray() << QStringList{};
        QTest::newRow("once in the minute, however many ticks fall in it")
            << QStringList{"11:59:59", "12:00:00", "12:00:01", "12:00:59", "12:01:00"}
            << lines({"Lunch"}) << lines({"12:00"}) << 0 << QByteArray() << QStringList{"1 Lunch"};
        QTest::newRow("two lines of one time both alert")
            << QStringList{"11:59:59", "12:00:00"} << lines({"Lunch", "Call"})
            << lines({"12:00", "12:00"}) << 0 << QByteArray() << QStringList{"1 Lunch", "1 Call"};
        // The second time has no activity line beside it at all, and still alerts at 12:01.
        QTest::newRow("an empty or missing activity alerts as Activity")
            << QStringList{"11:59:59", "12:00:00", "12:00:59", "12:01:00"} << lines({""})
            << lines({"12:00", "12:01"}) << 0 << QByteArray()
            << QStringList{"1 Activity", "3 Activity"};
        // The eight refused times keep their places: "12:00" is the ninth time and so belongs to
        // the ninth activity. If refused lines were dropped before pairing, it would alert as "a".
        QTest::newRow("only HH:MM of a real minute alerts; later lines keep their pairing")
            << QStringList{"11:59:59", "12:00:00"}
            << lines({"a", "b", "c", "d", "e", "f", "g", "h", "Lunch"})
            << lines({"9:00", "24:00", "07:75", "12:0", "", "12:00 ", "ab:cd", "012:00", "12:00"})
            << 0 << QByteArray() << QStringList{"1 Lunch"};
        // The save comes at 11:00:01, one second after the minute of "Eleven" began, so that line
        // counts as past, as does 09:00. Only 11:01 is still ahead, and tick 4 reaches it.
        QTest::newRow("a line saved after its minute does not alert; a new later one does")
            << QStringList{"10:59:59", "11:00:00", "11:00:01=09:00;11:00;11:01", "11:00:59",
                           "11:01:00"}
            << lines({"Old", "Eleven", "Later"}) << lines({"09:30"}) << 0 << QByteArray()
            << QStringList{"4 Later"};
        QTest::newRow("a line saved in its very second alerts")
            << QStringList{"11:59:59", "12:00:00=12:00"} << lines({"Lunch"}) << QString() << 0
            << QByteArray() << QStringList{"1 Lunch"};
        // Ten minutes before 12:00 is 11:50, reached by tick 1; tick 2 in the same minute does not
        // warn again.
        QTest::newRow("a warning beforehand, once")
            << QStringList{"11:49:59", "11:50:00", "11:50:01", "11:59:59", "12:00:00"}
            << lines({"Lunch"}) << lines({"12:00"}) << 10 << QByteArray()
            << QStringList{"1 Lunch in 10 minutes", "4 Lunch"};
        // The warning was due at 11:50 and the line is saved at 11:55, so the warning is dropped
        // rather than given late; the alert at 12:00 is unaffected.
        QTest::newRow("no warning for a line saved after its warning's minute")
            << QStringList{"11:54:59", "11:55:00=12:00", "11:55:01", "11:59:59", "12:00:00"}
            << lines({"Lunch"}) << QString() << 10 << QByteArray() << QStringList{"4 Lunch"};
        // Tick 3 passes 11:55, where a warning of 5 minutes would fall, but the line has already
        // alerted that day, so the warning stays away as well as the second alert.
        QTest::newRow("the clock set back does not alert again")
            << QStringList{"11:59:59", "12:00:00", "11:30:00", "11:59:59", "12:00:00", "12:00:01"}
            << lines({"Lunch"}) << lines({"12:00"}) << 5 << QByteArray() << QStringList{"1 Lunch"};
        // The ticks step over the whole minute of 12:00. At 12:01 it is over, so the summary says
        // Missed and names the time.
        QTest::newRow("a gap of two minutes: the line in it missed")
            << QStringList{"11:59:00", "12:01:00"} << lines({"Lunch"}) << lines({"12:00"}) << 0
            << QByteArray() << QStringList{"1 Missed: Lunch at 12:00"};
        // The memory of a line's alert holds for one day only. Tick 2 also shows a late warning:
        // it was due at 11:55, inside the gap, and the one second left is told as 1 minute.
        QTest::newRow("a line that alerted yesterday alerts again today")
            << QStringList{"2026-12-22T11:59:59Z", "2026-12-22T12:00:00Z", "2026-12-23T11:59:59Z",
                           "2026-12-23T12:00:00Z"}
            << lines({"Lunch"}) << lines({"12:00"}) << 5 << QByteArray()
            << QStringList{"1 Lunch", "2 Lunch in 1 minute", "3 Lunch"};
        // The warning was due at 11:55, between the two ticks, and 30 seconds before the line it
        // is still given.
        QTest::newRow("a late warning with one minute left")
            << QStringList{"11:50:00", "11:59:30"} << lines({"Lunch"}) << lines({"12:00"}) << 5
            << QByteArray() << QStringList{"1 Lunch in 1 minute"};
        // A clock set forward looks just like a sleep: all that counts is the distance between two
        // ticks.
        QTest::newRow("the clock set forward over a line tells it missed")
            << QStringList{"11:30:00", "12:10:00"} << lines({"Lunch"}) << lines({"12:00"}) << 0
            << QByteArray() << QStringList{"1 Missed: Lunch at 12:00"};
        // Berlin leaps from 02:00 CET to 03:00 CEST on 2026-03-29.
        QTest::newRow("daylight saving begins: the leapt-over hour alerts at the leap")
            << QStringList{"2026-03-29T00:59:59Z", "2026-03-29T01:00:00Z", "2026-03-29T01:00:01Z"}
            << lines({"Night", "Three"}) << lines({"02:30", "03:00"}) << 0
            << QByteArray("Europe/Berlin") << QStringList{"1 Night", "1 Three"};
        // And shows 02:00 to 03:00 twice on 2026-10-25, first in CEST, then in CET.
        QTest::newRow("daylight saving ends: the repeated hour alerts once")
            << QStringList{"2026-10-25T00:29:59Z", "2026-10-25T00:30:00Z", "2026-10-25T00:59:59Z",
                           "2026-10-25T01:00:00Z", "2026-10-25T01:29:59Z", "2026-10-25T01:30:00Z"}
            << lines({"Night"}) << lines({"02:30"}) << 0 << QByteArray("Europe/Berlin")
            << QStringList{"1 Night"};
        // The alerts of one tick come in the order they fell due, not in line order: 10:30, 11:00,
        // the warning for Walk at 11:55, 11:59, 12:00. Lunch is still in its minute at 12:00:30,
        // so it is not missed, and its own warning from 11:45 is left out. Dentist's warning falls
        // at 14:45, after the last tick.
        QTest::newRow("a sleep of two hours: each line in it missed once, a late warning")
            << QStringList{"10:00:00", "12:00:30", "12:00:31", "12:09:59", "12:10:00"}
            << lines({"Standup", "Call", "Mail", "Lunch", "Walk", "Dentist"})
            << lines({"11:00", "10:30", "11:59", "12:00", "12:10", "15:00"}) << 15 << QByteArray()
            << QStringList{"1 Missed: Call at 10:30",
                           "1 Missed: Standup at 11:00",
                           "1 Walk in 10 minutes",
                           "1 Missed: Mail at 11:59",
                           "1 Lunch",
                           "4 Walk"};
        // Tick 3 has a new date, so 23:59 is measured against the new day and is still to come.
        QTest::newRow("midnight: the new day's first minute alerts, yesterday's lines do not")
            << QStringList{"2026-12-22T23:58:59Z", "2026-12-22T23:59:00Z", "2026-12-22T23:59:59Z",
                           "2026-12-23T00:00:00Z"}
            << lines({"Late", "Midnight"}) << lines({"23:59", "00:00"}) << 0 << QByteArray()
            << QStringList{"1 Late", "3 Midnight"};
        // 23:00 passed during the sleep as well, but it belonged to the day before and is dropped
        // without a word.
        QTest::newRow("a sleep over midnight: only the new day's lines are missed")
            << QStringList{"2026-12-22T22:00:00Z", "2026-12-23T08:00:00Z"}
            << lines({"Eleven", "Seven"}) << lines({"23:00", "07:00"}) << 10 << QByteArray()
            << QStringList{"1 Missed: Seven at 07:00"};
        // Ten minutes before 00:05 is 23:55 of the day before. No warning comes then, nor a late
        // one at midnight with five minutes left.
        QTest::newRow("no warning reaches back into yesterday")
            << QStringList{"2026-12-22T23:54:59Z", "2026-12-22T23:55:00Z", "2026-12-22T23:59:59Z",
                           "2026-12-23T00:00:00Z", "2026-12-23T00:04:59Z", "2026-12-23T00:05:00Z"}
            << lines({"Early"}) << lines({"00:05"}) << 10 << QByteArray() << QStringList{"5 Early"};
    }
    void linesAlertWhenTheClockReachesTheirMinute() {
        QFETCH(QStringList, ticks);
        QFETCH(QString, activities);
        QFETCH(QString, times);
        QFETCH(int, warn);
        QFETCH(QByteArray, zone);
        const QTimeZone tz = zone.isEmpty() ? QTimeZone::utc() : QTimeZone(zone);
        // An unknown zone id, or a machine without zone data, fails here instead of as a puzzling
        // difference in the alerts.
        QVERIFY(tz.isValid());
        QCOMPARE(run(ticks, activities, times, warn, tz), expected());
    }

    // Follows one missed line through two presses of snooze, with seconds chosen right before, at
    // and after each due moment.
    void aSnoozeAlertsTheLineAgainFiveMinutesLaterOncePerPress() {
        const QString lunch = QStringLiteral("Lunch\r\n");
        const QString noon = QStringLiteral("12:00\r\n");
        const auto at = [](int h, int m, int s) {
            return QDateTime(QDate(2026, 12, 22), QTime(h, m, s), QTimeZone::utc());
        };
        AlertMemory memory;
        // Only sets the memory's clock, so that the next call sees 12:00 pass in between.
        alerts::dueAlerts(memory, lunch, noon, at(11, 30, 0), 0);
        const auto missed = alerts::dueAlerts(memory, lunch, noon, at(12, 1, 10), 0);
        QCOMPARE(missed.size(), size_t(1));
        QCOMPARE(alerts::alertSummary(missed.front()), QStringLiteral("Missed: Lunch at 12:00"));
        // Two presses, two alerts: each comes back as the activity itself.
        alerts::snooze(memory, missed.front(), at(12, 1, 10));
        // This press is due at 12:06:11, one second after the first, so the two can be told apart
        // below.
        alerts::snooze(memory, missed.front(), at(12, 1, 11));
        // One second short of five minutes after the first press.
        QVERIFY(alerts::dueAlerts(memory, lunch, noon, at(12, 6, 9), 0).empty());
        const auto again = alerts::dueAlerts(memory, lunch, noon, at(12, 6, 10), 0);
        QCOMPARE(again.size(), size_t(1));
        QCOMPARE(alerts::alertSummary(again.front()), QStringLiteral("Lunch (snoozed)"));
        // The alert keeps the line's own time, not the moment of the snooze.
        QCOMPARE(again.front().time, QStringLiteral("12:00"));
        QCOMPARE(alerts::dueAlerts(memory, lunch, noon, at(12, 6, 11), 0).size(), size_t(1));
        // Five minutes and one second after the second alert nothing follows: a snooze does not
        // repeat unless pressed again.
        QVERIFY(alerts::dueAlerts(memory, lunch, noon, at(12, 11, 12), 0).empty());
    }

    // The start's look back, at the first tick's clock, with the previous run's last tick:
    // "Call plumber" at 10:31, "Lunch" at 12:00.
    void aStartAlertsWhatPassedSinceTheLastTickOfTheSameDay_data() {
        QTest::addColumn<QString>("lastTick");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("warn");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ended at 10:20, started at 10:45: missed")
            << "2026-12-22T10:20:00Z"
            << "10:45:00" << 0 << QStringList{"Missed: Call plumber at 10:31"};
        // At 10:31:20 the minute of 10:31 is still running, so the alert is a plain one and not a
        // missed one.
        QTest::newRow("started in the line's minute: at once")
            << "2026-12-22T10:20:00Z"
            << "10:31:20" << 0 << QStringList{"Call plumber"};
        QTest::newRow("no last tick: the running minute alerts")
            << ""
            << "10:31:20" << 0 << QStringList{"Call plumber"};
        QTest::newRow("no last tick: nothing passed is told") << ""
                                                              << "10:45:00" << 0 << QStringList{};
        // 10:31 today does lie between the two moments, but a last tick of another day gives no
        // look back.
        QTest::newRow("the last tick of yesterday") << "2026-12-21T10:20:00Z"
                                                    << "10:45:00" << 0 << QStringList{};
        // The start lies before the last tick, so no time has passed that could hold a line.
        QTest::newRow("the last tick later than the start (the clock set back)")
            << "2026-12-22T11:00:00Z"
            << "10:45:00" << 0 << QStringList{};
        // 11:20+01:00 is 10:20 UTC. Compared by its digits it would be later than the start at
        // 10:45, and nothing would be told.
        QTest::newRow("the last tick in another zone, the same moment")
            << "2026-12-22T11:20:00+01:00"
            << "10:45:00" << 0 << QStringList{"Missed: Call plumber at 10:31"};
        // The warning was due at 10:21; at 10:25 there are 6 minutes left, and the summary counts
        // those, not the 10 that were set.
        QTest::newRow("a warning due while away comes late")
            << "2026-12-22T10:20:00Z"
            << "10:25:00" << 10 << QStringList{"Call plumber in 6 minutes"};
        // Call plumber's minute is long over, while Lunch is still in its own at 12:00:30.
        QTest::newRow("a long time away: each line once")
            << "2026-12-22T08:00:00Z"
            << "12:00:30" << 0 << QStringList{"Missed: Call plumber at 10:31", "Lunch"};
    }
    void aStartAlertsWhatPassedSinceTheLastTickOfTheSameDay() {
        QFETCH(QString, lastTick);
        QFETCH(QString, start);
        QFETCH(int, warn);
        const QString activities = lines({"Call plumber", "Lunch"});
        const QString times = lines({"10:31", "12:00"});
        const QDateTime at(QDate(2026, 12, 22),
                           QTime::fromString(start, QStringLiteral("hh:mm:ss")), QTimeZone::utc());
        AlertMemory memory;
        // This first tick has to come before startAlerts, which is given no clock and goes by the
        // one the memory holds.
        QVERIFY(alerts::dueAlerts(memory, activities, times, at, warn).empty());
        QStringList seen;
        for (const Alert& a : alerts::startAlerts(
                 memory, activities, times, QDateTime::fromString(lastTick, Qt::ISODate), warn))
            seen << alerts::alertSummary(a);
        QCOMPARE(seen, expected());
        // Told once: the next ticks do not tell them again.
        QVERIFY(alerts::dueAlerts(memory, activities, times, at.addSecs(1), warn).empty());
    }

    // The tray's count and tooltip: the earliest line still to come by its time.
    void theTrayCountsToTheEarliestLineToCome_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("tip");
        // From 10:15:30 to 11:00 there are 44 minutes and 30 seconds, rounded down to 44. The tip
        // sorts by time and stops at three: 09:00 is past, and 15:00 would be the fourth.
        QTest::newRow("minutes, the next three by time") << "10:15:30"
                                                         << "15:00;09:00;12:00;11:00;13:00"
                                                         << "44"
                                                         << "d 11:00\nc 12:00\ne 13:00";
        QTest::newRow("the last minute in seconds") << "10:59:01"
                                                    << "11:00"
                                                    << "59s"
                                                    << "a 11:00";
        // 61 seconds are left, which is a whole minute, so the count is in minutes again.
        QTest::newRow("a minute and more") << "10:58:59"
                                           << "11:00"
                                           << "1"
                                           << "a 11:00";
        // 160 minutes are left, rounded down to 2 hours.
        QTest::newRow("hours from 100 minutes") << "08:20:00"
                                                << "11:00"
                                                << "2h"
                                                << "a 11:00";
        // The last value still shown in minutes, one below the change to hours.
        QTest::newRow("99 minutes") << "09:21:00"
                                    << "11:00"
                                    << "99"
                                    << "a 11:00";
        QTest::newRow("the line's own minute is past") << "11:00:00"
                                                       << "11:00"
                                                       << ""
                                                       << "No more activities today";
        // 24:00 would lie ahead of 10:00 if it were taken as a time, so the tip shows that it is
        // refused here as in the alerts.
        QTest::newRow("no time that alerts") << "10:00:00"
                                             << "7:30;24:00;"
                                             << ""
                                             << "No more activities today";
    }
    void theTrayCountsToTheEarliestLineToCome() {
        QFETCH(QString, now);
        QFETCH(QString, times);
        QFETCH(QString, count);
        QFETCH(QString, tip);
        const QDateTime at(QDate(2026, 12, 22), QTime::fromString(now, QStringLiteral("hh:mm:ss")),
                           QTimeZone::utc());
        // There are always five activities, often with fewer times; those without a time must not
        // show up in the tip.
        const alerts::TrayText text = alerts::trayText(
            lines({"a", "b", "c", "d", "e"}),
            times.split(QLatin1Char(';')).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
            at);
        QCOMPARE(text.count, count);
        QCOMPARE(text.tip, tip);
    }

private:
    // QFETCH declares a local variable named after its column, so fetching here spares the tests
    // that compare with expected() a local of that name. It reads the row that is running, so it
    // works only inside a test with that column.
    static QStringList expected() {
        QFETCH(QStringList, expected);
        return expected;
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included after it because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(AlertRuleTest)
#include "tst_alert_rule.moc"
