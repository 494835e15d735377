#!/usr/bin/env bash
# Text typed into the real program and not saved, when a signal ends it: the program ends as a
# close does, and the text is kept beside its note as a recovery copy; the next start offers it.
# SIGTERM and SIGINT, and SIGHUP where this build handles it.
set -u
exe=${1:?usage: unsaved_on_signal_test.sh EXECUTABLE SCREEN_PROBE}
probe=${2:?usage: unsaved_on_signal_test.sh EXECUTABLE SCREEN_PROBE}
here=$(dirname "$0")
. "$here/../support/session.sh"
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: no Xvfb or xdotool"
  exit 0
fi
. "$here/../support/planner_window.sh"
name=$(basename "$exe")
cp "$exe" "$work/$name"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=("$!")
wait_for 10 test -s "$work/display" || fail "no X server"
export DISPLAY=":$(head -n1 "$work/display")"

start() { # log
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" "./$name") >>"$work/$1.log" 2>&1 &
  started=$!; pids+=("$started")
  wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $started --name '^Dayloom\$'" || return 1
  window=$(xdotool search --all --onlyvisible --pid "$started" --name '^Dayloom$' | head -n1)
}
day=15
note=$(date +%y)-$(date +%-m)-$day
passed=0
for signal in TERM INT HUP; do
  rm -f "$work/data/$note.unsaved"
  start "$signal" || fail "the program shows no window"
  pid=$started
  find_places "$window" || fail "today's mark is not found"
  xdotool windowfocus --sync "$window"
  click_day "$window" $day
  type_into_note "$window" "typed before SIG$signal"
  sleep 0.5
  kill "-$signal" "$pid"
  wait_for 10 sh -c "! kill -0 $pid" || fail "SIG$signal did not end the program"
  wait "$pid" 2>/dev/null
  status=$?
  if [ "$signal" = HUP ] && [ "$status" -gt 128 ] && [ ! -e "$work/data/$note.unsaved" ]; then
    echo "SKIP: this build does not handle SIGHUP (it ends the program unhandled)"
    continue
  fi
  [ "$(cat "$work/data/$note.unsaved" 2>/dev/null)" = "typed before SIG$signal"$'\r' ] \
    || fail "SIG$signal kept no recovery copy of the typed text"
  [ -e "$work/data/$note" ] && fail "SIG$signal saved the note itself"
  echo "PASS: SIG$signal keeps the typed text as $note.unsaved"
  passed=$((passed + 1))
done

# The next start offers the copy in a box of its own before anything else.
[ -e "$work/data/$note.unsaved" ] || printf 'kept\r\n' >"$work/data/$note.unsaved"
start next || fail "the next start shows no window"
wait_for 10 sh -c "[ \$(xdotool search --all --onlyvisible --pid $started --name '^Dayloom\$' | wc -l) -ge 2 ]" \
  || fail "the next start offers no recovery copy"
echo "PASS: the next start offers the copy"
passed=$((passed + 1))
echo "$passed passed, 0 failed"
