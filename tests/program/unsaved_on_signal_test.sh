#!/usr/bin/env bash
# Text typed into the real program and not saved, when a signal ends it: the program ends as a
# close does, and the text is kept beside its note as a recovery copy; the next start offers it.
# SIGTERM, SIGINT and SIGHUP; SIGHUP ignored before the start (nohup) stays ignored, and the
# program is then ended by SIGTERM. The data folder removed while the text is typed is made
# again for the copy.
set -u
exe=${1:?usage: unsaved_on_signal_test.sh EXECUTABLE SCREEN_PROBE}
probe=${2:?usage: unsaved_on_signal_test.sh EXECUTABLE SCREEN_PROBE}
here=$(dirname "$0")
. "$here/../support/session.sh"
need_tools Xvfb xdotool
. "$here/../support/planner_window.sh"
name=$(basename "$exe")
cp "$exe" "$work/$name"
start_x_server

start() { # log
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" "./$name") >>"$work/$1.log" 2>&1 &
  started=$!; pids+=("$started")
  wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $started --name '^Dayloom\$'" || return 1
  window=$(xdotool search --all --onlyvisible --pid "$started" --name '^Dayloom$' | head -n1)
}
day=15
note=$(date +%y)-$(date +%-m)-$day
passed=0
# Whether this shell ignores SIGHUP (the lowest bit of its ignored signals), as its children do.
hup_ignored=$(( 0x$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$BASHPID/status) & 1 ))
for case in TERM INT HUP removed; do
  signal=$case
  [ "$case" = removed ] && signal=TERM
  rm -f "$work/data/$note.unsaved"
  start "$case" || fail "the program shows no window"
  pid=$started
  find_places "$window" || fail "today's mark is not found"
  xdotool windowfocus --sync "$window"
  click_day "$window" $day
  type_into_note "$window" "typed before SIG$signal"
  [ "$case" = removed ] && rm -rf "$work/data"
  kill "-$signal" "$pid"
  if [ "$signal" = HUP ] && [ "$hup_ignored" = 1 ]; then
    # An ignored signal is dropped as it is sent: the program still ignoring it is the proof.
    (( 0x$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$pid/status") & 1 )) \
      || fail "the program took up SIGHUP, which was ignored before its start"
    kill -TERM "$pid"
  fi
  wait_for 10 sh -c "! kill -0 $pid" || fail "SIG$signal did not end the program"
  [ "$(cat "$work/data/$note.unsaved" 2>/dev/null)" = "typed before SIG$signal"$'\r' ] \
    || fail "SIG$signal kept no recovery copy of the typed text"
  [ -e "$work/data/$note" ] && fail "SIG$signal saved the note itself"
  if [ "$case" = removed ]; then
    echo "PASS: with the data folder removed, SIGTERM makes it again and keeps the typed text"
  elif [ "$signal" = HUP ] && [ "$hup_ignored" = 1 ]; then
    echo "PASS: SIGHUP ignored before the start does not end the program; SIGTERM then keeps the text"
  else
    echo "PASS: SIG$signal keeps the typed text as $note.unsaved"
  fi
  passed=$((passed + 1))
done

# A signal while a box of the start is open (a damaged data.dat) ends the program within 2 s,
# and the settings it writes as it ends reach the disk: the file, then its folder, synced.
need_tools strace pgrep
rm -rf "$work/data"
mkdir "$work/data"
printf 'damaged\r\n' >"$work/data/data.dat"
(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" strace -f -y -qq -o "$work/syncs.trace" \
  -e trace=fsync,fdatasync,rename,renameat,renameat2 "./$name") >>"$work/box.log" 2>&1 &
pids+=("$!")
wait_for 20 sh -c "xdotool search --all --onlyvisible --name '^Error\$'" \
  || fail "the damaged settings file shows no box"
pid=$(pgrep -P "$!" -x "$name") || fail "the program is not found under strace"
kill -TERM "$pid"
wait_for 2 sh -c "! kill -0 $pid" || fail "SIGTERM did not end the program behind the start's box"
wait_for 10 sh -c "! kill -0 $!"
data=$(cd "$work/data" && pwd -P)
last_rename=$(grep -n "rename.*\"$data/data.dat\"" "$work/syncs.trace" | tail -n1 | cut -d: -f1)
[ -n "$last_rename" ] || fail "the settings were not written as the program ended"
tail -n +"$last_rename" "$work/syncs.trace" | grep -q "fsync([0-9]*<$data/data.dat>) = 0" \
  || fail "the settings written at the end were not synced"
tail -n +"$last_rename" "$work/syncs.trace" | grep -q "fsync([0-9]*<$data>) = 0" \
  || fail "the folder of the settings written at the end was not synced"
[ "$(grep -c $'\r$' "$work/data/data.dat")" = 12 ] || fail "data.dat is not the twelve settings lines"
echo "PASS: SIGTERM behind the start's box ends the program within 2 s, its settings synced"
passed=$((passed + 1))

# The next start offers the copy in a box of its own before anything else.
[ -e "$work/data/$note.unsaved" ] || printf 'kept\r\n' >"$work/data/$note.unsaved"
start next || fail "the next start shows no window"
wait_for 10 sh -c "[ \$(xdotool search --all --onlyvisible --pid $started --name '^Dayloom\$' | wc -l) -ge 2 ]" \
  || fail "the next start offers no recovery copy"
echo "PASS: the next start offers the copy"
passed=$((passed + 1))
echo "$passed passed, 0 failed"
