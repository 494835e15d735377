/*
 * Makes the main window and wires its events before the caller gets ownership.
 */
#include "program/program.h"

#include "app/form1.h"
#include "program/wiring.h"

namespace program {

std::unique_ptr<app::Form1> build(ui::Services& services) {
    auto form = std::make_unique<app::Form1>(services);
    wire(*form);
    return form;
}

} // namespace program
