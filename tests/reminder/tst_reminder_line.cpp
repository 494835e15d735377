/*
 * Checks, with Qt Test tables, the captions that count down to the next activity and the reading
 * of a font size from text. Activities and times go in as two texts of CRLF-separated lines,
 * matched by line position, and the current time is passed in too, so no row depends on the real
 * clock. Qt Test runs the slot ending in _data before its namesake, once to declare columns and
 * rows; the namesake then runs per row and fetches the columns by name.
 */
#include "reminder/compact_window.h"
#include "reminder/reminder_line.h"

#include <QTest>

using reminder::reminderLine;

namespace {

// Lines pair up by position with kEightAndNoon: Work at 08:00, Lunch at 12:00. Adding or removing
// a line in one text alone shifts the pairs in the rows that share them.
const QString kWorkAndLunch = QStringLiteral("Work\r\nLunch\r\n");
const QString kEightAndNoon = QStringLiteral("08:00\r\n12:00\r\n");

} // namespace

class ReminderLineTest : public QObject {
    Q_OBJECT
private slots:
    // Values in a row must follow the column order below, and their types must match; plain
    // literals are accepted because Qt Test turns them into QString.
    void theLineCountsDownToTheNextActivity_data() {
        QTest::addColumn<QString>("activities");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("strip");

        QTest::newRow("empty snapshot")
            << QString() << QString() << QTime(10, 15, 30) << "Next Activity: "
            << " Time: 10:15:30  ";
        // 08:00 has passed, so 12:00 is next: 12:00:00 less 10:15:30 leaves 01:44:30. The strip
        // ends in one extra blank, which the test slot has to cut off again.
        QTest::newRow("lunch at 10:15:30") << kWorkAndLunch << kEightAndNoon << QTime(10, 15, 30)
                                           << "Next Activity:  Lunch in 01:44:30"
                                           << " Time: 10:15:30  Lunch in 01:44:30 ";
        QTest::newRow("a minute before") << kWorkAndLunch << kEightAndNoon << QTime(11, 59, 0)
                                         << "Next Activity:  Lunch in 00:01:00"
                                         << " Time: 11:59:00  Lunch in 00:01:00 ";
        QTest::newRow("a second before") << kWorkAndLunch << kEightAndNoon << QTime(11, 59, 59)
                                         << "Next Activity:  Lunch in 00:00:01"
                                         << " Time: 11:59:59  Lunch in 00:00:01 ";
        // A time must lie strictly after the current minute to count. There is no wrap to the next
        // day either, or Work at 08:00 would show here.
        QTest::newRow("the minute itself is no longer next")
            << kWorkAndLunch << kEightAndNoon << QTime(12, 0, 0) << "Next Activity: "
            << " Time: 12:00:00  ";
        QTest::newRow("later in the minute")
            << kWorkAndLunch << kEightAndNoon << QTime(12, 0, 59) << "Next Activity: "
            << " Time: 12:00:59  ";
        QTest::newRow("before the first") << kWorkAndLunch << kEightAndNoon << QTime(7, 30, 0)
                                          << "Next Activity:  Work in 00:30:00"
                                          << " Time: 07:30:00  Work in 00:30:00 ";
        QTest::newRow("at the first") << kWorkAndLunch << kEightAndNoon << QTime(8, 0, 0)
                                      << "Next Activity:  Lunch in 04:00:00"
                                      << " Time: 08:00:00  Lunch in 04:00:00 ";
        // The first line still to come wins, not the soonest: 09:00 is only an hour away, yet
        // 15:00 stands first and gives seven hours.
        QTest::newRow("column order, not time order")
            << "Late\r\nEarly\r\n"
            << "15:00\r\n09:00\r\n"
            << QTime(8, 0, 0) << "Next Activity:  Late in 07:00:00"
            << " Time: 08:00:00  Late in 07:00:00 ";
        // The blank name still holds its place, so 12:00 does not slide on to Tea. Three blanks in
        // a row are what remains around the empty name.
        QTest::newRow("an empty activity line keeps its time")
            << "Work\r\n\r\nTea\r\n"
            << "08:00\r\n12:00\r\n16:00\r\n"
            << QTime(10, 0, 0) << "Next Activity:   in 02:00:00"
            << " Time: 10:00:00   in 02:00:00 ";
        QTest::newRow("more times than activities")
            << "Work\r\n"
            << "08:00\r\n12:00\r\n"
            << QTime(10, 0, 0) << "Next Activity:   in 02:00:00"
            << " Time: 10:00:00   in 02:00:00 ";
        QTest::newRow("activities without terminators")
            << "Work\r\nLunch"
            << "08:00\r\n12:00" << QTime(10, 0, 0) << "Next Activity:  Lunch in 02:00:00"
            << " Time: 10:00:00  Lunch in 02:00:00 ";
        QTest::newRow("empty lines at the end, all passed") << "Work\r\nLunch\r\n\r\n\r\n"
                                                            << "08:00\r\n12:00\r\n\r\n\r\n"
                                                            << QTime(13, 0, 0) << "Next Activity: "
                                                            << " Time: 13:00:00  ";
        QTest::newRow("empty lines at the end, one to come")
            << "Work\r\nLunch\r\n\r\n"
            << "08:00\r\n12:00\r\n\r\n"
            << QTime(11, 0, 0) << "Next Activity:  Lunch in 01:00:00"
            << " Time: 11:00:00  Lunch in 01:00:00 ";
        // Malformed time lines are passed over; the lines after them keep their activities.
        QTest::newRow("shortened") << "A\r\nB\r\n"
                                   << "1:30\r\n14:00\r\n"
                                   << QTime(10, 0, 0) << "Next Activity:  B in 04:00:00"
                                   << " Time: 10:00:00  B in 04:00:00 ";
        // Reading only the first five characters would give 13:30 and announce A in 03:30:00; the
        // whole line has to be refused.
        QTest::newRow("lengthened") << "A\r\nB\r\n"
                                    << "13:300\r\n14:00\r\n"
                                    << QTime(10, 0, 0) << "Next Activity:  B in 04:00:00"
                                    << " Time: 10:00:00  B in 04:00:00 ";
        QTest::newRow("pasted words")
            << "A\r\nB\r\nC\r\n"
            << "noon\r\nlater:\r\n23:05" << QTime(10, 0, 0) << "Next Activity:  C in 13:05:00"
            << " Time: 10:00:00  C in 13:05:00 ";
        QTest::newRow("a short text at the end")
            << "A\r\nB\r\n"
            << "09:00\r\n1:3" << QTime(10, 0, 0) << "Next Activity: "
            << " Time: 10:00:00  ";
        // Carrying 75 minutes over would make this 10:15, still to come and first in the column.
        // Compared as written, hour 9 is before 10, so B is chosen.
        QTest::newRow("hour and minute are compared as they stand")
            << "A\r\nB\r\n"
            << "09:75\r\n10:01\r\n"
            << QTime(10, 0, 0) << "Next Activity:  B in 00:01:00"
            << " Time: 10:00:00  B in 00:01:00 ";
        QTest::newRow("the clock pads every field")
            << QString() << QString() << QTime(9, 5, 7) << "Next Activity: "
            << " Time: 09:05:07  ";
        QTest::newRow("just after midnight")
            << "Early\r\n"
            << "00:01\r\n"
            << QTime(0, 0, 1) << "Next Activity:  Early in 00:00:59"
            << " Time: 00:00:01  Early in 00:00:59 ";
    }
    void theLineCountsDownToTheNextActivity() {
        QFETCH(QString, activities);
        QFETCH(QString, times);
        QFETCH(QTime, now);
        QFETCH(QString, panel);
        QFETCH(QString, strip);
        const reminder::ReminderLine line = reminderLine(activities, times, now);
        QCOMPARE(line.panelCaption, panel);
        QCOMPARE(line.stripCaption, strip);
        // Eight characters of hh:mm:ss plus one more.
        QCOMPARE(line.clock.size(), 9);
        // Derived from the expected panel text, so a row whose next activity has no name still
        // counts as having one.
        QCOMPARE(line.hasNext, panel != QStringLiteral("Next Activity: "));
        // The end a narrow place keeps whole is the time left, in both captions.
        QCOMPARE(panel.right(line.countdownEnd),
                 line.hasNext ? " in " + line.countdown : QString());
        // One more character is taken to reach past the strip's closing blank, which is then
        // dropped. With nothing next, countdownEnd is 0 and both sides are empty.
        QCOMPARE(strip.right(line.countdownEnd + 1).chopped(1), panel.right(line.countdownEnd));
    }

