/*
 * Turns a parsed calendar into changes to the folder's notes, today's schedule and the weekly
 * schedule, then writes them. importCalendar_Click drives it: the file's bytes go through
 * readCalendarFile, importSource gathers the folder as it stands, planImport works out new texts
 * in memory, and writePlan saves them. Inside planImport a Placement keeps working copies that
 * each placed item changes, so a later item is compared with what earlier ones added. Lines for
 * today are held back until the other items are placed, because today's list may start from the
 * weekday's. The ImportReport is filled during planning, before a file is written, and its words
 * end up in the closing box.
 */
#include "program/calendar_import.h"

#include "app/dates.h"
#include "app/earlier_versions.h"
#include "app/form1.h"
#include "app/messages.h"
#include "ical/calendar_scan.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "notes/note_names.h"
#include "program/calendar_file.h"
#include "program/calendar_mapping.h"
#include "program/earlier_versions.h"
#include "program/unsaved_guard.h"
#include "schedule/repeat_file.h"
#include "schedule/today_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>
#include <set>

namespace program {
namespace {

using app::Form1;

const QString kImportTitle = QStringLiteral("Import iCalendar");
// In days: an all-day event of 31 days is still written into the notes, one of 32 is refused
// whole.
constexpr int kLongestSpan = 31;
constexpr int kFirstYear = 2003;
constexpr int kLastYear = 2099;

// One row of a schedule. Equality compares both texts exactly, and that is what decides whether an
// event already stands there.
struct Line {
    QString time;
    QString activity;
    bool operator==(const Line&) const = default;
};

// Pairs the two columns by position. A row without a time gets an empty one, and times beyond the
// last activity are dropped.
QList<Line> linesOf(const schedule::Columns& c) {
    const QStringList activities = io::splitLines(c.activities);
    const QStringList times = io::splitLines(c.times);
    QList<Line> lines;
    for (qsizetype i = 0; i < activities.size(); ++i)
        lines.append({times.value(i), activities[i]});
    return lines;
}

// Each row adds one line break to both columns, so the two keep the same number of lines and
// linesOf can pair them again.
schedule::Columns columnsOf(const QList<Line>& lines) {
    schedule::Columns c;
    for (const Line& l : lines) {
        c.activities += l.activity + io::kCrLf;
        c.times += l.time + io::kCrLf;
    }
    return c;
}

// How many times a line stands in a schedule.
qsizetype countOf(const QList<Line>& lines, const Line& line) {
    return std::count(lines.begin(), lines.end(), line);
}

// Before the first line with a later time; the lines there keep their order.
void place(QList<Line>& lines, const Line& line) {
    // Dereferenced without a check, so the line's time must be one that timeOfDay reads; callers
    // build it with hhmm(). Rows whose own time cannot be read are passed over. A new 09:00 among
    // 08:00, 09:00 and 10:00 goes before 10:00, after the 09:00 already there.
    const QTime t = *timeOfDay(line.time);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto other = timeOfDay(lines[i].time);
        if (other && *other > t) {
            lines.insert(i, line);
            return;
        }
    }
    lines.append(line);
}

// A Dayloom UID's parts: its kind ("note", "repeat", "today"), the folder it ends in and, for a
// second identical line, its number.
struct OwnUid {
    QString kind;
    QString folder;
    int copy = 1;
};

// Splits at the hyphens: "dayloom-repeat-mo-0900-ab12-2-f1" gives seven parts, so the kind is
// "repeat", the folder "f1" and the copy 2. Another prefix or fewer than four parts gives nothing,
// and the item is then handled as a foreign one.
std::optional<OwnUid> ownUid(const QString& uid) {
    if (!uid.startsWith(QLatin1String("dayloom-")))
        return std::nullopt;
    const QStringList parts = uid.split(QLatin1Char('-'));
    if (parts.size() < 4)
        return std::nullopt;
    OwnUid own;
    own.kind = parts[1];
    own.folder = parts.last();
    // dayloom-repeat-mo-HHMM-hash[-n]-id, dayloom-today-YYYYMMDD-HHMM-hash[-n]-id
    const qsizetype plain = own.kind == QLatin1String("repeat")  ? 6
                            : own.kind == QLatin1String("today") ? 6
                                                                 : 4;
    // One part more than the plain form means a copy number just before the folder. Text that is
    // not a number reads as 0 and is raised to 1.
    if (parts.size() == plain + 1)
        own.copy = std::max(1, parts[plain - 1].toInt());
    return own;
}

// A moment as the day and wall-clock time it has on this system.
struct Placed {
    QDate date;
    QTime time; // invalid for a date alone
};

// Dates alone and floating times are taken as written; the rest are instants and are converted,
// which can change the day: 23:30 UTC is 00:30 of the next day in a zone one hour ahead.
Placed local(const ical::Moment& m) {
    if (m.dateOnly)
        return {m.date, {}};
    if (m.floating)
        return {m.date, m.time};
    // The system's zone, the one the export names: on Windows the C runtime's local time may
    // follow a TZ variable the system does not, and the two must never disagree.
    const QDateTime at =
        QDateTime::fromSecsSinceEpoch(m.utc, Qt::UTC).toTimeZone(QTimeZone::systemTimeZone());
    return {at.date(), at.time()};
}

QString hhmm(const QTime& t) {
    return t.toString(QStringLiteral("HH:mm"));
}

// Works out the import in memory: construct it, call run() once, then take plan(). The source and
// the report are held by reference and must outlive it. A weekday that could not be read keeps an
// empty list here, which toWeekday refuses to add to.
class Placement {
public:
    Placement(const ImportSource& s, ImportReport& r) : s_(s), r_(r) {
        for (int d = 0; d < 7; ++d)
            if (s.weekly[d])
                weekly_[d] = linesOf(*s.weekly[d]);
    }

