#!/usr/bin/env bash
# Start-up benchmark: how long Dayloom takes from exec to its first painted window, and how much
# memory and how many threads it holds, next to a bare Qt window (one label) built in the same
# build.
#
# Builds the Release targets dayloom and bench_bare_window in build-bench at the top of the
# tree (or, with -b DIR, takes both from an existing build and builds nothing). Starts one Xvfb
# and one session bus (dbus-daemon), as a desktop has. Each case is a note count, run with the
# bus; two more cases run with 0 notes: "no-bus", with no bus in the environment, and "bulk",
# started right after 10,000 files were written. For each case it prepares a data folder once,
# then runs RUNS rounds; a round starts the bare window and dayloom once each, in an order that
# turns from round to round, every run in a fresh application folder (a copy of the executable,
# a copy of the data folder, a fresh HOME and runtime folder).
#
# A run is timed from the script's clock right before exec to the line "first-paint <ns>" that
# the program writes to stderr when DAYLOOM_FIRST_PAINT is set (both CLOCK_REALTIME); the thread
# count is read from /proc as soon as that line is there, and 2 s after exec the peak resident
# memory (VmHWM), the resident memory and the threads again; then the program ends by SIGTERM.
# The resident memory (VmRSS) is read at the first paint too. The load average of the machine is
# printed before the first case and after the last, beside the table.
# Dayloom also says how long its one-instance claim took ("claim-us"). One more run of each
# program per bench counts its wake-ups (context switches of all its threads) over 10 s of idling.
#
# The ratio of a case is the median of the per-round ratios dayloom / bare, so a round slowed by
# other work on the machine slows both of its runs and cancels out.
#
# Usage: tests/bench/startup_bench.sh [-n RUNS] [-c "0 1000 35429 300000"] [-x] [-o OUTDIR]
#          [-b DIR]
#        tests/bench/startup_bench.sh -t OUTDIR/runs.tsv   (the table of an earlier run again)
# -x leaves out the no-bus and bulk cases. Prints the table of medians [min-max]; OUTDIR
# (default build-bench/startup) keeps runs.tsv (every run), wakeups.tsv and table.txt.
set -euo pipefail
export LC_ALL=C.UTF-8

