#pragma once

#include "app/day_facts.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

// The month grid as texts: the day-cell captions of a month, from its length and the
// weekday of its first day.
namespace calendar {

using MonthCaptions = std::array<QString, app::kDayCells>;

// Whether February has 29 days: only the number formed by the year text's last two
// characters counts, which within 2003 to 2099 is the full leap-year rule.
bool leapByYearDigits(const QString& yearText);

// Days of the month with list index 0 (January) to 11 (December).
int monthLength(int listIndex, bool leap);

// The first of the month as the grid names it: year text, month number, "-01" (2004-3-01).
QString monthStartText(const QString& yearText, int listIndex);

// The date written year-month-day with the month and day without or with leading zeros; a null
// date when the text is no date.
QDate dateOfText(const QString& text);

// Weekday (1 Monday to 7 Sunday) of a date written year-month-day with the month and day
// without or with leading zeros; nothing when the text is no date.
std::optional<int> weekdayOfDateText(const QString& text);

// What resetting the day numbers leaves: "1" up to the month's last day in the first cells,
// every later cell empty.
MonthCaptions dayNumbers(int length);

// Moves the captions forward one cell at a time, the 37th wrapping to the 1st and 38th, until
// the Sunday cell of the first row shows 8 - weekday. A full cycle of 37 shifts at most, so
// captions that never meet the test come back unchanged instead of looping.
MonthCaptions alignMonthStart(MonthCaptions captions, int weekday);

// The aligned grid at once: day d in cell d + weekday - 1, every other cell empty.
MonthCaptions monthCaptions(int weekday, int length);

} // namespace calendar
