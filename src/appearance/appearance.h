#pragma once

#include <QString>

namespace app {
class Form1;
}
namespace ui {
class TextBox;
}

// The colours and font of the compact window, previewed on the example label.
namespace appearance {

// The six colour boxes (Text8 to Text13): a change applies the colour of its group (every write
// the routine makes raises Change again, nested, until nothing needs correcting); the focus
// selects the whole number; only a number from 0 up, or nothing, is taken, typed or pasted.
void ColourBox_Change(app::Form1& f, const ui::TextBox& box, void (*apply)(app::Form1&));
bool ColourBox_Accepts(const QString& text);
void ColourBox_KeyPress(const ui::TextBox& box, int& charCode);
// GotFocus of a number field (the colour boxes, the font size Text7): what is typed replaces the
// whole number.
void SelectAll(ui::TextBox& box);

// The font is chosen from the list only: the arrows move the selection, nothing edits it.
void Combo3_Click(app::Form1& f);
void Combo3_KeyDown(int& keyCode);
void Combo3_KeyPress(int& charCode);
// The font size box says when its text is no size the maximized mode takes.
void Text7_Change(app::Form1& f);

void ApplyBackColour(app::Form1& f);
void ApplyFontColour(app::Form1& f);

} // namespace appearance
