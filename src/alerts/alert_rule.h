#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>
#include <set>
#include <tuple>
#include <vector>

// When the lines of today's schedule alert: the rule, worked out tick by tick from the clock.
namespace alerts {

enum class AlertKind {
    // The activity's minute has come.
    AtTime,
    // The chosen number of minutes before it.
    Beforehand,
    // Its minute fell in a gap between two ticks (the machine slept).
    Missed,
};

// One alert of a line of today's schedule.
struct Alert {
    AlertKind kind = AlertKind::AtTime;
    // The line's position in the time column, from 0.
    int line = 0;
    // The activity text; "Activity" for an empty one.
    QString activity;
    // The line's time, HH:MM.
    QString time;
    // Beforehand: the whole minutes still left to the activity.
    int minutes = 0;
    // Alerted again by a snooze.
    bool snoozed = false;
    friend bool operator==(const Alert&, const Alert&) = default;
};

// What the desktop shows: "Lunch", "Lunch in 10 minutes", "Missed: Lunch at 12:00", "Lunch
// (snoozed)".
QString alertSummary(const Alert& alert);

// A line to alert again at a moment of the clock.
struct Snooze {
    QDateTime due;
    Alert alert;
};

// What the alerts remember from one tick to the next. Nothing of it outlives the program.
struct AlertMemory {
    // The clock at the previous tick; invalid before the first.
    QDateTime previous;
    // Each line alerted for its minute (at its time or as missed) and each warning given, by
    // day, line, minute of the day and whether it was the warning: a clock set back never
    // alerts again.
    std::set<std::tuple<qint64, int, int, bool>> done;
    std::vector<Snooze> snoozes;
    // The time column last read, and its lines that alert with their minutes of the day: read
    // again only when the column changes.
    QString times;
    std::vector<std::pair<int, int>> minutes;
};

inline constexpr int kSnoozeMinutes = 5;
// More than this between two ticks is a gap: the lines whose minute fell in it are missed.
inline constexpr qint64 kGapMilliseconds = 60 * 1000;

// The time of a time line that alerts: two digits of an hour from 00 to 23, a colon and two
// digits of a minute from 00 to 59. The ticker also counts down to a line such as 07:75; no
// clock ever shows that minute, so it never alerts.
std::optional<QTime> alertTime(QStringView line);

// The alerts of one tick at now, for the schedule's two columns as the ticker pairs them (lines
// ended by CR LF, time line n with activity line n). Each line of today whose minute the clock
// has reached since the previous tick alerts once: at its time, or as missed when more than a
// minute passed since that tick. With warnMinutes above 0 a line is also warned of once, that
// many minutes before it. Snoozes that have come due alert again. The first tick only takes
// note of the clock. Minutes are those the clock shows: a change to or from daylight saving
// time neither repeats nor skips a minute the clock passed through. Ordered by time.
std::vector<Alert> dueAlerts(AlertMemory& memory, const QString& activities, const QString& times,
                             const QDateTime& now, int warnMinutes);

// The alerts of a start, at the first tick's clock (memory.previous, after dueAlerts has taken
// note of it), for the lines passed since lastTick, the clock of the previous run's last tick:
// a line whose minute runs at the start alerts at its time, the lines passed since lastTick on
// the same day as missed, a warning due meanwhile late. Without a last tick of the same day
// (none, another day, later than the start) only the running minute alerts.
std::vector<Alert> startAlerts(AlertMemory& memory, const QString& activities, const QString& times,
                               const QDateTime& lastTick, int warnMinutes);

// What the tray shows at now: the time to the earliest line of today still to come (by the
// time, whatever its place in the column), as whole minutes, its seconds in the last minute
// ("45s"), whole hours from 100 minutes on ("3h"); the tooltip the next three activities with
// their times, each on a line, or that none is left today.
struct TrayText {
    QString count;
    QString tip;
};
TrayText trayText(const QString& activities, const QString& times, const QDateTime& now);

// The line of an alert alerts again kSnoozeMinutes after now, as at its time, marked snoozed.
void snooze(AlertMemory& memory, const Alert& alert, const QDateTime& now);

} // namespace alerts
