#include "alerts/alerts.h"
#include "app_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Tuesday 2026-12-22: a call at 10:32 and lunch at noon, saved today.
const QByteArray kToday = "2026-12-22\r\n4\r\nCall plumber\r\nLunch\r\n10:32\r\n12:00\r\n\r\n";

// Today's schedule of those activities and times, saved today.
QByteArray todayOf(const QList<QByteArray>& activities, const QList<QByteArray>& times) {
    QByteArray text = "2026-12-22\r\n" + QByteArray::number(activities.size() * 2) + "\r\n";
    for (const QByteArray& a : activities)
        text += a + "\r\n";
    for (const QByteArray& t : times)
        text += t + "\r\n";
    return text;
}

struct Alerting {
    AppFixture app;
    std::vector<app::AlertNote> notes;
    // What the desktop was asked, in order: "show ID SUMMARY | BODY" (and " | sound" when
    // heard), "close ID".
    QStringList desktop;
    explicit Alerting(const QTime& start = QTime(10, 31, 50), const QByteArray& today = kToday)
        : app(QDateTime(QDate(2026, 12, 22), start)) {
        app.writeData("today.sch", today);
        app.beforeLoad = [this](Form1& f) {
            f.alertChannel.show = [this](const app::AlertNote& n) {
                notes.push_back(n);
                desktop << QStringLiteral("show %1 %2 | %3%4")
                               .arg(n.id)
                               .arg(n.summary, n.body,
                                    n.sound ? QStringLiteral(" | sound") : QString());
            };
            f.alertChannel.close = [this](int id) {
                desktop << QStringLiteral("close %1").arg(id);
            };
        };
        app.start();
    }
    // The desktop's requests since the last call.
    QStringList told() {
        const QStringList t = desktop;
        desktop.clear();
        return t;
    }
    Form1& f() { return app.f(); }
    void tickAt(const QTime& t) {
        app.services.clock.setTime(t);
        f().Timer1.fire();
    }
    QStringList summaries() const {
        QStringList s;
        for (const app::AlertNote& n : notes)
            s << n.summary;
        return s;
    }
};

QStringList menuBar(const Form1& f) {
    QStringList names;
    for (const ui::Control* c : f.controls())
        if (c->kind() == ui::Kind::MenuItem && c->parent() == &f)
            names << c->name();
    return names;
}

} // namespace

class AlertsTest : public QObject {
    Q_OBJECT
private slots:
    void theActivitysMinuteAlertsOnceAndChangesNothingElse() {
        Alerting a;
        const QByteArray settings = a.app.readData("data.dat");
        a.tickAt(QTime(10, 31, 59));
        QVERIFY(a.notes.empty());
        a.tickAt(QTime(10, 32, 0));
        QCOMPARE(a.notes.size(), size_t(1));
        QCOMPARE(a.notes.front().summary, QStringLiteral("Call plumber"));
        QCOMPARE(a.notes.front().body, QStringLiteral("10:32"));
        QVERIFY(a.notes.front().sound);
        // The reminder line moves on as it always did.
        QCOMPARE(a.f().Frame5.caption(), QStringLiteral("Next Activity:  Lunch in 01:28:00"));
        a.tickAt(QTime(10, 32, 1));
        QCOMPARE(a.notes.size(), size_t(1));
        QCOMPARE(a.app.readData("today.sch"), kToday);
        QCOMPARE(a.app.readData("data.dat"), settings);
        QCOMPARE(a.app.readData("dayloom.ini"), AppFixture::codePageRecord());
        QVERIFY(a.app.services.messages.empty());
    }

