#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and opens it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --for play
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target toon-merge
exec build/toon-merge play "$@"
