/*
 * Compares the month grid and the week numbers with values worked out from QDate, and with rows
 * written out by hand for months that begin or end in awkward places. The chain under test runs
 * from a year text and a month index counted from 0 to a length and a first weekday, then to a row
 * of day captions turned so that day 1 stands under its weekday. The sweeps cover 2003 to 2099,
 * and no test depends on another.
 */
#include "calendar/month_grid.h"
#include "calendar/week_numbers.h"

#include <QDate>
#include <QTest>

#include <algorithm>

using namespace calendar;

namespace {

// Day d in cell d + w - 1 (cells counted from 1), every other cell empty.
MonthCaptions reference(const QDate& first) {
    MonthCaptions cells;
    // The array index is d + w - 2. 1 August 2004 is a Sunday (7), so day 1 goes to index 6 and
    // day 31 to index 36, the highest a month can reach.
    for (int d = 1; d <= first.daysInMonth(); ++d)
        cells[d + first.dayOfWeek() - 2] = QString::number(d);
    return cells;
}

QString show(const MonthCaptions& c) {
    QStringList parts;
    // Empty cells print as an underscore, so positions can still be counted in a failure message.
    for (const QString& s : c)
        parts << (s.isEmpty() ? QStringLiteral("_") : s);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class MonthGrid : public QObject {
    Q_OBJECT
private slots:
    // Each link of the chain is checked against QDate before the next one uses its result, so a
    // failure points at the first link that went wrong.
    void everyMonthOfTheRangeMatchesTheReference() {
        for (int year = 2003; year <= 2099; ++year) {
            const QString yearText = QString::number(year);
            for (int i = 0; i < 12; ++i) {
                const QDate first(year, i + 1, 1);
                const int length = monthLength(i, leapByYearDigits(yearText));
                QCOMPARE(length, first.daysInMonth());
                const auto weekday = weekdayOfDateText(monthStartText(yearText, i));
                // A failed QVERIFY returns from the slot, so the dereferences below are not
                // reached without a value.
                QVERIFY(weekday);
                QCOMPARE(*weekday, first.dayOfWeek());
                const MonthCaptions expected = reference(first);
                const MonthCaptions shifted = alignMonthStart(dayNumbers(length), *weekday);
                QVERIFY2(shifted == expected, qPrintable(first.toString() + ": " + show(shifted)));
                QVERIFY(monthCaptions(*weekday, length) == expected);
                // Aligning an aligned grid again moves nothing.
                QVERIFY(alignMonthStart(shifted, *weekday) == expected);
            }
        }
    }

    void namedMonths_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<int>("lastCell");
        QTest::addColumn<int>("days");
        // firstCell is the weekday of the first, and lastCell is firstCell + days - 1: for August
        // 2004 that is 7 + 31 - 1 = 37. The start text has no leading zero in its month.
        QTest::newRow("March 2004, Monday") << "2004" << 2 << "2004-3-01" << 1 << 31 << 31;
        QTest::newRow("February 2003, Saturday") << "2003" << 1 << "2003-2-01" << 6 << 33 << 28;
        QTest::newRow("February 2004, Sunday") << "2004" << 1 << "2004-2-01" << 7 << 35 << 29;
        QTest::newRow("February 2010, Monday") << "2010" << 1 << "2010-2-01" << 1 << 28 << 28;
        QTest::newRow("August 2004, Sunday") << "2004" << 7 << "2004-8-01" << 7 << 37 << 31;
        QTest::newRow("April 2007, Sunday") << "2007" << 3 << "2007-4-01" << 7 << 36 << 30;
        QTest::newRow("November 2004") << "2004" << 10 << "2004-11-01" << 1 << 30 << 30;
    }
    void namedMonths() {
        QFETCH(QString, year);
        QFETCH(int, listIndex);
        QFETCH(QString, startText);
        QFETCH(int, firstCell);
        QFETCH(int, lastCell);
        QFETCH(int, days);
        QCOMPARE(monthStartText(year, listIndex), startText);
        const int length = monthLength(listIndex, leapByYearDigits(year));
        QCOMPARE(length, days);
        const MonthCaptions cells =
            alignMonthStart(dayNumbers(length), *weekdayOfDateText(startText));
        // Cells outside the range must be empty, not merely different. For February 2003, cell 33
        // gives 33 - 6 + 1 = 28, and cell 34 is empty.
        for (int n = 1; n <= app::kDayCells; ++n) {
            const QString expected =
                n >= firstCell && n <= lastCell ? QString::number(n - firstCell + 1) : QString();
            QCOMPARE(cells[n - 1], expected);
        }
    }

    void februaryFollowsTheLastTwoDigits() {
        // Within these years a plain division by four agrees with the Gregorian rule; 2100 would
        // be the first exception.
        for (int year = 2003; year <= 2099; ++year)
            QCOMPARE(monthLength(1, leapByYearDigits(QString::number(year))),
                     year % 4 == 0 ? 29 : 28);
    }

    void dateTextsThatNameNoDay_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("no month") << "2003-0-01";
        QTest::newRow("not a year") << "20x3-1-01";
        QTest::newRow("empty") << "";
    }
    void dateTextsThatNameNoDay() {
        QFETCH(QString, text);
        QVERIFY(!weekdayOfDateText(text));
    }

