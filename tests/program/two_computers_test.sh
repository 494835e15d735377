#!/usr/bin/env bash
# Two computers on one data folder through a real sync engine: two Dayloom programs, each with
# its own home, runtime folder and data folder (--data-folder), the two folders joined by two
# Syncthing instances on the loopback interface, all under one X server.
# 1. --help names the option and the folder it was given.
# 2. A note saved on A turns its day red on B within the sync time.
# 3. Both change the same note while the two are apart: when they meet again the sync
#    program's conflict copy is offered when the day is chosen, and every version is on disk
#    on both sides.
# 4. A lock from A never blocks B: B starts again once everything of A has reached it.
set -u
exe=${1:?usage: two_computers_test.sh EXECUTABLE SCREEN_PROBE}
probe=${2:?usage: two_computers_test.sh EXECUTABLE SCREEN_PROBE}
here=$(dirname "$0")
. "$here/../support/session.sh"
. "$here/../../scripts/install_packages.sh"

if ! command -v syncthing >/dev/null || ! command -v curl >/dev/null; then
  [ "$(id -u)" = 0 ] && (install_packages syncthing curl) >/dev/null 2>&1
fi
need_tools Xvfb xdotool syncthing curl
name=$(basename "$exe")
cp "$exe" "$work/$name"
passed=0

. "$here/../support/two_syncthings.sh"

start_x_server

# 1. The option, as --help names it.
help=$("$work/$name" --data-folder "$work/a/planner" --help)
grep -q -- '--data-folder <dir>' <<<"$help" || fail "--help does not name --data-folder"
grep -qx "Data folder: $work/a/planner" <<<"$help" || fail "--help does not name the folder given"
echo "PASS: --help names --data-folder and the folder it was given"
passed=$((passed + 1))

start() { # side: the program of that side; its pid in $started, its window in $window
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/$1/home" XDG_RUNTIME_DIR="$work/$1/run" \
    "./$name" --data-folder "$work/$1/planner") >>"$work/dayloom-$1.log" 2>&1 &
  started=$!; pids+=("$started")
  wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $started --name '^Dayloom\$'" || return 1
  window=$(xdotool search --all --onlyvisible --pid "$started" --name '^Dayloom$' | head -n1)
}
start a || fail "A shows no window"; pid_a=$started; win_a=$window
start b || fail "B shows no window"; pid_b=$started; win_b=$window
xdotool windowmove --sync "$win_b" 640 0
settled "$win_b" || fail "B did not answer after the move"

. "$here/../support/planner_window.sh"
find_places "$win_a" || fail "today's mark is not found in A's window"
red() { "$probe" red "$1" 2>/dev/null; }

# 2. A note saved on A reaches B and turns its day red there.
day=15
note=$(date +%y)-$(date +%-m)-$day
[ "$(red "$win_b")" = 0 ] || fail "B shows a red day before any note"
xdotool windowfocus --sync "$win_a"
click_day "$win_a" $day
type_note "$win_a" "from A"
wait_for 5 test -f "$work/a/planner/$note" || fail "A did not save the note"
[ "$(cat "$work/a/planner/$note")" = $'from A\r' ] || fail "A saved $(od -c "$work/a/planner/$note")"
wait_for 20 sh -c "[ \"\$('$probe' red $win_b 2>/dev/null)\" -gt 0 ]" || {
  "$probe" png "$win_b" "$work/b.png"; fail "the day did not turn red on B within 20 s"; }
echo "PASS: a note saved on A turns its day red on B"
passed=$((passed + 1))

# 3. Apart, both change the note; together again, the conflict copy is offered and nothing is
# lost. A stops talking to B, as a computer taken off the network does.
rest a POST "/rest/system/pause?device=$id_b" >/dev/null
wait_for 10 sh -c "! curl -s -m 5 -H 'X-API-Key: $key_a' http://127.0.0.1:$gui_a/rest/system/connections | tr -d ' \n' | grep -q '\"connected\":true'" \
  || fail "the two did not part"
