#pragma once

#include "ical/calendar_data.h"
#include "schedule/schedule_block.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace app {
class Form1;
}

// What the data folder's files mean as a calendar (docs/calendar.md): a note per day as an
// all-day event, the repeating schedule as weekly events, today's schedule, where it differs
// from the weekday's, as today's exceptions.
namespace program {

struct NoteSource {
    QDate day;
    QString text;
    QDateTime modified;
};

// What the mapping reads: the folder's files as they were read, and the facts they do not hold.
struct FolderSource {
    QString folderId;
    QString zone;
    QString version;
    QDate today;
    QList<NoteSource> notes;
    // Monday first; nothing for a weekday whose section could not be read.
    std::array<std::optional<schedule::Columns>, 7> weekly;
    QDateTime weeklyModified;
    // Today's schedule when today.sch was saved for today.
    std::optional<schedule::Columns> todays;
    QDateTime todaysModified;
    bool notify = true;
    int warnMinutes = 0;
    bool published = false;
};

// What a calendar holds, and what was left out and why.
struct MappingReport {
    int notes = 0;
    int weekly = 0;
    int todays = 0;
    int emptyNotes = 0;
    int badTimes = 0;
    QStringList unreadable;
    // "312 notes, 21 weekly activities, 4 activities of today", then what was left out.
    QString words() const;
};

ical::Calendar mapFolder(const FolderSource& source, MappingReport& report);

// The first weekday on or after 2003-01-01, the calendar's first year: a weekly event starts
// there, so its start never moves.
QDate firstWeekday(int dayOfWeek);
// "07:30" as a time of day; nothing for a line that is no time ("07:75", "7.30").
std::optional<QTime> timeOfDay(const QString& line);
// The 8 hex digits a UID carries for an activity.
QString activityHash(const QString& activity);
// A note's text as a calendar's text: lines joined by line feeds, the file's last line break
// dropped; and its first non-empty line cut at 80 characters.
QString noteDescription(const QString& fileText);
QString noteSummary(const QString& description);

// The key of the folder's id in the preferences, and the id, made the first time it is asked.
inline const QString kFolderIdKey = QStringLiteral("calendar/folderId");
QString folderId(app::Form1& f);
// The folder's files as the mapping reads them; unreadable files are named in the report.
FolderSource readFolder(app::Form1& f, MappingReport& report);

} // namespace program
