#include "platform/style.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTest>
#include <QToolButton>

// The application's style draws as the desktop's own and loads no image plugin for the menu
// bar's overflow button before that button is drawn.
class StyleTest : public QObject {
    Q_OBJECT
private slots:
    // "-style NAME" on the command line chooses the style the program's own wraps; the test
    // runs with "-style Windows" and "-style Fusion" as well, DAYLOOM_STYLE naming the style.
    void theStyleChosenOnTheCommandLineIsTheOneInUse() {
        const QString chosen = qEnvironmentVariable("DAYLOOM_STYLE");
        platform::useStyle();
        auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style);
        if (!chosen.isEmpty())
            QCOMPARE(style->baseStyle()->name().toLower(), chosen.toLower());
    }

    void theMenuBarLoadsNoImagePluginAndLooksTheSame() {
        platform::useStyle();
        auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style);
        QMainWindow window;
        QMenuBar* bar = window.menuBar();
        bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Exit"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
#ifdef Q_OS_LINUX
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("imageformats"));
#endif
        auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(overflow);
        QVERIFY(!overflow->isVisible());
        QVERIFY(!overflow->icon().isNull());
        for (const auto which :
             {QStyle::SP_ToolBarHorizontalExtensionButton,
              QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_DialogOkButton}) {
            const QIcon own = style->standardIcon(which, nullptr, bar);
            const QIcon desktop = style->baseStyle()->standardIcon(which, nullptr, bar);
            for (const int size : {8, 16, 32})
                QCOMPARE(own.pixmap(size).toImage(), desktop.pixmap(size).toImage());
            QCOMPARE(own.availableSizes(), desktop.availableSizes());
        }
        QCOMPARE(overflow->icon().pixmap(16).toImage(),
                 style->baseStyle()
                     ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, bar)
                     .pixmap(16)
                     .toImage());
    }
};

QTEST_MAIN(StyleTest)
#include "tst_style.moc"
