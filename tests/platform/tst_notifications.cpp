/*
 * Checks how alerts reach the user and how the tray icon mirrors the program's state. The alert
 * tests build platform::Notifications on an app::AlertChannel, which fills in the channel's
 * functions, then send notes through the channel. What came of a note is read either from the
 * visible AlertWindow widgets or from the calls a fake notification server recorded on a private
 * bus. The bus variables of the environment are set before Notifications is built, and they belong
 * to the whole process, as do the top-level windows that the tests count. Further tests check the
 * pure helpers for addresses, hints, titles and balloon text by value.
 */
#include "app_fixture.h"
#include "platform/alert_window.h"
#include "platform/notifications.h"
#include "platform/tray.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLocalServer>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#endif

using platform::AlertWindow;

namespace {

// Hidden windows are left out, so one that was closed but still awaits deletion does not count.
// The toolkit promises no order for its top-level widgets, so callers pick a window by its text or
// sort the texts before comparing.
QList<AlertWindow*> alertWindows() {
    QList<AlertWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<AlertWindow*>(w); a && a->isVisible())
            found << a;
    return found;
}

#ifndef Q_OS_WIN
// A notification server of the test's own on a private bus: it reports the capabilities it is
// given, records each Notify and CloseNotification, and refuses Notify when told to.
class FakeServer final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The part of an accepted Notify that the test compares; replaces is 0 when the note is a new
    // one to the server.
    struct Call {
        uint replaces;
        QString summary;
        QVariantMap hints;
    };
    // Answered afresh at each GetCapabilities. The test changes the list between two alerts and
    // expects the next alert to follow the new one.
    QStringList capabilities;
    // A refused call is not added to notified, so its size still counts accepted notes alone.
    bool refuse = false;
    QList<Call> notified;
    QList<uint> closed;
    // The first id handed out. It differs from the note ids 1 to 3 used in the test, so sending a
    // note's own id where the server's belongs fails the comparison with 41.
    uint next = 41;

public slots:
    // Qt derives the bus methods from these slots: their names, capitals included, and their
    // argument types are what a caller must match, so they can't be renamed or retyped freely.
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary,
                const QString&, const QStringList&, const QVariantMap& hints, int) {
        if (refuse) {
            // The error goes out as the reply and marks the call as answered, so the 0 returned
            // below is not sent.
            sendErrorReply(QDBusError::Failed, QStringLiteral("refused"));
            return 0;
        }
        notified << Call{replaces, summary, hints};
        // A replaced note keeps its id and a new one takes the next: 0 gives 41, then 41 gives 41
        // again, and the following 0 gives 42.
        return replaces ? replaces : next++;
    }
    void CloseNotification(uint id) { closed << id; }
};

// A session bus of the test's own, without service files, and the server on it.
struct PrivateBus {
    // Declared first and so destroyed last: the daemon's configuration and socket lie in this
    // folder.
    QTemporaryDir folder;
    QProcess daemon;
    QString address;
    FakeServer server;
    // Returns false at the first step that fails. The destructor still clears up what a partial
    // start left.
    bool start() {
        QFile config(folder.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // The bus listens on a socket inside the temporary folder. The open policy is needed for
        // the fake server to own its name and for calls to be delivered to it.
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                     "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                     "busconfig.dtd\">\n<busconfig><type>session</type><listen>unix:path=" +
                     folder.filePath(QStringLiteral("socket")).toUtf8() +
                     "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow "
                     "send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                     "<allow own=\"*\"/></policy></busconfig>\n");
        // Closing writes out the buffered text before the daemon reads the file.
        config.close();
        // Without forking, the daemon stays the child that kill() reaches. Its address is printed
        // to standard output, where the lines below read it.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--config-file=") + config.fileName(),
                      QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(5000))
            return false;
        // Waiting for output may end on part of a line, so the loop goes on until a whole line is
        // there or five seconds are over. No output by then leaves the address empty, and start()
        // fails.
        QDeadlineTimer deadline(5000);
        while (!daemon.canReadLine() && !deadline.hasExpired())
            daemon.waitForReadyRead(100);
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        if (address.isEmpty())
            return false;
        // The server object lives in the test's own thread and answers only while that thread runs
        // its events. That is why the test waits with the QTRY macros; a call that blocked the
        // thread without running events would get no answer.
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("server"));
        return bus.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
               bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                  QDBusConnection::ExportAllSlots);
    }
    // Dropping the connection frees the name "server": connectToBus with a name still in use would
    // hand back the old connection. Waiting after the kill lets the process end before its
    // QProcess and the folder are destroyed.
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
        daemon.kill();
        daemon.waitForFinished(5000);
    }
};
#endif

} // namespace

