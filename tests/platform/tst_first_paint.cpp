#include "platform/first_paint.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <vector>

// Work a start defers until its first window is on the screen.
class FirstPaintTest : public QObject {
    Q_OBJECT
private slots:
    void stepsRunInOrderOnceTheFirstWindowIsPainted() {
        std::vector<int> ran;
        platform::afterFirstPaint([&ran] { ran.push_back(1); });
        platform::afterFirstPaint([&ran] { ran.push_back(2); });
        // A start busy for longer than a second before its event loop turns (a cold font cache,
        // a loaded machine) has had no chance to paint: the steps still wait for the paint.
        QThread::msleep(1200);
        QTest::qWait(100);
        QVERIFY(ran.empty());

        QLabel window(QStringLiteral("Dayloom"));
        bool exposedFirst = false;
        platform::afterFirstPaint([&window, &exposedFirst] {
            exposedFirst = window.windowHandle() && window.windowHandle()->isExposed();
        });
        window.show();
        QTRY_COMPARE(ran, (std::vector<int>{1, 2}));
        QVERIFY(exposedFirst);
        // Given after the paint, a step runs at the next turn of the event loop.
        platform::afterFirstPaint([&ran] { ran.push_back(3); });
        QCOMPARE(ran.size(), size_t(2));
        QTRY_COMPARE(ran, (std::vector<int>{1, 2, 3}));
    }
};

QTEST_MAIN(FirstPaintTest)
#include "tst_first_paint.moc"
