/*
 * Sizes and centres the compact window's line; each length is halved first, so 4 and 3 give 1.
 */
#include "reminder/compact_window.h"

#include "app/font_table.h"

namespace reminder {

double maximizedFontSize(const QString& text) {
    return app::fontSize(text).value_or(double(app::kDefaultFontSize));
}

int centred(int outer, int inner) {
    return outer / 2 - inner / 2;
}

} // namespace reminder
