/*
 * Fires Timer1 by hand and checks the two lines each tick writes, Frame5 on the main window Form1
 * and Label1 on the ticker window Form2. Every test builds a Started, which writes the schedule
 * files, starts the app and then moves the clock through tickAt or by setting it outright.
 * Command7 turns the ticker window into a strip at the top of the screen, Command9 spreads it over
 * the whole screen, and a click on it goes back to Form1. The expected widths follow from the
 * fixture's fixed character measures, so they can be worked out exactly from the caption.
 */
#include "app_fixture.h"

#include <QTest>

namespace {

// The fixture's day, Tuesday 2026-12-22, with a schedule; Wednesday has breakfast.
const QByteArray kToday = "2026-12-22\r\n4\r\nWork\r\nNight shift\r\n08:00\r\n23:30\r\n\r\n";
// Each count covers activity lines and time lines together, so Wednesday's 2 stands for one
// activity and its one time. The other weekdays hold 0, so Breakfast can only have come from
// Wednesday's section.
const QByteArray kRepeat =
    "[Monday]\r\n0\r\n[Tuesday]\r\n0\r\n[Wednesday]\r\n2\r\nBreakfast\r\n07:00\r\n"
    "[Thursday]\r\n0\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n";

// The fixture measures 12 twips per point and character wide, 24 twips per point high; the
// compact window's line is in the default font of 8.25 points.
int stripWidth(const QString& caption) {
    // One character is 8.25 * 12 = 99 twips wide. The 41 characters of " Time: 10:15:30  Night
    // shift in 13:14:30 " make 4059, and the 17 of a line with the clock alone make 1683.
    return int(std::lround(caption.size() * 8.25 * 12));
}

// A started app with the files above in place. Tests reach both windows through it; w() asks Form1
// for its Form2 on each call, so it still gives the right window after Form2 has been unloaded and
// loaded again.
struct Started {
    AppFixture app;
    explicit Started(const QDateTime& at = QDateTime(QDate(2026, 12, 22), QTime(10, 15, 30)),
                     const QByteArray& settings = {})
        : app(at) {
        // The files have to be there before start(), which loads today's schedule from them.
        app.writeData("today.sch", kToday);
        app.writeData("repeat.sch", kRepeat);
        if (!settings.isEmpty())
            app.writeData("data.dat", settings);
        app.start();
    }
    Form1& f() { return app.f(); }
    Form2& w() { return app.f().form2(); }
    int screenWidth() const { return app.services.screen.width(); }
    void tickAt(const QTime& t) {
        // Only the time of day changes and the date stays, so a test that crosses midnight has to
        // assign the whole clock instead.
        app.services.clock.setTime(t);
        f().Timer1.fire();
    }
};

const QByteArray kDefaults = "1\r\n0\r\n0\r\n256\r\n256\r\n256\r\n0\r\n0\r\n0\r\n0\r\n32\r\nA\r\n";

} // namespace

class Ticker : public QObject {
    Q_OBJECT
private slots:
    void theFirstTickWritesBothLinesAndSelectsToday() {
        Started s;
        QCOMPARE(s.f().Label44.caption(), QStringLiteral("Tuesday 2026-12-22"));
        QVERIFY(s.f().form2Loaded());
        QVERIFY(!s.w().visible());
        QCOMPARE(s.w().left(), 0);
        s.tickAt(QTime(10, 15, 30));
        // Work at 08:00 has passed by 10:15:30, so the next time is 23:30, which is 13 hours, 14
        // minutes and 30 seconds away.
        QCOMPARE(s.f().Frame5.caption(), QStringLiteral("Next Activity:  Night shift in 13:14:30"));
        QCOMPARE(s.w().Label1.caption(),
                 QStringLiteral(" Time: 10:15:30  Night shift in 13:14:30 "));
        // A window that was never shown stands at 0 and keeps its place and size.
        QCOMPARE(s.w().left(), 0);
        // Fitted to its caption the window would be 4059 wide, so 2415 shows that the tick wrote
        // the line without resizing the hidden window.
        QCOMPARE(s.w().width(), 2415);
    }

