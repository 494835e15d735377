#!/usr/bin/env bash
# The built executable when its files cannot be kept where they belong:
# 1. SIGTERM while the settings file cannot be written: shut-down says so on standard error.
# 2. Under a real X server, a `data` beside the executable that cannot be written (here a
#    file where the folder should be) is reported in a box titled "Error" before the window
#    shows; the program then keeps its files in the per-user folder and leaves `data` alone.
# 3. --data-folder DIR: a DIR that is a file ends the start with status 2 and says why; a
#    missing DIR is made, and the program keeps its files there and nowhere else.
set -u
exe=${1:?usage: data_folder_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb xdotool
name=$(basename "$exe")
cp "$exe" "$work/$name"

# 1. A folder where the settings file should be, made while the program runs.
(cd "$work" && exec env QT_QPA_PLATFORM=offscreen HOME="$work" DAYLOOM_FIRST_PAINT=1 "./$name") >"$work/term.log" 2>&1 &
pid=$!; pids+=("$pid")
wait_for 20 started_up "$work/term.log" || fail "the program did not start"
rm -f "$work/data/data.dat" && mkdir "$work/data/data.dat"
kill -TERM "$pid"
wait_for 10 sh -c "! kill -0 $pid" || fail "SIGTERM did not end the program"
grep -qx "Dayloom: Error nr  75 Path/File access error The settings could not be saved to $work/data/data.dat." \
  "$work/term.log" || fail "no line on standard error for the settings that were not saved"
echo "PASS: a shut-down by a signal reports unsaved settings on standard error"

# 3. A folder named on the command line.
printf 'x\r\n' >"$work/afile"
(cd "$work" && exec env QT_QPA_PLATFORM=offscreen HOME="$work" "./$name" --data-folder afile) >"$work/named.log" 2>&1
status=$?
[ "$status" = 2 ] || fail "--data-folder naming a file ended with status $status"
grep -q "the data folder '$work/afile' is not a folder" "$work/named.log" || fail "no reason given for --data-folder afile"
rm -rf "$work/data"
(cd "$work" && exec env QT_QPA_PLATFORM=offscreen HOME="$work" "./$name" --data-folder "new/planner") >"$work/named.log" 2>&1 &
pid=$!; pids+=("$pid")
wait_for 20 test -f "$work/new/planner/today.sch" || fail "the named folder was not made and used"
# Each folder it made is private to the user; one that was there keeps its mode.
[ "$(stat -c %a "$work/new" "$work/new/planner" | tr '\n' ' ')" = "700 700 " ] \
  || fail "the folders made for --data-folder are $(stat -c '%n %a' "$work/new" "$work/new/planner")"
kill -TERM "$pid"
wait_for 10 sh -c "! kill -0 $pid" || fail "SIGTERM did not end the program"
[ -f "$work/new/planner/data.dat" ] || fail "the settings did not go to the named folder"
[ -e "$work/data" ] && fail "a folder named on the command line still made data beside the executable"
echo "PASS: --data-folder refuses a file and makes and uses a missing folder"

# 2. A file named data beside the executable.
rm -rf "$work/data" "$work/.local"
printf 'not a folder\r\n' >"$work/data"
start_x_server
(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" "./$name") >"$work/box.log" 2>&1 &
pid=$!; pids+=("$pid")
wait_for 20 xdotool search --onlyvisible --name '^Error$' || fail "no box titled Error"
xdotool search --onlyvisible --name '^Dayloom$' >/dev/null && fail "the window showed before the box was answered"
box=$(xdotool search --onlyvisible --name '^Error$' | head -n1)
xdotool windowfocus --sync "$box" key Return
wait_for 20 xdotool search --onlyvisible --name '^Dayloom$' || fail "the window did not show after the box"
wait_for 10 sh -c "find '$work/.local/share' -name today.sch | grep -q ." || fail "no files in the per-user folder"
[ "$(cat "$work/data")" = $'not a folder\r' ] || fail "the file named data was changed"
kill -TERM "$pid"
wait_for 10 sh -c "! kill -0 $pid" || fail "SIGTERM did not end the program"
echo "PASS: an unwritable data folder is reported and the per-user folder is used"
echo "3 passed, 0 failed"
