#!/usr/bin/env bash
# What a phone adds to a weekly series survives the program's next change of it: the phone adds
# an alarm, a dismissed mark (X-MOZ-LASTACK) and an exception to the series of a line of the
# repeating schedule; then the schedule changes (a later line shortens the series' activity):
# the server's copy has the new length and still all three, and no conflict copy is made. Then
# the series changed on both sides: the server's version is kept whole in the state folder.
set -u
exe=${1:?usage: preservation_test.sh EXECUTABLE}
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
schedule() { # Monday's block
  {
    printf '[Monday]\r\n%s' "$1"
    for d in Tuesday Wednesday Thursday Friday Saturday Sunday; do printf '[%s]\r\n0\r\n' "$d"; done
  } >"$data/repeat.sch"
}
schedule $'2\r\nStandup\r\n09:00\r\n'
start_x_server
(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/home" DAYLOOM_FIRST_PAINT=1 \
  DAYLOOM_SYNC_EVERY=2 "$exe" --data-folder "$data") >>"$work/program.log" 2>&1 &
pid=$!; pids+=("$pid")
wait_for 20 started_up "$work/program.log" || fail "the program did not finish its start"
listed() { phone list "$radicale_url" | grep -q "$1"; }
wait_for 10 listed $'\tStandup\t' || fail "the series is not on the server: $(phone list "$radicale_url")"
uid=$(phone list "$radicale_url" | grep $'\tStandup\t' | cut -f1)
phone decorate "$radicale_url" "$uid" || fail "the phone could not add to the series"
# Taken in silence within a poll or two (polls every 2 s); then the schedule changes.
sleep 5
schedule $'4\r\nStandup\r\nReview\r\n09:00\r\n09:30\r\n'
shortened() { phone show "$radicale_url" "$uid" | tr -d '\r' | grep -q '^DURATION:PT30M'; }
wait_for 15 shortened || fail "the series was not changed on the server: $(phone show "$radicale_url" "$uid")"
copy=$(phone show "$radicale_url" "$uid" | tr -d '\r')
for kept in '^X-MOZ-LASTACK:' '^TRIGGER:-PT15M' '^EXDATE'; do
  echo "$copy" | grep -q "$kept" || fail "the server's copy lost $kept: $copy"
done
ls "$data" | grep -q caldav-conflict && fail "a conflict copy: $(ls "$data")"
listed $'\tReview\t' || fail "the new line is not on the server"
echo "PASS: the alarm, the dismissed mark and the exception a phone added survive a change here"

# Changed on both sides while the program was ended (the phone renames the series, a later line
# here shortens it): the folder's schedule stays, and the server's version is kept whole in the
# state folder, as the next change here replaces it on the server.
kill -TERM "$pid"
wait_for 10 sh -c "! kill -0 $pid" || fail "the program did not end"
phone set "$radicale_url" "$uid" "Standup on the phone" "Standup on the phone" || fail "the phone could not rename"
schedule $'4\r\nStandup\r\nReview\r\n09:00\r\n09:45\r\n'
(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/home" DAYLOOM_FIRST_PAINT=1 \
  DAYLOOM_SYNC_EVERY=2 "$exe" --data-folder "$data") >>"$work/program2.log" 2>&1 &
pid=$!; pids+=("$pid")
wait_for 20 started_up "$work/program2.log" || fail "the program did not start again"
kept() { find "$work/home" -path '*caldav-conflicts/*.ics' | head -n1; }
wait_for 15 sh -c "find '$work/home' -path '*caldav-conflicts/*.ics' | grep -q ." ||
  fail "the server's version was not kept: $(find "$work/home" -name calendar-sync.json -exec cat {} +)"
grep -q "Standup on the phone" "$(kept)" || fail "the kept copy is not the server's: $(cat "$(kept)")"
grep -q "^Standup" "$data/repeat.sch" || fail "the folder's schedule was replaced"
echo "PASS: a series changed on both sides keeps the server's version in the state folder"
