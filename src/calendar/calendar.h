#pragma once

class Form1;

// The month view: grid of day cells, week numbers, month and year navigation, highlighting.
namespace calendar {

void attach(Form1& f);

void ResetDayNumbers(Form1& f);
void AlignMonthStart(Form1& f);
void UpdateWeekNumbers(Form1& f);
void ResetCellBackgrounds(Form1& f);

// The handlers of the Date frame, also reachable as the events raise them.
void Combo1_Click(Form1& f);
void Text1_Change(Form1& f);
void VScroll1_Change(Form1& f);
void Text1_KeyDown(Form1& f, int& keyCode);
void Combo1_KeyDown(Form1& f, int& keyCode);
void Combo1_KeyPress(int& charCode);

} // namespace calendar
