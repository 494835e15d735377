"""Reads the readers' sample of tst_calendar_file with other programs' parsers: Python's
icalendar parses it, recurring_ical_events expands its repeats to 2099, and every occurrence
must fall on the day and at the wall-clock time the schedules give, in summer and in winter,
whatever zone this process runs in. Prints the occurrences in UTC, one a line, so that two runs
under different zones can be compared."""
import datetime
import sys
from zoneinfo import ZoneInfo

import icalendar
import recurring_ical_events

BERLIN = ZoneInfo("Europe/Berlin")
TODAY = datetime.date(2026, 12, 22)
# The sample's weekly lines: weekday (Monday 0), time, summary; and today's change.
WEEKLY = [(0, "06:45", "Wake"), (0, "07:30", "Gym"), (0, "23:50", "Late"),
          (1, "07:00", "Run"), (6, "11:00", "Brunch")]
NOTES = {datetime.date(2026, 12, 24), datetime.date(2026, 7, 6), datetime.date(2003, 1, 1)}


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


data = open(sys.argv[1], "rb").read()
if not data.endswith(b"\r\n") or b"\n" in data.replace(b"\r\n", b""):
    fail("a line does not end in CR LF")
for line in data.split(b"\r\n")[:-1]:
    if len(line) > 75 or b"\r" in line:
        fail("a line longer than 75 octets: %r" % line[:80])
    try:
        line.decode("utf-8")
    except UnicodeDecodeError:
        fail("a line that is not whole UTF-8: %r" % line)

cal = icalendar.Calendar.from_ical(data)
occurrences = recurring_ical_events.of(cal).between(datetime.date(2003, 1, 1),
                                                    datetime.date(2100, 1, 1))
seen = {}
notes = set()
out = []
for event in occurrences:
    summary = str(event.get("SUMMARY"))
    start = event["DTSTART"].dt
    if not isinstance(start, datetime.datetime):
        if event["DTEND"].dt != start + datetime.timedelta(days=1):
            fail("the note of %s does not end the next day" % start)
        notes.add(start)
        out.append("note %s" % start.isoformat())
        continue
    # The wall-clock time in the event's own zone, as the reader gives it. (icalendar takes
    # the zone from pytz, whose rules end in 2037: its offsets from UTC after that are the
    # winter ones, so only the days in 2026 below are checked against UTC.)
    if str(start.tzinfo) != "Europe/Berlin":
        fail("%s starts in the zone %s" % (summary, start.tzinfo))
    seen.setdefault(summary, []).append(start)
    out.append("%s %s" % (summary, start.astimezone(datetime.timezone.utc).isoformat()))

if notes != NOTES:
    fail("the notes fall on %s" % sorted(notes))

first, last = datetime.date(2003, 1, 1), datetime.date(2099, 12, 31)
for weekday, time, summary in WEEKLY:
    hour, minute = map(int, time.split(":"))
    want = []
    day = first
    while day <= last:
        if day.weekday() == weekday and not (summary == "Run" and day == TODAY):
            want.append(day)
        day += datetime.timedelta(days=1)
    got = sorted(seen.get(summary, []), key=lambda d: d.replace(tzinfo=None))
    if [d.date() for d in got] != want:
        fail("%s falls on %d days, not the %d of its weekday (less today's change)"
             % (summary, len(got), len(want)))
    for d in got:
        if (d.hour, d.minute) != (hour, minute):
            fail("%s on %s at %s, not at %s" % (summary, d.date(), d.time(), time))
dentist = seen.get("Dentist", [])
if [(d.date(), d.hour, d.minute) for d in dentist] != [(TODAY, 9, 0)]:
    fail("today's change stands at %s" % dentist)

# A day in summer and one in winter, by their offsets from UTC.
gym = {d.date(): d for d in seen["Gym"]}
summer, winter = gym[datetime.date(2026, 7, 6)], gym[datetime.date(2026, 1, 5)]
if summer.astimezone(BERLIN).utcoffset() != datetime.timedelta(hours=2) or \
        summer.astimezone(datetime.timezone.utc).hour != 5:
    fail("the summer Monday's Gym stands at %s" % summer.isoformat())
if winter.astimezone(BERLIN).utcoffset() != datetime.timedelta(hours=1) or \
        winter.astimezone(datetime.timezone.utc).hour != 6:
    fail("the winter Monday's Gym stands at %s" % winter.isoformat())

for line in sorted(out):
    print(line)
