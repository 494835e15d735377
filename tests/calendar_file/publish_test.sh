#!/usr/bin/env bash
# File > Publish Calendar File in the real program under Xvfb, the module beside the executable
# as the build and the download place it.
# 1. A start with publishing on maps no libical (nor the calendar module) once it has painted
#    and done its start, and writes no dayloom.ics.
# 2. A note saved: dayloom.ics holds it within 5 s, and the module is then mapped.
# 3. A start that changes nothing leaves the file as it is; so does another program's change of
#    a note.
set -u
exe=${1:?usage: publish_test.sh EXECUTABLE}
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
here=$(dirname "$0")
. "$here/../support/session.sh"
need_tools Xvfb xdotool
module=$(dirname "$exe")/dayloom_ical.so
[ -f "$module" ] || skip "the calendar module was not built (no libical-dev)"
data=$work/planner
mkdir -p "$data" "$work/home"
printf '[calendar]\r\npublish=true\r\n' >"$data/dayloom.ini"
start_x_server

start() { # log
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/home" DAYLOOM_FIRST_PAINT=1 \
    "$exe" --data-folder "$data") >>"$work/$1.log" 2>&1 &
  pid=$!; pids+=("$pid")
  wait_for 20 started_up "$work/$1.log" || fail "the program did not finish its start"
  wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $pid --name '^Dayloom\$'" ||
    fail "no window"
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Dayloom$' | head -n1)
  settled "$window" || fail "the window does not answer"
}
mapped() { grep -qE 'libical|dayloom_ical' "/proc/$pid/maps"; }
stop() {
  kill -TERM "$pid"
  wait_for 10 sh -c "! kill -0 $pid" || fail "the program did not end on SIGTERM"
}
# The program checks what is due once a second, and a due file is written within three: four
# ticks with nothing written show that nothing was due.
quiet_ticks() { sleep 4; }

# 1.
start first
mapped && fail "libical is mapped after the start: $(grep -E 'libical|dayloom_ical' "/proc/$pid/maps")"
echo "PASS: no libical mapped once the start has painted"
quiet_ticks
[ -e "$data/dayloom.ics" ] && fail "the start wrote dayloom.ics"
mapped && fail "libical was loaded without a calendar being made"
echo "PASS: a start with publishing on writes no dayloom.ics"

# 2.
. "$here/../support/planner_window.sh"
find_places "$window" || fail "today's mark is not found"
note=$(date +%y)-$(date +%-m)-$today
click_day "$window" "$today"
type_note "$window" "Published note"
wait_for 5 grep -q '^SUMMARY:Published note' "$data/dayloom.ics" ||
  fail "dayloom.ics does not hold the note 5 s after its save: $(ls -l "$data")"
mapped || fail "the module is not mapped after a calendar was made"
grep -q "UID:dayloom-note-$(date +%Y%m%d)-" "$data/dayloom.ics" || fail "the note's UID: $(grep UID "$data/dayloom.ics")"
echo "PASS: a saved note is in dayloom.ics within 5 s"

# 3.
stop
before=$(stat -c '%Y %i' "$data/dayloom.ics"); bytes=$(md5sum <"$data/dayloom.ics")
start second
quiet_ticks
[ "$(stat -c '%Y %i' "$data/dayloom.ics")" = "$before" ] || fail "a start that changed nothing rewrote dayloom.ics"
printf 'Changed elsewhere\r\n' >"$data/$note"
quiet_ticks
[ "$(stat -c '%Y %i' "$data/dayloom.ics")" = "$before" ] && [ "$(md5sum <"$data/dayloom.ics")" = "$bytes" ] ||
  fail "another program's change rewrote dayloom.ics"
echo "PASS: neither a start that changes nothing nor another program's change rewrites dayloom.ics"
