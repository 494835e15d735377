#!/usr/bin/env bash
# The built executable on a real accessibility bus, read as a screen reader reads it: under an
# X server, with a session bus of its own and the AT-SPI bus that at-spi2-core provides, the
# probe beside this script walks the program's tree through pyatspi:
# 1. a day cell is a label named by its date, with a press action and a selectable state;
# 2. pressing a day selects it as a click does: it reads "..., selected" and carries the
#    selected state, and today's cell, pressed, reads "..., today, selected";
# 3. the month, weekday and font boxes are named "Month", "Weekday" and "Font", their field
#    holding the value;
# 4. the reminder panel is named "Next Activity", its live line being its description.
set -u
exe=${1:?usage: accessibility_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb pgrep
need_accessibility_bus
# Every process started here, and those they started, ends with the test.
descendants() { local c; for c in $(pgrep -P "$1"); do descendants "$c"; echo "$c"; done; }
end_all() {
  local p extra=()
  for p in "${pids[@]}"; do extra+=($(descendants "$p")); done
  pids+=(${extra[@]+"${extra[@]}"})
  cleanup
}
trap end_all EXIT

name=$(basename "$exe")
cp "$exe" "$work/$name"
mkdir "$work/data"
# Calendar, both schedules and the reminder panel shown; an activity late today keeps the
# reminder's line counting down.
printf '1\r\n1\r\n1\r\n256\r\n256\r\n256\r\n0\r\n0\r\n0\r\n0\r\n32\r\nA\r\n' >"$work/data/data.dat"
printf '%s\r\n2\r\nLate\r\n23:59\r\n' "$(date +%F)" >"$work/data/today.sch"

start_x_server
start_accessibility_bus

(cd "$work" && exec env -u QT_QPA_PLATFORM -u QT_ACCESSIBILITY HOME="$work" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "./$name") >"$work/dayloom.log" 2>&1 &
pids+=("$!")
timeout 60 "$python" "$(dirname "$0")/accessibility_probe.py" >"$work/probe.log" 2>&1
status=$?
cat "$work/probe.log"
[ "$status" = 0 ] || fail "the accessibility bus does not read the program as it should (status $status)"
echo "PASS: day cells, the boxes and the reminder panel read as they should on the AT-SPI bus"