    void theAlertsMenuStandsBetweenViewAndHelpAndKeepsItsOptions() {
        Alerting a;
        QCOMPARE(menuBar(a.f()), (QStringList{"file", "view", "alerts", "help"}));
        QCOMPARE(a.f().alerts.caption(), QStringLiteral("Alerts"));
        QVERIFY(a.f().notify.checked());
        QVERIFY(a.f().sound.checked());
        QVERIFY(a.f().warnNone.checked());

        a.f().sound.click();
        a.f().warn10.click();
        QVERIFY(!a.f().sound.checked());
        QVERIFY(a.f().warn10.checked());
        QVERIFY(!a.f().warnNone.checked());
        const QByteArray ini = a.app.readData("dayloom.ini");
        QVERIFY2(ini.contains("[alerts]") && ini.contains("sound=false") &&
                     ini.contains("warnBefore=10"),
                 ini.constData());

        a.tickAt(QTime(10, 31, 59));
        a.tickAt(QTime(10, 32, 0));
        a.tickAt(QTime(11, 49, 59));
        a.tickAt(QTime(11, 50, 0));
        QCOMPARE(a.summaries(), (QStringList{"Call plumber", "Lunch in 10 minutes"}));
        QVERIFY(!a.notes.back().sound);

        // Read back at the next start; with the alerts off nothing alerts.
        Form1& f = a.app.restart();
        QVERIFY(!f.sound.checked());
        QVERIFY(f.warn10.checked());
        std::vector<app::AlertNote> later;
        f.alertChannel.show = [&later](const app::AlertNote& n) { later.push_back(n); };
        f.notify.click();
        QVERIFY(!f.notify.checked());
        QVERIFY(a.app.readData("dayloom.ini").contains("notify=false"));
        a.app.services.clock.setTime(QTime(11, 59, 59));
        f.Timer1.fire();
        a.app.services.clock.setTime(QTime(12, 0, 0));
        f.Timer1.fire();
        QVERIFY(later.empty());
    }

    // Offered last in the Alerts menu where the desktop tells a presentation, on at first; kept
    // in dayloom.ini and handed to the desktop with each alert. Absent elsewhere, and nothing
    // is then to be held.
    void holdAlertsDuringPresentationsIsOfferedWhereTheDesktopCanTell() {
        {
            Alerting a;
            a.tickAt(QTime(10, 32, 0));
            QVERIFY(!a.f().holdAlerts.visible());
            QVERIFY(!a.notes.back().holdWhileBusy);
        }
        Alerting a;
        a.f().alertChannel.canHold = true;
        a.tickAt(QTime(10, 31, 59));
        QVERIFY(a.f().holdAlerts.visible());
        QVERIFY(a.f().holdAlerts.checked());
        QCOMPARE(a.f().holdAlerts.caption(), QStringLiteral("Hold Alerts During Presentations"));
        QStringList alertsMenu;
        for (const ui::Control* c : a.f().controls())
            if (c->parent() == &a.f().alerts)
                alertsMenu << c->name();
        QCOMPARE(alertsMenu,
                 (QStringList{"notify", "sound", "warn", "trayCountdown", "holdAlerts"}));
        a.tickAt(QTime(10, 32, 0));
        QVERIFY(a.notes.back().holdWhileBusy);
        a.f().holdAlerts.click();
        QVERIFY(!a.f().holdAlerts.checked());
        QVERIFY(a.app.readData("dayloom.ini").contains("holdDuringPresentations=false"));
        a.tickAt(QTime(11, 59, 59));
        a.tickAt(QTime(12, 0, 0));
        QCOMPARE(a.summaries(), (QStringList{"Call plumber", "Lunch"}));
        QVERIFY(!a.notes.back().holdWhileBusy);
    }

    void theWarningIsReadBackAsKeptAndAnUnknownOneAsNone_data() {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("minutes");
        QTest::newRow("5") << "5" << 5;
        QTest::newRow("30") << "30" << 30;
        QTest::newRow("7") << "7" << 0;
        QTest::newRow("31") << "31" << 0;
        QTest::newRow("-5") << "-5" << 0;
        QTest::newRow("words") << "ten" << 0;
    }
    void theWarningIsReadBackAsKeptAndAnUnknownOneAsNone() {
        QFETCH(QString, kept);
        QFETCH(int, minutes);
        Alerting a;
        a.f().preferences.setText(alerts::kWarnKey, kept);
        // Read back from the preferences file by the next start.
        Form1& f = a.app.restart();
        a.tickAt(QTime(10, 31, 59));
        QCOMPARE(alerts::warnMinutes(f), minutes);
        int checked = -1;
        for (int n = 0; n < alerts::kWarnChoiceCount; ++n)
            if (alerts::warnItem(f, n).checked())
                checked = alerts::kWarnChoices[n];
        QCOMPARE(checked, minutes);
    }

