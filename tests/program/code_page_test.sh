#!/usr/bin/env bash
# A Japanese user's folders, under ja_JP.UTF-8 (generated into the test's own folder when the
# machine has not generated it):
# 1. A new folder takes 932 and records it: a note in CP932 reads as Japanese, and Japanese
#    typed into it is saved as CP932.
# 2. A folder whose dayloom.ini says 932 reads and writes alike.
# 3. A folder that has data.dat and no record keeps reading as 1252, the code page it has been
#    read with so far, and records it: the same bytes read as Windows-1252, Japanese typed is
#    refused, and the bytes are written back as they were.
# What a note box shows is read from the clipboard after Ctrl+A and Ctrl+C in it; what is typed
# goes at its end, after the line the note's file ends.
set -u
exe=${1:?usage: code_page_test.sh EXECUTABLE}
here=$(dirname "$0")
. "$here/../support/session.sh"
. "$here/../../scripts/install_packages.sh"
if ! command -v xclip >/dev/null || ! command -v xmodmap >/dev/null || ! command -v localedef >/dev/null ||
  [ ! -f /usr/share/i18n/locales/ja_JP ]; then
  [ "$(id -u)" = 0 ] && (install_packages xclip x11-xserver-utils locales) >/dev/null 2>&1
fi
need_tools Xvfb xdotool xclip xmodmap localedef
probe=${DAYLOOM_SCREEN_PROBE:?the screen probe}
name=$(basename "$exe")
cp "$exe" "$work/$name"
passed=0

if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
  mkdir -p "$work/locales"
  localedef -i ja_JP -f UTF-8 "$work/locales/ja_JP.UTF-8" >"$work/localedef.log" 2>&1 ||
    skip "the ja_JP.UTF-8 locale cannot be generated here"
  export LOCPATH=$work/locales
fi
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || skip "the ja_JP.UTF-8 locale does not load"

start_x_server
. "$here/../support/planner_window.sh"
# "語" gets a key of its own before any program starts: xdotool would otherwise map a key to it
# for the moment of the press only, and a program still busy then may read another key.
spare=$(xmodmap -pke | awk 'NF == 3 {k = $2} END {print k}')
[ -n "$spare" ] || fail "the X server has no spare key"
xmodmap -e "keycode $spare = U8A9E" || fail "xmodmap cannot map a key"
type_go() { # window: "語" at the end of the note box
  click "$1" $((frame_x + 308)) $((frame_y + 88))
  xdotool key --clearmodifiers ctrl+End U8A9E
  settled "$1" || fail "the program did not answer after typing"
}

day=15
note=$(date +%y)-$(date +%-m)-$day
# The day's note "日本" in CP932, "“ú–{" in Windows-1252.
nihon=$'\x93\xfa\x96\x7b\r\n'

start() { # folder: the program on it; its pid in $started, its window in $window
  (cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work/home" "./$name" --data-folder "$1") \
    >>"$work/dayloom.log" 2>&1 &
  started=$!
  pids+=("$started")
  wait_for 20 sh -c "xdotool search --all --onlyvisible --pid $started --name '^Dayloom\$'" ||
    fail "no window on $1"
  window=$(xdotool search --all --onlyvisible --pid "$started" --name '^Dayloom$' | head -n1)
  xdotool windowfocus --sync "$window"
  settled "$window" || fail "the program did not answer"
  find_places "$window" || fail "today's mark is not found"
}
stop() {
  kill -TERM "$started"
  wait_for 20 sh -c "! kill -0 $started" || fail "the program did not end"
}
shown_note() { # what the note box of $window shows, as UTF-8
  click "$window" $((frame_x + 308)) $((frame_y + 88))
  xdotool key --clearmodifiers ctrl+a ctrl+c
  settled "$window" || fail "the program did not answer after copying"
  xclip -o -selection clipboard 2>/dev/null
}
bytes() { od -An -tx1 "$1" | tr -s ' \n' ' '; }
# A folder the program made and left, as an earlier version leaves it: data.dat and the
# schedules, no record of a code page.
made_folder() { # folder
  start "$1"
  stop
  [ -f "$1/data.dat" ] || fail "no data.dat written in $1"
  rm -f "$1/dayloom.ini"
}
japanese() { # folder how
  printf '%s' "$nihon" >"$1/$note"
  start "$1"
  click_day "$window" $day
  [ "$(shown_note)" = "日本" ] || fail "$2: the note reads as '$(shown_note)'"
  type_go "$window"
  save_note "$window"
  wait_for 5 sh -c "[ \"\$(od -An -tx1 '$1/$note' | tr -s ' \n' ' ')\" = ' 93 fa 96 7b 0d 0a 8c ea 0d 0a ' ]" ||
    fail "$2: the note was saved as$(bytes "$1/$note")"
  [ "$(cat "$1/dayloom.ini")" = $'[text]\r\ncodePage=932\r' ] ||
    fail "$2: dayloom.ini holds $(od -c "$1/dayloom.ini")"
  stop
}

# 1. A new folder.
mkdir -p "$work/new"
japanese "$work/new" "a new folder"
echo "PASS: a new folder takes 932 and records it; a CP932 note reads and is written as Japanese"
passed=$((passed + 1))

# 2. A folder that records 932 beside its data.dat.
made_folder "$work/pinned"
printf '[text]\r\ncodePage=932\r\n' >"$work/pinned/dayloom.ini"
japanese "$work/pinned" "a folder recording 932"
echo "PASS: a folder whose dayloom.ini says 932 reads and writes CP932"
passed=$((passed + 1))

# 3. A folder of an earlier version.
made_folder "$work/old"
printf '%s' "$nihon" >"$work/old/$note"
start "$work/old"
click_day "$window" $day
[ "$(shown_note)" = "“ú–{" ] || fail "the earlier folder's note reads as '$(shown_note)'"
type_go "$window"
type_into_note "$window" "x"
save_note "$window"
wait_for 5 grep -q x "$work/old/$note" || fail "the earlier folder's note was not saved"
[ "$(bytes "$work/old/$note")" = " 93 fa 96 7b 0d 0a 78 0d 0a " ] ||
  fail "the earlier folder's note was saved as$(bytes "$work/old/$note")"
[ "$(cat "$work/old/dayloom.ini")" = $'[text]\r\ncodePage=1252\r' ] ||
  fail "the earlier folder's dayloom.ini holds $(od -c "$work/old/dayloom.ini")"
stop
echo "PASS: a folder with data.dat and no record keeps 1252, refuses Japanese and records 1252"
passed=$((passed + 1))
echo "$passed passed, 0 failed"
