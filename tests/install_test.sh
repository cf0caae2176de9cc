#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, as a distribution's package is made: the files
# land in the standard places (the privacy policy the game opens among them), the desktop
# entry and the metainfo validate with Debian's tools, the manual page reads without warnings, the icons are PNG files of their sizes, and
# the installed program runs and tells the project's version.
#
#   tests/install_test.sh BUILD_DIR VERSION APP_ID [BINDIR]   (BINDIR: bin, or games in the package)
#
# Exit 77 (skipped) when desktop-file-validate or appstreamcli is missing.
set -uo pipefail

build="${1:?usage: install_test.sh BUILD_DIR VERSION APP_ID}"
version="${2:?}"
app_id="${3:?}"
bindir="${4:-bin}"
for tool in desktop-file-validate appstreamcli groff; do
  if ! command -v "$tool" >/dev/null; then
    echo "install test skipped: $tool is not installed (scripts/install-deps.sh --for test installs it)"
    exit 77
  fi
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  rm -f "$prefix.log"
  echo "FAIL: cmake --install"
  exit 1
fi
rm -f "$prefix.log"

sizes="16 22 24 32 48 64 128 256 512"
expected="$bindir/toon-merge
share/applications/$app_id.desktop
share/doc/toon-merge/CHANGELOG.md
share/doc/toon-merge/LICENSE
share/man/man6/toon-merge.6
share/metainfo/$app_id.metainfo.xml
share/toon-merge/privacy.html"
for size in $sizes; do expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/$app_id.png"; done
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
echo "installed:"
echo "$installed" | sed 's/^/  /'
if [ "$installed" != "$(echo "$expected" | sort)" ]; then
  fail "the installed files differ from the expected ones:"
  diff <(echo "$expected" | sort) <(echo "$installed") | sed 's/^/  /'
fi

desktop="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate $app_id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $app_id.metainfo.xml"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo launches another desktop entry"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"

warnings=$(groff -man -ww -z "$prefix/share/man/man6/toon-merge.6" 2>&1)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
grep -q "^\.TH TOON-MERGE 6 .*\"toon-merge $version\"" "$prefix/share/man/man6/toon-merge.6" ||
  fail "the manual page's title is not of section 6, version $version"

grep -q "Bitstream Vera is a trademark" "$prefix/share/doc/toon-merge/LICENSE" ||
  fail "the licence lacks the embedded font's notice"
# The privacy policy the game opens, where the installed program looks for it.
grep -q "sends" "$prefix/share/toon-merge/privacy.html" || fail "the privacy policy is not installed whole"

# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
for size in $sizes; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -f "$png" ] || continue
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "$png is not a PNG file"
  [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png"), not ${size}x${size}"
done

got=$("$prefix/$bindir/toon-merge" --version 2>&1)
[ "$got" = "toon-merge $version" ] || fail "the installed toon-merge --version says '$got', not 'toon-merge $version'"

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "install test: all files in place and valid"
