#include "platform/alert_window.h"
#include "platform/notifications.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using platform::AlertWindow;

namespace {

QList<AlertWindow*> alertWindows() {
    QList<AlertWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<AlertWindow*>(w); a && a->isVisible())
            found << a;
    return found;
}

} // namespace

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
        QTemporaryDir plain;
        QFile file(plain.filePath(QStringLiteral("bus")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTemporaryDir empty;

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
        QTest::newRow("sound off")
            << false << QStringList{"sound"} << QStringList{"suppress-sound=true"};
    }
    void theHintsAskForACriticalAlertAndTheAlarmSoundWhereTheServerHasOne() {
        QFETCH(bool, sound);
        QFETCH(QStringList, capabilities);
        QFETCH(QStringList, soundHints);
        const QVariantMap hints = platform::notificationHints(
            {1, QStringLiteral("Lunch"), QStringLiteral("12:00"), sound}, capabilities);
        QCOMPARE(hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(2));
        QCOMPARE(hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("org.dayloom.Dayloom"));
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
        QTest::newRow("forty") << QString(40, u'a') << "Dayloom: " + QString(40, u'a');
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
        QTemporaryDir runtime;
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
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
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(lunch);
            QCOMPARE(read->role(), QAccessible::AlertMessage);
            QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Lunch"));
            QCOMPARE(read->text(QAccessible::Description), QStringLiteral("12:00"));
            // The second stands above the first, and neither at the top where the strip is.
            QVERIFY(!lunch->frameGeometry().intersects(call->frameGeometry()));
            QVERIFY(call->y() < lunch->y());
            QVERIFY(call->y() >= 100);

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
        QVERIFY(alertWindows().isEmpty());
        QVERIFY(!channel.show);
    }
};

QTEST_MAIN(NotificationsTest)
#include "tst_notifications.moc"
