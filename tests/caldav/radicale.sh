# Radicale on loopback for a test: its own folder and a free port, stopped with the test.
# start_radicale [extra arguments...] sets radicale_url (a user's calendar, made).
start_radicale() {
  /usr/bin/python3 -c 'import radicale' 2>/dev/null || skip "Radicale is not installed (radicale)"
  /usr/bin/python3 -c 'import caldav' 2>/dev/null || skip "python3-caldav is not installed"
  local port
  port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  mkdir -p "$work/radicale"
  /usr/bin/python3 -m radicale --config "" --server-hosts "127.0.0.1:$port" \
    --storage-filesystem-folder "$work/radicale" "${@:---auth-type=none}" >"$work/radicale.log" 2>&1 &
  radicale_pid=$!; pids+=("$radicale_pid")
  radicale_url="http://127.0.0.1:$port/user/cal/"
  wait_for 10 /usr/bin/python3 "$here/caldav_client.py" mkcal "$radicale_url" ||
    fail "Radicale did not make the calendar"
}
phone() { /usr/bin/python3 "$here/caldav_client.py" "$@"; }
# need_sync_module: the sync module stands beside the program under test ($exe).
need_sync_module() {
  [ -f "$(dirname "$exe")/dayloom_caldav.so" ] || skip "the sync module was not built"
}
# syncs_with URL FOLDER: FOLDER's dayloom.ini points the calendar sync at URL as "user".
syncs_with() {
  printf '[calendarSync]\r\nurl=%s\r\nuser=user\r\n' "$1" >"$2/dayloom.ini"
}
