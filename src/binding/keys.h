#pragma once

class QKeyEvent;

// What a key event means to the model: its key code, its shift state and the character it
// types.
namespace binding {

// The model's key code of a key; 0 for a key the model has no code for.
int keyCode(const QKeyEvent* e);
// 1 Shift, 2 Ctrl, 4 Alt, added together.
int shiftState(const QKeyEvent* e);
// The character a key types, or 0 for a key that types none.
int charCode(const QKeyEvent* e);
// Tab and Shift+Tab move the focus: they belong to the window, never to a control.
bool movesFocus(const QKeyEvent* e);

} // namespace binding