    // Goes over the items twice, because a changed occurrence may stand in the file before the
    // series it belongs to. The first pass gathers series and overrides by UID, the second places.
    void run(const ical::ReadCalendar& cal) {
        std::map<QString, QList<const ical::ReadItem*>> overrides;
        std::set<QString> masters;
        for (const ical::ReadItem& i : cal.items) {
            if (i.overrides.valid())
                overrides[i.uid].append(&i);
            else if (!i.frequency.isEmpty())
                masters.insert(i.uid);
        }
        // Decided for the file as a whole: with either method its items are listed as invitations
        // and none is placed.
        const bool invitation =
            cal.method == QLatin1String("REQUEST") || cal.method == QLatin1String("CANCEL");
        for (const ical::ReadItem& i : cal.items) {
            if (invitation) {
                listed(i, QStringLiteral("invitation"));
                continue;
            }
            // An override goes with its series; one without a series in the file stands alone.
            if (i.overrides.valid() && masters.count(i.uid))
                continue;
            item(i, overrides[i.uid]);
        }
        // Has to come after the loop: when no schedule was saved for today, today's list starts
        // from the weekday's, and a later item may still add to that.
        finishToday();
    }

    // Hands over only what changed, so an untouched note or weekday is not rewritten.
    // Dereferencing the note is sound because a day enters changedNotes_ only after its text was
    // read.
    ImportPlan plan() {
        ImportPlan p;
        for (const QDate& d : changedNotes_)
            p.notes[d] = *notes_[d];
        for (int d = 0; d < 7; ++d)
            if (weeklyChanged_[d])
                p.weekly[d] = columnsOf(weekly_[d]);
        if (todayChanged_)
            p.todays = columnsOf(today_);
        return p;
    }

private:
    // Keeps the two views of a refusal in step: the count under its reason and the item's name for
    // the long list.
    void listed(const ical::ReadItem& i, const QString& reason) {
        ++r_.reasons[reason];
        r_.notImported << QStringLiteral("%1 (%2)").arg(name(i), reason);
    }

    static QString name(const ical::ReadItem& i) {
        const QString s = i.summary.simplified();
        return s.isEmpty() ? QStringLiteral("an item with no summary")
                           : QLatin1Char('"') + s + QLatin1Char('"');
    }

