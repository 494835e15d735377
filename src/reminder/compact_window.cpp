#include "reminder/compact_window.h"

#include "app/font_table.h"
#include "io/number_text.h"

namespace reminder {

double maximizedFontSize(const QString& text) {
    const std::optional<double> points = io::toNumber(text);
    if (!points || !(*points >= 1 && *points <= 1000))
        return app::kDefaultFontSize;
    return *points;
}

int centred(int outer, int inner) {
    return outer / 2 - inner / 2;
}

} // namespace reminder
