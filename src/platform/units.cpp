/*
 * Converts lengths between twips and pixels by the primary screen's density, and builds Qt fonts
 * on top of the one form font.
 */
#include "platform/units.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace platform {

double twipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // An inch has 1440 twips, so 120 DPI gives 12 twips per pixel; a missing screen or a density
    // of zero counts as 96 DPI.
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int toPixels(int twips) {
    // Rounding loses the remainder: at 15 twips per pixel, 100 twips become 7 pixels, which
    // convert back to 105.
    return int(std::lround(twips / twipsPerPixel()));
}
int toTwips(int pixels) {
    return int(std::lround(pixels * twipsPerPixel()));
}

QFont formFont() {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    font.setPointSizeF(ui::Font{}.points);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setOverline(false);
    font.setStretch(QFont::Unstretched);
    font.setCapitalization(QFont::MixedCase);
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    font.setWordSpacing(0);
    font.setKerning(true);
    font.setFixedPitch(false);
    return font;
}

QFont toQFont(const ui::Font& f) {
    QFont font = formFont();
    if (!f.name.isEmpty()) {
        font.setFamilies({f.name});
    }
    // An unnamed font of default size keeps formFont's size; zero or negative points fall back to
    // the default.
    if (!f.name.isEmpty() || f.points != ui::Font{}.points)
        font.setPointSizeF(f.points > 0 ? f.points : ui::Font{}.points);
    return font;
}

} // namespace platform
