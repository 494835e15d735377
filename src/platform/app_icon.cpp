#include "platform/app_icon.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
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
    QIcon own;
    for (const int n : {16, 32, 64})
        own.addFile(QStringLiteral(":/icons/dayloom-%1.png").arg(n), QSize(n, n));
    QApplication::setWindowIcon(own);
    if (fromTheme)
        new ThemeIconAfterFirstPaint(app, own);
}

} // namespace platform
