#!/usr/bin/env bash
# The built executable's notifications replacing each other on a real server: dunst on a
# private session bus, every Notify recorded by dbus-monitor. libfaketime sets the program's
# clock from a file the test rewrites: 10:20:30 on 2026-12-23 at 30 times the speed, with the
# warning 5 minutes before each activity.
# 1. "Call plumber" at 10:27: its warning at 10:22 and its alert at 10:27 are one notification
#    (the alert replaces the warning's id); Snooze in dunst's menu brings "Call plumber
#    (snoozed)" in its place.
# 2. "Lunch", "Tea" and "Walk" at 10:40: three notifications, one sound (the program's own,
#    dunst having none, each told under DAYLOOM_SOUND_LOG), the other two silenced by their hints.
# 3. A sleep of two hours (the program stopped, its clock moved to 12:40) over three lines: one
#    notification "Missed while away: 3 activities", and the passed activities' ones closed.
# 4. The program ended at 12:40 and started again at 13:10 (a line at 13:00): one missed
#    notification at the start; ended and started at 13:20:05 (a line at 13:20): the alert at
#    once.
set -u
exe=${1:?usage: replacing_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb openbox xev xdotool xprop dbus-daemon dbus-monitor dunst dunstctl
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
faketime_library=$(find /usr/lib /usr/local/lib -name libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$faketime_library" ] || skip "no libfaketime.so.1"

start_x_server
start_window_manager

start_session_bus bus
export DBUS_SESSION_BUS_ADDRESS=$bus
printf '#!/bin/sh\ngrep -m1 Snooze\n' >"$work/pick.sh"
chmod +x "$work/pick.sh"
printf '[global]\n    dmenu = %s\n' "$work/pick.sh" >"$work/dunstrc"
dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
pids+=("$!")
wait_for 10 dunstctl count || fail "dunst did not start"
dbus-monitor "interface='org.freedesktop.Notifications'" >"$work/monitor.log" 2>&1 &
pids+=("$!")
wait_for 10 grep -q 'member=NameLost$' "$work/monitor.log" || fail "dbus-monitor did not start"

mkdir -p "$work/copy/data"
cp "$exe" "$work/copy/dayloom"
printf '2026-12-23\r\n18\r\nCall plumber\r\nLunch\r\nTea\r\nWalk\r\nStandup\r\nReview\r\nPost\r\nSoup\r\nCoffee\r\n10:27\r\n10:40\r\n10:40\r\n10:40\r\n11:00\r\n11:30\r\n12:00\r\n13:00\r\n13:20\r\n' \
  >"$work/copy/data/today.sch"
printf '[alerts]\r\nwarnBefore=5\r\n' >"$work/copy/data/dayloom.ini"
clock() { printf '@2026-12-23 %s\n' "$1" >"$work/clock.rc"; }
launch() {
  (cd "$work/copy" && exec env -u QT_QPA_PLATFORM HOME="$work/copy" DAYLOOM_SOUND_LOG=1 \
    LD_PRELOAD="$faketime_library" FAKETIME_TIMESTAMP_FILE="$work/clock.rc" FAKETIME_CACHE_DURATION=1 \
    ./dayloom) >>"$work/program.log" 2>&1 &
  app=$!; pids+=("$app")
}
end_program() {
  kill -TERM "$app"
  wait_for 10 sh -c "! kill -0 $app" || fail "the program did not end"
}
# The Notify calls recorded, one block each: its lines up to the next message.
notify_block() { # n
  awk -v n="$1" '/^(method call|signal|method return|error)/ { inside = 0 }
    /member=Notify$/ { if (++seen == n) inside = 1 } inside' "$work/monitor.log"
}
notifies() { grep -ac 'member=Notify$' "$work/monitor.log"; }
wait_notifies() { # count seconds
  wait_for "$2" sh -c "[ \$(grep -ac 'member=Notify\$' '$work/monitor.log') -ge $1 ]" ||
    fail "$(notifies) notifications, not $1"
}
summary_of() { notify_block "$1" | grep -a '^   string ' | sed -n 3p | sed 's/^   string //'; }
replaces_of() { notify_block "$1" | grep -a -m1 '^   uint32 ' | awk '{print $2}'; }
sounds() { grep -ac '^dayloom: sound played$' "$work/program.log"; }

# 1.
clock "10:20:30 x30"
launch
wait_notifies 1 30
[ "$(summary_of 1)" = '"Call plumber in 5 minutes"' ] || fail "the first notification: $(notify_block 1)"
[ "$(replaces_of 1)" = 0 ] || fail "the warning replaces another: $(notify_block 1)"
wait_notifies 2 30
[ "$(summary_of 2)" = '"Call plumber"' ] || fail "the second notification: $(notify_block 2)"
first=$(replaces_of 2)
[ "$first" != 0 ] || fail "the alert does not replace its warning: $(notify_block 2)"
wait_for 5 sh -c '[ "$(dunstctl count displayed)" = 1 ]' || fail "dunst shows $(dunstctl count displayed) notifications, not one"
echo "PASS: the warning and the alert at the time are one notification (id $first)"

dunstctl context
wait_for 10 grep -q 'member=ActionInvoked$' "$work/monitor.log" || fail "Snooze was not invoked"
wait_notifies 3 30
[ "$(summary_of 3)" = '"Call plumber (snoozed)"' ] || fail "the snoozed alert: $(notify_block 3)"
[ "$(replaces_of 3)" = "$first" ] || fail "the snoozed alert does not replace the snoozed one: $(notify_block 3)"
echo "PASS: the snoozed alert comes in the place of the snoozed one, marked (snoozed)"

# 2. The three warnings at 10:35, then the three alerts at 10:40.
wait_notifies 9 40
for n in 7 8 9; do
  summary_of $n
done | tr '\n' ' ' | grep -q '^"Lunch" "Tea" "Walk" $' || fail "the alerts at 10:40: $(for n in 7 8 9; do summary_of $n; done)"
for n in 8 9; do
  notify_block $n | grep -aq '"suppress-sound"' || fail "a second sound of one moment: $(notify_block $n)"
done
notify_block 7 | grep -aq '"suppress-sound"' && fail "the first alert of the moment is silent"
# One a moment: the warning, the alert, the snooze, the three warnings, the three alerts.
wait_for 5 sh -c "[ \$(grep -ac '^dayloom: sound played\$' '$work/program.log') -ge 5 ]"
[ "$(sounds)" = 5 ] || fail "$(sounds) sounds, not 5"
echo "PASS: three alerts at once are three notifications and one sound"

# 3. Stopped, two hours pass, continued.
closes=$(grep -ac 'member=CloseNotification$' "$work/monitor.log")
kill -STOP "$app"
clock "12:40:00 x30"
kill -CONT "$app"
wait_notifies 10 20
[ "$(summary_of 10)" = '"Missed while away: 3 activities"' ] || fail "after the sleep: $(notify_block 10)"
notify_block 10 | grep -aq 'string "Standup 11:00, Review 11:30, Post 12:00"' || fail "the missed ones' list: $(notify_block 10)"
wait_for 10 sh -c "[ \$(grep -ac 'member=CloseNotification\$' '$work/monitor.log') -ge $((closes + 3)) ]" ||
  fail "the passed activities' notifications stayed"
echo "PASS: a sleep of two hours over three lines is one notification, Missed while away"

# 4. The program's end writes the last tick; a start on the same day tells what passed since.
end_program
[ -e "$work/copy/data/lastTick" ] && fail "the last tick lies in the data folder"
find "$work/copy/.local/share" -name lastTick | grep -q . || fail "no last tick in the state folder"
before=$(notifies)
clock "13:10:00"
launch
wait_notifies $((before + 1)) 30
[ "$(summary_of $((before + 1)))" = '"Missed while away: 1 activity"' ] || fail "the start's missed line: $(notify_block $((before + 1)))"
notify_block $((before + 1)) | grep -aq 'string "Soup 13:00"' || fail "the start's missed line: $(notify_block $((before + 1)))"
end_program
before=$(notifies)
clock "13:20:05"
launch
wait_notifies $((before + 1)) 30
[ "$(summary_of $((before + 1)))" = '"Coffee"' ] || fail "the line of the start's minute: $(notify_block $((before + 1)))"
end_program
[ "$(notifies)" = $((before + 1)) ] || fail "more notifications than one at the start: $(notifies)"
echo "PASS: a start on the same day tells the line passed since the last run, and the running minute's at once"
echo "4 passed, 0 failed"
