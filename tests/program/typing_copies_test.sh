#!/usr/bin/env bash
# Text typed into the real program and not saved, when the program ends with no chance to keep
# it: killed (SIGKILL), or its X server killed under it. The copy kept while the text was typed
# lies in the data folder's state folder, never in the data folder itself; the next start keeps
# it beside its note as a recovery copy and offers it.
set -u
exe=${1:?usage: typing_copies_test.sh EXECUTABLE SCREEN_PROBE}
probe=${2:?usage: typing_copies_test.sh EXECUTABLE SCREEN_PROBE}
here=$(dirname "$0")
. "$here/../support/session.sh"
need_tools Xvfb xdotool
. "$here/../support/planner_window.sh"
name=$(basename "$exe")
# In a folder of the test's own, so that no desktop entry outside it makes it an installed copy.
mkdir "$work/app"
cp "$exe" "$work/app/$name"
data="$work/app/data"
export HOME="$work" XDG_DATA_HOME="$work/xdg-data" XDG_CONFIG_HOME="$work/xdg-config"

start() { # log
  (cd "$work/app" && exec env -u QT_QPA_PLATFORM "./$name") >>"$work/$1.log" 2>&1 &
  started=$!; pids+=("$started")
  wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $started --name '^Dayloom\$'" || return 1
  window=$(xdotool search --all --onlyvisible --pid "$started" --name '^Dayloom$' | head -n1)
}
day=15
note=$(date +%y)-$(date +%-m)-$day
passed=0
for case in kill display; do
  rm -rf "$data" "$XDG_DATA_HOME"
  start_x_server
  start "$case" || fail "the program shows no window"
  pid=$started
  find_places "$window" || fail "today's mark is not found"
  xdotool windowfocus --sync "$window"
  click_day "$window" $day
  text="typed before the $case"
  type_into_note "$window" "$text"
  # The copy is kept within two seconds of the last key; three seconds of nothing but time pass,
  # as for a user who stops typing, and no event of the program tells of it.
  sleep 3
  copy=$(find "$XDG_DATA_HOME" -path '*/folders/*/typing/*' -name "$note.unsaved")
  [ -n "$copy" ] || fail "no copy of the typed text in the state folder after 3 s"
  [ "$(cat "$copy")" = "$text"$'\r' ] || fail "the copy does not hold the typed text"
  ls "$data" | grep -q '\.unsaved$' && fail "a copy lies in the data folder while the program runs"
  if [ "$case" = kill ]; then
    kill -KILL "$pid"
  else
    kill -KILL "$xserver"
  fi
  wait_for 15 sh -c "! kill -0 $pid" || fail "the program did not end ($case)"
  [ -e "$data/$note" ] && fail "the note itself was saved"
  [ "$case" = display ] && start_x_server

  # The next start keeps the copy beside the note and offers it in a box of its own.
  start "next-$case" || fail "the next start shows no window"
  wait_for 10 sh -c "[ \$(xdotool search --all --onlyvisible --pid $started --name '^Dayloom\$' | wc -l) -ge 2 ]" \
    || fail "the next start offers no copy ($case)"
  [ "$(cat "$data/$note.unsaved" 2>/dev/null)" = "$text"$'\r' ] \
    || fail "the next start kept no recovery copy of the typed text ($case)"
  [ -e "$copy" ] && fail "the copy in the state folder stayed after it was kept beside the note"
  kill -TERM "$started"
  wait_for 10 sh -c "! kill -0 $started" || fail "the next start did not end on SIGTERM"
  if [ "$case" = kill ]; then
    echo "PASS: text typed 3 s before a SIGKILL is offered by the next start"
  else
    echo "PASS: text typed 3 s before the X server was killed is offered by the next start"
  fi
  passed=$((passed + 1))
done
echo "$passed passed, 0 failed"
