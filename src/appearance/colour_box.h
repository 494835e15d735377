#pragma once

#include <QString>

// How a colour box's text is read and corrected: meant as a whole number from 0 to 255.
namespace appearance {

// An empty text, or one that is not a number from 0 up (a settings file edited by hand), is
// replaced by the routine's fill value.
bool needsFilling(const QString& text);

// A number above 255 is replaced by "255".
bool aboveMaximum(const QString& text);

// The component a corrected text gives: the number rounded half to even, kept within 0 to 255.
int component(const QString& text);

// Whether a typed character may enter a box holding text with the given selection: digits,
// Backspace, and a decimal point when the box keeps no other one and would not read "." alone.
bool acceptsChar(const QString& text, int selStart, int selLength, int charCode);

} // namespace appearance
