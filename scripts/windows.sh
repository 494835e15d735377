#!/usr/bin/env bash
# The Windows build: Dayloom cross-built with MinGW-w64 against a Qt for Windows that this script
# builds from Debian's own qt6-base source, its tests run under Wine, and the portable download.
#
#   scripts/windows.sh        all of it: Qt (when not cached), the build, the tests, the zip, the
#                             installer and their own tests (tests/windows)
#   scripts/windows.sh qt     only the Qt for Windows (and libical), into the cache
#   scripts/windows.sh zip    Qt, the Release build, build-windows-release/dayloom-*.zip and
#                             the installer dayloom-*-setup.exe beside it
#   scripts/windows.sh bench  the zip's build, the bare window of a Release build with the
#                             tests (build-windows-bench), and the start-up benchmark under Wine
#                             (tests/bench/wine_startup_bench.sh; arguments after "bench" go to it)
#
# Qt is installed in ${XDG_CACHE_HOME:-~/.cache}/dayloom/qt-<version>-mingw<gcc>-<hash>, where the
# hash covers Debian's package version, the option set, the compiler's version and the toolchain
# file; a later run finds it there. libical, which the calendar module links, is built the same
# way from Debian's libical3 source, static and with libical's own zone data, into
# .../libical-<version>-mingw<gcc>-<hash>. Packages come from apt-get as root (a deb-src entry for the
# running suite is added when apt-get source needs one). What cannot be installed or fetched
# ends the script with status 3 and a SKIP line, so that a run by hand can tell it from a failing
# test (status 1); under CI either fails the run. DAYLOOM_JOBS (at most 8 by default) caps the
# parallel jobs.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
. scripts/install_packages.sh
what=${1:-all}
case $what in all | qt | zip | bench) ;; *)
  echo "usage: scripts/windows.sh [all|qt|zip|bench [BENCH OPTIONS]]" >&2
  exit 2
  ;;
esac
jobs=${DAYLOOM_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
triple=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v perl >/dev/null || need+=(perl)
command -v dpkg-source >/dev/null || need+=(dpkg-dev)
command -v $triple-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
command -v localedef >/dev/null && [ -d /usr/share/i18n/locales ] || need+=(locales)
command -v icotool >/dev/null || need+=(icoutils)
dpkg -s qt6-base-dev >/dev/null 2>&1 || need+=(qt6-base-dev)
dpkg -s qt6-base-dev-tools >/dev/null 2>&1 || need+=(qt6-base-dev-tools)
if [ "$what" != qt ]; then
  command -v wine >/dev/null || need+=(wine)
  command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ] || need+=(wine64)
  command -v zip >/dev/null || need+=(zip)
  command -v unzip >/dev/null || need+=(unzip)
  command -v Xvfb >/dev/null || need+=(xvfb)
  command -v xdotool >/dev/null || need+=(xdotool)
  command -v makensis >/dev/null || need+=(nsis)
  command -v xprop >/dev/null || need+=(x11-utils)
fi
(install_packages ${need[@]+"${need[@]}"}) || {
  echo "SKIP: the Windows stage cannot install ${need[*]}"
  exit 3
}

