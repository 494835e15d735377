#!/usr/bin/env bash
# The built executable under an X server that is killed while it runs: a settings change made
# a few seconds before (the schedule panels shown from the View menu) is in data.dat when the
# program has ended with its display, twelve whole lines.
set -u
exe=${1:?usage: lost_display_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb xdotool
name=$(basename "$exe")
cp "$exe" "$work/$name"

start_x_server
(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" "./$name") >"$work/program.log" 2>&1 &
pid=$!; pids+=("$pid")
wait_for 20 xdotool search --name '^Dayloom$' || fail "no main window"
window=$(xdotool search --name '^Dayloom$' | head -n1)
wait_for 10 test -f "$work/data/data.dat" || fail "no settings file at the start"
line2() { sed -n 2p "$work/data/data.dat" | tr -d '\r'; }
[ "$(line2)" = 0 ] || fail "the schedule panels were shown before the test"

height() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: [0-9]*x//p'; }
before=$(height)
# The menu bar's second menu, View; its second item shows the schedule panels.
xdotool mousemove --window "$window" 45 10 click 1
settled "$window" || fail "the program did not answer after the click on View"
xdotool key Down Down Return
wait_for 5 sh -c "[ \"\$(xdotool getwindowgeometry $window | sed -n 's/.*Geometry: [0-9]*x//p')\" != '$before' ]" \
  || fail "the View menu did not show the schedule panels"

# The change reaches the settings file a few ticks later; then the display goes away under the
# program.
wait_for 10 sh -c "[ \"\$(sed -n 2p '$work/data/data.dat' | tr -d '\r')\" = 1 ]" \
  || fail "the settings change was not kept within ten seconds"
kill -KILL "$xserver"
wait_for 15 sh -c "! kill -0 $pid" || fail "the program did not end with its display"
[ "$(grep -c $'\r$' "$work/data/data.dat")" = 12 ] || fail "data.dat is not twelve lines"
[ "$(line2)" = 1 ] || fail "the settings change was lost with the display"
echo "PASS: a settings change made seconds before the display was lost is kept"
echo "1 passed, 0 failed"
