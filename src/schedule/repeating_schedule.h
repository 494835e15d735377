#pragma once

namespace app {
class Form1;
}

// The weekly repeating schedule: the choice of a weekday, Save and Clear.
namespace schedule {

void Combo2_Click(app::Form1& f);
// The load of Combo2's Click without its recovery: a missing repeat.sch gives the empty schedule
// its default file would, and nothing is written. For a reload of what another program left.
void ReloadWeekday(app::Form1& f);
void Command5_Click(app::Form1& f);
void Command6_Click(app::Form1& f);

} // namespace schedule
