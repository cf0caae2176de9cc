#!/usr/bin/env bash
# Makes the README's screenshots: builds the game, then runs every scenario file in
# tests/screenshots/ through the headless simulator, whose `screenshot FILE` command draws
# the frame with the game's own drawing code. No window or display is needed.
#
#   scripts/screenshots.sh [--screen WxH] [--out DIR] [SCENARIO.scn ...]
#
# Defaults: a 540x960 screen, pictures into docs/screenshots/, every scenario file.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

screen=540x960
out=docs/screenshots
scenarios=()
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) screen="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    -*) echo "screenshots: unknown option $1" >&2; exit 2 ;;
    *) scenarios+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
  esac
done
if [ ${#scenarios[@]} -eq 0 ]; then
  scenarios=("$root"/tests/screenshots/*.scn)
fi

cmake --preset default >/dev/null
cmake --build build -j "$(nproc)" --target toon-merge >/dev/null
game="$root/build/toon-merge"

mkdir -p "$out"
cd "$out"
failed=0
for scenario in "${scenarios[@]}"; do
  name=$(basename "$scenario" .scn)
  # A scenario names its pictures relative to the output folder.
  if "$game" sim --seed 1 --screen "$screen" "$scenario" >/dev/null; then
    echo "screenshots: $name done"
  else
    echo "screenshots: $name FAILED" >&2
    failed=1
  fi
done
ls -1 "$(pwd)"/*.png 2>/dev/null || true
exit "$failed"
