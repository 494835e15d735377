/*
 * Drives the main form through its controls and checks that the year box, the scroll bar and the
 * month list agree, and that the day cells, week labels and tints follow them. Each test builds
 * its own fixture, some with a chosen clock, starts the form and then changes a control or sends a
 * key. The expected cells come from known calendar dates or from QDate. One test sets the year box
 * and the scroll bar apart on purpose, to see a key refused.
 */
#include "app_fixture.h"
#include "typist.h"

#include <QTest>

namespace {

// Background of the selected day; its red part is the 230 that tintedCells reports, while today's
// mark reports 200.
constexpr ui::Rgb kShade{230, 230, 230};

void showMonth(Form1& f, int year, int listIndex) {
    // The scroll bar runs against the years: 0 is 2099 and 96 is 2003, so 2004 needs 95. The month
    // index counts from 0.
    f.VScroll1.setValue(2099 - year);
    f.Combo1.setListIndex(listIndex);
}

// The cells whose background is not white, as "n:r" for each.
QStringList tintedCells(Form1& f) {
    QStringList out;
    for (int n = 1; n <= 38; ++n)
        if (f.dayCell(n).backColor() != ui::kWhite)
            out << QStringLiteral("%1:%2").arg(n).arg(f.dayCell(n).backColor().r);
    return out;
}

QString weeks(Form1& f) {
    QStringList out;
    for (int k = 1; k <= 6; ++k)
        out << (f.weekLabel(k).caption().isEmpty() ? QStringLiteral("_")
                                                   : f.weekLabel(k).caption());
    return out.join(QLatin1Char(' '));
}

QString shown(Form1& f) {
    // The month comes first and counts from 0, so "7 2004" is August 2004.
    return QStringLiteral("%1 %2").arg(f.Combo1.listIndex()).arg(f.Text1.text());
}

} // namespace

class MonthView : public QObject {
    Q_OBJECT
private slots:
    void startUpOpensOnTodaysMonth() {
        // The date is chosen for its layout: August 2004 begins on a Sunday, so its 31 days run
        // from cell 7 to cell 37 and touch all six rows.
        AppFixture a(QDateTime(QDate(2004, 8, 31), QTime(9, 0)));
        Form1& f = a.start();
        QCOMPARE(shown(f), QStringLiteral("7 2004"));
        QCOMPARE(f.VScroll1.value(), 95);
        QCOMPARE(f.MonthStartDate, QStringLiteral("2004-8-01"));
        QCOMPARE(f.dayCell(7).caption(), QStringLiteral("1"));
        QCOMPARE(f.dayCell(37).caption(), QStringLiteral("31"));
        QCOMPARE(weeks(f), QStringLiteral("31 32 33 34 35 36"));
        // The 31st stands in Label37 and carries today's mark like any other cell.
        QCOMPARE(tintedCells(f), QStringList{QStringLiteral("37:200")});
    }

    void todaysMarkOnlyWhileTodaysMonthIsShown() {
        AppFixture a(QDateTime(QDate(2026, 12, 8), QTime(9, 0)));
        Form1& f = a.start();
        QStringList marked = tintedCells(f);
        QCOMPARE(marked.size(), 1);
        // Takes the cell number from "n:r". December 2026 begins on a Tuesday, so the 8th is
        // expected in cell 8 + 2 - 1 = 9.
        const int n = marked[0].section(QLatin1Char(':'), 0, 0).toInt();
        QCOMPARE(f.dayCell(n).caption(), QStringLiteral("8"));
        f.Combo1.setListIndex(10);
        QVERIFY(tintedCells(f).isEmpty());
        // December is put back before the year changes, so the next check differs from today's
        // month in the year alone: a mark that compared just month and day would show up in
        // December 2025.
        f.Combo1.setListIndex(11);
        f.VScroll1.setValue(2099 - 2025);
        QVERIFY(tintedCells(f).isEmpty());
        f.VScroll1.setValue(2099 - 2026);
        QCOMPARE(tintedCells(f), marked);
    }

