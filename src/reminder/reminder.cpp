#include "reminder/reminder.h"

#include "app/dates.h"
#include "app/font_table.h"
#include "app/form1.h"
#include "reminder/compact_window.h"
#include "reminder/reminder_line.h"

namespace reminder {

using app::Form1;
using app::Form2;

void Form2_Load(Form1& f, Form2& w) {
    f.services.makeTopmost(w);
}

void Timer1_Timer(Form1& f) {
    // One reading of the clock serves the line and the date check.
    const QDateTime now = f.services.now();
    const ReminderLine line =
        reminderLine(f.TodayActivitiesSnapshot, f.TodayTimesSnapshot, now.time());
    // Shown in a place too narrow for it, the line is cut before its countdown.
    f.Frame5.setKeptEnd(line.countdownEnd);
    f.Frame5.setCaption(line.panelCaption);
    // Touching the compact window loads it when it is not.
    Form2& w = f.form2();
    w.Label1.setKeptEnd(line.countdownEnd ? line.countdownEnd + 1 : 0);
    w.Label1.setCaption(line.stripCaption);
    // The compact mode leaves the window centred away from the left edge; the maximized mode and
    // a freshly loaded window stand at 0 and are left alone.
    if (w.left() != 0) {
        w.setWidth(w.Label1.width());
        w.setLeft(centred(f.services.screenSize().width(), w.width()));
    }
    // Checked last: a tick that finds a new day still shows the old day's line.
    if (app::dateText(now.date()).right(10) != f.Label44.caption().right(10))
        ui::raise(f.SelectToday);
}

void Command7_Click(Form1& f) {
    Form2& w = f.form2();
    w.setTop(0);
    w.setWidth(w.Label1.width());
    w.setLeft(centred(f.services.screenSize().width(), w.width()));
    w.Label1.setBackColor(f.Label51.backColor());
    w.Label1.setForeColor(f.Label51.foreColor());
    w.show();
    f.hide();
}

void Command9_Click(Form1& f) {
    Form2& w = f.form2();
    const QSize screen = f.services.screenSize();
    w.place(0, 0, screen.width(), screen.height());
    if (const std::optional<QString> name = app::fontName(f.Combo3.listIndex()))
        w.Label1.setFontName(*name);
    w.Label1.setFontSize(maximizedFontSize(f.Text7.text()));
    w.Label1.setLeft(centred(w.width(), w.Label1.width()));
    // The whole height of the line stands above the middle of the screen.
    w.Label1.setTop(w.height() / 2 - w.Label1.height());
    w.setBackColor(f.Label51.backColor());
    w.Label1.setBackColor(f.Label51.backColor());
    w.Label1.setForeColor(f.Label51.foreColor());
    f.hide();
    w.show();
}

void Form2_Click(Form1& f) {
    f.show();
    // Unloaded, the window loses its place, size, font and colours; the next tick loads it afresh.
    f.unloadForm2();
}

void TrayShowMain(Form1& f) {
    if (f.isUnloaded())
        return;
    if (f.form2Loaded() && f.form2().visible())
        f.form2().click();
    else
        f.show();
}

void TrayStrip(Form1& f) {
    if (f.isUnloaded())
        return;
    if (f.form2Loaded() && f.form2().visible())
        f.form2().click();
    f.Command7.click();
}

void TrayFullScreen(Form1& f) {
    if (f.isUnloaded())
        return;
    if (f.form2Loaded() && f.form2().visible())
        f.form2().click();
    f.Command9.click();
}

} // namespace reminder
