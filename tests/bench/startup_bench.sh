#!/usr/bin/env bash
# Start-up benchmark: how long Dayloom takes from exec to its first painted window, and how much
# memory it holds, next to a bare Qt window (one label) built in the same build.
#
# Builds the Release targets dayloom and bench_bare_window in build-bench at the top of the
# tree (or, with -b DIR, takes both from an existing build and builds nothing). Starts one Xvfb.
# For each note count it prepares a data folder once, then starts the bare window and dayloom
# alternately, RUNS times each, every run in a fresh application folder (a copy of the
# executable, a copy of the data folder, a fresh HOME). Each run is timed from the script's
# clock right before exec to the line "first-paint <ns>" that the program writes to stderr when
# DAYLOOM_FIRST_PAINT is set (both CLOCK_REALTIME); 2 s after exec it reads the peak resident
# memory (VmHWM) and the thread count from /proc, then ends the program with SIGTERM.
#
# Usage: tests/bench/startup_bench.sh [-n RUNS] [-c "0 1000 35000 100000"] [-o OUTDIR] [-b DIR]
#        tests/bench/startup_bench.sh -t OUTDIR/runs.tsv   (the table of an earlier run again)
# Prints the table of medians; OUTDIR (default build-bench/startup) keeps runs.tsv (every run)
# and table.txt.
set -euo pipefail
export LC_ALL=C.UTF-8


# Medians per program and note count from a runs.tsv; ratios to the bare window of the same
# note count.
table() { # RUNS_TSV
  awk -F '\t' '
    function median(key, n, a, i, j, t) {
      n = split(vals[key], a, " ")
      for (i = 2; i <= n; ++i)
        for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    NR > 1 {
      k = $1 SUBSEP $2
      vals["ms" SUBSEP k] = vals["ms" SUBSEP k] " " $4
      vals["hwm" SUBSEP k] = vals["hwm" SUBSEP k] " " $5
      vals["rss" SUBSEP k] = vals["rss" SUBSEP k] " " $6
      vals["thr" SUBSEP k] = vals["thr" SUBSEP k] " " $7
      if ($3 > runs) runs = $3
      if (!(($2) in seen)) { seen[$2] = 1; order[++counts] = $2 }
    }
    END {
      printf "medians of %d runs each; RSS is the peak (VmHWM) and now the resident memory (VmRSS), both 2 s after exec\n", runs
      printf "%-8s %7s %9s %7s %8s %10s %8s %8s\n", "program", "notes", "paint ms", "x bare", "RSS MiB", "+bare MiB", "now MiB", "threads"
      split("bare dayloom", progs, " ")
      for (c = 1; c <= counts; ++c) {
        n = order[c]
        bms = median("ms" SUBSEP "bare" SUBSEP n)
        bhwm = median("hwm" SUBSEP "bare" SUBSEP n) / 1024
        for (p = 1; p <= 2; ++p) {
          k = progs[p] SUBSEP n
          ms = median("ms" SUBSEP k)
          hwm = median("hwm" SUBSEP k) / 1024
          printf "%-8s %7d %9.1f %7.2f %8.1f %10.1f %8.1f %8d\n", progs[p], n, ms, ms / bms, hwm,
            hwm - bhwm, median("rss" SUBSEP k) / 1024, median("thr" SUBSEP k)
        }
      }
    }' "$1"
}

root=$(cd "$(dirname "$0")/../.." && pwd)
runs=9
counts="0 1000 35000 100000"
out=""
build=""
while getopts "n:c:o:b:t:h" opt; do
  case $opt in
  n) runs=$OPTARG ;;
  c) counts=$OPTARG ;;
  o) out=$OPTARG ;;
  b) build=$OPTARG ;;
  t) table "$OPTARG"; exit 0 ;;
  *) sed -n '2,18p' "$0"; exit 2 ;;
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
if ! command -v Xvfb >/dev/null; then
  . "$root/scripts/install_packages.sh"
  install_packages xvfb
fi