    void scrollBarValueStandsForTheYear_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("year");
        QTest::newRow("0") << 0 << "2099";
        QTest::newRow("95") << 95 << "2004";
        QTest::newRow("96") << 96 << "2003";
    }
    void scrollBarValueStandsForTheYear() {
        QFETCH(int, value);
        QFETCH(QString, year);
        AppFixture a;
        Form1& f = a.start();
        // Moves away first, so that setting the value under test is a change whatever year the
        // start showed.
        f.VScroll1.setValue(50);
        f.VScroll1.setValue(value);
        QCOMPARE(f.Text1.text(), year);
    }

    void yearBoxArrows_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after");
        // Up and Right add a year, Down and Left take one away. At 2099 and 2003 the outward keys
        // leave the year as it is, and so does a letter.
        QTest::newRow("up at 2004") << 2004 << int(ui::key::Up) << "2005";
        QTest::newRow("right at 2004") << 2004 << int(ui::key::Right) << "2005";
        QTest::newRow("down at 2004") << 2004 << int(ui::key::Down) << "2003";
        QTest::newRow("left at 2004") << 2004 << int(ui::key::Left) << "2003";
        QTest::newRow("up at 2099") << 2099 << int(ui::key::Up) << "2099";
        QTest::newRow("right at 2099") << 2099 << int(ui::key::Right) << "2099";
        QTest::newRow("down at 2003") << 2003 << int(ui::key::Down) << "2003";
        QTest::newRow("left at 2003") << 2003 << int(ui::key::Left) << "2003";
        QTest::newRow("a letter at 2004") << 2004 << int('A') << "2004";
    }
    void yearBoxArrows() {
        QFETCH(int, year);
        QFETCH(int, key);
        QFETCH(QString, after);
        AppFixture a;
        Form1& f = a.start();
        showMonth(f, year, 4);
        // Gives the box a selection beforehand; otherwise the two zero checks at the end could
        // pass without the key handler resetting anything.
        f.Text1.userSelect(3, 1);
        // A result of 0 means the key is used up, so the box does not act on it as well.
        QCOMPARE(f.Text1.keyDown(key), 0);
        QCOMPARE(f.Text1.text(), after);
        QCOMPARE(f.VScroll1.value(), 2099 - after.toInt());
        QCOMPARE(f.Combo1.listIndex(), 4);
        QCOMPARE(f.Text1.selStart(), 0);
        QCOMPARE(f.Text1.selLength(), 0);
    }

    void monthBoxArrows_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after");
        // In the list Up goes to the earlier month, although in the year box it raises the year.
        // Past January or December the year changes too, except at January 2003 and December 2099,
        // where nothing moves. Left does nothing here.
        QTest::newRow("January 2004 up") << 2004 << 0 << int(ui::key::Up) << "11 2003";
        QTest::newRow("January 2003 up") << 2003 << 0 << int(ui::key::Up) << "0 2003";
        QTest::newRow("December 2004 down") << 2004 << 11 << int(ui::key::Down) << "0 2005";
        QTest::newRow("December 2099 down") << 2099 << 11 << int(ui::key::Down) << "11 2099";
        QTest::newRow("March 2004 up") << 2004 << 2 << int(ui::key::Up) << "1 2004";
        QTest::newRow("March 2004 down") << 2004 << 2 << int(ui::key::Down) << "3 2004";
        QTest::newRow("March 2004 left") << 2004 << 2 << int(ui::key::Left) << "2 2004";
    }
    void monthBoxArrows() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, key);
        QFETCH(QString, after);
        AppFixture a;
        Form1& f = a.start();
        showMonth(f, year, month);
        typist::pressKey(f.Combo1, key);
        QCOMPARE(shown(f), after);
        QCOMPARE(f.VScroll1.value(), 2099 - f.Text1.text().toInt());
        // The grid and the week numbers belong to what is shown.
        const QDate first(f.Text1.text().toInt(), f.Combo1.listIndex() + 1, 1);
        // With cells counted from 1 and Monday as 1, the weekday of the first is also its cell
        // number.
        QCOMPARE(f.dayCell(first.dayOfWeek()).caption(), QStringLiteral("1"));
        // December 2003 as an example: its first is day 335 and the year begins on a Wednesday
        // (3), so the week is (334 + 2) / 7 + 1 = 49.
        QCOMPARE(f.weekLabel(1).caption(),
                 QString::number(
                     (first.dayOfYear() - 1 + QDate(first.year(), 1, 1).dayOfWeek() - 1) / 7 + 1));
    }

    void monthBoxTakesNoTypedCharacters() {
        AppFixture a;
        Form1& f = a.start();
        const QString text = f.Combo1.text();
        typist::type(f.Combo1, 'x');
        QCOMPARE(f.Combo1.text(), text);
        // 11 is December, the month in which the fixture's default clock opens the form.
        QCOMPARE(f.Combo1.listIndex(), 11);
    }

    // A year text the scroll bar does not stand for: the crossing would step past the scroll
    // bar's end, so the key is discarded and nothing changes.
    void refusedCrossingChangesNothing() {
        AppFixture a;
        Form1& f = a.start();
        // January 2003 is the first month that can be shown, with the bar at 96; going back a year
        // from there would need 97.
        showMonth(f, 2003, 0);
        // 2050 is within the range, so the text stays, but setting it does not move the bar. That
        // is how the two come to disagree.
        f.Text1.setText(QStringLiteral("2050"));
        QCOMPARE(f.Combo1.keyDown(ui::key::Up), 0);
        QCOMPARE(shown(f), QStringLiteral("0 2050"));
        QCOMPARE(f.VScroll1.value(), 96);
    }

    void yearsOutOfRangeBecome2003_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("2100") << "2100";
        QTest::newRow("2002") << "2002";
        QTest::newRow("1999") << "1999";
        // The check runs at each change of the text, so a lone first digit is already replaced by
        // 2003.
        QTest::newRow("a first digit") << "2";
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("fraction") << "2004.5";
        QTest::newRow("blank before") << " 2004";
    }
    void yearsOutOfRangeBecome2003() {
        QFETCH(QString, text);
        AppFixture a;
        Form1& f = a.start();
        showMonth(f, 2050, 1);
        f.Text1.setText(text);
        QCOMPARE(f.Text1.text(), QStringLiteral("2003"));
        // The correction writes the box and leaves the bar at 49, the value for 2050.
        QCOMPARE(f.VScroll1.value(), 2099 - 2050);
        QCOMPARE(f.dayCell(6).caption(), QStringLiteral("1")); // February 2003 begins on a Saturday
        // 1 February 2003 is day 32 of a year that begins on a Wednesday, so the first row is (31
        // + 2) / 7 + 1 = 5.
        QCOMPARE(weeks(f), QStringLiteral("5 6 7 8 9 _"));
        // The scroll bar goes on from the year it stands for.
        f.VScroll1.arrowUp();
        // The arrow takes the bar from 49 to 48, and 2099 - 48 is 2051; the 2003 in the box plays
        // no part.
        QCOMPARE(f.Text1.text(), QStringLiteral("2051"));
    }

    void changesLeaveNoDaySelected() {
        AppFixture a;
        Form1& f = a.start();
        // Four ways to leave the shown month, run one after another on the same form, so each
        // starts from where the one before it ended.
        const std::vector<std::function<void()>> changes{
            [&f] { typist::pressKey(f.Combo1, ui::key::Up); },
            [&f] { f.Text1.keyDown(ui::key::Up); },
            [&f] { f.VScroll1.arrowDown(); },
            [&f] { f.Text1.setText(QStringLiteral("2100")); },
        };
        for (const auto& change : changes) {
            // Empties the note box so that typing "x" is a real change in each round, which is
            // what enables the button.
            f.Text2.setText(QString());
            // Cell 10 holds a day in any month: day 1 stands in cell 7 at the latest, and even the
            // shortest month reaches cell 28.
            f.dayCell(10).click();
            typist::typeText(f.Text2, QStringLiteral("x"));
            QVERIFY(f.Command1.enabled());
            QVERIFY(f.Frame2.caption() != QStringLiteral("Notes"));
            change();
            QCOMPARE(f.Frame2.caption(), QStringLiteral("Notes"));
            QVERIFY(!f.Command1.enabled());
            // Dropping the selection keeps the text that was typed; the caption and the button are
            // what go back.
            QCOMPARE(f.Text2.text(), QStringLiteral("x"));
            QVERIFY(!tintedCells(f).contains(QStringLiteral("10:230")));
        }
    }

    void selectedShadeAndTodaysMarkTogether() {
        AppFixture a(QDateTime(QDate(2026, 12, 22), QTime(9, 0)));
        Form1& f = a.start();
        const QStringList marked = tintedCells(f);
        QCOMPARE(marked.size(), 1);
        f.dayCell(3).click(); // 1 December 2026 is a Tuesday: Label3 is the 2nd
        QCOMPARE(f.dayCell(3).backColor(), kShade);
        QCOMPARE(tintedCells(f).size(), 2);
        const int today = marked[0].section(QLatin1Char(':'), 0, 0).toInt();
        f.dayCell(today).click();
        // The selected shade covers today's mark in the same cell, and cell 3 has gone back to
        // white, so one tinted cell is left.
        QCOMPARE(tintedCells(f), QStringList{QStringLiteral("%1:230").arg(today)});
    }

    void refreshingTwiceKeepsTheGrid() {
        AppFixture a;
        Form1& f = a.start();
        showMonth(f, 2004, 7);
        QStringList before;
        for (int n = 1; n <= 38; ++n)
            before << f.dayCell(n).caption();
        // Runs the list's click handler again with the month unchanged. August 2004 begins six
        // cells in, so a grid turned a second time would come out different.
        ui::raise(f.Combo1.onClick);
        QStringList after;
        for (int n = 1; n <= 38; ++n)
            after << f.dayCell(n).caption();
        QCOMPARE(after, before);
    }
};

QTEST_GUILESS_MAIN(MonthView)
#include "tst_month_view.moc"