    // The text as the notes' code page holds it; what it cannot hold becomes "?", counted.
    QString held(const QString& text, int& replaced) const {
        // Adds to `replaced` without resetting it, so one count can run over a summary and a
        // description. A surrogate pair that does not fit becomes a single "?" and counts once;
        // half a pair standing alone is tested as a character of its own.
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                // One character, held whole (UTF-8) or not at all.
                const QString pair = text.mid(i++, 2);
                if (io::representable(pair)) {
                    out += pair;
                } else {
                    out += QLatin1Char('?');
                    ++replaced;
                }
            } else if (!io::representable(c)) {
                out += QLatin1Char('?');
                ++replaced;
            } else {
                out += c;
            }
        }
        return out;
    }

    QStringList textLines(const QString& text, int& replaced) const {
        QString t = text;
        // The pair is replaced before the lone carriage return; the other way round, each "\r\n"
        // would turn into two line breaks. An empty text comes back as one empty line, not as no
        // lines.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return held(t, replaced).split(QLatin1Char('\n'));
    }

    // The note's lines, read once; nothing when it cannot be read.
    std::optional<QString>& note(const QDate& d) {
        // A failed read is kept too, so the day is not tried again. The reference returned is to
        // the kept text itself: what toNote assigns through it is what the next item of that day
        // finds.
        auto found = notes_.find(d);
        if (found == notes_.end())
            found = notes_.emplace(d, s_.note(d)).first;
        return found->second;
    }

    // The lines must stand together and in order: a note of A, B, C contains B, C but not A, C.
    static bool contains(const QStringList& note, const QStringList& lines) {
        if (lines.isEmpty())
            return true;
        for (qsizetype i = 0; i + lines.size() <= note.size(); ++i)
            if (std::equal(lines.begin(), lines.end(), note.begin() + i))
                return true;
        return false;
    }

    // Only line breaks count as nothing; a note holding a single space is not blank.
    static bool blank(const QString& text) {
        return QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).isEmpty();
    }

    // Where an item comes from: another program, this folder's own export, or the export of
    // another Dayloom folder. It decides whether a blank note is replaced and whether an addition
    // is reported as "kept both".
    enum class Kind { Foreign, OwnHere, OwnElsewhere };

    // Adds lines below the note's text; whether anything was added.
    void toNote(const ical::ReadItem& i, const QDate& d, const QStringList& lines, Kind kind,
                int replaced) {
        std::optional<QString>& text = note(d);
        if (!text) {
            listed(i, QStringLiteral("its day's note cannot be read"));
            return;
        }
        // A lone line feed, which the calendar's text cannot tell from a line break, counts as
        // one here.
        QStringList present;
        for (const QString& l : io::splitLines(*text))
            present << l.split(QLatin1Char('\n'));
        // This test is what lets the same file be imported twice without doubling its lines. It
        // comes before the text is touched and before replaced characters are counted.
        if (contains(present, lines)) {
            ++r_.already;
            return;
        }
        // A blank note that gets back its own folder's text takes that text alone, without the old
        // empty lines above it. Otherwise what stands there stays and the new lines follow.
        const bool empty = blank(*text);
        if (empty && kind == Kind::OwnHere) {
            *text = lines.join(io::kCrLf) + io::kCrLf;
        } else {
            // A note that does not end in a line break gets one first; otherwise "milk" and a new
            // "09:00 Call" would run together as "milk09:00 Call".
            QString t = *text;
            if (!t.isEmpty() && !t.endsWith(QLatin1Char('\r')) && !t.endsWith(io::kCrLf))
                t += io::kCrLf;
            *text = t + lines.join(io::kCrLf) + io::kCrLf;
            // Told only for Dayloom's own items, where the note already had a different text. A
            // foreign item added below a note is the ordinary case.
            if (!empty && kind != Kind::Foreign) {
                ++r_.keptBoth;
                r_.keptBothNamed
                    << QStringLiteral("%1 on %2").arg(name(i), d.toString(Qt::ISODate));
            }
        }
        r_.replaced += replaced;
        // The set takes a day once, so several items added to one note count as one day's note.
        if (changedNotes_.insert(d).second)
            ++r_.notes;
    }

    // Folds the summary to a single line, since a schedule row is one line. A summary that reads
    // as a weekday header is refused, because in the repeating schedule it would look like the
    // start of another section. The refusal is listed here, so callers just return on nothing.
    std::optional<QString> activity(const ical::ReadItem& i, int& replaced) {
        const QString a = held(i.summary.simplified(), replaced);
        if (a.isEmpty()) {
            listed(i, QStringLiteral("an activity with no summary"));
            return std::nullopt;
        }
        if (schedule::headerLineIn(a, s_.weekdays)) {
            listed(i, QStringLiteral("its summary reads as a weekday's section"));
            return std::nullopt;
        }
        return a;
    }

    // `day` is 1 for Monday to 7 for Sunday, as Qt counts, while the arrays start at 0.
    void toWeekday(int day, const Line& line, int copy, int replaced) {
        if (!s_.weekly[day - 1]) {
            // Counted once for each weekday that cannot be read and not named, so an event on two
            // such weekdays adds two to the reasons.
            ++r_.reasons[QStringLiteral("weekday whose schedule cannot be read")];
            return;
        }
        QList<Line>& lines = weekly_[day - 1];
        // `copy` is how many such rows should stand there. Two identical rows exported as copies 1
        // and 2 are both added to an empty weekday (0 < 1, then 1 < 2); imported again, both find
        // two rows and count as already there.
        if (countOf(lines, line) >= copy) {
            ++r_.already;
            return;
        }
        place(lines, line);
        weeklyChanged_[day - 1] = true;
        r_.replaced += replaced;
        ++r_.weekly;
    }

    // Sorts one item to its place, in an order that matters: kinds that are not placed first, then
    // a missing start, since the code after it converts the start, then repeats, and last single
    // events and notes.
    void item(const ical::ReadItem& i, const QList<const ical::ReadItem*>& overrides) {
        using K = ical::ReadItem::Kind;
        if (i.kind == K::Task) {
            listed(i, QStringLiteral("task"));
            return;
        }
        if (i.kind == K::Other) {
            listed(i, QStringLiteral("item of another kind"));
            return;
        }
        if (!i.start.valid()) {
            listed(i, QStringLiteral("no start"));
            return;
        }
        const std::optional<OwnUid> own = ownUid(i.uid);
        const Kind kind = !own                         ? Kind::Foreign
                          : own->folder == s_.folderId ? Kind::OwnHere
                                                       : Kind::OwnElsewhere;
        const Placed at = local(i.start);
        if (!i.frequency.isEmpty()) {
            repeat(i, at, own, overrides);
            return;
        }
        // Stands after the branch for repeats on purpose of order: a weekly series that began in
        // 2002 is judged by its own rules, not by these years.
        if (at.date.year() < kFirstYear || at.date.year() > kLastYear) {
            listed(i, QStringLiteral("before 2003 or after 2099"));
            return;
        }
        int replaced = 0;
        if (i.kind == K::Journal || i.start.dateOnly) {
            // A Dayloom note is its description alone; another's, its summary and description.
            QStringList lines;
            if (own && own->kind == QLatin1String("note")) {
                lines = textLines(i.description, replaced);
            } else {
                // Each part is added only when it has text, since textLines would turn an empty
                // one into an empty line.
                if (!i.summary.isEmpty())
                    lines << textLines(i.summary, replaced);
                if (!i.description.isEmpty())
                    lines << textLines(i.description, replaced);
            }
            if (lines.isEmpty()) {
                listed(i, QStringLiteral("nothing to show"));
                return;
            }
            // The end date is the first day no longer covered: from the 3rd to the 5th is two
            // days, the 3rd and the 4th. A missing end, or one not after the start, gives one day.
            int days = 1;
            if (i.start.dateOnly && i.end.valid() && i.end.dateOnly)
                days = std::max<qint64>(1, i.start.date.daysTo(i.end.date));
            if (days > kLongestSpan) {
                listed(i, QStringLiteral("over more than 31 days"));
                return;
            }
            // The same lines go to each day, so their replaced characters are passed with the
            // first day only and not counted again for the others.
            for (int n = 0; n < days; ++n)
                toNote(i, at.date.addDays(n), lines, kind, n == 0 ? replaced : 0);
            return;
        }
        // A single timed event: today's schedule, or a line of its day's note.
        const auto a = activity(i, replaced);
        if (!a)
            return;
        // Only collected here; finishToday places it once it is known what today's list starts
        // from.
        if (at.date == s_.today) {
            pendingToday_.push_back({{hhmm(at.time), *a}, own ? own->copy : 1, replaced});
            return;
        }
        // Passed as foreign even for Dayloom's own events: one timed line is simply added below
        // the note, never put in place of a blank text or reported as "kept both".
        toNote(i, at.date, {hhmm(at.time) + QLatin1Char(' ') + *a}, Kind::Foreign, replaced);
    }

    // The repeating schedule knows only weekdays and times, so a series is placed only when it
    // comes down to that; the others are listed with the first reason that fits.
    void repeat(const ical::ReadItem& i, const Placed& at, const std::optional<OwnUid>& own,
                const QList<const ical::ReadItem*>& overrides) {
        const QString f = i.frequency.toUpper();
        if (f != QLatin1String("WEEKLY")) {
            const QString word = f == QLatin1String("DAILY")     ? QStringLiteral("daily repeat")
                                 : f == QLatin1String("MONTHLY") ? QStringLiteral("monthly repeat")
                                 : f == QLatin1String("YEARLY")
                                     ? QStringLiteral("yearly repeat")
                                     : QStringLiteral("repeat of another kind");
            listed(i, word);
            return;
        }
        if (i.start.dateOnly) {
            listed(i, QStringLiteral("weekly all-day event"));
            return;
        }
        QList<int> days;
        bool positioned = false;
        static const QStringList kDays = {
            QStringLiteral("MO"), QStringLiteral("TU"), QStringLiteral("WE"), QStringLiteral("TH"),
            QStringLiteral("FR"), QStringLiteral("SA"), QStringLiteral("SU")};
        // The last two letters name the weekday; anything before them is a position, so "2MO" is
        // read as Monday and marks the series as positioned. Unknown names and repeated weekdays
        // are dropped.
        for (const QString& d : i.byDay) {
            const qsizetype n = kDays.indexOf(d.right(2));
            positioned = positioned || d.size() > 2;
            if (n >= 0 && !days.contains(int(n) + 1))
                days.append(int(n) + 1);
        }
        // A time of another zone may fall on the day before or after here: its weekdays move
        // with it.
        const int shift = int(i.start.date.daysTo(at.date));
        // Counted from 0 so that the week wraps, with 7 added because % keeps a minus sign. One
        // day later, Sunday is (6 + 1) % 7 + 1 = 1, Monday; one day earlier, Monday is (-1 + 7) %
        // 7 + 1 = 7, Sunday.
        for (int& d : days)
            d = ((d - 1 + shift) % 7 + 7) % 7 + 1;
        // The local start is already moved to this zone, so this must come after the shift or it
        // would be moved twice.
        if (days.isEmpty())
            days.append(at.date.dayOfWeek());
        const bool ownRepeat = own && own->kind == QLatin1String("repeat");
        // An occurrence of today moved or changed: it stands in today's schedule.
        for (const ical::ReadItem* o : overrides) {
            // Runs before the series itself is judged, so a changed occurrence that falls today is
            // placed even when its series is refused below. One moved from today to another day
            // passes this test but not the next.
            if (local(o->overrides).date == s_.today || local(o->start).date == s_.today) {
                int replaced = 0;
                const Placed when = local(o->start);
                if (when.date == s_.today && when.time.isValid())
                    if (const auto a = activity(*o, replaced))
                        pendingToday_.push_back({{hhmm(when.time), *a}, 1, replaced});
            }
        }
        QString why;
        // Dayloom's own repeats skip these tests; left-out days in particular are expected there
        // and are handled at the end.
        if (!ownRepeat) {
            if (i.interval != 1)
                why = QStringLiteral("repeats every %1 weeks").arg(i.interval);
            else if (positioned)
                why = QStringLiteral("weekly on a numbered weekday");
            else if (i.hasCount)
                why = QStringLiteral("weekly with a count");
            else if (i.until.valid() && local(i.until).date < s_.today)
                why = QStringLiteral("weekly, ended");
            else if (at.date > s_.today)
                why = QStringLiteral("weekly, starts in the future");
            else if (!i.exceptions.isEmpty() || !overrides.isEmpty())
                why = QStringLiteral("weekly with changed or left-out days");
        }
        if (!why.isEmpty()) {
            listed(i, why);
            return;
        }
        int replaced = 0;
        const auto a = activity(i, replaced);
        if (!a)
            return;
        // One row serves all the weekdays of the series. Its replaced characters are counted with
        // the first weekday only.
        const Line line{hhmm(at.time), *a};
        for (int day : days)
            toWeekday(day, line, own ? own->copy : 1, day == days.first() ? replaced : 0);
        // Its occurrence of today left out of today's schedule, as the program's own export
        // says of a day whose schedule was changed.
        for (const ical::Moment& e : i.exceptions)
            if (local(e).date == s_.today && days.contains(s_.today.dayOfWeek()))
                excludedToday_.push_back(line);
    }

    // Builds today's list from the lines collected during run(). With none collected, today's
    // schedule is left out of the plan.
    void finishToday() {
        if (pendingToday_.empty() && excludedToday_.empty())
            return;
        const int weekday = s_.today.dayOfWeek() - 1;
        // A schedule saved for today is taken as it is, and the left-out occurrences are not
        // applied to it. Only the fallback to the weekday's plan needs them removed.
        if (s_.todays) {
            today_ = linesOf(*s_.todays);
        } else {
            // Today shows the weekday's plan: that, less the occurrences left out for today.
            today_ = weekly_[weekday];
            // Each left-out occurrence takes away one matching row, so of two identical rows one
            // stays. A removal alone is enough to have today's schedule written.
            for (const Line& l : excludedToday_) {
                const qsizetype at = today_.indexOf(l);
                if (at >= 0) {
                    today_.removeAt(at);
                    todayChanged_ = true;
                }
            }
        }
        for (const Today& t : pendingToday_) {
            // The same counting as in toWeekday. It also catches a line that came in with the
            // weekday's plan a moment ago.
            if (countOf(today_, t.line) >= t.copy) {
                ++r_.already;
                continue;
            }
            place(today_, t.line);
            todayChanged_ = true;
            r_.replaced += t.replaced;
            ++r_.todays;
        }
    }

    // A line waiting for finishToday, with the copy number and the replaced characters that are
    // counted only if it is placed.
    struct Today {
        Line line;
        int copy;
        int replaced;
    };

    const ImportSource& s_;
    ImportReport& r_;
    // Notes by day as read and then changed; an entry holding nothing is a note that could not be
    // read.
    std::map<QDate, std::optional<QString>> notes_;
    std::set<QDate> changedNotes_;
    // Whole lists, Monday first, not just the additions, because a changed weekday is written back
    // as a complete section.
    std::array<QList<Line>, 7> weekly_;
    std::array<bool, 7> weeklyChanged_{};
    std::vector<Today> pendingToday_;
    QList<Line> excludedToday_;
    QList<Line> today_;
    bool todayChanged_ = false;
};

