#!/usr/bin/env bash
# The program's own saves and another program's change, in the real program over a data folder
# of many notes, followed with strace:
# 1. A Save of a note and a Save of today's schedule are known as the program's own: nothing of
#    the outside-change path follows them (the repeating schedule, which neither Save reads, is
#    never opened), no question is asked, and each lists the folder once at most.
# 2. Another program then replaces the note shown with unsaved text: the guard asks once, and
#    for that change only; until it asks, the folder was listed at most once and no file of
#    the data folder but that note was opened.
# 3. Its answer keeps the typed text beside the note; a later outside change asks nothing more.
set -u
exe=${1:?usage: outside_changes_test.sh EXECUTABLE}
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
here=$(dirname "$0")
. "$here/../support/session.sh"
if ! command -v strace >/dev/null; then
  . "$here/../../scripts/install_packages.sh"
  (install_packages strace) >/dev/null 2>&1
fi
need_tools Xvfb xdotool strace
. "$here/../support/planner_window.sh"
name=$(basename "$exe")
cp "$exe" "$work/$name"
data=$work/data
mkdir -p "$data"
# The settings with the schedules shown; a thousand notes of other years.
printf '1\r\n1\r\n0\r\n255\r\n255\r\n255\r\n0\r\n0\r\n0\r\n 0 \r\n32\r\nA\r\n' >"$data/data.dat"
for ((y = 10; y < 20; y++)); do for ((m = 1; m <= 12; m++)); do for ((d = 1; d <= 9; d++)); do
  printf 'old\r\n' >"$data/$y-$m-$d"
done; done; done
yy=$(date +%y); mm=$(date +%-m)
saved=$yy-$mm-15; shown=$yy-$mm-16; later=$yy-$mm-20
start_x_server

(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" DAYLOOM_FIRST_PAINT=1 \
  strace -f -ttt -qq -e trace=openat,rename,renameat,renameat2 -o "$work/trace" \
  "./$name" --data-folder "$data") >"$work/program.log" 2>&1 &
pids+=("$!")
wait_for 30 sh -c "xdotool search --onlyvisible --name '^Dayloom\$'" || fail "no window"
wait_for 20 started_up "$work/program.log" || fail "the start did not finish"
window=$(xdotool search --onlyvisible --name '^Dayloom$' | head -n1)
windows() { xdotool search --onlyvisible --name '^Dayloom$' | wc -l; }
now() { date +%s.%6N; }
# The trace's lines from one time to another.
between() { awk -v from="$1" -v to="$2" '$2 >= from && $2 < to' "$work/trace"; }
find_places "$window" || fail "today's mark is not found"
xdotool windowfocus --sync "$window"

# 1. The program's own saves.
saving=$(now)
click_day "$window" 15
type_note "$window" "mine"
wait_for 5 sh -c "[ \"\$(cat '$data/$saved')\" = \"mine\$(printf '\r')\" ]" || fail "the note was not saved"
click "$window" $((frame_x + 60)) $((frame_y + 192 + 120))
xdotool type --delay 20 "Lunch"
click "$window" $((frame_x + 156)) $((frame_y + 192 + 120))
xdotool type --delay 20 "12:00"
xdotool key --clearmodifiers ctrl+s
settled "$window" || fail "the program did not answer after the Save"
wait_for 5 grep -q Lunch "$data/today.sch" || fail "today's schedule was not saved"
click_day "$window" 16
type_into_note "$window" "typed"
[ "$(windows)" = 1 ] || fail "a box was shown after the program's own saves"

# 2. Another program replaces the shown note, as a sync program does.
printf 'theirs\r\n' >"$work/incoming"
changing=$(now)
mv "$work/incoming" "$data/$shown"
wait_for 10 sh -c "[ \$(xdotool search --onlyvisible --name '^Dayloom\$' | wc -l) -ge 2 ]" \
  || fail "the outside change of the shown note asked nothing"
asked=$(now)
own=$(between "$saving" "$changing")
if grep -F "\"$data/repeat.sch\"" <<<"$own"; then
  fail "the program's own saves were followed as outside changes"
fi
echo "PASS: the program's own saves are its own: nothing follows them, nothing is asked"
# From the note's Save on (the start's own look at the folder may come before): a listing opens
# the folder without blocking, a save's sync of the folder opens it plainly.
saves=$(awk -v note="\"$data/$saved\")" 'index($0, "rename(") && index($0, note) { on = 1 } on' \
  <<<"$own" | grep -E "\"$data/?\", [^)]*O_DIRECTORY" | grep -c O_NONBLOCK)
main_thread=$(head -n1 "$work/trace" | cut -d' ' -f1)
on_main=$(awk -v note="\"$data/$saved\")" 'index($0, "rename(") && index($0, note) { on = 1 } on' \
  <<<"$own" | grep -E "^$main_thread \"?[^ ]* openat\(AT_FDCWD, \"$data/?\", [^)]*O_NONBLOCK[^)]*O_DIRECTORY" -c)
echo "two saves (a note, today's schedule): the folder listed $saves time(s), $on_main on the window's thread"
[ "$saves" -le 2 ] || { echo "$own"; fail "two saves listed the folder $saves times"; }
[ "$on_main" = 0 ] || { echo "$own"; fail "a save listed the folder on the window's thread"; }
change=$(between "$changing" "$asked")
# The folder opened as a folder (named with or without its last slash), and its files.
listings=$(grep -cE "\"$data/?\", [^)]*O_DIRECTORY" <<<"$change")
opened=$(grep -cE "\"$data/[^\"]+\"" <<<"$change")
notes=$(grep -cF "\"$data/$shown\"" <<<"$change")
echo "one outside change: the folder listed $listings time(s); files of it opened: $opened, all $shown: $notes"
[ "$listings" -le 1 ] || { echo "$change"; fail "the folder was listed $listings times for one change"; }
[ "$notes" -ge 1 ] && [ "$opened" = "$notes" ] || { echo "$change"; fail "other files than $shown were opened"; }
echo "PASS: one outside change lists the folder once and opens only its note"

# 3. Yes loads their version and keeps the typed text beside it; nothing more is asked.
box=$(xdotool search --onlyvisible --name '^Dayloom$' | grep -vx "$window" | head -n1)
xdotool windowfocus --sync "$box" key Return
wait_for 5 sh -c "[ \$(xdotool search --onlyvisible --name '^Dayloom\$' | wc -l) = 1 ]" || fail "the box stayed"
wait_for 5 sh -c "[ \"\$(cat '$data/$shown.unsaved' 2>/dev/null)\" = \"typed\$(printf '\r')\" ]" \
  || fail "the typed text was not kept beside the note"
red=$("$probe" red "$window")
printf 'new\r\n' >"$data/$later"
wait_for 10 sh -c "[ \"\$('$probe' red $window 2>/dev/null)\" -gt $red ]" || fail "the new note's day did not turn red"
[ "$(windows)" = 1 ] || fail "a second question was asked"
if xdotool search --onlyvisible --name '^Error$' >/dev/null; then fail "an error was shown"; fi
echo "PASS: the guard asked once, for the outside change only"
echo "3 passed, 0 failed"