    // Follows the change of day through two ticks: the first still writes the old day's next
    // activity and then has the new day selected, the second writes from the new schedule.
    void aNewDayIsSelectedByTheFirstTickAfterMidnightAndShownByTheNext() {
        Started s(QDateTime(QDate(2026, 12, 22), QTime(23, 59, 59)));
        int selections = 0;
        // The form's own handler is kept and called from the counting one, so the selection still
        // takes place while its calls are counted.
        const ui::Handler select = s.f().SelectToday;
        s.f().SelectToday = [&] {
            ++selections;
            select();
        };
        s.tickAt(QTime(23, 59, 59));
        QCOMPARE(selections, 0);
        // The date has to move along with the time here, which tickAt does not do.
        s.app.services.clock = QDateTime(QDate(2026, 12, 23), QTime(0, 0, 30));
        s.f().Timer1.fire();
        QCOMPARE(selections, 1);
        QCOMPARE(s.f().Label44.caption(), QStringLiteral("Wednesday 2026-12-23"));
        // The old day's first time still to come after midnight is the morning's.
        QCOMPARE(s.f().Frame5.caption(), QStringLiteral("Next Activity:  Work in 07:59:30"));
        // The snapshot already holds Wednesday's schedule although the caption above still names
        // Work: the tick writes its line from the old times before the new ones are in place.
        QCOMPARE(s.f().TodayActivitiesSnapshot, QStringLiteral("Breakfast\r\n"));
        s.tickAt(QTime(0, 0, 31));
        // The day has been selected by now, so a later tick of the same day must not select it
        // again.
        QCOMPARE(selections, 1);
        QCOMPARE(s.f().Frame5.caption(), QStringLiteral("Next Activity:  Breakfast in 06:59:29"));
    }

    void minimizeShowsTheStripAtTheTopCentreInTheExampleColours() {
        Started s;
        // Text8 sets the red part of the background and Text12 the green part of the text colour.
        // The other parts keep their defaults, which end as 255 for the background and 0 for the
        // text.
        s.f().Text8.setText(QStringLiteral("10"));
        s.f().Text12.setText(QStringLiteral("200"));
        s.tickAt(QTime(10, 15, 30));
        s.f().Command7.click();
        const QString caption = QStringLiteral(" Time: 10:15:30  Night shift in 13:14:30 ");
        QCOMPARE(s.w().Label1.caption(), caption);
        QCOMPARE(s.w().top(), 0);
        QCOMPARE(s.w().width(), stripWidth(caption));
        QCOMPARE(s.w().width(), s.w().Label1.width());
        // Screen and window are halved separately in whole numbers: a width of 4059 is moved left
        // by 2029.
        QCOMPARE(s.w().left(), s.screenWidth() / 2 - s.w().width() / 2);
        QCOMPARE(s.w().height(), 195);
        QCOMPARE(s.w().Label1.backColor(), s.f().Label51.backColor());
        QCOMPARE(s.w().Label1.foreColor(), s.f().Label51.foreColor());
        QCOMPARE(s.w().Label1.backColor(), (ui::Rgb{10, 255, 255}));
        QCOMPARE(s.w().Label1.foreColor(), (ui::Rgb{0, 200, 0}));
        QVERIFY(s.w().visible());
        QVERIFY(!s.f().visible());
    }

