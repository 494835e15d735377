#include "alerts/alerts.h"
#include "app_fixture.h"

#include <QTest>

namespace {

// Tuesday 2026-12-22: a call at 10:32 and lunch at noon, saved today.
const QByteArray kToday = "2026-12-22\r\n4\r\nCall plumber\r\nLunch\r\n10:32\r\n12:00\r\n\r\n";

struct Alerting {
    AppFixture app{QDateTime(QDate(2026, 12, 22), QTime(10, 31, 50))};
    std::vector<app::AlertNote> notes;
    Alerting() {
        app.writeData("today.sch", kToday);
        f().alertChannel.show = [this](const app::AlertNote& n) { notes.push_back(n); };
        app.start();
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
        QCOMPARE(alertsMenu, (QStringList{"notify", "sound", "warn", "holdAlerts"}));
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

    void anUnknownWarningReadsAsNone() {
        Alerting a;
        a.f().preferences.setText(alerts::kWarnKey, QStringLiteral("7"));
        a.tickAt(QTime(11, 52, 59));
        QCOMPARE(alerts::warnMinutes(a.f()), 0);
        QVERIFY(a.f().warnNone.checked());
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
        QCOMPARE(a.summaries(), (QStringList{"Call plumber", "Call plumber"}));
        QVERIFY(a.notes.back().id != id);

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
