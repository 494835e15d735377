#include "reminder/reminder_line.h"

#include <QStringView>

#include <optional>

namespace reminder {
namespace {

QString twoDigits(int value) {
    return value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
}

int digit(QChar c) {
    return c.unicode() - u'0';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

struct HourMinute {
    int hour;
    int minute;
};

// The hour and minute of a time line of the form HH:MM; nothing for any other line. Both are
// taken as two-digit numbers as they stand, so 07:75 is the hour 7 and the minute 75.
std::optional<HourMinute> timeOf(QStringView line) {
    if (line.size() != 5 || !isDigit(line[0]) || !isDigit(line[1]) || line[2] != u':' ||
        !isDigit(line[3]) || !isDigit(line[4]))
        return std::nullopt;
    return HourMinute{digit(line[0]) * 10 + digit(line[1]), digit(line[3]) * 10 + digit(line[4])};
}

// Where the first CR LF stands, or -1. A lone CR or LF is an ordinary character of its line.
// The lines are short: a plain loop beats a general search.
qsizetype lineBreakIn(QStringView text) {
    const QChar* c = text.data();
    for (qsizetype p = 0; p + 1 < text.size(); ++p)
        if (c[p] == u'\r' && c[p + 1] == u'\n')
            return p;
    return -1;
}

// Splits the first line off a text: the line, and the rest after its CR LF (nothing when the
// text holds no CR LF).
QStringView takeLine(QStringView& text) {
    const qsizetype end = lineBreakIn(text);
    const QStringView line = end < 0 ? text : text.left(end);
    text = end < 0 ? QStringView() : text.mid(end + 2);
    return line;
}

} // namespace

QString clockText(const QTime& now) {
    return twoDigits(now.hour()) + QLatin1Char(':') + twoDigits(now.minute()) + QLatin1Char(':') +
           twoDigits(now.second()) + QLatin1Char(' ');
}

ReminderLine reminderLine(const QString& activities, const QString& times, const QTime& now) {
    ReminderLine line;
    line.clock = clockText(now);

    QStringView t = times;
    QStringView a = activities;
    std::optional<HourMinute> next;
    // A text shorter than four characters can hold no further time line.
    while (t.size() >= 4) {
        const std::optional<HourMinute> at = timeOf(takeLine(t));
        if (at &&
            (at->hour > now.hour() || (at->hour == now.hour() && at->minute > now.minute()))) {
            next = at;
            break;
        }
        takeLine(a);
    }

    QString reminder = line.clock;
    if (next) {
        // Counted down field by field, to the activity's minute at 0 seconds.
        int h = next->hour - now.hour();
        int m = next->minute - now.minute();
        int s = -now.second();
        if (s < 0) {
            s += 60;
            --m;
        }
        if (m < 0) {
            m += 60;
            --h;
        }
        line.hasNext = true;
        line.activity = takeLine(a).toString();
        line.countdown =
            twoDigits(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(s);
        reminder += QLatin1Char(' ') + line.activity + QStringLiteral(" in ") + line.countdown;
    }
    line.panelCaption = QStringLiteral("Next Activity: ") + reminder.mid(9);
    line.stripCaption = QStringLiteral(" Time: ") + reminder + QLatin1Char(' ');
    line.countdownEnd = line.hasNext ? int(line.countdown.size()) + 4 : 0;
    return line;
}

} // namespace reminder
