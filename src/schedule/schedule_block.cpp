/*
 * Turns a pair of columns into the stored block and back. readBlock checks the count line with
 * blockCount, then deals the non-empty lines to the activities first and the times after.
 * blockText neither ends nor pairs lines, so columns need unevenColumnsMessage and terminated
 * before it.
 */
#include "schedule/schedule_block.h"

#include "io/file_error.h"
#include "io/text_file.h"

namespace schedule {

std::optional<long long> blockCount(const QString& line) {
    if (line.isEmpty())
        return std::nullopt;
    for (const QChar c : line) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Digits alone can still overflow a long long; such a line is no count either.
    bool ok = false;
    const long long n = line.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

void readBlock(const QStringList& lines, qsizetype& pos, Columns& into,
               const QStringList& sectionEnds) {
    if (pos >= lines.size())
        throw io::FileError(io::FileError::InputPastEnd);
    const std::optional<long long> n = blockCount(lines[pos]);
    if (!n)
        throw io::FileError(io::FileError::TypeMismatch);
    ++pos;
    // k counts down; the lines read while more than half remain are the activities.
    for (long long k = *n; k != 0;) {
        if (pos >= lines.size() || sectionEnds.contains(lines[pos]))
            throw io::FileError(io::FileError::InputPastEnd);
        // With N = 4, k = 4 and 3 go to the activities (4 > 0, 3 > 1), k = 2 and 1 to the times (2
        // > 2 fails).
        const QString& line = lines[pos++];
        if (line.isEmpty())
            continue;
        (k > *n - k ? into.activities : into.times) += line + io::kCrLf;
        // Empty lines do not get here: they move pos on but use up none of the count.
        --k;
    }
}

int nonEmptyLineCount(const QString& text) {
    int count = 0;
    for (const QString& line : io::splitLines(text)) {
        if (!line.isEmpty())
            ++count;
    }
    return count;
}

QString terminated(const QString& text) {
    if (text.isEmpty() || text.endsWith(io::kCrLf))
        return text;
    return text + io::kCrLf;
}

QString blockText(const Columns& columns) {
    if (columns.activities.isEmpty())
        return QStringLiteral("0") + io::kCrLf;
    // Twice the times stands for both columns, so their numbers must agree: 3 activities and 3
    // times store 6.
    return QString::number(2 * nonEmptyLineCount(columns.times)) + io::kCrLf + columns.activities +
           columns.times;
}

std::optional<QString> unevenColumnsMessage(const Columns& columns) {
    // Times without activities pass, since blockText stores them as a bare 0.
    if (columns.activities.isEmpty())
        return std::nullopt;
    const int activities = nonEmptyLineCount(columns.activities);
    const int times = nonEmptyLineCount(columns.times);
    if (activities == times)
        return std::nullopt;
    return QStringLiteral("The schedule has %1 %2 and %3 %4. Give every activity one time, "
                          "then save again.")
        .arg(activities)
        .arg(activities == 1 ? QStringLiteral("activity") : QStringLiteral("activities"))
        .arg(times)
        .arg(times == 1 ? QStringLiteral("time") : QStringLiteral("times"));
}

} // namespace schedule
