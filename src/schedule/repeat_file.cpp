/*
 * Builds, reads and replaces weekday sections in a text where a bracketed header line is followed
 * by a count and that day's lines. Reading and replacing both go to the first matching header and
 * pass on the headers of the given weekdays as block ends.
 */
#include "schedule/repeat_file.h"

#include "io/file_error.h"
#include "io/text_file.h"

namespace schedule {

std::optional<QString> headerLineIn(const QString& text, const QStringList& weekdays) {
    for (const QString& line : io::splitLines(text))
        for (const QString& day : weekdays)
            if (line == sectionHeader(day))
                return line;
    return std::nullopt;
}

QString sectionHeader(const QString& weekday) {
    return QLatin1Char('[') + weekday + QLatin1Char(']');
}

namespace {

QStringList headers(const QStringList& weekdays) {
    QStringList all;
    for (const QString& day : weekdays)
        all.append(sectionHeader(day));
    return all;
}

} // namespace

void readSection(const QStringList& lines, const QString& weekday, const QStringList& weekdays,
                 Columns& into) {
    qsizetype pos = lines.indexOf(sectionHeader(weekday));
    if (pos < 0)
        throw io::FileError(io::FileError::InputPastEnd);
    ++pos;
    readBlock(lines, pos, into, headers(weekdays));
}

QString defaultRepeatFile(const QStringList& weekdays) {
    QString text;
    for (const QString& day : weekdays)
        text += sectionHeader(day) + io::kCrLf + QStringLiteral("0") + io::kCrLf;
    return text;
}

std::optional<QString> replaceSection(const QStringList& lines, const QString& weekday,
                                      const QString& block, const QStringList& weekdays) {
    const qsizetype header = lines.indexOf(sectionHeader(weekday));
    if (header < 0)
        return std::nullopt;
    const QStringList ends = headers(weekdays);

    QString text;
    for (qsizetype i = 0; i <= header; ++i)
        text += lines[i] + io::kCrLf;
    // The block must bring its own count line and line ends, as nothing is added here.
    text += block;

    qsizetype pos = header + 1;
    if (pos < lines.size()) {
        // When no count follows the header, nothing old is dropped: those lines stay, after the
        // new block.
        if (const std::optional<long long> n = blockCount(lines[pos])) {
            ++pos;
            // Empty lines are skipped without being counted: a count of 2 over A, an empty line
            // and B drops all three. A header stops the skip, so too large a count leaves the next
            // weekday whole.
            for (long long k = *n; k > 0 && pos < lines.size() && !ends.contains(lines[pos]);
                 ++pos) {
                if (!lines[pos].isEmpty())
                    --k;
            }
            while (pos < lines.size() && lines[pos].isEmpty())
                ++pos;
        }
    }
    for (; pos < lines.size(); ++pos)
        text += lines[pos] + io::kCrLf;
    return text;
}

} // namespace schedule
