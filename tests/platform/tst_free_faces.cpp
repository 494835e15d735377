#include "app/font_table.h"
#include "platform/free_faces.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

namespace {

// The family of the face that draws a text, as the toolkit chose it.
QString drawnFamily(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

} // namespace

class FreeFacesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::substituteFreeFaces(); }

    // Each face of the font list (the calendar's Times New Roman and Arial and the example
    // label's MS Sans Serif among them) is drawn in its free twin when it is not installed.
    void eachFaceOfTheListIsDrawnInItsFreeTwin_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("twin");
        QTest::addColumn<QString>("package");
        QTest::newRow("Arial") << 0 << "Liberation Sans"
                               << "fonts-liberation";
        QTest::newRow("Arial Black") << 1 << "DejaVu Sans"
                                     << "fonts-dejavu-core";
        QTest::newRow("Comic Sans") << 2 << "Comic Neue"
                                    << "fonts-comic-neue";
        QTest::newRow("Courier") << 3 << "Liberation Mono"
                                 << "fonts-liberation";
        QTest::newRow("Sans Serif") << 4 << "Liberation Sans"
                                    << "fonts-liberation";
        QTest::newRow("Times") << 5 << "Liberation Serif"
                               << "fonts-liberation";
        QTest::newRow("Verdana") << 6 << "DejaVu Sans"
                                 << "fonts-dejavu-core";
    }
    void eachFaceOfTheListIsDrawnInItsFreeTwin() {
        QFETCH(int, position);
        QFETCH(QString, twin);
        QFETCH(QString, package);
        const QString face = app::fontName(position).value();
        // Where the face itself is installed it is drawn as itself.
        const QString expected = QFontDatabase::hasFamily(face) ? face : twin;
        if (!QFontDatabase::hasFamily(expected))
            QSKIP(qPrintable(QStringLiteral("SKIP: %1 is not installed (Debian package %2)")
                                 .arg(expected, package)));
        QFont font(face);
        font.setPointSizeF(32);
        QImage image(400, 60, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        const QString line = QStringLiteral(" Time: 10:15:30  Lunch in 01:44:30 ");
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, line);
        QCOMPARE(QFontInfo(painter.font()).family(), expected);
        painter.end();
        QCOMPARE(drawnFamily(font, line).toLower(), expected.toLower());
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = image.pixel(x, y) != QColor(Qt::white).rgb();
        QVERIFY(inked);
    }
};

QTEST_MAIN(FreeFacesTest)
#include "tst_free_faces.moc"