// A box stays on the screen: a long list names its first items and counts the rest.
constexpr qsizetype kNamedAtMost = 30;

// With 33 items the first 30 are named and the last line reads "and 3 more".
QString named(const QStringList& items) {
    QString text = items.mid(0, kNamedAtMost).join(QLatin1Char('\n'));
    if (items.size() > kNamedAtMost)
        text += QStringLiteral("\nand %1 more").arg(items.size() - kNamedAtMost);
    return text;
}

QString plural(int n, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

} // namespace

bool ImportPlan::empty() const {
    return notes.empty() && !todays &&
           std::none_of(weekly.begin(), weekly.end(), [](const auto& w) { return bool(w); });
}

// One note, two weekly activities and three tasks give "1 day's note, 0 activities of today, 2
// weekly activities; 3 not imported: 3 tasks." The later lines appear only when their count or
// list is not empty.
QString ImportReport::words() const {
    QString text =
        QStringLiteral("%1, %2, %3")
            .arg(plural(notes, QStringLiteral("day's note"), QStringLiteral("days' notes")),
                 plural(todays, QStringLiteral("activity of today"),
                        QStringLiteral("activities of today")),
                 plural(weekly, QStringLiteral("weekly activity"),
                        QStringLiteral("weekly activities")));
    int left = 0;
    QStringList kinds;
    // The reasons that are things counted take their plural.
    static const std::map<QString, QString> kPlurals = {
        {QStringLiteral("task"), QStringLiteral("tasks")},
        {QStringLiteral("invitation"), QStringLiteral("invitations")},
        {QStringLiteral("daily repeat"), QStringLiteral("daily repeats")},
        {QStringLiteral("monthly repeat"), QStringLiteral("monthly repeats")},
        {QStringLiteral("yearly repeat"), QStringLiteral("yearly repeats")},
        {QStringLiteral("repeat of another kind"), QStringLiteral("repeats of another kind")},
        {QStringLiteral("weekly all-day event"), QStringLiteral("weekly all-day events")},
        {QStringLiteral("item of another kind"), QStringLiteral("items of another kind")}};
    for (const auto& [reason, n] : reasons) {
        left += n;
        // This name hides the plural() function inside the loop, so the function cannot be called
        // here.
        const auto plural = kPlurals.find(reason);
        kinds << QStringLiteral("%1 %2").arg(n).arg(
            n > 1 && plural != kPlurals.end() ? plural->second : reason);
    }
    if (left > 0)
        text +=
            QStringLiteral("; %1 not imported: %2").arg(left).arg(kinds.join(QStringLiteral(", ")));
    if (keptBoth > 0)
        text += QStringLiteral("; %1 kept both").arg(keptBoth);
    text += QLatin1Char('.');
    if (already > 0)
        text +=
            QStringLiteral("\n%1 already there.")
                .arg(plural(already, QStringLiteral("event was"), QStringLiteral("events were")));
    if (replaced > 0)
        text +=
            QStringLiteral("\n%1 that the notes' code page cannot hold became \"?\".")
                .arg(plural(replaced, QStringLiteral("character"), QStringLiteral("characters")));
    if (!notImported.isEmpty())
        text += QStringLiteral("\n\nNot imported:\n") + named(notImported);
    if (!keptBothNamed.isEmpty())
        text += QStringLiteral("\n\nKept both (added below the note's own text):\n") +
                named(keptBothNamed);
    return text;
}

