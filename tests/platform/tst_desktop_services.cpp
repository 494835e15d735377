#include "platform/qt_services.h"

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
        QTest::newRow("only the socket says wayland") << ""
                                                      << "wayland-0"
                                                      << ":0"
                                                      << "" << true;
        QTest::newRow("no XWayland") << "wayland"
                                     << "wayland-0"
                                     << ""
                                     << "" << false;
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
};

QTEST_GUILESS_MAIN(DesktopServicesTest)
#include "tst_desktop_services.moc"
