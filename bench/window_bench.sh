#!/usr/bin/env bash
# The game's window against the smallest SDL2 program that opens the same window with the
# same renderer (bench/minimal_sdl.cpp), under Xvfb:
#   - time from start to the first presented frame (median of several runs): for the game,
#     the splash with its pictures, never a plain placeholder,
#   - peak memory (maximum resident set size),
#   - CPU while idle on the main menu, against the minimal program redrawing every frame.
#
#   bench/window_bench.sh [--renderer software|accelerated] [--runs N] [--idle-seconds S]
#
# Builds what it needs into build/ first. Goals: start within 1.5x of the minimal program,
# memory within 10 MiB of it, idle CPU no more than the minimal program's and under 3%.
set -euo pipefail
cd "$(dirname "$0")/.."

renderer=software
runs=5
idle_seconds=10
while [ $# -gt 0 ]; do
  case "$1" in
    --renderer) renderer="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --idle-seconds) idle_seconds="$2"; shift 2 ;;
    *) echo "window_bench: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$renderer" in software|accelerated) ;; *) echo "window_bench: renderer is software or accelerated" >&2; exit 2 ;; esac

for tool in xvfb-run /usr/bin/time pkg-config g++; do
  command -v "$tool" >/dev/null || { echo "window_bench: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

# Everything below runs against one X server.
if [ -z "${WINDOW_BENCH_INNER:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build build -j "$(nproc)" --target toon-merge >/dev/null
  mkdir -p build/bench
  # shellcheck disable=SC2046
  g++ -O2 -std=c++20 -Wall -Wextra -Werror bench/minimal_sdl.cpp -o build/bench/minimal_sdl $(pkg-config --cflags --libs sdl2)
  WINDOW_BENCH_INNER=1 exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" --renderer "$renderer" --runs "$runs" \
    --idle-seconds "$idle_seconds"
fi

game=build/toon-merge
minimal=build/bench/minimal_sdl
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A data folder in which the consent was answered, so that the splash goes on to the menu.
fresh_data_dir() {
  local dir="$work/data-$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  printf 'toon-merge prefs 1\nt\tConsent\t0\ni\tFirstTime\t1\nend\t2\n' >"$dir/prefs"
  echo "$dir"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Start-up: wall seconds of a run that ends at its first presented frame, and its peak memory.
startup() {  # name command...
  local name="$1"; shift
  : >"$work/$name.startup"
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>&1 || { cat "$work/out" >&2; exit 1; }
    local ms
    ms=$(grep -o 'first frame presented after [0-9.]*' "$work/out" | awk '{ print $5 }')
    [ -n "$ms" ] || { echo "window_bench: $name never said it presented a frame" >&2; cat "$work/out" >&2; exit 1; }
    echo "$ms $(cat "$work/time")" >>"$work/$name.startup"
  done
}

# CPU per cent of one core over the idle window, and the peak memory of the whole run.
ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
idle() {  # name settle_seconds prepare command...
  local name="$1" settle="$2" prepare="$3"; shift 3
  /usr/bin/time -f "%M" -o "$work/$name.rss" "$@" >"$work/$name.idle.out" 2>&1 &
  local timer=$!
  pids+=("$timer")
  local pid=""
  for _ in $(seq 50); do
    pid=$(pgrep -P "$timer" | head -n 1 || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "window_bench: $name did not start" >&2; exit 1; }
  "$prepare"
  sleep "$settle"
  local t0 t1 hz
  hz=$(getconf CLK_TCK)
  t0=$(ticks_of "$pid")
  sleep "$idle_seconds"
  t1=$(ticks_of "$pid")
  kill -TERM "$pid"
  wait "$timer" || true
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$idle_seconds" 'BEGIN { printf "%.2f\n", (b - a) * 100 / hz / s }' \
    >"$work/$name.cpu"
}

nothing() { :; }
# Presses Play on the main menu, where the game lists it (play --dump-ui).
press_play() {
  local at="" window=""
  for _ in $(seq 100); do
    at=$(awk '$1 == "button" && $2 == "PlayButton" { printf "%d %d", $3 + $5 / 2, $4 + $6 / 2 }' "$work/ui" 2>/dev/null || true)
    window=$(xdotool search --onlyvisible --name '^Toon Merge$' 2>/dev/null | head -n 1 || true)
    [ -n "$at" ] && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$at" ] || { echo "window_bench: the main menu never showed its Play button" >&2; exit 1; }
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $at click 1
  for _ in $(seq 100); do
    head -n 1 "$work/ui" | grep -qx "scene GAMEPLAY" && return 0
    sleep 0.1
  done
  echo "window_bench: Play did not open the play scene" >&2
  exit 1
}

startup minimal "$minimal" --renderer "$renderer" --exit-after-first-frame
# The game at the minimal program's size; --verbose puts its log lines (the one that says when
# the first frame was presented among them) on the terminal too.
startup game "$game" play --renderer "$renderer" --window 540x960 --verbose --data-dir "$(fresh_data_dir start)" \
  --exit-after-first-frame
# The minimal program redraws every frame. The game sits on its main menu (the splash takes
# three seconds, the menu's entrance about one more), where ornaments keep turning; then in
# a new game with nothing moving but the toons' blinks (the spawn effect lasts two seconds).
idle minimal 1 nothing "$minimal" --renderer "$renderer" --seconds $((idle_seconds + 5))
idle game 6 nothing "$game" play --renderer "$renderer" --window 540x960 --verbose --data-dir "$(fresh_data_dir idle)"
have_xdotool=""
if command -v xdotool >/dev/null; then
  have_xdotool=yes
  idle still 4 press_play "$game" play --renderer "$renderer" --window 540x960 --verbose --data-dir "$(fresh_data_dir still)" --dump-ui "$work/ui"
fi

median_of() { awk "{ print \$$1 }" "$work/$2.startup" | median; }
min_first=$(median_of 1 minimal)
game_first=$(median_of 1 game)
min_wall=$(awk '{ print $2 * 1000 }' "$work/minimal.startup" | median)
game_wall=$(awk '{ print $2 * 1000 }' "$work/game.startup" | median)
min_rss=$(awk '{ printf "%.1f\n", $1 / 1024 }' "$work/minimal.rss")
game_rss=$(awk '{ printf "%.1f\n", $1 / 1024 }' "$work/game.rss")
min_cpu=$(cat "$work/minimal.cpu")
game_cpu=$(cat "$work/game.cpu")

verdict() { if awk "BEGIN { exit !($1) }"; then echo "met"; else echo "MISSED"; fi; }
ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }
frames() { grep -o 'window: [0-9]* frames, [0-9]* drawn' "$work/$1.idle.out" | tail -n 1 | cut -d' ' -f2- || true; }
printf 'renderer: %s (%s), %s runs, idle %s s\n' "$renderer" \
  "$(grep -o 'window: [a-z]* renderer.*' "$work/game.idle.out" | head -n 1 | cut -d' ' -f2-)" "$runs" "$idle_seconds"
printf '%-40s %12s %12s %7s  %s\n' "" "minimal" "game" "ratio" "goal"
printf '%-40s %9.1f ms %9.1f ms %7s  %s\n' "first frame presented (from main)" "$min_first" "$game_first" \
  "$(ratio "$game_first" "$min_first")" "$(verdict "$game_first <= 1.5 * $min_first") (<= 1.5x)"
printf '%-40s %9.0f ms %9.0f ms %7s  %s\n' "start to exit after it (wall)" "$min_wall" "$game_wall" \
  "$(ratio "$game_wall" "$min_wall")" "(for reference)"
printf '%-40s %8.1f MiB %8.1f MiB %7s  %s\n' "peak memory (max RSS, main menu run)" "$min_rss" "$game_rss" \
  "+$(awk "BEGIN { printf \"%.1f\", $game_rss - $min_rss }")" "$(verdict "$game_rss <= $min_rss + 10") (<= +10 MiB)"
printf '%-40s %10.2f %% %10.2f %% %7s  %s\n' "CPU, main menu (ornaments turning)" "$min_cpu" "$game_cpu" "" \
  "$(verdict "$game_cpu <= $min_cpu") (<= minimal redrawing every frame)"
if [ -n "$have_xdotool" ]; then
  still_cpu=$(cat "$work/still.cpu")
  printf '%-40s %12s %10.2f %% %7s  %s\n' "CPU, new game, nothing moving" "" "$still_cpu" "" \
    "$(verdict "$still_cpu < 3 && $still_cpu <= $min_cpu") (< 3%)"
fi
echo "frames run and drawn: main menu run $(frames game)${have_xdotool:+, still game run $(frames still)}"
exit 0