    // One notification per line and day: the warning, the alert at the time and its snooze
    // replace each other in place; it goes when the next activity's comes, or after an hour.
    void eachLinesNotificationIsReplacedInPlaceAndGoesWhenTheNextComes() {
        Alerting a(QTime(10, 21, 50));
        a.f().warn10.click();
        a.tickAt(QTime(10, 21, 59));
        a.tickAt(QTime(10, 22, 0));
        QCOMPARE(a.told(), QStringList{"show 1 Call plumber in 10 minutes | 10:32 | sound"});
        a.tickAt(QTime(10, 31, 59));
        a.tickAt(QTime(10, 32, 0));
        QCOMPARE(a.told(), QStringList{"show 1 Call plumber | 10:32 | sound"});
        a.tickAt(QTime(10, 32, 5));
        a.f().alertChannel.snooze(1);
        a.tickAt(QTime(10, 37, 4));
        a.tickAt(QTime(10, 37, 5));
        QCOMPARE(a.told(), QStringList{"show 1 Call plumber (snoozed) | 10:32 | sound"});
        a.tickAt(QTime(11, 49, 59));
        a.tickAt(QTime(11, 50, 0));
        QCOMPARE(a.told(), (QStringList{"close 1", "show 2 Lunch in 10 minutes | 12:00 | sound"}));
        a.tickAt(QTime(11, 59, 59));
        a.tickAt(QTime(12, 0, 0));
        QCOMPARE(a.told(), QStringList{"show 2 Lunch | 12:00 | sound"});
        // Gone from the desktop: its buttons answer no more.
        a.f().alertChannel.snooze(1);
        a.tickAt(QTime(12, 59, 59));
        QCOMPARE(a.told(), QStringList{});
        a.tickAt(QTime(13, 0, 0));
        QCOMPARE(a.told(), QStringList{"close 2"});
        a.tickAt(QTime(13, 0, 1));
        QCOMPARE(a.told(), QStringList{});
    }

    // The lines missed in one gap are one notification in the place of a warning given before
    // it; alerts of one moment are heard once.
    void linesMissedTogetherAreOneNotificationAndOneMomentOneSound() {
        {
            Alerting a(QTime(10, 1, 50), todayOf({"Call plumber", "Standup", "Lunch", "Tea"},
                                                 {"10:32", "11:00", "12:00", "15:00"}));
            a.f().warn30.click();
            a.tickAt(QTime(10, 1, 59));
            a.tickAt(QTime(10, 2, 0));
            QCOMPARE(a.told(), QStringList{"show 1 Call plumber in 30 minutes | 10:32 | sound"});
            a.tickAt(QTime(12, 10, 0));
            QCOMPARE(a.told(), QStringList{"show 1 Missed while away: 3 activities | Call plumber "
                                           "10:32, Standup 11:00, Lunch 12:00 | sound"});
            a.f().alertChannel.snooze(1);
            a.tickAt(QTime(12, 15, 0));
            QCOMPARE(a.told(),
                     QStringList{"show 1 Missed while away: 3 activities (snoozed) | "
                                 "Call plumber 10:32, Standup 11:00, Lunch 12:00 | sound"});
        }
        Alerting a(QTime(11, 59, 50),
                   todayOf({"Lunch", "Call", "Tea"}, {"12:00", "12:00", "12:00"}));
        a.tickAt(QTime(11, 59, 59));
        a.tickAt(QTime(12, 0, 0));
        QCOMPARE(a.told(), (QStringList{"show 1 Lunch | 12:00 | sound", "show 2 Call | 12:00",
                                        "show 3 Tea | 12:00"}));
    }

