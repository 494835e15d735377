// The calendar file's writer and reader over libical. This file is the only one that includes
// it; the program reaches it through dayloom_calendar_engine() once the module is loaded.
#include "ical/calendar_engine.h"

#include <libical/ical.h>

#include <QtGlobal>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

icaltimetype dateValue(const QDate& d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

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

icalproperty* zoned(icalproperty* p, const QByteArray& zone) {
    icalproperty_add_parameter(p, icalparameter_new_tzid(zone.constData()));
    return p;
}

icalproperty* fromText(const QByteArray& line) {
    return icalproperty_new_from_string(line.constData());
}

// The zone's VTIMEZONE as libical's zone data gives it, its TZID the IANA name the events
// name. "UTC" itself has no rules in that data; its Etc name has.
icalcomponent* zoneComponent(const QString& zone) {
    for (const QString& name : {zone, QStringLiteral("Etc/") + zone}) {
        icaltimezone* tz = icaltimezone_get_builtin_timezone(utf8(name).constData());
        icalcomponent* c = tz ? icaltimezone_get_component(tz) : nullptr;
        if (!c)
            continue;
        icalcomponent* copy = icalcomponent_new_clone(c);
        icalproperty* id = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY);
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

const char* const kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

icalcomponent* alarm(const ical::Alarm& a) {
    icalcomponent* c = icalcomponent_new_valarm();
    icalcomponent_add_property(c, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    const QByteArray trigger = a.minutesBefore == 0
                                   ? QByteArray("TRIGGER:PT0M")
                                   : "TRIGGER:-PT" + QByteArray::number(a.minutesBefore) + "M";
    icalcomponent_add_property(c, fromText(trigger));
    icalcomponent_add_property(c, icalproperty_new_description(utf8(a.description).constData()));
    return c;
}

icalcomponent* event(const ical::Event& e, const QByteArray& zone) {
    icalcomponent* c = icalcomponent_new_vevent();
    icalcomponent_add_property(c, icalproperty_new_uid(utf8(e.uid).constData()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(utcTime(e.stamp)));
    icalcomponent_add_property(c, icalproperty_new_lastmodified(utcTime(e.stamp)));
    if (e.allDay) {
        icalcomponent_add_property(c, icalproperty_new_dtstart(dateValue(e.date)));
        icalcomponent_add_property(c, icalproperty_new_dtend(dateValue(e.date.addDays(1))));
    } else {
        icalcomponent_add_property(c,
                                   zoned(icalproperty_new_dtstart(wallTime(e.date, e.time)), zone));
        icalcomponent_add_property(
            c, icalproperty_new_duration(icaldurationtype_from_int(e.minutes * 60)));
    }
    if (e.weeklyOn >= 1 && e.weeklyOn <= 7)
        icalcomponent_add_property(
            c, fromText(QByteArray("RRULE:FREQ=WEEKLY;BYDAY=") + kDays[e.weeklyOn - 1]));
    for (const QDate& day : e.exceptions)
        icalcomponent_add_property(c, zoned(icalproperty_new_exdate(wallTime(day, e.time)), zone));
    icalcomponent_add_property(c, icalproperty_new_summary(utf8(e.summary).constData()));
    if (!e.description.isEmpty())
        icalcomponent_add_property(c,
                                   icalproperty_new_description(utf8(e.description).constData()));
    if (!e.category.isEmpty())
        icalcomponent_add_property(c, icalproperty_new_categories(utf8(e.category).constData()));
    if (e.transparent)
        icalcomponent_add_property(c, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    for (const ical::Alarm& a : e.alarms)
        icalcomponent_add_component(c, alarm(a));
    return c;
}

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
    unfolded.replace("\r\n ", "").replace("\r\n\t", "");
    QByteArray out;
    for (QByteArray line : unfolded.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        qsizetype pos = 0;
        int room = 75;
        while (line.size() - pos > room) {
            qsizetype cut = pos + room;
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

void strip(icalcomponent* c) {
    for (const icalproperty_kind kind :
         {ICAL_PRODID_PROPERTY, ICAL_DTSTAMP_PROPERTY, ICAL_LASTMODIFIED_PROPERTY}) {
        std::vector<icalproperty*> found;
        for (icalproperty* p = icalcomponent_get_first_property(c, kind); p;
             p = icalcomponent_get_next_property(c, kind))
            found.push_back(p);
        for (icalproperty* p : found) {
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
    for (icalcomponent* k : inner)
        strip(k);
}

class LibicalEngine final : public ical::Engine {
public:
    QByteArray write(const ical::Calendar& calendar) const override {
        const QByteArray zone = utf8(calendar.zone);
        icalcomponent* vtimezone = zoneComponent(calendar.zone);
        if (!vtimezone)
            return {};
        Component cal(icalcomponent_new_vcalendar());
        icalcomponent_add_property(cal.get(),
                                   icalproperty_new_prodid(utf8(calendar.productId).constData()));
        icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
        if (calendar.published) {
            icalcomponent_add_property(cal.get(), fromText("REFRESH-INTERVAL;VALUE=DURATION:PT1H"));
            icalcomponent_add_property(cal.get(), fromText("X-PUBLISHED-TTL:PT1H"));
        }
        icalcomponent_add_component(cal.get(), vtimezone);
        for (const ical::Event& e : calendar.events)
            icalcomponent_add_component(cal.get(), event(e, zone));
        // libical writes a zero trigger as PT0S; the alert at the start is spelt in minutes, as
        // its warning is.
        return folded(text(cal.get())).replace("\r\nTRIGGER:PT0S\r\n", "\r\nTRIGGER:PT0M\r\n");
    }

    bool knowsZone(const QString& zone) const override {
        icalcomponent* c = zoneComponent(zone);
        if (c)
            icalcomponent_free(c);
        return c != nullptr;
    }

    QByteArray meaning(const QByteArray& bytes) const override {
        if (bytes.isEmpty() || bytes.contains('\0'))
            return {};
        Component c(icalparser_parse_string(bytes.constData()));
        if (!c || icalcomponent_isa(c.get()) != ICAL_VCALENDAR_COMPONENT)
            return {};
        strip(c.get());
        return text(c.get());
    }
};

} // namespace

extern "C" Q_DECL_EXPORT const ical::Engine* dayloom_calendar_engine(int interface,
                                                                     const char* zoneFolder) {
    if (interface != ical::kEngineInterface)
        return nullptr;
    if (zoneFolder && *zoneFolder)
        set_zone_directory(zoneFolder);
    static const LibicalEngine engine;
    return &engine;
}
