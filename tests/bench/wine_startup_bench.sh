#!/usr/bin/env bash
# Start-up benchmark of the Windows build under Wine: how long dayloom.exe takes from exec to its
# first painted window next to a bare Qt window (tests/bench/bench_bare_window.cpp) cross-built
# the same way and loading the same libraries from a folder of the same files, in one Wine prefix
# and on one X server of the script's own.
#
#   tests/bench/wine_startup_bench.sh [-n RUNS] [-o OUTDIR] STAGE BARE_EXE
#
# STAGE is the download's folder (dayloom.exe with its libraries and plugins, as
# scripts/windows.sh stages the zip), BARE_EXE the bare window of a Release cross build;
# `scripts/windows.sh bench` builds both and runs this. The prefix is made once and its server
# kept running, so every run is a warm start of Wine. Cases, each RUNS paired rounds (the bare
# window and dayloom once each, in an order that turns from round to round):
#   warm         a data folder of the three files a first start writes, started again and again
#   notes-first  35,429 notes of 1 KiB each beside those three files, as another computer or a
#                sync program leaves them: a fresh copy of the folder before every round, with
#                no dayloom.ini and no state folder of this computer
#   notes-later  the same folder, kept from round to round
# A run is timed from the script's clock right before exec to the line "first-paint <ns>" that
# the program writes to standard error when DAYLOOM_FIRST_PAINT is set (both the system's
# real-time clock: Wine's is the host's); the program then ends by SIGTERM.
#
# Then one more start of dayloom per case runs with WINEDEBUG=+file, untimed, and its trace up
# to the first paint counts Wine's full reads of the data folder: a listing (FindFirstFileExW on
# the folder), a name looked up that is not there ("not found"), and a name made anew
# (NtCreateFile with disposition FILE_CREATE), each of which makes Wine read the whole folder
# to match the name without regard to case.
#
# Prints the table: medians [min-max] per program and case, the median of the per-round ratios
# dayloom / bare beside the goals (1.10 warm, 1.15 with the notes), and the counts. OUTDIR
# (default build-windows-bench/startup) keeps runs.tsv, steps.tsv (the program's own timed steps
# of each run), reads.txt and table.txt.
set -euo pipefail
export LC_ALL=C.UTF-8
runs=10
out=
while getopts n:o: opt; do
  case $opt in
  n) runs=$OPTARG ;;
  o) out=$OPTARG ;;
  *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
