#pragma once

#include <QString>

#include <array>

// The week numbers beside the six grid rows of a month.
namespace calendar {

using WeekCaptions = std::array<QString, 6>;

// Walks the months of the year from January up to the month with list index listIndex,
// counting grid rows: the row of January 1 is week 1, a row shared by the end of one month and
// the start of the next keeps its number. A row that holds no day is empty. The weekday of each
// first of month is read from its date text, as the grid reads it; a year text that names no
// date leaves every caption empty.
WeekCaptions weekNumbers(const QString& yearText, int listIndex);

} // namespace calendar