# Medians per program and case from a runs.tsv, the per-round ratios to the bare window of the
# same case and round, and the wake-ups of wakeups.tsv beside it.
table() { # RUNS_TSV
  local wakeups
  wakeups=$(dirname "$1")/wakeups.tsv
  awk -F '\t' '
    function sorted(key, a,   n, i, j, t) {
      n = split(vals[key], a, " ")
      for (i = 2; i <= n; ++i)
        for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n
    }
    function median(key,   a, n) {
      n = sorted(key, a)
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    function lowest(key,   a) { sorted(key, a); return a[1] }
    function highest(key,   a, n) { n = sorted(key, a); return a[n] }
    FILENAME ~ /wakeups/ { if (FNR > 1) wake[$1] = $2; next }
    FNR > 1 {
      k = $1 SUBSEP $2
      vals["ms" SUBSEP k] = vals["ms" SUBSEP k] " " $5
      vals["hwm" SUBSEP k] = vals["hwm" SUBSEP k] " " $6
      vals["thp" SUBSEP k] = vals["thp" SUBSEP k] " " $8
      vals["thr" SUBSEP k] = vals["thr" SUBSEP k] " " $9
      vals["claim" SUBSEP k] = vals["claim" SUBSEP k] " " $10
      vals["rfp" SUBSEP k] = vals["rfp" SUBSEP k] " " $11
      ms[$1 SUBSEP $2 SUBSEP $3] = $5
      if ($3 > runs) runs = $3
      if (!(($2) in seen)) { seen[$2] = 1; order[++cases] = $2 }
    }
    END {
      for (c = 1; c <= cases; ++c)
        for (r = 1; r <= runs; ++r)
          if ((("bare" SUBSEP order[c] SUBSEP r) in ms) && (("dayloom" SUBSEP order[c] SUBSEP r) in ms))
            vals["ratio" SUBSEP order[c]] = vals["ratio" SUBSEP order[c]] " " \
              ms["dayloom" SUBSEP order[c] SUBSEP r] / ms["bare" SUBSEP order[c] SUBSEP r]
      printf "%d rounds; medians [min-max]; x bare: median of the per-round ratios; RSS: peak (VmHWM) 2 s after exec, and resident (VmRSS) at the first paint; threads at the first paint and 2 s after exec\n", runs
      printf "%-8s %-8s %21s %7s %8s %9s %8s %9s %7s %7s %9s\n", "program", "case", "first paint ms", "x bare", "RSS MiB", "+bare", "RSS@fp", "+bare", "thr@fp", "thr@2s", "claim us"
      for (c = 1; c <= cases; ++c) {
        n = order[c]
        bhwm = median("hwm" SUBSEP "bare" SUBSEP n) / 1024
        brfp = median("rfp" SUBSEP "bare" SUBSEP n) / 1024
        split("bare dayloom", progs, " ")
        for (p = 1; p <= 2; ++p) {
          k = progs[p] SUBSEP n
          hwm = median("hwm" SUBSEP k) / 1024
          rfp = median("rfp" SUBSEP k) / 1024
          span = sprintf("%.1f [%.0f-%.0f]", median("ms" SUBSEP k), lowest("ms" SUBSEP k), highest("ms" SUBSEP k))
          ratio = p == 1 ? "1.00" : sprintf("%.2f", median("ratio" SUBSEP n))
          claim = p == 1 ? "-" : sprintf("%.0f", median("claim" SUBSEP k))
          printf "%-8s %-8s %21s %7s %8.1f %9.1f %8.1f %9.1f %7d %7d %9s\n", progs[p], n, span,
            ratio, hwm, hwm - bhwm, rfp, rfp - brfp, median("thp" SUBSEP k), median("thr" SUBSEP k),
            claim
        }
      }
      for (p in wake) printf "idle wake-ups in 10 s, %s: %s\n", p, wake[p]
    }' "$1" $([ -f "$wakeups" ] && echo "$wakeups")
}

root=$(cd "$(dirname "$0")/../.." && pwd)
runs=9
counts="0 1000 35429 300000"
extra=1
out=""
build=""
while getopts "n:c:xo:b:t:h" opt; do
  case $opt in
  n) runs=$OPTARG ;;
  c) counts=$OPTARG ;;
  x) extra=0 ;;
  o) out=$OPTARG ;;
  b) build=$OPTARG ;;
  t) table "$OPTARG"; exit 0 ;;
  *) sed -n '2,31p' "$0"; exit 2 ;;
  esac
done

if [ -z "$build" ]; then
  "$root/scripts/deps.sh"
  build=$root/build-bench
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 8 --target dayloom bench_bare_window >/dev/null
fi
dayloom_exe=$build/dayloom
bare_exe=$build/tests/bench_bare_window
for exe in "$dayloom_exe" "$bare_exe"; do
  [ -x "$exe" ] || { echo "missing $exe" >&2; exit 1; }
