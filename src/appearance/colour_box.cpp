/*
 * Judges a colour box's text for the correction routine and filters typed characters. Unreadable
 * text needs filling and is never above the maximum, so the two corrections do not overlap.
 */
#include "appearance/colour_box.h"

#include "io/number_text.h"
#include "ui/control.h"

#include <algorithm>

namespace appearance {

bool needsFilling(const QString& text) {
    return !io::toPlainNumber(text).has_value();
}

bool aboveMaximum(const QString& text) {
    const auto v = io::toPlainNumber(text);
    return v && *v > 255;
}

int component(const QString& text) {
    // Works on uncorrected text too: "300" gives 255, "2.5" gives 2, unreadable text 0.
    const double v = std::clamp(io::toPlainNumber(text).value_or(0.0), 0.0, 255.0);
    return int(io::roundHalfEven(v));
}

bool acceptsChar(const QString& text, int selStart, int selLength, int charCode) {
    if (charCode == ui::key::Backspace || (charCode >= '0' && charCode <= '9'))
        return true;
    if (charCode != '.')
        return false;
    const int start = std::clamp(selStart, 0, int(text.size()));
    const int length = std::clamp(selLength, 0, int(text.size()) - start);
    // Judged on what the selection leaves: in "1.5", a point may replace ".5" but not the whole
    // text.
    const QString kept = QString(text).remove(start, length);
    return !kept.isEmpty() && !kept.contains(u'.');
}

} // namespace appearance
