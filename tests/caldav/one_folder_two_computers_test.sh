#!/usr/bin/env bash
# One data folder on two computers (a copy of the folder standing for the sync program that
# carries it), both syncing one calendar on Radicale, under a clock set to just before midnight:
# both change today's schedule to the same thing, and both pass midnight, when today's
# exceptions move with the day. Neither makes a conflict copy, and every event is on the
# server once, with the ETag both states hold.
set -u
exe=${1:?usage: one_folder_two_computers_test.sh EXECUTABLE}
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
here=$(dirname "$0")
. "$here/../support/session.sh"
. "$here/radicale.sh"
need_tools Xvfb xdotool
need_sync_module
faketime_library=$(find /usr/lib /usr/local/lib -name libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$faketime_library" ] || skip "no libfaketime.so.1 (faketime)"
# libfaketime comes before the sanitizer's runtime in an instrumented build.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
start_radicale
mkdir -p "$work/a/planner" "$work/a/home" "$work/b/home"
syncs_with "$radicale_url" "$work/a/planner"
{
  printf '[Monday]\r\n0\r\n[Tuesday]\r\n0\r\n[Wednesday]\r\n4\r\nStandup\r\nLunch\r\n09:00\r\n12:00\r\n'
  printf '[Thursday]\r\n2\r\nStandup\r\n09:00\r\n[Friday]\r\n0\r\n[Saturday]\r\n0\r\n[Sunday]\r\n0\r\n'
} >"$work/a/planner/repeat.sch"
start_x_server

launch() { # side clock
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/$1/home" DAYLOOM_FIRST_PAINT=1 \
    DAYLOOM_SYNC_EVERY=2 LD_PRELOAD="$faketime_library" FAKETIME="@$2" \
    "$exe" --data-folder "$work/$1/planner") >>"$work/$1.log" 2>&1 &
  eval "pid_$1=$!"; pids+=("$!")
  wait_for 20 started_up "$work/$1.log" || fail "program $1 did not finish its start"
}
state() { find "$work/$1/home" -name calendar-sync.json | head -n1; }
synced() { grep -q '"lastLine": "Synced' "$(state "$1")" 2>/dev/null; }

# The folder synced once from A, its id made; then carried to B whole, times and all.
launch a "2026-12-23 12:00:00"
wait_for 15 synced a || fail "A's first sync: $(cat "$(state a)" 2>/dev/null)"
kill -TERM "$pid_a"; wait_for 10 sh -c "! kill -0 $pid_a" || fail "A did not end"
grep -q folderId "$work/a/planner/dayloom.ini" || fail "no folder id kept: $(cat "$work/a/planner/dayloom.ini")"
cp -a "$work/a/planner" "$work/b/planner"

# Both computers change today's schedule to the same thing, and the carried copy is alike.
printf '2026-12-23\r\n4\r\nStandup\r\nDentist\r\n09:00\r\n15:00\r\n\r\n' >"$work/a/planner/today.sch"
cp -a "$work/a/planner/today.sch" "$work/b/planner/today.sch"
rm -f "$(state a)"
launch a "2026-12-23 23:59:40"
launch b "2026-12-23 23:59:40"
listed() { phone list "$radicale_url" | grep -q "$1"; }
wait_for 15 listed $'\tDentist\t' || fail "today's change is not on the server: $(phone list "$radicale_url")"
# Both pass midnight (20 s on their clocks), and sync a few times after it.
sleep 28
for side in a b; do
  ls "$work/$side/planner" | grep -q caldav-conflict && fail "a conflict copy on $side: $(ls "$work/$side/planner")"
  synced "$side" || fail "$side's last sync: $(cat "$(state "$side")")"
done
dups=$(phone list "$radicale_url" | cut -f1 | sort | uniq -d)
[ -z "$dups" ] || fail "an event twice on the server: $dups"
# The ETags both hold are the server's own.
/usr/bin/python3 - "$radicale_url" "$(state a)" "$(state b)" <<'PY' || fail "the states' ETags are not the server's: $(phone list "$radicale_url"; cat "$(state b)")"
import base64, html, json, re, sys
import caldav
url = sys.argv[1]
c = caldav.DAVClient(url=url, username="user", password="phone")
c.headers["Authorization"] = "Basic " + base64.b64encode(b"user:phone").decode()
r = c.propfind(url, '<d:propfind xmlns:d="DAV:"><d:prop><d:getetag/></d:prop></d:propfind>', 1)
raw = r.raw.decode() if isinstance(r.raw, bytes) else r.raw
server = []
for response in raw.split("</response>"):
    href = re.search(r"href>([^<]*)<", response)
    etag = re.search(r"getetag>([^<]*)<", response)
    # The collection's own ETag is no event's.
    if href and etag and not href.group(1).endswith("/"):
        server.append(html.unescape(etag.group(1)))
server.sort()
for path in sys.argv[2:]:
    held = sorted(e["etag"] for e in json.load(open(path))["entries"].values())
    if held != server:
        print(path, held, server)
        sys.exit(1)
PY
echo "PASS: one folder on two computers passes midnight with no conflict copy and one version on the server"