stage=${1:?usage: wine_startup_bench.sh [-n RUNS] [-o OUTDIR] STAGE BARE_EXE}
bare_exe=${2:?usage: wine_startup_bench.sh [-n RUNS] [-o OUTDIR] STAGE BARE_EXE}
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${out:-$root/build-windows-bench/startup}
mkdir -p "$out"
for tool in wine wineserver Xvfb; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool" >&2; exit 77; }
done
wine=wine
[ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64

work=$(mktemp -d)
run_pid=""
xvfb=""
cleanup() {
  [ -z "$run_pid" ] || kill -KILL "$run_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
# One server for every run, kept from the prefix's making on: each start finds Wine as a desktop
# has it, running.
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1
"$wine" cmd /c exit >/dev/null 2>&1 || true

# The two folders hold the same libraries and plugins; each program loads what it needs.
cp -r "$stage" "$work/dayloom"
cp -r "$stage" "$work/bare"
rm "$work/bare/dayloom.exe"
cp "$bare_exe" "$work/bare/bench_bare_window.exe"
local_data=$(winepath -u 'C:\users' 2>/dev/null || echo "$WINEPREFIX/drive_c/users")

# Starts EXE in DIR, with EXTRA variables; sets result to the milliseconds from exec to the
# first paint, or to "fail". The program's standard error is kept in DIR/stderr.
run_once() { # DIR EXE [VAR=VALUE...]
  local dir=$1 exe=$2 line="" t0
  shift 2
  (
    cd "$dir"
    export DAYLOOM_FIRST_PAINT=1 "$@"
    exec >/dev/null 2>"$dir/stderr"
    printf '%s\n' "$EPOCHREALTIME" >"$dir/t0"
    exec "$wine" "$exe"
  ) &
  run_pid=$!
  for _ in $(seq 6000); do
    line=$(grep -a -m1 '^first-paint ' "$dir/stderr" 2>/dev/null || true)
    [ -n "$line" ] && break
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.005
  done
  t0=$(cat "$dir/t0")
  # The steps after the first paint finish before the end, so the next start finds the lock
  # free and the folder as this one left it.
  for _ in $(seq 400); do
    grep -a -q '^first-paint-steps ' "$dir/stderr" 2>/dev/null && break
    [ "$exe" = bench_bare_window.exe ] && break
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.025
  done
  kill -TERM "$run_pid" 2>/dev/null || true
  for _ in $(seq 200); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.025; done
  kill -KILL "$run_pid" 2>/dev/null || true
  wait "$run_pid" 2>/dev/null || true
  run_pid=""
  if [ -z "$line" ]; then
    result=fail
    return
  fi
  local ns=${line#first-paint }
  ns=${ns%$'\r'}
  local us=${t0/./}
  local paint=$(((ns / 1000 - us)))
  result="$((paint / 1000)).$(printf %03d $((paint % 1000)))"
}

# Wine's full reads of the data folder up to the first paint, from a +file trace.
count_reads() { # TRACE
  local upto
  upto=$(grep -a -n -m1 '^first-paint ' "$1" | cut -d: -f1)
  [ -n "$upto" ] || { echo "no first paint in the trace"; return; }
  # The trace writes each path as a C string: every backslash doubled.
  head -n "$upto" "$1" | awk '
    function name_of(line) {
      sub(/.*\\\\dayloom\\\\data\\\\/, "", line); sub(/".*/, "", line); gsub(/\\\\/, "\\", line)
      return line
    }
    /trace:file:FindFirstFileExW/ && /\\\\dayloom\\\\data\\\\\*"/ { listings++ }
    /warn:file:/ && /not found/ && /\\\\dayloom\\\\data\\\\/ { missing++; names[name_of($0)]++ }
    /trace:file:NtCreateFile/ && / disp=2 / && /\\\\dayloom\\\\data\\\\/ { made++; names[name_of($0) " (made)"]++ }
    END {
      printf "%d in all: %d listing(s), %d name(s) not there, %d made", listings + missing + made, listings, missing, made
      sep = ": "
      for (n in names) { printf "%s%s x%d", sep, n, names[n]; sep = ", " }
      printf "\n"
    }'
}

# The three files of a first start, from one start of dayloom itself; that start and one of the
# bare window fill the caches.
run_once "$work/dayloom" dayloom.exe
[ "$result" != fail ] || { echo "dayloom.exe did not paint: $(cat "$work/dayloom/stderr")" >&2; exit 1; }
run_once "$work/bare" bench_bare_window.exe
[ "$result" != fail ] || { echo "the bare window did not paint: $(cat "$work/bare/stderr")" >&2; exit 1; }
for f in data.dat today.sch repeat.sch; do
  [ -f "$work/dayloom/data/$f" ] || { echo "dayloom.exe wrote no $f" >&2; exit 1; }
done
mkdir -p "$work/template"
cp "$work/dayloom/data/"{data.dat,today.sch,repeat.sch} "$work/template/"
mkdir -p "$work/three"
cp "$work/template/"* "$work/three/"
# 35,429 notes, one for each day from 2003-01-01 to 2099-12-31, 1 KiB each with CR LF.
awk -v dir="$work/template" 'BEGIN {
  split("31 28 31 30 31 30 31 31 30 31 30 31", len, " ")
  text = ""
  while (length(text) < 1022) text = text "A note of the day, as plain text. "
  text = substr(text, 1, 1022) "\r\n"
  for (y = 2003; y <= 2099; ++y)
    for (m = 1; m <= 12; ++m)
      for (d = 1; d <= len[m] + (m == 2 && y % 4 == 0); ++d) {
        f = sprintf("%s/%02d-%d-%d", dir, y % 100, m, d)
        printf "%s", text > f
        close(f)
      }
}'
sync
echo "notes: $(find "$work/template" -type f | wc -l) files in the data folder" >&2

# The data folder of a case, made before each round; its state folder on this computer goes
# with it where the case is a first start.
fresh_folder() { # CASE ROUND
  case $1 in
  warm)
    if [ "$2" = 1 ]; then
      rm -rf "$work/dayloom/data"
      cp -r "$work/three" "$work/dayloom/data"
    fi
    ;;
  notes-first)
    rm -rf "$work/dayloom/data"
    find "$local_data" -maxdepth 4 -path '*/AppData/Local/Dayloom' -type d -exec rm -rf {} + 2>/dev/null || true
    cp -r "$work/template" "$work/dayloom/data"
    sync
    ;;
  notes-later)
    if [ "$2" = 1 ]; then
      rm -rf "$work/dayloom/data"
      cp -r "$work/template" "$work/dayloom/data"
      run_once "$work/dayloom" dayloom.exe # the folder's first start, not counted
    fi
    ;;
  esac
}

