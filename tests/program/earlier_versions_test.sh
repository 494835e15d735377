#!/usr/bin/env bash
# Earlier versions in the real program under Xvfb: today's note saved twice and cleared; then
# Ctrl+Shift+H in the note box opens its Earlier Versions box, the older version is restored and
# saved. The note then holds the first text again, and its history both others, in
# data/history/<note>/; the listing of the data folder is unchanged by it.
set -u
exe=${1:?usage: earlier_versions_test.sh EXECUTABLE}
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
here=$(dirname "$0")
. "$here/../support/session.sh"
need_tools Xvfb xdotool
data=$work/planner
mkdir -p "$data" "$work/home"
. "$here/../support/planner_window.sh"
note=$(date +%y)-$(date +%-m)-$today
history=$data/history/$note
start_x_server

(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/home" XDG_DATA_HOME="$work/xdg-data" \
  DAYLOOM_FIRST_PAINT=1 "$exe" --data-folder "$data") >>"$work/dayloom.log" 2>&1 &
pid=$!; pids+=("$pid")
wait_for 20 started_up "$work/dayloom.log" || fail "the program did not finish its start"
wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $pid --name '^Dayloom\$'" || fail "no window"
window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Dayloom$' | head -n1)
settled "$window" || fail "the window does not answer"
find_places "$window" || fail "today's mark is not found"
xdotool windowfocus --sync "$window" 2>/dev/null

holds() { [ "$(od -An -c "$1" 2>/dev/null | tr -s ' \n' ' ')" = "$(printf "$2" | od -An -c | tr -s ' \n' ' ')" ]; }
# The note box emptied and the text typed in, then Save.
save_text() { # text
  click "$window" $((frame_x + 308)) $((frame_y + 88))
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 20 "$1"
  settled "$window" || fail "the program did not answer after typing"
  save_note "$window"
  wait_for 10 holds "$data/$note" "$1\r\n" || fail "Save did not store $1: $(od -c "$data/$note")"
}
click_day "$window" "$today"
save_text one
save_text two
click "$window" $((frame_x + 308)) $((frame_y + 168))
wait_for 10 sh -c "[ ! -e '$data/$note' ]" || fail "Clear left the note"
[ "$(ls "$history" | wc -l)" = 2 ] || fail "the history holds: $(ls -l "$history")"
echo "PASS: two Saves and a Clear keep both texts replaced in $history"

click "$window" $((frame_x + 308)) $((frame_y + 88))
xdotool key --clearmodifiers ctrl+shift+h
box() { xdotool search --all --onlyvisible --pid "$pid" --name '^Earlier Versions: The note for ' 2>/dev/null | head -n1; }
wait_for 10 sh -c "[ -n \"\$(xdotool search --all --onlyvisible --pid $pid --name '^Earlier Versions: The note for ')\" ]" ||
  fail "Ctrl+Shift+H opened no Earlier Versions box"
versions=$(box)
xdotool windowfocus --sync "$versions" 2>/dev/null
settled "$versions" || fail "the box does not answer"
# The newest is chosen first; the one below it is the first text.
xdotool key --clearmodifiers Down Return
wait_for 10 sh -c "[ -z \"\$(xdotool search --all --onlyvisible --pid $pid --name '^Earlier Versions: ')\" ]" ||
  fail "the box stays after Restore"
settled "$window" || fail "the window does not answer"
[ -e "$data/$note" ] && fail "Restore wrote the note before Save"
save_note "$window"
wait_for 10 holds "$data/$note" 'one\r\n' || fail "the note holds: $(od -c "$data/$note" 2>&1)"
texts=$(cat "$history"/* | tr -d '\r' | sort | tr '\n' ' ')
[ "$texts" = "one two " ] || fail "the history holds: $texts"
[ "$(ls "$history" | wc -l)" = 2 ] || fail "the history holds: $(ls -l "$history")"
echo "PASS: Restore and Save give the first text back; the history holds both others"
