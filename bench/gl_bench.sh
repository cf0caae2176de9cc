#!/usr/bin/env bash
# The window while playing, with the software and the accelerated (OpenGL) renderer, under
# Xvfb (where OpenGL is drawn by Mesa's llvmpipe, in software): the splash, the main menu,
# then a fixed stretch of shots into the columns with real clicks, one every 0.5 s in the
# same column order every run. Reports per renderer (medians of the runs):
#   - CPU over the stretch (per cent of one core, every thread of the game counted),
#   - per present: the bytes uploaded to the frame's texture, the bytes copied to the window,
#     and the time the window spent presenting (the window's own log line),
#   - the frame times during the stretch (gaps between frame ends, `play --frame-times`):
#     median, p99, worst.
#
#   bench/gl_bench.sh [--renderer software|accelerated|both] [--runs N] [--seconds S]
#                     [--binary PATH]
#
# Builds toon-merge into build/ first unless --binary is given.
set -euo pipefail
cd "$(dirname "$0")/.."

renderers="software accelerated"
runs=3
seconds=20
binary=""
while [ $# -gt 0 ]; do
  case "$1" in
    --renderer) renderers="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    *) echo "gl_bench: unknown option $1" >&2; exit 2 ;;
  esac
done
[ "$renderers" = both ] && renderers="software accelerated"
for r in $renderers; do
  case "$r" in software|accelerated) ;; *) echo "gl_bench: renderer is software, accelerated or both" >&2; exit 2 ;; esac
done

for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "gl_bench: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

# Everything below runs against one X server.
if [ -z "${GL_BENCH_INNER:-}" ]; then
  if [ -z "$binary" ]; then
    cmake --preset default >/dev/null
    cmake --build build -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target toon-merge >/dev/null
    binary=build/toon-merge
  fi
  GL_BENCH_INNER=1 exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" --renderer "$renderers" --runs "$runs" \
    --seconds "$seconds" --binary "$binary"
fi

# shellcheck source=bench/window_driver.sh
bench=gl_bench
. bench/window_driver.sh
click_at() {
  # shellcheck disable=SC2086
  [ -n "$1" ] && xdotool mousemove --window "$window" $1 click 1
}
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
now_ms() { date +%s%3N; }

