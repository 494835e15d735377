#pragma once

#include <memory>

namespace app {
class Form1;
}
namespace ui {
class Services;
}

// The one place that builds the windows; their events are wired by program/wiring.cpp.
namespace program {

std::unique_ptr<app::Form1> build(ui::Services& services);

} // namespace program
