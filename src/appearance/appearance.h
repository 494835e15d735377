#pragma once

namespace app {
class Form1;
}

// The colours and font of the compact window, previewed on the example label.
namespace appearance {

void attach(app::Form1& f);

void ApplyBackColour(app::Form1& f);
void ApplyFontColour(app::Form1& f);

} // namespace appearance
