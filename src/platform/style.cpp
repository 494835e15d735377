/*
 * Wraps the application's style so that two icons are fetched late. Style hands out an icon driven
 * by a LaterIcon, whose drawing and measuring calls all pass through icon(). That asks the base
 * style once and keeps the answer.
 */
#include "platform/style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

#include <memory>
#include <optional>

namespace platform {
namespace {

// A standard icon of a style, asked of the style the first time the icon is drawn or measured.
class LaterIcon final : public QIconEngine {
public:
    LaterIcon(const QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : style_(style), which_(which), widget_(widget) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Claims an icon without loading it, even if the style later yields an empty one.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("dayloom-later"); }
    QIconEngine* clone() const override { return new LaterIcon(*this); }

private:
    // The optional tells "not asked yet" from "asked and empty", so an empty icon is kept too and
    // not asked for again.
    const QIcon& icon() {
        if (!icon_)
            icon_ = style_ ? style_->standardIcon(which_, nullptr, widget_.data()) : QIcon();
        return *icon_;
    }

    // An icon can outlive its style or widget; these pointers then turn null instead of dangling.
    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<const QWidget> widget_;
    std::optional<QIcon> icon_;
};

class Style final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        // A request with an option is answered at once, since LaterIcon keeps none. The base style
        // is passed because asking this one would return another LaterIcon without end.
        if (!option && (which == SP_ToolBarHorizontalExtensionButton ||
                        which == SP_ToolBarVerticalExtensionButton))
            return QIcon(new LaterIcon(baseStyle(), which, widget));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

void useStyle() {
    // The application takes ownership of the style.
    QApplication::setStyle(new Style);
}

} // namespace platform
