#pragma once

#include "binding/view.h"

class QComboBox;
class QKeyEvent;
namespace ui {
class ComboBox;
}

namespace binding {

// A combo box: an editable QComboBox. A pick from the list is a model pick; the arrow keys go
// through KeyDown and then move the selection of the closed box.
class ComboBoxView final : public View {
public:
    ComboBoxView(ui::ComboBox& box, QWidget* parent, Dispatch& dispatch);
    QWidget* widget() const override;
    void apply(ui::Prop prop) override;

protected:
    bool filter(QObject* watched, QEvent* event) override;

private:
    bool key(const QKeyEvent* e);
    void edited(const QString& text);
    void showField();

    ui::ComboBox& box_;
    QPointer<QComboBox> widget_;
};

} // namespace binding
