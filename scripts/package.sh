#!/usr/bin/env bash
# Builds Dayloom for release with Debian's hardening flags and makes the Debian package
# BUILD/dayloom_VERSION_ARCH.deb (BUILD is build-release unless DAYLOOM_BUILD_DIR says
# otherwise). Installs dpkg-dev (dpkg-shlibdeps finds the package's dependencies) when missing.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
. scripts/install_packages.sh
if ! command -v dpkg-shlibdeps >/dev/null || ! command -v dpkg-buildflags >/dev/null; then
  install_packages dpkg-dev
fi
dir=${DAYLOOM_BUILD_DIR:-build-release}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
jobs=$(nproc); ((jobs <= 8)) || jobs=8
cmake --build "$dir" --target dayloom -j "$jobs"
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/dayloom_*.deb
