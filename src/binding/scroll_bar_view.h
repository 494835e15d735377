#pragma once

#include "binding/view.h"

class QScrollBar;
namespace ui {
class ScrollBar;
}

namespace binding {

// A scroll bar: a vertical QScrollBar stepping by 1. A value the model refuses leaves the bar
// where the model stands.
class ScrollBarView final : public View {
public:
    ScrollBarView(ui::ScrollBar& bar, QWidget* parent, Dispatch& dispatch);
    QWidget* widget() const override;
    void apply(ui::Prop prop) override;

private:
    ui::ScrollBar& bar_;
    QPointer<QScrollBar> widget_;
};

} // namespace binding
