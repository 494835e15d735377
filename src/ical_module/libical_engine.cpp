// The calendar file's writer and reader over libical. This file is the only one that includes
// it; the program reaches it through dayloom_calendar_engine() once the module is loaded.
#include "ical/calendar_engine.h"

#include <libical/ical.h>

#include <QtGlobal>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Freeing a component frees what was added to it, so only the root of a tree may be held in a
// Component; the functions below return raw pointers for the caller to attach or free.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

// The null date already carries the is_date mark, so the value is written as a date without a
// time.
icaltimetype dateValue(const QDate& d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

// Hours and minutes as the clock shows them, with seconds left at zero. The value carries no zone
// itself; zoned() names it on the property.
icaltimetype wallTime(const QDate& d, const QTime& time) {
    icaltimetype t = icaltime_null_time();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.is_date = 0;
    return t;
}

icaltimetype utcTime(const QDateTime& when) {
    return icaltime_from_timet_with_zone(static_cast<time_t>(when.toSecsSinceEpoch()), 0,
                                         icaltimezone_get_utc_timezone());
}

// The property takes over the parameter. It is returned so that the call can be nested while a
// property is being built.
icalproperty* zoned(icalproperty* p, const QByteArray& zone) {
    icalproperty_add_parameter(p, icalparameter_new_tzid(zone.constData()));
    return p;
}

// Parses one NAME:value line, given without its line break, into a property the caller must
// attach.
icalproperty* fromText(const QByteArray& line) {
    return icalproperty_new_from_string(line.constData());
}

// The zone's VTIMEZONE as libical's zone data gives it, its TZID the IANA name the events
// name. "UTC" itself has no rules in that data; its Etc name has.
icalcomponent* zoneComponent(const QString& zone) {
    // A zone such as Europe/Paris is met on the first pass; UTC can fall through to the second, as
    // Etc/UTC.
    for (const QString& name : {zone, QStringLiteral("Etc/") + zone}) {
        icaltimezone* tz = icaltimezone_get_builtin_timezone(utf8(name).constData());
        icalcomponent* c = tz ? icaltimezone_get_component(tz) : nullptr;
        if (!c)
            continue;
        // The component found belongs to libical's zone table. A copy can be renamed and handed to
        // a calendar without changing or freeing the table's entry.
        icalcomponent* copy = icalcomponent_new_clone(c);
        icalproperty* id = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY);
        // Events refer to the zone by the name the caller gave, so the TZID must be exactly that,
        // even where the rules were found under the Etc name.
        if (id)
            icalproperty_set_tzid(id, utf8(zone).constData());
        return copy;
    }
    // Zone data without UTC's own entry (libical's built-in data): UTC needs no rules but one.
    if (zone == QLatin1String("UTC") || zone == QLatin1String("Etc/UTC")) {
        const QByteArray text = "BEGIN:VTIMEZONE\r\nTZID:" + utf8(zone) +
                                "\r\nBEGIN:STANDARD\r\nTZNAME:UTC\r\nTZOFFSETFROM:+0000\r\n"
                                "TZOFFSETTO:+0000\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\n"
                                "END:VTIMEZONE\r\n";
        return icalcomponent_new_from_string(text.constData());
    }
    return nullptr;
}

// Monday first, so a weekday numbered from 1 is looked up at its number less one.
const char* const kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

