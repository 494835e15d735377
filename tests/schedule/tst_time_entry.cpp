/*
 * Checks how the two time boxes turn single key presses into lines of times. One table sends whole
 * key sequences through Text4 and Text6 and compares the final text and caret; a second calls
 * schedule::filterTimeKey directly, so a failure there points at the filter and not at the boxes.
 * The last test types over a selection. The box tests share one fixture whose window is built but
 * never started, so each case sets the box text before typing.
 */
#include "app_fixture.h"
#include "schedule/time_entry.h"
#include "typist.h"

#include <QTest>

using schedule::TimeKey;
using Action = TimeKey::Action;
// QTest::addColumn and QFETCH carry values through the meta-type system, and this macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Action)

namespace {

// Keys as a user types them: '\b' is Backspace and '\r' is Enter.
void typeKeys(ui::TextBox& box, const QString& keys) {
    for (const QChar c : keys)
        typist::type(box, c.unicode());
}

} // namespace

class TimeEntry : public QObject {
    Q_OBJECT
private slots:
    void typedSequences_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::newRow("one time") << "0830"
                                  << "08:30" << 5;
        // The fifth digit arrives with the caret at 5 and brings its own line break: 5 characters,
        // 2 for the break and 5 more make caret 12.
        QTest::newRow("second line started by itself") << "08301200"
                                                       << "08:30\r\n12:00" << 12;
        QTest::newRow("third line") << "083012001"
                                    << "08:30\r\n12:00\r\n1" << 15;
        QTest::newRow("typed colon refused") << "12:34"
                                             << "12:34" << 5;
        // Enter has already added the line break, so the 1 must not add another; the result equals
        // that of 08301200.
        QTest::newRow("Enter then the next time") << "0830\r1200"
                                                  << "08:30\r\n12:00" << 12;
        // The first backspace leaves 08: with the caret at 3, where 5 is refused; the second
        // removes the colon, and the next 5 brings it back, giving 08:5.
        QTest::newRow("digit after colon refused, two backspaces reopen") << "083\b5\b5"
                                                                          << "08:5" << 4;
        QTest::newRow("digit right after a later colon refused") << "0830123\b4"
                                                                 << "08:30\r\n12:" << 10;
        QTest::newRow("letters, blanks, punctuation never appear") << "a 0-8x3,0."
                                                                   << "08:30" << 5;
        QTest::newRow("values not checked") << "9999"
                                            << "99:99" << 5;
    }
    void typedSequences() {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, caret);
        for (ui::TextBox* box : {&fixture.f().Text4, &fixture.f().Text6}) {
            // The boxes outlive a row, so text left by the previous one has to go first.
            box->setText(QString());
            typeKeys(*box, keys);
            QCOMPARE(box->text(), text);
            QCOMPARE(box->selStart(), caret);
        }
    }

    // Every row of the filter's table, from a given text and caret.
    void filter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        const auto insert = Action::Insert;
        const auto discard = Action::Discard;
        QTest::newRow("backspace passed on") << "08:3" << 4 << 8 << Action::PassOn << "08:3" << 4;
        QTest::newRow("enter passed on") << "08:30" << 5 << 13 << Action::PassOn << "08:30" << 5;
        QTest::newRow("letter") << "" << 0 << int('a') << discard << "" << 0;
        QTest::newRow("0: alone") << "" << 0 << int('1') << insert << "1" << 1;
        QTest::newRow("1: alone") << "1" << 1 << int('2') << insert << "12" << 2;
        QTest::newRow("2: colon first") << "12" << 2 << int('3') << insert << "12:3" << 4;
        QTest::newRow("3: refused whatever the text") << "1\r\n"
                                                      << 3 << int('4') << discard << "1\r\n"
                                                      << 3;
        QTest::newRow("4: alone") << "12:3" << 4 << int('4') << insert << "12:34" << 5;
        // The second line ends in two digits, which elsewhere would bring a colon; at caret 5 the
        // position decides first, so the 4 goes on a new line and the caret moves by 3 to 8.
        QTest::newRow("5: line break first, short first line")
            << "1\r\n23" << 5 << int('4') << insert << "1\r\n23\r\n4" << 8;
        QTest::newRow("after line break") << "08:30\r\n"
                                          << 7 << int('1') << insert << "08:30\r\n1" << 8;
        QTest::newRow("after line break and one")
            << "08:30\r\n1" << 8 << int('2') << insert << "08:30\r\n12" << 9;
        QTest::newRow("after colon and one")
            << "08:30\r\n12:3" << 11 << int('4') << insert << "08:30\r\n12:34" << 12;
        QTest::newRow("after line break and two")
            << "08:30\r\n12" << 9 << int('3') << insert << "08:30\r\n12:3" << 11;
        QTest::newRow("after colon and two")
            << "08:30\r\n12:34" << 12 << int('1') << insert << "08:30\r\n12:34\r\n1" << 15;
        QTest::newRow("right after colon")
            << "08:30\r\n12:" << 10 << int('1') << discard << "08:30\r\n12:" << 10;
        QTest::newRow("none of the endings")
            << "abcdefg" << 7 << int('1') << discard << "abcdefg" << 7;
        // Both "colon and one" and "line break and two" fit; the earlier row wins.
        QTest::newRow("rows tested in order")
            << "1234\r\n:5" << 8 << int('6') << insert << "1234\r\n:56" << 9;
        // Caret 7 sits right after the line break, so the 9 is accepted without regard to the
        // 12:00 behind it.
        QTest::newRow("rest of the text kept after the caret")
            << "08:30\r\n12:00" << 7 << int('9') << insert << "08:30\r\n912:00" << 8;
    }
    void filter() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(Action, action);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        const TimeKey got = schedule::filterTimeKey(text, caret, key);
        QCOMPARE(got.action, action);
        QCOMPARE(got.text, after);
        QCOMPARE(got.caret, caretAfter);
    }

    // The key goes in at the selection's start, caret 0, and the selected 08:30 stays behind it;
    // only the selection itself collapses.
    void selectionIsNotDeleted() {
        ui::TextBox& box = fixture.f().Text6;
        box.setText(QStringLiteral("08:30"));
        box.userSelect(0, 5);
        typist::type(box, '1');
        QCOMPARE(box.text(), QStringLiteral("108:30"));
        QCOMPARE(box.selStart(), 1);
        QCOMPARE(box.selLength(), 0);
    }

private:
    AppFixture fixture;
};

QTEST_GUILESS_MAIN(TimeEntry)
#include "tst_time_entry.moc"
