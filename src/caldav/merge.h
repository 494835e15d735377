#pragma once

#include <QByteArray>
#include <QList>

// What others added to an event survives this program's update: the fields the program maps
// are merged into the server's current copy, and everything else of that copy stays (alarms
// added elsewhere, X- properties, attendees, overrides of single occurrences).
namespace caldav {

// The content lines of an iCalendar text, unfolded; and lines folded again at 75 octets, never
// inside a UTF-8 sequence, each ended by CR LF.
QList<QByteArray> unfold(const QByteArray& text);
QByteArray fold(const QList<QByteArray>& lines);

// The server's copy with the local copy's mapped fields (SUMMARY, DESCRIPTION, DTEND,
// DURATION, RRULE, TRANSP, CATEGORIES, and DTSTART unless the server's copy already is a
// series, whose start never moves), the local EXDATEs and alarms the server's copy lacks, and
// the local zone when the server's copy has none of that name. The local copy alone when the
// server's holds no event.
QByteArray mergeEvent(const QByteArray& server, const QByteArray& local);

} // namespace caldav
