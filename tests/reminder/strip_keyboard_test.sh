#!/usr/bin/env bash
# The built executable under an X server with a window manager, worked with the keyboard only,
# the calendar and the reminder panel shown:
# 1. Tab to Minmize and Space show the strip, which has the keyboard: Escape brings back the
#    main window, active, the focus still on Minmize (Space shows the strip again);
# 2. the same for Maximize and the window over the whole screen;
# 3. the About box, opened by Alt+H and A, closes with Enter and gives the focus back to the
#    button it was on;
# 4. a strip that shows by itself (a start registered at logon) takes no focus.
set -u
exe=${1:?usage: strip_keyboard_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb xdotool xprop xwininfo xev openbox
name=$(basename "$exe")
cp "$exe" "$work/$name"
mkdir "$work/data"
printf '1\r\n0\r\n1\r\n256\r\n256\r\n256\r\n0\r\n0\r\n0\r\n0\r\n32\r\nA\r\n' >"$work/data/data.dat"
printf '%s\r\n2\r\nLate\r\n23:59\r\n' "$(date +%F)" >"$work/data/today.sch"

start_x_server
start_window_manager
start() {
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" DAYLOOM_FIRST_PAINT=1 "./$name") \
    >"$work/dayloom.log" 2>&1 &
  app=$!; pids+=("$app")
  wait_for 20 started_up "$work/dayloom.log" || fail "the program did not start"
}
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# Keys go where the keyboard's focus is, as a user's do.
keys() { xdotool key --clearmodifiers "$@"; }

start
wait_for 10 shown_window main || fail "no main window"
main=$(shown_window main)
wait_for 5 active "$main" || fail "the main window was not active at the start"
settled "$main" || fail "the program does not answer"

# The focus starts in the month box; Tab passes the year, the days, the note and Clear (Save is
# disabled) to reach Minmize, and once more Maximize.
for mode in compact maximized; do
  if [ "$mode" = compact ]; then keys Tab Tab Tab Tab Tab; else keys Tab; fi
  settled "$main" || fail "the program does not answer"
  keys space
  wait_for 5 shown_window compact || fail "Space on the button showed no $mode window"
  window=$(shown_window compact)
  wait_for 5 active "$window" || fail "the $mode window does not have the keyboard"
  settled "$window" || fail "the $mode window does not answer"
  keys Escape
  wait_for 5 shown_window main || fail "Escape on the $mode window did not bring back the main window"
  main=$(shown_window main)
  wait_for 5 active "$main" || fail "the main window came back without the keyboard ($mode)"
  wait_for 5 gone compact || fail "the $mode window stayed"
  settled "$main" || fail "the program does not answer"
  keys space
  wait_for 5 shown_window compact || fail "the focus was not on the button after the $mode window"
  window=$(shown_window compact)
  wait_for 5 active "$window" || fail "the $mode window shown again does not have the keyboard"
  settled "$window" || fail "the $mode window does not answer"
  keys Return
  wait_for 5 shown_window main || fail "Enter on the $mode window did not bring back the main window"
  main=$(shown_window main)
  wait_for 5 active "$main" || fail "the main window came back without the keyboard ($mode)"
  settled "$main" || fail "the program does not answer"
  echo "PASS: Space on the button shows the $mode window with the keyboard; Escape and Enter bring back the main window, active, the focus on the button"
done

# 3. The focus is on Maximize.
keys alt+h a
wait_for 5 sh -c "xdotool getactivewindow | grep -vx '$main'" || fail "Alt+H, A showed no box with the keyboard"
box=$(xdotool getactivewindow)
settled "$box" || fail "the box does not answer"
keys Tab Return
wait_for 5 active "$main" || fail "the main window did not come back active after the box"
settled "$main" || fail "the program does not answer"
keys space
wait_for 5 shown_window compact || fail "the focus was not on Maximize after the box"
window=$(shown_window compact)
wait_for 5 active "$window" || fail "the maximized window does not have the keyboard"
settled "$window" || fail "the maximized window does not answer"
keys Escape
wait_for 5 shown_window main || fail "Escape did not bring back the main window"
echo "PASS: the About box is opened and closed by keys and gives the focus back where it was"

kill -TERM "$app"
wait_for 10 sh -c "! kill -0 $app" || fail "the program did not end on SIGTERM"
# 4. Registered at logon, the program starts as the strip, which leaves the keyboard alone.
sed -i '12s/.*/E\r/' "$work/data/data.dat"
xev -name dayloom-other -geometry 200x100+300+300 >/dev/null 2>&1 &
pids+=("$!")
wait_for 10 xdotool search --name '^dayloom-other$' || fail "no other window"
other=$(xdotool search --name '^dayloom-other$' | head -n1)
xdotool windowactivate --sync "$other"
start
wait_for 10 shown_window compact || fail "the strip was not shown at a start at logon"
strip=$(shown_window compact)
settled "$strip" || fail "the strip does not answer"
active "$other" || fail "the strip shown by itself took the keyboard from the other window"
echo "PASS: a strip shown by itself takes no keyboard"
echo "4 passed, 0 failed"
