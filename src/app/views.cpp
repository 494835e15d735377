/*
 * Connects the clicks of the three menu items to handlers that settings::read also calls directly
 * at start-up.
 */
#include "app/views.h"

#include "app/form1.h"

namespace views {

void attach(Form1& f) {
    f.calendar.onClick = [&f] { calendar_Click(f); };
    f.schedule.onClick = [&f] { schedule_Click(f); };
    f.activity.onClick = [&f] { activity_Click(f); };
}

void calendar_Click(Form1&) {}
void schedule_Click(Form1&) {}
void activity_Click(Form1&) {}

} // namespace views