// Adds to the report without clearing it, so the caller passes a fresh one. Nothing is written,
// and notes are read through `source.note` as items need them.
ImportPlan planImport(const ical::ReadCalendar& calendar, const ImportSource& source,
                      ImportReport& report) {
    Placement p(source, report);
    p.run(calendar);
    return p.plan();
}

std::optional<ical::ReadCalendar> readCalendarFile(const ical::Engine& engine,
                                                   const QByteArray& bytes, QString& failure) {
    // Damage can show at two stages: in the scan, which gives the file's line number itself, or in
    // the engine, which gives a position in the scanned lines.
    const ical::ScannedFile scanned = ical::scanLines(bytes);
    if (scanned.damagedLine > 0) {
        failure = QStringLiteral("The file is damaged at line %1: %2.\nNothing was imported.")
                      .arg(scanned.damagedLine)
                      .arg(scanned.why);
        return std::nullopt;
    }
    int damaged = -1;
    QString why;
    ical::ReadCalendar cal = engine.read(scanned.lines, damaged, why);
    if (damaged >= 0) {
        failure = QStringLiteral("The file is damaged at line %1: %2.\nNothing was imported.")
                      .arg(scanned.lineNumbers.value(damaged, 1))
                      .arg(why.isEmpty() ? QStringLiteral("a property that cannot be read") : why);
        return std::nullopt;
    }
    return cal;
}

