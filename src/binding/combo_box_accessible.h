#pragma once

class QComboBox;

namespace binding {

// What assistive technology reads for a combo box the binding draws: the name the binding gives
// it (what it chooses: "Month"), its text as its value. Qt names a combo box after its text on
// Linux, as a toolkit whose combo boxes hold no name of their own would. The box keeps its list
// and its field as children and opens its list on a press.
void readItsNameAndValue(QComboBox* box);

// Keeps the interface above installed for as long as it lives.
class ComboBoxAccessibility {
public:
    ComboBoxAccessibility();
    ~ComboBoxAccessibility();
    ComboBoxAccessibility(const ComboBoxAccessibility&) = delete;
    ComboBoxAccessibility& operator=(const ComboBoxAccessibility&) = delete;
};

} // namespace binding
