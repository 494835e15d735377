/*
 * Calls here leave the form as it is: every body is empty.
 */
#include "app/appearance.h"

#include "app/form1.h"

namespace appearance {

void attach(Form1&) {}

void ApplyBackColour(Form1&) {}
void ApplyFontColour(Form1&) {}

} // namespace appearance
