#!/usr/bin/env bash
# The built executable under an X server with a window manager:
# 1. after Minmize and a click on the strip, the main window comes back exactly where it was;
# 2. after Maximize and Escape on the full-screen window (which has the keys), the same; both
#    compact windows are titled "Dayloom";
# 3. Ctrl+Q ends the program, and the next start puts the window where it was closed;
# 4. a place kept for a screen that is no longer there starts the window on the screen.
# The place is read with xwininfo: the window's own upper-left corner on the screen.
set -u
exe=${1:?usage: window_place_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb xdotool xprop xwininfo xev openbox
name=$(basename "$exe")
cp "$exe" "$work/$name"
mkdir "$work/data"
# The calendar and the reminder panel shown, not registered.
printf '1\r\n0\r\n1\r\n256\r\n256\r\n256\r\n0\r\n0\r\n0\r\n0\r\n32\r\nA\r\n' >"$work/data/data.dat"

start_x_server
start_window_manager

start() { # log name; the program in the background, its pid in $app, its main window in $main
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" "./$name") >"$work/$1.log" 2>&1 &
  app=$!; pids+=("$app")
  wait_for 20 shown_window main || fail "the main window was not shown ($1)"
  main=$(shown_window main)
  # The window manager has framed the window once it tells the frame's extents.
  wait_for 5 sh -c "xprop -id $main _NET_FRAME_EXTENTS | grep -q ="
}
place() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'; }
size() { xwininfo -id "$1" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h}'; }
# The panel area is (5730 - 660) / 15 = 338 pixels high and holds Maximize at 16, 248 and
# Minmize at 16, 224 (81 x 17 each).
click_button() {
  local mx my mh
  read -r mx my < <(place "$main")
  read -r _ mh < <(size "$main")
  xdotool mousemove --sync $((mx + 16 + 40)) $((my + mh - 338 + $1 + 8)) click 1
}
back_where() { # what, the place expected
  wait_for 5 shown_window main || fail "the main window did not come back after $1"
  main=$(shown_window main)
  wait_for 3 sh -c "[ \"\$(xwininfo -id $main | awk '/Absolute upper-left X/ {x=\$NF} /Absolute upper-left Y/ {y=\$NF} END {print x, y}')\" = '$2' ]" \
    || fail "after $1 the main window stands at $(place "$main"), not at $2"
}

# 1. Minmize and back.
start first
xdotool windowmove --sync "$main" 333 222
settled "$main" || fail "the program did not answer after the move"
at=$(place "$main")
[ "$at" != "0 0" ] || fail "the window manager did not move the window"
click_button 224
wait_for 5 shown_window compact || fail "Minmize showed nothing"
strip=$(shown_window compact)
[ "$(xprop -id "$strip" WM_NAME)" = 'WM_NAME(STRING) = "Dayloom"' ] \
  || fail "the strip is known as $(xprop -id "$strip" WM_NAME)"
read -r sx sy < <(place "$strip")
xdotool mousemove --sync $((sx + 20)) $((sy + 2)) click 1
back_where "the strip" "$at"
echo "PASS: after the strip the main window comes back at $at"

# 2. Maximize, then Escape.
click_button 248
wait_for 5 shown_window compact || fail "Maximize showed nothing"
screen=$(shown_window compact)
[ "$(xprop -id "$screen" WM_NAME)" = 'WM_NAME(STRING) = "Dayloom"' ] \
  || fail "the full-screen window is known as $(xprop -id "$screen" WM_NAME)"
wait_for 5 sh -c "[ \"\$(xdotool getwindowfocus)\" = $screen ]" || fail "the full-screen window has not the keys"
xdotool key Escape
back_where "the full-screen window" "$at"
echo "PASS: Escape on the full-screen window brings the main window back at $at"

# 3. Moved elsewhere, Ctrl+Q, and a restart.
xdotool windowmove --sync "$main" 480 360
settled "$main" || fail "the program did not answer after the move"
moved=$(place "$main")
xdotool windowactivate --sync "$main" key --clearmodifiers ctrl+q
wait_for 10 sh -c "! kill -0 $app" || fail "Ctrl+Q did not end the program"
# The place is kept under the keys the README names: [mainWindow] left and top.
read -r mx my <<<"$moved"
kept=$(tr -d '\r' <"$work/data/dayloom.ini" | awk '/^\[/ {s = $0} s == "[mainWindow]" && /^(left|top)=/' | sort | tr '\n' ' ')
[ "$kept" = "left=$mx top=$my " ] || fail "dayloom.ini keeps the place as '$kept': $(cat "$work/data/dayloom.ini")"
start again
wait_for 3 sh -c "[ \"\$(xwininfo -id $main | awk '/Absolute upper-left X/ {x=\$NF} /Absolute upper-left Y/ {y=\$NF} END {print x, y}')\" = '$moved' ]" \
  || fail "the restarted window stands at $(place "$main"), not at $moved where it was closed"
echo "PASS: Ctrl+Q ends the program and the next start shows the window where it was closed ($moved)"
kill -TERM "$app"
wait_for 10 sh -c "! kill -0 $app" || fail "the program did not end on SIGTERM"

# 4. A place on a screen that is gone.
printf '[mainWindow]\r\nleft=5000\r\ntop=4000\r\n' >"$work/data/dayloom.ini"
start gone
[ -e "$work/data/dayloom.ini.broken" ] && fail "the preferences written here were taken for damage"
read -r x y < <(place "$main")
read -r w h < <(size "$main")
(( x >= 0 && y >= 0 && x + w <= 1280 && y + h <= 1024 )) \
  || fail "a place off the screen left the window at $x $y ($w x $h)"
echo "PASS: a place off every screen starts the window on the screen, at $x $y"
kill -TERM "$app"
wait_for 10 sh -c "! kill -0 $app" || fail "the program did not end on SIGTERM"
echo "4 passed, 0 failed"
