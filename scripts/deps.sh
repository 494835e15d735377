#!/usr/bin/env bash
# Installs what the build needs when it is missing: Debian packages through apt-get as root,
# otherwise it names the packages to install and stops.
set -eu
. "$(dirname "$0")/install_packages.sh"
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
dpkg -s qt6-base-dev >/dev/null 2>&1 || need+=(qt6-base-dev)
dpkg -s fonts-dejavu-core >/dev/null 2>&1 || need+=(fonts-dejavu-core)
dpkg -s fonts-liberation >/dev/null 2>&1 || need+=(fonts-liberation)
# The free faces that stand in for the fonts of the font list.
dpkg -s fonts-comic-neue >/dev/null 2>&1 || need+=(fonts-comic-neue)
dpkg -s libxcb1-dev >/dev/null 2>&1 || need+=(libxcb1-dev)
dpkg -s libcanberra-dev >/dev/null 2>&1 || need+=(libcanberra-dev)
# The calendar files' module: libical, found through pkg-config.
dpkg -s libical-dev >/dev/null 2>&1 || need+=(libical-dev)
command -v pkg-config >/dev/null || need+=(pkg-config)
# Calendar sync's module: Qt Network comes with qt6-base-dev; the desktop's secret store.
dpkg -s qtkeychain-qt6-dev >/dev/null 2>&1 || need+=(qtkeychain-qt6-dev)
if [ "${1:-}" = test ]; then
  command -v Xvfb >/dev/null || need+=(xvfb)
  command -v xdotool >/dev/null || need+=(xdotool)
  command -v pgrep >/dev/null || need+=(procps)
  command -v openbox >/dev/null || need+=(openbox)
  command -v xprop >/dev/null && command -v xev >/dev/null || need+=(x11-utils)
  command -v dunst >/dev/null || need+=(dunst)
  command -v faketime >/dev/null || need+=(faketime)
  # An X tray for the tray icon's test.
  command -v trayer >/dev/null || need+=(trayer)
  command -v dbus-daemon >/dev/null || need+=(dbus-daemon)
  command -v dbus-monitor >/dev/null || need+=(dbus-bin)
  command -v strace >/dev/null || need+=(strace)
  # The desktop's fonts and palette that the panels must not take.
  dpkg -s qt6ct >/dev/null 2>&1 || need+=(qt6ct)
  # The code page's test: the note box's text from the clipboard, the Japanese locale generated.
  command -v xclip >/dev/null || need+=(xclip)
  command -v xmodmap >/dev/null || need+=(x11-xserver-utils)
  command -v localedef >/dev/null && [ -f /usr/share/i18n/locales/ja_JP ] || need+=(locales)
  # Other programs' readers of the exported calendar, for Debian's own python3.
  dpkg -s python3-icalendar >/dev/null 2>&1 || need+=(python3-icalendar)
  dpkg -s python3-recurring-ical-events >/dev/null 2>&1 || need+=(python3-recurring-ical-events)
  # Calendar sync against real servers on loopback, a third client standing for a phone, a
  # secret store on the test's own bus, and a certificate no authority signed.
  dpkg -s radicale >/dev/null 2>&1 || need+=(radicale)
  command -v xandikos >/dev/null || need+=(xandikos)
  dpkg -s python3-caldav >/dev/null 2>&1 || need+=(python3-caldav)
  command -v gnome-keyring-daemon >/dev/null || need+=(gnome-keyring)
  command -v openssl >/dev/null || need+=(openssl)
  # The latency bench's input and repaint events (tests/bench/bench_latency.cpp).
  dpkg -s libxcb-xtest0-dev >/dev/null 2>&1 || need+=(libxcb-xtest0-dev)
  dpkg -s libxcb-damage0-dev >/dev/null 2>&1 || need+=(libxcb-damage0-dev)
  # The alarm sound a start without a sound card tries to play.
  [ -d /usr/share/sounds/freedesktop ] || need+=(sound-theme-freedesktop)
fi
install_packages ${need[@]+"${need[@]}"}
