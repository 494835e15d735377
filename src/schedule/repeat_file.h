#pragma once

#include "schedule/schedule_block.h"

#include <QString>
#include <QStringList>

#include <optional>

// repeat.sch: one section per weekday, a header line "[Name]" followed by that day's block.
namespace schedule {

inline const QString kRepeatFileName = QStringLiteral("repeat.sch");

QString sectionHeader(const QString& weekday);

// The first line of a text that reads exactly as a weekday's header: stored in a schedule, it
// would be taken for the start of that weekday's section.
std::optional<QString> headerLineIn(const QString& text, const QStringList& weekdays);

// Reads the weekday's section: the first line that reads as its header and the block after it.
// The block ends at the next weekday header at the latest, so a count that runs past its lines
// never takes in another weekday's section. Throws io::FileError 62 when the file has no such
// header or the block ends early, 13 for a count line that is no count; what was read until
// then stays in `into`.
void readSection(const QStringList& lines, const QString& weekday, const QStringList& weekdays,
                 Columns& into);

// Every weekday's header, each with an empty schedule.
QString defaultRepeatFile(const QStringList& weekdays);

// The file with the weekday's block replaced by `block` (which ends with CR LF) and the empty
// lines right after the old block dropped; everything else is kept line by line. The old block
// is taken as the reader would take it, but it never reaches into another weekday's header:
// a count that runs past one, or a count line that is no count, drops no other lines.
// Nothing when the file has no header for the weekday.
std::optional<QString> replaceSection(const QStringList& lines, const QString& weekday,
                                      const QString& block, const QStringList& weekdays);

} // namespace schedule