    // The clock of the last tick lies in the state folder, written at the start, at most once
    // a minute and at the end; the next start of the same day tells what passed meanwhile.
    void aStartTellsWhatPassedSinceTheLastRunOfTheDay() {
        const QByteArray today = todayOf({"Call plumber"}, {"10:31"});
        const auto lastTick = [](Alerting& a) {
            QFile file(a.app.services.state + QStringLiteral("/lastTick"));
            if (!file.open(QIODevice::ReadOnly))
                return QDateTime();
            const QByteArray bytes = file.readAll();
            if (!bytes.endsWith("\r\n"))
                return QDateTime();
            return QDateTime::fromString(QString::fromLatin1(bytes.trimmed()), Qt::ISODateWithMs);
        };
        const auto at = [](int h, int m, int s) {
            return QDateTime(QDate(2026, 12, 22), QTime(h, m, s));
        };
        {
            Alerting a(QTime(10, 20, 0), today);
            QCOMPARE(lastTick(a), at(10, 20, 0));
            a.tickAt(QTime(10, 20, 1));
            a.tickAt(QTime(10, 20, 59));
            QCOMPARE(lastTick(a), at(10, 20, 0));
            a.tickAt(QTime(10, 21, 0));
            QCOMPARE(lastTick(a), at(10, 21, 0));
            a.app.services.clock = at(10, 21, 30);
            a.app.f().unload();
            QCOMPARE(lastTick(a), at(10, 21, 30));
            QVERIFY(!QDir(a.app.services.dataFolder()).exists(QStringLiteral("lastTick")));
            QCOMPARE(a.app.readData("dayloom.ini"), AppFixture::codePageRecord());
            a.app.services.clock = at(10, 45, 0);
            a.app.restart();
            QCOMPARE(
                a.told(),
                QStringList{"show 1 Missed while away: 1 activity | Call plumber 10:31 | sound"});
            a.tickAt(QTime(10, 45, 1));
            QCOMPARE(a.told(), QStringList{});
        }
        Alerting a(QTime(10, 20, 0), today);
        a.app.services.clock = at(10, 31, 20);
        a.app.restart();
        QCOMPARE(a.told(), QStringList{"show 1 Call plumber | 10:31 | sound"});
        a.tickAt(QTime(10, 31, 21));
        QCOMPARE(a.told(), QStringList{});
    }

    // With "Notify at Activity Time" off nothing reaches the desktop: no warning, no alert, no
    // missed line, nothing at the next start.
    void nothingAlertsWhileNotifyIsOff() {
        Alerting a(QTime(10, 21, 50));
        a.f().warn10.click();
        a.f().notify.click();
        a.tickAt(QTime(10, 21, 59));
        a.tickAt(QTime(10, 22, 0));
        a.tickAt(QTime(10, 31, 59));
        a.tickAt(QTime(10, 32, 0));
        a.tickAt(QTime(12, 30, 0));
        a.app.services.clock = QDateTime(QDate(2026, 12, 22), QTime(12, 0, 10));
        a.app.restart();
        a.tickAt(QTime(12, 0, 11));
        QCOMPARE(a.told(), QStringList{});
    }

    // The tray's icon, made only once the window is on the screen and the option is on: the
    // countdown's face at each change, hidden when turned off; without a tray the option is
    // disabled with a tip saying why.
    void theTrayShowsTheCountdownOnceChosenWhereThereIsATray() {
        AppFixture app(QDateTime(QDate(2026, 12, 22), QTime(10, 29, 58)));
        app.writeData("today.sch", kToday);
        int asked = 0;
        bool tray = true;
        QStringList faces;
        Form1& f = app.f();
        app.beforeLoad = [&](Form1& form) {
            form.trayChannel.available = [&] {
                ++asked;
                return tray;
            };
            form.trayChannel.show = [&](const app::TrayFace& face) {
                faces << face.count + QLatin1Char('|') + face.tip;
            };
            form.trayChannel.hide = [&] { faces << QStringLiteral("hidden"); };
        };
        app.beforeLoad(f);
        f.load();
        f.Timer1.fire();
        QCOMPARE(asked, 0);
        QCOMPARE(f.trayCountdown.caption(), QStringLiteral("Show Countdown in Tray"));
        QVERIFY(!f.trayCountdown.checked());
        ui::raise(f.AfterFirstPaint);
        f.Timer1.fire();
        // Off, the desktop is not even asked whether it has a tray.
        QCOMPARE(asked, 0);
        QVERIFY(f.trayCountdown.enabled());
        QVERIFY(faces.isEmpty());

        f.trayCountdown.click();
        QVERIFY(asked > 0);
        QVERIFY(f.trayCountdown.checked());
        QVERIFY(app.readData("dayloom.ini").contains("trayCountdown=true"));
        QCOMPARE(faces, QStringList{"2|Dayloom\nCall plumber 10:32\nLunch 12:00"});
        const auto tickAt = [&](const QTime& t) {
            app.services.clock.setTime(t);
            f.Timer1.fire();
        };
        tickAt(QTime(10, 29, 59));
        QCOMPARE(faces.size(), 1);
        tickAt(QTime(10, 31, 0));
        tickAt(QTime(10, 31, 1));
        QCOMPARE(faces.mid(1), (QStringList{"1|Dayloom\nCall plumber 10:32\nLunch 12:00",
                                            "59s|Dayloom\nCall plumber 10:32\nLunch 12:00"}));
        tickAt(QTime(10, 32, 0));
        QCOMPARE(faces.last(), QStringLiteral("88|Dayloom\nLunch 12:00"));
        f.trayCountdown.click();
        QCOMPARE(faces.last(), QStringLiteral("hidden"));
        const int seen = int(faces.size());
        tickAt(QTime(10, 32, 1));
        QCOMPARE(faces.size(), seen);

        // Read back at the next start; where the tray went away the option cannot be chosen.
        f.trayCountdown.click();
        tray = false;
        app.services.clock.setTime(QTime(10, 40, 0));
        Form1& again = app.restart();
        QVERIFY(again.trayCountdown.checked());
        QVERIFY(!again.trayCountdown.enabled());
        QCOMPARE(again.trayCountdown.toolTip(), QStringLiteral("This desktop has no system tray."));
        // Off and without a tray, a click finds out and leaves the option off.
        again.preferences.setFlag(alerts::kTrayKey, false);
        Form1& third = app.restart();
        QVERIFY(third.trayCountdown.enabled());
        third.trayCountdown.click();
        QVERIFY(!third.trayCountdown.checked());
        QVERIFY(!third.trayCountdown.enabled());
        QVERIFY(!app.readData("dayloom.ini").contains("trayCountdown=true"));
    }

