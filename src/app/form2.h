#pragma once

#include "ui/controls.h"
#include "ui/window.h"

namespace app {

// The compact window: a borderless strip, not in the task bar, with the reminder line.
class Form2 final : public ui::Window {
public:
    explicit Form2(const ui::TextMeasurer& measurer);

    ui::Label Label1{this, this, QStringLiteral("Label1")};
};

} // namespace app
