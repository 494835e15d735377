#include "schedule/schedule.h"

#include "app/form1.h"

namespace schedule {

void attach(Form1&) {}

void LoadTodaysSchedule(Form1&) {}

} // namespace schedule
