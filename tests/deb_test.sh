#!/usr/bin/env bash
# The Debian package as a player gets it, unpacked into a temporary folder (dpkg-deb -x, no
# install): it holds the program, the desktop entry, the icons, the metainfo, the manual
# page, the privacy page, a machine-readable copyright file (MIT and the DejaVu font's
# Bitstream Vera licence) and the changelogs; and the packaged program runs: its version,
# a short scenario played headless with its expectations checked, and an icon drawn.
#
#   tests/deb_test.sh PACKAGE.deb VERSION
set -uo pipefail

deb="${1:?usage: deb_test.sh PACKAGE.deb VERSION}"
version="${2:?usage: deb_test.sh PACKAGE.deb VERSION}"
app_id=io.github.toonmerge.ToonMerge
[ -f "$deb" ] || { echo "FAIL: no package $deb (scripts/package.sh deb makes it)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

[ "$(dpkg-deb -f "$deb" Package)" = toon-merge ] || fail "the package is not named toon-merge"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version), not $version-1"
dpkg-deb -x "$deb" "$work/root" || { echo "FAIL: dpkg-deb -x $deb"; exit 1; }
root="$work/root"

files=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
echo "the package holds:"
echo "$files" | sed 's/^/  /'
expected="usr/games/toon-merge
usr/share/applications/$app_id.desktop
usr/share/doc/toon-merge/changelog.Debian.gz
usr/share/doc/toon-merge/changelog.gz
usr/share/doc/toon-merge/copyright
usr/share/lintian/overrides/toon-merge
usr/share/man/man6/toon-merge.6.gz
usr/share/metainfo/$app_id.metainfo.xml
usr/share/toon-merge/privacy.html"
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=$'\n'"usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
done
if [ "$files" != "$(echo "$expected" | sort)" ]; then
  fail "the package's files differ from the expected ones:"
  diff <(echo "$expected" | sort) <(echo "$files") | sed 's/^/  /'
fi

# The copyright file in the machine-readable format, with both licences in full.
copyright="$root/usr/share/doc/toon-merge/copyright"
head -n 1 "$copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not in the machine-readable format"
for licence in MIT Bitstream-Vera; do
  grep -qx "License: $licence" "$copyright" || fail "the copyright file has no $licence licence paragraph"
done
grep -q "Bitstream Vera is a trademark" "$copyright" || fail "the copyright file lacks the font licence's text"
grep -q "Permission is hereby granted, free of charge, to any person obtaining a copy" "$copyright" ||
  fail "the copyright file lacks the MIT licence's text"

zcat "$root/usr/share/doc/toon-merge/changelog.gz" | grep -q "^## \[$version\]" ||
  fail "the upstream changelog has no section for $version"
zcat "$root/usr/share/doc/toon-merge/changelog.Debian.gz" | head -n 1 | grep -q "^toon-merge ($version-1)" ||
  fail "the Debian changelog's newest entry is not $version-1"
zcat "$root/usr/share/man/man6/toon-merge.6.gz" | grep -q "^\.TH TOON-MERGE 6 .*\"toon-merge $version\"" ||
  fail "the manual page is not of section 6, version $version"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo's releases do not name $version"
grep -qx "Icon=$app_id" "$root/usr/share/applications/$app_id.desktop" || fail "the desktop entry names another icon"
grep -q "sends" "$root/usr/share/toon-merge/privacy.html" || fail "the privacy page is not whole"

# The packaged program, run from where it was unpacked.
game="$root/usr/games/toon-merge"
got=$("$game" --version 2>&1)
[ "$got" = "toon-merge $version" ] || fail "toon-merge --version says '$got', not 'toon-merge $version'"
cat >"$work/shot.scn" <<'EOF'
# Two equal toons merge into the next one.
#! --scene GAMEPLAY --rules
place 2 7 4
wait 0.3
holder-toon 4
shoot 2
wait 2
dump
#> board.2 [0,0,0,0,0,0,0,8]
EOF
if ! out=$("$game" sim --check "$work/shot.scn" 2>&1); then
  fail "the packaged sim did not play the scenario: $(echo "$out" | tail -n 5)"
fi
"$game" icon --size 48 --out "$work/icon.png" || fail "the packaged icon command failed"
[ "$(head -c 8 "$work/icon.png" 2>/dev/null | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] ||
  fail "the packaged icon command wrote no PNG file"
[ "$(od -An -tu1 -j16 -N8 "$work/icon.png" 2>/dev/null | awk '{ print $4 "x" $8 }')" = "48x48" ] ||
  fail "the packaged icon command's PNG is not 48x48"

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "deb test: the package holds its files and its program runs"
