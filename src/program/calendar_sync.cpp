/*
 * Keeps the folder and a CalDAV calendar alike without blocking the window. keepCalendarSynced is
 * meant to be called again and again: it counts due down, has startSync take a snapshot of the
 * folder and run the network part on another thread, and on a later call writes the outcome into
 * the folder and saves the state. Preferences, files and dialogs are touched on the calling
 * thread, while the worker gets copies of its input. The snapshot is kept until the outcome is
 * applied, since it shows which notes were edited meanwhile.
 */
#include "program/calendar_sync.h"

#include "app/earlier_versions.h"
#include "app/form1.h"
#include "caldav/merge.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/folder_names.h"
#include "io/text_file.h"
#include "notes/note_names.h"
#include "program/calendar_file.h"
#include "program/calendar_import.h"
#include "program/calendar_mapping.h"
#include "program/unsaved_guard.h"
#include "schedule/repeat_file.h"
#include "schedule/today_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <chrono>

namespace program {
namespace {

using app::Form1;

const QString kTitle = QStringLiteral("Calendar Sync");

// The flags come out as 0 or 1 and the ISO date has a fixed width, so the parts need no separator.
// eventMeaning hashes this text; another format would give the same event another hash.
QByteArray momentKey(const ical::Moment& m) {
    return QByteArray::number(m.dateOnly) + QByteArray::number(m.floating) +
           m.date.toString(Qt::ISODate).toUtf8() + m.time.toString(Qt::ISODate).toUtf8() +
           QByteArray::number(m.utc);
}

// The wall time a moment stands for on this computer.
QDateTime wall(const ical::Moment& m) {
    if (m.dateOnly || m.floating || m.utc == 0)
        return QDateTime(m.date, m.time);
    return QDateTime::fromSecsSinceEpoch(m.utc);
}

QString noteFileName(const QDate& d) {
    return notes::noteName(QString::number(d.year()), d.month() - 1, QString::number(d.day()));
}

// The day of this folder's note event, from its UID.
std::optional<QDate> noteDay(const QString& uid, const QString& folderId) {
    static const QRegularExpression note(QStringLiteral("^dayloom-note-([0-9]{8})-(.+)$"));
    const auto m = note.match(uid);
    // Another folder's UID has the same form, so the id decides whether the note is this folder's.
    if (!m.hasMatch() || m.captured(2) != folderId)
        return std::nullopt;
    const QDate day = QDate::fromString(m.captured(1), QStringLiteral("yyyyMMdd"));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

QString stateFile(Form1& f) {
    const QString folder = f.services.stateFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + caldav::kStateFileName;
}

caldav::State loadState(Form1& f) {
    const QString path = stateFile(f);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    try {
        if (auto state = caldav::State::fromBytes(io::readFileBytes(path)))
            return *state;
    } catch (const io::FileError&) {
    }
    // A state that cannot be read is a first sync again: nothing is deleted for it, and what
    // both sides hold alike is only linked.
    return {};
}

void saveState(Form1& f, const caldav::State& state) {
    const QString path = stateFile(f);
    if (path.isEmpty())
        return;
    try {
        io::writeFile(path, QString::fromUtf8(state.toBytes()), io::Encoding::Utf8);
    } catch (const io::FileError&) {
        // The next sync finds the same changes again and links them anew.
    }
}

// A note's text from the event's: the description, with a changed summary as its first line
// that holds more than blanks.
QString noteTextOf(const ical::ReadItem& item) {
    QString text = item.description;
    // noteSummary cuts at 80 characters, so a first line of 100 characters with an untouched
    // summary compares equal and is left whole. With a changed summary, the lines Milk and Call
    // under the summary Bread become Bread and Call; when there is no line to replace, the summary
    // goes in front.
    if (!item.summary.isEmpty() && noteSummary(text) != item.summary) {
        QStringList lines = text.split(QLatin1Char('\n'));
        bool replaced = false;
        for (QString& line : lines) {
            if (!line.trimmed().isEmpty()) {
                line = item.summary;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            lines.prepend(item.summary);
        text = lines.join(QLatin1Char('\n'));
    }
    return notes::noteFileText(text.split(QLatin1Char('\n')).join(io::kCrLf));
}

std::optional<ical::ReadItem> eventOf(const ical::Engine& engine, const QByteArray& body) {
    QString failure;
    const auto calendar = readCalendarFile(engine, body, failure);
    if (!calendar)
        return std::nullopt;
    // An item with overrides set stands for one changed occurrence of a series; the first event
    // without it is the series or the single event itself.
    for (const ical::ReadItem& item : calendar->items)
        if (item.kind == ical::ReadItem::Kind::Event && !item.overrides.valid())
            return item;
    return std::nullopt;
}

QString conflictName(const QString& file, const QDateTime& when) {
    return file + QStringLiteral(".caldav-conflict-") +
           when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

} // namespace

// Both sides go through this: syncSnapshot hashes the local bodies as read back from their written
// form, and synchronize gets the same function for the bodies it compares. Only the fields put
// into the key count, so a new time stamp, alarm or category alone is no change. A body without an
// event or without a UID has no meaning.
std::optional<caldav::Meaning> eventMeaning(const ical::Engine& engine, const QByteArray& body) {
    const auto item = eventOf(engine, body);
    if (!item || item->uid.isEmpty())
        return std::nullopt;
    QByteArray key = item->summary.toUtf8() + '\x1f' + item->description.toUtf8() + '\x1f' +
                     item->frequency.toUtf8() + '\x1f' +
                     item->byDay.join(QLatin1Char(',')).toUtf8() + '\x1f' +
                     QByteArray::number(item->interval) + '\x1f';
    // The days left out, as this program writes them and others add them.
    QList<QByteArray> exceptions;
    for (const ical::Moment& m : item->exceptions)
        exceptions.append(momentKey(m));
    // Sorted, because the order in which the exceptions are listed carries no meaning.
    std::sort(exceptions.begin(), exceptions.end());
    key += exceptions.join(',') + '\x1f';
    if (!item->frequency.isEmpty()) {
        // A series' start on the server never moves: its time of day and length are what it means.
        const QDateTime start = wall(item->start);
        // From 07:30 to 08:15 this adds 07:30:00 and 2700 seconds; the start date stays out.
        key += start.time().toString(Qt::ISODate).toUtf8() + '\x1f' +
               QByteArray::number(start.secsTo(wall(item->end)));
    } else {
        key += momentKey(item->start) + '\x1f' + momentKey(item->end);
    }
    return caldav::Meaning{item->uid,
                           QCryptographicHash::hash(key, QCryptographicHash::Sha256).left(16)};
}

// Rewrites the server's copy of a weekly activity so that it stops at its last past occurrence and
// keeps its earlier ones. Nothing comes back for other UIDs, for an impossible time such as 2560,
// or when the body has no main event with a rule.
std::optional<QByteArray> endedSeries(const QString& uid, const QByteArray& server,
                                      const QDateTime& now) {
    static const QRegularExpression weekly(
        QStringLiteral("^dayloom-repeat-(mo|tu|we|th|fr|sa|su)-([0-9]{2})([0-9]{2})-"));
    const auto m = weekly.match(uid);
    if (!m.hasMatch())
        return std::nullopt;
    static const QStringList days{QStringLiteral("mo"), QStringLiteral("tu"), QStringLiteral("we"),
                                  QStringLiteral("th"), QStringLiteral("fr"), QStringLiteral("sa"),
                                  QStringLiteral("su")};
    const int weekday = int(days.indexOf(m.captured(1))) + 1;
    const QTime time(m.captured(2).toInt(), m.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    // The last occurrence before now, on this computer's clock.
    QDate day = now.date();
    // Goes back at most a week. At 10:00 on a Wednesday, a series of Wednesdays at 07:30 ends
    // today; at 07:00 it ends the Wednesday before. An occurrence that starts exactly now is not
    // yet past. The time passed in has to be valid, or no day would ever match.
    while (day.dayOfWeek() != weekday || QDateTime(day, time) >= now)
        day = day.addDays(-1);
    const QByteArray until =
        QDateTime(day, time).toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    QList<QByteArray> lines = caldav::unfold(server);
    bool inEvent = false, overrides = false, ended = false;
    qsizetype rrule = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line == "BEGIN:VEVENT") {
            inEvent = true;
            overrides = false;
            rrule = -1;
        } else if (line == "END:VEVENT") {
            // Decided only at the end of the event, because RECURRENCE-ID may come after the
            // RRULE. Only the first main event with a rule is changed.
            if (inEvent && !overrides && rrule >= 0 && !ended) {
                // mid(6) drops the leading RRULE and its colon. UNTIL and COUNT may not stand
                // together in one rule, so old ones of both kinds go first: FREQ=WEEKLY;COUNT=10
                // becomes FREQ=WEEKLY;UNTIL= with the time from above.
                QList<QByteArray> parts = lines[rrule].mid(6).split(';');
                parts.erase(std::remove_if(parts.begin(), parts.end(),
                                           [](const QByteArray& p) {
                                               return p.startsWith("UNTIL=") ||
                                                      p.startsWith("COUNT=");
                                           }),
                            parts.end());
                parts.append("UNTIL=" + until);
                lines[rrule] = "RRULE:" + parts.join(';');
                ended = true;
            }
            inEvent = false;
        } else if (inEvent && line.startsWith("RECURRENCE-ID")) {
            overrides = true;
        } else if (inEvent && line.startsWith("RRULE:")) {
            rrule = i;
        }
    }
    if (!ended)
        return std::nullopt;
    return caldav::fold(lines);
}

// Reads the folder into one calendar body and one hash for each event, keyed by the UID the server
// knows. Gives nothing only when the iCalendar module is not there, with the reason in failure.
std::optional<SyncSnapshot> syncSnapshot(Form1& f, CalendarKeeper& k, const caldav::State& state,
                                         QString& failure) {
    const ical::Engine* engine = k.module.engine();
    if (!engine) {
        failure = QStringLiteral("The iCalendar module could not be loaded:\n") + k.module.why();
        return std::nullopt;
    }
    MappingReport report;
    FolderSource source = readFolder(f, report);
    source.folderId = folderId(f);
    source.version = QStringLiteral(DAYLOOM_VERSION);
    source.zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!engine->knowsZone(source.zone))
        source.zone = QStringLiteral("UTC");
    const ical::Calendar calendar = mapFolder(source, report);
    SyncSnapshot snapshot;
    snapshot.input.ownSuffix = QLatin1Char('-') + source.folderId;
    // The texts as they were read, before mapping: applyOutcome compares the files with them.
    for (const NoteSource& n : source.notes)
        snapshot.notes.insert(n.day, n.text);
    for (ical::Event e : calendar.events) {
        // A note linked to another folder's event goes out under that event's UID; without a link,
        // the event keeps its own.
        e.uid = state.links.value(e.uid, e.uid);
        ical::Calendar one = calendar;
        one.events = {e};
        const QByteArray body = engine->write(one);
        const auto meaning = eventMeaning(*engine, body);
        if (body.isEmpty() || !meaning)
            continue;
        snapshot.input.local.insert(e.uid, {body, meaning->hash});
    }
    return snapshot;
}

QString syncLine(const caldav::SyncOutcome& outcome, const QDateTime& when) {
    const QString time = when.toString(QStringLiteral("HH:mm"));
    if (outcome.failure) {
        if (outcome.failure->status == 0 && !outcome.failure->signIn)
            return QStringLiteral("Offline since %1: changes wait until the server answers (%2)")
                .arg(time, outcome.failure->words);
        return QStringLiteral("Not synced at %1: %2").arg(time, outcome.failure->words);
    }
    QString line =
        QStringLiteral("Synced %1: %2 %3 sent, %4 received")
            .arg(time)
            .arg(outcome.sent)
            .arg(outcome.sent == 1 ? QStringLiteral("change") : QStringLiteral("changes"))
            .arg(outcome.received);
    if (!outcome.conflicts.isEmpty())
        line += QStringLiteral("; %1 kept twice").arg(outcome.conflicts.size());
    // calendarSync_Click looks for the words "Sync now asks" in this line to know that deletions
    // wait; change both together.
    if (!outcome.held.isEmpty())
        line += QStringLiteral("; ") + outcome.held +
                QStringLiteral(" (Sync now asks before it deletes them)");
    return line;
}

bool syncSet(const Form1& f) {
    return !f.preferences.text(kSyncUrlKey).trimmed().isEmpty();
}

// A due of 0 makes the next tick start a sync. A value of DAYLOOM_SYNC_EVERY that is no number or
// not above zero leaves the interval alone.
void calendarSyncAfterFirstPaint(Form1& f, SyncKeeper& s) {
    bool ok = false;
    const int every = qEnvironmentVariableIntValue("DAYLOOM_SYNC_EVERY", &ok);
    if (ok && every > 0)
        s.every = every;
    if (syncSet(f))
        s.due = 0;
}

void calendarSyncSourceSaved(Form1& f, SyncKeeper& s) {
    if (!syncSet(f))
        return;
    // Below zero nothing is scheduled. A sync that is due sooner keeps its time, so saving again
    // and again cannot put it off.
    if (s.due < 0 || s.due > kSyncAfterSaveTicks)
        s.due = kSyncAfterSaveTicks;
}

namespace {

// Starts a sync on its own thread.
void startSync(Form1& f, CalendarKeeper& k, SyncKeeper& s) {
    if (!s.state)
        s.state = loadState(f);
    QString failure;
    auto snapshot = syncSnapshot(f, k, *s.state, failure);
    if (!snapshot) {
        // Tried again after the usual interval, while a missing sync module below clears the
        // schedule until a save or the user sets it again.
        s.line = failure;
        s.due = s.every;
        return;
    }
    const caldav::Module* module = s.module.module();
    if (!module) {
        s.line = QStringLiteral("The calendar sync module could not be loaded:\n") + s.module.why();
        s.due = -1;
        return;
    }
    snapshot->input.state = *s.state;
    // The confirmation holds for a single run. It is cleared only here, so a start that failed
    // above does not use it up.
    snapshot->input.deletionsConfirmed = s.deletionsConfirmed;
    s.deletionsConfirmed = false;
    s.snapshot = *snapshot;
    caldav::Account account{f.preferences.text(kSyncUrlKey).trimmed(),
                            f.preferences.text(kSyncUserKey), s.password, 30000, s.stopped};
    // The secret store is asked on the program's own thread, once a run: its library keeps
    // its queue of requests on the thread that first asked.
    if (!s.passwordRead && !account.user.isEmpty() && account.password.isEmpty()) {
        QString secret, why;
        if (module->readSecret(caldav::secretKey(account.url, account.user), secret, why) ==
            caldav::SecretStatus::Found)
            s.password = account.password = secret;
    }
    s.passwordRead = true;
    const ical::Engine* engine = k.module.engine();
    caldav::SyncInput input = snapshot->input;
    const QDateTime now = f.services.now();
    input.endSeries = [now](const QString& uid, const QByteArray& server) {
        return endedSeries(uid, server, now);
    };
    // Launched as async, since a deferred future would never report ready to the polling in
    // keepCalendarSynced and the sync would not run. The module and the engine are plain pointers,
    // so both have to stay loaded until the future is done.
    s.running = std::async(std::launch::async, [module, account, engine, input]() {
        auto transport = module->transport(account);
        caldav::Client client(*transport, account.url);
        caldav::SyncOutcome out = caldav::synchronize(
            client, input, [engine](const QByteArray& b) { return eventMeaning(*engine, b); },
            caldav::mergeEvent);
        return SyncResult{out, account.password};
    });
    // Nothing is scheduled while the run lasts. A save in that time sets due again, and
    // keepCalendarSynced leaves that time in place after a success.
    s.due = -1;
}

// What the server changed, written into the folder; returns the files written.
QStringList applyOutcome(Form1& f, CalendarKeeper& k, SyncKeeper& s, caldav::SyncOutcome& outcome,
                         QString& notes) {
    // Taken events come first, then deletions, then conflicts. The links in outcome.state change
    // on the way, so the caller saves the state only after this.
    QStringList written;
    const ical::Engine* engine = k.module.engine();
    const QString id = folderId(f);
    const QDateTime now = f.services.now();
    // Read as the mapping reads it, to compare with the snapshot.
    const auto currentNote = [&f](const QDate& day) -> std::optional<QString> {
        // A missing file reads as an empty text, equal to the snapshot's answer for a day it does
        // not hold. Other read failures give nothing, so they are not mistaken for an empty note.
        try {
            return io::LineReader(f.dataFile(noteFileName(day))).readRemaining().join(io::kCrLf);
        } catch (const io::FileError& e) {
            if (e.number() == io::FileError::FileNotFound)
                return QString();
            return std::nullopt;
        }
    };
    // The day of a note event of this folder, or of one a note here is linked to.
    const auto dayOf = [&](const QString& uid) -> std::optional<QDate> {
        if (const auto day = noteDay(uid, id))
            return day;
        // The links go from this folder's UID to the one on the server, so the value is searched
        // and the key gives the day.
        for (auto it = outcome.state.links.cbegin(); it != outcome.state.links.cend(); ++it)
            if (it.value() == uid)
                return noteDay(it.key(), id);
        return std::nullopt;
    };
    const auto keepConflict = [&](const QString& uid, const QByteArray& body) {
        const auto day = dayOf(uid);
        const auto item = eventOf(*engine, body);
        if (!day || !item) {
            // A schedule's event: its server version is kept whole in the state folder, since
            // the next save here replaces it on the server.
            const QString folder = f.services.stateFolder();
            if (folder.isEmpty())
                return;
            const QString kept = folder + QStringLiteral("/caldav-conflicts");
            QString safe = uid;
            safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")),
                         QStringLiteral("_"));
            const QString path =
                kept + QLatin1Char('/') + conflictName(safe, now) + QStringLiteral(".ics");
            try {
                QDir().mkpath(kept);
                io::writeFile(path, QString::fromUtf8(body), io::Encoding::Utf8);
                notes += QStringLiteral("; the server's version of an activity changed on both "
                                        "sides is kept in %1")
                             .arg(QDir::toNativeSeparators(path));
            } catch (const io::FileError&) {
            }
            return;
        }
        const QString name = conflictName(noteFileName(*day), now);
        try {
            io::writeFile(f.dataFile(name), noteTextOf(*item));
            written << name;
        } catch (const io::FileError&) {
        }
    };
    for (const caldav::Taken& t : outcome.take) {
        const auto day = dayOf(t.uid);
        const auto item = eventOf(*engine, t.body);
        if (!item)
            continue;
        if (day && !t.foreign) {
            const auto now = currentNote(*day);
            const QString before = s.snapshot.notes.value(*day);
            if (now && *now != before) {
                // Changed here while the sync ran: both are kept.
                keepConflict(t.uid, t.body);
                continue;
            }
            try {
                // The text the server's replaces stays as the note's earlier version.
                const QString text = noteTextOf(*item);
                // keepVersion comes before the write, while the file still holds the old text.
                app::keepVersion(f, noteFileName(*day), io::encode(text));
                io::writeFile(f.dataFile(noteFileName(*day)), text);
                written << noteFileName(*day);
            } catch (const io::FileError&) {
            }
            continue;
        }
        // Another folder's note, into a day whose note is empty here: the note now stands for
        // that event, and goes to the server under its UID.
        static const QRegularExpression otherNote(
            QStringLiteral("^dayloom-note-([0-9]{8})-[0-9a-f]+$"));
        const auto m = otherNote.match(t.uid);
        if (m.hasMatch() && !item->description.trimmed().isEmpty()) {
            const QDate d = QDate::fromString(m.captured(1), QStringLiteral("yyyyMMdd"));
            const auto before = d.isValid() ? currentNote(d) : std::nullopt;
            // Checked against the file as it is now: a day that already has text is not
            // overwritten here, and the event goes on to the import below.
            if (before && before->trimmed().isEmpty()) {
                try {
                    io::writeFile(f.dataFile(noteFileName(d)), noteTextOf(*item));
                    written << noteFileName(d);
                    // At the next snapshot syncSnapshot finds this link and writes the note under
                    // the event's UID, where it would otherwise make a second event. The entry is
                    // no longer marked foreign, now that a note of this folder stands for it.
                    const QString own = QStringLiteral("dayloom-note-%1-%2").arg(m.captured(1), id);
                    outcome.state.links.insert(own, t.uid);
                    if (outcome.state.entries.contains(t.uid))
                        outcome.state.entries[t.uid].foreign = false;
                } catch (const io::FileError&) {
                }
                continue;
            }
        }
        // A schedule's event or one made elsewhere: placed by the import's rules, never twice.
        ImportReport report;
        const ImportPlan plan =
            planImport(ical::ReadCalendar{QString(), {*item}}, importSource(f), report);
        try {
            writePlan(f, plan);
        } catch (const io::FileError&) {
        }
        for (const auto& [d, text] : plan.notes)
            written << noteFileName(d);
        if (plan.todays)
            written << schedule::kTodayFileName;
        if (std::any_of(plan.weekly.begin(), plan.weekly.end(),
                        [](const auto& w) { return bool(w); }))
            written << schedule::kRepeatFileName;
    }
    for (const caldav::Taken& t : outcome.remove) {
        const auto day = dayOf(t.uid);
        // Only a note that belongs to this folder is deleted here; schedule events and foreign
        // ones stay, and the status line says so.
        if (!day || t.foreign) {
            notes += QStringLiteral("; an event deleted on the server stays here");
            continue;
        }
        const auto now = currentNote(*day);
        // A note edited since the snapshot, or one that cannot be read, is kept.
        if (now && *now == s.snapshot.notes.value(*day)) {
            // Deleted on the server: the note's text stays as its earlier version.
            app::keepVersion(f, noteFileName(*day));
            if (io::removeFile(f.dataFile(noteFileName(*day))))
                written << noteFileName(*day);
        }
        // Dropped whether or not the note was removed: a note that stays is sent under its own UID
        // next time. erase gives the next element, so the loop must not step on again by itself.
        for (auto it = outcome.state.links.begin(); it != outcome.state.links.end();)
            it = it.value() == t.uid ? outcome.state.links.erase(it) : std::next(it);
    }
    for (const caldav::Taken& t : outcome.conflicts)
        keepConflict(t.uid, t.body);
    return written;
}

} // namespace

// One tick of the sync: a run in flight is polled, or the countdown goes on, or a run starts. A
// due below zero means nothing is planned, 0 means start now.
void keepCalendarSynced(Form1& f, CalendarKeeper& k, SyncKeeper& s, Guard& g) {
    if (s.running.valid()) {
        if (s.running.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        // get leaves the future invalid, so the next tick goes to the countdown again.
        SyncResult result = s.running.get();
        caldav::SyncOutcome& outcome = result.outcome;
        if (s.password.isEmpty())
            s.password = result.password;
        QString notes;
        const QStringList written = applyOutcome(f, k, s, outcome, notes);
        outcome.state.lastLine = syncLine(outcome, f.services.now()) + notes;
        s.line = outcome.state.lastLine;
        s.state = outcome.state;
        saveState(f, outcome.state);
        if (!written.isEmpty())
            syncWroteFiles(f, g, written);
        if (outcome.failure) {
            // From 0, the first failure waits for every, the next for twice that, then four times,
            // up to kMaxBackoffTicks. A retryAfter from the server goes before it, though the
            // backoff still grows.
            s.backoff = qBound(s.every, s.backoff * 2, kMaxBackoffTicks);
            s.due = outcome.failure->retryAfter > 0 ? outcome.failure->retryAfter : s.backoff;
            if (outcome.failure->certificate && !s.certificateTold) {
                s.certificateTold = true;
                f.services.messageBox(
                    QStringLiteral("Nothing was sent to %1.\n%2")
                        .arg(f.preferences.text(kSyncUrlKey), outcome.failure->words),
                    kTitle, ui::MessageButtons::Ok);
            }
            if (outcome.failure->signIn && s.password.isEmpty() && !s.passwordAsked) {
                // Set before the dialog opens: its Sync now calls this function again, and another
                // failed sign-in must not open a second dialog on top.
                s.passwordAsked = true;
                calendarSync_Click(f, k, s, g);
            }
        } else {
            s.backoff = 0;
            // A save during the run may have set a nearer time, which stays.
            if (s.due < 0)
                s.due = s.every;
        }
        return;
    }
    if (s.due < 0 || !syncSet(f))
        return;
    if (s.due > 0) {
        --s.due;
        return;
    }
    startSync(f, k, s);
}

void calendarSync_Click(Form1& f, CalendarKeeper& k, SyncKeeper& s, Guard& g) {
    ui::SyncDialog dialog;
    dialog.url = f.preferences.text(kSyncUrlKey);
    dialog.user = f.preferences.text(kSyncUserKey);
    dialog.password = s.password;
    if (!dialog.user.isEmpty() && syncSet(f)) {
        if (const caldav::Module* module = s.module.module()) {
            QString secret, why;
            const auto status =
                module->readSecret(caldav::secretKey(dialog.url, dialog.user), secret, why);
            if (status == caldav::SecretStatus::Found && dialog.password.isEmpty())
                dialog.password = s.password = secret;
            dialog.passwordNote =
                status == caldav::SecretStatus::NoStore || status == caldav::SecretStatus::Failed
                    ? QStringLiteral("The password cannot be kept (%1): it is asked once a run.")
                          .arg(why)
                    : QStringLiteral("The password is kept in the desktop's secret store.");
        }
    }
    // Until a run has left its result the line is empty, so the last one told is taken from the
    // saved state.
    if (s.line.isEmpty() && syncSet(f)) {
        if (!s.state)
            s.state = loadState(f);
        s.line = s.state->lastLine;
    }
    dialog.line = [&s] { return s.running.valid() ? QStringLiteral("Syncing...") : s.line; };
    const auto take = [&f, &s](const ui::SyncDialog& d) {
        // The secret's key is made of address and user, so another account needs another look into
        // the store.
        if (d.url.trimmed() != f.preferences.text(kSyncUrlKey) ||
            d.user != f.preferences.text(kSyncUserKey)) {
            f.preferences.setText(kSyncUrlKey, d.url.trimmed());
            f.preferences.setText(kSyncUserKey, d.user);
            s.passwordRead = false;
        }
        if (d.password != s.password) {
            s.password = d.password;
            const caldav::Module* module = d.password.isEmpty() ? nullptr : s.module.module();
            QString why;
            if (module)
                module->writeSecret(caldav::secretKey(d.url.trimmed(), d.user), d.password, why);
        }
    };
    dialog.syncNow = [&f, &k, &s, &g, take](const ui::SyncDialog& d) {
        // Taken first, so the sync uses what stands in the fields now and not what was saved
        // before.
        take(d);
        if (!syncSet(f) || s.running.valid())
            return;
        if (s.line.contains(QLatin1String("Sync now asks")) &&
            f.services.messageBox(QStringLiteral("Delete the events this sync held back, on "
                                                 "the side where they are still kept?"),
                                  kTitle, ui::MessageButtons::YesNo) == ui::MessageResult::Yes)
            s.deletionsConfirmed = true;
        // Does not wait for the next tick: with due at 0, the call below starts the run at once.
        s.due = 0;
        keepCalendarSynced(f, k, s, g);
    };
    if (!f.services.syncDialog(dialog))
        return;
    take(dialog);
    if (syncSet(f) && !s.running.valid())
        s.due = 0;
}

} // namespace program
