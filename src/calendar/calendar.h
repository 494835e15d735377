#pragma once

namespace app {
class Form1;
}

// The month view: grid of day cells, week numbers, month and year navigation, highlighting.
namespace calendar {

void ResetDayNumbers(app::Form1& f);
void AlignMonthStart(app::Form1& f);
void UpdateWeekNumbers(app::Form1& f);
void ResetCellBackgrounds(app::Form1& f);

// The handlers of the Date frame, also reachable as the events raise them.
void Combo1_Click(app::Form1& f);
void Text1_Change(app::Form1& f);
void VScroll1_Change(app::Form1& f);
void Text1_KeyDown(app::Form1& f, int& keyCode);
void Combo1_KeyDown(app::Form1& f, int& keyCode);
void Combo1_KeyPress(int& charCode);

} // namespace calendar
