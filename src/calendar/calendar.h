#pragma once

class Form1;

// The month view: grid of day cells, week numbers, month and year navigation, highlighting.
namespace calendar {

void attach(Form1& f);

void ResetDayNumbers(Form1& f);
void AlignMonthStart(Form1& f);
void UpdateWeekNumbers(Form1& f);
void ResetCellBackgrounds(Form1& f);

} // namespace calendar
