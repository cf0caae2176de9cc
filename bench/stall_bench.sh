#!/usr/bin/env bash
# Stalls at scene starts: the game in a window under Xvfb with an audio device open
# (SDL_AUDIODRIVER=dummy), driven with real clicks through splash -> main menu -> play ->
# main menu, and the longest gap between two frames (and between two presented frames) in
# the first second of each scene. `play --frame-times FILE` lists when each frame ended.
#
#   bench/stall_bench.sh [--renderer software|accelerated] [--runs N] [--binary PATH]
#                        [--sound-in-slices]
#
# Builds toon-merge into build/ first unless --binary is given. --sound-in-slices makes the
# game's sounds in slices on the main thread, as where there are no threads (the web).
# Goal: no frame after the first longer than 33 ms.
set -euo pipefail
cd "$(dirname "$0")/.."

renderer=software
runs=3
binary=""
slices=""
while [ $# -gt 0 ]; do
  case "$1" in
    --renderer) renderer="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    --sound-in-slices) slices="--sound-in-slices"; shift ;;
    *) echo "stall_bench: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$renderer" in software|accelerated) ;; *) echo "stall_bench: renderer is software or accelerated" >&2; exit 2 ;; esac

for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "stall_bench: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

# Everything below runs against one X server.
if [ -z "${STALL_BENCH_INNER:-}" ]; then
  if [ -z "$binary" ]; then
    cmake --preset default >/dev/null
    cmake --build build -j "$(nproc)" --target toon-merge >/dev/null
    binary=build/toon-merge
  fi
  STALL_BENCH_INNER=1 exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" --renderer "$renderer" --runs "$runs" \
    --binary "$binary" $slices
fi

# shellcheck source=bench/window_driver.sh
bench=stall_bench
. bench/window_driver.sh
close_ad() {
  grep -q '^ad ' "$work/ui" 2>/dev/null || return 0
  wait_for 10 listed_button AdCloseButton || fail "an advertisement shows no close button"
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(centre_of button AdCloseButton) click 1
  sleep 0.3
}
click() {
  close_ad
  local at
  at=$(centre_of button "$1")
  [ -n "$at" ] || fail "no button $1 on screen"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $at click 1
}

# One run: splash (consent already answered), main menu, play, main menu; then quit.
one_run() {  # run number
  local data="$work/data"
  rm -rf "$data" "$work/ui" "$work/frames"
  mkdir -p "$data"
  printf 'toon-merge prefs 1\nt\tConsent\t0\ni\tFirstTime\t1\nend\t2\n' >"$data/prefs"
  SDL_AUDIODRIVER=dummy "$binary" play --renderer "$renderer" --data-dir "$data" --dump-ui "$work/ui" \
    --frame-times "$work/frames" --verbose $slices >"$work/log" 2>&1 &
  game_pid=$!
  window=""
  wait_for 10 find_window || fail "no window appeared"
  wait_for 10 listed_button PlayButton || fail "the main menu did not show"
  sleep 1.5
  click PlayButton
  wait_for 10 listed_scene GAMEPLAY || fail "Play did not open the play scene"
  sleep 3
  wait_for 10 listed_button HomeButton || fail "the play scene shows no home button"
  click HomeButton
  wait_for 10 listed_scene MainMenu || fail "the home button did not lead to the main menu"
  sleep 2
  xdotool mousemove --window "$window" 270 480
  for _ in 1 2 3; do
    xdotool key Escape
    wait_for 3 game_ended && break
  done
  game_ended || fail "Escape on the main menu did not quit the game"
  wait "$game_pid" || fail "the game exited with an error"
  game_pid=""
  grep -q '^audio: dummy' "$work/log" || fail "no audio device was opened: $(grep '^audio' "$work/log")"
  [ -f "$work/frames" ] || fail "the game wrote no frame times"
  # The first frame ends when it is presented: what the window does after that (opening the
  # audio device, handing it the music) delays the second.
  local first
  first=$(grep -o 'first frame presented after [0-9.]*' "$work/log" | awk '{ print $5 }')
  [ -n "$first" ] || fail "the game never said it presented a frame"
  # Per scene start: longest frame gap and longest present gap in its first second.
  awk -v run="$1" -v first="$first" 'NR == 1 { next }
    {
      ms = $1; scene = $2; drew = $3
      if (NR == 2 && first < ms) ms = first
      if (scene != last_scene) { starts++; name[starts] = scene; at[starts] = ms; last_scene = scene }
      if (have) {
        gap = ms - last_ms
        if (gap > worst_all) worst_all = gap
        if (ms - at[starts] <= 1000 && gap > frame_gap[starts]) frame_gap[starts] = gap
      }
      if (drew) {
        if (have_drawn && ms - at[starts] <= 1000 && ms - last_drawn > present_gap[starts]) present_gap[starts] = ms - last_drawn
        last_drawn = ms; have_drawn = 1
      }
      last_ms = ms; have = 1
    }
    END {
      for (i = 1; i <= starts; i++) printf "%d %d %s %.1f %.1f\n", run, i, name[i], frame_gap[i], present_gap[i]
      printf "%d 0 whole-run %.1f 0\n", run, worst_all
    }' "$work/frames" >>"$work/gaps"
}

: >"$work/gaps"
for run in $(seq "$runs"); do one_run "$run"; done

audio=$(grep -E '^audio: [a-z]+, [0-9]+ Hz' "$work/log" | head -n 1)
echo "renderer: $renderer, $audio, ${slices:+sounds in slices on the main thread, }$runs runs"
printf '%-22s %22s %22s\n' "scene start" "longest frame gap" "longest present gap"
printf '%-22s %22s %22s\n' "" "(median / worst ms)" "(median / worst ms)"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
worst() { sort -n | tail -n 1; }
verdict_all=met
for i in $(awk '{ print $2 }' "$work/gaps" | sort -n | uniq); do
  [ "$i" = 0 ] && continue
  label=$(awk -v i="$i" '$2 == i { print $3; exit }' "$work/gaps")
  [ "$i" = 4 ] && label="$label (again)"
  fm=$(awk -v i="$i" '$2 == i { print $4 }' "$work/gaps" | median)
  fw=$(awk -v i="$i" '$2 == i { print $4 }' "$work/gaps" | worst)
  pm=$(awk -v i="$i" '$2 == i { print $5 }' "$work/gaps" | median)
  pw=$(awk -v i="$i" '$2 == i { print $5 }' "$work/gaps" | worst)
  printf '%-22s %10s / %-9s %10s / %-9s\n' "$label" "$fm" "$fw" "$pm" "$pw"
done
whole=$(awk '$2 == 0 { print $4 }' "$work/gaps" | worst)
awk -v w="$whole" 'BEGIN { exit !(w > 33) }' && verdict_all=MISSED
printf '%-22s %22s  goal: %s (<= 33 ms)\n' "longest frame, any" "$whole ms" "$verdict_all"
exit 0
