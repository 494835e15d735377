#!/usr/bin/env bash
# Latency benchmark: how long the window takes to repaint after a key or a click, timed from the
# X input event (XTest) to the window's next damage (bench_latency), under Xvfb and Openbox.
#
# Rows: a click on the day of today's note of 1 KiB, 64 KiB, 1 MiB and the size limit (64 MiB)
# (from a day without a note, timed apart); a key in that note, typed at its end ("a", then
# BackSpace; at the limit the "a" is refused, as it would make the note too large to read);
# then, with 35,429 notes of 1 KiB (every day of 2003 to 2099), a month change (Down and Up in the
# month box), a click on a day and a Save. Prints the load average before and after.
#
# Usage: tests/bench/latency_bench.sh [-n ROUNDS] [-s "1K 64K 1M max"] [-b DIR]
# Builds the Release targets dayloom, bench_latency and screen_probe in build-bench (or takes
# them from DIR). Prints one line per row: median and highest milliseconds to the first repaint,
# and the median to the last repaint before the window was quiet for 50 ms.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=11 sizes="1K 64K 1M max" build=""
while getopts n:s:b: opt; do
  case $opt in
  n) rounds=$OPTARG ;;
  s) sizes=$OPTARG ;;
  b) build=$OPTARG ;;
  *) sed -n '2,14p' "$0"; exit 2 ;;
  esac
done
if [ -z "$build" ]; then
  build=$root/build-bench
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 4 --target dayloom bench_latency screen_probe >/dev/null
fi
exe=$build/dayloom timer=$build/tests/bench_latency probe=$build/tests/screen_probe
for f in "$exe" "$timer" "$probe"; do [ -x "$f" ] || { echo "missing $f" >&2; exit 1; }; done
. "$root/tests/support/session.sh"
. "$root/tests/support/planner_window.sh"
need_tools Xvfb xdotool xprop xev openbox
start_x_server
start_window_manager
note_name=$(date +%y-%-m-%-d)
other_day=$((today == 1 ? 2 : today - 1))
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# A note of BYTES bytes: lines of 62 letters and CR LF, the last cut to fit.
make_note() { # FILE BYTES
  python3 - "$1" "$2" <<'EOF'
import sys
size = int(sys.argv[2])
line = b"x" * 62 + b"\r\n"
body = line * (size // len(line))
rest = size - len(body)
body += (b"y" * (rest - 2) + b"\r\n") if rest >= 2 else b"\r\n"[:rest]
open(sys.argv[1], "wb").write(body)
EOF
}
# Every day of 2003 to 2099 as a note of 1 KiB.
make_all_days() { # DIR
  python3 - "$1" <<'EOF'
import datetime, sys
day = datetime.date(2003, 1, 1)
text = (b"n" * 1022) + b"\r\n"
while day.year < 2100:
    open("%s/%02d-%d-%d" % (sys.argv[1], day.year % 100, day.month, day.day), "wb").write(text)
    day += datetime.timedelta(days=1)
EOF
}
# Starts the program over a fresh application folder whose data folder holds what FILL put
# there; sets main to its window.
start_planner() { # NAME FILL...
  local dir=$work/$1
  shift
  mkdir -p "$dir/data" "$dir/home"
  cp "$exe" "$dir/dayloom"
  "$@" "$dir/data"
  (cd "$dir" && exec env -u QT_QPA_PLATFORM HOME="$dir/home" DAYLOOM_FIRST_PAINT=1 ./dayloom) \
    >"$dir/dayloom.log" 2>&1 &
  planner=$!
  pids+=("$planner")
  wait_for 300 started_up "$dir/dayloom.log" || fail "the program did not start"
  wait_for 10 shown_window main || fail "no main window"
  main=$(shown_window main)
  settled "$main" || fail "the program does not answer"
  wait_for 10 find_places "$main" || fail "no mark of today in the calendar"
}
stop_planner() {
  kill -TERM "$planner"
  wait "$planner" 2>/dev/null
  wait_for 10 gone main
}
row() { # LABEL: the lines of bench_latency, labelled
  while IFS=$'\t' read -r action median highest last; do
    printf '%-34s %-14s %9s ms  (highest %s; last repaint %s)\n' "$1" "$action" "$median" \
      "$highest" "$last"
  done
}
cell() { # DAY: the place of its cell in the window
  read -r dx dy < <(cell_offset "$1")
  echo $((mark_x + 8 + dx)) $((mark_y + 8 + dy))
}

for size in $sizes; do
  case $size in
  1K) bytes=1024 ;; 64K) bytes=65536 ;; 1M) bytes=1048576 ;; max) bytes=67108864 ;;
  *) bytes=$size ;;
  esac
  fill() { make_note "$1/$note_name" "$bytes"; }
  start_planner "note-$size" fill
  n=$rounds
  [ "$size" = max ] && n=$(((rounds + 2) / 3))
  # The note's day chosen from a day without a note, and again (a start selects none); then the
  # caret at the note's end (a click in the box, then ctrl+End) and the keys, which come last,
  # since a text left changed would make the next day's choice ask about it.
  "$timer" "$main" "$n" click $(cell "$other_day") click $(cell "$today") | tail -n1 |
    row "note of $size: its day chosen" || fail "no repaint after a click"
  wait_for 60 settled "$main" || fail "no answer after the note's day was chosen"
  xdotool mousemove --window "$main" $((frame_x + 308)) $((frame_y + 88)) click 1
  xdotool key --clearmodifiers ctrl+End
  settled "$main" || fail "no answer"
  "$timer" "$main" "$n" key a key BackSpace | row "note of $size: a key" ||
    fail "no repaint after a key"
  stop_planner
done

start_planner all-days make_all_days
"$timer" "$main" "$rounds" click $((frame_x + 38)) $((frame_y + 34)) key Down key Up |
  tail -n2 | row "35,429 notes: the month changed"
"$timer" "$main" "$rounds" click $(cell "$other_day") click $(cell "$today") |
  row "35,429 notes: a day chosen"
"$timer" "$main" "$rounds" click $((frame_x + 308)) $((frame_y + 88)) key a \
  click $((frame_x + 372)) $((frame_y + 168)) |
  tail -n1 | row "35,429 notes: a Save"
stop_planner
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
