#pragma once

namespace app {
class Form1;
}

// Today's schedule: loaded for today, cleared and saved.
namespace schedule {

void LoadTodaysSchedule(app::Form1& f);

// Clear and Save.
void Command3_Click(app::Form1& f);
void Command4_Click(app::Form1& f);

} // namespace schedule
