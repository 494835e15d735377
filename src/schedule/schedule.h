#pragma once

namespace ui {
class TextBox;
}

// Today's schedule and the weekly repeating schedule: the handlers of both panels.
namespace schedule {

// KeyPress of a time column (Text4, Text6).
void TimeColumn_KeyPress(ui::TextBox& box, int& charCode);

} // namespace schedule
