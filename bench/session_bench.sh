#!/usr/bin/env bash
# Memory of a whole session: the game in a window under Xvfb with an audio device open
# (SDL_AUDIODRIVER=dummy) goes through the splash and the main menu, then is played with
# real clicks for a number of minutes: shots into random columns, every dialog answered
# (claim, play again, closing advertisements). Reports its peak memory (maximum resident set
# size) against the smallest SDL2 program with the same window (bench/minimal_sdl.cpp), and
# the resident memory at the end of the splash, on the menu and after each minute of play.
# Both windows are 540x960 (the minimal program's size), or --window WxH; `--window default`
# lets the game size its first window from the display as a new player's game does (9:16 at
# 85 % of the usable height: 612x1088 on the bench's 720x1280 screen), the minimal program's
# then made that size too. `--frame-times` also has the game list when each frame ended
# (`play --frame-times`) and reports the session's longest gap between two frame ends after
# the first frame, and how many exceed 33 ms; the listing itself takes memory (about 1 MiB in
# ten minutes), so the peak is not comparable then.
#
#   bench/session_bench.sh [--renderer software|accelerated] [--minutes M] [--window WxH|default] [--frame-times] [--binary PATH]
#
# Builds what it needs into build/ first (toon-merge unless --binary is given). Goal: the
# session's peak within 10 MiB of the minimal program's.
set -euo pipefail
cd "$(dirname "$0")/.."

renderer=software
minutes=10
window_size=540x960
binary=""
frame_times=""
while [ $# -gt 0 ]; do
  case "$1" in
    --renderer) renderer="$2"; shift 2 ;;
    --minutes) minutes="$2"; shift 2 ;;
    --window) window_size="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    --frame-times) frame_times=1; shift ;;
    *) echo "session_bench: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$renderer" in software|accelerated) ;; *) echo "session_bench: renderer is software or accelerated" >&2; exit 2 ;; esac
[[ "$window_size" =~ ^([0-9]+x[0-9]+|default)$ ]] ||
  { echo "session_bench: --window wants WIDTHxHEIGHT or default, not '$window_size'" >&2; exit 2; }

