#!/usr/bin/env bash
# The built executable under an X server with a window manager and the desktop's font and
# palette set through qt6ct, as a user of another desktop sets them: the panel area below the
# menu bar is the same, pixel for pixel, with an 8, 11 and 14 point desktop font and under a
# light and a dark palette, since the controls are laid out in twips for the form's own fonts
# and colours.
set -u
exe=${1:?usage: desktop_look_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb xdotool xprop xev openbox cmp
probe=$DAYLOOM_SCREEN_PROBE
if ! dpkg -s qt6ct >/dev/null 2>&1; then
  # shellcheck source=../../scripts/install_packages.sh
  . "$(dirname "$0")/../../scripts/install_packages.sh"
  (install_packages qt6ct) >/dev/null 2>&1 || skip "qt6ct cannot be installed here"
fi
dark=/usr/share/qt6ct/colors/darker.conf
[ -f "$dark" ] || skip "qt6ct has no dark colour scheme at $dark"
name=$(basename "$exe")
cp "$exe" "$work/$name"

start_x_server
start_window_manager
# The pointer stays away from the window: nothing is hovered.
xdotool mousemove 1270 1010

# Every panel shown. The panel area is 120 + 2775 + 120 + 3855 + 120 + 1935 + 120 = 9045 twips,
# 603 pixels, high. The reminder panel's caption counts down every second: the panels above
# it (rows 603 to 137 above the bottom) and the reminder panel below its caption (the lowest
# 111 rows, its buttons and settings) are compared.
printf '1\r\n1\r\n1\r\n256\r\n256\r\n256\r\n0\r\n0\r\n0\r\n0\r\n32\r\nA\r\n' >"$work/data.dat"
printf '%s\r\n2\r\nCall the plumber\r\n23:59\r\n' "$(date +%F)" >"$work/today.sch"
look() { # name points palette(light|dark) [option...]
  local conf="$work/$1/config/qt6ct"
  mkdir -p "$conf" "$work/$1/home/data"
  cp "$work/data.dat" "$work/today.sch" "$work/$1/home/data/"
  {
    echo "[Appearance]"
    echo "style=${desktop_style:-Fusion}"
    if [ "$3" = dark ]; then echo "custom_palette=true"; echo "color_scheme_path=$dark"
    else echo "custom_palette=false"; fi
    echo "[Fonts]"
    echo "general=\"DejaVu Sans,$2,-1,5,50,0,0,0,0,0\""
    echo "fixed=\"DejaVu Sans Mono,$2,-1,5,50,0,0,0,0,0\""
    echo "[Interface]"
    # A caret that does not blink is the same in every picture.
    echo "cursor_flash_time=0"
  } >"$conf/qt6ct.conf"
  (cd "$work/$1/home" && cp "$work/$name" . && exec env -u QT_QPA_PLATFORM -u QT_STYLE_OVERRIDE \
    HOME="$work/$1/home" XDG_CONFIG_HOME="$work/$1/config" QT_QPA_PLATFORMTHEME=qt6ct \
    DAYLOOM_FIRST_PAINT=1 "./$name" "${@:4}") >"$work/$1.log" 2>&1 &
  local app=$!
  pids+=("$app")
  wait_for 20 started_up "$work/$1.log" || fail "the program did not start with $2 points, $3"
  wait_for 10 shown_window main || fail "no main window with $2 points, $3"
  local main
  main=$(shown_window main)
  settled "$main" || fail "the program does not answer"
  "$probe" png "$main" "$work/$1-window.png"
  "$probe" rows "$main" 603 466 "$work/$1.png" && "$probe" rows "$main" 111 111 "$work/$1-r.png" ||
    fail "no picture of the window"
  kill -TERM "$app"
  wait_for 10 sh -c "! kill -0 $app" || fail "the program did not end"
}
look light8 8 light
for case in "light11 11 light" "light14 14 light" "dark11 11 dark" "dark14 14 dark"; do
  read -r id points palette <<<"$case"
  look "$id" "$points" "$palette"
  # The menu bar follows the desktop: the whole windows differ, or qt6ct did not reach it.
  cmp -s "$work/light8-window.png" "$work/$id-window.png" &&
    fail "the desktop's $points point font and $palette palette did not reach the program"
  cmp -s "$work/light8.png" "$work/$id.png" && cmp -s "$work/light8-r.png" "$work/$id-r.png" ||
    fail "the panel area with a $points point font and a $palette palette differs from the 8 point light one"
done
echo "PASS: the panel area is the same with 8, 11 and 14 point desktop fonts, light and dark"

# The style named on the command line draws the panels, over the desktop's.
look windows 8 light -style Windows
cmp -s "$work/light8.png" "$work/windows.png" && fail "-style Windows left the panels as they were"
desktop_style=Windows look desktop-windows 8 light
cmp -s "$work/windows.png" "$work/desktop-windows.png" || fail "the desktop's Windows style is not the one -style Windows gave"
desktop_style=Windows look fusion 8 light -style Fusion
cmp -s "$work/light8.png" "$work/fusion.png" || fail "-style Fusion did not replace the desktop's Windows style"
echo "PASS: -style Windows and -style Fusion draw the panels in their style, over the desktop's"
echo "2 passed, 0 failed"
