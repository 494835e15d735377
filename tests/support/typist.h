#pragma once

#include "ui/controls.h"

// Types into model boxes as a user types into the real widgets, so scenarios need no widget:
// what a box does with a key or a typed character once the handlers let it through. A key
// that produces no character raises KeyDown, whose discard cancels the key. A typed character
// raises KeyDown with its key code and then KeyPress: only KeyPress can discard it.
namespace typist {

void pressKey(ui::TextBox& box, int keyCode);
void type(ui::TextBox& box, int charCode);
void typeText(ui::TextBox& box, const QString& text);

void pressKey(ui::ComboBox& box, int keyCode);
void type(ui::ComboBox& box, int charCode);

} // namespace typist