icalcomponent* alarm(const ical::Alarm& a) {
    icalcomponent* c = icalcomponent_new_valarm();
    icalcomponent_add_property(c, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    // The minus sign puts the alarm before the start: 15 gives TRIGGER:-PT15M. Zero is written
    // without a sign.
    const QByteArray trigger = a.minutesBefore == 0
                                   ? QByteArray("TRIGGER:PT0M")
                                   : "TRIGGER:-PT" + QByteArray::number(a.minutesBefore) + "M";
    icalcomponent_add_property(c, fromText(trigger));
    icalcomponent_add_property(c, icalproperty_new_description(utf8(a.description).constData()));
    return c;
}

// Builds one VEVENT that belongs to nobody until write() adds it to the calendar. The zone is
// passed as the same bytes that zoneComponent() put into the VTIMEZONE.
icalcomponent* event(const ical::Event& e, const QByteArray& zone) {
    icalcomponent* c = icalcomponent_new_vevent();
    icalcomponent_add_property(c, icalproperty_new_uid(utf8(e.uid).constData()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(utcTime(e.stamp)));
    icalcomponent_add_property(c, icalproperty_new_lastmodified(utcTime(e.stamp)));
    if (e.allDay) {
        icalcomponent_add_property(c, icalproperty_new_dtstart(dateValue(e.date)));
        // DTEND is the first day no longer covered, so an event on 1 May ends on 2 May.
        icalcomponent_add_property(c, icalproperty_new_dtend(dateValue(e.date.addDays(1))));
    } else {
        icalcomponent_add_property(c,
                                   zoned(icalproperty_new_dtstart(wallTime(e.date, e.time)), zone));
        // The length is stored in seconds, so 90 minutes become 5400 and no end time has to be
        // worked out in the zone.
        icalcomponent_add_property(
            c, icalproperty_new_duration(icaldurationtype_from_int(e.minutes * 60)));
    }
    // A number outside 1 to 7 means the event does not repeat; 3 gives BYDAY=WE.
    if (e.weeklyOn >= 1 && e.weeklyOn <= 7)
        icalcomponent_add_property(
            c, fromText(QByteArray("RRULE:FREQ=WEEKLY;BYDAY=") + kDays[e.weeklyOn - 1]));
    // An EXDATE removes an occurrence by its exact start, so each skipped day takes the event's
    // own time and zone: 8 May at 09:30 becomes T093000 on that day.
    for (const QDate& day : e.exceptions)
        icalcomponent_add_property(c, zoned(icalproperty_new_exdate(wallTime(day, e.time)), zone));
    icalcomponent_add_property(c, icalproperty_new_summary(utf8(e.summary).constData()));
    if (!e.description.isEmpty())
        icalcomponent_add_property(c,
                                   icalproperty_new_description(utf8(e.description).constData()));
    if (!e.category.isEmpty())
        icalcomponent_add_property(c, icalproperty_new_categories(utf8(e.category).constData()));
    // Without this property an event counts as busy time, the default in iCalendar, so nothing is
    // written otherwise.
    if (e.transparent)
        icalcomponent_add_property(c, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    for (const ical::Alarm& a : e.alarms)
        icalcomponent_add_component(c, alarm(a));
    return c;
}

// The _r form hands over a string the caller must free. A null result becomes empty bytes.
QByteArray text(icalcomponent* c) {
    char* s = icalcomponent_as_ical_string_r(c);
    QByteArray out(s ? s : "");
    free(s);
    return out;
}

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Lines as they are sent: libical's own folding undone, then each line folded at 75 octets
// (the line break apart), never inside a UTF-8 sequence, every line ended by CR LF.
QByteArray folded(const QByteArray& written) {
    QByteArray unfolded = written;
    // A fold is a line break followed by one blank or tab; removing just these restores each full
    // line before it is cut anew.
    unfolded.replace("\r\n ", "").replace("\r\n\t", "");
    QByteArray out;
    for (QByteArray line : unfolded.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Drops the empty piece after the last line break, which would otherwise be sent as a
        // blank line.
        if (line.isEmpty())
            continue;
        qsizetype pos = 0;
        int room = 75;
        // Continued lines get 74 octets because their leading blank counts towards the 75. An
        // ASCII line of 200 octets is cut into 75, 74 and 51.
        while (line.size() - pos > room) {
            qsizetype cut = pos + room;
            // The byte at the cut would open the next line. If it continues a character, the cut
            // moves back to that character's first byte, so a two-byte letter at offsets 74 and 75
            // goes whole to the next line.
            while (cut > pos && continuationByte(line[cut]))
                --cut;
            out += line.mid(pos, cut - pos);
            out += "\r\n ";
            pos = cut;
            room = 74;
        }
        out += line.mid(pos);
        out += "\r\n";
    }
    return out;
}

// Removes from a component and all it holds what may differ between two files of the same meaning.
// meaning() applies it to its own parsed copy, since the tree is changed in place.
void strip(icalcomponent* c) {
    for (const icalproperty_kind kind :
         {ICAL_PRODID_PROPERTY, ICAL_DTSTAMP_PROPERTY, ICAL_LASTMODIFIED_PROPERTY}) {
        // Collected first and removed afterwards, because removal would disturb the position that
        // libical keeps inside the component while it is iterated.
        std::vector<icalproperty*> found;
        for (icalproperty* p = icalcomponent_get_first_property(c, kind); p;
             p = icalcomponent_get_next_property(c, kind))
            found.push_back(p);
        for (icalproperty* p : found) {
            // Removal only detaches the property; without the second call its memory would be
            // lost.
            icalcomponent_remove_property(c, p);
            icalproperty_free(p);
        }
    }
    std::vector<icalcomponent*> zones, inner;
    for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        (icalcomponent_isa(k) == ICAL_VTIMEZONE_COMPONENT ? zones : inner).push_back(k);
    for (icalcomponent* z : zones) {
        icalcomponent_remove_component(c, z);
        icalcomponent_free(z);
    }
    // Only what stays is descended into; the zones have been freed by now and must not be touched.
    for (icalcomponent* k : inner)
        strip(k);
}

// The zone a TZID names: the file's own VTIMEZONE first (a name that is no IANA name among
// them), then the library's zone data.
icaltimezone* zoneNamed(icalcomponent* root, const char* tzid) {
    // The result belongs to the file's component or to libical's table, so callers must not free
    // it, and one from the file is valid only as long as root is.
    if (!tzid || !*tzid)
        return nullptr;
    if (icaltimezone* own = icalcomponent_get_timezone(root, tzid))
        return own;
    return icaltimezone_get_builtin_timezone(tzid);
}

// A property's time as the program takes it: a date, a floating time, or an instant.
ical::Moment moment(icalcomponent* root, icalproperty* p, icaltimetype t) {
    ical::Moment m;
    // A missing or impossible time gives a Moment with nothing set.
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return m;
    m.date = QDate(t.year, t.month, t.day);
    if (t.is_date) {
        m.dateOnly = true;
        return m;
    }
    m.time = QTime(t.hour, t.minute, t.second);
    // A value marked as UTC settles the zone before any TZID is looked at. With no property given,
    // as for a rule's UNTIL, nothing but that mark can supply a zone.
    const icaltimezone* zone = icaltime_is_utc(t) ? icaltimezone_get_utc_timezone() : nullptr;
    if (!zone && p) {
        icalparameter* id = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
        if (id)
            zone = zoneNamed(root, icalparameter_get_tzid(id));
    }
    if (!zone) {
        // No zone, or one that neither the file nor the zone data knows: as it stands.
        m.floating = true;
        return m;
    }
    // The date and time keep the clock reading of the file's zone, while utc holds the instant:
    // 09:30 in Europe/Paris in July stays 09:30 and has the seconds of 07:30 UTC.
    m.utc = static_cast<qint64>(icaltime_as_timet_with_zone(t, zone));
    return m;
}

// Copies one component into plain values that outlive the parsed tree. The root is needed because
// a TZID may refer to a VTIMEZONE of the same calendar.
ical::ReadItem item(icalcomponent* root, icalcomponent* c) {
    ical::ReadItem r;
    switch (icalcomponent_isa(c)) {
    case ICAL_VEVENT_COMPONENT: r.kind = ical::ReadItem::Kind::Event; break;
    case ICAL_VJOURNAL_COMPONENT: r.kind = ical::ReadItem::Kind::Journal; break;
    case ICAL_VTODO_COMPONENT: r.kind = ical::ReadItem::Kind::Task; break;
    default: r.kind = ical::ReadItem::Kind::Other; break;
    }
    if (const char* uid = icalcomponent_get_uid(c))
        r.uid = QString::fromUtf8(uid);
    r.summary = icalcomponent_get_first_property(c, ICAL_SUMMARY_PROPERTY)
                    ? QString::fromUtf8(icalcomponent_get_summary(c))
                    : QString();
    r.description = icalcomponent_get_first_property(c, ICAL_DESCRIPTION_PROPERTY)
                        ? QString::fromUtf8(icalcomponent_get_description(c))
                        : QString();
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY))
        r.start = moment(root, p, icalproperty_get_dtstart(p));
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
        // A stated end wins over a duration. With neither, the end stays unset.
        r.end = moment(root, p, icalproperty_get_dtend(p));
    } else if (icalproperty* d = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
        icalproperty* s = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        if (s) {
            // The duration is added to the clock time of the start, and the start's property is
            // passed on so that its zone applies to the end: 09:30 plus PT1H30M is 11:00 in that
            // same zone.
            const icaltimetype end =
                icaltime_add(icalproperty_get_dtstart(s), icalproperty_get_duration(d));
            r.end = moment(root, s, end);
        }
    }
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        r.frequency = QString::fromUtf8(icalrecur_freq_to_string(rule.freq));
        r.interval = rule.interval > 0 ? rule.interval : 1;
        // Only whether the rule has a count is kept, not the number itself.
        r.hasCount = rule.count > 0;
        if (!icaltime_is_null_time(rule.until))
            r.until = moment(root, nullptr, rule.until);
        if (r.until.valid() && !rule.until.is_date && icaltime_is_utc(rule.until)) {
            r.until.floating = false;
            r.until.utc = static_cast<qint64>(
                icaltime_as_timet_with_zone(rule.until, icaltimezone_get_utc_timezone()));
        }
        // The list ends at the marker value, or at the array's full size when every place is
        // taken.
        for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            // Each entry packs a weekday and its position in the month or year. 2MO unpacks to 2
            // and MO, the last Friday to -1 and FR, and a plain TU has position 0 and gets no
            // number.
            const int position = icalrecurrencetype_day_position(rule.by_day[i]);
            const icalrecurrencetype_weekday day =
                icalrecurrencetype_day_day_of_week(rule.by_day[i]);
            QString text = QString::fromUtf8(icalrecur_weekday_to_string(day));
            if (position != 0)
                text.prepend(QString::number(position));
            r.byDay << text;
        }
    }
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY))
        r.exceptions << moment(root, p, icalproperty_get_exdate(p));
    // Present on an entry that replaces a single occurrence of a repeating event; it holds the
    // start of the one replaced.
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
        r.overrides = moment(root, p, icalproperty_get_recurrenceid(p));
    return r;
}

