/*
 * Carries out filterTimeKey's verdict on a time box: the key passes unchanged, is dropped by
 * setting its code to 0, or is replaced by finished text.
 */
#include "schedule/schedule.h"

#include "schedule/time_entry.h"
#include "ui/controls.h"

namespace schedule {

void TimeColumn_KeyPress(ui::TextBox& box, int& charCode) {
    const TimeKey key = filterTimeKey(box.text(), box.selStart(), charCode);
    switch (key.action) {
    case TimeKey::Action::PassOn: return;
    case TimeKey::Action::Discard: charCode = 0; return;
    case TimeKey::Action::Insert:
        charCode = 0;
        box.setText(key.text);
        // Must follow setText, which puts the caret back to 0.
        box.setSelStart(key.caret);
        return;
    }
}

} // namespace schedule
