#!/usr/bin/env bash
# Builds Dayloom with its tests and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
dir=${DAYLOOM_BUILD_DIR:-build}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug ${DAYLOOM_CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" -j "$(nproc)"
cd "$dir"
ctest --output-on-failure -j "$(nproc)"
