#!/usr/bin/env bash
# Builds Dayloom for release with Debian's hardening flags and makes the Debian package
# BUILD/dayloom_VERSION_ARCH.deb (BUILD is build-release unless DAYLOOM_BUILD_DIR says
# otherwise; DAYLOOM_CMAKE_ARGS adds settings of the build, such as the addresses of
# cmake/addresses.cmake). Installs dpkg-dev (dpkg-shlibdeps finds the package's dependencies)
# when missing.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
. scripts/install_packages.sh
if ! command -v dpkg-shlibdeps >/dev/null || ! command -v dpkg-buildflags >/dev/null; then
  install_packages dpkg-dev
fi
dir=${DAYLOOM_BUILD_DIR:-build-release}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The prefix the package installs into, so that the About message names the README where the
# package puts it.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" ${DAYLOOM_CMAKE_ARGS:-} >/dev/null
jobs=$(nproc); ((jobs <= 8)) || jobs=8
cmake --build "$dir" --target dayloom -j "$jobs"
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/dayloom_*.deb
