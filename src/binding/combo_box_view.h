#pragma once

#include "binding/view.h"

class QComboBox;
class QLabel;
class QKeyEvent;
namespace ui {
class ComboBox;
}

namespace binding {

// A combo box: an editable QComboBox. A pick from the list is a model pick; the arrow keys go
// through KeyDown and then move the selection of the closed box; F4 and Alt+Down open the list,
// where Enter picks as the mouse does. An edit of the field that does
// not come from the keyboard (its context menu, a drop, a middle-click paste) meets the same
// rule as typing: each character it inserts goes through KeyDown and KeyPress, a deletion
// through KeyDown as the Delete key. So a box that discards every typed character, as the month
// box and the font list do, takes none of these edits either and keeps its selection.
class ComboBoxView final : public View {
public:
    ComboBoxView(ui::ComboBox& box, QWidget* parent, Dispatch& dispatch);
    QWidget* widget() const override;
    void apply(ui::Prop prop) override;

protected:
    void showName(const QString& name) override;
    bool filter(QObject* watched, QEvent* event) override;

private:
    bool key(const QKeyEvent* e);
    void edited(const QString& text);
    void editedOtherwise(const QString& text);
    void showField();

    ui::ComboBox& box_;
    QPointer<QComboBox> widget_;
    // Assistive technology on Linux reads a combo box's text as its name and takes the name
    // from a label whose buddy it is; this one is never shown.
    QPointer<QLabel> nameLabel_;
    // A key let through to the field is being handled there: an edit now is typed.
    bool typing_ = false;
};

// An arrow key in a closed combo box, as the keyboard gives it: KeyDown first, then, unless the
// handler discarded it, Up or Down moves the selection by one entry, which raises Click.
void arrowKey(ui::ComboBox& box, int keyCode);

} // namespace binding
