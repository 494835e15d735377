#!/usr/bin/env bash
# Checks that includes between the source folders go downward only: io, then the control
# model, then the windows, then the program's parts (which never include each other), then the
# composition root, then the desktop's services (platform), then the Qt binding's views and run
# loop. A platform service never includes a view; a part never includes a platform service.
# Prints every include that breaks this and fails, every handler of the windows set outside
# the wiring file, every test of the system (Q_OS_) in a source, where a file per system stands
# instead, chosen by the build, and every source file the build does not name.
set -eu
cd "$(dirname "$0")/../src"
floor() {
  case "$1" in
    io | ical | caldav) echo 1 ;;
    ui) echo 2 ;;
    app) echo 3 ;;
    alerts | views | appearance | calendar | notes | schedule | reminder | logon) echo 4 ;;
    program) echo 5 ;;
    platform | ical_module | caldav_module) echo 6 ;;
    binding) echo 7 ;;
    main.cpp) echo 8 ;;
    *) echo 0 ;;
  esac
}
bad=0
while IFS= read -r file; do
  folder=${file%%/*}
  mine=$(floor "$folder")
  if [ "$mine" = 0 ]; then
    echo "$file: a folder the layer check does not know; give it a floor in $0"
    bad=1
    continue
  fi
  while IFS= read -r target; do
    theirs_folder=${target%%/*}
    [ "$theirs_folder" = "$folder" ] && continue
    theirs=$(floor "$theirs_folder")
    if [ "$theirs" = 0 ]; then
      echo "$file includes \"$target\": not a folder of the program"
      bad=1
    elif [ "$theirs" -ge "$mine" ]; then
      if [ "$theirs" = "$mine" ]; then
        echo "$file includes \"$target\": a part includes a sibling part"
      else
        echo "$file includes \"$target\": an include that goes up"
      fi
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | grep '/' || true)
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)
# Every event of the windows has one writer, the wiring file: a part, the windows or the
# program's other files set no handler of their own.
while IFS= read -r line; do
  echo "$line: a handler set outside program/wiring.cpp"
  bad=1
done < <(grep -rnE '\.on[A-Z][A-Za-z]*[[:space:]]*=[^=]' app alerts views appearance calendar notes \
  schedule reminder logon program | grep -v '^program/wiring\.cpp:' || true)
# What differs by system stands in a file per system (NAME_posix.cpp, NAME_windows.cpp, ...)
# that CMakeLists.txt chooses: no source asks which system it is built for.
while IFS= read -r line; do
  echo "$line: a test of the system; the build chooses a file per system instead"
  bad=1
done < <(grep -rn 'Q_OS_' . | sed 's#^\./##' || true)
while IFS= read -r file; do
  if ! grep -q "src/$file" ../CMakeLists.txt; then
    echo "$file: a source the build does not name in CMakeLists.txt"
    bad=1
  fi
done < <(find . -name '*.cpp' | sed 's#^\./##' | sort)
if [ "$bad" = 0 ]; then
  echo "includes go downward only; every handler is set in program/wiring.cpp; no source tests" \
    "the system, and the build names every source"
fi
exit "$bad"