    void theMaximizedSizeTakesANumberFromOneToAThousand_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        QTest::newRow("as loaded") << "32" << 32.0;
        QTest::newRow("a fraction") << "10.5" << 10.5;
        QTest::newRow("blanks around") << " 48 " << 48.0;
        QTest::newRow("one") << "1" << 1.0;
        QTest::newRow("a thousand") << "1000" << 1000.0;
        // Refused text yields 32, not the nearest bound: 0.5 is not raised to 1, nor 1000.5
        // lowered to 1000.
        QTest::newRow("below one") << "0.5" << 32.0;
        QTest::newRow("zero") << "0" << 32.0;
        QTest::newRow("negative") << "-12" << 32.0;
        QTest::newRow("above a thousand") << "1000.5" << 32.0;
        QTest::newRow("huge") << "1e400" << 32.0;
        QTest::newRow("empty") << "" << 32.0;
        QTest::newRow("words") << "big" << 32.0;
        // A leading number is not enough; the whole text must parse, apart from blanks around it.
        QTest::newRow("digits then words") << "12pt" << 32.0;
    }
    void theMaximizedSizeTakesANumberFromOneToAThousand() {
        QFETCH(QString, text);
        QFETCH(double, points);
        QCOMPARE(reminder::maximizedFontSize(text), points);
    }
};

// Starts a QCoreApplication without a GUI, so the code under test must not need windows or fonts.
// The moc include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ReminderLineTest)
#include "tst_reminder_line.moc"
