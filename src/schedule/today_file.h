#pragma once

#include "schedule/schedule_block.h"

#include <QString>
#include <QStringList>

// today.sch: the date text of the day the schedule was saved for, then its block.
namespace schedule {

inline const QString kTodayFileName = QStringLiteral("today.sch");

// The file that stands for "no schedule saved": its date is never a real one.
QString placeholderTodayFile();

// The saved file for columns whose lines Save has ended.
QString todayFileText(const QString& date, const Columns& columns);

// The schedule the file holds for the date, or nothing when it was saved for another day.
// Throws io::FileError for a file that cannot be read as one (empty, bad count, ended early).
std::optional<Columns> todaysColumns(const QStringList& lines, const QString& date);

} // namespace schedule
