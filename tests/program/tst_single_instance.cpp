#include "platform/single_instance.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::SingleInstance;

// The lock and the request between two starts on one data folder; two real processes are
// tried by single_instance_test.sh.
class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void aLaterStartAsksTheFirstToShowItself() {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        SingleInstance first(data);
        int shown = 0;
        first.onShowRequest = [&shown] { ++shown; };
        QVERIFY(first.claim());
        QVERIFY(QFile::exists(data + "/dayloom.lock"));

        SingleInstance second(data);
        QVERIFY(!second.claim());
        QTRY_COMPARE(shown, 1);

        // Let go of (as before the restart), the lock is free for the next start.
        first.release();
        QVERIFY(!QFile::exists(data + "/dayloom.lock"));
        SingleInstance third(data);
        QVERIFY(third.claim());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
