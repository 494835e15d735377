#!/usr/bin/env bash
# The resources of the built dayloom.exe read back with Debian's icoutils and binutils: the icon
# in every size of desktop/icons, the version details Explorer shows, and the manifest (run as
# the user, per-monitor DPI awareness as Qt sets it, common controls 6, Windows 10 and 11).
set -u
exe=${1:?usage: resources_test.sh DAYLOOM-EXE}
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/support/session.sh"
need_tools wrestool icotool strings
[ -f "$exe" ] || fail "no $exe"
passed=0
pass() { echo "PASS: $*"; passed=$((passed + 1)); }

wrestool -x -t14 "$exe" >"$work/icon.ico" 2>"$work/wrestool.log" || fail "no icon group in $exe"
sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=32.*/\1x\2/p' | sort -n | tr '\n' ' ')
expected=$(cd "$root/desktop/icons" && ls -d *x* | sort -n | tr '\n' ' ')
[ "$sizes" = "$expected" ] || fail "the icon holds '$sizes', not '$expected' in 32 bits"
# The icon is the desktop folder's picture: its 48-pixel image read back equals the PNG's pixels
# as icotool takes them in.
icotool -c -o "$work/48.ico" "$root/desktop/icons/48x48/org.dayloom.Dayloom.png"
icotool -x -w 48 -o "$work/from-exe.png" "$work/icon.ico"
icotool -x -o "$work/from-png.png" "$work/48.ico"
cmp -s "$work/from-exe.png" "$work/from-png.png" || fail "the 48-pixel icon is not desktop/icons' picture"
pass "the icon holds $sizes from desktop/icons"

version=$(cat "$root/CMakeLists.txt" | sed -n 's/^project(Dayloom VERSION \([0-9.]*\).*/\1/p')
strings=$(wrestool -x --raw -t16 "$exe" | strings -el -n 2 | tr '\n' '|')
for pair in "ProductName|Dayloom" "ProductVersion|$version" "FileVersion|$version" \
  "FileDescription|Dayloom day planner" "OriginalFilename|dayloom.exe" \
  "LegalCopyright|$(grep -m1 '^Copyright' "$root/LICENSE")"; do
  [[ "|$strings" == *"|$pair|"* ]] || fail "the version details lack $pair: $strings"
done
pass "the version details name Dayloom $version, its description and copyright"

manifest=$(wrestool -x --raw -t24 -n1 "$exe" | tr -d '\r')
for part in 'level="asInvoker"' '>PerMonitorV2</dpiAwareness>' '>true/pm</dpiAware>' \
  'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
  '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>'; do
  [[ "$manifest" == *"$part"* ]] || fail "the manifest lacks $part: $manifest"
done
[ "$(wrestool -l -t24 "$exe" | wc -l)" = 1 ] || fail "more than one manifest: $(wrestool -l -t24 "$exe")"
pass "the one manifest runs as the user, per-monitor v2, common controls 6, Windows 10 and 11"
echo "$passed passed, 0 failed"
