#!/usr/bin/env bash
# A first start writes its files (settings, today's schedule, the repeating schedule) before its
# window is painted without waiting on the disk, and syncs them right after the first paint:
# each file's data, then the data folder. Followed with strace.
set -u
exe=${1:?usage: first_files_test.sh EXECUTABLE}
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

(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" XDG_RUNTIME_DIR="$work/run" \
  DAYLOOM_FIRST_PAINT=1 strace -f -y -qq -e trace=fsync,fdatasync,rename,renameat,renameat2,write \
  -o "$work/trace" "./$name") >"$work/program.log" 2>&1 &
traced=$!; pids+=("$traced")
wait_for 30 sh -c "xdotool search --onlyvisible --name '^(Form2|Dayloom)\$'" || fail "no window"
wait_for 20 started_up "$work/program.log" || fail "the start did not finish"
program=$(awk '/first-paint/ {print $1; exit}' "$work/trace")
[ -n "$program" ] || fail "strace did not see the first paint"
kill -TERM "$program"
wait_for 20 sh -c "! kill -0 $traced" || fail "the program did not end"
data=$work/data
for f in data.dat today.sch repeat.sch; do [ -s "$data/$f" ] || fail "no $f written"; done
# The program's own calls up to the first paint, and from it up to the end of the run.
own=$(grep "^$program " "$work/trace")
before=$(sed -n '/first-paint/q;p' <<<"$own")
after=$(sed -n '/first-paint/,/SIGTERM/p' <<<"$own")
for f in data.dat today.sch repeat.sch; do
  grep -q "rename(.*\"$data/$f\")" <<<"$before" || fail "$f was not written before the first paint"
done
if grep -E '(fsync|fdatasync)\(' <<<"$before"; then
  fail "the start waited on the disk before its first paint"
fi
echo "PASS: the first files are written before the first paint without waiting on the disk"
last_file=0
for f in data.dat today.sch repeat.sch; do
  line=$(grep -n "fsync([0-9]*<$data/$f>)" <<<"$after" | head -n1 | cut -d: -f1)
  [ -n "$line" ] || { echo "$after"; fail "$f was not synced after the first paint"; }
  ((line > last_file)) && last_file=$line
done
folder=$(grep -n "fsync([0-9]*<$data>)" <<<"$after" | head -n1 | cut -d: -f1)
[ -n "$folder" ] && ((folder > last_file)) || { echo "$after"; fail "the folder was not synced after its files"; }
echo "PASS: they are synced right after it, the files first, then the folder"
echo "2 passed, 0 failed"
