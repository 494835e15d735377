/*
 * Shows or hides three stacked groups of panels and keeps the rows closed up and the window's
 * height in step. Frame1 and Frame2 form the top group, Frame3 and Frame4 the next, and Frame5 the
 * last. A click flips the menu check, moves the rows below the group and adds or takes off the
 * group's height. The state the handlers share is what is visible: each one asks about the other
 * groups to place rows and to learn whether it is the only one on screen.
 */
#include "views/views.h"

#include "app/form1.h"
#include "app/panels.h"

namespace views {
namespace {

using app::Form1;
using app::kFirstRowTop;
constexpr int kGap = app::kPanelGap;
constexpr int kCalendarPitch = app::kCalendarRowPitch;
constexpr int kSchedulePitch = app::kScheduleRowPitch;

} // namespace

// Each toggle changes the height by relative steps, in the order given, so the window grows
// or shrinks by exactly the group it shows or hides; the bottom margin goes with the last
// group and comes back with the first.

void calendar_Click(Form1& f) {
    if (f.calendar.checked()) {
        f.calendar.setChecked(false);
        f.setHeight(f.height() - (f.Frame1.height() + kGap));
        // Only the other groups are asked, so it does not matter that Frame1 is still visible
        // here. Showing all three from none adds their three heights and four gaps, in whatever
        // order they are clicked.
        if (!f.Frame3.visible() && !f.Frame5.visible())
            f.setHeight(f.height() - kGap);
        f.Frame1.setVisible(false);
        f.Frame2.setVisible(false);
        f.Frame3.setTop(kFirstRowTop);
        f.Frame4.setTop(kFirstRowTop);
        f.Frame5.setTop(kFirstRowTop + (f.Frame3.visible() ? kSchedulePitch : 0));
    } else {
        f.calendar.setChecked(true);
        // schedule_Click reaches this same row as kFirstRowTop + kCalendarPitch, so the constants
        // must agree, or the row would stand differently depending on which group was toggled
        // last.
        f.Frame3.setTop(app::kScheduleRowTop);
        f.Frame4.setTop(app::kScheduleRowTop);
        f.Frame5.setTop(app::kScheduleRowTop + (f.Frame3.visible() ? kSchedulePitch : 0));
        f.setHeight(f.height() + f.Frame1.height() + kGap);
        if (!f.Frame3.visible() && !f.Frame5.visible())
            f.setHeight(f.height() + kGap);
        f.Frame1.setVisible(true);
        f.Frame2.setVisible(true);
    }
}

void schedule_Click(Form1& f) {
    if (f.schedule.checked()) {
        f.schedule.setChecked(false);
        f.Frame3.setVisible(false);
        f.Frame4.setVisible(false);
        f.Frame5.setTop(kFirstRowTop + (f.Frame1.visible() ? kCalendarPitch : 0));
        f.setHeight(f.height() - (f.Frame3.height() + kGap));
        if (!f.Frame1.visible() && !f.Frame5.visible())
            f.setHeight(f.height() - kGap);
    } else {
        f.schedule.setChecked(true);
        const int top = kFirstRowTop + (f.Frame1.visible() ? kCalendarPitch : 0);
        // calendar_Click also moves these frames while they are hidden, but the top is worked out
        // afresh here.
        f.Frame3.setTop(top);
        f.Frame4.setTop(top);
        f.Frame5.setTop(top + kSchedulePitch);
        f.Frame3.setVisible(true);
        f.Frame4.setVisible(true);
        f.setHeight(f.height() + f.Frame3.height() + kGap);
        if (!f.Frame1.visible() && !f.Frame5.visible())
            f.setHeight(f.height() + kGap);
    }
}

void activity_Click(Form1& f) {
    if (f.activity.checked()) {
        f.activity.setChecked(false);
        f.Frame5.setVisible(false);
        f.setHeight(f.height() - (f.Frame5.height() + kGap));
        if (!f.Frame1.visible() && !f.Frame3.visible())
            f.setHeight(f.height() - kGap);
    } else {
        f.activity.setChecked(true);
        const bool calendarShown = f.Frame1.visible();
        const bool scheduleShown = f.Frame3.visible();
        if (!calendarShown && !scheduleShown)
            f.setHeight(f.height() + kGap);
        f.setHeight(f.height() + f.Frame5.height() + kGap);
        // Nothing stands below Frame5, so this handler moves no other row.
        f.Frame5.setTop(kFirstRowTop + (calendarShown ? kCalendarPitch : 0) +
                        (scheduleShown ? kSchedulePitch : 0));
        f.Frame5.setVisible(true);
    }
}

} // namespace views
