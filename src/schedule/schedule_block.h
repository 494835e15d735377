#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace io {
class LineReader;
}

// A schedule as two columns of lines paired by position, and its stored form: a count line N
// followed by N non-empty lines, the activities first and the times after them.
namespace schedule {

struct Columns {
    QString activities;
    QString times;

    bool operator==(const Columns&) const = default;
};

// The count of a block: decimal digits only, no sign and no blanks.
std::optional<long long> blockCount(const QString& line);

// Reads the block whose count line is lines[pos], appending each counted line and a CR LF to
// `into` (the first N - N/2 to the activities, the rest to the times) and skipping empty lines.
// Leaves pos after the last counted line. A line among `sectionEnds` (the weekday headers of
// repeat.sch) ends the block as the end of the lines does, and is not read. Throws
// io::FileError 13 for a count line that is no count and 62 when the lines or the section end
// first; what was read until then stays in `into`.
void readBlock(const QStringList& lines, qsizetype& pos, Columns& into,
               const QStringList& sectionEnds = {});

int nonEmptyLineCount(const QString& text);

// The text ended by CR LF; an empty text, or one already ended so, as it is.
QString terminated(const QString& text);

// A block for columns whose lines the caller has ended: the count, then both columns as they
// are. Empty activities store no schedule, whatever the times hold.
QString blockText(const Columns& columns);

// Why columns cannot be stored as a block that reads back as typed: the activities and times
// differ in number. Nothing when they can.
std::optional<QString> unevenColumnsMessage(const Columns& columns);

} // namespace schedule
