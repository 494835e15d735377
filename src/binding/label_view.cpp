#include "binding/label_view.h"

#include "binding/convert.h"
#include "binding/dispatch.h"
#include "binding/label_accessible.h"
#include "ui/controls.h"
#include "ui/window.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace binding {
namespace {

Qt::Alignment alignment(ui::Align a) {
    switch (a) {
    case ui::Align::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case ui::Align::Right: return Qt::AlignRight | Qt::AlignTop;
    case ui::Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// A label that may carry a small triangle in its top right corner, in its text colour, so a
// marked day keeps the colours its number and background stand for.
class MarkedLabel final : public QLabel {
public:
    using QLabel::QLabel;
    bool marked = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!marked)
            return;
        QPainter p(this);
        const int side = std::max(4, width() / 4);
        const QPoint corner(width(), 0);
        const QPoint points[] = {corner, corner - QPoint(side, 0), corner + QPoint(0, side)};
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::WindowText));
        p.drawPolygon(points, 3);
    }
};

} // namespace

LabelView::LabelView(ui::Label& label, QWidget* parent, Dispatch& dispatch)
    : View(label, dispatch), label_(label), widget_(new MarkedLabel(parent)) {
    widget_->setObjectName(label.name());
    widget_->setTextFormat(Qt::PlainText);
    widget_->setMargin(0);
    readOnlyItsName(widget_);
    watch(widget_);
    if (parent && parent->isWindow())
        watch(parent);
}

void LabelView::fit() {
    const QRect model(toPixels(label_.left()), toPixels(label_.top()), toPixels(label_.width()),
                      toPixels(label_.height()));
    QWidget* window = widget_->parentWidget();
    QRect seen = model;
    if (window && window->isWindow()) {
        // On a window of its own (the compact window) a line longer than the screen is shown
        // where the screen shows it, cut in its middle: its start and its countdown are seen.
        // The model keeps the whole caption, and assistive technology reads it.
        const ui::Window& w = label_.window();
        QRect global = model.translated(toPixels(w.left()), toPixels(w.top()));
        QRect on = window->geometry();
        if (const QScreen* screen = window->screen())
            on &= screen->geometry();
        const int left = std::max(global.left(), on.left());
        const int right = std::min(global.right(), on.right());
        if (left <= right && (left != global.left() || right != global.right())) {
            global.setLeft(left);
            global.setRight(right);
            seen = global.translated(-window->geometry().topLeft());
        }
    }
    widget_->setGeometry(seen);
    const QString& caption = label_.caption();
    const QFontMetrics metrics(widget_->font());
    widget_->setText(seen.width() >= model.width()
                         ? caption
                         : cutToFit(metrics, caption, seen.width(), label_.keptEnd()));
}

QWidget* LabelView::widget() const {
    return widget_;
}

void LabelView::apply(ui::Prop prop) {
    if (widget_ && prop == ui::Prop::Geometry) {
        fit();
        return;
    }
    if (!widget_ || applyCommon(prop))
        return;
    switch (prop) {
    case ui::Prop::Caption: fit(); break;
    case ui::Prop::BackColor:
    case ui::Prop::ForeColor: setColours(widget_, label_.backColor(), label_.foreColor()); break;
    case ui::Prop::Font:
        widget_->setFont(toQFont(label_.font()));
        fit();
        break;
    case ui::Prop::Alignment: widget_->setAlignment(alignment(label_.alignment())); break;
    case ui::Prop::Shape:
        static_cast<MarkedLabel*>(widget_.data())->marked = label_.cornerMark();
        widget_->update();
        break;
    default: break;
    }
}

bool LabelView::filter(QObject* watched, QEvent* event) {
    if (watched != widget_) {
        // Its window moved or took another size: the part of the line on the screen changed.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
            event->type() == QEvent::Show)
            fit();
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    dispatch().run([this] { label_.click(); });
    return true;
}

} // namespace binding
