#!/usr/bin/env bash
# Builds Dayloom and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release --target dayloom -j "$(nproc)"
exec build-release/dayloom
