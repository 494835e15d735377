#pragma once

class Form1;

// The colours and font of the compact window, previewed on the example label.
namespace appearance {

void attach(Form1& f);

void ApplyBackColour(Form1& f);
void ApplyFontColour(Form1& f);

} // namespace appearance
