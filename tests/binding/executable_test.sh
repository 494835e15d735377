#!/usr/bin/env bash
# The built executable, started as a user starts it, in a fresh folder:
# 1. SIGTERM and SIGHUP end it as a close does: the settings file is written.
# 2. SIGTERM while a start-up message waits ends it too, without a new instance.
# 3. Under a real X server, a settings file of eleven lines is reported in a box titled
#    "Error"; after OK the program writes its settings, starts itself anew, and the new
#    instance starts without a message.
set -u
exe=${1:?usage: executable_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb xdotool
name=$(basename "$exe")
cp "$exe" "$work/$name"

twelve_lines() {
  [ "$(grep -c $'\r$' "$work/data/data.dat")" = 12 ] && [ "$(wc -l <"$work/data/data.dat")" = 12 ]
}

# 1. SIGTERM, and SIGHUP (the terminal closed) the same way
for sig in TERM HUP; do
  rm -f "$work/data/today.sch"
  (cd "$work" && exec env QT_QPA_PLATFORM=offscreen HOME="$work" "./$name") >"$work/$sig.log" 2>&1 &
  pid=$!; pids+=("$pid")
  wait_for 20 test -f "$work/data/today.sch" || fail "the program did not start"
  rm -f "$work/data/data.dat"
  kill -"$sig" "$pid"
  wait_for 10 sh -c "! kill -0 $pid" || fail "SIG$sig did not end the program"
  twelve_lines || fail "SIG$sig left no settings file of twelve lines"
  echo "PASS: SIG$sig writes the settings file"
done

# 2. SIGTERM while the start-up message waits ends the program without starting it anew.
printf '1\r\n0\r\n' >"$work/data/data.dat"
(cd "$work" && exec env QT_QPA_PLATFORM=offscreen HOME="$work" DAYLOOM_FIRST_PAINT=1 "./$name") \
  >"$work/box.log" 2>&1 &
pid=$!; pids+=("$pid")
# The message is the first window painted.
wait_for 20 grep -q '^first-paint ' "$work/box.log" || fail "the start-up message was not shown"
kill -TERM "$pid"
wait_for 10 sh -c "! kill -0 $pid" || fail "SIGTERM did not end the program while its message waited"
twelve_lines || fail "SIGTERM during the message left no settings file of twelve lines"
# A restart would have been started before the program ended.
pgrep -f "^$work/$name" >/dev/null && fail "the program started anew after SIGTERM"
echo "PASS: SIGTERM during the start-up message ends the program"

# 3. The fatal read path, answered as a user answers it.
start_x_server
printf '1\r\n0\r\n0\r\n255\r\n255\r\n255\r\n0\r\n0\r\n0\r\n 0 \r\n32\r\n' >"$work/data/data.dat"
(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" DAYLOOM_FIRST_PAINT=1 "./$name") \
  >"$work/first.log" 2>&1 &
first=$!; pids+=("$first")
wait_for 20 xdotool search --name '^Error$' || fail "no message box titled Error"
box=$(xdotool search --name '^Error$' | head -n1)
xdotool windowfocus --sync "$box" key Return
wait_for 10 sh -c "! kill -0 $first" || fail "the first instance did not end after OK"
twelve_lines || fail "shut-down did not write twelve lines"
find_new() { xdotool search --name '^Dayloom$' getwindowpid %@ 2>/dev/null | grep -v "^$first\$" | head -n1; }
wait_for 20 sh -c "[ -n \"\$(xdotool search --name '^Dayloom\$' getwindowpid %@ 2>/dev/null | grep -v '^$first\$')\" ]" \
  || fail "the program did not start anew"
second=$(find_new); pids+=("$second")
# The restarted program writes to the same log; a message of its start shows before its start
# is done.
wait_for 20 sh -c "[ \$(grep -c '^first-paint-steps ' '$work/first.log') -ge 2 ]" \
  || fail "the restarted program did not finish its start"
xdotool search --name '^Error$' >/dev/null 2>&1 && fail "the restarted program reported an error"
kill -TERM "$second"
wait_for 10 sh -c "! kill -0 $second" || fail "the restarted program did not end"
twelve_lines || fail "the restarted program left no settings file"
echo "PASS: a broken settings file is reported and the program restarts"
echo "4 passed, 0 failed"
