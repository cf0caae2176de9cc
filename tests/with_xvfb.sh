#!/usr/bin/env bash
# Runs a command with DISPLAY set to an X server of its own (Xvfb). The server picks a free
# display number itself (-displayfd), so that servers started side by side, as parallel tests
# start them, never share one (`xvfb-run -a` may hand two of them the same number).
#
#   tests/with_xvfb.sh WIDTHxHEIGHTxDEPTH command [arguments...]
#
# The server does not reset when its last client leaves (-noreset): a test that runs the game
# several times would otherwise meet a server in the middle of its reset, which refuses it.
#
# Exits with the command's status, or 1 when the server does not start.
set -uo pipefail

screen="${1:?usage: with_xvfb.sh WIDTHxHEIGHTxDEPTH command [arguments...]}"
shift
[ $# -gt 0 ] || { echo "usage: with_xvfb.sh WIDTHxHEIGHTxDEPTH command [arguments...]" >&2; exit 2; }

dir=$(mktemp -d)
server=""
stop() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM INT

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
number=""
read -r -t 10 number <"$dir/display"
if [ -z "$number" ]; then
  echo "with_xvfb.sh: Xvfb did not start: $(tail -n 5 "$dir/log")" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
