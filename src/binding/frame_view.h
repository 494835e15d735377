#pragma once

#include "binding/view.h"

class QGroupBox;
namespace ui {
class Frame;
}

namespace binding {

// A frame: a QGroupBox with its caption in the top border, holding its controls' widgets.
class FrameView final : public View {
public:
    FrameView(ui::Frame& frame, QWidget* parent, Dispatch& dispatch);
    QWidget* widget() const override;
    void apply(ui::Prop prop) override;

private:
    ui::Frame& frame_;
    QPointer<QGroupBox> widget_;
};

} // namespace binding