    // The icon's menu runs the windows' own Clicks: back to the main window from the compact
    // one, the strip and the full screen after going back first.
    void theTraysMenuRunsTheWindowsOwnClicks() {
        Alerting a;
        Form1& f = a.f();
        QStringList clicks;
        ui::Handler was;
        was = ui::seam::replace(f.Command7.onClick, [&] {
            clicks << QStringLiteral("Command7");
            was();
        });
        f.trayChannel.strip();
        QVERIFY(!f.visible());
        QVERIFY(f.form2().visible());
        QVERIFY(f.form2().left() != 0);
        f.trayChannel.fullScreen();
        QVERIFY(!f.visible());
        QCOMPARE(f.form2().left(), 0);
        QCOMPARE(f.form2().width(), a.app.services.screen.width());
        f.trayChannel.strip();
        QVERIFY(f.form2().left() != 0);
        QCOMPARE(clicks, (QStringList{"Command7", "Command7"}));
        f.trayChannel.showMain();
        QVERIFY(f.visible());
        QVERIFY(!f.form2Loaded());
        f.trayChannel.showMain();
        QVERIFY(f.visible());
    }

    // The alerts follow the saved schedule: a time typed and not saved alerts nothing.
    void theSavedTimeColumnAlertsNotTheTypedOne() {
        Alerting a;
        a.f().Text4.setText(QStringLiteral("10:40\r\n12:00\r\n"));
        a.tickAt(QTime(10, 31, 59));
        a.tickAt(QTime(10, 32, 0));
        QCOMPARE(a.summaries(), QStringList{"Call plumber"});
        a.tickAt(QTime(10, 39, 59));
        a.tickAt(QTime(10, 40, 0));
        QCOMPARE(a.summaries(), QStringList{"Call plumber"});
    }

    void snoozeAlertsAgainAndTheAlertsOwnActionShowsTheMainWindow() {
        Alerting a;
        a.tickAt(QTime(10, 31, 59));
        a.tickAt(QTime(10, 32, 0));
        QCOMPARE(a.notes.size(), size_t(1));
        const int id = a.notes.front().id;
        a.tickAt(QTime(10, 32, 3));
        a.f().alertChannel.snooze(id);
        a.f().alertChannel.snooze(12345); // gone: nothing
        a.tickAt(QTime(10, 37, 2));
        QCOMPARE(a.notes.size(), size_t(1));
        a.tickAt(QTime(10, 37, 3));
        QCOMPARE(a.summaries(), (QStringList{"Call plumber", "Call plumber (snoozed)"}));
        QCOMPARE(a.notes.back().id, id);

        a.f().Command7.click();
        QVERIFY(!a.f().visible());
        QVERIFY(a.f().form2().visible());
        a.f().alertChannel.open(a.notes.back().id);
        QVERIFY(a.f().visible());
        QVERIFY(!a.f().form2Loaded());
    }
};

QTEST_GUILESS_MAIN(AlertsTest)
#include "tst_alerts.moc"
