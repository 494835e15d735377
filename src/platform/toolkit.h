#pragma once

#include <memory>

class QApplication;

namespace platform {

// Makes the application object as the program runs it: on a Wayland session the X11 platform
// (only there may the compact strip stand where it must; the choice is not handed on to a
// restarted instance, which makes its own), no session bus started for it, each toolkit warning
// told once, the first-paint report, the style, the icon and the free faces for missing fonts.
// Its time is reported as the start's step "application".
std::unique_ptr<QApplication> makeApplication(int& argc, char** argv);

} // namespace platform