namespace {

// noteName takes the month counted from 0, so March is passed as 2.
QString noteFileName(const QDate& d) {
    return notes::noteName(QString::number(d.year()), d.month() - 1, QString::number(d.day()));
}

} // namespace

// The note reader holds a reference to the form and reads only when asked, so the source must not
// be used after the form is gone.
ImportSource importSource(Form1& f) {
    ImportSource s;
    s.folderId = f.preferences.text(kFolderIdKey);
    // Taken once, so that the whole plan works with one date even if midnight passes meanwhile.
    s.today = f.services.now().date();
    s.weekdays = f.Combo2.items();
    s.note = [&f](const QDate& d) -> std::optional<QString> {
        try {
            return io::decode(io::readFileBytes(f.dataFile(noteFileName(d))));
        } catch (const io::FileError& e) {
            // No file means an empty note that may be written. Other errors give nothing, which
            // makes toNote list the item instead of writing over a text it could not see.
            if (e.number() == io::FileError::FileNotFound)
                return QString();
            return std::nullopt;
        }
    };
    // readFolder needs a report to fill, but the import tells its own results, so this one is
    // dropped.
    MappingReport unused;
    const FolderSource folder = readFolder(f, unused);
    s.weekly = folder.weekly;
    // A repeat.sch not there yet reads as every weekday empty.
    if (!QFileInfo::exists(f.dataFile(schedule::kRepeatFileName)))
        for (auto& w : s.weekly)
            w = schedule::Columns{};
    s.todays = folder.todays;
    return s;
}

