/*
 * Composes and reads today.sch, a date line followed by a block. The date decides first: for
 * another day the block is not even looked at, so a broken one goes unnoticed.
 */
#include "schedule/today_file.h"

#include "io/file_error.h"
#include "io/text_file.h"

namespace schedule {

QString placeholderTodayFile() {
    return QStringLiteral("0000-00-00") + io::kCrLf + QStringLiteral("0") + io::kCrLf;
}

QString todayFileText(const QString& date, const Columns& columns) {
    const QString block = blockText(columns);
    return date + io::kCrLf + block + (columns.activities.isEmpty() ? QString() : io::kCrLf);
}

std::optional<Columns> todaysColumns(const QStringList& lines, const QString& date) {
    if (lines.isEmpty())
        throw io::FileError(io::FileError::InputPastEnd);
    if (lines.first() != date)
        return std::nullopt;
    Columns columns;
    qsizetype pos = 1;
    readBlock(lines, pos, columns);
    return columns;
}

} // namespace schedule
