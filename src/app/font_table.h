#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The font size of the maximized mode while the size box holds none it can take.
inline constexpr int kDefaultFontSize = 32;

// The fonts of the font list, as the list shows them.
QStringList fontListItems();

// The font name that a position of the font list stands for; nothing for no selection (-1)
// or a position outside the list.
std::optional<QString> fontName(int position);

// The sizes the maximized mode takes from the font size box, in points.
inline constexpr double kSmallestFontSize = 1;
inline constexpr double kLargestFontSize = 1000;

// The size a font size box's text stands for: its number when it is one from the smallest to the
// largest size (fractions allowed, blanks around it); none for any other text.
std::optional<double> fontSize(const QString& text);

} // namespace app
