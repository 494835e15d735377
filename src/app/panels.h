#pragma once

// Where the panel rows of the main window stand, in twips. The calendar and notes panels share
// the first row, the two schedule panels the second, and the reminder panel lies below them.
// A row's pitch is the distance from its top to the top of the row below it; hiding a row
// moves the rows below it up by its pitch.
namespace app {

inline constexpr int kFirstRowTop = 120;
inline constexpr int kCalendarRowHeight = 2775;
inline constexpr int kCalendarRowPitch = 2880;
inline constexpr int kScheduleRowHeight = 3855;
inline constexpr int kScheduleRowPitch = 3960;
inline constexpr int kReminderHeight = 1935;

// The tops as the rows stand with every row above them shown.
inline constexpr int kScheduleRowTop = kFirstRowTop + kCalendarRowPitch;
inline constexpr int kReminderTop = kScheduleRowTop + kScheduleRowPitch;

// The window grows or shrinks by a panel's height and this gap; the margin below the lowest
// row is the same gap.
inline constexpr int kPanelGap = 120;
// The window's outer height at load: the calendar row alone.
inline constexpr int kMainWindowHeight = 3675;

} // namespace app
