#pragma once

#include "platform/units.h"
#include "ui/control.h"

#include <QColor>
#include <QString>

class QFontMetrics;
class QWidget;

// Conversions between the model's units and texts and the widgets'.
namespace binding {

using platform::formFont;
using platform::toPixels;
using platform::toQFont;
using platform::toTwips;
using platform::twipsPerPixel;

QColor toQColor(ui::Rgb c);
// Paints a widget's background and text in the model's colours.
void setColours(QWidget* w, ui::Rgb back, ui::Rgb fore);
// The form's own look, set on a window's panel area and every control in it: the form's font
// and a light palette (white fields and labels, black text, light grey buttons) in which every
// colour is set, so the desktop's font and palette never reach the panels.
void useFormLook(QWidget* w);
// A caption as a place of ROOM pixels shows it: whole when it fits, else cut in its middle,
// before its last KEPT characters when those fit.
QString cutToFit(const QFontMetrics& metrics, const QString& caption, int room, int kept);

// A model text holds CR LF line breaks, and may hold a lone CR or a lone LF as ordinary
// characters. A widget shows CR LF as its line break and the lone ones as the visible symbols
// for CR and LF, which the 8-bit code page cannot hold, so the mapping goes both ways losslessly.
QString toWidgetText(const QString& model);
QString toModelText(const QString& widget);
// Caret positions: the model counts a line break as two characters.
int toWidgetPos(const QString& model, int pos);
int toModelPos(const QString& widget, int pos);
// How many model characters from `start` the next `count` characters of the widget stand for
// (a line break counts two): an edit's span, found without walking the rest of the text.
int modelSpan(const QString& model, int start, int count);
// Drops the characters the 8-bit code page cannot hold, keeping the two line symbols.
QString representableOnly(const QString& widget);
// The text of a one-line field as the model may hold it: what the code page holds, without a
// line break of any kind (one would split a line of the settings file).
QString singleLine(const QString& widget);

} // namespace binding