// Each private slot runs as a test of its own, and one whose name ends in _data supplies the rows
// for the slot of the same name without that ending.
class NotificationsTest : public QObject {
    Q_OBJECT
private slots:
    void theSessionBusIsNamedOrTheRuntimeFoldersSocket() {
        QTemporaryDir runtime;
        QLocalServer socket;
#ifndef Q_OS_WIN
        // On Windows a local server is a named pipe, never a file of a folder.
        QVERIFY(socket.listen(runtime.filePath(QStringLiteral("bus"))));
#endif
        // A regular file with the socket's name: finding something called "bus" is not enough, it
        // has to be a socket.
        QTemporaryDir plain;
        QFile file(plain.filePath(QStringLiteral("bus")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTemporaryDir empty;

        // The named address wins even though the runtime folder has a socket as well.
        QCOMPARE(platform::sessionBusAddress(QStringLiteral("unix:path=/x"), runtime.path()),
                 QStringLiteral("unix:path=/x"));
#ifndef Q_OS_WIN
        QCOMPARE(platform::sessionBusAddress({}, runtime.path()),
                 QStringLiteral("unix:path=") + runtime.filePath(QStringLiteral("bus")));
#endif
        QCOMPARE(platform::sessionBusAddress({}, plain.path()), QString());
        QCOMPARE(platform::sessionBusAddress({}, empty.path()), QString());
        QCOMPARE(platform::sessionBusAddress({}, {}), QString());
    }

    void theHintsAskForACriticalAlertAndTheAlarmSoundWhereTheServerHasOne_data() {
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QStringList>("soundHints");
        QTest::newRow("a server with sound") << true << QStringList{"actions", "sound"}
                                             << QStringList{"sound-name=alarm-clock-elapsed"};
        QTest::newRow("a server without: the program plays it")
            << true << QStringList{"actions"} << QStringList{};
        // The server could play a sound here, so it is told to keep quiet, and no sound name may
        // be sent with that.
        QTest::newRow("sound off")
            << false << QStringList{"sound"} << QStringList{"suppress-sound=true"};
    }
    void theHintsAskForACriticalAlertAndTheAlarmSoundWhereTheServerHasOne() {
        QFETCH(bool, sound);
        QFETCH(QStringList, capabilities);
        QFETCH(QStringList, soundHints);
        const QVariantMap hints = platform::notificationHints(
            {1, QStringLiteral("Lunch"), QStringLiteral("12:00"), sound}, capabilities);
        // The type matters as much as the value: an uchar travels on the bus as a byte, while an
        // int holding 2 would travel as a 32-bit integer.
        QCOMPARE(hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(2));
        QCOMPARE(hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("org.dayloom.Dayloom"));
        // Gathers whichever of the two sound hints are present, in a fixed order, so an empty list
        // in a row demands that both are absent.
        QStringList seen;
        for (const QString& key : {QStringLiteral("sound-name"), QStringLiteral("suppress-sound")})
            if (hints.contains(key))
                seen << key + QLatin1Char('=') + hints.value(key).toString();
        QCOMPARE(seen, soundHints);
    }

    void theOwnAlertsTitleIsShortWithBothEndsOfTheActivity_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("title");
        QTest::newRow("short") << "Lunch"
                               << "Dayloom: Lunch";
        // Forty characters are still shown uncut.
        QTest::newRow("forty") << QString(40, u'a') << "Dayloom: " + QString(40, u'a');
        // The 59 characters become 40: the first 19, the ellipsis and the last 20. The cut goes by
        // characters and may fall inside a word, as in "pl" and "er".
        QTest::newRow("long") << "Missed: Call the plumber about the boiler pressure at 10:30"
                              << QStringLiteral(
                                     "Dayloom: Missed: Call the pl\u2026er pressure at 10:30");
    }
    void theOwnAlertsTitleIsShortWithBothEndsOfTheActivity() {
        QFETCH(QString, summary);
        QFETCH(QString, title);
        QCOMPARE(platform::alertTitle(summary), title);
        QCOMPARE(AlertWindow(summary, QStringLiteral("10:30")).windowTitle(), title);
    }

    // No session bus: each alert is a window of the program's own, which answers as the
    // notification's buttons do and never takes the focus.
    void withoutABusTheAlertsAreWindowsOfTheProgramsOwn() {
        // The fresh folder holds no socket, so the runtime folder offers no bus to fall back on.
        QTemporaryDir runtime;
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // Declared outside the block below so that it outlives Notifications, and the test can see
        // what the destructor leaves in it.
        app::AlertChannel channel;
        QList<int> snoozed, opened;
        channel.snooze = [&](int id) { snoozed << id; };
        channel.open = [&](int id) { opened << id; };
        {
            platform::Notifications notifications(channel);
            QVERIFY(channel.show);
            channel.show({7, QStringLiteral("Lunch"), QStringLiteral("12:00"), false});
            channel.show(
                {8, QStringLiteral("Missed: Call at 10:30"), QStringLiteral("10:30"), false});
            const QList<AlertWindow*> shown = alertWindows();
            QCOMPARE(shown.size(), 2);
            AlertWindow* lunch =
                shown[0]->windowTitle().contains(QStringLiteral("Lunch")) ? shown[0] : shown[1];
            AlertWindow* call = lunch == shown[0] ? shown[1] : shown[0];
            QCOMPARE(lunch->windowTitle(), QStringLiteral("Dayloom: Lunch"));
            QCOMPARE(lunch->findChild<QLabel*>(QStringLiteral("activity"))->text(),
                     QStringLiteral("Lunch"));
            QCOMPARE(lunch->findChild<QLabel*>(QStringLiteral("time"))->text(),
                     QStringLiteral("12:00"));
            QVERIFY(lunch->windowFlags() & Qt::WindowStaysOnTopHint);
            // It never takes the focus by itself, but may be given it: its buttons are reached
            // by Tab, and a screen reader announces it as an alert named by its activity.
            QVERIFY(!(lunch->windowFlags() & Qt::WindowDoesNotAcceptFocus));
            QVERIFY(lunch->testAttribute(Qt::WA_ShowWithoutActivating));
            for (const QPushButton* b : lunch->findChildren<QPushButton*>())
                QVERIFY(b->focusPolicy() & Qt::TabFocus);
            // The toolkit owns and caches this interface, so it is not deleted here.
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(lunch);
            QCOMPARE(read->role(), QAccessible::AlertMessage);
            QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Lunch"));
            QCOMPARE(read->text(QAccessible::Description), QStringLiteral("12:00"));
            // The second stands above the first, and neither at the top where the strip is.
            QVERIFY(!lunch->frameGeometry().intersects(call->frameGeometry()));
            // y grows downwards, so the smaller value is the higher window.
            QVERIFY(call->y() < lunch->y());
            QVERIFY(call->y() >= 100);

            // A click has to pass back the id given to show(): 8 for the call's snooze and 7 for
            // opening lunch. Either button also closes its window.
            QTest::mouseClick(call->findChild<QPushButton*>(QStringLiteral("snooze")),
                              Qt::LeftButton);
            QTest::mouseClick(lunch->findChild<QPushButton*>(QStringLiteral("open")),
                              Qt::LeftButton);
            QCOMPARE(snoozed, QList<int>{8});
            QCOMPARE(opened, QList<int>{7});
            QTRY_VERIFY(alertWindows().isEmpty());

            // One left open goes with the program.
            channel.show({9, QStringLiteral("Tea"), QStringLiteral("16:00"), false});
            QCOMPARE(alertWindows().size(), 1);
        }
        // The destructor takes the open window away and empties channel.show, so nobody can call
        // into the destroyed object through the channel.
        QVERIFY(alertWindows().isEmpty());
        QVERIFY(!channel.show);
    }

    // With a server: a note of an id shown replaces that notification (its replaces_id), close
    // takes it away; the program's own sound only where the server has none; a refused Notify
    // shows the program's own window, which a later note of its id replaces in place.
    void aServersNotificationsAreReplacedInPlaceAndARefusalShowsTheOwnWindow() {
#ifdef Q_OS_WIN
        QSKIP("the desktop's notification service is a freedesktop one");
#else
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("no dbus-daemon");
        // Declared before Notifications, so the bus and the server are still there when
        // Notifications is destroyed.
        PrivateBus bus;
        QVERIFY(bus.start());
        // The address is known only once the daemon runs, and it must be set before Notifications
        // is built below.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
        FakeServer& server = bus.server;
        server.capabilities = {QStringLiteral("actions"), QStringLiteral("sound")};
        app::AlertChannel channel;
        platform::Notifications notifications(channel);
        channel.show({1, QStringLiteral("Lunch in 10 minutes"), QStringLiteral("12:00"), true});
        QTRY_COMPARE(server.notified.size(), 1);
        QCOMPARE(server.notified[0].replaces, 0u);
        QCOMPARE(server.notified[0].hints.value(QStringLiteral("sound-name")).toString(),
                 QStringLiteral("alarm-clock-elapsed"));
        // The wait above ends as soon as the server has recorded the first call, perhaps before
        // its reply is back. The second call must carry 41 all the same.
        channel.show({1, QStringLiteral("Lunch"), QStringLiteral("12:00"), true});
        QTRY_COMPARE(server.notified.size(), 2);
        QCOMPARE(server.notified[1].replaces, 41u);
        QCOMPARE(server.notified[1].summary, QStringLiteral("Lunch"));
        channel.close(1);
        // The note's id 1 is turned into the server's id 41.
        QTRY_COMPARE(server.closed, QList<uint>{41});
        QCOMPARE(notifications.soundsPlayed(), 0);

        // A server without sound: the program plays one itself.
        server.capabilities = {QStringLiteral("actions")};
        // Note 2 is new to the server, so it replaces nothing although note 1 was shown before.
        channel.show({2, QStringLiteral("Tea"), QStringLiteral("15:00"), true});
        QTRY_COMPARE(server.notified.size(), 3);
        QCOMPARE(server.notified[2].replaces, 0u);
        QTRY_COMPARE(notifications.soundsPlayed(), 1);

        server.refuse = true;
        channel.show({3, QStringLiteral("Walk"), QStringLiteral("16:00"), false});
        QTRY_COMPARE(alertWindows().size(), 1);
        // The refused note 3 already has a window, so the count must stay at one while its text
        // changes.
        channel.show({3, QStringLiteral("Walk (snoozed)"), QStringLiteral("16:00"), false});
        QTRY_COMPARE(alertWindows().front()->summary(), QStringLiteral("Walk (snoozed)"));
        QCOMPARE(alertWindows().size(), 1);
        QCOMPARE(alertWindows().front()->findChild<QLabel*>(QStringLiteral("activity"))->text(),
                 QStringLiteral("Walk (snoozed)"));
        channel.close(3);
        QTRY_VERIFY(alertWindows().isEmpty());
        // Neither showing of note 3 was accepted, so the three earlier notes are all the server
        // holds.
        QCOMPARE(server.notified.size(), 3);
#endif
    }

    // The tray icon is made at the first face, never before; its picture is the count, its
    // tooltip the face's, its menu the windows' steps, the Alerts items and Exit, each running
    // the program's own step; hidden, it goes.
    void theTrayIconShowsTheFaceAndItsMenuRunsTheProgramsSteps() {
        AppFixture app;
        Form1& f = app.start();
        // Building the tray fills in the channel's functions, but the icon waits for the first
        // show().
        platform::Tray tray(f);
        QVERIFY(f.trayChannel.show && f.trayChannel.hide && f.trayChannel.available);
        QVERIFY(!tray.madeIcon());
        const QImage twelve = platform::Tray::faceIcon(QStringLiteral("12")).pixmap(64).toImage();
        // The digits need a font: Wine's offscreen platform has none to draw them in.
        if (!QFontDatabase::families().isEmpty()) {
            QVERIFY(twelve != platform::Tray::faceIcon(QStringLiteral("13")).pixmap(64).toImage());
            QVERIFY(twelve != platform::Tray::faceIcon(QStringLiteral("59s")).pixmap(64).toImage());
        }

        f.trayChannel.show({QStringLiteral("12"), QStringLiteral("Dayloom\nLunch 12:00")});
        QSystemTrayIcon* icon = tray.madeIcon();
        QVERIFY(icon);
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->toolTip(), QStringLiteral("Dayloom\nLunch 12:00"));
        QCOMPARE(icon->icon().pixmap(64).toImage(), twelve);
        QMenu* menu = icon->contextMenu();
        QVERIFY(menu);
        // No menu is popped up in the test, so the signal is sent by hand to bring the items up to
        // date.
        emit menu->aboutToShow();
        // Hidden items are left out of the texts, but actions().at(4) counts them too. The
        // position of Alerts therefore holds only while no hidden item stands before it.
        const auto texts = [](const QMenu* m) {
            QStringList t;
            for (const QAction* a : m->actions())
                if (a->isVisible())
                    t << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return t;
        };
        QCOMPARE(texts(menu),
                 (QStringList{"Show Dayloom", "Strip", "Full Screen", "-", "Alerts", "-", "Exit"}));
        QMenu* alerts = menu->actions().at(4)->menu();
        QCOMPARE(texts(alerts), (QStringList{"Notify at Activity Time", "Play a Sound",
                                             "Warn Beforehand", "Show Countdown in Tray"}));
        // An unknown text triggers nothing; the flags checked afterwards show whether the item was
        // found.
        const auto choose = [&](const QMenu* m, const QString& text) {
            for (QAction* a : m->actions())
                if (a->text() == text)
                    a->trigger();
        };
        bool stripped = false, shown = false, ended = false;
        // These are set after the tray and its menu were made, so an item must look up the
        // channel's function when it is chosen, not keep an earlier one.
        f.trayChannel.strip = [&] { stripped = true; };
        f.trayChannel.showMain = [&] { shown = true; };
        f.trayChannel.exit = [&] { ended = true; };
        choose(menu, QStringLiteral("Strip"));
        choose(menu, QStringLiteral("Show Dayloom"));
        QVERIFY(stripped && shown && !ended);
        QVERIFY(f.sound.checked());
        choose(alerts, QStringLiteral("Play a Sound"));
        QVERIFY(!f.sound.checked());
        // Opened again, the items stand as the main window's menu has them.
        emit menu->aboutToShow();
        // Fetched again because the signal may have led to a new submenu.
        alerts = menu->actions().at(4)->menu();
        QVERIFY(!alerts->actions().at(1)->isChecked());
        choose(menu, QStringLiteral("Exit"));
        QVERIFY(ended);

        f.trayChannel.hide();
        QVERIFY(!icon->isVisible());
    }