void writePlan(Form1& f, const ImportPlan& plan, const QString& source) {
    // Each file's text before the import is kept as an earlier version of it, and what the
    // import did to it recorded, also when a later file fails.
    std::vector<ImportChange> changes;
    // Its destructor does the recording, so it also runs when a write throws. `changes` is
    // declared before it and therefore still exists at that moment. An empty source records
    // nothing.
    struct Record {
        Form1& f;
        const QString& source;
        std::vector<ImportChange>& changes;
        ~Record() {
            if (!source.isEmpty())
                recordImport(f, source, changes);
        }
    } record{f, source, changes};
    const auto write = [&f, &changes](const QString& name, const QString& text) {
        // Asked before the write, since afterwards the file is there in either case.
        const bool there = QFileInfo::exists(f.dataFile(name));
        app::EarlierVersion version(f, name, io::encode(text));
        io::writeFile(f.dataFile(name), text);
        version.done();
        // A new file is recorded as made, a changed one with the name of its kept version, or as
        // not kept when there is none. A file whose content stayed the same leaves no entry.
        if (!there)
            changes.push_back({name, ImportChange::Kind::Made, {}});
        else if (!version.path().isEmpty())
            changes.push_back(
                {name, ImportChange::Kind::Replaced, QFileInfo(version.path()).fileName()});
        else if (!version.unchanged())
            changes.push_back({name, ImportChange::Kind::NotKept, {}});
    };
    for (const auto& [day, text] : plan.notes)
        write(noteFileName(day), text);
    if (plan.todays)
        write(schedule::kTodayFileName,
              schedule::todayFileText(app::todayText(f.services), *plan.todays));
    // Without a changed weekday the repeating schedule is neither read nor written.
    if (std::none_of(plan.weekly.begin(), plan.weekly.end(), [](const auto& w) { return bool(w); }))
        return;
    const QStringList weekdays = f.Combo2.items();
    const QString path = f.dataFile(schedule::kRepeatFileName);
    QStringList lines;
    QString text;
    try {
        // The file is read afresh and only the changed sections are replaced, so the rest of it is
        // carried over. If it does not exist, the default file supplies the sections.
        lines = io::LineReader(path).readRemaining();
    } catch (const io::FileError& e) {
        if (e.number() != io::FileError::FileNotFound)
            throw;
        lines = io::splitLines(schedule::defaultRepeatFile(weekdays));
    }
    for (int d = 0; d < 7 && d < weekdays.size(); ++d) {
        if (!plan.weekly[d])
            continue;
        // Each replacement works on the result of the one before, which is why the lines are split
        // again below; otherwise only the last weekday's change would be left in `text`.
        const auto replaced = schedule::replaceSection(
            lines, weekdays[d], schedule::blockText(*plan.weekly[d]), weekdays);
        // Thrown before the repeating schedule is written, so that file stays as it was; notes and
        // today's schedule are written by then.
        if (!replaced)
            throw io::FileError(io::FileError::PathFileAccess,
                                QStringLiteral("%1 has no section for %2")
                                    .arg(schedule::kRepeatFileName, weekdays[d]));
        text = *replaced;
        lines = io::splitLines(text);
    }
    write(schedule::kRepeatFileName, text);
}