done
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v dbus-daemon >/dev/null || need+=(dbus-daemon)
if ((${#need[@]})); then
  . "$root/scripts/install_packages.sh"
  install_packages "${need[@]}"
fi

[ -n "$out" ] || out=$root/build-bench/startup
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid=""
bus_pid=""
run_pid=""
cleanup() {
  [ -z "$run_pid" ] || kill -KILL "$run_pid" 2>/dev/null || true
  [ -z "$bus_pid" ] || kill -TERM "$bus_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill -TERM "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One X server and one session bus for every run.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
display=:$(head -n1 "$work/display")
exec 3>"$work/bus"
dbus-daemon --session --nofork --nopidfile --print-address=3 >"$work/bus.log" 2>&1 &
bus_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/bus" ] && break; sleep 0.05; done
[ -s "$work/bus" ] || { echo "dbus-daemon did not start" >&2; cat "$work/bus.log" >&2; exit 1; }
bus=$(head -n1 "$work/bus")

# Writes N note files into DIR: the first note names spread evenly over the 35,429 days from
# 2003-01-01 to 2099-12-31 (03-1-1 to 99-12-31); past that count, extension-less files of the
# same shape whose day (32 and up) names no day, since that is all a folder can hold beyond one
# note per day. Each note holds 1 KiB (one line ended by CR LF), each other file one short line.
make_notes() { # N DIR
  awk -v n="$1" -v dir="$2" 'BEGIN {
    split("31 28 31 30 31 30 31 31 30 31 30 31", len, " ")
    days = 0
    for (y = 2003; y <= 2099; ++y)
      for (m = 1; m <= 12; ++m) {
        last = len[m] + (m == 2 && y % 4 == 0)
        for (d = 1; d <= last; ++d)
          name[days++] = sprintf("%02d-%d-%d", y % 100, m, d)
      }
    real = n < days ? n : days
    pad = sprintf("%1022s", "")
    gsub(/ /, "n", pad)
    for (i = 0; i < real; ++i) {
      f = dir "/" name[int(i * days / real)]
      printf "%s\r\n", substr(sprintf("Note %d %s", i, pad), 1, 1022) > f
      close(f)
    }
    for (k = 0; k < n - real; ++k) {
      ym = k % (97 * 12)
      f = sprintf("%s/%02d-%d-%d", dir, 3 + int(ym / 12), ym % 12 + 1, 32 + int(k / (97 * 12)))
      printf "Note %d\r\n", real + k > f
      close(f)
    }
  }'
}

# Starts EXE from a fresh folder RUNDIR (which holds the copy of the executable and any data
# folder) in the environment of CASE; sets result to "ms hwm_kib rss_kib threads_at_paint
# threads claim_us", or to "fail" and a reason. With IDLE, it also counts the wake-ups of 10 s
# of idling from 3 s after exec, in wakeups.
run_once() { # RUNDIR NAME CASE [IDLE]
  local dir=$1 name=$2 kind=$3 idle=${4:-} line t0 hwm rss threads paint_threads paint_rss claim
  result=""
  mkdir -p "$dir/home/run"
  chmod 700 "$dir/home/run"
  sync
  if [ "$kind" = bulk ]; then
    # Work of another program on the disk right before the start: 10,000 files not yet synced.
    mkdir -p "$dir/bulk"
    awk -v dir="$dir/bulk" 'BEGIN { for (i = 0; i < 10000; ++i) { f = dir "/" i; print i > f; close(f) } }'
  fi
  (
    cd "$dir"
    unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_DIRS \
      XDG_DATA_DIRS XDG_SESSION_TYPE XDG_CURRENT_DESKTOP SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS \
      QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR WAYLAND_DISPLAY
    export HOME=$dir/home XDG_RUNTIME_DIR=$dir/home/run DISPLAY=$display QT_QPA_PLATFORM=xcb \
      DAYLOOM_FIRST_PAINT=1
    [ "$kind" = no-bus ] || export DBUS_SESSION_BUS_ADDRESS=$bus
    exec >/dev/null 2>"$dir/stderr"
    t0=$EPOCHREALTIME
    printf '%s\n' "$t0" >"$dir/t0"
    exec "./$name"
  ) &
  run_pid=$!
  line=""
  paint_threads=""
  paint_rss=""
  for _ in $(seq 4000); do
    line=$(grep -m1 '^first-paint ' "$dir/stderr" 2>/dev/null || true)
    if [ -n "$line" ]; then
      paint_threads=$(awk '/^Threads:/ {print $2}' "/proc/$run_pid/status" 2>/dev/null || true)
      paint_rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$run_pid/status" 2>/dev/null || true)
      break
    fi
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.005
  done
  t0=$(cat "$dir/t0")
  wait_since() { # microseconds after exec
    while :; do
      local now=${EPOCHREALTIME/./}
      ((now - ${t0/./} >= $1)) && break
      sleep 0.05
    done
  }
  # Memory and threads 2 s after exec.
  wait_since 2000000
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$run_pid/status" 2>/dev/null || true)
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$run_pid/status" 2>/dev/null || true)
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$run_pid/status" 2>/dev/null || true)
  if [ -n "$idle" ]; then
    switches() { cat /proc/"$run_pid"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s + 0}'; }
    wait_since 3000000
    local before after
    before=$(switches)
    sleep 10
    after=$(switches)
    wakeups=$((after - before))
  fi
  kill -TERM "$run_pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$run_pid" 2>/dev/null || true
  wait "$run_pid" 2>/dev/null || true
  run_pid=""
  if [ -z "$line" ] || [ -z "$hwm" ]; then
    result="fail: no first paint, or the program ended"
    return
  fi
  claim=$(awk '/^claim-us / {print $2; exit}' "$dir/stderr")
  local ns=${line#first-paint }
  local us=${t0/./}
  local us_paint=$(((ns - us * 1000) / 1000))
  result="$((us_paint / 1000)).$(printf %03d $((us_paint % 1000))) $hwm $rss ${paint_threads:-0} $threads ${claim:--} ${paint_rss:-0}"
}

# The three files a first start writes, taken from one start of dayloom itself, for the data
# folders that hold notes: a user with notes has them. The same start and one of the bare
# window fill the page cache, so the measured runs start alike.
mkdir -p "$work/warm/dayloom" "$work/warm/bare"
cp "$dayloom_exe" "$work/warm/dayloom/dayloom"
cp "$bare_exe" "$work/warm/bare/bench_bare_window"
run_once "$work/warm/dayloom" dayloom 0
[ "${result%% *}" != fail: ] || { echo "dayloom did not paint: $(cat "$work/warm/dayloom/stderr")" >&2; exit 1; }
run_once "$work/warm/bare" bench_bare_window 0
[ "${result%% *}" != fail: ] || { echo "the bare window did not paint" >&2; exit 1; }
for f in data.dat today.sch repeat.sch; do
  [ -f "$work/warm/dayloom/data/$f" ] || { echo "dayloom wrote no $f" >&2; exit 1; }
done

cases=$counts
((extra)) && cases="$cases no-bus bulk"
printf 'program\tcase\tround\torder\tfirst_paint_ms\tvmhwm_kib\tvmrss_kib\tthreads_at_paint\tthreads\tclaim_us\tvmrss_at_paint_kib\n' >"$out/runs.tsv"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
round=0
for c in $cases; do
  case $c in no-bus | bulk) n=0 ;; *) n=$c ;; esac
  tmpl=$work/data-$c
  mkdir -p "$tmpl"
  if ((n > 0)); then
    cp "$work/warm/dayloom/data/"{data.dat,today.sch,repeat.sch} "$tmpl/"
    make_notes "$n" "$tmpl"
  fi
  echo "case $c: $(find "$tmpl" -type f | wc -l) files in the data folder" >&2
  for ((i = 1; i <= runs; ++i)); do
    round=$((round + 1))
    order="bare dayloom"
    ((round % 2)) || order="dayloom bare"
    for prog in $order; do
      dir=$work/run-$prog-$c-$i
      mkdir -p "$dir"
      if [ "$prog" = bare ]; then
        name=bench_bare_window
        cp "$bare_exe" "$dir/$name"
      else
        name=dayloom
        cp "$dayloom_exe" "$dir/$name"
        cp -r "$tmpl" "$dir/data"
      fi
      run_once "$dir" "$name" "$c"
      if [ "${result%% *}" = fail: ]; then
        echo "$prog, case $c, round $i: $result; stderr:" >&2
        cat "$dir/stderr" >&2
        exit 1
      fi
      printf '%s\t%s\t%s\t%s\t%s\n' "$prog" "$c" "$i" "${order%% *}" "${result// /$'\t'}" >>"$out/runs.tsv"
      echo "$prog $c #$i: $result" >&2
      rm -rf "$dir"
    done
  done
  rm -rf "$tmpl"
done

# Idle wake-ups of each program with 0 notes and the bus.
printf 'program\twakeups_10s\n' >"$out/wakeups.tsv"
for prog in bare dayloom; do
  dir=$work/idle-$prog
  mkdir -p "$dir"
  name=$([ "$prog" = bare ] && echo bench_bare_window || echo dayloom)
  cp "$([ "$prog" = bare ] && echo "$bare_exe" || echo "$dayloom_exe")" "$dir/$name"
  wakeups=""
  run_once "$dir" "$name" 0 idle
  printf '%s\t%s\n' "$prog" "$wakeups" >>"$out/wakeups.tsv"
  rm -rf "$dir"
done

table "$out/runs.tsv" | tee "$out/table.txt"
echo "load average: $load_before before the first case, $(cut -d' ' -f1-3 /proc/loadavg) after the last" |
  tee -a "$out/table.txt"
