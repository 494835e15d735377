#include "platform/units.h"

#include <QApplication>
#include <QScreen>

#include <cmath>

namespace platform {

double twipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int toPixels(int twips) {
    return int(std::lround(twips / twipsPerPixel()));
}
int toTwips(int pixels) {
    return int(std::lround(pixels * twipsPerPixel()));
}

QFont toQFont(const ui::Font& f) {
    QFont font = QApplication::font();
    if (!f.name.isEmpty()) {
        font.setFamilies({f.name});
    }
    if (!f.name.isEmpty() || f.points != ui::Font{}.points)
        font.setPointSizeF(f.points > 0 ? f.points : ui::Font{}.points);
    return font;
}

} // namespace platform
