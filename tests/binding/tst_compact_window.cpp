#include "app_fixture.h"
#include "binding/binding.h"
#include "binding/convert.h"
#include "platform/qt_services.h"
#include "platform/window_state.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using binding::Binding;
using binding::toPixels;

namespace {

const QByteArray kToday = "2026-12-22\r\n4\r\nWork\r\nNight shift\r\n08:00\r\n23:30\r\n\r\n";
const QByteArray kDefaults = "1\r\n0\r\n0\r\n256\r\n256\r\n256\r\n0\r\n0\r\n0\r\n0\r\n32\r\nA\r\n";

// A started program drawn with real widgets that measure their text as the real program does,
// on the offscreen screen, with the reminder panel shown.
struct Drawn {
    AppFixture app;
    Binding binding{app.f(), app.services};
    explicit Drawn(const QByteArray& settings = kDefaults, const QByteArray& today = kToday) {
        app.services.measure = platform::textSize;
        const QSize px = QGuiApplication::primaryScreen()->geometry().size();
        app.services.screen = {binding::toTwips(px.width()), binding::toTwips(px.height())};
        app.services.onTopmost = [this](ui::Window& w) {
            platform::keepAboveOthers(binding.windowWidget(w), w.inTaskbar());
        };
        app.writeData("today.sch", today);
        app.writeData("data.dat", settings);
        app.start();
        if (f().visible() && !f().activity.checked())
            binding.mainWindow()->findChild<QAction*>(QStringLiteral("activity"))->trigger();
    }
    Form1& f() { return app.f(); }
    QWidget* strip() { return binding.windowWidget(f().form2()); }
    QLabel* line() { return qobject_cast<QLabel*>(binding.widget(f().form2().Label1)); }
    void click(const ui::Button& b) { QTest::mouseClick(binding.widget(b), Qt::LeftButton); }
    void tickAt(const QTime& t) {
        app.services.clock.setTime(t);
        f().Timer1.fire();
    }
    QSize screenPx() const { return QGuiApplication::primaryScreen()->geometry().size(); }
};

// The real label is exactly as wide as its line in its font, and shows all of it; a line wider
// than the screen (a system's wide face at 32 points) is shown on the screen, cut in its middle.
void checkTheLineFits(QLabel* line) {
    if (line->text().contains(QChar(0x2026))) {
        QVERIFY(line->parentWidget()->rect().contains(line->geometry()));
        QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
        return;
    }
    QCOMPARE(line->width(), line->fontMetrics().size(Qt::TextSingleLine, line->text()).width());
    QVERIFY(line->sizeHint().width() <= line->width());
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
}

// Above the others through the toolkit's flag and, under the Windows platform, in the native
// window's topmost band as well.
void checkOnTop(QWidget* strip) {
    QVERIFY(strip->windowFlags() & Qt::WindowStaysOnTopHint);
#ifdef Q_OS_WIN
    if (QGuiApplication::platformName() == QStringLiteral("windows"))
        QVERIFY(GetWindowLongPtrW(reinterpret_cast<HWND>(strip->winId()), GWL_EXSTYLE) &
                WS_EX_TOPMOST);
#endif
}

void checkTheStrip(Drawn& d) {
    QWidget* strip = d.strip();
    QLabel* line = d.line();
    QVERIFY(strip->isVisible());
    QVERIFY(!d.binding.mainWindow()->isVisible());
    QCOMPARE(strip->y(), 0);
    QCOMPARE(strip->width(), line->width());
    QCOMPARE(strip->width(), toPixels(d.f().form2().Label1.width()));
    QVERIFY(qAbs(strip->x() - (d.screenPx().width() - strip->width()) / 2) <= 1);
    QCOMPARE(strip->height(), toPixels(195));
    QCOMPARE(line->pos(), QPoint(0, 0));
    QCOMPARE(line->text(), d.f().form2().Label1.caption());
    checkTheLineFits(line);
    QVERIFY(strip->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(strip->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    checkOnTop(strip);
}

} // namespace

class CompactWindowTest : public QObject {
    Q_OBJECT
private slots:
    void minimizeShowsAStripAsWideAsItsLine() {
        Drawn d;
        d.tickAt(QTime(10, 15, 30));
        d.click(d.f().Command7);
        checkTheStrip(d);
        QCOMPARE(d.line()->text(), QStringLiteral(" Time: 10:15:30  Night shift in 13:14:30 "));

        // Every second the strip takes the width of its new line and stays centred.
        const int before = d.strip()->width();
        d.f().TodayActivitiesSnapshot =
            QStringLiteral("Work\r\nThe long night shift at the docks\r\n");
        d.tickAt(QTime(10, 15, 31));
        checkTheStrip(d);
        QVERIFY(d.strip()->width() > before);
        d.f().TodayTimesSnapshot.clear();
        d.tickAt(QTime(10, 15, 32));
        checkTheStrip(d);
        QVERIFY(d.strip()->width() < before);
    }

    // A change of the strip's flags (its border here) keeps it above the others.
    void theStripStaysOnTopThroughAChangeOfItsFlags() {
        Drawn d;
        d.tickAt(QTime(10, 15, 30));
        d.click(d.f().Command7);
        checkTheStrip(d);
        d.f().form2().setBorder(ui::Border::FixedToolWindow);
        QVERIFY(!(d.strip()->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(d.strip()->isVisible());
        checkOnTop(d.strip());
        d.f().form2().setBorder(ui::Border::None);
        QVERIFY(d.strip()->windowFlags() & Qt::FramelessWindowHint);
        checkOnTop(d.strip());
    }

    void maximizeCoversTheScreenWithTheLineAboveTheMiddle() {
        Drawn d;
        d.f().Text9.setText(QStringLiteral("128"));
        d.tickAt(QTime(10, 15, 30));
        d.click(d.f().Command9);
        QWidget* screen = d.strip();
        QLabel* line = d.line();
        QVERIFY(screen->isVisible());
        QVERIFY(!d.binding.mainWindow()->isVisible());
        QCOMPARE(screen->geometry(), QRect(QPoint(0, 0), d.screenPx()));
        QCOMPARE(screen->palette().color(QPalette::Window), QColor(255, 128, 255));
        QCOMPARE(line->palette().color(QPalette::Window), QColor(255, 128, 255));
        QCOMPARE(line->font().families().value(0), QStringLiteral("Arial"));
        QCOMPARE(line->font().pointSizeF(), 32.0);
        QVERIFY(qAbs(line->y() + line->height() - d.screenPx().height() / 2) <= 1);
        QVERIFY(qAbs(line->x() - (d.screenPx().width() - line->width()) / 2) <= 1);
        checkTheLineFits(line);
        QVERIFY(line->height() > toPixels(195));

        // The ticker leaves the window and the line's place alone.
        const QPoint at = line->pos();
        d.tickAt(QTime(10, 15, 31));
        QCOMPARE(screen->geometry(), QRect(QPoint(0, 0), d.screenPx()));
        QCOMPARE(line->pos(), at);
        checkTheLineFits(line);

        // How to leave it is told for three seconds in the window's colours, beside the model.
        const QPointer<QLabel> wayBack = screen->findChild<QLabel*>(QStringLiteral("wayBack"));
        QVERIFY(wayBack && wayBack->isVisible());
        QCOMPARE(wayBack->text(), QStringLiteral("Esc or a click returns"));
        QCOMPARE(wayBack->palette().color(QPalette::Window), QColor(255, 128, 255));
        QCOMPARE(wayBack->palette().color(QPalette::WindowText),
                 line->palette().color(QPalette::WindowText));
        QVERIFY(!wayBack->geometry().intersects(line->geometry()));
        QTRY_VERIFY_WITH_TIMEOUT(!wayBack, 4000);
        QVERIFY(screen->isVisible());
    }

    // A line longer than its place is shown cut in its middle, its countdown whole, in the
    // reminder panel, in the window over the screen and in a strip that would outgrow the
    // screen; the model and a screen reader keep the whole line.
    void aLongActivityLeavesTheCountdownInSight() {
        // Wider than the screen even in the strip's small font.
        const QString activity =
            QStringLiteral("Call the plumber about the boiler pressure, the radiators upstairs, "
                           "the tap in the kitchen and the leak under the bath; ask about the "
                           "gas meter, the water heater in the cellar and the drain outside, "
                           "and whether the old pipes in the attic will last another winter");
        Drawn d(kDefaults, "2026-12-22\r\n2\r\n" + activity.toLatin1() + "\r\n23:30\r\n");
        // A size at which the countdown takes more than half the screen, but fits it whole.
        d.f().Text7.setText(QStringLiteral("60"));
        d.tickAt(QTime(10, 15, 30));
        const QString tail = QStringLiteral(" in 13:14:30");
        QCOMPARE(d.f().Frame5.caption(), "Next Activity:  " + activity + tail);
        auto* panel = qobject_cast<QGroupBox*>(d.binding.widget(d.f().Frame5));
        // Its start as far as half the room before the countdown holds it (a system's wide
        // faces hold less).
        const QFontMetrics metrics = panel->fontMetrics();
        const QString start = QStringLiteral("Next Activity:");
        QVERIFY(panel->title().startsWith(start.left(1)));
        if (2 * metrics.horizontalAdvance(start + QChar(0x2026)) + metrics.horizontalAdvance(tail) <
            panel->width() * 3 / 4)
            QVERIFY(panel->title().startsWith(start));
        QVERIFY(panel->title().endsWith(tail));
        QVERIFY(panel->title().contains(QChar(0x2026)));
        QVERIFY(panel->fontMetrics().horizontalAdvance(panel->title()) < panel->width());
        QCOMPARE(panel->accessibleDescription(), d.f().Frame5.caption());

        for (const ui::Button* mode : {&d.f().Command9, &d.f().Command7}) {
            d.click(*mode);
            d.tickAt(QTime(10, 15, 31));
            QWidget* window = d.strip();
            QLabel* line = d.line();
            QVERIFY(window->isVisible());
            QCOMPARE(d.f().form2().Label1.caption(),
                     " Time: 10:15:31  " + activity + " in 13:14:29 ");
            QVERIFY(QRect(QPoint(0, 0), d.screenPx()).contains(window->geometry()));
            QVERIFY(window->rect().contains(line->geometry()));
            // Whenever the countdown fits the screen at all (a system's wide faces may not).
            if (line->fontMetrics().horizontalAdvance(QStringLiteral(" in 13:14:29 ")) <
                line->width() - line->fontMetrics().horizontalAdvance(QStringLiteral("C\u2026")))
                QVERIFY(line->text().endsWith(QStringLiteral(" in 13:14:29 ")));
            QVERIFY(line->text().contains(QChar(0x2026)));
            QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
            QTest::mouseClick(line, Qt::LeftButton);
            QVERIFY(d.binding.mainWindow()->isVisible());
            d.tickAt(QTime(10, 15, 32));
        }
    }

    void aClickOnTheLineOrTheBareWindowReturns_data() {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("onLine");
        QTest::newRow("strip, on its line") << false << true;
        QTest::newRow("screen, on its line") << true << true;
        QTest::newRow("screen, beside its line") << true << false;
    }
    void aClickOnTheLineOrTheBareWindowReturns() {
        QFETCH(bool, maximized);
        QFETCH(bool, onLine);
        Drawn d;
        d.tickAt(QTime(10, 15, 30));
        d.click(maximized ? d.f().Command9 : d.f().Command7);
        const QPointer<QWidget> shown = d.strip();
        if (onLine)
            QTest::mouseClick(d.line(), Qt::LeftButton);
        else
            QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(d.binding.mainWindow()->isVisible());
        QVERIFY(!d.f().form2Loaded());
        QTRY_VERIFY(!shown);

        // The next tick loads the window afresh; Minimize then shows the default strip.
        d.tickAt(QTime(10, 15, 31));
        QVERIFY(d.strip() && !d.strip()->isVisible());
        d.click(d.f().Command7);
        checkTheStrip(d);
        QCOMPARE(d.line()->font(), platform::formFont());
    }

    // Escape, Enter and Space on the compact window, and the "press" action assistive
    // technology sees on it, do what a click does; the full-screen window takes the keys as it
    // shows, the strip only once it has the focus. Both are titled as the program.
    void theCompactWindowIsLeftWithoutAMouse_data() {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<int>("key");
        QTest::newRow("screen, Escape") << true << int(Qt::Key_Escape);
        QTest::newRow("screen, Enter") << true << int(Qt::Key_Return);
        QTest::newRow("screen, keypad Enter") << true << int(Qt::Key_Enter);
        QTest::newRow("screen, Space") << true << int(Qt::Key_Space);
        QTest::newRow("strip, Escape") << false << int(Qt::Key_Escape);
        QTest::newRow("screen, press action") << true << 0;
        QTest::newRow("strip, press action") << false << 0;
    }
    void theCompactWindowIsLeftWithoutAMouse() {
        QFETCH(bool, maximized);
        QFETCH(int, key);
        Drawn d;
        d.tickAt(QTime(10, 15, 30));
        d.click(maximized ? d.f().Command9 : d.f().Command7);
        const QPointer<QWidget> shown = d.strip();
        QCOMPARE(shown->windowTitle(), QStringLiteral("Dayloom"));
        QCOMPARE(d.f().form2().caption(), QStringLiteral("Form2"));
        if (maximized)
            QVERIFY(QTest::qWaitForWindowActive(shown));
        else
            QVERIFY(shown->testAttribute(Qt::WA_ShowWithoutActivating));
        // A key that means nothing here leaves the window as it is.
        QTest::keyClick(shown, Qt::Key_A);
        QVERIFY(d.f().form2Loaded() && shown->isVisible());
        if (key) {
            QTest::keyClick(shown, Qt::Key(key));
        } else {
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(shown);
            QAccessibleActionInterface* actions = window->actionInterface();
            QVERIFY(actions);
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            actions->doAction(QAccessibleActionInterface::pressAction());
        }
        QVERIFY(d.binding.mainWindow()->isVisible());
        QVERIFY(!d.f().form2Loaded());
        QTRY_VERIFY(!shown);
    }

    void aClickOnTheBareStripReturns() {
        Drawn d;
        // A strip taller than its line leaves a bare edge below it.
        d.f().form2().setHeight(600);
        d.tickAt(QTime(10, 15, 30));
        d.click(d.f().Command7);
        QTest::mouseClick(d.strip(), Qt::LeftButton, {}, QPoint(2, d.strip()->height() - 2));
        QVERIFY(d.binding.mainWindow()->isVisible());
        QVERIFY(!d.f().form2Loaded());
    }

    void registeredStartsAsTheStrip() {
        QByteArray settings = kDefaults;
        settings.replace("A\r\n", "E\r\n");
        Drawn d(settings);
        checkTheStrip(d);
        QCOMPARE(d.f().Command8.caption(), QStringLiteral("Erase Startup"));
    }
};

QTEST_MAIN(CompactWindowTest)
#include "tst_compact_window.moc"
