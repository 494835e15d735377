/*
 * Checks how colour and font settings pass between the six colour boxes, the font list, the
 * example label Label51 and the data file. The first tests call the text rules and the font table
 * directly; the later ones drive a form and read its boxes and label. Tests that call start()
 * begin with stored settings, those that use f() alone with empty colour boxes. Input takes two
 * ways: typist sends keys, so the key rules apply, while setText() goes past them and leaves only
 * the correction afterwards.
 */
#include "app/font_table.h"
#include "app_fixture.h"
#include "appearance/colour_box.h"
#include "typist.h"

#include <QTest>

#include <array>

// Lets ui::Rgb travel in a QVariant, as the back and fore columns need. The macro specializes a Qt
// template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ui::Rgb)

namespace {

// The order matters: 0 to 2 are red, green and blue of the background, 3 to 5 those of the
// letters. The box column and the lists compared with texts() count the same way. The pointers are
// valid only as long as the form.
std::array<ui::TextBox*, 6> colourBoxes(Form1& f) {
    return {&f.Text8, &f.Text9, &f.Text10, &f.Text11, &f.Text12, &f.Text13};
}

QStringList texts(Form1& f) {
    QStringList t;
    for (ui::TextBox* b : colourBoxes(f))
        t << b->text();
    return t;
}

} // namespace

class Appearance : public QObject {
    Q_OBJECT
private slots:
    void colourBoxTexts_data() {
        // fill marks a text that is not a plain number, above a number past 255, and component is
        // the whole number used in the colour, which stays within 0 to 255 in each row.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("above");
        QTest::addColumn<int>("component");
        QTest::newRow("empty") << "" << true << false << 0;
        QTest::newRow("letters") << "abc" << true << false << 0;
        QTest::newRow("negative") << "-5" << true << false << 0;
        QTest::newRow("exponent") << "1e3" << true << false << 0;
        QTest::newRow("blank before") << " 12" << true << false << 0;
        QTest::newRow("point alone") << "." << true << false << 0;
        QTest::newRow("zero") << "0" << false << false << 0;
        // A half goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14, while 12.51 is past
        // the half and gives 13.
        QTest::newRow("half down to even") << "12.5" << false << false << 12;
        QTest::newRow("half up to even") << "13.5" << false << false << 14;
        QTest::newRow("near half") << "12.51" << false << false << 13;
        QTest::newRow("point last") << "12." << false << false << 12;
        QTest::newRow("point first") << ".5" << false << false << 0;
        QTest::newRow("highest") << "255" << false << false << 255;
        QTest::newRow("half below the highest") << "254.5" << false << false << 254;
        // Rounding to even alone would give 256, so the limit has to hold for the component too.
        QTest::newRow("just above") << "255.5" << false << true << 255;
        QTest::newRow("default file") << "256" << false << true << 255;
        QTest::newRow("leading zeros") << "007" << false << false << 7;
    }
    void colourBoxTexts() {
        QFETCH(QString, text);
        QFETCH(bool, fill);
        QFETCH(bool, above);
        QFETCH(int, component);
        QCOMPARE(appearance::needsFilling(text), fill);
        QCOMPARE(appearance::aboveMaximum(text), above);
        QCOMPARE(appearance::component(text), component);
    }

    void typedCharacters_data() {
        // A row describes the box before the key: its text, where the selection starts and how
        // long it is, 0 for a mere cursor. ch is a character code, 8 for backspace and 13 for
        // enter.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<int>("ch");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digit") << "" << 0 << 0 << int('7') << true;
        QTest::newRow("backspace") << "12" << 2 << 0 << 8 << true;
        QTest::newRow("letter") << "12" << 2 << 0 << int('a') << false;
        QTest::newRow("minus") << "" << 0 << 0 << int('-') << false;
        QTest::newRow("blank") << "1" << 1 << 0 << int(' ') << false;
        QTest::newRow("enter") << "1" << 1 << 0 << 13 << false;
        QTest::newRow("point after digit") << "12" << 2 << 0 << int('.') << true;
        QTest::newRow("point before digit") << "5" << 0 << 0 << int('.') << true;
        QTest::newRow("second point") << "1.2" << 3 << 0 << int('.') << false;
        // What counts is the text left once the selection is gone: "1.2" without its selected
        // point is "12", so a new point fits. In the last row nothing is left of "12", and the
        // point is refused as in an empty box.
        QTest::newRow("point replacing the point") << "1.2" << 1 << 1 << int('.') << true;
        QTest::newRow("point into empty box") << "" << 0 << 0 << int('.') << false;
        QTest::newRow("point replacing all") << "12" << 0 << 2 << int('.') << false;
    }
    void typedCharacters() {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(int, ch);
        QFETCH(bool, accepted);
        QCOMPARE(appearance::acceptsChar(text, selStart, selLength, ch), accepted);
    }

