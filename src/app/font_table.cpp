/*
 * Lists the fonts on offer and turns a list position or a typed size into a usable value. Both
 * list functions read kFonts in its order, so positions agree: position 2 shows Comic Sans and
 * sets Comic Sans MS.
 */
#include "app/font_table.h"

#include "io/number_text.h"

#include <array>

namespace app {
namespace {

struct FontChoice {
    const char* shown;
    const char* font;
};

// Some items are shown under a shorter name than the font they set.
constexpr std::array<FontChoice, 7> kFonts = {{
    {"Arial", "Arial"},
    {"Arial Black", "Arial Black"},
    {"Comic Sans", "Comic Sans MS"},
    {"Courier", "Courier"},
    {"Sans Serif", "MS Sans Serif"},
    {"Times", "Times New Roman"},
    {"Verdana", "Verdana"},
}};

} // namespace

QStringList fontListItems() {
    QStringList items;
    for (const FontChoice& c : kFonts)
        items.append(QString::fromLatin1(c.shown));
    return items;
}

std::optional<QString> fontName(int position) {
    if (position < 0 || position >= int(kFonts.size()))
        return std::nullopt;
    return QString::fromLatin1(kFonts[std::size_t(position)].font);
}

std::optional<double> fontSize(const QString& text) {
    const std::optional<double> points = io::toNumber(text);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    if (!points || !(*points >= kSmallestFontSize && *points <= kLargestFontSize))
        return std::nullopt;
    return *points;
}

} // namespace app
