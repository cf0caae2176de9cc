#!/usr/bin/env bash
# Makes the release's files in dist/, each named with the version of project() in
# CMakeLists.txt.
#
#   scripts/package.sh deb [--nocheck]   the Debian package, dist/toon-merge_VERSION-1_ARCH.deb,
#                                        built from a clean copy of the tree and checked by lintian
#   scripts/package.sh web               the web app to host, dist/toon-merge-web-VERSION.tar.gz
#                                        and .zip (of build-web/site/, built first)
#   scripts/package.sh source            the sources of the commit checked out (git archive),
#                                        dist/toon-merge-VERSION.tar.gz
#   scripts/package.sh all               all of them and dist/SHA256SUMS, from a tree with no
#                                        uncommitted change (so that the four agree)
#
#   --nocheck   the package's build runs no test (CI has run them on the same tree already)
#   JOBS=N      builds with N jobs (default: every core)
#
# Installs what is missing first: the packaging tools through scripts/install-deps.sh --for
# package, the web build's tools through scripts/web.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() { sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; }
what="${1:-}"
[ $# -gt 0 ] && shift
nocheck=0
while [ $# -gt 0 ]; do
  case "$1" in
    --nocheck) nocheck=1; shift ;;
    *) echo "package.sh: unknown option '$1' (--help lists them)" >&2; exit 2 ;;
  esac
done
case "$what" in
  deb|web|source|all) ;;
  -h|--help) usage; exit 0 ;;
  "") echo "package.sh: say what to make: deb, web, source or all (--help)" >&2; exit 2 ;;
  *) echo "package.sh: cannot make '$what': deb, web, source or all" >&2; exit 2 ;;
esac

version=$(sed -n 's/^project(toon_merge VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package.sh: no version in CMakeLists.txt's project()" >&2; exit 1; }
in_git() { git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; }
mkdir -p dist
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

make_source() {
  in_git || { echo "package.sh: the source archive is made by git archive, and this is no git work tree" >&2; exit 1; }
  local out="dist/toon-merge-$version.tar.gz"
  git archive --format=tar.gz --prefix="toon-merge-$version/" -o "$out" HEAD
  echo "package.sh: $out ($(git rev-parse --short HEAD))"
}

# The tree as git knows it (tracked files, as they are now), or where there is no git, the
# folder without its builds: no build folder, ccache or node_modules can reach the package.
copy_tree() {  # DEST
  mkdir -p "$1"
  if in_git; then
    git ls-files -z | tar -c --null -T - | tar -x -C "$1"
  else
    tar -c --exclude=./build --exclude='./build-*' --exclude=./dist --exclude=./web/node_modules --exclude=./.git . |
      tar -x -C "$1"
  fi
}

make_deb() {
  scripts/install-deps.sh --for package
  local work="$scratch/deb" arch out options profiles=""
  copy_tree "$work/toon-merge-$version"
  arch=$(dpkg-architecture -qDEB_HOST_ARCH)
  options="noddebs parallel=${JOBS:-$(nproc)}"
  if [ "$nocheck" -eq 1 ]; then
    options+=" nocheck"
    profiles="-Pnocheck"
  fi
  echo "package.sh: building the Debian package in $work"
  (cd "$work/toon-merge-$version" &&
    DEB_BUILD_OPTIONS="$options${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" dpkg-buildpackage -us -uc -b $profiles) \
    >"$work/build.log" 2>&1 || {
    tail -n 60 "$work/build.log"
    echo "package.sh: dpkg-buildpackage failed (the whole output is above, its end)" >&2
    exit 1
  }
  # Any error or warning fails; the overrides in debian/ each say why they are there.
  echo "package.sh: lintian"
  lintian --fail-on error,warning --display-info "$work"/toon-merge_"$version"-*_"$arch".changes
  out=$(cd "$work" && ls toon-merge_"$version"-*_"$arch".deb)
  mv "$work/$out" dist/
  echo "package.sh: dist/$out"
}

make_web() {
  scripts/web.sh --no-serve
  [ -f build-web/site/index.html ] || { echo "package.sh: no web build in build-web/site/" >&2; exit 1; }
  local work="$scratch/web" name="toon-merge-web-$version"
  mkdir -p "$work"
  cp -r build-web/site "$work/$name"
  find "$work/$name" -type f -exec chmod 0644 {} +
  # The same files give the same archives: sorted, dated by the commit, owned by no one.
  local stamp
  stamp=$(git log -1 --format=%cI 2>/dev/null || date -u +%FT%TZ)
  tar -C "$work" --sort=name --mtime="$stamp" --owner=0 --group=0 --numeric-owner -c "$name" |
    gzip -n -9 >"dist/$name.tar.gz"
  rm -f "dist/$name.zip"
  (cd "$work" && find "$name" -exec touch -d "$stamp" {} + && python3 -m zipfile -c "$root/dist/$name.zip" "$name")
  echo "package.sh: dist/$name.tar.gz, dist/$name.zip"
}

case "$what" in
  source) make_source ;;
  deb) make_deb ;;
  web) make_web ;;
  all)
    in_git || { echo "package.sh: a release is made from a git work tree" >&2; exit 1; }
    if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
      echo "package.sh: the tree has uncommitted changes; commit them first, so that the source archive," >&2
      echo "package.sh: the package and the web archive are made of the same files:" >&2
      git status --short --untracked-files=no >&2
      exit 1
    fi
    rm -f dist/toon-merge*"$version"* dist/SHA256SUMS
    make_source
    make_deb
    make_web
    (cd dist && sha256sum "toon-merge-$version.tar.gz" toon-merge_"$version"-*.deb \
       "toon-merge-web-$version.tar.gz" "toon-merge-web-$version.zip" >SHA256SUMS)
    echo "package.sh: dist/SHA256SUMS"
    cat dist/SHA256SUMS ;;
esac
