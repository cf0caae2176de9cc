# shellcheck shell=bash
# Sourced by the window benches once they run under Xvfb: a work folder, removed at exit
# with the game ($game_pid) stopped, and what drives the game's window through its listing
# of the screen ($work/ui, written by `play --dump-ui`) and xdotool. The bench sets $bench,
# its name in messages, first.

# The listing of the screen is rewritten (and synced) at every change: on a memory file
# system that costs the game nothing.
if [ -d /dev/shm ]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "${bench:?}: $*" >&2
  tail -n 20 "$work/log" >&2 2>/dev/null || true
  exit 1
}

wait_for() {  # seconds command...
  local tries=$(($1 * 20)); shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
listed_scene() { head -n 1 "$work/ui" 2>/dev/null | grep -qx "scene $1"; }
listed_button() { grep -q "^button $1 " "$work/ui" 2>/dev/null; }
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }
centre_of() {  # kind name
  awk -v kind="$1" -v name="$2" '$1 == kind && $2 == name { printf "%d %d\n", $3 + $5 / 2, $4 + $6 / 2; exit }' \
    "$work/ui" 2>/dev/null
}
find_window() { window=$(xdotool search --onlyvisible --name '^Toon Merge$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