    // The index is a position in Combo3, whose entries are partly shorter than the font names:
    // entry 5 reads "Times" there and gives "Times New Roman" here. Outside 0 to 6 there is no
    // name, which covers -1 for no selection.
    void fontTable() {
        const QStringList names = {"Arial",         "Arial Black",     "Comic Sans MS", "Courier",
                                   "MS Sans Serif", "Times New Roman", "Verdana"};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(app::fontName(i), std::optional<QString>(names[i]));
        QCOMPARE(app::fontName(-1), std::nullopt);
        QCOMPARE(app::fontName(7), std::nullopt);
    }

    void firstStartThenShutDownWritesTheCorrectedDefaults() {
        AppFixture a;
        Form1& f = a.start();
        QCOMPARE(texts(f), QStringList({"255", "255", "255", "0", "0", "0"}));
        QCOMPARE(f.Label51.backColor(), ui::kWhite);
        QCOMPARE(f.Label51.foreColor(), ui::kBlack);
        QCOMPARE(f.Label51.font(), (ui::Font{"Arial", 9.75}));
        f.unload();
        QCOMPARE(
            a.readData("data.dat"),
            QByteArray("1\r\n0\r\n0\r\n255\r\n255\r\n255\r\n0\r\n0\r\n0\r\n 0 \r\n32\r\nA\r\n"));
    }

    void appearanceSurvivesARestartAsStored() {
        AppFixture a;
        Form1& f = a.start();
        // The file takes texts as they stand: "12.5" is not rounded, the emptied box becomes an
        // empty line, and "4x" is kept although it is no number.
        f.Text8.setText("12.5");
        f.Text13.setText("");
        f.Combo3.pick(5);
        f.Text7.setText("4x");
        Form1& g = a.restart();
        QCOMPARE(
            a.readData("data.dat"),
            QByteArray("1\r\n0\r\n0\r\n12.5\r\n255\r\n255\r\n0\r\n0\r\n\r\n 5 \r\n4x\r\nA\r\n"));
        QCOMPARE(texts(g), QStringList({"12.5", "255", "255", "0", "0", ""}));
        QCOMPARE(g.Label51.backColor(), (ui::Rgb{12, 255, 255}));
        QCOMPARE(g.Label51.font().name, QString("Times New Roman"));
        QCOMPARE(g.Text7.text(), QString("4x"));
        QVERIFY(g.Text7.toolTip().endsWith(QString("the maximized mode uses 32.")));
    }

    void typingIntoAnEmptyBackColourBoxRecoloursAtEachKey() {
        AppFixture a;
        Form1& f = a.f();
        int runs = 0;
        // The form's own handler is kept and called from the new one, so the box behaves as before
        // while runs counts the changes of Text8 alone.
        const ui::Handler change = f.Text8.onChange.handler();
        ui::seam::replace(f.Text8.onChange, [&] {
            ++runs;
            change();
        });
        f.Text8.gotFocus();
        typist::type(f.Text8, '3');
        // The first digit fills the other two boxes of the background row with 0 and leaves the
        // font row empty.
        QCOMPARE(texts(f), QStringList({"3", "0", "0", "", "", ""}));
        QCOMPARE(f.Label51.backColor(), (ui::Rgb{3, 0, 0}));
        typist::type(f.Text8, '0');
        QCOMPARE(f.Label51.backColor(), (ui::Rgb{30, 0, 0}));
        typist::type(f.Text8, '0');
        QCOMPARE(f.Text8.text(), QString("255"));
        QCOMPARE(f.Label51.backColor(), (ui::Rgb{255, 0, 0}));
        // Three keys and the one correction of "300".
        QCOMPARE(runs, 4);
        QCOMPARE(f.Label51.foreColor(), ui::kBlack);
    }

    void typingIntoAnEmptyFontColourBoxFillsTheRowWith255() {
        AppFixture a;
        Form1& f = a.f();
        typist::typeText(f.Text12, "7");
        QCOMPARE(texts(f), QStringList({"", "", "", "255", "7", "255"}));
        QCOMPARE(f.Label51.foreColor(), (ui::Rgb{255, 7, 255}));
        QCOMPARE(f.Label51.backColor(), ui::kWhite);
    }

    void keyboardTakesOnlyANumber() {
        AppFixture a;
        Form1& f = a.f();
        // Of these nine keys only 1, 2, the first point and 5 get through; the second point is
        // refused because "12." already holds one.
        typist::typeText(f.Text9, "1a-2. .5e");
        QCOMPARE(f.Text9.text(), QString("12.5"));
        QCOMPARE(f.Label51.backColor(), (ui::Rgb{0, 12, 0}));
        typist::type(f.Text9, ui::key::Backspace);
        QCOMPARE(f.Text9.text(), QString("12."));
    }

