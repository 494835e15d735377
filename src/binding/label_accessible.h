#pragma once

#include <functional>

class QLabel;
class QWidget;

namespace binding {

// What assistive technology reads for a label the binding draws: exactly the name the binding
// gives it. Qt would otherwise name a label without a caption after the frame around it, so an
// empty day cell would read as "Date"; an empty name now announces nothing.
void readOnlyItsName(QLabel* label);
// The day grid's focus mark stands on this cell, or on none.
void setFocusMark(QWidget* cell, bool on);
// The cell is the selected day, or not; a cell that is given this can be selected.
void setSelectedMark(QWidget* cell, bool on);
// The press action assistive technology offers for a named cell: it runs the function once the
// request has returned.
void setPressAction(QWidget* cell, std::function<void()> press);

// Keeps the interface above installed for as long as it lives.
class LabelAccessibility {
public:
    LabelAccessibility();
    ~LabelAccessibility();
    LabelAccessibility(const LabelAccessibility&) = delete;
    LabelAccessibility& operator=(const LabelAccessibility&) = delete;
};

} // namespace binding