printf 'program\tcase\tround\tfirst_paint_ms\n' >"$out/runs.tsv"
printf 'program\tcase\tround\tsteps\n' >"$out/steps.tsv"
: >"$out/reads.txt"
round=0
for c in warm notes-first notes-later; do
  for ((i = 1; i <= runs; ++i)); do
    round=$((round + 1))
    fresh_folder "$c" "$i"
    order="bare dayloom"
    ((round % 2)) || order="dayloom bare"
    for prog in $order; do
      exe=$([ "$prog" = bare ] && echo bench_bare_window.exe || echo dayloom.exe)
      run_once "$work/$prog" "$exe"
      if [ "$result" = fail ]; then
        echo "$prog, case $c, round $i: no first paint; stderr:" >&2
        cat "$work/$prog/stderr" >&2
        exit 1
      fi
      printf '%s\t%s\t%s\t%s\n' "$prog" "$c" "$i" "$result" >>"$out/runs.tsv"
      # The program's own timed steps, which tell where a slow start spent its time.
      printf '%s\t%s\t%s\t%s\n' "$prog" "$c" "$i" \
        "$(grep -a -- '-us ' "$work/$prog/stderr" | tr -d '\r' | tr '\n' ' ')" >>"$out/steps.tsv"
      echo "$prog $c #$i: $result ms" >&2
    done
  done
  # The traced start, in the state the case's rounds start from.
  fresh_folder "$c" 2
  run_once "$work/dayloom" dayloom.exe WINEDEBUG=+file
  printf '%s\t%s\n' "$c" "$(count_reads "$work/dayloom/stderr")" >>"$out/reads.txt"
done

awk -F '\t' -v reads="$out/reads.txt" '
  function sorted(list, a,   n, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; ++i)
      for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n
  }
  function median(list,   a, n) { n = sorted(list, a); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
  function span(list,   a, n) { n = sorted(list, a); return sprintf("%.0f-%.0f", a[1], a[n]) }
  FNR > 1 {
    ms[$1, $2] = ms[$1, $2] " " $4
    at[$1, $2, $3] = $4
    if ($3 > rounds) rounds = $3
    if (!($2 in seen)) { seen[$2] = 1; order[++cases] = $2 }
  }
  END {
    while ((getline line < reads) > 0) { split(line, f, "\t"); count[f[1]] = f[2] }
    goal["warm"] = 1.10; goal["notes-first"] = 1.15; goal["notes-later"] = 1.15
    printf "%d paired rounds under Wine; first paint in ms, median [min-max]; x bare: median of the per-round ratios\n", rounds
    printf "%-12s %18s %18s %7s %6s\n", "case", "bare", "dayloom", "x bare", "goal"
    for (c = 1; c <= cases; ++c) {
      n = order[c]
      ratios = ""
      for (r = 1; r <= rounds; ++r)
        if ((("bare", n, r) in at) && (("dayloom", n, r) in at))
          ratios = ratios " " at["dayloom", n, r] / at["bare", n, r]
      printf "%-12s %8.1f [%s] %8.1f [%s] %7.2f %6.2f\n", n, median(ms["bare", n]), span(ms["bare", n]),
        median(ms["dayloom", n]), span(ms["dayloom", n]), median(ratios), goal[n]
    }
    printf "\nWine'"'"'s full reads of the data folder before the first paint (WINEDEBUG=+file):\n"
    for (c = 1; c <= cases; ++c) printf "%-12s %s\n", order[c], count[order[c]]
  }' "$out/runs.tsv" | tee "$out/table.txt"