    void correctionsOfAWrittenText_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<ui::Rgb>("back");
        QTest::addColumn<ui::Rgb>("fore");
        // The row that is not touched keeps its empty boxes and its colour, white for the
        // background or black for the letters.
        const ui::Rgb w = ui::kWhite, k = ui::kBlack;
        QTest::newRow("half to even down")
            << 0 << "12.5" << QStringList{"12.5", "0", "0", "", "", ""} << ui::Rgb{12, 0, 0} << k;
        QTest::newRow("half to even up")
            << 1 << "13.5" << QStringList{"0", "13.5", "0", "", "", ""} << ui::Rgb{0, 14, 0} << k;
        QTest::newRow("just above 255")
            << 2 << "255.5" << QStringList{"0", "0", "255", "", "", ""} << ui::Rgb{0, 0, 255} << k;
        QTest::newRow("letters back")
            << 0 << "abc" << QStringList{"0", "0", "0", "", "", ""} << ui::Rgb{0, 0, 0} << k;
        QTest::newRow("negative back")
            << 1 << "-5" << QStringList{"0", "0", "0", "", "", ""} << ui::Rgb{0, 0, 0} << k;
        QTest::newRow("exponent font") << 3 << "1e3" << QStringList{"", "", "", "255", "255", "255"}
                                       << w << ui::Rgb{255, 255, 255};
        QTest::newRow("above font") << 5 << "300" << QStringList{"", "", "", "255", "255", "255"}
                                    << w << ui::Rgb{255, 255, 255};
        QTest::newRow("fraction font") << 4 << "0.5" << QStringList{"", "", "", "255", "0.5", "255"}
                                       << w << ui::Rgb{255, 0, 255};
    }
    void correctionsOfAWrittenText() {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        QFETCH(ui::Rgb, back);
        QFETCH(ui::Rgb, fore);
        AppFixture a;
        Form1& f = a.f();
        // setText() bypasses the key rules, so letters and signs reach the box here and have to be
        // corrected there: with 0 in the background row, with 255 in the font row.
        colourBoxes(f)[std::size_t(box)]->setText(text);
        QCOMPARE(texts(f), after);
        QCOMPARE(f.Label51.backColor(), back);
        QCOMPARE(f.Label51.foreColor(), fore);
    }

    void anEmptiedBoxKeepsTheColourUntilTheRowChanges() {
        AppFixture a;
        Form1& f = a.f();
        f.Text8.setText("10");
        f.Text9.setText("20");
        f.Text10.setText("30");
        f.Text9.gotFocus();
        // Focus selects the whole text, so the single backspace below removes both digits of "20".
        QCOMPARE(f.Text9.selStart(), 0);
        QCOMPARE(f.Text9.selLength(), 2);
        typist::type(f.Text9, ui::key::Backspace);
        QCOMPARE(f.Text9.text(), QString());
        QCOMPARE(f.Label51.backColor(), (ui::Rgb{10, 20, 30}));
        f.Text10.gotFocus();
        typist::typeText(f.Text10, "4");
        // The 4 replaces the selected "30", and this change in the row is what fills the empty
        // Text9 with 0.
        QCOMPARE(texts(f).mid(0, 3), QStringList({"10", "0", "4"}));
        QCOMPARE(f.Label51.backColor(), (ui::Rgb{10, 0, 4}));
    }

    void fontListMovesByArrowsAndMouseOnly() {
        AppFixture a;
        Form1& f = a.f();
        ui::ComboBox& c = f.Combo3;
        c.pick(3);
        QCOMPARE(f.Label51.font(), (ui::Font{"Courier", 9.75}));
        typist::pressKey(c, ui::key::Down);
        QCOMPARE(c.listIndex(), 4);
        QCOMPARE(f.Label51.font().name, QString("MS Sans Serif"));
        // Three steps up from entry 4 lead to entry 1.
        for (int i = 0; i < 3; ++i)
            typist::pressKey(c, ui::key::Up);
        QCOMPARE(f.Label51.font().name, QString("Arial Black"));
        // keyDown() answers 0 for a key it swallows and the key itself for one it lets through. It
        // does not move the list: after the Down below, the index is still 1.
        for (const int k :
             {int(ui::key::Delete), int(ui::key::Backspace), int('X'), int(ui::key::Left)})
            QCOMPARE(c.keyDown(k), 0);
        QCOMPARE(c.keyDown(ui::key::Down), int(ui::key::Down));
        for (const int ch : {int('x'), int(ui::key::Backspace), int(' ')})
            typist::type(c, ch);
        QCOMPARE(c.listIndex(), 1);
        QCOMPARE(c.text(), QString("Arial Black"));
        QCOMPARE(f.Label51.font(), (ui::Font{"Arial Black", 9.75}));
        // Without a selection there is no font name to apply, so the label keeps the last font.
        c.setListIndex(-1);
        QCOMPARE(f.Label51.font().name, QString("Arial Black"));
    }
};

QTEST_GUILESS_MAIN(Appearance)
#include "tst_appearance.moc"
