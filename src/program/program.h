#pragma once

#include <memory>

namespace app {
class Form1;
}
namespace ui {
class Services;
}

// The one place that builds the windows and attaches every part of the program to them.
namespace program {

std::unique_ptr<app::Form1> build(ui::Services& services);

} // namespace program
