#pragma once

#include <QString>

class FileError;
class Form1;

namespace ui {
class TextBox;
}

// Today's schedule and the weekly repeating schedule.
namespace schedule {

void attach(Form1& f);

void LoadTodaysSchedule(Form1& f);

// Today's schedule: Clear and Save.
void Command3_Click(Form1& f);
void Command4_Click(Form1& f);

// The repeating schedule: Save, Clear, and the choice of a weekday.
void Command5_Click(Form1& f);
void Command6_Click(Form1& f);
void Combo2_Click(Form1& f);

// KeyPress of a time column (Text4, Text6).
void TimeColumn_KeyPress(ui::TextBox& box, int& charCode);

// "Error nr." with the failure's number and description, as the schedules report failures.
QString errorMessage(const FileError& e);

} // namespace schedule
