#!/usr/bin/env bash
# The export as other programs read it: the sample calendar of tst_calendar_file, written in a
# zone with daylight saving, parsed by Python's icalendar and expanded to 2099 by
# recurring_ical_events under TZ=Europe/Berlin and under TZ=UTC; both runs must find every
# occurrence where the schedules put it, and the same ones.
set -u
tst=${1:?usage: readers_test.sh TST_CALENDAR_FILE}
here=$(dirname "$0")
# Debian's own interpreter, for which the readers' Debian packages are made.
py=/usr/bin/python3
. "$here/../support/session.sh"
. "$here/../../scripts/install_packages.sh"
if ! "$py" -c 'import icalendar, recurring_ical_events' 2>/dev/null; then
  [ "$(id -u)" = 0 ] && (install_packages python3-icalendar python3-recurring-ical-events) >/dev/null 2>&1
fi
"$py" -c 'import icalendar, recurring_ical_events' 2>/dev/null ||
  skip "no python3-icalendar or python3-recurring-ical-events"

TZ=Europe/Berlin DAYLOOM_ICS_SAMPLE="$work/sample.ics" "$tst" writesTheReadersSample \
  >"$work/tst.log" 2>&1 || fail "the sample was not written: $(cat "$work/tst.log")"
grep -q '^SKIP: ' "$work/tst.log" && skip "$(grep '^SKIP: ' "$work/tst.log" | head -n1 | cut -c7-)"
for zone in Europe/Berlin UTC; do
  TZ=$zone "$py" "$here/calendar_readers.py" "$work/sample.ics" >"$work/${zone//\//-}.out" 2>&1 ||
    fail "under TZ=$zone: $(tail -n 5 "$work/${zone//\//-}.out")"
done
cmp -s "$work/Europe-Berlin.out" "$work/UTC.out" ||
  fail "the readers find other occurrences under TZ=UTC: $(diff "$work/Europe-Berlin.out" "$work/UTC.out" | head -n 5)"
echo "PASS: $(grep -c . "$work/UTC.out") occurrences from 2003 to 2099 where the schedules put them, under TZ=Europe/Berlin and TZ=UTC"
