/*
 * Starts the program on a fixture, unloads it, and expects twelve CRLF lines in the settings file.
 */
#include "app_fixture.h"

#include <QTest>

class Smoke : public QObject {
    Q_OBJECT
private slots:
    void startsAndStops() {
        AppFixture a;
        a.start();
        QVERIFY(a.f().visible());
        a.f().unload();
        QCOMPARE(a.readData("data.dat").count("\r\n"), 12);
    }
};

QTEST_GUILESS_MAIN(Smoke)
#include "tst_smoke.moc"
