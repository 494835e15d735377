#!/usr/bin/env bash
# Builds the whole program and its tests with Debian's clang, warnings as errors, in build-clang
# (DAYLOOM_BUILD_DIR names another folder); clang is installed when missing.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
if ! command -v clang++ >/dev/null; then
  . scripts/install_packages.sh
  install_packages clang
fi
dir=${DAYLOOM_BUILD_DIR:-build-clang}
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DDAYLOOM_WERROR=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" >/dev/null
echo "clang: the program and its tests build, warnings as errors"