# --- Qt for Windows ------------------------------------------------------------------------------
qt_package=$(dpkg-query -W -f '${Version}' qt6-base-dev)
qt_version=${qt_package%%+*}
qt_version=${qt_version%%-*}
gcc_version=$($triple-g++-posix -dumpfullversion)
# What Dayloom needs and no more: Core, Gui, Widgets, Network and Test with the windows and
# offscreen platform plugins. OpenGL is an input, not a feature: turning the feature off leaves
# dynamic GL on, which does not build. Debian's source has no wintab headers (tabletevent).
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DINPUT_opengl=no -DINPUT_openssl=no
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_tabletevent=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF
)
qt_key=$(printf '%s\n' "$qt_package" "$gcc_version" "${qt_options[@]}" "$(cat "$toolchain")" |
  sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/dayloom
qt_prefix=$cache/qt-$qt_version-mingw$gcc_version-$qt_key

# Adds a deb-src entry for the suite this machine runs when apt-get has none, so that
# apt-get source can fetch Debian's qt6-base.
ensure_deb_src() {
  if apt-get source --print-uris "qt6-base=$qt_package" >/dev/null 2>&1; then return 0; fi
  if [ "$(id -u)" != 0 ]; then
    echo "SKIP: apt-get source needs a deb-src entry for this suite: please add one and run apt-get update"
    exit 3
  fi
  . /etc/os-release
  cat >/etc/apt/sources.list.d/dayloom-deb-src.sources <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null || {
    echo "SKIP: apt-get update failed"
    exit 3
  }
}

build_qt() {
  mkdir -p "$cache"
  exec 9>"$cache/qt.lock"
  flock 9 # one build of the cache at a time; a second run waits and then finds it
  if [ -f "$qt_prefix/.complete" ]; then return 0; fi
  echo "Building Qt $qt_version for Windows into $qt_prefix (once; about 6 minutes on 15 cores)"
  ensure_deb_src
  local work=$cache/qt-work-$qt_key
  rm -rf "$work" "$qt_prefix"
  mkdir -p "$work"
  (cd "$work" && apt-get source -q "qt6-base=$qt_package" >source.log 2>&1) ||
    {
      cat "$work/source.log" >&2
      echo "SKIP: Debian's qt6-base source cannot be fetched"
      exit 3
    }
  local src
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base*' | head -n1)
  local start=$SECONDS
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$qt_prefix" "${qt_options[@]}" >"$work/configure.log" 2>&1 ||
    {
      tail -n 60 "$work/configure.log" >&2
      exit 1
    }
  echo "Qt configured in $((SECONDS - start)) s"
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
    {
      grep -B5 -A20 -m3 'error' "$work/build.log" >&2 || tail -n 60 "$work/build.log" >&2
      exit 1
    }
  cmake --install "$work/build" >"$work/install.log" 2>&1
  echo "Qt built and installed in $((SECONDS - start)) s"
  printf '%s\n' "$qt_package" "$gcc_version" "${qt_options[@]}" >"$qt_prefix/.complete"
  rm -rf "$work"
}

# libical for Windows, from the source of the libical-dev this machine builds with.
ical_package=$(dpkg-query -W -f '${Version}' libical-dev 2>/dev/null || true)
ical_source=$(dpkg-query -W -f '${source:Package}' libical-dev 2>/dev/null || true)
ical_options=(
  -DCMAKE_BUILD_TYPE=Release -DSTATIC_ONLY=ON -DUSE_BUILTIN_TZDATA=ON
  -DICAL_GLIB=OFF -DICAL_GLIB_VAPI=OFF -DGOBJECT_INTROSPECTION=OFF -DICAL_BUILD_DOCS=OFF
  -DLIBICAL_BUILD_TESTING=OFF -DWITH_CXX_BINDINGS=OFF
  -DCMAKE_DISABLE_FIND_PACKAGE_ICU=ON -DCMAKE_DISABLE_FIND_PACKAGE_BerkeleyDB=ON
)
ical_key=$(printf '%s\n' "$ical_package" "$gcc_version" "${ical_options[@]}" "$(cat "$toolchain")" |
  sha256sum | cut -c1-12)
ical_version=${ical_package%%-*}
ical_prefix=$cache/libical-${ical_version#*:}-mingw$gcc_version-$ical_key

# Debian's source of libical3. When the mirror has the upstream tarball and the .dsc but not
# the Debian part (the packaging, whose patches do not touch the Windows build), the tarball is
# used once its checksum matches the .dsc's.
fetch_libical() { # work folder; prints the source folder
  local work=$1
  (cd "$work" && apt-get source -q "$ical_source=$ical_package" >source.log 2>&1) || true
  local src
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libical*' | head -n1)
  if [ -z "$src" ]; then
    local dsc orig sum
    dsc=$(find "$work" -maxdepth 1 -name '*.dsc' | head -n1)
    orig=$(find "$work" -maxdepth 1 -name '*.orig.tar.*' | head -n1)
    [ -n "$dsc" ] && [ -n "$orig" ] || return 1
    sum=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/p' "$dsc" | awk -v f="$(basename "$orig")" '$3 == f { print $1 }')
    [ -n "$sum" ] && [ "$(sha256sum <"$orig" | cut -d' ' -f1)" = "$sum" ] || return 1
    echo "Debian's packaging of libical3 cannot be fetched: its upstream tarball, checked against the .dsc, is used" >&2
    tar -C "$work" -xf "$orig"
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libical*' | head -n1)
  fi
  [ -n "$src" ] && echo "$src"
}

build_libical() {
  if [ -f "$ical_prefix/.complete" ]; then return 0; fi
  if [ -z "$ical_package" ]; then
    echo "SKIP: libical-dev is not installed: its source for Windows cannot be named"
    exit 3
  fi
  echo "Building libical $ical_version for Windows into $ical_prefix (once; about 15 s)"
  ensure_deb_src
  local work=$cache/libical-work-$ical_key
  rm -rf "$work" "$ical_prefix"
  mkdir -p "$work"
  local src
  src=$(fetch_libical "$work") || {
    cat "$work/source.log" >&2
    echo "SKIP: Debian's libical3 source cannot be fetched"
    exit 3
  }
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$ical_prefix" "${ical_options[@]}" >"$work/configure.log" 2>&1 &&
    cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 &&
    cmake --install "$work/build" >"$work/install.log" 2>&1 || {
    tail -n 60 "$work"/*.log >&2
    exit 1
  }
  printf '%s\n' "$ical_package" "$gcc_version" "${ical_options[@]}" >"$ical_prefix/.complete"
  rm -rf "$work"
}

build_qt
build_libical
exec 9>&- # no process started from here on (Wine's server, an X server) holds the cache's lock
echo "Qt for Windows: $qt_prefix"
echo "libical for Windows: $ical_prefix"
[ "$what" = qt ] && exit 0

# --- Dayloom for Windows -------------------------------------------------------------------------
gcc_dlls=$(dirname "$($triple-g++-posix -print-file-name=libstdc++-6.dll)")
pthread_dll=$($triple-g++-posix -print-file-name=libwinpthread-1.dll)
runner=$root/scripts/wine_run.sh

# Configures and builds one build folder: TYPE FOLDER [CMAKE ARGS...]
cross_build() {
  local type=$1 dir=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DDAYLOOM_WINDOWS_QT="$qt_prefix" -DDAYLOOM_WINDOWS_LIBICAL="$ical_prefix" -DCMAKE_CROSSCOMPILING_EMULATOR="$runner;$qt_prefix;$gcc_dlls;$(dirname "$pthread_dll")" \
    "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# The download: dayloom.exe with the Qt libraries and plugins it loads and the MinGW runtime, in
# one folder named after the version.
make_zip() {
  local dir=build-windows-release
  cross_build Release "$dir" -DBUILD_TESTING=OFF
  local version
  version=$(sed -n 's/^project(Dayloom VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  local name=dayloom-$version-windows-x64
  local stage=$dir/zip/$name
  rm -rf "$dir/zip" "$dir/$name.zip"
  mkdir -p "$stage/platforms" "$stage/styles"
  cp "$dir/dayloom.exe" "$dir/dayloom_ical.dll" "$dir/dayloom_caldav.dll" "$stage/"
  # libical's zone data, which the calendar module reads beside itself.
  cp -r "$ical_prefix/share/libical/zoneinfo" "$stage/zoneinfo"
  # No network library: the one-instance channel is a named pipe of the system's own.
  for lib in Core Gui Widgets; do cp "$qt_prefix/bin/Qt6$lib.dll" "$stage/"; done
  cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
  cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
  cp "$gcc_dlls/libstdc++-6.dll" "$gcc_dlls/libgcc_s_seh-1.dll" "$pthread_dll" "$stage/"
  $triple-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll
  # The Windows user's readme and the licence with Windows' line ends.
  sed 's/$/\r/' packaging/windows/README.txt >"$stage/README.txt"
  sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
  (cd "$dir/zip" && TZ=UTC zip -q -X -r "../$name.zip" "$name")
  zip_file=$root/$dir/$name.zip
  echo "Windows download: $zip_file ($(du -h "$zip_file" | cut -f1))"
  # The installer of the same files (packaging/windows/dayloom.nsi), beside the zip.
  setup_file=$root/$dir/$name-setup.exe
  makensis -V2 -DVERSION="$version" -DSTAGE="$root/$stage" -DOUTFILE="$setup_file" \
    -DICON="$root/$dir/dayloom.ico" -DCOPYRIGHT="$(grep -m1 '^Copyright' LICENSE)" \
    packaging/windows/dayloom.nsi >"$dir/makensis.log" 2>&1 || {
    cat "$dir/makensis.log" >&2
    exit 1
  }
  echo "Windows installer: $setup_file ($(du -h "$setup_file" | cut -f1))"
}

if [ "$what" = zip ]; then
  make_zip
  exit 0
fi
if [ "$what" = bench ]; then
  shift
  make_zip
  # The yardstick, built as the download is, with the same Qt.
  cmake -S . -B build-windows-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DDAYLOOM_WINDOWS_QT="$qt_prefix" \
    -DDAYLOOM_WINDOWS_LIBICAL="$ical_prefix" >/dev/null
  cmake --build build-windows-bench -j "$jobs" --target bench_bare_window
  bare=build-windows-bench/tests/bench_bare_window.exe
  $triple-strip --strip-unneeded -o "build-windows-bench/bench_bare_window.exe" "$bare"
  exec tests/bench/wine_startup_bench.sh "$@" \
    "$root/build-windows-release/zip/$(basename "${zip_file%.zip}")" \
    "$root/build-windows-bench/bench_bare_window.exe"
fi

# The suite under Wine: every test executable on Qt's offscreen platform, and the ones that need
# real windows under an X server of their own; each test with a timeout.
start=$SECONDS
cross_build Debug build-windows -DDAYLOOM_WERROR=ON
echo "Windows build in $((SECONDS - start)) s"
session=$(mktemp -d)
export WINEPREFIX=$root/build-windows/wine
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -z "${xvfb:-}" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$session"
}
trap cleanup EXIT
exec 3>"$session/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$session/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$session/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$session/display")"
"$runner" "$qt_prefix" "$gcc_dlls" "$(dirname "$pthread_dll")" --prepare
start=$SECONDS
# One zone, with daylight saving, for every program of the suite: the prefix is one Windows
# computer for all of them, and the calendar tests run in Europe/Berlin.
export TZ=Europe/Berlin
. scripts/run_ctest.sh
run_ctest build-windows --timeout 120 -j "$jobs"
echo "Windows suite under Wine in $((SECONDS - start)) s"

make_zip
# The downloads' tests end with 77 when they cannot run here: a skip of this stage outside CI.
status=0
for t in "tests/windows/resources_test.sh $root/build-windows-release/dayloom.exe" \
  "tests/windows/zip_test.sh $zip_file" "tests/windows/installer_test.sh $setup_file"; do
  one=0
  $t || one=$?
  if [ "$one" = 77 ] && [ -z "${CI:-}" ]; then
    echo "SKIP: ${t%% *} cannot run here"
    exit 3
  fi
  [ "$one" = 0 ] || status=$one
done
exit "$status"
