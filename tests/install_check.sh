#!/usr/bin/env bash
# Installs the build as a packager does, into a temporary DESTDIR with the prefix /usr, and
# checks what lands there: exactly the expected files; a desktop entry and metainfo that
# validate with no warning and agree on the application id, icon and binary; icons of the
# sizes their folders name; a manual page that renders with no warning; and a program that
# tells its version and usage without a display.
#
# Usage: install_check.sh BUILD-DIR VERSION BINDIR DATADIR MANDIR EXPECTED-FILE-LIST
set -uo pipefail

if [ $# -ne 6 ]; then
  echo "usage: $0 BUILD-DIR VERSION BINDIR DATADIR MANDIR EXPECTED-FILE-LIST" >&2
  exit 2
fi
BUILD=$1 VERSION=$2 EXPECTED=$6
ID=io.github.jogak.Jogak

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# quiet DESCRIPTION COMMAND...: passes when the command succeeds and prints nothing at all.
quiet() {
  local what=$1 out rc
  shift
  out=$("$@" 2>&1)
  rc=$?
  if [ "$rc" -eq 0 ] && [ -z "$out" ]; then
    pass "$what"
  else
    fail "$what (exit $rc)"
    [ -n "$out" ] && sed 's/^/      /' <<<"$out"
  fi
}

for tool in cmake desktop-file-validate appstreamcli groff identify strings realpath; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/jogak-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
ROOT=$WORK/root

# An install folder relative to the prefix /usr, or an absolute one, seen from DESTDIR.
under_root() { case $1 in /*) echo "${1#/}" ;; *) echo "usr/$1" ;; esac; }
BINDIR=$(under_root "$3") DATADIR=$(under_root "$4") MANDIR=$(under_root "$5")

echo "== install"
if DESTDIR=$ROOT cmake --install "$BUILD" --prefix /usr >"$WORK/install.log" 2>&1; then
  pass "DESTDIR=... cmake --install $BUILD --prefix /usr"
else
  fail "cmake --install"
  cat "$WORK/install.log"
  exit 1
fi

sed -e '/^#/d' -e "s|@BINDIR@|$BINDIR|; s|@DATADIR@|$DATADIR|; s|@MANDIR@|$MANDIR|" "$EXPECTED" | sort >"$WORK/expected"
(cd "$ROOT" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$WORK/installed"
if diff -u "$WORK/expected" "$WORK/installed" >"$WORK/files.diff"; then
  pass "exactly the $(wc -l <"$WORK/installed") expected files are installed"
else
  fail "the installed files differ from the expected ones (- expected, + installed)"
  sed 's/^/      /' "$WORK/files.diff"
fi

echo "== desktop entry and metainfo"
DESKTOP=$ROOT/$DATADIR/applications/$ID.desktop
METAINFO=$ROOT/$DATADIR/metainfo/$ID.metainfo.xml
quiet "desktop-file-validate $ID.desktop" desktop-file-validate "$DESKTOP"
# appstreamcli marks each finding with a letter: E error, W warning, I info; P (pedantic)
# remarks only the capital letter that the id must have.
# <developer> came with AppStream 1.0; an older validator (Debian 12 has 0.16) knows only
# <developer_name>, which the metainfo keeps beside it, and notes the newer tag as unknown.
appstream_version=$(appstreamcli --version 2>/dev/null | sed -n 's/^AppStream version: *//p')
older_appstream() { [ "${appstream_version%%.*}" = 0 ]; }
appstream_findings() {
  local out rc
  out=$(appstreamcli "$1" --no-net "$2" 2>&1)
  rc=$?
  grep -E '^[EWI]: ' <<<"$out" | { if older_appstream; then grep -v ': unknown-tag developer$'; else cat; fi; }
  return $rc
}
quiet "appstreamcli validate --no-net $ID.metainfo.xml" appstream_findings validate "$METAINFO"
quiet "appstreamcli validate-tree --no-net on the installed tree" appstream_findings validate-tree "$ROOT"
# Pedantic, the one remark is the one the id's capital letter earns.
pedantic=$(appstreamcli validate --pedantic --no-net "$METAINFO" 2>&1 | grep -E '^[EWIP]: ' |
  { if older_appstream; then grep -v ': unknown-tag developer$'; else cat; fi; })
expected_pedantic="P: $ID:3: cid-contains-uppercase-letter $ID"
[ "$pedantic" = "$expected_pedantic" ] && pass "appstreamcli validate --pedantic: only the id's capital letter" ||
  fail "appstreamcli validate --pedantic says: $pedantic"
# What the software centres show: the developer, the release's notes, and Korean beside English.
grep -q '<developer id="io.github.jogak">' "$METAINFO" && grep -q '<name>The Jogak authors</name>' "$METAINFO" &&
  pass "the metainfo names its developer, io.github.jogak" || fail "the metainfo has no <developer id=\"io.github.jogak\"> with a <name>"
release_notes=$(sed -n '/<release /,/<\/release>/p' "$METAINFO")
grep -q '<description>' <<<"$release_notes" && grep -q '<p xml:lang="ko">' <<<"$release_notes" &&
  pass "the release is described, in Korean too" || fail "the release has no description in English and Korean"
for tag in summary p; do
  grep -q "<$tag xml:lang=\"ko\">" "$METAINFO" && pass "the metainfo's <$tag> has a Korean translation" ||
    fail "the metainfo's <$tag> has no Korean translation"
done
entry() { sed -n "s/^$1=//p" "$DESKTOP"; }
[ "$(entry Icon)" = "$ID" ] && pass "the entry's icon is $ID" || fail "the entry's icon is '$(entry Icon)', not $ID"
read -r program field <<<"$(entry Exec)"
[ -x "$ROOT/$BINDIR/$program" ] && pass "the entry runs $BINDIR/$program" ||
  fail "the entry runs '$program', which is not installed in $BINDIR"
# A file manager opens a bitmap with the game: one local file, given as its path.
[ "$field" = "%f" ] && pass "the entry hands the game one file (%f)" ||
  fail "the entry's command '$(entry Exec)' does not end in %f"
[ "$(entry MimeType)" = "image/bmp;image/x-bmp;image/x-ms-bmp;" ] && pass "the entry opens bitmaps: $(entry MimeType)" ||
  fail "the entry's MimeType is '$(entry MimeType)', not the bitmap types"
grep -q "<id>$ID</id>" "$METAINFO" && pass "the metainfo's id is $ID" || fail "the metainfo's id is not $ID"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$METAINFO" &&
  pass "the metainfo launches $ID.desktop" || fail "the metainfo does not launch $ID.desktop"
grep -Eq "<release version=\"$VERSION\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"" "$METAINFO" &&
  pass "the metainfo's release is $VERSION" || fail "the metainfo has no release $VERSION with a date"
categories=$(grep -o '<category>[^<]*</category>' "$METAINFO" | sed 's/<[^>]*>//g' | tr '\n' ';')
[ "$categories" = "$(entry Categories)" ] && pass "the metainfo's categories are the entry's: $categories" ||
  fail "the metainfo's categories '$categories' are not the entry's '$(entry Categories)'"

echo "== a packager's build, tests off"
# A distribution's build runs the test target whatever the project's tests are: it must be
# there, and pass, with the tests off too.
SOURCE=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$BUILD/CMakeCache.txt")
if cmake -S "$SOURCE" -B "$WORK/packager" -G Ninja -DJOGAK_BUILD_TESTS=OFF >"$WORK/packager.log" 2>&1 &&
  cmake --build "$WORK/packager" --target test >>"$WORK/packager.log" 2>&1; then
  pass "configured with JOGAK_BUILD_TESTS=OFF, the test target runs"
else
  fail "with JOGAK_BUILD_TESTS=OFF the test target fails"
  sed 's/^/      /' "$WORK/packager.log" | tail -20
fi

echo "== icons"
for png in "$ROOT/$DATADIR"/icons/hicolor/*/apps/$ID.png; do
  folder=$(basename "$(dirname "$(dirname "$png")")")
  size=$(identify -format '%wx%h' "$png" 2>/dev/null)
  [ "$size" = "$folder" ] && pass "icon $folder is $size" || fail "icon $folder is '$size'"
done
SVG=$ROOT/$DATADIR/icons/hicolor/scalable/apps/$ID.svg
grep -q '<svg ' "$SVG" && pass "the scalable icon is an SVG" || fail "the scalable icon holds no <svg>"

echo "== manual page"
PAGE=$ROOT/$MANDIR/man6/jogak.6
quiet "groff -ww -z -man jogak.6" groff -ww -z -man "$PAGE"
quiet "groff -ww -z -man -Tutf8 jogak.6" groff -ww -z -man -Tutf8 "$PAGE"
grep -q "^\.TH JOGAK 6 .*\"jogak $VERSION\"" "$PAGE" && pass "the manual page is of version $VERSION" ||
  fail "the manual page's title line does not name version $VERSION"

echo "== the installed program, with no display"
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$ROOT/$BINDIR/jogak" "$@"; }
out=$(nodisplay --version 2>"$WORK/err")
rc=$?
if [ "$rc" -eq 0 ] && [ "$out" = "jogak $VERSION" ] && [ ! -s "$WORK/err" ]; then
  pass "jogak --version prints \"$out\""
else
  fail "jogak --version: exit $rc, printed '$out', errors '$(cat "$WORK/err")'; expected \"jogak $VERSION\""
fi
out=$(nodisplay --help 2>"$WORK/err")
rc=$?
if [ "$rc" -eq 0 ] && [ "${out%%$'\n'*}" = "Usage: jogak [--help | --version | PICTURE.bmp]" ] && [ ! -s "$WORK/err" ]; then
  pass "jogak --help prints its usage"
else
  fail "jogak --help: exit $rc, printed '$out', errors '$(cat "$WORK/err")'"
fi

# Started to play with no display at all, as from a console or a service: one line that
# says so, status 1, and no abort (which would leave a core dump behind).
# A DISPLAY left over from a session that has ended names a server that is not there.
for platform in default stale xcb wayland; do
  if [ "$platform" = default ]; then
    out=$(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$ROOT/$BINDIR/jogak" picture.bmp 2>&1)
  elif [ "$platform" = stale ]; then
    out=$(cd "$WORK" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:65000 "$ROOT/$BINDIR/jogak" 2>&1)
  else
    out=$(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$WORK" QT_QPA_PLATFORM=$platform \
      "$ROOT/$BINDIR/jogak" 2>&1)
  fi
  rc=$?
  if [ "$rc" -eq 1 ] && [ "$(wc -l <<<"$out")" -eq 1 ] && [[ $out == "jogak: cannot show the game: "* ]]; then
    pass "with no display ($platform) jogak says so and exits 1: $out"
  else
    fail "with no display ($platform): exit $rc, printed:"
    sed 's/^/      /' <<<"$out"
  fi
done

# The game looks for the solver's tables where they were installed, as seen from its own
# folder: the path it holds is the one from BINDIR to DATADIR/jogak.
tables_from_bin=$(realpath -m --relative-to="/$BINDIR" "/$DATADIR/jogak")
strings "$ROOT/$BINDIR/jogak" >"$WORK/strings"
if [ -f "$ROOT/$DATADIR/jogak/patterns-4x4.bin" ] && grep -qxF "$tables_from_bin" "$WORK/strings"; then
  pass "the game looks for its tables in $tables_from_bin from its folder, where they are"
else
  fail "the game does not look for its tables in $tables_from_bin from $BINDIR, or they are not there"
fi

if [ "$failures" -gt 0 ]; then
  echo "FAILED ($failures failed check(s))"
  exit 1
fi
echo "all checks passed"
