#!/usr/bin/env bash
# Builds Dayloom and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target dayloom -j "$(nproc)"
exec build/dayloom
