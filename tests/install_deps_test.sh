#!/usr/bin/env bash
# scripts/install-deps.sh on machines of every kind, with the package tools stubbed: nothing
# is asked of apt-get when everything is installed; `--for play` asks for no test tool;
# without apt-get the missing packages are named and the exit is 1 (not 127); without dpkg
# the packages are named and the build goes on; missing packages are installed through
# apt-get, with sudo when not root. scripts/web.sh names its missing packages too.
#
#   tests/install_deps_test.sh SOURCE_DIR
set -uo pipefail

script="${1:?usage: install_deps_test.sh SOURCE_DIR}/scripts/install-deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# A bin folder with only the tools the script may use, and stubs of the package tools that
# note what they were asked in $work/log. STUB_INSTALLED lists the installed packages.
make_bin() {  # NAME TOOL...
  local bin="$work/$1"
  shift
  mkdir -p "$bin"
  for tool in bash env grep sed dirname; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  for tool in "$@"; do
    rm -f "$bin/$tool"  # a stub is a file of its own, never written through a link
    case "$tool" in
      dpkg-query) printf '%s\n' '#!/bin/bash' 'echo "dpkg-query $*" >>"$STUB_LOG"' \
                    'for p in $STUB_INSTALLED; do [ "$p" = "${@: -1}" ] && { printf "install ok installed"; exit 0; }; done' \
                    'exit 1' >"$bin/dpkg-query" ;;
      apt-get) printf '%s\n' '#!/bin/bash' 'echo "apt-get $*" >>"$STUB_LOG"' >"$bin/apt-get" ;;
      sudo) printf '%s\n' '#!/bin/bash' 'echo "sudo $1" >>"$STUB_LOG"' '"$@"' >"$bin/sudo" ;;
      id) printf '%s\n' '#!/bin/bash' 'echo "${STUB_UID:-0}"' >"$bin/id" ;;
    esac
    chmod +x "$bin/$tool"
  done
  echo "$bin"
}

every_package="cmake g++ make pkg-config libsdl2-dev libstb-dev libcli11-dev fonts-dejavu-core googletest libgtest-dev
  libgmock-dev libbenchmark-dev xvfb xdotool x11-utils clang libclang-rt-14-dev clang-tidy clang-format desktop-file-utils appstream groff-base"
play_only="cmake g++ make pkg-config libsdl2-dev libstb-dev libcli11-dev fonts-dejavu-core"

# Runs the script with PATH=BIN; sets code, out (stdout and stderr) and log.
run() {  # BIN INSTALLED UID ARGS...
  local bin="$1" installed="$2" uid="$3"
  shift 3
  : >"$work/log"
  out=$(PATH="$bin" STUB_LOG="$work/log" STUB_INSTALLED="$installed" STUB_UID="$uid" bash "$script" "$@" 2>&1)
  code=$?
  log=$(cat "$work/log")
}

debian=$(make_bin debian dpkg-query apt-get sudo id)
no_apt=$(make_bin no-apt dpkg-query id)
no_dpkg=$(make_bin no-dpkg id)

# Everything installed: the package manager is never asked, for either purpose.
for purpose in play test; do
  run "$debian" "$every_package" 1000 --for "$purpose"
  [ "$code" -eq 0 ] || fail "--for $purpose with everything installed: exit $code: $out"
  echo "$log" | grep -q "apt-get\|sudo" && fail "--for $purpose with everything installed asked: $log"
done

# Playing asks only for what playing needs.
run "$debian" "$play_only" 1000 --for play
[ "$code" -eq 0 ] || fail "--for play with the play packages installed: exit $code: $out"
for tool in googletest libgtest-dev libbenchmark-dev xvfb xdotool clang clang-tidy; do
  echo "$log" | grep -qw -- "$tool" && fail "--for play asked about $tool"
done
# The test suite (the default) needs the rest, installed through sudo when not root.
run "$debian" "$play_only" 1000
[ "$code" -eq 0 ] || fail "test packages missing: exit $code: $out"
echo "$log" | grep -q "^sudo apt-get" || fail "not root, and apt-get was not run through sudo: $log"
echo "$log" | grep -q "^apt-get install .* googletest .* groff-base$" ||
  fail "the missing test packages were not installed: $log"
echo "$log" | grep "^apt-get install" | grep -qw cmake && fail "an installed package was installed again: $log"
# As root, without sudo.
run "$debian" "" 0 --for play
echo "$log" | grep -q "^sudo" && fail "root ran sudo: $log"
echo "$log" | grep -q "^apt-get install -y -qq --no-install-recommends $play_only$" ||
  fail "as root the play packages were not installed: $log"

# No apt-get: the missing packages are named, exit 1.
run "$no_apt" "cmake g++" 0 --for play
[ "$code" -eq 1 ] || fail "without apt-get: exit $code, not 1: $out"
echo "$out" | grep -q "^  make pkg-config libsdl2-dev libstb-dev libcli11-dev fonts-dejavu-core$" ||
  fail "without apt-get the missing packages are not named: $out"
echo "$out" | grep -q "no apt-get" || fail "without apt-get the reason is not given: $out"
run "$no_apt" "$every_package" 0
[ "$code" -eq 0 ] || fail "without apt-get but with everything installed: exit $code: $out"

# Not root and no sudo: named with the command to run as root.
run "$(make_bin no-sudo dpkg-query apt-get id)" "" 1000 --for play
[ "$code" -eq 1 ] || fail "without sudo: exit $code, not 1: $out"
echo "$out" | grep -q "as root: apt-get install cmake" || fail "without sudo the command is not given: $out"

# No dpkg at all: the packages are named and the build goes on.
run "$no_dpkg" "" 1000 --for play
[ "$code" -eq 0 ] || fail "without dpkg: exit $code, not 0: $out"
echo "$out" | grep -q "$play_only" || fail "without dpkg the packages are not named: $out"

# The web build's script names what it misses the same way where apt-get is missing.
out=$(PATH="$no_apt" STUB_LOG="$work/log" STUB_INSTALLED="" bash "$(dirname "$script")/web.sh" --no-serve 2>&1)
code=$?
[ "$code" -eq 1 ] || fail "web.sh without apt-get: exit $code, not 1: $out"
echo "$out" | grep -q "no apt-get" && echo "$out" | grep -qw emscripten ||
  fail "web.sh without apt-get does not name the missing packages: $out"

# A bad option.
run "$debian" "" 0 --for everything
[ "$code" -eq 2 ] || fail "--for everything: exit $code, not 2"
echo "$out" | grep -q "play, test or package, not 'everything'" || fail "--for everything: $out"

# The package build asks for the play packages and the packaging tools, not the test tools.
run "$debian" "$play_only" 0 --for package
echo "$log" | grep -q "^apt-get install -y -qq --no-install-recommends libgtest-dev libgmock-dev dpkg-dev debhelper devscripts lintian$" ||
  fail "--for package did not install the packaging tools alone: $log"

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "install-deps test: passed"