// libical's parser does not fail on a property it cannot read but leaves an X-LIC-ERROR property
// in the component, so the whole tree has to be searched for one.
bool hasError(icalcomponent* c) {
    if (icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY))
        return true;
    for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        if (hasError(k))
            return true;
    return false;
}

// Looks at a component's own error before those nested in it, and gives an empty string when none
// has any words.
QString firstError(icalcomponent* c) {
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY))
        return QString::fromUtf8(icalproperty_get_xlicerror(p)).trimmed();
    for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
        const QString e = firstError(k);
        if (!e.isEmpty())
            return e;
    }
    return {};
}

// The component a line sits in, which decides how the library reads it.
Component alone(const QByteArray& kind, const QByteArray& line) {
    // The line is wrapped in a minimal calendar, so an error in the result comes from this line
    // and not from its neighbours.
    const QByteArray text = "BEGIN:VCALENDAR\r\nBEGIN:" + kind + "\r\n" + line + "\r\nEND:" + kind +
                            "\r\nEND:VCALENDAR\r\n";
    return Component(icalparser_parse_string(text.constData()));
}

class LibicalEngine final : public ical::Engine {
public:
    QByteArray write(const ical::Calendar& calendar) const override {
        const QByteArray zone = utf8(calendar.zone);
        icalcomponent* vtimezone = zoneComponent(calendar.zone);
        // An unknown zone ends the writing before anything else is built, and the caller sees
        // empty bytes.
        if (!vtimezone)
            return {};
        Component cal(icalcomponent_new_vcalendar());
        icalcomponent_add_property(cal.get(),
                                   icalproperty_new_prodid(utf8(calendar.productId).constData()));
        icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
        // Both properties ask subscribers to fetch the calendar again after an hour; clients
        // differ in which of the two they read.
        if (calendar.published) {
            icalcomponent_add_property(cal.get(), fromText("REFRESH-INTERVAL;VALUE=DURATION:PT1H"));
            icalcomponent_add_property(cal.get(), fromText("X-PUBLISHED-TTL:PT1H"));
        }
        // From here the calendar owns the zone and frees it with the rest.
        icalcomponent_add_component(cal.get(), vtimezone);
        for (const ical::Event& e : calendar.events)
            icalcomponent_add_component(cal.get(), event(e, zone));
        // libical writes a zero trigger as PT0S; the alert at the start is spelt in minutes, as
        // its warning is.
        return folded(text(cal.get())).replace("\r\nTRIGGER:PT0S\r\n", "\r\nTRIGGER:PT0M\r\n");
    }

