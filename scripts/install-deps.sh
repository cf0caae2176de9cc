#!/usr/bin/env bash
# Installs the Debian packages the game needs, and only those that are missing: nothing is
# asked of the package manager when everything is there.
#
#   scripts/install-deps.sh [--for play|test|package]
#
#   --for play   building and playing the game (compiler, CMake, SDL2, stb, CLI11, the font)
#   --for test   also the test suite: GoogleTest, Google Benchmark, Xvfb, xdotool and x11-utils
#                (xev, xprop) for the window test, clang and its runtime for the sanitizer and fuzz builds,
#                clang-tidy and clang-format (the layout check), and the validators of the
#                install test (the default)
#   --for package  building the Debian package (scripts/package.sh): the play packages,
#                GoogleTest for its tests, debhelper, devscripts and lintian
#
# Runs apt-get as root, or through sudo. Where apt-get is missing it names the packages to
# install (Debian's names) and fails; where dpkg is missing too it cannot tell what is
# there, names them and lets the build go on.
set -euo pipefail

purpose=test
while [ $# -gt 0 ]; do
  case "$1" in
    --for)
      purpose="${2:-}"
      shift $(( $# > 1 ? 2 : 1 )) ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "install-deps: unknown option '$1' (--for play|test|package)" >&2; exit 2 ;;
  esac
done

play_packages=(cmake g++ make pkg-config libsdl2-dev libstb-dev libcli11-dev fonts-dejavu-core)
# clang and its runtime libraries build the sanitizer and fuzz targets (libFuzzer).
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils clang libclang-rt-14-dev
               clang-tidy clang-format desktop-file-utils appstream groff-base)
package_packages=(libgtest-dev libgmock-dev dpkg-dev debhelper devscripts lintian)
case "$purpose" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  package) packages=("${play_packages[@]}" "${package_packages[@]}") ;;
  *) echo "install-deps: --for takes play, test or package, not '$purpose'" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null; then
  echo "install-deps: this is not a Debian system (no dpkg-query), so what is installed cannot be told."
  echo "install-deps: the build needs these Debian packages, or their equivalents here:"
  echo "  ${packages[*]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if ! command -v apt-get >/dev/null || { [ -n "$sudo" ] && ! command -v sudo >/dev/null; }; then
  echo "install-deps: these Debian packages are missing; install them, then run this again:" >&2
  echo "  ${missing[*]}" >&2
  if ! command -v apt-get >/dev/null; then
    echo "install-deps: (there is no apt-get here to install them with)" >&2
  else
    echo "install-deps: (as root: apt-get install ${missing[*]})" >&2
  fi
  exit 1
fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
