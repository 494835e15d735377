/*
 * Turns a folder of day notes and schedules into one calendar. readFolder gathers the note texts,
 * the weekday plans and today's schedule into a FolderSource, and its caller fills in the folder
 * id, zone and version before mapFolder builds the events. Both steps add to a MappingReport, so
 * the same one has to go through both to tell all that was left out. Event UIDs are built from
 * days, times, activity hashes and the folder id, so the same content in the same folder gives the
 * same UIDs on each run.
 */
#include "program/calendar_mapping.h"

#include "alerts/alerts.h"
#include "app/dates.h"
#include "app/form1.h"
#include "app/program_name.h"
#include "io/file_error.h"
#include "io/folder_names.h"
#include "io/text_file.h"
#include "program/editor_document.h"
#include "schedule/repeat_file.h"
#include "schedule/today_file.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <map>

namespace program {
namespace {

using app::Form1;

constexpr int kSummaryLength = 80;
constexpr int kShortest = 15;
constexpr int kLongest = 60;

struct Line {
    QTime time;
    QString activity;
};

// endedSeries reads the hour and minute back out of a UID as two pairs of digits, so the leading
// zeros matter: 07:30 is 0730.
QString hhmm(const QTime& t) {
    return t.toString(QStringLiteral("HHmm"));
}

// noteDay takes exactly eight digits from a UID and parses them with this same format; the two
// have to change together.
QString ymd(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// The lines of a schedule that have a time of day, in their order; the others are counted.
QList<Line> timedLines(const schedule::Columns& c, int& badTimes) {
    const QStringList activities = io::splitLines(c.activities);
    const QStringList times = io::splitLines(c.times);
    QList<Line> lines;
    // The two columns are matched by position. value(i) gives an empty string when there are fewer
    // times than activities, and such a line counts as a bad time; a line with an empty activity
    // is skipped without being counted.
    for (qsizetype i = 0; i < activities.size(); ++i) {
        if (activities[i].isEmpty())
            continue;
        const auto t = timeOfDay(times.value(i));
        if (!t) {
            ++badTimes;
            continue;
        }
        lines.append({*t, activities[i]});
    }
    return lines;
}

// Up to the next later time of the day's lines, 15 minutes at least and an hour at most.
int minutesOf(const QList<Line>& lines, const QTime& t) {
    // The whole list is scanned, so the lines need not be in order, and equal times give no gap.
    // With 07:30, 07:40 and 09:00, the first is 10 minutes from the next and is raised to 15, the
    // second is 80 minutes away and is cut to 60, and the last has no later line and keeps 60.
    int next = kLongest;
    for (const Line& l : lines) {
        const int gap = t.secsTo(l.time) / 60;
        if (gap > 0)
            next = std::min(next, gap);
    }
    return std::max(next, kShortest);
}

QList<ical::Alarm> alarmsFor(const FolderSource& s, const QString& activity) {
    QList<ical::Alarm> alarms;
    if (!s.notify)
        return alarms;
    alarms.append({0, activity});
    if (s.warnMinutes > 0)
        alarms.append({s.warnMinutes, activity});
    return alarms;
}

// The lines of a day as timed events with their UIDs: a second identical line gets "-2".
template <typename MakeUid>
QList<ical::Event> timedEvents(const FolderSource& s, const QList<Line>& lines, MakeUid uid) {
    QList<ical::Event> events;
    std::map<QString, int> seen;
    for (const Line& l : lines) {
        QString id = uid(l);
        const int n = ++seen[id];
        // The count is kept under the id without the suffix, so a third equal line gets -3. The
        // callers add the folder id afterwards, which puts the number before it.
        if (n > 1)
            id += QStringLiteral("-%1").arg(n);
        ical::Event e;
        e.uid = id;
        e.time = l.time;
        e.minutes = minutesOf(lines, l.time);
        e.summary = l.activity;
        e.alarms = alarmsFor(s, l.activity);
        events.append(e);
    }
    return events;
}

// The UID's tail: the folder's id, where the line's id ends.
QString withFolder(const QString& head, const FolderSource& s) {
    return head + QLatin1Char('-') + s.folderId;
}

} // namespace

QString MappingReport::words() const {
    QString text = QStringLiteral("%1 notes, %2 weekly activities, %3 activities of today")
                       .arg(notes)
                       .arg(weekly)
                       .arg(todays);
    QStringList left;
    if (emptyNotes > 0)
        left << QStringLiteral("%1 empty notes (nothing to show)").arg(emptyNotes);
    if (badTimes > 0)
        left << QStringLiteral("%1 activities whose time is no time of day").arg(badTimes);
    for (const QString& why : unreadable)
        left << why;
    if (!left.isEmpty())
        text += QStringLiteral(".\n\nLeft out: ") + left.join(QStringLiteral("; "));
    return text + QLatin1Char('.');
}

// Steps forward 0 to 6 days from the start, which is a Wednesday (3). For Monday, (1 - 3 + 7) % 7
// = 5 gives 2003-01-06; the + 7 keeps the remainder from going negative.
QDate firstWeekday(int dayOfWeek) {
    const QDate start(2003, 1, 1);
    return start.addDays((dayOfWeek - start.dayOfWeek() + 7) % 7);
}

std::optional<QTime> timeOfDay(const QString& line) {
    static const QRegularExpression form(QStringLiteral("^([0-9]{2}):([0-9]{2})$"));
    const auto m = form.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// The text is hashed as UTF-8, so an activity gets the same digits on every computer. The digits
// are part of the UIDs: another hash or length would give the scheduled events new UIDs.
QString activityHash(const QString& activity) {
    return QString::fromLatin1(
        QCryptographicHash::hash(activity.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
}

QString noteDescription(const QString& fileText) {
    return io::splitLines(fileText).join(QLatin1Char('\n'));
}

QString noteSummary(const QString& description) {
    for (const QString& line : description.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        QString cut;
        int count = 0;
        // Characters, not UTF-16 units: a character outside the BMP is never cut in half.
        for (qsizetype i = 0; i < line.size() && count < kSummaryLength; ++i, ++count) {
            cut += line[i];
            if (line[i].isHighSurrogate() && i + 1 < line.size())
                cut += line[++i];
        }
        return cut;
    }
    return {};
}

ical::Calendar mapFolder(const FolderSource& s, MappingReport& report) {
    ical::Calendar cal;
    cal.productId = QStringLiteral("-//%1//%1 %2//EN").arg(app::kProgramName, s.version);
    cal.zone = s.zone;
    cal.published = s.published;

    QList<NoteSource> notes = s.notes;
    std::sort(notes.begin(), notes.end(),
              [](const NoteSource& a, const NoteSource& b) { return a.day < b.day; });
    for (const NoteSource& n : notes) {
        const QString description = noteDescription(n.text);
        const QString summary = noteSummary(description);
        if (summary.isEmpty()) {
            ++report.emptyNotes;
            continue;
        }
        ical::Event e;
        e.uid = withFolder(QStringLiteral("dayloom-note-") + ymd(n.day), s);
        e.stamp = n.modified;
        e.allDay = true;
        e.date = n.day;
        e.transparent = true;
        e.summary = summary;
        e.description = description;
        e.category = QStringLiteral("Dayloom note");
        cal.events.append(e);
        ++report.notes;
    }

    static const char* const kDays[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
    // Monday is 1 and weekly starts at 0, hence the - 1 below. The day has to be valid: an invalid
    // one gives 0 and would index before the array.
    const int todayWeekday = s.today.dayOfWeek();
    // Today's schedule counts as the user's change for the day only when it differs from the
    // weekday's plan.
    const bool todayDiffers =
        s.todays && !(s.weekly[todayWeekday - 1] && *s.weekly[todayWeekday - 1] == *s.todays);
    for (int day = 1; day <= 7; ++day) {
        if (!s.weekly[day - 1])
            continue;
        const QList<Line> lines = timedLines(*s.weekly[day - 1], report.badTimes);
        // The UID holds the weekday, time and activity hash, so a new time or a new text makes a
        // different event, not a changed one, for whoever compares by UID.
        for (ical::Event e : timedEvents(s, lines, [&](const Line& l) {
                 return QStringLiteral("dayloom-repeat-%1-%2-%3")
                     .arg(QLatin1String(kDays[day - 1]), hhmm(l.time), activityHash(l.activity));
             })) {
            e.uid = withFolder(e.uid, s);
            e.stamp = s.weeklyModified;
            e.date = firstWeekday(day);
            e.weeklyOn = day;
            // Takes today out of the weekly series, so the events added from today's schedule
            // below stand in its place and do not double it.
            if (todayDiffers && day == todayWeekday)
                e.exceptions.append(s.today);
            cal.events.append(e);
            ++report.weekly;
        }
    }
    // Also reached when the weekday has no plan at all. If no line of today has a usable time,
    // nothing is added and the day stays empty.
    if (todayDiffers) {
        const QList<Line> lines = timedLines(*s.todays, report.badTimes);
        for (ical::Event e : timedEvents(s, lines, [&](const Line& l) {
                 return QStringLiteral("dayloom-today-%1-%2-%3")
                     .arg(ymd(s.today), hhmm(l.time), activityHash(l.activity));
             })) {
            e.uid = withFolder(e.uid, s);
            e.stamp = s.todaysModified;
            e.date = s.today;
            cal.events.append(e);
            ++report.todays;
        }
    }
    return cal;
}

QString folderId(Form1& f) {
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{16}$"));
    // A stored id that is not 16 lowercase hex digits counts as none and is replaced. The id ends
    // the UIDs, so a new one makes this folder's events look like another folder's.
    QString id = f.preferences.text(kFolderIdKey);
    if (form.match(id).hasMatch())
        return id;
    const quint64 n = QRandomGenerator::system()->generate64();
    // Padded to 16 digits to fit the form above: 255 would be stored as 00000000000000ff.
    id = QStringLiteral("%1").arg(n, 16, 16, QLatin1Char('0'));
    f.preferences.setText(kFolderIdKey, id);
    return id;
}

FolderSource readFolder(Form1& f, MappingReport& report) {
    FolderSource s;
    s.today = f.services.now().date();
    s.notify = alerts::notifyOn(f);
    s.warnMinutes = alerts::warnMinutes(f);
    const QString folder = f.services.dataFolder();
    const auto modified = [](const QString& path) {
        QDateTime t = QFileInfo(path).lastModified().toUTC();
        return QDateTime::fromSecsSinceEpoch(t.toSecsSinceEpoch(), Qt::UTC);
    };
    io::forEachName(io::fileNames(folder), [&](QByteArrayView raw) {
        const QString name = QString::fromUtf8(raw);
        const QDate day = noteDate(name);
        if (!day.isValid())
            return;
        const QString path = folder + QLatin1Char('/') + name;
        try {
            io::LineReader reader(path);
            s.notes.append(NoteSource{day, reader.readRemaining().join(io::kCrLf), modified(path)});
        } catch (const io::FileError& e) {
            report.unreadable << QStringLiteral("the note %1 (%2)").arg(name, e.description());
        }
    });
    const QString repeat = f.dataFile(schedule::kRepeatFileName);
    try {
        const QStringList lines = io::LineReader(repeat).readRemaining();
        const QStringList weekdays = f.Combo2.items();
        // weekly[0] is mapped as Monday, so Combo2 has to list the weekdays from Monday on. With
        // fewer than seven items the remaining days stay empty.
        for (int day = 0; day < 7 && day < weekdays.size(); ++day) {
            schedule::Columns c;
            try {
                schedule::readSection(lines, weekdays[day], weekdays, c);
                s.weekly[day] = c;
            } catch (const io::FileError&) {
                report.unreadable << QStringLiteral("the %1 section of %2")
                                         .arg(weekdays[day], schedule::kRepeatFileName);
            }
        }
        s.weeklyModified = modified(repeat);
    } catch (const io::FileError& e) {
        // A folder without this file just has no weekly plan, which is not worth reporting; other
        // failures are.
        if (e.number() != io::FileError::FileNotFound)
            report.unreadable << QStringLiteral("%1 (%2)").arg(schedule::kRepeatFileName,
                                                               e.description());
    }
    const QString today = f.dataFile(schedule::kTodayFileName);
    try {
        const QStringList lines = io::LineReader(today).readRemaining();
        s.todays = schedule::todaysColumns(lines, app::todayText(f.services));
        s.todaysModified = modified(today);
    } catch (const io::FileError& e) {
        if (e.number() != io::FileError::FileNotFound)
            report.unreadable << QStringLiteral("%1 (%2)").arg(schedule::kTodayFileName,
                                                               e.description());
    }
    return s;
}

} // namespace program