for tool in xvfb-run xdotool /usr/bin/time pkg-config g++; do
  command -v "$tool" >/dev/null || { echo "session_bench: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

if [ -z "${SESSION_BENCH_INNER:-}" ]; then
  cmake --preset default >/dev/null
  if [ -z "$binary" ]; then
    cmake --build build -j "$(nproc)" --target toon-merge >/dev/null
    binary=build/toon-merge
  fi
  mkdir -p build/bench
  # shellcheck disable=SC2046
  g++ -O2 -std=c++20 -Wall -Wextra -Werror bench/minimal_sdl.cpp -o build/bench/minimal_sdl $(pkg-config --cflags --libs sdl2)
  SESSION_BENCH_INNER=1 exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" --renderer "$renderer" --minutes "$minutes" \
    --window "$window_size" --binary "$binary" ${frame_times:+--frame-times}
fi

# shellcheck source=bench/window_driver.sh
bench=session_bench
. bench/window_driver.sh
# A click where asked; nothing when the place is empty (what was there went meanwhile).
click_at() {
  # shellcheck disable=SC2086
  if [ -n "$1" ]; then xdotool mousemove --window "$window" $1 click 1 || true; fi
}
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

data="$work/data"
mkdir -p "$data"
printf 'toon-merge prefs 1\nt\tConsent\t0\ni\tFirstTime\t1\nend\t2\n' >"$data/prefs"
game_options=()
[ "$window_size" != default ] && game_options=(--window "$window_size")
[ -n "$frame_times" ] && game_options+=(--frame-times "$work/frames")
SDL_AUDIODRIVER=dummy /usr/bin/time -f "%M" -o "$work/game.rss" "$binary" play --renderer "$renderer" "${game_options[@]}" \
  --data-dir "$data" --dump-ui "$work/ui" --verbose >"$work/log" 2>&1 &
game_pid=$!  # /usr/bin/time's, which runs the game; $pid is the game's
pid=""
for _ in $(seq 50); do
  pid=$(pgrep -P "$game_pid" | head -n 1 || true)
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || fail "the game did not start"
window=""
wait_for 10 find_window || fail "no window appeared"
game_size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
wait_for 10 listed_button PlayButton || fail "the main menu did not show"
splash_rss=$(rss_kib)
sleep 2
menu_rss=$(rss_kib)
click_at "$(centre_of button PlayButton)"
wait_for 10 listed_scene GAMEPLAY || fail "Play did not open the play scene"

shots=0 games=1 claims=0 ads=0
start=$(date +%s)
next_minute=1
minute_rss=()
while :; do
  now=$(date +%s)
  if [ $((now - start)) -ge $((next_minute * 60)) ]; then
    minute_rss+=("$(rss_kib)")
    [ "$next_minute" -ge "$minutes" ] && break
    next_minute=$((next_minute + 1))
  fi
  kill -0 "$pid" 2>/dev/null || fail "the game ended during play"
  if grep -q '^ad ' "$work/ui" 2>/dev/null; then
    at=$(centre_of button AdCloseButton)
    [ -n "$at" ] && { click_at "$at"; ads=$((ads + 1)); }
  elif listed_button ClaimButton; then
    click_at "$(centre_of button ClaimButton)"; claims=$((claims + 1))
  elif listed_button GameOverRestartButton; then
    click_at "$(centre_of button GameOverRestartButton)"; games=$((games + 1))
  else
    column="GridColumn_c$((RANDOM % 5))"
    at=$(centre_of collider "$column")
    [ -n "$at" ] && { click_at "$at"; shots=$((shots + 1)); }
  fi
  sleep 0.35
done

# Home (past whatever dialog is open), then Escape on the main menu (the first Escape may
# close an advertisement).
for _ in $(seq 20); do
  listed_scene MainMenu && break
  if grep -q '^ad ' "$work/ui" 2>/dev/null; then click_at "$(centre_of button AdCloseButton)"
  elif listed_button ClaimButton; then click_at "$(centre_of button ClaimButton)"
  elif listed_button GameOverHomeButton; then click_at "$(centre_of button GameOverHomeButton)"
  else click_at "$(centre_of button HomeButton)"
  fi
  wait_for 1 listed_scene MainMenu || true
done
listed_scene MainMenu || fail "the home button did not lead to the main menu"
xdotool mousemove --window "$window" 270 480
for _ in $(seq 6); do
  xdotool key Escape || true
  wait_for 2 bash -c "! kill -0 $pid 2>/dev/null" && break
done
kill -0 "$pid" 2>/dev/null && fail "Escape on the main menu did not quit the game"
wait "$game_pid" || fail "the game exited with an error"
game_pid=""
grep -q '^audio: dummy' "$work/log" || fail "no audio device was opened"

# The floor: the minimal program redrawing a window of the game's size for a few seconds.
/usr/bin/time -f "%M" -o "$work/minimal.rss" build/bench/minimal_sdl --renderer "$renderer" --size "$game_size" \
  --seconds 5 >/dev/null 2>&1 || fail "the minimal program failed"

min_rss=$(cat "$work/minimal.rss")
game_rss=$(cat "$work/game.rss")
echo "renderer: $renderer, window $game_size, $(grep -E '^audio: [a-z]+, [0-9]+ Hz' "$work/log" | head -n 1), $minutes minutes of play:" \
  "$shots clicks on columns, $games games, $claims claims, $ads advertisements closed"
printf '%-44s %8s MiB\n' "minimal SDL2 window, peak" "$(mib "$min_rss")"
printf '%-44s %8s MiB\n' "game, resident on the menu after the splash" "$(mib "$splash_rss")"
printf '%-44s %8s MiB\n' "game, resident on the menu 2 s later" "$(mib "$menu_rss")"
for i in "${!minute_rss[@]}"; do
  printf '%-44s %8s MiB\n' "game, resident after $((i + 1)) min of play" "$(mib "${minute_rss[$i]}")"
done
over=$(awk -v g="$game_rss" -v m="$min_rss" 'BEGIN { printf "%.1f", (g - m) / 1024 }')
verdict=$(awk -v o="$over" 'BEGIN { print (o <= 10 ? "met" : "MISSED") }')
printf '%-44s %8s MiB  +%s MiB over the minimal window, goal: %s (<= +10 MiB)\n' "game, peak of the session" \
  "$(mib "$game_rss")" "$over" "$verdict"
if [ -n "$frame_times" ]; then
  [ -f "$work/frames" ] || fail "the game wrote no frame times"
  # The first frame ends when it is presented (as in bench/stall_bench.sh).
  first=$(grep -o 'first frame presented after [0-9.]*' "$work/log" | awk '{ print $5 }')
  awk -v first="$first" 'NR == 1 { next }
    {
      ms = $1
      if (NR == 2 && first != "" && first < ms) ms = first
      if (have) {
        gap = ms - last_ms
        if (gap > worst) { worst = gap; where = $2; at = ms / 1000 }
        if (gap > 33 && ++over <= 10) listed = listed sprintf("  %.1f ms in %s at %.1f s\n", gap, $2, ms / 1000)
      }
      last_ms = ms; have = 1; frames++
    }
    END {
      printf "%-44s %8.1f ms  in %s at %.1f s; %d of %d frames over 33 ms\n", "longest gap between frame ends", worst, where, at, over, frames
      printf "%s", listed
    }' "$work/frames"
fi
exit 0
