#!/usr/bin/env bash
# The built executable's tray icon on a desktop whose tray is a StatusNotifierItem watcher on
# the session bus (tests/support/tray_watcher.cpp, as a freedesktop panel has one), under a
# clock libfaketime starts at 10:29:10 on 2026-12-23 and runs 20 times as fast. Today's
# schedule: "Call plumber" at 10:32, "Lunch", "Tea" and "Walk" later.
# 1. With "Show Countdown in Tray" off, no item comes, the window painted and seconds after.
# 2. On (alerts/trayCountdown in dayloom.ini): an item comes; its picture (IconPixmap) read at
#    two ticks changes as the minutes to 10:32 go down, and its tooltip lists the next three
#    activities.
# 3. With an X tray instead (Debian's trayer, the watcher gone): the icon docks in trayer's
#    panel, and the panel's picture changes with the minutes.
set -u
exe=${1:?usage: tray_test.sh EXECUTABLE}
watcher=${DAYLOOM_TRAY_WATCHER:?the tray watcher}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb openbox xev xdotool xprop xwininfo dbus-daemon dbus-send md5sum trayer
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
faketime_library=$(find /usr/lib /usr/local/lib -name libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$faketime_library" ] || skip "no libfaketime.so.1"
start_x_server
start_window_manager

start_session_bus bus
export DBUS_SESSION_BUS_ADDRESS=$bus
"$watcher" >"$work/watcher.log" 2>&1 &
watcher_pid=$!
pids+=("$watcher_pid")
wait_for 10 grep -q '^ready$' "$work/watcher.log" || fail "the tray watcher did not start"

mkdir -p "$work/copy/data"
cp "$exe" "$work/copy/dayloom"
printf '2026-12-23\r\n8\r\nCall plumber\r\nLunch\r\nTea\r\nWalk\r\n10:32\r\n12:00\r\n15:00\r\n16:00\r\n' \
  >"$work/copy/data/today.sch"
launch() {
  (cd "$work/copy" && exec env -u QT_QPA_PLATFORM HOME="$work/copy" DAYLOOM_FIRST_PAINT=1 \
    LD_PRELOAD="$faketime_library" FAKETIME="@2026-12-23 10:29:10 x20" ./dayloom) \
    >"$work/program.log" 2>&1 &
  app=$!; pids+=("$app")
}
end_program() {
  kill -TERM "$app"
  wait_for 10 sh -c "! kill -0 $app" || fail "the program did not end"
}
property() { # name
  dbus-send --print-reply --dest="$service" "$path" org.freedesktop.DBus.Properties.Get \
    string:org.kde.StatusNotifierItem "string:$1"
}

# 1.
launch
wait_for 30 started_up "$work/program.log" || fail "the program did not start"
sleep 2 # what must not come: given the time to
grep -q '^item ' "$work/watcher.log" && fail "a tray item with the countdown off: $(cat "$work/watcher.log")"
end_program
echo "PASS: with the countdown off no tray icon is made"

# 2.
printf '[alerts]\r\ntrayCountdown=true\r\n' >"$work/copy/data/dayloom.ini"
launch
wait_for 30 grep -q '^item ' "$work/watcher.log" || fail "no tray item with the countdown on"
read -r _ service path < <(grep -m1 '^item ' "$work/watcher.log")
wait_for 10 sh -c "dbus-send --print-reply --dest='$service' '$path' org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:IconPixmap | grep -q 'int32 64'" ||
  fail "no picture on the item: $(property IconPixmap | head -5)"
first=$(property IconPixmap | md5sum)
tip=$(property ToolTip)
for want in 'Call plumber 10:32' 'Lunch 12:00' 'Tea 15:00'; do
  grep -q "$want" <<<"$tip" || fail "the tooltip lacks $want: $tip"
done
grep -q 'Walk' <<<"$tip" && fail "the tooltip lists more than the next three: $tip"
changed() { [ "$(property IconPixmap | md5sum)" != "$first" ]; }
wait_for 20 changed || fail "the picture stayed as the minutes went by"
end_program
echo "PASS: the tray icon's picture follows the minutes to the next activity, its tooltip the next three"

# 3.
kill -TERM "$watcher_pid"
wait_for 10 sh -c "! kill -0 $watcher_pid" || fail "the watcher did not end"
trayer --edge top --align right --widthtype request --height 32 >"$work/trayer.log" 2>&1 &
pids+=("$!")
panel() { xdotool search --class '^trayer$' 2>/dev/null | while read -r w; do
  xwininfo -id "$w" 2>/dev/null | grep -q '"panel"' && echo "$w"; done | head -n1; }
wait_for 10 sh -c "xdotool search --class '^trayer\$' | head -n1 | grep -q ." || fail "trayer did not start"
launch
wait_for 30 sh -c "xwininfo -root -tree | grep -A6 '\"panel\": (\"panel\" \"trayer\")' | grep -q '\"Dayloom\"'" ||
  fail "the icon did not dock in trayer: $(xwininfo -root -tree)"
shot=$(panel)
[ -n "$shot" ] || fail "no trayer panel"
picture() { "$DAYLOOM_SCREEN_PROBE" png "$shot" "$work/tray.png" && md5sum <"$work/tray.png"; }
first=$(picture)
[ -n "$first" ] || fail "the panel could not be read"
wait_for 20 sh -c "[ \"\$('$DAYLOOM_SCREEN_PROBE' png '$shot' '$work/tray.png' && md5sum <'$work/tray.png')\" != '$first' ]" ||
  fail "the docked icon's picture stayed as the minutes went by"
end_program
echo "PASS: in an X tray (trayer) the icon's picture follows the minutes"
echo "3 passed, 0 failed"
