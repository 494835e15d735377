#!/usr/bin/env bash
# Calendar sync with a server that asks for a password, kept in a real secret store:
# gnome-keyring-daemon on the test's own session bus, Radicale with htpasswd sign-in.
# 1. The first sync is refused (401): the dialog asks for the password once; given, the sync
#    runs, and the password is in the secret store, in no file of the data or state folder.
# 2. A second start reads the password from the store: the phone's event comes in, nothing asks.
set -u
exe=${1:?usage: keychain_test.sh EXECUTABLE}
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
here=$(dirname "$0")
. "$here/../support/session.sh"
. "$here/radicale.sh"
need_tools Xvfb xdotool dbus-daemon gnome-keyring-daemon secret-tool
need_sync_module
password=s3cret-pw-$RANDOM
export PHONE_PASSWORD=$password
printf 'user:%s\n' "$password" >"$work/htpasswd"
start_radicale --auth-type=htpasswd --auth-htpasswd-filename="$work/htpasswd" \
  --auth-htpasswd-encryption=plain
data=$work/planner
mkdir -p "$data" "$work/home"
export HOME=$work/home
syncs_with "$radicale_url" "$data"

# The session's bus and its secret store, unlocked.
dbus-daemon --session --nofork --print-address=4 4>"$work/bus" >"$work/dbus.log" 2>&1 &
pids+=("$!")
wait_for 10 test -s "$work/bus" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
(printf 'keyring-pw' | exec gnome-keyring-daemon --foreground --unlock --components=secrets) \
  >"$work/keyring.log" 2>&1 &
pids+=("$!")
# Asked only once this daemon owns the name: an earlier question would start a locked one.
wait_for 10 sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q "boolean true"' ||
  fail "the secret store did not start"
printf x | secret-tool store --label=probe probe 1 || fail "the secret store does not keep a secret"
start_x_server
start_window_manager

start() { # log
  (cd "$work" && exec env -u QT_QPA_PLATFORM DAYLOOM_FIRST_PAINT=1 DAYLOOM_SYNC_EVERY=3 \
    "$exe" --data-folder "$data") >>"$work/$1.log" 2>&1 &
  pid=$!; pids+=("$pid")
  wait_for 20 started_up "$work/$1.log" || fail "the program did not finish its start"
}
stop() {
  kill -TERM "$pid"
  wait_for 10 sh -c "! kill -0 $pid" || fail "the program did not end on SIGTERM"
}
dialog() { xdotool search --all --onlyvisible --pid "$pid" --name '^Calendar Sync$' 2>/dev/null | head -n1; }
state_file() { find "$work/home" -name calendar-sync.json | head -n1; }

# 1.
start first
wait_for 15 sh -c "xdotool search --all --onlyvisible --pid $pid --name '^Calendar Sync\$' | grep -q ." ||
  fail "the password was not asked after the server refused: $(for w in $(xdotool search --all --pid "$pid" --name . 2>/dev/null); do xdotool getwindowname "$w"; done) $(cat "$(state_file)" 2>/dev/null)"
box=$(dialog)
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
settled "$box" || fail "the dialog does not answer"
# The address and the user name stand filled; the dialog waits in the password's field.
xdotool type "$password"
settled "$box"; xdotool key Return
wait_for 15 sh -c "grep -q '\"lastLine\": \"Synced' '$(state_file)' 2>/dev/null || grep -q Synced \"\$(find '$work/home' -name calendar-sync.json | head -n1)\"" ||
  fail "no sync with the password: $(cat "$(state_file)" 2>/dev/null)"
[ "$(secret-tool lookup user "user@$radicale_url" server "Dayloom calendar sync")" = "$password" ] ||
  fail "the password is not in the secret store: $(secret-tool search --all server 'Dayloom calendar sync' 2>&1)"
grep -rl "$password" "$data" "$(dirname "$(state_file)")" && fail "the password is in a file"
echo "PASS: the password is asked once, kept in the secret store and in no file"

# 2.
stop
rm -f "$(state_file)"
tomorrow=$(date -d tomorrow +%Y%m%d)
tomorrow_note=$(date -d tomorrow +%y)-$(date -d tomorrow +%-m)-$(date -d tomorrow +%-d)
phone add "$radicale_url" phone-event-2 "$tomorrow" "Signed in" || fail "the phone could not add"
start second
wait_for 15 grep -q "Signed in" "$data/$tomorrow_note" || fail "no sync with the kept password: $(cat "$(state_file)" 2>/dev/null)"
[ -z "$(dialog)" ] || fail "the password was asked again"
grep -rl "$password" "$data" "$(dirname "$(state_file)")" && fail "the password is in a file"
echo "PASS: a second start signs in with the kept password"
