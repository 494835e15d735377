#!/usr/bin/env bash
# File > Find in Notes... in the real program under Xvfb, on a real accessibility bus:
# 1. Ctrl+F opens the window of the search; words typed find their days, and the count is read
#    from the list's description on the bus;
# 2. Enter on a result shows that day: its month and year, the day chosen, the note shown with
#    the match selected, as the bus reads the notes panel;
# 3. with unsaved text in the shown note, Enter on another result asks first, and Cancel keeps
#    the day and the text.
set -u
exe=${1:?usage: find_test.sh EXECUTABLE}
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
here=$(dirname "$0")
. "$here/../support/session.sh"
need_tools Xvfb xdotool
need_accessibility_bus
data=$work/planner
mkdir -p "$data" "$work/home"
printf 'Shopping\r\nCall the plumber about the boiler\r\n' >"$data/26-12-15"
printf 'The plumber came\r\n' >"$data/25-3-2"
printf 'Nothing of the kind\r\n' >"$data/25-3-3"
start_x_server
start_accessibility_bus

(cd "$work" && exec env -u QT_QPA_PLATFORM -u QT_ACCESSIBILITY HOME="$work/home" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 DAYLOOM_FIRST_PAINT=1 \
  "$exe" --data-folder "$data") >>"$work/dayloom.log" 2>&1 &
pid=$!; pids+=("$pid")
wait_for 20 started_up "$work/dayloom.log" || fail "the program did not finish its start"
wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $pid --name '^Dayloom\$'" || fail "no window"
window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Dayloom$' | head -n1)
settled "$window" || fail "the window does not answer"
read_bus() { timeout 60 "$python" "$here/accessibility_probe.py" "$@" 2>&1; }

# 1.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --clearmodifiers ctrl+f
wait_for 10 sh -c "xdotool search --all --onlyvisible --pid $pid --name '^Find in Notes\$'" ||
  fail "Ctrl+F shows no window of the search"
find=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Find in Notes$' | head -n1)
xdotool windowfocus --sync "$find" 2>/dev/null
xdotool type --delay 20 "PLUMBER"
settled "$find" || fail "the window of the search does not answer"
count=$(read_bus find-count "2 days found") || fail "the count: $count"
echo "PASS: Ctrl+F and the words typed find 2 days, read on the bus: $(tr '\n' ' ' <<<"$count")"
told=$(read_bus find-told "1 day found" "xdotool type --delay 20 ' boiler'") || fail "the new count: $told"
echo "PASS: a new count is told on the bus as the list's new description: $(tr '\n' ' ' <<<"$told")"
xdotool key --clearmodifiers BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
count=$(read_bus find-count "2 days found") || fail "the count: $count"

# 2. The second result, the older day.
xdotool key --clearmodifiers Down Down Return
settled "$window" || fail "the window does not answer"
note=$(read_bus note) || fail "the notes panel: $note"
[ "$note" = "$(printf "Notes: 25-3-2\n'The plumber came\\\\n'\nplumber")" ] ||
  fail "the notes panel after Enter reads: $note"
echo "PASS: Enter shows 2 March 2025, its note with the match selected: $(tr '\n' ' ' <<<"$note")"

# 3.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 20 "typed"
settled "$window" || fail "the window does not answer after typing"
xdotool windowfocus --sync "$find" 2>/dev/null
xdotool key --clearmodifiers Up Return
asked() { xdotool search --all --onlyvisible --pid "$pid" --name '^Dayloom$' | grep -vx "$window"; }
wait_for 10 asked || fail "Enter with unsaved text did not ask first"
question=$(asked | head -n1)
xdotool windowfocus --sync "$question" 2>/dev/null
xdotool key --clearmodifiers Escape
wait_for 10 sh -c "! xdotool search --all --onlyvisible --pid $pid --name '^Dayloom\$' | grep -qvx $window" ||
  fail "the question stays after Escape"
note=$(read_bus note) || fail "the notes panel: $note"
grep -q '^Notes: 25-3-2$' <<<"$note" && grep -q 'typed' <<<"$note" ||
  fail "Cancel did not keep the day and its text: $note"
[ "$(cat "$data/25-3-2")" = "$(printf 'The plumber came\r\n')" ] || fail "the note was written"
echo "PASS: with unsaved text the guard asks first, and Cancel keeps the day and the text"
