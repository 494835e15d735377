#pragma once

namespace app {
class Form1;
}

// Today's schedule: loaded for today, cleared and saved.
namespace schedule {

void LoadTodaysSchedule(app::Form1& f);

// Clear, the Click of Command3.
void Command3_Click(app::Form1& f);
// Save, the Click of Command4: today.sch written and the reminder snapshot taken; a failure is
// told in a box. Whether the schedule was saved.
bool SaveTodaysSchedule(app::Form1& f);

} // namespace schedule