    bool knowsZone(const QString& zone) const override {
        icalcomponent* c = zoneComponent(zone);
        // The component is a copy made for this question, so it is freed at once; only whether
        // there was one matters afterwards.
        if (c)
            icalcomponent_free(c);
        return c != nullptr;
    }

    QByteArray meaning(const QByteArray& bytes) const override {
        // The parser takes a C string, so a zero byte would end it early and leave the rest of the
        // file out of the comparison.
        if (bytes.isEmpty() || bytes.contains('\0'))
            return {};
        Component c(icalparser_parse_string(bytes.constData()));
        // Several calendars in one file parse to a wrapping component of another kind, so they
        // give null here, though read() accepts them.
        if (!c || icalcomponent_isa(c.get()) != ICAL_VCALENDAR_COMPONENT)
            return {};
        strip(c.get());
        return text(c.get());
    }

    ical::ReadCalendar read(const QList<QByteArray>& lines, int& damaged,
                            QString& why) const override {
        damaged = -1;
        ical::ReadCalendar out;
        QByteArray text;
        // The lines are joined in order, one to a line, so that an index into the list can be
        // reported as the place of the damage.
        for (const QByteArray& l : lines)
            text += l + "\r\n";
        Component parsed(icalparser_parse_string(text.constData()));
        if (!parsed) {
            damaged = 0;
            why = QStringLiteral("no calendar");
            return out;
        }
        if (hasError(parsed.get())) {
            // The first error of the whole file, kept in case the search below finds no line with
            // words of its own.
            why = firstError(parsed.get());
            // The library names no line: each line is read again alone, in the component it
            // stands in, until one gives the error.
            std::vector<QByteArray> open;
            for (qsizetype k = 0; k < lines.size() && damaged < 0; ++k) {
                const QByteArray upperLine = lines[k].toUpper();
                if (upperLine.startsWith("BEGIN:")) {
                    open.push_back(upperLine.mid(6).trimmed());
                    continue;
                }
                if (upperLine.startsWith("END:")) {
                    if (!open.empty())
                        open.pop_back();
                    continue;
                }
                // The innermost component decides how the line is tried: with VCALENDAR, VEVENT
                // and VALARM open, a TRIGGER is read in a VALARM. A line directly in the calendar
                // is tried inside a VEVENT.
                const QByteArray kind = open.size() >= 2 ? open.back() : QByteArray("VEVENT");
                if (kind == "VCALENDAR")
                    continue;
                Component one = alone(kind, lines[k]);
                if (!one || hasError(one.get())) {
                    damaged = int(k);
                    const QString own = one ? firstError(one.get()) : QString();
                    if (!own.isEmpty())
                        why = own;
                }
            }
            // An error that no line shows by itself is put down to the first line, so the caller
            // still learns that the file is damaged.
            if (damaged < 0)
                damaged = 0;
            return out;
        }
        // One calendar is the root itself; several lie side by side under a root that the parser
        // adds. The pointers are borrowed from the parsed tree.
        std::vector<icalcomponent*> calendars;
        if (icalcomponent_isa(parsed.get()) == ICAL_VCALENDAR_COMPONENT) {
            calendars.push_back(parsed.get());
        } else {
            for (icalcomponent* k =
                     icalcomponent_get_first_component(parsed.get(), ICAL_VCALENDAR_COMPONENT);
                 k; k = icalcomponent_get_next_component(parsed.get(), ICAL_VCALENDAR_COMPONENT))
                calendars.push_back(k);
        }
        for (icalcomponent* cal : calendars) {
            // The result has room for one method, so with several calendars the last that states
            // one is kept, while the items of all are gathered.
            if (icalproperty* m = icalcomponent_get_first_property(cal, ICAL_METHOD_PROPERTY))
                out.method = QString::fromUtf8(icalvalue_as_ical_string(icalproperty_get_value(m)))
                                 .toUpper();
            for (icalcomponent* k = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); k;
                 k = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT)) {
                const icalcomponent_kind kind = icalcomponent_isa(k);
                // Zones are no items of their own; they are used when moment() looks up a TZID.
                if (kind == ICAL_VTIMEZONE_COMPONENT)
                    continue;
                // The item's own calendar is passed as root, not the wrapper, so its times are
                // resolved with the zones of that calendar.
                out.items << item(cal, k);
            }
        }
        return out;
    }
};

} // namespace

// C linkage keeps the exported name plain, which lets the program find it by that string. The
// interface number is compared before an engine is handed out, because a caller built against
// another class layout would call the wrong virtual functions.
extern "C" Q_DECL_EXPORT const ical::Engine* dayloom_calendar_engine(int interface,
                                                                     const char* zoneFolder) {
    if (interface != ical::kEngineInterface)
        return nullptr;
    // Set before the engine is returned, so the first zone lookup made through it already reads
    // from this folder.
    if (zoneFolder && *zoneFolder)
        set_zone_directory(zoneFolder);
    // Made on the first accepted call and shared by later ones. It belongs to the module: callers
    // must not delete it or use it after the module is unloaded.
    static const LibicalEngine engine;
    return &engine;
}
