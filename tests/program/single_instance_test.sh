#!/usr/bin/env bash
# One running program per data folder, with two real processes under their own X server:
# 1. A second start while the first runs in its compact mode ends at once with status 0,
#    touches nothing in the data folder, and the first one's main window comes back while its
#    compact window closes.
# 2. A first instance killed with SIGKILL leaves its lock behind; the next start takes it over
#    and runs, and lets go of it when it ends.
# 3. The restart after a settings file that cannot be read: the ending instance lets go of the
#    lock before it starts the new one, which takes it.
# 4. A lock in the runtime folder that cannot be used gives a box with "Start anyway" and "Quit".
# The lock lives in the user's runtime folder; a dayloom.lock brought by the data folder from
# another computer is ignored.
set -u
exe=${1:?usage: single_instance_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb xdotool
name=$(basename "$exe")
cp "$exe" "$work/$name"
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
start() { # log name; the program in the background, its pid in $started
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" DAYLOOM_FIRST_PAINT=1 "./$name") \
    >"$work/$1.log" 2>&1 &
  started=$!; pids+=("$started")
}
visible() { xdotool search --onlyvisible --name "^$1\$"; }
lock_file() { ls "$work"/run/dayloom-*.lock 2>/dev/null | head -n1; }
lock_holder() { head -n1 "$(lock_file)" 2>/dev/null; }
lock_free() { flock -n "$(lock_file)" true; }
# Every entry of the data folder with its kind, size, change time and content.
snapshot() {
  (cd "$work/data" && find . -printf '%p %y %s %T@ %C@\n' | sort && find . -type f -exec md5sum {} + | sort)
}

start_x_server

# 1. The first instance starts in its compact mode (registered to start at logon).
mkdir -p "$work/data"
printf '1\r\n0\r\n0\r\n255\r\n255\r\n255\r\n0\r\n0\r\n0\r\n 0 \r\n32\r\nE\r\n' >"$work/data/data.dat"
printf '4242\nDayloom\nanother-computer\n' >"$work/data/dayloom.lock"
start first; first=$started
wait_for 20 sh -c "xdotool search --onlyvisible --name '^Dayloom\$'" \
  || fail "the first instance shows no window"
wait_for 20 started_up "$work/first.log" || fail "the first instance did not finish its start"
compact=0
if shown_window compact >/dev/null; then
  compact=1
  shown_window main >/dev/null && fail "the main window is shown in the compact mode"
else
  echo "NOTE: this build starts in no compact mode; only the main window is looked at"
fi
[ "$(lock_holder)" = "$first" ] || fail "the first instance holds no lock"
before=$(snapshot)
(cd "$work" && exec timeout 20 env -u QT_QPA_PLATFORM HOME="$work" "./$name") >"$work/second.log" 2>&1
status=$?
[ "$status" = 0 ] || fail "the second start ended with status $status"
[ "$(snapshot)" = "$before" ] || { diff <(echo "$before") <(snapshot); fail "the second start touched the data folder"; }
grep -q 'already runs' "$work/second.log" || fail "the second start did not say why it ended"
wait_for 10 shown_window main || fail "the first instance did not show its main window"
if ((compact)); then
  wait_for 5 gone compact || fail "the compact window stayed open"
fi
kill -0 "$first" 2>/dev/null || fail "the first instance ended"
echo "PASS: a second start shows the first one's window and ends without touching a file"

# 2. A killed instance's lock is taken over.
{ kill -KILL "$first"; wait "$first"; } 2>/dev/null
wait_for 10 sh -c "! kill -0 $first" || fail "SIGKILL did not end the first instance"
start third; third=$started
wait_for 20 sh -c "[ \"\$(head -n1 \"\$(ls $work/run/dayloom-*.lock)\" 2>/dev/null)\" = $third ]" \
  || fail "the next start did not take the lock over"
wait_for 20 sh -c "xdotool search --onlyvisible --name '^Dayloom\$'" \
  || fail "the next start does not run"
kill -TERM "$third"
wait_for 10 sh -c "! kill -0 $third" || fail "SIGTERM did not end the next start"
lock_free || fail "the lock is still held after the program ended"
echo "PASS: the lock of a killed instance is taken over"

# 3. Eleven lines of settings: the message, then the restart.
printf '1\r\n0\r\n0\r\n255\r\n255\r\n255\r\n0\r\n0\r\n0\r\n 0 \r\n32\r\n' >"$work/data/data.dat"
start restart; old=$started
wait_for 20 visible Error || fail "no message for the broken settings file"
xdotool windowfocus --sync "$(visible Error | head -n1)" key Return
wait_for 10 sh -c "! kill -0 $old" || fail "the first instance did not end after OK"
wait_for 20 sh -c "h=\$(head -n1 '$(lock_file)' 2>/dev/null); [ -n \"\$h\" ] && [ \"\$h\" != $old ] && kill -0 \$h" \
  || fail "the restarted program holds no lock"
new=$(lock_holder); pids+=("$new")
wait_for 20 sh -c "xdotool search --onlyvisible --name '^Dayloom\$'" || fail "the restarted program shows no window"
kill -TERM "$new"
wait_for 10 sh -c "! kill -0 $new" || fail "SIGTERM did not end the restarted program"
echo "PASS: the restart hands the lock to the new instance"

# 4. The lock is a folder: the box, whose Quit (its default) ends the start and whose
#    "Start anyway" starts the program.
printf '1\r\n0\r\n0\r\n255\r\n255\r\n255\r\n0\r\n0\r\n0\r\n 0 \r\n32\r\n0\r\n' >"$work/data/data.dat"
lock=$(lock_file)
rm -f "$lock" && mkdir "$lock"
start quit; quitting=$started
wait_for 20 visible Dayloom || fail "no box for a lock that is a folder"
xdotool windowfocus --sync "$(visible Dayloom | head -n1)" key Return
wait_for 10 sh -c "! kill -0 $quitting" || fail "Quit did not end the start"
wait "$quitting"; status=$?
[ "$status" = 0 ] || fail "Quit ended the start with status $status"
start anyway; anyway=$started
wait_for 20 visible Dayloom || fail "no box for a lock that is a folder"
box=$(visible Dayloom | head -n1)
xdotool windowfocus --sync "$box" key alt+s
wait_for 20 sh -c "xdotool search --onlyvisible --name '^Dayloom\$' | grep -vx $box" \
  || fail "Start anyway did not start the program"
kill -0 "$anyway" || fail "the program ended after Start anyway"
kill -TERM "$anyway"
wait_for 10 sh -c "! kill -0 $anyway" || fail "SIGTERM did not end the program"
echo "PASS: a lock that cannot be used gives the box with Start anyway and Quit"
echo "4 passed, 0 failed"
