/*
 * Checks three pure decisions of the platform layer: the autostart folder, whether to run through
 * XWayland, and where a remembered window goes. Everything a decision depends on is passed as an
 * argument, so no row reads the real environment or screens. Each _data slot fills a table, and Qt
 * Test runs the slot of the same name once per row. QFETCH finds a column by its name and type, so
 * both must agree between the two slots.
 */
#include "platform/qt_services.h"
#include "platform/window_place.h"

#include <QTest>

using platform::autostartFolder;
using platform::wantsXWayland;

class DesktopServicesTest : public QObject {
    Q_OBJECT
private slots:
    void theAutostartFolderFollowsTheConfigHome_data() {
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("folder");
        QTest::newRow("set") << "/srv/cfg"
                             << "/srv/cfg/autostart";
        // An empty string stands for a variable that is not set; the folder then comes from the
        // home directory that the test passes, /home/u.
        QTest::newRow("unset") << ""
                               << "/home/u/.config/autostart";
        QTest::newRow("relative, which the desktop ignores") << "cfg"
                                                             << "/home/u/.config/autostart";
    }
    void theAutostartFolderFollowsTheConfigHome() {
        QFETCH(QString, configHome);
        QFETCH(QString, folder);
        QCOMPARE(autostartFolder(configHome, QStringLiteral("/home/u")), folder);
    }

    void aWaylandSessionUsesXWayland_data() {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("x11");
        QTest::newRow("wayland with XWayland") << "wayland"
                                               << "wayland-0"
                                               << ":0"
                                               << "" << true;
        // Differs from the row above only in the empty session, so a socket name alone must be
        // enough.
        QTest::newRow("only the socket says wayland") << ""
                                                      << "wayland-0"
                                                      << ":0"
                                                      << "" << true;
        // With an empty display there is no X server to connect to, so the answer is false even in
        // a Wayland session.
        QTest::newRow("no XWayland") << "wayland"
                                     << "wayland-0"
                                     << ""
                                     << "" << false;
        // The first row with a platform filled in: any explicit choice must win over the switch to
        // X11.
        QTest::newRow("the user chose") << "wayland"
                                        << "wayland-0"
                                        << ":0"
                                        << "wayland" << false;
        QTest::newRow("an X11 session") << "x11"
                                        << ""
                                        << ":0"
                                        << "" << false;
        QTest::newRow("no desktop") << "tty"
                                    << ""
                                    << ""
                                    << "" << false;
    }
    void aWaylandSessionUsesXWayland() {
        QFETCH(QString, session);
        QFETCH(QString, wayland);
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(bool, x11);
        QCOMPARE(wantsXWayland(session, wayland, display, platform), x11);
    }

    // A kept place stays where its corner is on a screen, else moves onto the nearest screen.
    void aKeptPlaceLandsOnAScreenThatIsThere_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QPoint>("place");
        const QRect left(0, 0, 1280, 1024);
        const QRect right(1280, 0, 1920, 1080);
        QTest::newRow("on the screen")
            << QRect(333, 222, 420, 300) << QList{left} << QPoint(333, 222);
        // Only the corner counts: (1200, 900) is on the screen, so the window stays although it
        // reaches to 1620 by 1200.
        QTest::newRow("hanging over the edge")
            << QRect(1200, 900, 420, 300) << QList{left} << QPoint(1200, 900);
        QTest::newRow("on the second screen")
            << QRect(2000, 500, 420, 300) << QList{left, right} << QPoint(2000, 500);
        // x is pulled back to 1280 - 420 = 860, while y already fits and keeps its 500.
        QTest::newRow("the second screen is gone")
            << QRect(2000, 500, 420, 300) << QList{left} << QPoint(860, 500);
        QTest::newRow("far below and right")
            << QRect(5000, 4000, 420, 300) << QList{left} << QPoint(860, 724);
        QTest::newRow("above and left")
            << QRect(-900, -50, 420, 300) << QList{left} << QPoint(0, 0);
        // The right screen is 920 below its edge and spans x 1500, so only y changes, to 1080 -
        // 300 = 780.
        QTest::newRow("nearest of two")
            << QRect(1500, 2000, 420, 300) << QList{left, right} << QPoint(1500, 780);
        // 1280 - 2000 is negative, so the top left corner of the screen wins and the title bar
        // stays in reach.
        QTest::newRow("larger than the screen")
            << QRect(3000, 3000, 2000, 1500) << QList{left} << QPoint(0, 0);
        QTest::newRow("no screen known")
            << QRect(5000, 4000, 420, 300) << QList<QRect>{} << QPoint(5000, 4000);
    }
    void aKeptPlaceLandsOnAScreenThatIsThere() {
        QFETCH(QRect, window);
        QFETCH(QList<QRect>, screens);
        QFETCH(QPoint, place);
        QCOMPARE(platform::placeOnScreens(window, screens), place);
    }
};

// QRect and QPoint belong to QtCore, so a guiless main is enough and the test needs no display.
QTEST_GUILESS_MAIN(DesktopServicesTest)
#include "tst_desktop_services.moc"
