#pragma once

#include "binding/view.h"

class QPushButton;
class QShortcut;
namespace ui {
class Button;
}

namespace binding {

// A button: a QPushButton whose click is the button's Click. Its shortcut keys click it while
// the focus is inside the panel that holds it.
class ButtonView final : public View {
public:
    ButtonView(ui::Button& button, QWidget* parent, Dispatch& dispatch);
    QWidget* widget() const override;
    void apply(ui::Prop prop) override;

private:
    ui::Button& button_;
    QPointer<QPushButton> widget_;
    QPointer<QShortcut> shortcut_;
};

} // namespace binding
