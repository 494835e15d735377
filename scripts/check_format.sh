#!/usr/bin/env bash
# Checks that every C++ source matches .clang-format; lists the files that differ. Installs
# clang-format with apt-get when it is missing and this runs as root.
set -eu
cd "$(dirname "$0")/.."
. scripts/install_packages.sh
command -v clang-format >/dev/null || install_packages clang-format
bad=0
while IFS= read -r f; do
  if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "$f differs from .clang-format (cmake --build BUILD --target format mends it)"
    bad=1
  fi
done < <(git ls-files '*.cpp' '*.h')
[ "$bad" = 0 ] && echo "every source matches .clang-format"
exit "$bad"
