# Sourced by the tests of the built executable that work the main window as a user does, under
# an X server with xdotool; $probe is the screen probe. Every place of the window is fixed, so
# each is found from today's grey mark: the cells stand 24 pixels (360 twips) apart, 16 (240)
# from row to row, and the notes panel beside the month panel. Each click and each text typed is
# handled by the program before the next step (settled, from session.sh).
first_weekday=$(date -d "$(date +%Y-%m-01)" +%u)
today=$(date +%-d)
# The mark and the month panel's corner in a window; false when no mark shows.
find_places() { # window
  read -r mark_x mark_y _ _ < <("$probe" mark "$1" 2>/dev/null)
  [ -n "${mark_x:-}" ] || return 1
  local t=$((today + first_weekday - 1))
  frame_x=$((mark_x - (480 + (t - 1) % 7 * 360) / 15))
  frame_y=$((mark_y - (1200 + (t - 1) / 7 * 240) / 15))
}
cell_offset() { # day: the cell's place relative to today's, in pixels
  local n=$(($1 + first_weekday - 1)) t=$((today + first_weekday - 1))
  echo $(((n - 1) % 7 * 24 - (t - 1) % 7 * 24)) $(((n - 1) / 7 * 16 - (t - 1) / 7 * 16))
}
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  settled "$1" || fail "the program did not answer after a click"
}
click_day() { # window day
  read -r dx dy < <(cell_offset "$2")
  click "$1" $((mark_x + 8 + dx)) $((mark_y + 8 + dy))
}
type_into_note() { # window text: at the end of the note box
  click "$1" $((frame_x + 308)) $((frame_y + 88))
  xdotool key --clearmodifiers ctrl+End
  xdotool type --delay 20 "$2"
  settled "$1" || fail "the program did not answer after typing"
}
save_note() { click "$1" $((frame_x + 372)) $((frame_y + 168)); }
type_note() { type_into_note "$1" "$2"; save_note "$1"; }
