#pragma once

#include "ical/calendar_engine.h"
#include "schedule/schedule_block.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace app {
class Form1;
}

// File > Import iCalendar...: a calendar file of any program placed into the folder's notes and
// schedules by the rules of docs/calendar.md. The notes and schedules themselves are the import's
// memory: what already stands there is never added again, and nothing is ever removed.
namespace program {

struct CalendarKeeper;
struct Guard;

// What the import places into, as it stands before.
struct ImportSource {
    QString folderId;
    QDate today;
    // The text of the note of a day: empty for none, nothing for a note that cannot be read.
    std::function<std::optional<QString>(const QDate&)> note;
    // Monday first; nothing for a weekday whose section could not be read.
    std::array<std::optional<schedule::Columns>, 7> weekly;
    // Today's schedule when today.sch was saved for today.
    std::optional<schedule::Columns> todays;
    // The weekday headers of repeat.sch, which no activity may read as.
    QStringList weekdays;
};

struct ImportReport {
    int notes = 0;   // days whose note was added to or written
    int todays = 0;  // activities placed into today's schedule
    int weekly = 0;  // activities placed into the repeating schedule
    int already = 0; // events whose lines stood there already
    int keptBoth = 0;
    int replaced = 0; // characters the code page cannot hold, written as "?"
    // Why an event was not imported, with how many, and each one named.
    std::map<QString, int> reasons;
    QStringList notImported;
    QStringList keptBothNamed;
    // "41 days' notes, 3 activities of today, 2 weekly activities; 5 not imported: ...".
    QString words() const;
};

// What the import writes: each changed note's whole new text, today's schedule and each
// changed weekday of the repeating schedule.
struct ImportPlan {
    std::map<QDate, QString> notes;
    std::optional<schedule::Columns> todays;
    std::array<std::optional<schedule::Columns>, 7> weekly;
    bool empty() const;
};

// The placement: a pure function of the calendar read and the folder as it stands. Local times
// are the system's wall clock (the process's zone).
ImportPlan planImport(const ical::ReadCalendar& calendar, const ImportSource& source,
                      ImportReport& report);

// The bytes of a file read as a calendar; nothing, with the box's words in `failure` (naming
// the first damaged line), when it is damaged.
std::optional<ical::ReadCalendar> readCalendarFile(const ical::Engine& engine,
                                                   const QByteArray& bytes, QString& failure);

// The folder as the import finds it, and the plan written through the program's own saves.
ImportSource importSource(app::Form1& f);
// Throws io::FileError from the first write that fails; what was written until then stays, and
// the files it changed are recorded with the versions kept of them, under the calendar file's
// name (`source`), for the import's undo.
void writePlan(app::Form1& f, const ImportPlan& plan, const QString& source = {});

// File > Import iCalendar...: the editors asked first, the open dialog, the file read whole
// (64 MiB at most) and placed, the red marks and editors brought up to date, the report box.
void importCalendar_Click(app::Form1& f, CalendarKeeper& k, Guard& g);

} // namespace program
