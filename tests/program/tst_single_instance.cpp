#include "platform/single_instance.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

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

#ifdef Q_OS_WIN
        // A named pipe holds no byte until the other end reads it: the second start asks from
        // a thread of its own while this one's event loop answers, as two processes would.
        auto second =
            std::async(std::launch::async, [&data] { return SingleInstance(data).claim(); });
        QTRY_VERIFY(second.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QVERIFY(!second.get());
#else
        SingleInstance second(data);
        QVERIFY(!second.claim());
#endif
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