    // Windows keeps 63 characters of a balloon's title: a longer activity ends after its last
    // whole word that fits, with "…".
    void theBalloonsLinesFitWindowsLimitsByWholeWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("fitted");
        const QString e(QChar(0x2026));
        // Nine characters at a limit of nine: text that just fits gets no ellipsis.
        QTest::newRow("fits") << "Tea break" << 9 << "Tea break";
        QTest::newRow("empty") << "" << 63 << "";
        // The ellipsis takes one of the 12 places. The 11 left reach into "now", so the text falls
        // back to "Tea break".
        QTest::newRow("one word too many") << "Tea break now" << 12 << "Tea break" + e;
        QTest::newRow("the blank at the limit") << "Tea break now" << 10 << "Tea break" + e;
        QTest::newRow("a word that ends at the limit is dropped for the ellipsis")
            << "Tea break now" << 9 << "Tea" + e;
        // The six places before the ellipsis hold "Tea" and three blanks, and the blanks are
        // dropped.
        QTest::newRow("blanks before the cut") << "Tea   break" << 7 << "Tea" + e;
        // With no blank to fall back to, the word itself is cut after five characters.
        QTest::newRow("one long word") << "Teabreaknow" << 6 << "Teabr" + e;
        QTest::newRow("a character outside the basic plane is never halved")
            << QString("Tea") + QString::fromUcs4(U"\U0001F375\U0001F375") << 6
            << QString("Tea") + QString::fromUcs4(U"\U0001F375") + e;
        // The name has 84 characters. Of the 62 places before the ellipsis, 55 reach the end of
        // the third "Quarterly"; the next "planning" would need 64.
        const QString longName = QString("Missed: ") + QString("Quarterly planning ").repeated(4);
        QTest::newRow("the title's 63")
            << longName << 63 << "Missed: Quarterly planning Quarterly planning Quarterly" + e;
    }
    void theBalloonsLinesFitWindowsLimitsByWholeWords() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, fitted);
        const QString got = platform::fitBalloon(text, limit);
        QCOMPARE(got, fitted);
        // size() counts UTF-16 units, so a character outside the basic plane uses two of the
        // limit.
        QVERIFY(got.size() <= limit);
    }

    // The desktop's answer before each alert, from a fake: an alert to be held waits while the
    // user is busy, plays full screen or presents, and those held are shown once, together,
    // within a second of the desktop accepting alerts again; one not to be held never waits.
    void alertsAreHeldWhileTheUserPresentsAndShownTogetherAfter() {
        QTemporaryDir runtime;
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        app::AlertChannel channel;
        platform::Notifications notifications(channel);
        using platform::UserState;
        UserState state = UserState::Accepts;
        // The function reads the local variable by reference, so each assignment to state below
        // changes the desktop's next answer.
        notifications.userState = [&] { return state; };
        const auto activities = [] {
            QStringList texts;
            for (AlertWindow* w : alertWindows())
                texts << w->findChild<QLabel*>(QStringLiteral("activity"))->text();
            texts.sort();
            return texts;
        };
        struct Step {
            UserState state;
            const char* alert; // shown in this state, or none
            bool hold;
            QStringList shown; // the alert windows then, by activity
        };
        // Call and Tea are held, while Alarm, not to be held, appears during the presentation.
        // Full screen releases nothing. Once alerts are accepted, the two held ones come as a
        // single window, "2 alerts", which sorts first because digits come before letters.
        const Step steps[] = {
            {UserState::Accepts, "Lunch", true, {"Lunch"}},
            {UserState::Busy, "Call", true, {"Lunch"}},
            {UserState::Presentation, "Tea", true, {"Lunch"}},
            {UserState::Presentation, "Alarm", false, {"Alarm", "Lunch"}},
            {UserState::FullScreen, nullptr, true, {"Alarm", "Lunch"}},
            {UserState::Accepts, nullptr, true, {"2 alerts", "Alarm", "Lunch"}},
        };
        int id = 1;
        for (const Step& step : steps) {
            state = step.state;
            if (step.alert)
                channel.show({id++, QString::fromLatin1(step.alert), QStringLiteral("12:00"), false,
                              step.hold});
            // Held alerts come with a delay after the state changes, so this step retries for up
            // to a second. The others check that nothing has come, and without an alert they wait
            // 600 ms first.
            if (step.state == UserState::Accepts && !step.alert) {
                QTRY_COMPARE_WITH_TIMEOUT(activities(), step.shown, 1000);
            } else {
                // Nothing comes while the state holds.
                QTest::qWait(step.alert ? 0 : 600);
                QCOMPARE(activities(), step.shown);
            }
        }
        AlertWindow* together = nullptr;
        for (AlertWindow* w : alertWindows())
            if (w->findChild<QLabel*>(QStringLiteral("activity"))->text() ==
                QStringLiteral("2 alerts"))
                together = w;
        QVERIFY(together);
        // The joint window has a line for each held alert, in the order they arrived.
        QCOMPARE(together->findChild<QLabel*>(QStringLiteral("time"))->text(),
                 QStringLiteral("Call 12:00\nTea 12:00"));
        // Shown once: nothing more comes.
        QTest::qWait(600);
        QCOMPARE(alertWindows().size(), 3);
        // A later alert in a state that accepts is shown at once.
        channel.show({id++, QStringLiteral("Walk"), QStringLiteral("13:00"), false, true});
        QCOMPARE(alertWindows().size(), 4);
        // The warning and then the alert of one line, held: the alert alone comes after.
        state = UserState::Presentation;
        // Both notes carry the same id, as it is not advanced between them, so the later one takes
        // the place of the held warning.
        channel.show(
            {id, QStringLiteral("Tea in 5 minutes"), QStringLiteral("15:00"), false, true});
        channel.show({id, QStringLiteral("Tea"), QStringLiteral("15:00"), false, true});
        QCOMPARE(alertWindows().size(), 4);
        state = UserState::Accepts;
        // Lunch, Alarm, the joint window and Walk make four, and Tea is the fifth. A single held
        // alert comes under its own text, without a joint heading.
        QTRY_COMPARE_WITH_TIMEOUT(alertWindows().size(), 5, 1000);
        QCOMPARE(activities().count(QStringLiteral("Tea")), 1);
    }
};

// The moc output is included after the class because FakeServer and NotificationsTest, both with
// Q_OBJECT, are defined in this source file and not in a header.
QTEST_MAIN(NotificationsTest)
#include "tst_notifications.moc"