    void theStripFollowsItsLineEverySecond() {
        Started s;
        s.f().Command7.click();
        // Times pair with activities by position. The times stay 08:00 and 23:30, so X, the second
        // activity, takes 23:30 and the long first one is already past. The line shrinks from 41
        // to 31 characters, and the strip must narrow and centre itself again.
        s.f().TodayActivitiesSnapshot = QStringLiteral("A much longer activity\r\nX\r\n");
        s.tickAt(QTime(10, 16, 0));
        const QString caption = QStringLiteral(" Time: 10:16:00  X in 13:14:00 ");
        QCOMPARE(s.w().Label1.caption(), caption);
        QCOMPARE(s.w().width(), stripWidth(caption));
        QCOMPARE(s.w().left(), s.screenWidth() / 2 - s.w().width() / 2);
        // Without times there is no next activity, and the line ends after the clock and its two
        // spaces.
        s.f().TodayTimesSnapshot.clear();
        s.tickAt(QTime(10, 16, 1));
        QCOMPARE(s.w().width(), stripWidth(QStringLiteral(" Time: 10:16:01  ")));
        QCOMPARE(s.w().left(), s.screenWidth() / 2 - s.w().width() / 2);
    }

    // The rows cover a fractional size, which is kept, and two sizes that cannot be used, a word
    // and 0, which both fall back to 32 points. List index -1 means nothing is chosen and gives an
    // empty font name.
    void maximizeFillsTheScreenWithTheLineAboveTheMiddle_data() {
        QTest::addColumn<int>("font");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("fontName");
        QTest::addColumn<double>("points");
        QTest::newRow("Arial 32") << 0 << "32"
                                  << "Arial" << 32.0;
        QTest::newRow("Times 20.5") << 5 << "20.5"
                                    << "Times New Roman" << 20.5;
        QTest::newRow("no font chosen") << -1 << "40"
                                        << "" << 40.0;
        QTest::newRow("no number") << 2 << "huge"
                                   << "Comic Sans MS" << 32.0;
        QTest::newRow("too small") << 6 << "0"
                                   << "Verdana" << 32.0;
    }
    void maximizeFillsTheScreenWithTheLineAboveTheMiddle() {
        QFETCH(int, font);
        QFETCH(QString, size);
        QFETCH(QString, fontName);
        QFETCH(double, points);
        Started s;
        s.f().Combo3.setListIndex(font);
        s.f().Text7.setText(size);
        s.f().Text9.setText(QStringLiteral("100"));
        s.f().Text13.setText(QStringLiteral("50"));
        s.f().Command9.click();
        const QSize screen = s.app.services.screen;
        QCOMPARE(QRect(s.w().left(), s.w().top(), s.w().width(), s.w().height()),
                 QRect(QPoint(0, 0), screen));
        QCOMPARE(s.w().Label1.font(), (ui::Font{fontName, points}));
        // The caption's real length is used, so the result holds whatever the line says. At 32
        // points a character is 384 twips wide, at 20.5 points 246.
        const int width = int(std::lround(s.w().Label1.caption().size() * points * 12));
        QCOMPARE(s.w().Label1.width(), width);
        QCOMPARE(s.w().Label1.left(), screen.width() / 2 - width / 2);
        // The lower edge of the line, not its centre, lies on the middle of the screen.
        QCOMPARE(s.w().Label1.top() + s.w().Label1.height(), screen.height() / 2);
        QCOMPARE(s.w().backColor(), (ui::Rgb{255, 100, 255}));
        QCOMPARE(s.w().Label1.backColor(), (ui::Rgb{255, 100, 255}));
        QCOMPARE(s.w().Label1.foreColor(), (ui::Rgb{0, 0, 50}));
        QVERIFY(!s.f().visible());
        QVERIFY(s.w().visible());

        // The ticker leaves the window alone; the line grows to the right from where it stands.
        const int left = s.w().Label1.left();
        s.f().TodayActivitiesSnapshot = QStringLiteral("A much longer activity\r\nX\r\n");
        s.tickAt(QTime(10, 16, 0));
        QCOMPARE(QRect(s.w().left(), s.w().top(), s.w().width(), s.w().height()),
                 QRect(QPoint(0, 0), screen));
        QCOMPARE(s.w().Label1.left(), left);
    }

