#include "binding/frame_view.h"

#include "binding/convert.h"
#include "ui/controls.h"

#include <QGroupBox>

namespace binding {

FrameView::FrameView(ui::Frame& frame, QWidget* parent, Dispatch& dispatch)
    : View(frame, dispatch), frame_(frame), widget_(new QGroupBox(parent)) {
    widget_->setObjectName(frame.name());
    setColours(widget_, ui::kWhite, ui::kBlack);
}

QWidget* FrameView::widget() const {
    return widget_;
}

void FrameView::apply(ui::Prop prop) {
    if (!widget_ || applyCommon(prop))
        return;
    if (prop == ui::Prop::Caption)
        widget_->setTitle(frame_.caption());
}

} // namespace binding
