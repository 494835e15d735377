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
// Save, the Click of Command5: repeat.sch written with the shown weekday's section replaced, a
// failure told in a box, and for today's weekday the offer to save it as today's schedule too
// (through Command4's Click). Whether repeat.sch was written.
bool SaveWeekday(app::Form1& f);
void Command6_Click(app::Form1& f);

} // namespace schedule
