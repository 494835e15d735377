#pragma once

namespace binding {

// Runs the program: the real services, the main window drawn with widgets, its Load event,
// and the event loop until the main window unloads.
int run(int argc, char** argv);

} // namespace binding
