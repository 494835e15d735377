#pragma once

#include <QString>

namespace reminder {

// The font size in points that the maximized mode takes from the size box: its number when it
// holds one from 1 to 1000 (fractions allowed, blanks around it), otherwise the default size.
double maximizedFontSize(const QString& text);

// The place that centres an inner length in an outer one.
int centred(int outer, int inner);

} // namespace reminder
