# Sourced by the tests of the built executable: a fresh work folder, the processes a test
# started (ended last first, then removed with the folder on exit), a failure that shows the
# logs, and a wait for a condition.
work=$(mktemp -d)
# A runtime folder of the test's own, as a session has one: the programs started here share no
# lock, socket or bus with those of other tests (a test that needs its own sets it again).
mkdir -m 700 "$work/xdg-run"
export XDG_RUNTIME_DIR="$work/xdg-run"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -TERM "${pids[i]}" 2>/dev/null; done
  sleep 0.3
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }
# A test that cannot run here says why and ends with 77, which CTest reports as skipped (and CI
# counts as a failure: the README's commands install every tool).
skip() { echo "SKIP: $*"; exit 77; }
need_tools() { # tool...
  local tool
  for tool in "$@"; do command -v "$tool" >/dev/null || skip "no $tool"; done
}
wait_for() { # seconds, command...
  local n=$(($1 * 10)); shift
  while ((n-- > 0)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
# Returns once the program owning WINDOW has handled every event the X server sent it before
# (what was typed or clicked there): the screen probe pings the window. False after 10 s.
settled() { timeout 10 "${probe:-${DAYLOOM_SCREEN_PROBE:?the screen probe}}" ping "$1"; }
started_up() { # log: the program writing it (DAYLOOM_FIRST_PAINT=1) has painted and done its start
  grep -q '^first-paint-steps ' "$1"
}
# The program's shown window of one kind, by its id: "main", or "compact", the one that keeps out
# of the task bar. Both are titled "Dayloom". gone KIND: none of that kind is shown.
shown_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Dayloom$' 2>/dev/null); do
    if xprop -id "$id" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_SKIP_TASKBAR; then
      [ "$1" = compact ] && { echo "$id"; return 0; }
    else
      [ "$1" = main ] && { echo "$id"; return 0; }
    fi
  done
  return 1
}
gone() { ! shown_window "$1" >/dev/null; }
# An X server of the test's own, named by DISPLAY; its process id in $xserver.
# The server never resets when its last client goes (-noreset): at a reset it makes its listening
# sockets anew where another server starting at that moment has taken the file of one away, and
# a client connecting then finds no server ("could not connect to display"). Seen with servers of
# other tests starting beside it: 2 of 36 runs of the single-instance test, none of 108 with the
# flag.
start_x_server() {
  need_tools Xvfb
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xserver=$!
  pids+=("$xserver")
  wait_for 10 test -s "$work/display" || fail "no X server"
  export DISPLAY=":$(head -n1 "$work/display")"
}
# A window manager on that server, once it manages the windows mapped on it. Openbox names
# itself on the root window before it loads its theme, which takes seconds while the font cache
# is cold, and a window mapped in that time is never managed: it stays unmapped. So a probe
# window is mapped, again until the window manager frames one, and then closed.
start_window_manager() {
  need_tools openbox xprop xdotool xev
  openbox >"$work/openbox.log" 2>&1 &
  pids+=("$!")
  wait_for 10 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || fail "no window manager"
  local tries=30 probe
  while ((tries-- > 0)); do
    xev -name dayloom-probe -geometry 10x10 >/dev/null 2>&1 &
    probe=$!
    if wait_for 2 sh -c "xprop -id \$(xdotool search --name '^dayloom-probe\$' | head -n1) WM_STATE | grep -q 'window state'"; then
      kill "$probe"
      wait "$probe" 2>/dev/null
      wait_for 5 sh -c "! xdotool search --name '^dayloom-probe\$'" || fail "the probe window stayed"
      return 0
    fi
    kill "$probe"
    wait "$probe" 2>/dev/null
  done
  fail "the window manager does not manage windows"
}
# What a test on the accessibility bus needs: at-spi2-core and python3-pyatspi, installed when
# missing (the test skips when they cannot be); sets python and launcher.
need_accessibility_bus() {
  python=/usr/bin/python3
  launcher=/usr/libexec/at-spi-bus-launcher
  need_tools dbus-daemon dbus-send
  if ! [ -x "$launcher" ] || ! "$python" -c 'import pyatspi' 2>/dev/null; then
    # shellcheck source=../../scripts/install_packages.sh
    . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/install_packages.sh"
    (install_packages at-spi2-core python3-pyatspi) >/dev/null 2>&1 ||
      skip "at-spi2-core and python3-pyatspi cannot be installed here"
    [ -x "$launcher" ] && "$python" -c 'import pyatspi' 2>/dev/null ||
      skip "no AT-SPI bus launcher or pyatspi after installing them"
  fi
}
# A runtime folder, a session bus and the AT-SPI bus on it, as a desktop has, for the programs
# started after it (need_accessibility_bus first).
start_accessibility_bus() {
  mkdir -m 700 "$work/run"
  export XDG_RUNTIME_DIR="$work/run"
  dbus-daemon --session --nofork --print-address=4 4>"$work/bus" >"$work/dbus.log" 2>&1 &
  pids+=("$!")
  wait_for 10 test -s "$work/bus" || fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
  "$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
  pids+=("$!")
  wait_for 10 sh -c 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | grep -q unix' ||
    skip "the AT-SPI bus does not start here"
}

# A session bus of the test's own, without service files (nothing starts on demand), which
# dbus-monitor may eavesdrop on; its address in $bus.
start_session_bus() { # name
  cat >"$work/$1.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/$1.socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$work/$1.conf" --nofork --print-address=1 >"$work/$1.address" 2>"$work/$1-bus.log" &
  pids+=("$!")
  wait_for 10 test -s "$work/$1.address" || fail "no session bus $1"
  bus=$(head -n1 "$work/$1.address")
}
