#!/usr/bin/env bash
# The program as a user installs it: built for release by scripts/package.sh, installed with
# cmake --install into a staging prefix, and packaged as a .deb.
# 1. Exactly the expected files are installed (the calendar module among them), with a note that the prefix's bin is not on the
#    PATH; every icon has its size; the desktop entry and the AppStream metainfo validate and
#    name the installed icon, executable and entry.
# 2. --version, --help and wrong arguments answer as documented, without a desktop, and create
#    no file; --help names the per-user folder for the installed copy and the folder beside the
#    executable for a loose copy.
# 3. Started from STAGE/bin under Xvfb, as root (who could write anywhere), the installed copy
#    publishes its calendar through the installed module, keeps its data in the per-user folder, ends on SIGTERM with its settings written there, and
#    writes nothing under STAGE.
# 4. The Debian package holds the same files, names its dependencies, and lintian finds no error;
#    its removal tells of the start at logon it leaves in the user's autostart folder.
# 5. No file of the build or the package names a placeholder address, for a build without the
#    addresses (the About message then names the installed README and how to report, the
#    metainfo and the copyright file no URL, the package its builder) and one with them (named
#    in the About message, the metainfo, the copyright file, the change log and the package).
set -u
cd "$(dirname "$0")/../.."
root=$PWD
. "$root/tests/support/session.sh"
passed=0 failed=0
pass() { echo "PASS: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
abort() { echo "FAIL: $*"; for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }

# Tools of the checks, installed as scripts/deps.sh installs the build's.
scripts/deps.sh test || exit 1
need=()
command -v desktop-file-validate >/dev/null || need+=(desktop-file-utils)
command -v appstreamcli >/dev/null || need+=(appstream)
command -v lintian >/dev/null || need+=(lintian)
. "$root/scripts/install_packages.sh"
install_packages ${need[@]+"${need[@]}"} || abort "cannot install ${need[*]}"

build=${DAYLOOM_INSTALL_BUILD_DIR:-build-install}
# A build folder configured earlier keeps its settings: this build has no address, and names
# its builder as Debian's tools do.
builder_name="Dayloom Test Builder" builder_mail=builder@dayloom.test
builder="$builder_name <$builder_mail>"
DEBFULLNAME=$builder_name DEBEMAIL=$builder_mail EMAIL= DAYLOOM_BUILD_DIR=$build \
  DAYLOOM_CMAKE_ARGS="-DDAYLOOM_WEB_ADDRESS= -DDAYLOOM_BUG_ADDRESS= -DDAYLOOM_MAINTAINER=" scripts/package.sh >"$work/package.log" 2>&1 || abort "scripts/package.sh failed"
# The build with the addresses runs beside the checks until section 5.
addressed=$build-addresses
web=https://www.dayloom.test bug=bugs@dayloom.test
DAYLOOM_BUILD_DIR=$addressed DAYLOOM_CMAKE_ARGS="-DDAYLOOM_WEB_ADDRESS=$web -DDAYLOOM_BUG_ADDRESS=$bug -DDAYLOOM_MAINTAINER=" \
  scripts/package.sh >"$work/addressed.out" 2>&1 &
addressed_pid=$!
stage=$work/stage
cmake --install "$build" --prefix "$stage" >"$work/install.log" 2>&1 || abort "cmake --install failed"
grep -q "^-- Note: $stage/bin is not on the PATH" "$work/install.log" \
  && pass "cmake --install into a folder off the PATH says that the menu entry needs it there" \
  || fail "cmake --install said nothing of the PATH: $(cat "$work/install.log")"
rm -f "$work"/*.log

id=org.dayloom.Dayloom
sizes=(16 22 24 32 48 64 128 256)
version=$(sed -n 's/^project(Dayloom VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# 1. The installed files.
expected=$(
  {
    echo bin/dayloom
    # The calendar module, loaded on first use from the libraries' folder beside bin.
    echo "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dayloom/dayloom_ical.so"
    # Calendar sync's module, loaded only when a calendar address is set.
    echo "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/dayloom/dayloom_caldav.so"
    echo share/applications/$id.desktop
    echo share/metainfo/$id.metainfo.xml
    echo share/icons/hicolor/scalable/apps/$id.svg
    for n in "${sizes[@]}"; do echo "share/icons/hicolor/${n}x$n/apps/$id.png"; done
    for f in README.md LICENSE copyright changelog.gz; do echo "share/doc/dayloom/$f"; done
    echo share/man/man1/dayloom.1.gz
  } | sort
)
listing() { (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | sort; }
installed=$(listing "$stage")
if [ "$installed" = "$expected" ]; then pass "cmake --install puts exactly the expected files"
else fail "installed files differ from the expected ones:"; diff <(echo "$expected") <(echo "$installed"); fi
[ -x "$stage/bin/dayloom" ] || fail "bin/dayloom is not executable"

png_size() { # the width and height from a PNG's header, after its signature
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
bad=()
for n in "${sizes[@]}"; do
  [ "$(png_size "$stage/share/icons/hicolor/${n}x$n/apps/$id.png")" = "$n $n" ] || bad+=("$n")
done
grep -q '<svg' "$stage/share/icons/hicolor/scalable/apps/$id.svg" || bad+=(scalable)
((${#bad[@]})) && fail "icons of the wrong size or kind: ${bad[*]}" || pass "every icon is a PNG of its size, the scalable one an SVG"

entry=$stage/share/applications/$id.desktop
if out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ]; then pass "desktop-file-validate accepts the desktop entry"
else fail "desktop-file-validate: $out"; fi
if out=$(appstreamcli validate --no-net "$stage/share/metainfo/$id.metainfo.xml" 2>&1); then pass "appstreamcli validate --no-net accepts the metainfo"
else fail "appstreamcli: $out"; fi
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Icon)" = "$id" ] && [ -x "$stage/bin/$(key Exec)" ] \
  && grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$stage/share/metainfo/$id.metainfo.xml" \
  && pass "the entry names the installed icon and executable, the metainfo the entry" \
  || fail "Icon=$(key Icon) Exec=$(key Exec) or the metainfo's launchable do not match the installed files"

# 2. The command line, without a desktop, in fresh folders that must stay empty.
home=$work/home xdg=$work/xdg cwd=$work/cwd
mkdir -p "$home" "$xdg" "$cwd"
run() { # executable, arguments...: sets status, out, err
  (cd "$cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_DATA_HOME="$xdg" \
    "$@" >"$work/out" 2>"$work/err")
  status=$?; out=$(cat "$work/out"); err=$(cat "$work/err")
}
# Whether a text matches a pattern in which * stands for any text and every other character for
# itself.
matches() {
  local p=${2//\\/\\\\}
  p=${p//\[/\\[}; p=${p//\]/\\]}; p=${p//\?/\\?}
  # shellcheck disable=SC2053
  [[ $1 == $p ]]
}
untouched() { [ -z "$(find "$home" "$xdg" "$cwd" -mindepth 1)" ] && [ "$(listing "$stage")" = "$installed" ]; }
usage="Usage: $stage/bin/dayloom [options]"
# arguments | status | what stdout holds | what stderr holds
while IFS='|' read -r args want_status want_out want_err; do
  # shellcheck disable=SC2086
  run "$stage/bin/dayloom" $args
  if [ "$status" = "$want_status" ] && matches "$out" "$want_out" && matches "$err" "$want_err" && untouched; then
    pass "dayloom $args: status $status"
  else
    fail "dayloom $args: status $status (want $want_status), stdout [$out], stderr [$err]"
    find "$home" "$xdg" "$cwd" -mindepth 1
  fi
done <<EOF
--version|0|Dayloom $version|
-v|0|Dayloom $version|
--help|0|$usage*--version*Data folder: $xdg/Dayloom/data|
-platform offscreen -style fusion --version|0|Dayloom $version|
--bogus|2||dayloom: Unknown option 'bogus'.*$usage*
--version extra|2||dayloom: Unexpected argument 'extra'.*$usage*
-platform|2||dayloom: Missing value after '-platform'.*$usage*
EOF

# A copy in a folder named bin with no installation around it is no installed copy.
mkdir -p "$work/loose/bin"
cp "$stage/bin/dayloom" "$work/loose/bin/"
run "$work/loose/bin/dayloom" --help
[ "$status" = 0 ] && [[ "$out" == *"Data folder: $work/loose/bin/data" ]] && [ ! -e "$work/loose/bin/data" ] \
  && pass "a loose copy names the folder beside it without creating it" \
  || fail "loose copy --help: status $status, [$out]"

# 3. The installed copy under a real X server.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=("$!")
wait_for 10 test -s "$work/display" || abort "no X server"
display=":$(head -n1 "$work/display")"
data=$xdg/Dayloom/data
(cd "$cwd" && exec env -u QT_QPA_PLATFORM DISPLAY="$display" HOME="$home" XDG_DATA_HOME="$xdg" "$stage/bin/dayloom") \
  >"$work/gui.log" 2>&1 &
pid=$!; pids+=("$pid")
if wait_for 20 test -f "$data/today.sch"; then
  # File > Publish Calendar File, from the keyboard: the installed module writes dayloom.ics.
  window=$(DISPLAY=$display xdotool search --all --onlyvisible --pid "$pid" --name '^Dayloom$' | head -n1)
  if [ -n "$window" ] && DISPLAY=$display xdotool windowfocus --sync "$window" key --clearmodifiers alt+f p &&
    wait_for 10 grep -q '^BEGIN:VCALENDAR' "$data/dayloom.ics"; then
    pass "the installed copy loads its calendar module and publishes dayloom.ics"
  else
    fail "File > Publish Calendar File wrote no dayloom.ics: $(ls "$data")"
  fi
  rm -f "$data/data.dat"
  kill -TERM "$pid"
  wait_for 10 sh -c "! kill -0 $pid"
  wait "$pid"; status=$?
  if [ "$status" = 0 ] && [ "$(grep -c $'\r$' "$data/data.dat")" = 12 ] && [ "$(wc -l <"$data/data.dat")" = 12 ]; then
    pass "the installed copy keeps its data in \$XDG_DATA_HOME/Dayloom/data and ends on SIGTERM with twelve lines written"
  else
    fail "after SIGTERM: status $status, data.dat: $(od -c "$data/data.dat" 2>&1 | head -3)"; cat "$work/gui.log"
  fi
else
  fail "the installed copy wrote no today.sch into $data"; cat "$work/gui.log"; ls -AR "$xdg" "$stage/bin"
fi
[ "$(listing "$stage")" = "$installed" ] && [ -z "$(ls -A "$cwd")" ] \
  && pass "the installed copy wrote nothing under the prefix or in its working folder" \
  || fail "files appeared: $(diff <(echo "$installed") <(listing "$stage")) $(ls -A "$cwd")"

# 4. The Debian package.
deb=$build/dayloom_${version}_$(dpkg --print-architecture).deb
if [ -f "$deb" ]; then
  info=$(dpkg-deb --info "$deb")
  missing=()
  for field in "Package: dayloom" "Version: $version" "Section: utils" "Maintainer: " "Description: " \
    "Depends: .*libqt6widgets6" "Depends: .*fonts-liberation" "Depends: .*fonts-dejavu-core" \
    "Recommends: fonts-comic-neue"; do
    grep -q "^ $field" <<<"$info" || missing+=("$field")
  done
  ((${#missing[@]})) && fail "dpkg-deb --info lacks: ${missing[*]}" || pass "the package names itself, its maintainer and its dependencies"
  contents=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort)
  [ "$contents" = "$expected" ] && pass "the package holds the installed files under /usr" \
    || { fail "package contents differ:"; diff <(echo "$expected") <(echo "$contents"); }
  lintian "$deb" >"$work/lintian.out" 2>&1
  if grep -q '^E:' "$work/lintian.out"; then fail "lintian reports errors:"; grep -v '^N' "$work/lintian.out"
  else pass "lintian reports no error"; grep -E '^[WI]:' "$work/lintian.out"; fi
  dpkg-deb -R "$deb" "$work/pkg"
  note=$(sh "$work/pkg/DEBIAN/postrm" remove)
  [[ "$note" == *'"Add to Startup"'*autostart*'"Erase Startup"'* ]] && [ -z "$(sh "$work/pkg/DEBIAN/postrm" purge)" ] \
    && pass "the package's removal tells that the start at logon stays in the autostart folder" \
    || fail "postrm remove said [$note]"
else
  fail "no package $deb"; ls "$build"
fi

# 5. The addresses.
# Whether a file under the folders names example.org: as text, as UTF-16 (Qt's string literals)
# or inside a gzip file.
placeholders() { # folder...
  grep -rlaiF example.org "$@"
  grep -rlaiP 'e\x00x\x00a\x00m\x00p\x00l\x00e\x00\.\x00o\x00r\x00g' "$@"
  find "$@" -name '*.gz' -type f | while read -r f; do zcat "$f" | grep -qaiF example.org && echo "$f"; done
}
# The About message's two lines, from the executable's UTF-16 strings.
about() { strings -el "$1" | grep -E '^(Visit |Report bugs to )'; }
field() { dpkg-deb -f "$1" "$2"; }
trailer() { zcat "$1/usr/share/doc/dayloom/changelog.gz" | sed -n 's/^ -- \(.*\)  .*/\1/p'; }
check_addresses() { # build folder, extracted package, what it is, About lines, metainfo URLs, Source line, Homepage
  local found meta=$2/usr/share/metainfo/$id.metainfo.xml
  found=$(placeholders "$1" "$2")
  [ -z "$found" ] && pass "$3: no file of the build or the package names example.org" \
    || fail "$3: example.org in: $found"
  [ "$(about "$1/dayloom")" = "$4" ] && pass "$3: the About message reads [$4]" \
    || fail "$3: the About message reads [$(about "$1/dayloom")], want [$4]"
  [ "$(grep -E '<url|<image' "$meta")" = "$5" ] && appstreamcli validate --no-net "$meta" >/dev/null 2>&1 \
    && pass "$3: the metainfo names [$5] and validates" \
    || fail "$3: the metainfo names [$(grep -E '<url|<image' "$meta")], want [$5]: $(appstreamcli validate --no-net "$meta" 2>&1)"
  [ "$(grep '^Source:' "$2/usr/share/doc/dayloom/copyright")" = "$6" ] && pass "$3: the copyright file names [$6]" \
    || fail "$3: copyright: $(head -4 "$2/usr/share/doc/dayloom/copyright")"
  [ "$(field "$2.deb" Homepage)" = "$7" ] && pass "$3: the package's home page is [$7]" \
    || fail "$3: Homepage [$(field "$2.deb" Homepage)], want [$7]"
}
if [ -d "$work/pkg" ]; then
  cp "$deb" "$work/pkg.deb"
  maintainer=$(field "$deb" Maintainer)
  check_addresses "$build" "$work/pkg" "without addresses" \
    "Visit /usr/share/doc/dayloom/README.md for info.
Report bugs to whoever built this copy, as that README says" "" "" ""
  [ "$maintainer" = "$builder" ] && [ "$(trailer "$work/pkg")" = "$maintainer" ] \
    && grep -q '^## Reporting bugs' "$work/pkg/usr/share/doc/dayloom/README.md" \
    && pass "without addresses: the package and its change log name the builder, [$maintainer]; the README says how to report" \
    || fail "without addresses: Maintainer [$maintainer], change log [$(trailer "$work/pkg")], or no Reporting bugs in the README"
fi
if wait "$addressed_pid"; then
  deb2=$(ls "$addressed"/dayloom_*.deb)
  dpkg-deb -R "$deb2" "$work/apkg" && cp "$deb2" "$work/apkg.deb"
  check_addresses "$addressed" "$work/apkg" "with addresses" \
    "Visit $web for info.
Report bugs to $bug" "  <url type=\"homepage\">$web/</url>
      <image type=\"source\" width=\"$(png_size desktop/screenshot.png | cut -d' ' -f1)\" height=\"$(png_size desktop/screenshot.png | cut -d' ' -f2)\">$web/screenshots/dayloom.png</image>" \
    "Source: $web/" "$web/"
  want="Dayloom developers <$bug>"
  [ "$(field "$deb2" Maintainer)" = "$want" ] && [ "$(trailer "$work/apkg")" = "$want" ] \
    && pass "with addresses: the package and its change log name [$want]" \
    || fail "with addresses: Maintainer [$(field "$deb2" Maintainer)], change log [$(trailer "$work/apkg")]"
else
  fail "the package with the addresses could not be built:"; cat "$work/addressed.out"
fi

echo "$passed passed, $failed failed"
((failed == 0))
