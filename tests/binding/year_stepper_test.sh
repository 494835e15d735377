#!/usr/bin/env bash
# The built executable under an X server with a window manager, as a first start shows it (the
# calendar and the notes): the year's spin button beside the year box is drawn, both arrows,
# and a click on its upper arrow steps the year up by one, one on its lower arrow down by one.
set -u
exe=${1:?usage: year_stepper_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb xdotool xprop xev openbox
probe=$DAYLOOM_SCREEN_PROBE
. "$(dirname "$0")/../support/planner_window.sh"
name=$(basename "$exe")
cp "$exe" "$work/$name"

start_x_server
start_window_manager
(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" DAYLOOM_FIRST_PAINT=1 "./$name") \
  >"$work/dayloom.log" 2>&1 &
pids+=("$!")
wait_for 20 started_up "$work/dayloom.log" || fail "the program did not start"
wait_for 10 shown_window main || fail "no main window"
main=$(shown_window main)
settled "$main" || fail "the program does not answer"
wait_for 10 find_places "$main" || fail "no mark of today in the calendar"

# The stepper stands on the window at 2880, 480 twips, the month panel at 120, 120: 184, 24
# pixels from the panel's corner, 9 x 17; the year box in the panel at 128, 24, 57 x 19.
sx=$((frame_x + 184)) sy=$((frame_y + 24))
# Every key in the year box steps the year or is dropped: its text is read as selected
# by a double click.
year() {
  xdotool mousemove --window "$main" $((frame_x + 128 + 28)) $((frame_y + 24 + 9)) click --repeat 2 1
  settled "$main" || fail "the program did not answer after a double click"
  "$probe" selection
}
upper=$("$probe" dark "$main" "$sx" "$sy" 9 8)
lower=$("$probe" dark "$main" "$sx" $((sy + 9)) 9 8)
if ! ((upper > 0 && lower > 0)); then
  "$probe" png "$main" "$work/window.png"
  fail "the year's stepper shows no arrows ($upper and $lower dark pixels; $work/window.png)"
fi
echo "PASS: the year's stepper is drawn with both arrows ($upper and $lower dark pixels)"

start=$(year)
[[ "$start" =~ ^[0-9]{4}$ ]] || fail "the year box holds \"$start\""
click "$main" $((sx + 4)) $((sy + 3))
[ "$(year)" = $((start + 1)) ] || fail "the upper arrow gave the year \"$(year)\" after $start"
click "$main" $((sx + 4)) $((sy + 13))
click "$main" $((sx + 4)) $((sy + 13))
[ "$(year)" = $((start - 1)) ] || fail "two clicks on the lower arrow gave \"$(year)\" after $((start + 1))"
echo "PASS: a click on the upper arrow steps the year up by one, on the lower arrow down by one"
echo "2 passed, 0 failed"