// Nothing in the folder is written until the calendar has been read whole and the plan is
// complete, so the early returns leave the notes and schedules as they were.
void importCalendar_Click(Form1& f, CalendarKeeper& k, Guard& g) {
    if (!mayImport(f, g))
        return;
    const QString chosen = f.services.openFileName(kImportTitle, QDir::homePath(),
                                                   QStringLiteral("iCalendar files (*.ics)"));
    if (chosen.isEmpty())
        return;
    const auto box = [&f](const QString& text) {
        f.services.messageBox(text, kImportTitle, ui::MessageButtons::Ok);
    };
    const ical::Engine* engine = k.module.engine();
    if (!engine) {
        box(QStringLiteral("The iCalendar module could not be loaded:\n") + k.module.why());
        return;
    }
    // The file chosen may be reached through a link of the user's; what it names is read.
    const QString canonical = QFileInfo(chosen).canonicalFilePath();
    // The canonical path is empty when the file does not exist; the chosen path is then used, and
    // the read below reports the error.
    const QString path = canonical.isEmpty() ? chosen : canonical;
    QByteArray bytes;
    try {
        bytes = io::readFileBytes(path);
    } catch (const io::FileError& e) {
        box(QStringLiteral("%1 cannot be read: %2.\nNothing was imported.")
                .arg(QDir::toNativeSeparators(chosen), e.description()));
        return;
    }
    QString failure;
    const auto calendar = readCalendarFile(*engine, bytes, failure);
    if (!calendar) {
        box(QDir::toNativeSeparators(chosen) + QLatin1Char('\n') + failure);
        return;
    }
    ImportReport report;
    const ImportPlan plan = planImport(*calendar, importSource(f), report);
    QString written;
    try {
        writePlan(f, plan, QFileInfo(chosen).fileName());
    } catch (const io::FileError& e) {
        written = QStringLiteral("\n\nThe import stopped at a file that could not be written: %1.")
                      .arg(e.description());
    }
    // Done after a failed write too, because files written before it have changed. Only an empty
    // plan skips it.
    if (!plan.empty())
        afterImport(f, g);
    if (!plan.empty())
        calendarSourceSaved(f, k);
    // The three texts go in with one call, so a "%2" inside a file name or a summary is not taken
    // for a place to fill.
    box(QStringLiteral("Imported from %1:\n%2%3")
            .arg(QDir::toNativeSeparators(chosen), report.words(), written));
}

} // namespace program
