#!/usr/bin/env bash
# File > Import iCalendar... in the real program under Xvfb, with text typed into the shown note
# and not saved:
# 1. the guard asks first (Save stores the typed text);
# 2. the open dialog takes the file, and the report box follows, its words read on the
#    accessibility bus (every case of them is checked by tst_calendar_import);
# 3. the new notes are on the disk and their days turn red.
set -u
exe=${1:?usage: import_test.sh EXECUTABLE}
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
here=$(dirname "$0")
. "$here/../support/session.sh"
need_tools Xvfb xdotool
need_accessibility_bus
module=$(dirname "$exe")/dayloom_ical.so
[ -f "$module" ] || skip "the calendar module was not built (no libical-dev)"
data=$work/planner
mkdir -p "$data" "$work/home"
. "$here/../support/planner_window.sh"
# Another day of this month than today, for a note that is not there yet.
other=$((today == 1 ? 2 : 1))
note=$(date +%y)-$(date +%-m)-$today
other_note=$(date +%y)-$(date +%-m)-$other
printf 'Kept\r\n' >"$data/$note"
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:a\r\n'`
  `'DTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:%s\r\nSUMMARY:Imported elsewhere\r\n'`
  `'END:VEVENT\r\nBEGIN:VTODO\r\nUID:t\r\nSUMMARY:A task\r\nEND:VTODO\r\nEND:VCALENDAR\r\n' \
  "$(date +%Y%m)$(printf %02d "$other")" >"$work/in.ics"
start_x_server
start_accessibility_bus

(cd "$work" && exec env -u QT_QPA_PLATFORM -u QT_ACCESSIBILITY HOME="$work/home" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 DAYLOOM_FIRST_PAINT=1 \
  "$exe" --data-folder "$data") >>"$work/dayloom.log" 2>&1 &
pid=$!; pids+=("$pid")
wait_for 20 started_up "$work/dayloom.log" || fail "the program did not finish its start"
wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $pid --name '^Dayloom\$'" || fail "no window"
window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Dayloom$' | head -n1)
settled "$window" || fail "the window does not answer"
find_places "$window" || fail "today's mark is not found"
click_day "$window" "$today"
type_into_note "$window" "typed"
red_before=$("$probe" red "$window")

# A shown window of the program other than the main one, by its title.
box() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | grep -vx "$window" | head -n1; }

# 1.
xdotool key --window "$window" --clearmodifiers alt+f
settled "$window" || fail "the menu did not open"
xdotool key --clearmodifiers i
wait_for 10 sh -c "xdotool search --all --onlyvisible --pid $pid --name '^Dayloom\$' | grep -vx $window" ||
  fail "the guard did not ask before the import"
question=$(box '^Dayloom$')
xdotool windowfocus --sync "$question" 2>/dev/null
xdotool key --clearmodifiers alt+s
saved() { [ "$(tr -d '\r' <"$data/$note")" = "$(printf 'Kept\ntyped')" ]; }
wait_for 10 saved ||
  fail "Save did not store the typed note: $(od -c "$data/$note")"
echo "PASS: the guard asks first, and Save stores the typed text"

# 2.
wait_for 10 sh -c "xdotool search --all --onlyvisible --pid $pid --name '^Import iCalendar\$'" ||
  fail "no open dialog"
dialog=$(box '^Import iCalendar$')
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 10 "$work/in.ics"
xdotool key --clearmodifiers Return
wait_for 10 sh -c "! xdotool search --all --onlyvisible --pid $pid --name '^Import iCalendar\$' | grep -qx $dialog" ||
  fail "the open dialog stays"
wait_for 10 sh -c "xdotool search --all --onlyvisible --pid $pid --name '^Import iCalendar\$' | grep -vx $window" ||
  fail "no report box"
report=$(box '^Import iCalendar$')
settled "$report" || fail "the report box does not answer"
words=$(timeout 60 "$python" "$here/../binding/accessibility_probe.py" box "Import iCalendar" 2>&1)
grep -q "1 day's note" <<<"$words" && grep -q '1 not imported: 1 task' <<<"$words" ||
  fail "the report box says: $words"
echo "PASS: the open dialog takes the file, and the report box lists what went where: $(tr '\n' ' ' <<<"$words")"
xdotool key --clearmodifiers Return
wait_for 10 sh -c "! xdotool search --all --onlyvisible --pid $pid --name '^Import iCalendar\$' | grep -qvx $window" ||
  fail "the report box stays"

# 3.
[ "$(cat "$data/$other_note")" = "$(printf 'Imported elsewhere\r\n')" ] ||
  fail "the new note holds: $(od -c "$data/$other_note")"
settled "$window" || fail "the window does not answer"
red_after=$("$probe" red "$window")
[ "$red_after" -gt "$red_before" ] || fail "no new red mark: $red_before red pixels before, $red_after after"
echo "PASS: the new note is written and its day turns red"
