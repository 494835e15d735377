#!/usr/bin/env bash
# The Windows download as a user meets it, under Wine on an X server of its own: the zip unpacked
# into an empty folder in a fresh Wine prefix, README.txt the Windows readme in CR LF, no network
# library shipped, --help naming the data folder beside the executable, dayloom.exe started, its
# window found with a fixed border, a second start ending once it has asked the first to show
# itself, the reminder panel shown from the View menu, "Add to Startup" clicked and the batch file
# read back byte for byte from the Startup folder the shell reports, File > Publish Calendar File
# writing data\dayloom.ics, then File > Exit and a data\data.dat of twelve CR LF lines beside the
# executable.
set -u
zip=${1:?usage: zip_test.sh DAYLOOM-ZIP}
. "$(dirname "$0")/../support/session.sh"
need_tools unzip Xvfb xdotool xprop wine
wine=wine
[ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; cleanup' EXIT
mkdir "$work/fresh"
(cd "$work/fresh" && unzip -q "$zip") || fail "the zip does not unpack"
app=$(dirname "$(find "$work/fresh" -name dayloom.exe | head -n1)")
[ -f "$app/dayloom.exe" ] || fail "no dayloom.exe in the zip"
# The readme is the Windows user's, every line ending in CR LF, byte for byte.
root=$(cd "$(dirname "$0")/../.." && pwd)
cmp "$app/README.txt" <(sed 's/$/\r/' "$root/packaging/windows/README.txt") ||
  fail "README.txt is not packaging/windows/README.txt with CR LF"
[ "$(grep -c -v $'\r$' "$app/README.txt")" = 0 ] && [ "$(tail -c2 "$app/README.txt" | od -An -tx1)" = " 0d 0a" ] ||
  fail "README.txt has a line without CR LF"
grep -q 'sudo \|apt-get\|apt install\|scripts/' "$app/README.txt" && fail "README.txt holds a Linux developer's commands"
echo "PASS: README.txt is the Windows readme in CR LF"
# No network library is shipped or named among the executable's imports: the one-instance channel
# is a named pipe of the system's own.
[ -e "$app/Qt6Network.dll" ] && fail "the zip ships Qt6Network.dll"
grep -qai 'Qt6Network' "$app/dayloom.exe" && fail "dayloom.exe names Qt6Network.dll"
echo "PASS: no network library in the zip or among dayloom.exe's imports"
start_x_server
# The prefix's desktop process starts with the X server known to it.
wineboot -i >/dev/null 2>&1 || fail "no Wine prefix"

winapp=$(printf 'Z:%s' "${app//\//\\}")
help=$(cd "$app" && "$wine" dayloom.exe --help 2>&1 | tr -d '\r')
[[ "$help" == *"Data folder: $winapp\data"* ]] || fail "--help does not name $winapp\data: $help"
echo "PASS: --help names the data folder beside the executable, with backslashes"

(cd "$app" && exec "$wine" dayloom.exe) >"$work/dayloom.log" 2>&1 &
pids+=("$!")
# The compact window, hidden, carries the same title.
wait_for 60 xdotool search --onlyvisible --name '^Dayloom$' || fail "no window titled Dayloom"
win=$(xdotool search --onlyvisible --name '^Dayloom$' | head -n1)
sleep 1
# The main window's border is fixed: Wine tells the X server a minimum size equal to the maximum
# (a sizing frame would let it be dragged larger, the new area unpainted).
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
least=$(sed -n 's/.*minimum size: //p' <<<"$hints")
most=$(sed -n 's/.*maximum size: //p' <<<"$hints")
[ -n "$least" ] && [ "$least" = "$most" ] || fail "the main window can be resized: $hints"
echo "PASS: the main window's border is fixed ($least)"
# A second start on the same data folder reaches the first through its pipe, which shows its
# window, and ends.
second=$(cd "$app" && timeout 60 "$wine" dayloom.exe 2>&1 | tr -d '\r')
[[ "$second" == *"already runs on $winapp\data"* ]] || fail "a second start did not reach the first: $second"
echo "PASS: a second start asks the first through its named pipe and ends"
# Places in pixels at 96 DPI (15 twips a pixel), below the menu bar: the panel area of the window
# as loaded is its outer height of 3675 twips less 660.
eval "$(xdotool getwindowgeometry --shell "$win")"
menu=$((HEIGHT - (3675 - 660) / 15))
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.5; }
# View > Next Activity (the third item): the reminder panel below the calendar.
click 52 $((menu / 2))
xdotool key Down Down Down Return
sleep 1
# "Add to Startup" in the reminder panel, which stands at 3000 twips with the schedule hidden.
click $(((120 + 120 + 1215 / 2) / 15)) $((menu + (3000 + 1560 + 255 / 2) / 15))
# C:\users\<user>\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\StartUp
startup=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/StartUp' -type d | head -n1)
[ -d "$startup" ] || fail "the Wine prefix has no Startup folder"
wait_for 10 test -f "$startup/Dayloom.bat" || fail "no Dayloom.bat in the Startup folder"
printf -v expected '%s\r\ncd\\\r\ncd %s\r\ndayloom\r\n' "${winapp:0:2}" "${winapp:3}"
[ "$(od -An -c "$startup/Dayloom.bat")" = "$(printf '%s' "$expected" | od -An -c)" ] ||
  fail "the batch file reads $(od -An -c "$startup/Dayloom.bat")"
echo "PASS: Add to Startup writes Dayloom.bat into the Startup folder"
# File > Publish Calendar File, by its letter in the open menu: the download's calendar module,
# with libical's zone data beside it, writes data\dayloom.ics with the zone's rules.
click 15 $((menu / 2))
xdotool key p
wait_for 20 grep -q '^BEGIN:VTIMEZONE' "$app/data/dayloom.ics" ||
  fail "File > Publish Calendar File wrote no dayloom.ics with a zone: $(ls "$app/data"; head -c 300 "$app/data/dayloom.ics" 2>/dev/null)"
echo "PASS: File > Publish Calendar File writes data\dayloom.ics through the download's calendar module"
# File > Exit: the last item of the File menu.
click 15 $((menu / 2))
xdotool key Up Return
wait_for 20 sh -c "! xdotool search --name '^Dayloom\$'" || fail "File > Exit did not end the program"
dat=$app/data/data.dat
[ "$(grep -c $'\r$' "$dat")" = 12 ] && [ "$(wc -l <"$dat")" = 12 ] ||
  fail "data\\data.dat is not twelve CR LF lines"
[ "$(tail -n1 "$dat")" = $'E\r' ] || fail "data.dat does not keep the registration"
echo "PASS: File > Exit writes data\\data.dat of twelve lines beside the executable"
echo "6 passed, 0 failed"
