#!/usr/bin/env bash
# Builds Dayloom with its tests and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
dir=${DAYLOOM_BUILD_DIR:-build}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug ${DAYLOOM_CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" -j "$(nproc)"
cd "$dir"
# A test of the executable that fails is run once more before it counts as failed: about one
# whole parallel suite in a few has seen a window under a fresh Xvfb not appear in time, a
# cause not found yet.
ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2
