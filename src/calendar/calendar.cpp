#include "calendar/calendar.h"

#include "app/captions.h"
#include "app/form1.h"
#include "app/year_range.h"
#include "calendar/month_grid.h"
#include "calendar/week_numbers.h"
#include "io/number_text.h"
#include "ui/control.h"

namespace calendar {
namespace {

using app::Form1;

const QString kFirstYear = QString::number(app::kFirstYear);
const QString kLastYear = QString::number(app::kLastYear);

// A year text is accepted when it reads as a number above 2002 and below 2100. A text that is
// no whole number in digits alone (letters, blanks, a fraction pasted in) is refused the same
// way: the grid, the note names and the week numbers are all read from the text itself.
bool yearInRange(const QString& text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    const auto v = io::toNumber(text);
    return v && *v >= app::kFirstYear && *v <= app::kLastYear;
}

// A cell's caption and the day it stands for change together.
void showDay(Form1& f, int n, const QString& caption) {
    f.dayFacts.setDay(n, caption.toInt());
    f.dayCell(n).setCaption(caption);
}

void writeCaptions(Form1& f, const MonthCaptions& captions) {
    for (int n = 1; n <= app::kDayCells; ++n)
        showDay(f, n, captions[n - 1]);
}

void paintBack(Form1& f, int n) {
    f.dayCell(n).setBackColor(f.dayColours.backOf(f.dayFacts.cell(n)));
}

MonthCaptions readCaptions(Form1& f) {
    MonthCaptions captions;
    for (int n = 1; n <= app::kDayCells; ++n)
        captions[n - 1] = f.dayCell(n).caption();
    return captions;
}

void showNoDaySelected(Form1& f) {
    f.dayFacts.setSelectedDay({});
    f.Frame2.setCaption(app::kNotesCaption);
    f.Command1.setEnabled(false);
}

} // namespace

void ResetDayNumbers(Form1& f) {
    // Label38 is never written here: it stays as the last alignment left it, always empty.
    const MonthCaptions numbers =
        dayNumbers(monthLength(f.Combo1.listIndex(), leapByYearDigits(f.Text1.text())));
    for (int n = 1; n < app::kDayCells; ++n)
        showDay(f, n, numbers[n - 1]);
}

void AlignMonthStart(Form1& f) {
    f.MonthStartDate = monthStartText(f.Text1.text(), f.Combo1.listIndex());
    f.dayFacts.setShownMonth(dateOfText(f.MonthStartDate));
    const auto weekday = weekdayOfDateText(f.MonthStartDate);
    if (!weekday)
        return;
    writeCaptions(f, alignMonthStart(readCaptions(f), *weekday));
}

void UpdateWeekNumbers(Form1& f) {
    if (f.Combo1.listIndex() < 0)
        return;
    const WeekCaptions rows = weekNumbers(f.Text1.text(), f.Combo1.listIndex());
    for (int k = 1; k <= 6; ++k)
        f.weekLabel(k).setCaption(rows[k - 1]);
}

void ResetCellBackgrounds(Form1& f) {
    // Every cell takes part, so a 31st standing in Label37 can carry today's mark too.
    for (int n = 1; n <= app::kDayCells; ++n) {
        f.dayFacts.setToday(n, false);
        f.dayFacts.setSelected(n, false);
        paintBack(f, n);
    }
    const QDate today = f.services.now().date();
    if (QString::number(today.year()) != f.Text1.text() ||
        today.month() - 1 != f.Combo1.listIndex())
        return;
    const QString day = QString::number(today.day());
    for (int n = 1; n <= app::kDayCells; ++n)
        if (f.dayCell(n).caption() == day) {
            f.dayFacts.setToday(n, true);
            paintBack(f, n);
        }
}

void Combo1_Click(Form1& f) {
    showNoDaySelected(f);
    ResetDayNumbers(f);
    AlignMonthStart(f);
    ResetCellBackgrounds(f);
    ui::raise(f.MarkNoteDays);
    UpdateWeekNumbers(f);
}

void Text1_Change(Form1& f) {
    // The reset raises this handler again, which refreshes for 2003; this run then repeats it.
    if (!yearInRange(f.Text1.text()))
        f.Text1.setText(kFirstYear);
    showNoDaySelected(f);
    ResetDayNumbers(f);
    AlignMonthStart(f);
    ui::raise(f.MarkNoteDays);
    ResetCellBackgrounds(f);
    UpdateWeekNumbers(f);
}

void VScroll1_Change(Form1& f) {
    f.Text1.setText(QString::number(app::yearForScrollValue(f.VScroll1.value())));
}

void Text1_KeyDown(Form1& f, int& keyCode) {
    // At the ends of the range the scroll bar refuses the step; that is ignored.
    try {
        if (keyCode == ui::key::Up || keyCode == ui::key::Right)
            f.VScroll1.setValue(f.VScroll1.value() - 1);
        else if (keyCode == ui::key::Down || keyCode == ui::key::Left)
            f.VScroll1.setValue(f.VScroll1.value() + 1);
    } catch (const ui::InvalidValue&) {
    }
    keyCode = 0;
    f.Text1.setSelStart(0);
}

void Combo1_KeyDown(Form1& f, int& keyCode) {
    const int month = f.Combo1.listIndex();
    const QString year = f.Text1.text();
    int step = 0;
    int newMonth = 0;
    if (keyCode == ui::key::Up) {
        if (month != 0 || year == kFirstYear)
            return;
        step = 1;
        newMonth = 11;
    } else if (keyCode == ui::key::Down) {
        if (month != 11 || year == kLastYear)
            return;
        step = -1;
        newMonth = 0;
    } else {
        keyCode = 0;
        return;
    }
    keyCode = 0;
    const int value = f.VScroll1.value() + step;
    // A scroll bar that does not stand for the shown year may refuse the step: then the
    // crossing is not made at all, rather than showing the other end of the same year.
    if (value < f.VScroll1.min() || value > f.VScroll1.max())
        return;
    f.VScroll1.setValue(value);
    f.Combo1.setListIndex(newMonth);
}

void Combo1_KeyPress(int& charCode) {
    charCode = 0;
}

} // namespace calendar
