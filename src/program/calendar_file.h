#pragma once

#include "ical/calendar_engine.h"
#include "program/calendar_mapping.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace app {
class Form1;
}

// The folder as a calendar file: File > Export to iCalendar... and File > Publish Calendar File,
// which keeps dayloom.ics in the data folder current.
namespace program {

// Whether dayloom.ics is kept, in the preferences; off by default.
inline const QString kPublishKey = QStringLiteral("calendar/publish");
// The published file. Its extension keeps it from ever being taken for a note.
inline const QString kPublishedFileName = QStringLiteral("dayloom.ics");
// A save reaches the published file this many ticks (seconds) later, so that a few saves in a
// row write it once.
inline constexpr int kPublishAfterTicks = 3;

// What the calendar features keep while the window lives: the module, loaded on first use, and
// the published file's due time.
struct CalendarKeeper {
    explicit CalendarKeeper(const QStringList& moduleFolders) : module(moduleFolders) {}
    ical::EngineModule module;
    // Ticks until the published file is brought up to date; negative when nothing is due.
    int due = -1;
    // The day the program last renewed; a new one is the midnight renewal.
    QDate day;
    // A failure to publish is told once a run.
    bool failureTold = false;
};

// The calendar of the folder as it now stands, or nothing with the reason in `failure`.
std::optional<QByteArray> folderCalendar(app::Form1& f, CalendarKeeper& k, bool published,
                                         MappingReport& report, QString& failure);

bool publishOn(const app::Form1& f);

// File > Export to iCalendar...: the save dialog, the file, and the box that reports it.
void exportCalendar_Click(app::Form1& f, CalendarKeeper& k);
// File > Publish Calendar File: turned on, the file is brought up to date at once.
void publishCalendar_Click(app::Form1& f, CalendarKeeper& k);
// After one of this program's own saves of a note or a schedule.
void calendarSourceSaved(app::Form1& f, CalendarKeeper& k);
// After the renewal of the day: the first, at the start, changes nothing; a later one (at
// midnight) brings the file up to date.
void calendarDayRenewed(app::Form1& f, CalendarKeeper& k);
// After each tick: writes the file when it is due.
void keepCalendarPublished(app::Form1& f, CalendarKeeper& k);
// Writes dayloom.ics when what it means differs from the file there; whether it is now current.
bool publishCalendar(app::Form1& f, CalendarKeeper& k);

} // namespace program
