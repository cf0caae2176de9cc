#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs the whole test suite twice:
# in the optimised build (GCC), with the Debian package's check and the web app's browser
# tests after it, then under the address and undefined-behaviour sanitizers (clang), and
# then fuzzes each fuzz target for FUZZ_SECONDS (default 30). Any failure, any sanitizer
# finding and any fuzz finding fails the run; a fuzz finding leaves its input in
# build-debug/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-30}

scripts/install-deps.sh --for test
scripts/check_format.sh

cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

# The Debian package, built from a clean copy of the tree without running its tests (the
# suite above ran them on the same tree) and checked by lintian; then unpacked and its
# program run.
JOBS="$jobs" scripts/package.sh deb --nocheck
version=$(sed -n 's/^project(toon_merge VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
bash tests/deb_test.sh "dist/toon-merge_${version}-1_$(dpkg-architecture -qDEB_HOST_ARCH).deb" "$version"

# The web app in a real browser: its own build (emscripten) and Debian's Chromium, both
# installed by web.sh; its frames are compared with the simulator of the build above.
scripts/web.sh --test

cmake --preset debug
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1
for seeds in build-debug/tests/fuzz/*.seeds; do
  name=$(basename "$seeds" .seeds)
  mapfile -t seed_dirs < "$seeds"
  mkdir -p "build-debug/fuzz/$name"
  log="build-debug/fuzz/$name.log"
  echo "fuzzing $name for $fuzz_seconds s"
  if ! "build-debug/tests/fuzz/${name}_fuzz" -max_total_time="$fuzz_seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="build-debug/fuzz/$name-" "build-debug/fuzz/$name" "${seed_dirs[@]}" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz finding in $name: its input is in build-debug/fuzz/, the whole output in $log"
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$log"
done
