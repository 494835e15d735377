#pragma once

class QApplication;

namespace platform {

// Gives every window the program's icon: at once the small pictures compiled into the
// executable, and after the first window has been painted the desktop's icon theme (an
// installed copy's icon in every size) when fromTheme, whose look-up would slow the start.
void setApplicationIcon(QApplication& app, bool fromTheme);

} // namespace platform