    // Captions that never meet the stop test come back after one full cycle instead of looping.
    void aligningWithoutResetEnds() {
        MonthCaptions blank;
        // Empty captions look the same however far they are turned, so what counts here is that
        // the call returns.
        QVERIFY(alignMonthStart(blank, 3) == blank);
    }

    void weekNumbersOfNamedMonths_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<QString>("rows");
        QTest::newRow("January 2004") << "2004" << 0 << "1 2 3 4 5 _";
        QTest::newRow("February 2004") << "2004" << 1 << "5 6 7 8 9 _";
        QTest::newRow("March 2004") << "2004" << 2 << "10 11 12 13 14 _";
        QTest::newRow("August 2004") << "2004" << 7 << "31 32 33 34 35 36";
        QTest::newRow("December 2004") << "2004" << 11 << "49 50 51 52 53 _";
        // Week 1 begins on 1 January whatever its weekday, unlike ISO weeks. 1 January 2005 is a
        // Saturday, so week 1 holds two days.
        QTest::newRow("January 2005") << "2005" << 0 << "1 2 3 4 5 6";
        QTest::newRow("January 2007") << "2007" << 0 << "1 2 3 4 5 _";
        QTest::newRow("April 2007") << "2007" << 3 << "13 14 15 16 17 18";
        QTest::newRow("February 2010") << "2010" << 1 << "6 7 8 9 _ _";
        QTest::newRow("February 2016") << "2016" << 1 << "6 7 8 9 10 _";
        QTest::newRow("March 2016") << "2016" << 2 << "10 11 12 13 14 _";
        // 2040 is a leap year that begins on a Sunday, so its day 366 falls in week (365 + 6) / 7
        // + 1 = 54.
        QTest::newRow("December 2040") << "2040" << 11 << "49 50 51 52 53 54";
        QTest::newRow("March 2003") << "2003" << 2 << "9 10 11 12 13 14";
    }
    void weekNumbersOfNamedMonths() {
        QFETCH(QString, year);
        QFETCH(int, listIndex);
        QFETCH(QString, rows);
        QStringList got;
        for (const QString& s : weekNumbers(year, listIndex))
            got << (s.isEmpty() ? QStringLiteral("_") : s);
        QCOMPARE(got.join(QLatin1Char(' ')), rows);
    }

    // Every row that holds a day shows the week of the year of its days; the other rows are empty.
    void weekNumbersOfEveryMonthAgreeWithTheDayOfYear() {
        for (int year = 2003; year <= 2099; ++year) {
            const int j = QDate(year, 1, 1).dayOfWeek();
            for (int i = 0; i < 12; ++i) {
                const QDate first(year, i + 1, 1);
                const MonthCaptions cells = reference(first);
                const WeekCaptions rows = weekNumbers(QString::number(year), i);
                for (int k = 0; k < 6; ++k) {
                    QString expected;
                    // The first filled cell decides the row's week; the bound keeps the last row
                    // inside the array.
                    for (int c = 7 * k;
                         c < std::min(7 * k + 7, app::kDayCells) && expected.isEmpty(); ++c)
                        if (!cells[c].isEmpty()) {
                            const int n = QDate(year, i + 1, cells[c].toInt()).dayOfYear();
                            // Adding j - 1 counts the days from the Monday of 1 January's week. 1
                            // March 2004 is day 61 and j is 4, so (60 + 3) / 7 + 1 = 10.
                            expected = QString::number((n - 1 + j - 1) / 7 + 1);
                        }
                    QVERIFY2(rows[k] == expected,
                             qPrintable(first.toString() + " row " + QString::number(k + 1)));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(MonthGrid)
#include "tst_month_grid.moc"
