#include "app/font_table.h"

#include <array>

namespace appearance {

std::optional<QString> fontName(int position) {
    // Some items are shown under a shorter name than the font they set.
    static const std::array<QString, 7> names = {
        QStringLiteral("Arial"),   QStringLiteral("Arial Black"),     QStringLiteral("Comic Sans MS"),
        QStringLiteral("Courier"), QStringLiteral("MS Sans Serif"),   QStringLiteral("Times New Roman"),
        QStringLiteral("Verdana"),
    };
    if (position < 0 || position >= int(names.size()))
        return std::nullopt;
    return names[std::size_t(position)];
}

} // namespace appearance
