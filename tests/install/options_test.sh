#!/usr/bin/env bash
# The arguments as three places name them: the executable's --help, the manual page (its
# synopsis and its options) and the README's command line section. Each gives the same options,
# each option with the same names and the same value or none.
set -u
exe=${1:?usage: options_test.sh EXECUTABLE}
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/support/session.sh"

# Each source is turned into one line per option: its names, then "VALUE" when it takes one,
# sorted; the lines sorted.
normal() { # one option per line: names and a value word
  while read -r line; do
    names=$(grep -oE '(^|[^[:alnum:]])--?[a-z][a-z-]*' <<<"$line" | sed 's/^[^-]*//' | sort -u | tr '\n' ' ')
    value=$(sed -E 's/--?[a-z][a-z-]*//g' <<<"$line" | grep -qE '[[:alpha:]]' && echo VALUE)
    echo "$names$value"
  done | sed 's/ $//' | sort
}

# --help: the lines of its option list, each option's names and value before its description.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --help 2>&1) || fail "--help failed: $help"
from_help=$(sed -n '/^Options:/,/^$/p' <<<"$help" | grep -E '^  +-' |
  sed -E 's/^ +//; s/  .*//; s/,//g; s/<([a-z]+)>/\1/g' | normal)

# The manual page: the tag of each option under OPTIONS, and the options of the synopsis.
page=$root/packaging/dayloom.1
roff() { sed -E 's/^\.[A-Z]+ //; s/\\-/-/g; s/"//g'; }
from_page=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | grep -A1 '^\.TP' | grep -vE '^\.TP|^--' |
  roff | sed 's/,//g' | normal)
synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$page" | grep -v '^\.SH' | roff | tr '\n' ' ' |
  sed -E 's/^dayloom *//')

# The README: the list under "## Command line" and its usage line.
section=$(sed -n '/^## Command line/,/^## /p' "$root/README.md")
from_readme=$(grep -E '^- `-' <<<"$section" | sed -E 's/`: .*//; s/[`,]//g; s/^- //' | normal)
usage=$(grep -m1 -oE '^`dayloom [^`]*`' <<<"$section" | tr -d '`' | sed -E 's/^dayloom *//')

status=0
[ -n "$from_help" ] || { echo "FAIL: no options found in --help: $help"; status=1; }
for source in page readme; do
  var=from_$source
  if [ "${!var}" = "$from_help" ]; then echo "PASS: the $source's options are --help's: $(tr '\n' ';' <<<"$from_help")"
  else echo "FAIL: the $source's options differ from --help's:"; diff <(echo "$from_help") <(echo "${!var}"); status=1; fi
done
# The two synopses name every option in its short and long forms, and the same way.
syn_options() { tr '|' '\n' <<<"$1" | sed -E 's/\]|\[//g' | tr ' ' '\n' | grep -E '^-' | sort; }
want=$(tr ' ' '\n' <<<"$from_help" | grep -E '^-' | sort)
for pair in "manual page:$synopsis" "README:$usage"; do
  if [ "$(syn_options "${pair#*:}")" = "$want" ]; then echo "PASS: the ${pair%%:*}'s synopsis names every option"
  else echo "FAIL: the ${pair%%:*}'s synopsis [${pair#*:}] names $(syn_options "${pair#*:}" | tr '\n' ' ')"; status=1; fi
done
# Brackets and bars as well, in the same order.
flat() { tr 'A-Z[]' 'a-z  ' <<<"$1" | tr -s ' ' | sed 's/^ //; s/ $//'; }
[ "$(flat "$usage")" = "$(flat "$synopsis")" ] && echo "PASS: the README's usage line is the manual page's synopsis" \
  || { echo "FAIL: README [$usage], manual page [$synopsis]"; status=1; }
exit $status
