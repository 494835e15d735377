// Windows above others where the build found no X11 library: the toolkit's flag alone, which
// the platform plugin hands to the window system as it can.
#include "platform/window_state.h"

#include <QWidget>

namespace platform {

void keepAboveOthers(QWidget* window, bool) {
    if (!window)
        return;
    // Set on a hidden window, the hint neither shows nor moves it; the toolkit keeps it through
    // every later change of the window's flags that carries it over.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace platform
