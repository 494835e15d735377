#!/usr/bin/env bash
# Checks that the documents name the tree: every folder of src, tests and scripts (two levels
# deep; the fuzz corpus's folders are named by its targets) and every script in scripts/ stands
# by its path in ARCHITECTURE.md or README.md. Prints each one not named and fails.
#   scripts/check_tree_named.sh [DOCS]   DOCS is the folder holding the two documents (by
#                                        default the tree's own top folder)
set -eu
cd "$(dirname "$0")/.."
docs=${1:-.}
text=$(cat "$docs/ARCHITECTURE.md" "$docs/README.md")
bad=0
named() {
  # The path as a whole: neither preceded nor followed by more of a name.
  printf '%s\n' "$text" | grep -qE "(^|[^A-Za-z0-9_./-])$(printf '%s' "$1" | sed 's/[.]/\\./g')(/|[^A-Za-z0-9_.-]|$)"
}
while IFS= read -r path; do
  if ! named "$path"; then
    echo "$path is named in neither ARCHITECTURE.md nor README.md"
    bad=1
  fi
done < <({
  find src tests scripts -mindepth 0 -maxdepth 2 -type d
  find scripts -maxdepth 1 -type f
} | sort)
if [ "$bad" = 0 ]; then
  echo "every folder of src, tests and scripts and every script is named"
fi
exit "$bad"
