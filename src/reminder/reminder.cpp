#include "reminder/reminder.h"

#include "app/dates.h"
#include "app/form1.h"

namespace reminder {

using app::Form1;
using app::Form2;

void attach(Form1& f) { f.Timer1.onTimer = [&f] { Timer1_Timer(f); }; }

void attachForm2(Form1& f, Form2& w) {
    w.onLoad = [&f, &w] { f.services.makeTopmost(w); };
}

void Timer1_Timer(Form1& f) {
    // Touching the compact window loads it; the reminder line arrives with the ticker itself.
    f.form2();
    if (app::todayText(f.services).right(10) != f.Label44.caption().right(10))
        ui::raise(f.SelectToday);
}

} // namespace reminder
