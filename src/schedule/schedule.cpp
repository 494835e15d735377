#include "schedule/schedule.h"

#include "app/form1.h"
#include "schedule/repeating_schedule.h"
#include "schedule/time_entry.h"
#include "schedule/todays_schedule.h"

namespace schedule {

using app::Form1;

void attach(Form1& f) {
    f.Text4.onKeyPress = [&f](int& charCode) { TimeColumn_KeyPress(f.Text4, charCode); };
    f.Text6.onKeyPress = [&f](int& charCode) { TimeColumn_KeyPress(f.Text6, charCode); };
    f.Command3.onClick = [&f] { Command3_Click(f); };
    f.Command4.onClick = [&f] { Command4_Click(f); };
    f.Command5.onClick = [&f] { Command5_Click(f); };
    f.Command6.onClick = [&f] { Command6_Click(f); };
    f.Combo2.onClick = [&f] { Combo2_Click(f); };
}

void TimeColumn_KeyPress(ui::TextBox& box, int& charCode) {
    const TimeKey key = filterTimeKey(box.text(), box.selStart(), charCode);
    switch (key.action) {
    case TimeKey::Action::PassOn: return;
    case TimeKey::Action::Discard: charCode = 0; return;
    case TimeKey::Action::Insert:
        charCode = 0;
        box.setText(key.text);
        box.setSelStart(key.caret);
        return;
    }
}

} // namespace schedule
