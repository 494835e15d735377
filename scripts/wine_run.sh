#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, as the tests' emulator:
#   wine_run.sh QT_PREFIX GCC_DLL_DIR PTHREAD_DLL_DIR PROGRAM [ARGUMENTS...]
#   wine_run.sh QT_PREFIX GCC_DLL_DIR PTHREAD_DLL_DIR --prepare   (makes the Wine prefix)
# Wine keeps the variables that start with QT_ from its programs; each is handed on through its
# WINE-prefixed name, which Wine passes under the plain one. DAYLOOM_LOCALE (ru_RU.UTF-8, say)
# runs the program under that locale's ANSI code page; the locale is compiled into the prefix's
# own folder, so the machine needs no generated locales.
# DAYLOOM_SMALL_VOLUME=ask: see below.
set -eu
qt=$1 gcc=$2 pthread=$3
shift 3
: "${WINEPREFIX:?WINEPREFIX names the prefix of the tests}"
export WINEPREFIX WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
winpath() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPATH="$(winpath "$qt/bin");$(winpath "$gcc");$(winpath "$pthread")"
for name in $(compgen -e); do
  case $name in QT_*) export "WINE$name=${!name}" ;; esac
done
export WINEQT_FORCE_STDERR_LOGGING=1
if [ "${1:-}" = --prepare ]; then
  [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
  wineserver -w
  exit 0
fi
if [ -n "${DAYLOOM_LOCALE:-}" ]; then
  locales=$WINEPREFIX/locales
  if [ ! -d "$locales/$DAYLOOM_LOCALE" ]; then
    mkdir -p "$locales"
    localedef -i "${DAYLOOM_LOCALE%%.*}" -f "${DAYLOOM_LOCALE#*.}" "$locales/$DAYLOOM_LOCALE.tmp$$" 2>/dev/null || true
    mv -T "$locales/$DAYLOOM_LOCALE.tmp$$" "$locales/$DAYLOOM_LOCALE" 2>/dev/null || rm -rf "$locales/$DAYLOOM_LOCALE.tmp$$"
  fi
  export LOCPATH=$locales LC_ALL=$DAYLOOM_LOCALE
fi
wine=wine
[ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64 # without the wrapper's note on wine32
# DAYLOOM_SMALL_VOLUME=ask: a full disk for the program, a file system of a few pages mounted for
# this run alone (as root); the program finds its Windows path in DAYLOOM_SMALL_VOLUME.
if [ "${DAYLOOM_SMALL_VOLUME:-}" = ask ]; then
  unset DAYLOOM_SMALL_VOLUME
  volume=$(mktemp -d)
  if mount -t tmpfs -o size=256k,mode=0755 tmpfs "$volume" 2>/dev/null; then
    export DAYLOOM_SMALL_VOLUME=$(winpath "$volume")
    status=0
    "$wine" "$@" || status=$?
    umount -l "$volume"
    rmdir "$volume"
    exit $status
  fi
  rmdir "$volume"
fi
exec "$wine" "$@"