# One run: splash (consent answered), main menu, the stretch of shots in the play scene,
# then Home and Escape. Appends "CPU% KiB-uploaded KiB-copied present-ms median p99 worst".
one_run() {  # renderer
  local data="$work/data"
  rm -rf "$data" "$work/ui" "$work/frames"
  mkdir -p "$data"
  printf 'toon-merge prefs 1\nt\tConsent\t0\ni\tFirstTime\t1\nend\t2\n' >"$data/prefs"
  SDL_AUDIODRIVER=dummy "$binary" play --renderer "$1" --data-dir "$data" --dump-ui "$work/ui" \
    --frame-times "$work/frames" --verbose >"$work/log" 2>&1 &
  game_pid=$!
  window=""
  wait_for 10 find_window || fail "no window appeared"
  wait_for 10 listed_button PlayButton || fail "the main menu did not show"
  click_at "$(centre_of button PlayButton)"
  wait_for 10 listed_scene GAMEPLAY || fail "Play did not open the play scene"
  sleep 1
  local columns=(2 0 4 1 3) t0 t1 ms0 ms1 hz k=0
  hz=$(getconf CLK_TCK)
  t0=$(ticks)
  ms0=$(now_ms)
  local end=$((ms0 + seconds * 1000))
  while [ "$(now_ms)" -lt "$end" ]; do
    game_ended && fail "the game ended during play"
    if grep -q '^ad ' "$work/ui" 2>/dev/null; then click_at "$(centre_of button AdCloseButton)" || true
    elif listed_button ClaimButton; then click_at "$(centre_of button ClaimButton)"
    elif listed_button GameOverRestartButton; then click_at "$(centre_of button GameOverRestartButton)"
    else click_at "$(centre_of collider "GridColumn_c${columns[$((k % 5))]}")" || true; k=$((k + 1))
    fi
    sleep 0.5
  done
  t1=$(ticks)
  ms1=$(now_ms)
  # Home (past whatever dialog is open), then Escape on the main menu.
  for _ in $(seq 20); do
    listed_scene MainMenu && break
    if grep -q '^ad ' "$work/ui" 2>/dev/null; then click_at "$(centre_of button AdCloseButton)" || true
    elif listed_button ClaimButton; then click_at "$(centre_of button ClaimButton)"
    elif listed_button GameOverHomeButton; then click_at "$(centre_of button GameOverHomeButton)"
    else click_at "$(centre_of button HomeButton)" || true
    fi
    wait_for 1 listed_scene MainMenu || true
  done
  listed_scene MainMenu || fail "the home button did not lead to the main menu"
  xdotool mousemove --window "$window" 270 480
  for _ in $(seq 6); do
    xdotool key Escape || true
    wait_for 2 game_ended && break
  done
  game_ended || fail "Escape on the main menu did not quit the game"
  wait "$game_pid" || fail "the game exited with an error"
  game_pid=""
  local presents
  presents=$(grep -o 'window: [0-9]* presents, per present .*' "$work/log" | tail -n 1 || true)
  [ -n "$presents" ] || fail "the window did not say what its presents cost"
  [ -f "$work/frames" ] || fail "the game wrote no frame times"
  # Gaps between frame ends in the stretch (frame times are since the process start,
  # the stretch's ends are wall clock: the first line of the listing is skipped, and the
  # stretch is taken as the play scene's frames from 1 s after its start).
  local gaps
  gaps=$(awk -v span="$((ms1 - ms0))" 'NR == 1 { next }
    $2 == "GAMEPLAY" && !start { start = $1 + 1000 }
    start && $1 >= start && $1 <= start + span {
      if (have) print $1 - last
      last = $1; have = 1
    }' "$work/frames" | sort -n | awk '{ g[NR] = $1 }
    END {
      if (NR == 0) { print "0 0 0"; exit }
      p = int(NR * 0.99 + 0.5); if (p < 1) p = 1
      printf "%.1f %.1f %.1f\n", g[int((NR + 1) / 2)], g[p], g[NR]
    }')
  echo "$presents" | awk -v t0="$t0" -v t1="$t1" -v hz="$hz" -v s="$((ms1 - ms0))" -v gaps="$gaps" '{
    printf "%.2f %s %s %s %s\n", (t1 - t0) * 100 / hz / (s / 1000), $6, $9, $15, gaps }' >>"$work/$1.runs"
  grep -o 'window: [a-z]* renderer.*' "$work/log" | head -n 1 | cut -d' ' -f2- >"$work/$1.name"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
col() { awk -v c="$1" '{ print $c }' "$work/$2.runs" | median; }

for r in $renderers; do
  : >"$work/$r.runs"
  for _ in $(seq "$runs"); do one_run "$r"; done
done

echo "window 540x960, $seconds s of shots (one every 0.5 s), medians of $runs runs"
for r in $renderers; do echo "$r: $(cat "$work/$r.name")"; done
printf '%-12s %8s %12s %12s %10s %22s\n' "renderer" "CPU" "uploaded" "copied" "present" "frame times (ms)"
printf '%-12s %8s %12s %12s %10s %22s\n' "" "" "per present" "per present" "ms each" "median / p99 / worst"
for r in $renderers; do
  printf '%-12s %6s %% %8s KiB %8s KiB %10s %22s\n' "$r" "$(col 1 "$r")" "$(col 2 "$r")" \
    "$(col 3 "$r")" "$(col 4 "$r")" "$(col 5 "$r") / $(col 6 "$r") / $(col 7 "$r")"
done
exit 0
