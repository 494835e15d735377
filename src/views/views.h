#pragma once

namespace app {
class Form1;
}

// The View menu: three groups of panels stacked from the top, the window sized to fit them.
namespace views {

void calendar_Click(app::Form1& f);
void schedule_Click(app::Form1& f);
void activity_Click(app::Form1& f);

} // namespace views
