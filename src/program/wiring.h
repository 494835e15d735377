#pragma once

namespace app {
class Form1;
class Form2;
} // namespace app

// The one place where the events of both windows get their handlers: each event's whole chain,
// written once, in the order its steps run.
namespace program {

// Every event of the main window, and the procedures of Form1 that one part owns and others
// call; the compact window is wired each time it is loaded.
void wire(app::Form1& f);

} // namespace program
