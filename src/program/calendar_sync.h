#pragma once

#include "caldav/sync_module.h"
#include "caldav/sync_session.h"
#include "caldav/sync_state.h"
#include "ical/calendar_engine.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>

namespace app {
class Form1;
}

// Two-way sync of the folder's calendar (docs/calendar.md's events) with a CalDAV collection:
// File > Calendar Sync..., a sync after the first paint, a look every minute and a few seconds
// after each of this program's own saves. The network runs on a thread of its own, through the
// sync module, which is loaded only when an address is set; the folder is read and written here,
// on the program's own thread.
namespace program {

struct CalendarKeeper;
struct Guard;

inline const QString kSyncUrlKey = QStringLiteral("calendarSync/url");
inline const QString kSyncUserKey = QStringLiteral("calendarSync/user");
// A save reaches the server this many ticks (seconds) later.
inline constexpr int kSyncAfterSaveTicks = 3;
inline constexpr int kSyncEveryTicks = 60;
// Errors back off, doubling, up to this.
inline constexpr int kMaxBackoffTicks = 15 * 60;

// What one sync started from: the folder's events and each note's text as they were read.
struct SyncSnapshot {
    caldav::SyncInput input;
    QMap<QDate, QString> notes;
};

// A sync's outcome, with the password the secret store gave for this run.
struct SyncResult {
    caldav::SyncOutcome outcome;
    QString password;
};

struct SyncKeeper {
    explicit SyncKeeper(const QStringList& moduleFolders) : module(moduleFolders) {}
    // A sync still running when the program ends is stopped before its thread is waited for.
    ~SyncKeeper() { stopped->store(true); }
    SyncKeeper(const SyncKeeper&) = delete;
    SyncKeeper& operator=(const SyncKeeper&) = delete;
    caldav::SyncModule module;
    std::shared_ptr<std::atomic_bool> stopped = std::make_shared<std::atomic_bool>(false);
    std::optional<caldav::State> state;
    // The sync running on its thread, and what it started from.
    std::future<SyncResult> running;
    SyncSnapshot snapshot;
    // Ticks until the next sync; negative while none is due (no address set).
    int due = -1;
    int backoff = 0;
    int every = kSyncEveryTicks;
    // The password of this run, from the secret store or asked; never written to a file.
    QString password;
    bool passwordRead = false;
    // The password is asked once a run, when the server asks for one and none is known.
    bool passwordAsked = false;
    // A certificate refused is told in a box, once a run.
    bool certificateTold = false;
    bool deletionsConfirmed = false;
    QString line;
};

// The event a body stands for, in the mapped fields alone, as comparable bytes.
std::optional<caldav::Meaning> eventMeaning(const ical::Engine& engine, const QByteArray& body);

// A weekly line's series as the server holds it, ended with UNTIL at its last occurrence before
// now, so past weeks elsewhere keep what was planned then; nothing for any other event.
std::optional<QByteArray> endedSeries(const QString& uid, const QByteArray& server,
                                      const QDateTime& now);

// The folder's events as one-event calendar bodies with their meanings.
// An event linked to one the server held goes under that event's UID.
std::optional<SyncSnapshot> syncSnapshot(app::Form1& f, CalendarKeeper& k,
                                         const caldav::State& state, QString& failure);

// The state line of the dialog: "Synced 10:42: 3 changes sent, 1 received", or what failed.
QString syncLine(const caldav::SyncOutcome& outcome, const QDateTime& when);

bool syncSet(const app::Form1& f);

// Once the window is on the screen: the first sync, when an address is set.
void calendarSyncAfterFirstPaint(app::Form1& f, SyncKeeper& s);
// After one of this program's own saves of a note or a schedule, and the midnight renewal.
void calendarSyncSourceSaved(app::Form1& f, SyncKeeper& s);
// After each tick: takes a finished sync's outcome, starts one that is due.
void keepCalendarSynced(app::Form1& f, CalendarKeeper& k, SyncKeeper& s, Guard& g);
// File > Calendar Sync...
void calendarSync_Click(app::Form1& f, CalendarKeeper& k, SyncKeeper& s, Guard& g);

} // namespace program
