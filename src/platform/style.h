#pragma once

namespace platform {

// Gives the application the desktop's own style, changed in one way: the pictures of the menu
// bar's overflow buttons are read only when one is painted or measured. Every menu bar makes
// such a button as it is made, and reading its picture would load every image plugin before
// the first paint, for a button that a window whose menus fit never shows. Call it once, after
// the application object is made and before any widget.
void useStyle();

} // namespace platform
