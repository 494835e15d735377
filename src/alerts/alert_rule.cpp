#include "alerts/alert_rule.h"

#include <QStringList>

#include <algorithm>

namespace alerts {
namespace {

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kDay = 24 * 60 * kMinute;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
int digit(QChar c) {
    return c.unicode() - u'0';
}

// A moment as the clock shows it, in milliseconds: the shown date and time of day, whatever the
// offset from UTC. Compared this way, an hour the clock shows twice is one hour of the schedule,
// and an hour it leaps over is still passed.
qint64 shown(const QDate& date, const QTime& time) {
    return date.toJulianDay() * kDay + time.msecsSinceStartOfDay();
}
qint64 shown(const QDateTime& at) {
    return shown(at.date(), at.time());
}

// The lines of a column as the ticker pairs them: split at CR LF only. The lines are short: a
// plain loop beats a general search.
std::vector<QStringView> columnLines(QStringView text) {
    std::vector<QStringView> lines;
    const QChar* c = text.data();
    qsizetype start = 0;
    for (qsizetype p = 0; p + 1 < text.size(); ++p) {
        if (c[p] == u'\r' && c[p + 1] == u'\n') {
            lines.push_back(text.mid(start, p - start));
            start = p + 2;
            ++p;
        }
    }
    if (start < text.size())
        lines.push_back(text.mid(start));
    return lines;
}

struct Timed {
    qint64 at;
    Alert alert;
};

} // namespace

QString alertSummary(const Alert& alert) {
    switch (alert.kind) {
    case AlertKind::AtTime:
        return alert.snoozed ? alert.activity + QStringLiteral(" (snoozed)") : alert.activity;
    case AlertKind::Beforehand:
        return alert.minutes == 1
                   ? alert.activity + QStringLiteral(" in 1 minute")
                   : QStringLiteral("%1 in %2 minutes").arg(alert.activity).arg(alert.minutes);
    case AlertKind::Missed:
        return QStringLiteral("Missed: %1 at %2").arg(alert.activity, alert.time);
    }
    return alert.activity;
}

std::optional<QTime> alertTime(QStringView line) {
    if (line.size() != 5 || !isDigit(line[0]) || !isDigit(line[1]) || line[2] != u':' ||
        !isDigit(line[3]) || !isDigit(line[4]))
        return std::nullopt;
    const int hour = digit(line[0]) * 10 + digit(line[1]);
    const int minute = digit(line[3]) * 10 + digit(line[4]);
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

namespace {

// The alerts of the lines whose minutes fall after `previous` up to `now`; with `gap`, those
// before now's minute as missed.
std::vector<Alert> alertsBetween(AlertMemory& memory, const QString& activities,
                                 const QString& times, const QDateTime& previous,
                                 const QDateTime& now, bool gap, int warnMinutes) {
    const qint64 from = shown(previous);
    const qint64 to = shown(now);
    const qint64 thisMinute = to - to % kMinute;
    const QDate today = now.date();
    const qint64 dayStart = shown(today, QTime(0, 0));
    const qint64 day = today.toJulianDay();

    if (memory.minutes.empty() || times != memory.times) {
        memory.times = times;
        memory.minutes.clear();
        const std::vector<QStringView> lines = columnLines(times);
        for (int n = 0; n < int(lines.size()); ++n)
            if (const std::optional<QTime> time = alertTime(lines[n]))
                memory.minutes.emplace_back(n, time->hour() * 60 + time->minute());
    }

    std::vector<Timed> due;
    std::vector<QStringView> activityLines;
    // Most ticks alert nothing: a line's texts are taken only when it is due.
    const auto alertOf = [&](int n, int minute, AlertKind kind) {
        if (activityLines.empty())
            activityLines = columnLines(activities);
        Alert alert;
        alert.kind = kind;
        alert.line = n;
        alert.time = QTime(minute / 60, minute % 60).toString(QStringLiteral("hh:mm"));
        alert.activity = n < int(activityLines.size()) ? activityLines[n].toString() : QString();
        if (alert.activity.isEmpty())
            alert.activity = QStringLiteral("Activity");
        return alert;
    };
    for (const auto& [n, minute] : memory.minutes) {
        // Only today's minutes: a line of yesterday's schedule is never alerted today.
        const qint64 at = dayStart + minute * kMinute;
        if (from < at && at <= to) {
            if (memory.done.insert({day, n, minute, false}).second)
                due.push_back(
                    {at, alertOf(n, minute,
                                 gap && at < thisMinute ? AlertKind::Missed : AlertKind::AtTime)});
            continue;
        }
        const qint64 warnAt = at - warnMinutes * kMinute;
        // A line already alerted (before the clock was set back) is not warned of.
        if (warnMinutes > 0 && warnAt >= dayStart && from < warnAt && warnAt <= to && at > to &&
            !memory.done.count({day, n, minute, false}) &&
            memory.done.insert({day, n, minute, true}).second) {
            Alert alert = alertOf(n, minute, AlertKind::Beforehand);
            // After a gap the warning comes late and says how long is really left.
            alert.minutes = int((at - to + kMinute - 1) / kMinute);
            due.push_back({warnAt, alert});
        }
    }

    for (auto it = memory.snoozes.begin(); it != memory.snoozes.end();) {
        if (it->due <= now) {
            due.push_back({shown(it->due), it->alert});
            it = memory.snoozes.erase(it);
        } else {
            ++it;
        }
    }

    std::stable_sort(due.begin(), due.end(),
                     [](const Timed& a, const Timed& b) { return a.at < b.at; });
    std::vector<Alert> alerts;
    alerts.reserve(due.size());
    for (Timed& t : due)
        alerts.push_back(std::move(t.alert));
    return alerts;
}

} // namespace

std::vector<Alert> dueAlerts(AlertMemory& memory, const QString& activities, const QString& times,
                             const QDateTime& now, int warnMinutes) {
    const QDateTime previous = memory.previous;
    memory.previous = now;
    if (!previous.isValid())
        return {};
    return alertsBetween(memory, activities, times, previous, now,
                         previous.msecsTo(now) > kGapMilliseconds, warnMinutes);
}

std::vector<Alert> startAlerts(AlertMemory& memory, const QString& activities, const QString& times,
                               const QDateTime& lastTick, int warnMinutes) {
    const QDateTime start = memory.previous;
    if (!start.isValid())
        return {};
    // Just before the running minute began: that minute alerts.
    QDateTime from = start.addMSecs(-start.time().second() * 1000 - start.time().msec() - 1);
    // The last tick as the start's clock shows it (a zone of the system that Qt cannot name
    // still has its offset).
    const QDateTime last =
        lastTick.isValid() ? lastTick.toOffsetFromUtc(start.offsetFromUtc()) : QDateTime();
    if (last.isValid() && last.date() == start.date() && shown(last) < shown(from))
        from = last;
    return alertsBetween(memory, activities, times, from, start, true, warnMinutes);
}

TrayText trayText(const QString& activities, const QString& times, const QDateTime& now) {
    const std::vector<QStringView> timeLines = columnLines(times);
    const std::vector<QStringView> activityLines = columnLines(activities);
    const int nowSeconds = now.time().msecsSinceStartOfDay() / 1000;
    // Lines to come by their minute, in the column's order within one minute.
    std::vector<std::pair<int, int>> coming;
    for (int n = 0; n < int(timeLines.size()); ++n)
        if (const std::optional<QTime> t = alertTime(timeLines[n]);
            t && t->msecsSinceStartOfDay() / 1000 > nowSeconds)
            coming.emplace_back(t->msecsSinceStartOfDay() / 1000, n);
    std::stable_sort(coming.begin(), coming.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    TrayText text;
    QStringList tip;
    if (coming.empty()) {
        tip << QStringLiteral("No more activities today");
        text.tip = tip.join(QLatin1Char('\n'));
        return text;
    }
    const int left = coming.front().first - nowSeconds;
    if (left < 60)
        text.count = QStringLiteral("%1s").arg(left);
    else if (left < 100 * 60)
        text.count = QString::number(left / 60);
    else
        text.count = QStringLiteral("%1h").arg(left / 3600);
    for (std::size_t i = 0; i < coming.size() && i < 3; ++i) {
        const int n = coming[i].second;
        QString activity = n < int(activityLines.size()) ? activityLines[n].toString() : QString();
        if (activity.isEmpty())
            activity = QStringLiteral("Activity");
        tip << activity + QLatin1Char(' ') + timeLines[n].toString();
    }
    text.tip = tip.join(QLatin1Char('\n'));
    return text;
}

void snooze(AlertMemory& memory, const Alert& alert, const QDateTime& now) {
    Alert again = alert;
    again.kind = AlertKind::AtTime;
    again.minutes = 0;
    again.snoozed = true;
    memory.snoozes.push_back({now.addSecs(kSnoozeMinutes * 60), again});
}

} // namespace alerts
