#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

// A calendar as the program hands it to the calendar file's writer: the program's own types,
// so nothing outside the module knows the library that writes and reads the files.
namespace ical {

// A display alert, this many minutes before the event's start (0 at the start).
struct Alarm {
    int minutesBefore = 0;
    QString description;
    bool operator==(const Alarm&) const = default;
};

struct Event {
    QString uid;
    // DTSTAMP and LAST-MODIFIED, in UTC.
    QDateTime stamp;
    // An all-day event covers `date` alone; otherwise it starts at `date` `time` on the wall
    // clock of the calendar's zone and lasts `minutes`.
    bool allDay = false;
    QDate date;
    QTime time;
    int minutes = 0;
    // 1 (Monday) to 7 (Sunday): repeats every week on that day; 0 for a single event.
    int weeklyOn = 0;
    // Days a weekly event leaves out, at its own time of day.
    QList<QDate> exceptions;
    QString summary;
    QString description;
    QString category;
    bool transparent = false;
    QList<Alarm> alarms;
    bool operator==(const Event&) const = default;
};

struct Calendar {
    QString productId;
    // The IANA name of the zone every timed event is in.
    QString zone;
    // A published file tells its readers how often to look again.
    bool published = false;
    QList<Event> events;
    bool operator==(const Calendar&) const = default;
};

} // namespace ical
