#!/usr/bin/env bash
# Two computers publishing one folder's calendar through a real sync engine: two Dayloom
# programs, each with its own home and runtime folder, their data folders joined by two Syncthing
# instances on the loopback interface, both in one zone with File > Publish Calendar File on and
# their clocks set by libfaketime shortly before midnight. A note saved on A is published by A
# alone; at midnight both renew the day, whose change of today's schedule ends, and both publish
# the same meaning: neither side ever has a conflict copy of dayloom.ics, and both hold the same
# file.
set -u
exe=${1:?usage: publish_two_computers_test.sh EXECUTABLE}
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
here=$(dirname "$0")
. "$here/../support/session.sh"
. "$here/../../scripts/install_packages.sh"
if ! command -v syncthing >/dev/null || ! command -v curl >/dev/null; then
  [ "$(id -u)" = 0 ] && (install_packages syncthing curl) >/dev/null 2>&1
fi
need_tools Xvfb xdotool syncthing curl faketime
[ -f "$(dirname "$exe")/dayloom_ical.so" ] || skip "the calendar module was not built (no libical-dev)"
faketime_library=$(find /usr/lib /usr/local/lib -name libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$faketime_library" ] || skip "no libfaketime.so.1"
# libfaketime comes before the sanitizer's runtime in an instrumented build.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

. "$here/../support/two_syncthings.sh"


# The folder as both sides start with it: publishing on, one folder id, today's schedule of
# Tuesday 2026-12-22 changed for the day.
printf '[calendar]\r\nfolderId=00112233445566ff\r\npublish=true\r\n' >"$work/a/planner/dayloom.ini"
printf '[Monday]\r\n0\r\n[Tuesday]\r\n2\r\nRun\r\n07:00\r\n[Wednesday]\r\n2\r\nSwim\r\n07:00\r\n' >"$work/a/planner/repeat.sch"
printf '[Thursday]\r\n0\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n' >>"$work/a/planner/repeat.sch"
printf '2026-12-22\r\n2\r\nDentist\r\n09:00\r\n' >"$work/a/planner/today.sch"
in_sync() { rest a GET "/rest/db/completion?device=$id_b&folder=dayloom" | tr -d ' \n' | grep -q '"completion":100'; }
rest a POST "/rest/db/scan?folder=dayloom" >/dev/null
wait_for 20 sh -c "[ -f '$work/b/planner/today.sch' ] && [ -f '$work/b/planner/repeat.sch' ] && [ -f '$work/b/planner/dayloom.ini' ]" ||
  fail "the folder did not reach B"

start_x_server
# One clock for both programs: 2026-12-22 23:59:15 now, running on.
offset=$(($(date -d '2026-12-22 23:59:15' +%s) - $(date +%s)))
start() { # side: the program of that side; its pid in $started, its window in $window
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/$1/home" XDG_RUNTIME_DIR="$work/$1/run" \
    LD_PRELOAD="$faketime_library" FAKETIME="$(printf '%+d' "$offset")" DAYLOOM_FIRST_PAINT=1 \
    "$exe" --data-folder "$work/$1/planner") >>"$work/dayloom-$1.log" 2>&1 &
  started=$!; pids+=("$started")
  wait_for 20 started_up "$work/dayloom-$1.log" || return 1
  wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $started --name '^Dayloom\$'" || return 1
  window=$(xdotool search --all --onlyvisible --pid "$started" --name '^Dayloom$' | head -n1)
}
start a || fail "A shows no window"; win_a=$window
start b || fail "B shows no window"; win_b=$window
xdotool windowmove --sync "$win_b" 640 0
settled "$win_b" || fail "B did not answer after the move"
[ "$(date -d @$(($(date +%s) + offset)) +%H%M)" = 2359 ] || fail "the start took until midnight"

conflicts() { find "$work/a/planner" "$work/b/planner" -name 'dayloom.sync-conflict-*' -printf '%p '; }
. "$here/../support/planner_window.sh"
today=22 first_weekday=2 # December 2026 begins on a Tuesday
find_places "$win_a" || fail "today's mark is not found in A's window"
xdotool windowfocus --sync "$win_a"
click_day "$win_a" 24
type_note "$win_a" "From A"
wait_for 5 grep -q '^SUMMARY:From A' "$work/a/planner/dayloom.ics" || fail "A did not publish the note"
grep -q '^EXDATE;TZID=' "$work/a/planner/dayloom.ics" || fail "A's file lacks today's change"
wait_for 20 grep -q '^SUMMARY:From A' "$work/b/planner/dayloom.ics" || fail "A's file did not reach B"
echo "PASS: a note saved on A is published by A and reaches B"

# Midnight on both: each publishes the new day (no exception left), and the two meet.
wait_for 60 sh -c "! grep -q '^EXDATE;TZID=' '$work/a/planner/dayloom.ics' && ! grep -q '^EXDATE;TZID=' '$work/b/planner/dayloom.ics'" ||
  fail "the midnight renewal did not publish the new day on both: $(grep -c EXDATE "$work"/*/planner/dayloom.ics)"
for side in a b; do rest $side POST "/rest/db/scan?folder=dayloom" >/dev/null; done
wait_for 20 in_sync || fail "the two did not meet after midnight"
# Syncthing resolves a conflict within its next pull; a few seconds more show none came.
wait_for 5 sh -c "[ -n \"\$(find '$work/a/planner' '$work/b/planner' -name 'dayloom.sync-conflict-*')\" ]"
[ -z "$(conflicts)" ] || fail "conflict copies of dayloom.ics: $(conflicts)"
cmp -s "$work/a/planner/dayloom.ics" "$work/b/planner/dayloom.ics" || fail "the two sides hold different files"
echo "PASS: a save on A and the midnight renewal on both leave no conflict copy of dayloom.ics"