    void aClickOnTheWindowOrItsLineBringsBackTheMainWindow_data() {
        QTest::addColumn<bool>("onLabel");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("line of the strip") << true << false;
        QTest::newRow("bare strip") << false << false;
        QTest::newRow("line across the screen") << true << true;
        QTest::newRow("bare screen") << false << true;
    }
    void aClickOnTheWindowOrItsLineBringsBackTheMainWindow() {
        QFETCH(bool, onLabel);
        QFETCH(bool, maximized);
        Started s;
        (maximized ? s.f().Command9 : s.f().Command7).click();
        // Counted after the window is up, so the difference checked below belongs to the reload
        // alone.
        const int topmost = s.app.services.topmostCalls;
        if (onLabel)
            s.w().Label1.click();
        else
            s.w().click();
        QVERIFY(s.f().visible());
        QVERIFY(!s.f().form2Loaded());
        // The next tick loads the window afresh, hidden and on top again.
        s.tickAt(QTime(10, 15, 31));
        QVERIFY(s.f().form2Loaded());
        QVERIFY(!s.w().visible());
        QCOMPARE(s.app.services.topmostCalls, topmost + 1);
        QCOMPARE(s.w().left(), 0);
        QCOMPARE(s.w().height(), 195);
        // Font and colour are back at their defaults even after the full-screen view, because the
        // click unloaded the window and its settings went with it.
        QCOMPARE(s.w().Label1.font(), ui::Font{});
        QCOMPARE(s.w().Label1.backColor(), ui::kWhite);
        // Minimize then shows the thin strip in the default font.
        s.f().Command7.click();
        QCOMPARE(s.w().height(), 195);
        QCOMPARE(s.w().Label1.font(), ui::Font{});
        QCOMPARE(s.w().Label1.left(), 0);
        QCOMPARE(s.w().Label1.top(), 0);
        QCOMPARE(s.w().width(), stripWidth(s.w().Label1.caption()));
    }

    void registeredStartsInTheCompactMode() {
        QByteArray settings = kDefaults;
        // A\r\n occurs once in the defaults, as the last line, so this changes that line alone.
        // The E there makes the app start with the strip showing.
        settings.replace("A\r\n", "E\r\n");
        Started s(QDateTime(QDate(2026, 12, 22), QTime(10, 15, 30)), settings);
        QCOMPARE(s.f().Command8.caption(), QStringLiteral("Erase Startup"));
        QVERIFY(!s.f().visible());
        QVERIFY(s.w().visible());
        QCOMPARE(s.w().top(), 0);
        QCOMPARE(s.w().width(), stripWidth(s.w().Label1.caption()));
        QCOMPARE(s.w().left(), s.screenWidth() / 2 - s.w().width() / 2);
        // The first tick came before today's schedule was loaded.
        QCOMPARE(s.w().Label1.caption(), QStringLiteral(" Time: 10:15:30  "));
        s.tickAt(QTime(10, 15, 31));
        QCOMPARE(s.w().width(),
                 stripWidth(QStringLiteral(" Time: 10:15:31  Night shift in 13:14:29 ")));
        QCOMPARE(s.w().left(), s.screenWidth() / 2 - s.w().width() / 2);
        // The stored colours reached the strip: the default file's 256 ends as white.
        QCOMPARE(s.w().Label1.backColor(), ui::kWhite);
        QCOMPARE(s.w().Label1.foreColor(), ui::kBlack);
    }

    void shutDownClosesTheShownStrip() {
        Started s;
        s.f().Command7.click();
        s.f().unload();
        QVERIFY(!s.f().form2Loaded());
        // A tick loads Form2 when it is missing, so a timer left running would bring the window
        // back after the shutdown.
        QVERIFY(!s.f().Timer1.enabled());
    }
};

// The class is declared in this .cpp, so the moc output has to be included after it for the
// Q_OBJECT code to be built.
QTEST_GUILESS_MAIN(Ticker)
#include "tst_ticker.moc"
