#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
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

// A calendar file as read: each event, journal entry or task in the program's own terms, the
// times already placed on the system's wall clock.
struct Moment {
    // A date alone (VALUE=DATE): never moved through a zone.
    bool dateOnly = false;
    // A time of no zone: taken as it stands.
    bool floating = false;
    // The wall time as written (a date, or a floating time); for a time in a zone or in UTC,
    // the instant as seconds since 1970 in `utc`, placed on the system's clock by the reader.
    QDate date;
    QTime time;
    qint64 utc = 0;
    bool valid() const { return date.isValid(); }
    bool operator==(const Moment&) const = default;
};

struct ReadItem {
    enum class Kind { Event, Journal, Task, Other };
    Kind kind = Kind::Event;
    QString uid;
    QString summary;
    QString description;
    Moment start;
    // The end as written (DTEND, or DTSTART and DURATION), for a span of days.
    Moment end;
    // The repeat rule's parts; an empty frequency for none.
    QString frequency;
    int interval = 1;
    QStringList byDay;
    bool hasCount = false;
    Moment until;
    QList<Moment> exceptions;
    // A RECURRENCE-ID: this item overrides one occurrence of its UID's series.
    Moment overrides;
    bool operator==(const ReadItem&) const = default;
};

struct ReadCalendar {
    QString method;
    QList<ReadItem> items;
    bool operator==(const ReadCalendar&) const = default;
};

} // namespace ical
