#pragma once

class Form1;

// Today's schedule and the weekly repeating schedule.
namespace schedule {

void attach(Form1& f);

void LoadTodaysSchedule(Form1& f);

} // namespace schedule
