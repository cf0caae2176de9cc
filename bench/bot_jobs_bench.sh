#!/usr/bin/env bash
# Games per second of `toon-merge bot --json` on 1, 2, 4, 8 and as many processes as the
# machine has cores (the same games each time: the results are the same, the speed is not),
# the best of a few runs each (other work on the machine only slows a run down), with the
# speed-up over one process.
#
#   bench/bot_jobs_bench.sh [--games N] [--tools] [--jobs "1 2 4 ..."] [--runs R]
#
# Builds toon-merge into build/ first. Goal: games per second grow with the processes up to
# the number of free cores.
set -euo pipefail
cd "$(dirname "$0")/.."

games=200
runs=3
tools=""
jobs_list="1 2 4 8 $(nproc)"
while [ $# -gt 0 ]; do
  case "$1" in
    --games) games="$2"; shift 2 ;;
    --tools) tools="--tools"; shift ;;
    --jobs) jobs_list="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    *) echo "bot_jobs_bench: unknown option $1" >&2; exit 2 ;;
  esac
done

cmake --preset default >/dev/null
cmake --build build -j 8 --target toon-merge >/dev/null

echo "$games games${tools:+ with tools}, best of $runs runs, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%6s %12s %10s\n' jobs games/s speed-up
base=""
for jobs in $jobs_list; do
  rate=0
  for _ in $(seq "$runs"); do
    r=$(build/toon-merge bot --games "$games" $tools --jobs "$jobs" --json --quiet |
        sed -n 's/.*"gamesPerSecond":\([0-9.e+-]*\).*/\1/p')
    rate=$(awk -v a="$rate" -v b="$r" 'BEGIN { print (b > a ? b : a) }')
  done
  base=${base:-$rate}
  awk -v j="$jobs" -v r="$rate" -v b="$base" 'BEGIN { printf "%6s %12.1f %9.2fx\n", j, r, r / b }'
done
