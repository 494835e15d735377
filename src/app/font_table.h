#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The fonts of the font list, as the list shows them.
QStringList fontListItems();

// The font name that a position of the font list stands for; nothing for no selection (-1)
// or a position outside the list.
std::optional<QString> fontName(int position);

// The sizes the maximized mode takes from the font size box, in points, and the one it takes for
// any other text.
inline constexpr double kSmallestFontSize = 1;
inline constexpr double kLargestFontSize = 1000;
inline constexpr double kFallbackFontSize = 32;

// The size a font size box's text stands for: its number when it is one from the smallest to the
// largest size (fractions allowed, blanks around it); none for any other text.
std::optional<double> fontSize(const QString& text);

} // namespace app
