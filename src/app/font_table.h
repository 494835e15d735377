#pragma once

#include <QString>

#include <optional>

namespace appearance {

// The font name that a position of the font list stands for; nothing for no selection (-1)
// or a position outside the list.
std::optional<QString> fontName(int position);

} // namespace appearance
