#!/usr/bin/env bash
# Builds Dayloom with its tests and runs every test, once.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
dir=${DAYLOOM_BUILD_DIR:-build}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug ${DAYLOOM_CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" -j "$(nproc)"
. scripts/run_ctest.sh
run_ctest "$dir" -j "$(nproc)"
