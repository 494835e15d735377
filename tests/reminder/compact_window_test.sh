#!/usr/bin/env bash
# The built executable under an X server with a window manager, registered to start at logon
# (the settings file's last line "E"), so it starts as the compact strip:
# 1. the strip is mapped at the top centre of the screen, undecorated, above other windows and
#    out of the task bar, and the main window is not shown;
# 2. a click on the strip shows the main window and closes the strip; later ticks do not show
#    it again;
# 3. Maximize covers the screen, a click on it returns, and Minimize then shows the strip as at
#    first.
set -u
exe=${1:?usage: compact_window_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb xdotool xprop xwininfo xev openbox
name=$(basename "$exe")
cp "$exe" "$work/$name"
mkdir "$work/data"
printf '1\r\n0\r\n1\r\n256\r\n256\r\n256\r\n0\r\n0\r\n0\r\n0\r\n32\r\nE\r\n' >"$work/data/data.dat"
printf '%s\r\n4\r\nLunch\r\nDinner\r\n23:58\r\n23:59\r\n' "$(date +%F)" >"$work/data/today.sch"

start_x_server
start_window_manager

(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" "./$name") >"$work/dayloom.log" 2>&1 &
app=$!; pids+=("$app")
wait_for 20 shown_window compact || fail "the strip was not shown"
strip=$(shown_window compact)

# 1. Place, states and decoration.
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'; }
read -r x y w h < <(geometry "$strip")
strip_height=$h
sw=$(xwininfo -root | awk '/Width:/ {print $NF}')
[ "$y" = 0 ] || fail "the strip stands at y $y, not at the top"
(( w > 40 && h > 0 )) || fail "the strip is $w x $h"
centre=$(( (sw - w) / 2 ))
(( x >= centre - 1 && x <= centre + 1 )) || fail "the strip stands at x $x, not centred ($centre)"
states=$(xprop -id "$strip" _NET_WM_STATE)
grep -q _NET_WM_STATE_ABOVE <<<"$states" || fail "the strip is not kept above: $states"
grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$states" || fail "the strip is in the task bar: $states"
[ "$(xprop -id "$strip" _NET_FRAME_EXTENTS | sed 's/.*= //')" = "0, 0, 0, 0" ] \
  || fail "the window manager decorates the strip: $(xprop -id "$strip" _NET_FRAME_EXTENTS)"
shown_window main >/dev/null && fail "the main window is shown"
echo "PASS: registered, the program starts as an undecorated strip at the top centre, above and out of the task bar"

# 2. A click on the strip brings back the main window.
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
wait_for 5 shown_window main || fail "a click on the strip did not show the main window"
wait_for 5 gone compact || fail "the strip stayed after the click"
# The next tick loads the compact window again, hidden (a hidden window has no X window yet).
# What must not happen has no event to wait on: the test looks once more past a whole tick.
sleep 1.2
shown_window compact >/dev/null && fail "a tick showed the compact window again"
kill -0 "$app" || fail "the program ended"
echo "PASS: a click on the strip shows the main window; the ticks that follow keep it"

# 3. Maximize covers the screen; a click on it returns; Minimize then gives the default strip.
# With the calendar and reminder panels shown the panel area is (5730 - 660) / 15 = 338 pixels
# high and holds Maximize at 16, 248 and Minimize at 16, 224 (81 x 17 each).
click_button() {
  local main mx my mh
  main=$(shown_window main)
  read -r mx my _ mh < <(geometry "$main")
  xdotool mousemove --sync $((mx + 16 + 40)) $((my + mh - 338 + $1 + 8)) click 1
}
click_button 248
wait_for 5 shown_window compact || fail "Maximize showed nothing"
screen=$(shown_window compact)
read -r x y w h < <(geometry "$screen")
[ "$x $y $w $h" = "0 0 $sw $(xwininfo -root | awk '/Height:/ {print $NF}')" ] \
  || fail "the maximized window stands at $x $y $w $h, not over the whole screen"
shown_window main >/dev/null && fail "the main window is shown beside the maximized one"
xdotool mousemove --sync 5 5 click 1
wait_for 5 shown_window main || fail "a click on the maximized window did not return"
click_button 224
wait_for 5 shown_window compact || fail "Minimize showed nothing"
strip=$(shown_window compact)
read -r x2 y2 w2 h2 < <(geometry "$strip")
[ "$y2 $h2" = "0 $strip_height" ] \
  || fail "after the maximized mode the strip is at y $y2, $h2 high, not as at first ($strip_height)"
(( x2 >= (sw - w2) / 2 - 1 && x2 <= (sw - w2) / 2 + 1 )) || fail "the strip stands at x $x2, not centred"
echo "PASS: Maximize covers the screen, a click returns, Minimize gives the default strip again"

kill -TERM "$app"
wait_for 10 sh -c "! kill -0 $app" || fail "the program did not end on SIGTERM"
[ "$(sed -n 12p "$work/data/data.dat")" = $'E\r' ] || fail "the registration was not kept"
echo "3 passed, 0 failed"
