#pragma once

class QWidget;

namespace platform {

// Keeps a top-level window above all other windows through the toolkit's stays-on-top flag. On
// Windows the native SetWindowPos(HWND_TOPMOST) follows at once and again after every change of
// the window's flags or handle. Under an X11 window manager it also asks,
// before the window is first shown, for the states above-others and (when the window keeps
// out of the task bar) skip-taskbar. Neither moves, sizes nor shows the window.
void keepAboveOthers(QWidget* window, bool inTaskbar);

} // namespace platform
