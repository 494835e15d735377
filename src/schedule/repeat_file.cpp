#include "schedule/repeat_file.h"

#include "io/text_file.h"
#include "schedule/schedule_block.h"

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
    QStringList headers;
    for (const QString& day : weekdays)
        headers.append(sectionHeader(day));

    QString text;
    for (qsizetype i = 0; i <= header; ++i)
        text += lines[i] + io::kCrLf;
    text += block;

    qsizetype pos = header + 1;
    if (pos < lines.size()) {
        if (const std::optional<long long> n = blockCount(lines[pos])) {
            ++pos;
            for (long long k = *n; k > 0 && pos < lines.size() && !headers.contains(lines[pos]);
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
