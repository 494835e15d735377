#!/usr/bin/env bash
# The built executable on a machine without a sound card, a sound server or a runtime folder:
# started without XDG_RUNTIME_DIR and with an alert due a few seconds in (libfaketime sets its
# clock), it shows its own alert window and tries the alarm sound, and its error output holds at
# most one line about the runtime folder, at most one about the sound, and no line twice.
set -u
exe=${1:?usage: quiet_start_test.sh EXECUTABLE}
. "$(dirname "$0")/../support/session.sh"
need_tools Xvfb xdotool faketime
faketime_library=$(find /usr/lib /usr/local/lib -name libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$faketime_library" ] || skip "no libfaketime.so.1"
# The sound is looked up in the theme before a device is opened: without the theme there is no
# device to miss.
[ -d /usr/share/sounds/freedesktop ] || skip "no sound theme (sound-theme-freedesktop)"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
start_x_server

mkdir -p "$work/data" "$work/home"
printf '2026-12-23\r\n2\r\nCall plumber\r\n10:32\r\n\r\n' >"$work/data/today.sch"
# No session bus, no runtime folder, a sound server that is not there and a card that is not
# there either, whatever this machine has.
(cd "$work/home" && exec env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM \
  HOME="$work/home" PULSE_SERVER="unix:$work/no-pulse" ALSA_CARD=dayloom-none \
  LD_PRELOAD="$faketime_library" FAKETIME="@2026-12-23 10:31:56" \
  "$exe" --data-folder "$work/data") >"$work/out.txt" 2>"$work/err.txt" &
app=$!; pids+=("$app")
wait_for 30 xdotool search --onlyvisible --name '^Dayloom: Call plumber$' \
  || fail "no alert window; error output: $(cat "$work/err.txt")"
# The sound is tried as the window shows; a moment more for anything it prints.
sleep 1
kill -TERM "$app"
wait_for 10 sh -c "! kill -0 $app" || fail "the program did not end on SIGTERM"

err=$(cat "$work/err.txt")
runtime=$(grep -c 'XDG_RUNTIME_DIR' <<<"$err")
sound=$(grep -ciE 'alsa|sound|pulse|canberra|pcm' <<<"$err")
twice=$(grep -v '^$' <<<"$err" | sort | uniq -d)
if ((runtime <= 1 && sound <= 1)) && [ -z "$twice" ]; then
  echo "PASS: the error output holds $runtime line(s) about the runtime folder and $sound about the sound, none twice"
  [ -n "$err" ] && printf '%s\n' "$err"
  exit 0
fi
echo "FAIL: $runtime line(s) about the runtime folder, $sound about the sound, repeated: [$twice]; the error output:"
printf '%s\n' "$err"
exit 1
