#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine on an X server of its own in a fresh
# prefix: a silent install for the user alone into %LOCALAPPDATA%\Programs\Dayloom with its
# marker, the Start-menu shortcut and the per-user uninstall entry; --help and a start of the
# installed copy keeping its files in %LOCALAPPDATA%\Dayloom\data, none under Programs, with
# the installer and the uninstaller stopping while it runs; then a
# silent uninstall that removes the program, the shortcut, the entry and the Startup folder's
# Dayloom.bat that starts this copy, and leaves the data folder.
set -u
setup=${1:?usage: installer_test.sh DAYLOOM-SETUP-EXE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb xdotool wine wineserver
wine=wine
[ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; cleanup' EXIT
start_x_server
wineboot -i >/dev/null 2>&1 || fail "no Wine prefix"
passed=0
pass() { echo "PASS: $*"; passed=$((passed + 1)); }

"$wine" "$setup" /S >"$work/setup.log" 2>&1 || fail "the silent install failed"
wineserver -w
user=$(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -name AppData -printf '%h\n' | grep -v /Public | head -n1)
local_app=$user/AppData/Local
programs=$local_app/Programs/Dayloom
winuser=$(printf 'C:\\users\\%s' "$(basename "$user")")
[ -f "$programs/dayloom.exe" ] || fail "no dayloom.exe in $programs: $(find "$local_app" -maxdepth 3)"
for f in dayloom-installed.txt uninstall.exe Qt6Core.dll platforms/qwindows.dll README.txt; do
  [ -f "$programs/$f" ] || fail "no $f in the installed folder"
done
menu=$user/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
[ -f "$menu/Dayloom.lnk" ] || fail "no Start-menu shortcut: $(ls "$menu")"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Dayloom'
entry=$("$wine" reg query "$key" 2>&1 | tr -d '\r')
for value in 'DisplayName    REG_SZ    Dayloom' 'DisplayVersion    REG_SZ    ' \
  'UninstallString    REG_SZ    "C:\users\' 'QuietUninstallString    REG_SZ    "C:\'; do
  [[ "$entry" == *"$value"* ]] || fail "the uninstall entry lacks $value: $entry"
done
[[ "$entry" == *'\AppData\Local\Programs\Dayloom\uninstall.exe" /S'* ]] || fail "the entry's quiet uninstall: $entry"
pass "the silent install puts Dayloom into %LOCALAPPDATA%\\Programs\\Dayloom with its shortcut and uninstall entry"

help=$(cd "$programs" && "$wine" dayloom.exe --help 2>&1 | tr -d '\r')
[[ "$help" == *"Data folder: $winuser\\AppData\\Local\\Dayloom\\data"* ]] ||
  fail "--help of the installed copy does not name %LOCALAPPDATA%\\Dayloom\\data: $help"
(cd "$programs" && exec "$wine" dayloom.exe) >"$work/dayloom.log" 2>&1 &
pids+=("$!")
wait_for 60 xdotool search --onlyvisible --name '^Dayloom$' || fail "the installed copy shows no window"
win=$(xdotool search --onlyvisible --name '^Dayloom$' | head -n1)
# While it runs, a silent install or uninstall ends with a failure and leaves its files.
"$wine" "$setup" /S >>"$work/setup.log" 2>&1 && fail "a silent install over the running copy went on"
# The uninstaller run in place (_?=), so that its own end is the uninstall's.
"$wine" "$programs/uninstall.exe" /S "_?=$winuser\AppData\Local\Programs\Dayloom" >>"$work/uninstall.log" 2>&1 &&
  fail "a silent uninstall of the running copy went on"
[ -f "$programs/dayloom.exe" ] && [ -f "$programs/Qt6Core.dll" ] || fail "an uninstall while the copy runs removed it"
pass "the installer and the uninstaller leave a running copy alone"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
xdotool key --window "$win" ctrl+q
wait_for 20 sh -c "! xdotool search --name '^Dayloom\$'" || fail "Ctrl+Q did not end the installed copy"
wineserver -w
data=$local_app/Dayloom/data
[ "$(grep -c $'\r$' "$data/data.dat")" = 12 ] || fail "no data.dat of twelve lines in $data: $(ls -R "$local_app/Dayloom")"
[ ! -e "$programs/data" ] || fail "the installed copy made a data folder under Programs"
pass "the installed copy keeps its files in %LOCALAPPDATA%\\Dayloom\\data, none under Programs"

# Dayloom.bat as "Add to Startup" of the installed copy writes it, and another copy's, which stays.
startup=$user/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Startup
[ -d "$startup" ] || startup=$user/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/StartUp
mkdir -p "$startup"
printf 'C:\r\ncd\\\r\ncd %s\r\ndayloom\r\n' "${winuser:3}\\AppData\\Local\\Programs\\Dayloom" >"$startup/Dayloom.bat"
"$wine" "$programs/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the silent uninstall failed"
wineserver -w
[ ! -e "$programs" ] || fail "the uninstall left $(find "$programs")"
[ ! -e "$menu/Dayloom.lnk" ] || fail "the uninstall left the shortcut"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the uninstall left its entry"
[ ! -e "$startup/Dayloom.bat" ] || fail "the uninstall left the Startup folder's Dayloom.bat of this copy"
[ "$(grep -c $'\r$' "$data/data.dat")" = 12 ] || fail "the uninstall did not leave the data folder"
pass "the silent uninstall removes the program, shortcut, entry and its Dayloom.bat, and leaves the data"

# A reinstall, and a Dayloom.bat of a portable copy elsewhere: the uninstaller leaves it.
"$wine" "$setup" /S >>"$work/setup.log" 2>&1 && wineserver -w || fail "the second install failed"
printf 'D:\r\ncd\\\r\ncd Dayloom\r\ndayloom\r\n' >"$startup/Dayloom.bat"
"$wine" "$programs/uninstall.exe" /S >>"$work/uninstall.log" 2>&1 && wineserver -w || fail "the second uninstall failed"
[ -f "$startup/Dayloom.bat" ] || fail "the uninstall removed another copy's Dayloom.bat"
[ ! -e "$programs" ] || fail "the second uninstall left $(find "$programs")"
pass "the uninstall leaves the Dayloom.bat of another copy"
echo "$passed passed, 0 failed"