xdotool windowfocus --sync "$win_a"
type_note "$win_a" " and A again"
# The newer change wins, and B's is to be the newer by a whole second of the files' times.
saved_a=$(stat -c %Y "$work/a/planner/$note")
wait_for 3 sh -c "[ \$(date +%s) -gt $saved_a ]"
xdotool windowfocus --sync "$win_b"
click_day "$win_b" $day
type_note "$win_b" " and B"
wait_for 5 grep -q "and B" "$work/b/planner/$note" || fail "B did not save its change"
grep -q 'A again' "$work/a/planner/$note" || fail "A did not save its change"
red_a=$(red "$win_a")
# Each side has seen its own change before they meet (a file changed after its last scan is
# pulled only a minute later).
rest a POST "/rest/db/scan?folder=dayloom" >/dev/null
rest b POST "/rest/db/scan?folder=dayloom" >/dev/null
rest a POST "/rest/system/resume?device=$id_b" >/dev/null
copy_on() { ls "$work/$1/planner" | grep -q "^$note\.sync-conflict-"; }
wait_for 30 sh -c "ls '$work/a/planner' | grep -q '^$note\.sync-conflict-' && ls '$work/b/planner' | grep -q '^$note\.sync-conflict-'" \
  || { ls -la "$work/a/planner" "$work/b/planner"; fail "no conflict copy on both sides within 30 s"; }
for side in a b; do
  grep -lq 'A again' "$work/$side/planner/$note"* || fail "A's version is lost on $side"
  grep -lq 'and B' "$work/$side/planner/$note"* || fail "B's version is lost on $side"
done
# A has seen the copy once its day carries the conflict mark, drawn in the number's red.
wait_for 10 sh -c "[ \"\$('$probe' red $win_a 2>/dev/null)\" -gt $red_a ]" || {
  "$probe" png "$win_a" "$work/a.png"; fail "A shows no conflict mark"; }
# A chooses the day: its copy is offered in a box of A's own.
xdotool windowfocus --sync "$win_a"
click_day "$win_a" $day
wait_for 10 sh -c "[ \$(xdotool search --all --onlyvisible --pid $pid_a --name '^Dayloom\$' | wc -l) -ge 2 ]" \
  || fail "choosing the day on A offers no conflict copy"
box=$(xdotool search --all --onlyvisible --pid "$pid_a" --name '^Dayloom$' | grep -vx "$win_a" | head -n1)
xdotool windowfocus --sync "$box" key Escape
wait_for 5 sh -c "[ \$(xdotool search --all --onlyvisible --pid $pid_a --name '^Dayloom\$' | wc -l) = 1 ]" || fail "the box stayed"
copy_on a || fail "Keep deleted the copy"
echo "PASS: a conflict is offered on its day and every version stays on disk on both sides"
passed=$((passed + 1))

# 4. No lock travels: A's lock is in A's runtime folder, and no lock or socket of either program
# is in a data folder; B starts again after everything of A has reached it.
kill -TERM "$pid_b"
wait_for 10 sh -c "! kill -0 $pid_b" || fail "SIGTERM did not end B"
in_sync() { rest a GET "/rest/db/completion?device=$id_b&folder=dayloom" | tr -d ' \n' | grep -q '"completion":100'; }
rest a POST "/rest/db/scan?folder=dayloom" >/dev/null
wait_for 20 in_sync || fail "B did not get everything of A"
ls "$work/a/run/"*.lock >/dev/null 2>&1 || fail "A's lock is not in its runtime folder: $(ls -a "$work/a/run")"
for side in a b; do
  found=$(find "$work/$side/planner" -maxdepth 1 \( -name 'dayloom.lock*' -o -name '*.lock' -o -name '*.socket' \) -printf '%f ')
  [ -z "$found" ] || fail "a lock is in the data folder of $side: $found"
done
start b || fail "a lock from A blocks B"
echo "PASS: a lock from A never blocks B"
passed=$((passed + 1))
echo "$passed passed, 0 failed"