[ -n "$out" ] || out=$root/build-bench/startup
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid=""
run_pid=""
cleanup() {
  [ -z "$run_pid" ] || kill -KILL "$run_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill -TERM "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One X server for every run.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
display=:$(head -n1 "$work/display")

# Writes N note files into DIR: the first note names spread evenly over the 35,429 days from
# 2003-01-01 to 2099-12-31 (03-1-1 to 99-12-31); past that count, extension-less files of the
# same shape whose day (32 and up) names no day, since that is all a folder can hold beyond one
# note per day. Each holds one short line ended by CR LF.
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
    for (i = 0; i < real; ++i) {
      f = dir "/" name[int(i * days / real)]
      printf "Note %d\r\n", i > f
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
# folder); sets result to "ms hwm_kib rss_kib threads", or to "fail" and a reason.
run_once() { # RUNDIR NAME
  local dir=$1 name=$2 line t0 hwm rss threads
  result=""
  mkdir -p "$dir/home/run"
  chmod 700 "$dir/home/run"
  sync
  (
    cd "$dir"
    unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_DIRS \
      XDG_DATA_DIRS XDG_SESSION_TYPE XDG_CURRENT_DESKTOP SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS \
      QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR WAYLAND_DISPLAY
    export HOME=$dir/home XDG_RUNTIME_DIR=$dir/home/run DISPLAY=$display QT_QPA_PLATFORM=xcb \
      DAYLOOM_FIRST_PAINT=1
    exec >/dev/null 2>"$dir/stderr"
    t0=$EPOCHREALTIME
    printf '%s\n' "$t0" >"$dir/t0"
    exec "./$name"
  ) &
  run_pid=$!
  line=""
  for _ in $(seq 2000); do
    line=$(grep -m1 '^first-paint ' "$dir/stderr" 2>/dev/null || true)
    [ -n "$line" ] && break
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.01
  done
  t0=$(cat "$dir/t0")
  # Memory and threads 2 s after exec.
  while :; do
    local now=${EPOCHREALTIME/./}
    (( now - ${t0/./} >= 2000000 )) && break
    sleep 0.05
  done
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$run_pid/status" 2>/dev/null || true)
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$run_pid/status" 2>/dev/null || true)
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$run_pid/status" 2>/dev/null || true)
  kill -TERM "$run_pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$run_pid" 2>/dev/null || true
  wait "$run_pid" 2>/dev/null || true
  run_pid=""
  if [ -z "$line" ] || [ -z "$hwm" ]; then
    result="fail: no first paint, or the program ended"
    return
  fi
  local ns=${line#first-paint }
  local us=${t0/./}
  local us_paint=$(( (ns - us * 1000) / 1000 ))
  result="$((us_paint / 1000)).$(printf %03d $((us_paint % 1000))) $hwm $rss $threads"
}

# The three files a first start writes, taken from one start of dayloom itself, for the data
# folders that hold notes: a user with notes has them. The same start and one of the bare
# window fill the page cache, so the measured runs start alike.
mkdir -p "$work/warm/dayloom" "$work/warm/bare"
cp "$dayloom_exe" "$work/warm/dayloom/dayloom"
cp "$bare_exe" "$work/warm/bare/bench_bare_window"
run_once "$work/warm/dayloom" dayloom
[ "${result%% *}" != fail: ] || { echo "dayloom did not paint: $(cat "$work/warm/dayloom/stderr")" >&2; exit 1; }
run_once "$work/warm/bare" bench_bare_window
[ "${result%% *}" != fail: ] || { echo "the bare window did not paint" >&2; exit 1; }
for f in data.dat today.sch repeat.sch; do
  [ -f "$work/warm/dayloom/data/$f" ] || { echo "dayloom wrote no $f" >&2; exit 1; }
done

printf 'program\tnotes\trun\tfirst_paint_ms\tvmhwm_kib\tvmrss_kib\tthreads\n' >"$out/runs.tsv"
for n in $counts; do
  tmpl=$work/data-$n
  mkdir -p "$tmpl"
  if ((n > 0)); then
    cp "$work/warm/dayloom/data/"{data.dat,today.sch,repeat.sch} "$tmpl/"
    make_notes "$n" "$tmpl"
  fi
  echo "notes $n: $(find "$tmpl" -type f | wc -l) files in the data folder" >&2
  for ((i = 1; i <= runs; ++i)); do
    for prog in bare dayloom; do
      dir=$work/run-$prog-$n-$i
      mkdir -p "$dir"
      if [ "$prog" = bare ]; then
        name=bench_bare_window
        cp "$bare_exe" "$dir/$name"
      else
        name=dayloom
        cp "$dayloom_exe" "$dir/$name"
        cp -r "$tmpl" "$dir/data"
      fi
      run_once "$dir" "$name"
      if [ "${result%% *}" = fail: ]; then
        echo "$prog, $n notes, run $i: $result; stderr:" >&2
        cat "$dir/stderr" >&2
        exit 1
      fi
      printf '%s\t%s\t%s\t%s\n' "$prog" "$n" "$i" "${result// /$'\t'}" >>"$out/runs.tsv"
      echo "$prog $n #$i: $result" >&2
      rm -rf "$dir"
    done
  done
  rm -rf "$tmpl"
done

table "$out/runs.tsv" | tee "$out/table.txt"
