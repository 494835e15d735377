/*
 * Carries values between a scroll bar model and its Qt widget. A move of the widget goes through
 * the dispatch into the model, and the widget is then set again from the model, whether the value
 * was taken or refused.
 */
#include "binding/scroll_bar_view.h"

#include "binding/dispatch.h"
#include "ui/controls.h"

#include <QScrollBar>
#include <QSignalBlocker>

namespace binding {

ScrollBarView::ScrollBarView(ui::ScrollBar& bar, QWidget* parent, Dispatch& dispatch)
    : View(bar, dispatch), bar_(bar), widget_(new QScrollBar(Qt::Vertical, parent)) {
    widget_->setObjectName(bar.name());
    widget_->setSingleStep(1);
    widget_->setPageStep(1);
    connect(widget_, &QScrollBar::valueChanged, this, [this](int v) {
        if (detached())
            return;
        this->dispatch().run([this, v] {
            try {
                bar_.setValue(v);
            } catch (const ui::InvalidValue&) {
            }
            if (!detached())
                apply(ui::Prop::Value);
        });
    });
}

QWidget* ScrollBarView::widget() const {
    return widget_;
}

void ScrollBarView::apply(ui::Prop prop) {
    if (!widget_ || applyCommon(prop))
        return;
    // Without the block, a value set here, or one that setRange clamps to new limits, would come
    // back through valueChanged as a user's move.
    const QSignalBlocker block(widget_);
    if (prop == ui::Prop::Range)
        widget_->setRange(bar_.min(), bar_.max());
    else if (prop == ui::Prop::Value)
        widget_->setValue(bar_.value());
}

} // namespace binding
