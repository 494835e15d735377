#pragma once

#include "ui/control.h"

#include <QFont>

// The model's units on this screen: twips to pixels and back, and a model font as a Qt font.
namespace platform {

// Twips per logical pixel of the primary screen (15 at 96 DPI).
double twipsPerPixel();
int toPixels(int twips);
int toTwips(int pixels);

QFont toQFont(const ui::Font& f);

} // namespace platform
