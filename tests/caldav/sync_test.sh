#!/usr/bin/env bash
# Calendar sync in the real program under Xvfb against Radicale on loopback, with
# python3-caldav standing for a phone.
# 1. A note saved in the program is on the server as the mapped event within 10 s.
# 2. An event put on the server by the phone is in the program's notes within one poll.
# 3. With the program ended, a note changed on the server and today's schedule changed in the
#    folder: after a start both sides hold both changes, and the note's replaced text is its
#    earlier version.
# 4. A note changed on both sides while the program was ended: the folder's text stays, the
#    server's is kept as a conflict copy beside it, and every version is on disk or on the server.
# 5. No password in any file the program wrote.
set -u
exe=${1:?usage: sync_test.sh EXECUTABLE}
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
here=$(dirname "$0")
. "$here/../support/session.sh"
. "$here/radicale.sh"
need_tools Xvfb xdotool
need_sync_module
start_radicale
data=$work/planner
mkdir -p "$data" "$work/home"
syncs_with "$radicale_url" "$data"
start_x_server

start() { # log
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/home" DAYLOOM_FIRST_PAINT=1 \
    DAYLOOM_SYNC_EVERY=3 XDG_DATA_HOME="$work/home/.local/share" "$exe" --data-folder "$data") \
    >>"$work/$1.log" 2>&1 &
  pid=$!; pids+=("$pid")
  wait_for 20 started_up "$work/$1.log" || fail "the program did not finish its start"
  wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $pid --name '^Dayloom\$'" ||
    fail "no window"
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Dayloom$' | head -n1)
  settled "$window" || fail "the window does not answer"
}
stop() {
  kill -TERM "$pid"
  wait_for 10 sh -c "! kill -0 $pid" || fail "the program did not end on SIGTERM"
}
listed() { phone list "$radicale_url" | grep -q "$1"; }
state_file() { find "$work/home" -name calendar-sync.json | head -n1; }

# 1.
start first
. "$here/../support/planner_window.sh"
find_places "$window" || fail "today's mark is not found"
note=$(date +%y)-$(date +%-m)-$today
click_day "$window" "$today"
type_note "$window" "Synced note"
wait_for 10 listed $'\tSynced note\t' || fail "the note is not on the server 10 s after its save: $(phone list "$radicale_url")"
uid=$(phone list "$radicale_url" | grep $'\tSynced note\t' | cut -f1)
case "$uid" in dayloom-note-$(date +%Y%m%d)-*) ;; *) fail "the note's UID: $uid" ;; esac
echo "PASS: a saved note is on the server within 10 s"

# 2.
tomorrow=$(date -d tomorrow +%Y%m%d)
tomorrow_note=$(date -d tomorrow +%y)-$(date -d tomorrow +%-m)-$(date -d tomorrow +%-d)
phone add "$radicale_url" phone-event-1 "$tomorrow" "Dentist" || fail "the phone could not add"
wait_for 10 grep -q Dentist "$data/$tomorrow_note" || fail "the phone's event is not in the notes within a poll: $(ls "$data")"
echo "PASS: the phone's event is in the notes within one poll"

# 3.
stop
phone set "$radicale_url" "$uid" "Changed on the phone" $'Changed on the phone\nsecond line' ||
  fail "the phone could not change the note"
printf '%s\r\n2\r\nStandup\r\n09:00\r\n' "$(date +%Y-%m-%d)" >"$data/today.sch"
start second
wait_for 10 grep -q "Changed on the phone" "$data/$note" || fail "the server's change is not in the note: $(cat "$data/$note")"
grep -q "second line" "$data/$note" || fail "the note lost the description's second line"
grep -rqs "Synced note" "$data/history/$note" || fail "the replaced text is not kept as an earlier version: $(ls -R "$data/history" 2>&1)"
wait_for 10 listed $'\tStandup\t' || fail "today's schedule is not on the server: $(phone list "$radicale_url")"
echo "PASS: changes made while the program was ended reach both sides"

# 4.
wait_for 10 sh -c "grep -q 'Synced' '$(state_file)'" || fail "no sync finished"
stop
phone set "$radicale_url" "$uid" "Phone version" "Phone version" || fail "the phone could not change the note"
printf 'Folder version\r\n' >"$data/$note"
start third
wait_for 10 sh -c "ls '$data' | grep -q '^$note\\.caldav-conflict-'" || fail "no conflict copy: $(ls "$data")"
copy=$(ls "$data" | grep "^$note\\.caldav-conflict-")
grep -q "Phone version" "$data/$copy" || fail "the conflict copy does not hold the server's version: $(cat "$data/$copy")"
grep -q "Folder version" "$data/$note" || fail "the folder's version was replaced"
listed $'\tPhone version\t' || fail "the server's version is lost"
echo "PASS: a note changed on both sides keeps both versions"

# 5.
stop
state=$(state_file)
[ -n "$state" ] || fail "no sync state was written"
case "$state" in "$data"/*) fail "the sync state is in the data folder" ;; esac
grep -rqi "password" "$data" "$(dirname "$state")" && fail "a password in a file: $(grep -rli password "$data" "$(dirname "$state")")"
echo "PASS: the state is in the state folder"
