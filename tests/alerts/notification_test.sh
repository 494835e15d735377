#!/usr/bin/env bash
# The built executable's alerts on a desktop, under a clock set by the test: libfaketime starts
# the program's clock at 10:29:30 on 2026-12-23 and runs it 20 times as fast, so its minutes
# pass in three seconds and a slow start still ends before 10:32. Today's schedule holds "Call
# plumber" at 10:32.
# 1. With dunst on a private session bus: the alert is a notification at 10:32, critical, with
#    the program's name, icon and desktop entry, the actions Snooze and the program's own, and
#    no sound hint (dunst reports no sound: the program plays it itself). Snooze, chosen in
#    dunst's menu, brings it again as "Call plumber (snoozed)" 5 minutes later on the program's clock; its
#    own action then shows the main window of a program started as the compact strip.
# 2. With a session bus that has no notification service, and with no session bus at all, the
#    program shows its own alert window, above the others, without taking the focus; on the
#    accessibility bus (at-spi2-core on the first) it is an alert named by the activity, its
#    buttons focusable.
set -u
exe=${1:?usage: notification_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb openbox xev xdotool xprop dbus-daemon dbus-monitor dunst dunstctl faketime
speed=20
start_clock="2026-12-23 10:29:30"
# libfaketime comes before the sanitizer's runtime in an instrumented build.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

start_x_server
start_window_manager
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"

# A copy of the program in its own folder with today's schedule; settings as given.
prepare() { # folder [settings]
  mkdir -p "$work/$1/data"
  cp "$exe" "$work/$1/dayloom"
  printf '2026-12-23\r\n2\r\nCall plumber\r\n10:32\r\n\r\n' >"$work/$1/data/today.sch"
  [ -n "${2:-}" ] && printf '%s' "$2" >"$work/$1/data/data.dat"
  return 0
}
# The faketime command would stand between the test and the program: the library is preloaded
# into the program itself, so that a signal reaches it.
faketime_library=$(find /usr/lib /usr/local/lib -name libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$faketime_library" ] || skip "no libfaketime.so.1"
launch() { # folder [env arguments]
  local folder=$1; shift
  (cd "$work/$folder" && exec env -u QT_QPA_PLATFORM "$@" HOME="$work/$folder" \
    LD_PRELOAD="$faketime_library" FAKETIME="@$start_clock x$speed" ./dayloom) \
    >"$work/$folder.log" 2>&1 &
  app=$!; pids+=("$app")
}
# The program's clock at a time of the monitor's log: seconds after 10:29:30.
on_clock() { awk -v t="$1" -v t0="$started" -v k="$speed" 'BEGIN { printf "%.1f", (t - t0) * k }'; }
message_times() { # member
  grep -a "member=$1\$" "$work/monitor.log" | sed 's/.*time=\([0-9.]*\) .*/\1/'
}

# 1. dunst.
start_session_bus dunst
printf '#!/bin/sh\ntee "%s" | grep -m1 Snooze\n' "$work/menu.txt" >"$work/pick.sh"
chmod +x "$work/pick.sh"
printf '[global]\n    dmenu = %s\n' "$work/pick.sh" >"$work/dunstrc"
DBUS_SESSION_BUS_ADDRESS="$bus" dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
pids+=("$!")
export DBUS_SESSION_BUS_ADDRESS="$bus"
wait_for 10 dunstctl count || fail "dunst did not start"
dbus-monitor "interface='org.freedesktop.Notifications'" >"$work/monitor.log" 2>&1 &
pids+=("$!")
# The monitor gives up its own name once it sees every message.
wait_for 10 grep -q 'member=NameLost$' "$work/monitor.log" || fail "dbus-monitor did not start"
prepare dunst $'1\r\n0\r\n1\r\n256\r\n256\r\n256\r\n0\r\n0\r\n0\r\n0\r\n32\r\nE\r\n'
started=$(date +%s.%N)
launch dunst
wait_for 30 sh -c "[ \$(grep -ac 'member=Notify\$' '$work/monitor.log') -ge 1 ]" || fail "no notification"
first=$(awk '/member=Notify$/ {n++} n == 1' "$work/monitor.log" | awk '/^method call|^signal|^method return/ && NR > 1 {exit} {print}')
at=$(on_clock "$(message_times Notify | head -n1)")
awk -v s="$at" 'BEGIN { exit !(s >= 149 && s <= 160) }' || fail "the notification came $at s after 10:29:30, not at 10:32"
for want in '"Dayloom"' '"org.dayloom.Dayloom"' '"Call plumber"' '"10:32"' '"default"' '"snooze"' '"Snooze 5 minutes"'; do
  grep -q "string $want" <<<"$first" || fail "the notification lacks $want: $first"
done
grep -A1 '"urgency"' <<<"$first" | grep -q 'byte 2' || fail "the notification is not critical: $first"
grep -A1 '"desktop-entry"' <<<"$first" | grep -q '"org.dayloom.Dayloom"' || fail "no desktop entry: $first"
grep -q sound <<<"$first" && fail "a sound hint for a server without sound: $first"
grep -q 'int32 0$' <<<"$first" || fail "the notification expires: $first"
echo "PASS: dunst shows Call plumber at 10:32 (${at} s after 10:29:30), critical, with Snooze and the program's own action"

dunstctl context
wait_for 10 sh -c "[ \$(grep -ac 'member=ActionInvoked\$' '$work/monitor.log') -ge 1 ]" || fail "Snooze was not invoked (menu: $(cat "$work/menu.txt"))"
pressed=$(message_times ActionInvoked | head -n1)
wait_for 30 sh -c "[ \$(grep -ac 'member=Notify\$' '$work/monitor.log') -ge 2 ]" || fail "no notification after the snooze"
again=$(message_times Notify | sed -n 2p)
later=$(awk -v a="$again" -v p="$pressed" -v k="$speed" 'BEGIN { printf "%.1f", (a - p) * k }')
awk -v s="$later" 'BEGIN { exit !(s >= 299.5 && s <= 320) }' || fail "the snoozed alert came $later s after the snooze, not 300"
second=$(awk '/member=Notify$/ {n++} n == 2' "$work/monitor.log" | awk '/^method call|^signal|^method return/ && NR > 1 {exit} {print}')
grep -q 'string "Call plumber (snoozed)"' <<<"$second" || fail "the snoozed alert is not Call plumber (snoozed): $second"
echo "PASS: Snooze in dunst's menu brings Call plumber again $later s later on the program's clock"

shown_window compact >/dev/null || fail "the program did not start as the strip"
shown_window main >/dev/null && fail "the main window showed before the alert's own action"
dunstctl action 0
wait_for 5 shown_window main || fail "the alert's own action did not show the main window"
wait_for 5 gone compact || fail "the strip stayed after the alert's own action"
history=$(dunstctl history)
grep -q '"Call plumber"' <<<"$history" && grep -q '"Dayloom"' <<<"$history" || fail "dunst's history lacks the alerts: $history"
kill -TERM "$app"
wait_for 10 sh -c "! kill -0 $app" || fail "the program did not end"
[ "$(od -An -c "$work/dunst/data/today.sch")" = "$(printf '2026-12-23\r\n2\r\nCall plumber\r\n10:32\r\n\r\n' | od -An -c)" ] \
  || fail "today's schedule changed"
echo "PASS: the alert's own action shows the main window as a click on the strip does"
unset DBUS_SESSION_BUS_ADDRESS

# 2. No notification service: the program's own window.
own_window() { # folder
  local title='^Dayloom: Call plumber$'
  wait_for 20 shown_window main || fail "$1: the main window did not show"
  local main; main=$(shown_window main)
  # The window manager gives a new window the focus once it has framed it.
  wait_for 5 sh -c "xprop -root _NET_ACTIVE_WINDOW | grep -q '$(printf '0x%x' "$main")\$'" \
    || fail "$1: the main window did not get the focus"
  local focus; focus=$(xdotool getwindowfocus)
  wait_for 20 xdotool search --onlyvisible --name "$title" || fail "$1: no alert window of its own"
  local alert; alert=$(xdotool search --onlyvisible --name "$title" | head -n1)
  # Framed by the window manager, and every request of the program's at its showing made.
  wait_for 5 sh -c "xprop -id $alert WM_STATE | grep -q 'window state'" \
    || fail "$1: the window manager did not frame the alert window"
  settled "$alert" || fail "$1: the program did not answer"
  [ "$(xdotool getwindowfocus)" = "$focus" ] || fail "$1: the alert window took the focus"
  xprop -id "$alert" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "$1: the alert window is not kept above"
  kill -TERM "$app"
  wait_for 10 sh -c "! kill -0 $app" || fail "$1: the program did not end"
}
start_session_bus empty
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher
if ! [ -x "$launcher" ] || ! "$python" -c 'import pyatspi' 2>/dev/null; then
  # shellcheck source=../../scripts/install_packages.sh
  . "$(dirname "$0")/../../scripts/install_packages.sh"
  (install_packages at-spi2-core python3-pyatspi) >/dev/null 2>&1 ||
    skip "at-spi2-core and python3-pyatspi cannot be installed here"
fi
DBUS_SESSION_BUS_ADDRESS="$bus" "$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=("$!")
wait_for 10 sh -c "dbus-send --bus='$bus' --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | grep -q unix" ||
  skip "the AT-SPI bus does not start here"
prepare empty
started=$(date +%s.%N)
launch empty DBUS_SESSION_BUS_ADDRESS="$bus" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
DBUS_SESSION_BUS_ADDRESS="$bus" timeout 60 "$python" "$(dirname "$0")/../binding/accessibility_probe.py" \
  alert "Call plumber" >"$work/probe.log" 2>&1
probed=$?
cat "$work/probe.log"
[ "$probed" = 0 ] || fail "the own alert window does not read as an alert on the accessibility bus"
own_window "a bus without a notification service"
echo "PASS: on a bus without a notification service the program shows its own alert window, above, without the focus, an alert with focusable buttons to a screen reader"
prepare nobus
launch nobus -u DBUS_SESSION_BUS_ADDRESS
own_window "no session bus"
echo "PASS: without a session bus the program shows its own alert window"
echo "5 passed, 0 failed"
