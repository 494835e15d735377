#!/usr/bin/env bash
# A start without a session bus in the environment starts none: the accessibility bridge, made
# to run, finds no bus named, no dbus-launch is run, and no process the program started
# outlives it. Every process is followed with strace.
set -u
exe=${1:?usage: no_bus_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
if ! command -v strace >/dev/null; then
  . "$(dirname "$0")/../../scripts/install_packages.sh"
  (install_packages strace) >/dev/null 2>&1
fi
need_tools Xvfb xdotool strace
name=$(basename "$exe")
cp "$exe" "$work/$name"
mkdir -m 700 "$work/run"
start_x_server

(cd "$work" && exec env -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM HOME="$work" \
  XDG_RUNTIME_DIR="$work/run" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 DAYLOOM_FIRST_PAINT=1 \
  strace -f -qq -e trace=execve,clone,clone3,fork,vfork -o "$work/trace" "./$name") \
  >"$work/program.log" 2>&1 &
traced=$!; pids+=("$traced")
wait_for 30 sh -c "xdotool search --onlyvisible --name '^(Form2|Dayloom)\$'" || fail "no window"
wait_for 20 started_up "$work/program.log" || fail "the start did not finish"
program=$(awk '/execve\(".\/'"$name"'"/ {print $1; exit}' "$work/trace")
[ -n "$program" ] || fail "strace did not see the program start"
kill -TERM "$program"
wait_for 20 sh -c "! kill -0 $traced" || fail "the program did not end on SIGTERM"
if grep -q 'dbus-launch\|dbus-daemon' "$work/trace"; then
  grep 'execve' "$work/trace"
  fail "a bus was started"
fi
echo "PASS: no bus is started"
# Every process made while the program ran has ended with it.
children=$(awk '$2 ~ /^(clone|clone3|fork|vfork)\(/ && $NF ~ /^[0-9]+$/ && $0 !~ /CLONE_THREAD/ {print $NF}' "$work/trace")
for child in $children; do
  grep -q "^$child +++ \(exited\|killed\)" "$work/trace" || fail "process $child outlived the program"
done
echo "PASS: no process outlives the program"
echo "2 passed, 0 failed"
