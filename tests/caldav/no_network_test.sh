#!/usr/bin/env bash
# Calendar sync costs nothing where it is not set.
# 1. The executable names neither Qt Network nor QtKeychain among its libraries: nothing of them
#    is mapped at a start; the sync module alone links them.
# 2. A start without a calendar address, under strace: no AF_INET or AF_INET6 socket is opened
#    over a few of the program's ticks, and neither the module nor Qt Network is mapped.
# 3. With an address set, the module is loaded once the window is painted, and the sync runs.
set -u
exe=${1:?usage: no_network_test.sh EXECUTABLE}
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
here=$(dirname "$0")
. "$here/../support/session.sh"
. "$here/radicale.sh"
need_tools Xvfb xdotool strace readelf
need_sync_module

# 1.
needed=$(readelf -d "$exe" | grep NEEDED)
echo "$needed" | grep -qiE 'Network|keychain' && fail "the executable links the network: $needed"
readelf -d "$(dirname "$exe")/dayloom_caldav.so" | grep NEEDED | grep -q Qt6Network ||
  fail "the module does not link Qt Network"
echo "PASS: only the sync module links Qt Network"

data=$work/planner
mkdir -p "$data" "$work/home"
start_x_server
mapped() { grep -qE 'Qt6Network|dayloom_caldav|keychain' "/proc/$1/maps"; }

# 2.
(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/home" DAYLOOM_FIRST_PAINT=1 \
  strace -f -qq -e trace=socket -o "$work/strace.out" "$exe" --data-folder "$data") \
  >>"$work/first.log" 2>&1 &
tracer=$!; pids+=("$tracer")
wait_for 30 started_up "$work/first.log" || fail "the program did not finish its start"
pid=$(pgrep -P "$tracer" | head -n1)
[ -n "$pid" ] || fail "the traced program is not found"
# Three of the program's ticks, in which a sync would have begun.
sleep 3
mapped "$pid" && fail "the network is mapped without a calendar address: $(grep -E 'Qt6Network|dayloom_caldav' "/proc/$pid/maps")"
grep -E 'AF_INET6?[,)]' "$work/strace.out" && fail "a network socket without a calendar address"
grep -q 'socket(' "$work/strace.out" || fail "strace saw no socket at all (the trace did not work)"
kill -TERM "$pid"
wait_for 10 sh -c "! kill -0 $pid" || fail "the program did not end"
echo "PASS: no network socket, and no network library mapped, without a calendar address"

# 3.
start_radicale
syncs_with "$radicale_url" "$data"
(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/home" DAYLOOM_FIRST_PAINT=1 \
  "$exe" --data-folder "$data") >>"$work/second.log" 2>&1 &
pid=$!; pids+=("$pid")
wait_for 30 started_up "$work/second.log" || fail "the program did not finish its start"
wait_for 10 mapped "$pid" || fail "the sync module was not loaded after the first paint"
wait_for 10 sh -c "find '$work/home' -name calendar-sync.json | xargs -r grep -q Synced" ||
  fail "no sync ran: $(find "$work/home" -name calendar-sync.json | xargs -r cat)"
echo "PASS: with an address set, the module is loaded after the paint and the sync runs"

# 4. A server that takes the connection and never answers keeps no end waiting.
silent_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 - "$silent_port" "$work/silent.log" <<'PY' &
import socket, sys
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(8)
held = []
while True:
    c, _ = s.accept(); held.append(c)
    with open(sys.argv[2], "a") as log: log.write("connected\n")
PY
pids+=("$!")
kill -TERM "$pid"
wait_for 10 sh -c "! kill -0 $pid" || fail "the program did not end"
syncs_with "http://127.0.0.1:$silent_port/user/calendar/" "$data"
(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/home" DAYLOOM_FIRST_PAINT=1 \
  "$exe" --data-folder "$data") >>"$work/third.log" 2>&1 &
pid=$!; pids+=("$pid")
wait_for 30 started_up "$work/third.log" || fail "the program did not finish its start"
wait_for 15 grep -q connected "$work/silent.log" || fail "the sync never reached the silent server"
ended_at=$(date +%s%N)
kill -TERM "$pid"
wait_for 5 sh -c "! kill -0 $pid" || fail "the program waited for the silent server at its end"
echo "PASS: the end stops a sync waiting for a silent server ($(( ($(date +%s%N) - ended_at) / 1000000 )) ms)"
