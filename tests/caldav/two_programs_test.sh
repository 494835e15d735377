#!/usr/bin/env bash
# Two programs on two data folders syncing through one calendar on Radicale: a note saved in A
# is in B's folder, with its day marked, within one of B's polls; nothing is doubled on the
# server.
set -u
exe=${1:?usage: two_programs_test.sh EXECUTABLE}
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
here=$(dirname "$0")
. "$here/../support/session.sh"
. "$here/radicale.sh"
need_tools Xvfb xdotool
need_sync_module
start_radicale
mkdir -p "$work/a" "$work/b" "$work/home"
for side in a b; do
  syncs_with "$radicale_url" "$work/$side"
done
start_x_server

start() { # side
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/home" DAYLOOM_FIRST_PAINT=1 \
    DAYLOOM_SYNC_EVERY=3 "$exe" --data-folder "$work/$1") >>"$work/$1.log" 2>&1 &
  local p=$!; pids+=("$p")
  wait_for 20 started_up "$work/$1.log" || fail "program $1 did not finish its start"
  wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $p --name '^Dayloom\$'" ||
    fail "no window of $1"
  eval "pid_$1=$p"
}
# B first: A's window, made later, lies above it where the clicks go.
start b
start a
window=$(xdotool search --all --onlyvisible --pid "$pid_a" --name '^Dayloom$' | head -n1)
settled "$window" || fail "A does not answer"
. "$here/../support/planner_window.sh"
find_places "$window" || fail "today's mark is not found"
note=$(date +%y)-$(date +%-m)-$today
click_day "$window" "$today"
type_note "$window" "Written on A"
wait_for 15 grep -q "Written on A" "$work/b/$note" 2>/dev/null ||
  fail "A's note is not in B's folder within a poll: $(ls "$work/b") $(phone list "$radicale_url")"
echo "PASS: a note saved on A is in B's folder within one poll"
# Both have taken each other's events (a few polls of each with nothing new to do): every
# event is once on the server.
sleep 7
events=$(phone list "$radicale_url")
[ "$(echo "$events" | grep -c "Written on A")" = 1 ] || fail "the note twice on the server: $events"
grep -c "Written on A" "$work/a/$note" | grep -qx 1 || fail "A's note doubled: $(cat "$work/a/$note"; ls "$work/a"; find "$work/home" -name calendar-sync.json -exec cat {} +; phone list "$radicale_url")"
grep -c "Written on A" "$work/b/$note" | grep -qx 1 || fail "B's note doubled: $(cat "$work/b/$note")"
echo "PASS: nothing doubled on the server or in either folder"
# B's change of the note it took goes to A's event, and comes to A.
window_b=$(xdotool search --all --onlyvisible --pid "$pid_b" --name '^Dayloom$' | head -n1)
kill -TERM "$pid_a"
wait_for 10 sh -c "! kill -0 $pid_a" || fail "A did not end"
settled "$window_b" || fail "B does not answer"
click_day "$window_b" "$today"
type_note "$window_b" " and B"
listed() { phone list "$radicale_url" | grep -q "$1"; }
wait_for 15 listed "and B" ||
  fail "B's change is not on the server: $(phone list "$radicale_url")"
events=$(phone list "$radicale_url")
[ "$(echo "$events" | wc -l)" = 1 ] || fail "B's change made another event: $events"
echo "PASS: B's change of A's note goes to A's event"
