#include "program/program.h"

#include "alerts/alerts.h"
#include "app/form1.h"
#include "appearance/appearance.h"
#include "calendar/calendar.h"
#include "logon/logon.h"
#include "notes/notes.h"
#include "program/shell.h"
#include "program/unsaved_guard.h"
#include "reminder/reminder.h"
#include "schedule/schedule.h"
#include "views/views.h"

namespace program {

std::unique_ptr<app::Form1> build(ui::Services& services) {
    auto form = std::make_unique<app::Form1>(services);
    app::Form1& f = *form;
    attachShell(f);
    views::attach(f);
    appearance::attach(f);
    calendar::attach(f);
    notes::attach(f);
    schedule::attach(f);
    reminder::attach(f);
    alerts::attach(f);
    logon::attach(f);
    attachSettingsKeeper(f);

    f.SelectToday = [&f] { SelectToday(f); };
    f.attachForm2 = [&f](app::Form2& w) { reminder::attachForm2(f, w); };
    // An alert's own action shows the main window as a click on the compact window does.
    f.alertChannel.open = [&f](int) {
        if (!f.isUnloaded())
            reminder::Form2_Click(f);
    };
    // Last: it wraps the handlers the parts set.
    attachGuard(f);
    return form;
}

} // namespace program
