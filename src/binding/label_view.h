#pragma once

#include "binding/view.h"

class QLabel;
namespace ui {
class Label;
}

namespace binding {

// A label: a QLabel with a filled background; a click of the left button is its Click.
class LabelView final : public View {
public:
    LabelView(ui::Label& label, QWidget* parent, Dispatch& dispatch);
    QWidget* widget() const override;
    void apply(ui::Prop prop) override;

protected:
    bool filter(QObject* watched, QEvent* event) override;

private:
    // Places the label and its text as the model holds them, but on the screen only.
    void fit();

    ui::Label& label_;
    QPointer<QLabel> widget_;
};

} // namespace binding
