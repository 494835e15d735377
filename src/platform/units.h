#pragma once

#include "ui/control.h"

#include <QFont>

// The model's units on this screen: twips to pixels and back, and a model font as a Qt font.
namespace platform {

// Twips per logical pixel of the primary screen (15 at 96 DPI).
double twipsPerPixel();
int toPixels(int twips);
int toTwips(int pixels);

// The form's own font, that of every control that names none: the panels are laid out for it in
// twips, whatever font the desktop gives its own windows. Every attribute is set, so none is
// taken from the desktop's font.
QFont formFont();
// A model font as a Qt font: its face (through the free faces) and size on the form's font.
QFont toQFont(const ui::Font& f);

} // namespace platform
