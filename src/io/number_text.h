#pragma once

#include <QString>

#include <optional>

// Texts read as numbers, as the settings file and the colour boxes read them.
namespace io {

// A decimal number with blanks allowed around it: an optional sign, digits with an optional
// decimal point, an optional exponent. Anything else (an empty text too) is no number.
std::optional<double> toNumber(const QString& text);

// Only digits with at most one decimal point, no sign, no blanks: a number from 0 up as a
// colour box holds it.
std::optional<double> toPlainNumber(const QString& text);

// The nearest whole number, a half to the even one (2.5 gives 2, 3.5 gives 4).
long long roundHalfEven(double value);

} // namespace io
