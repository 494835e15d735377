#include "calendar/calendar.h"

#include "app/form1.h"

namespace calendar {

void attach(Form1&) {}

void ResetDayNumbers(Form1&) {}
void AlignMonthStart(Form1&) {}
void UpdateWeekNumbers(Form1&) {}
void ResetCellBackgrounds(Form1&) {}

} // namespace calendar
