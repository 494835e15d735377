#include "platform/app_icon.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

#include <utility>

namespace platform {
namespace {

// Watches the whole program for its first paint, then swaps in the theme's icon and goes.
class ThemeIconAfterFirstPaint final : public QObject {
public:
    ThemeIconAfterFirstPaint(QApplication& app, QIcon own) : QObject(&app), own_(std::move(own)) {
        app.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(DAYLOOM_APP_ID), own_));
                deleteLater();
            });
        }
        return false;
    }

private:
    QIcon own_;
    bool painted_ = false;
};

} // namespace

void setApplicationIcon(QApplication& app, bool fromTheme) {
    // The compiled-in pictures are PNG, which Qt reads itself: told so, the reader asks no image
    // plugin whether it knows the file, so none is loaded for the icon.
    QIcon own;
    for (const int n : {16, 32, 64}) {
        QImageReader reader(QStringLiteral(":/icons/dayloom-%1.png").arg(n), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (!picture.isNull())
            own.addPixmap(QPixmap::fromImage(picture));
    }
    QApplication::setWindowIcon(own);
    if (fromTheme)
        new ThemeIconAfterFirstPaint(app, own);
}

} // namespace platform
