#!/usr/bin/env bash
# The game in a real window under Xvfb, played with real mouse and key events: agree to the
# consent, press Play, shoot a toon into the middle column, two more by key, go home, quit
# with Escape.
# Passes when one window showed from start to quit (the X server's map events name one window:
# none made anew for OpenGL), a toon came to rest on the board and the saved board holds it after quitting,
# the log file has every line and the terminal only warnings, and the next runs open the
# window at the size it was left at and play in a wide window; the privacy link opens the
# shipped policy and "Rate us" the game's web page. Sound goes to SDL's dummy audio device,
# so that the game makes and mixes its sounds.
# With --check-window among the play options, the game compares the window's picture with its
# own frame after every present instead: a few more shots, the window unmapped and mapped
# again (its picture lost) and resized, and no present may differ; the first present shows
# the splash (many colours), not an empty frame.
#
#   tests/window_test.sh path/to/toon-merge [play options...]
#
# Exit 77 (skipped) when Xvfb, xdotool, or xev and xprop (x11-utils) are missing. Where to click comes from the game
# itself: `play --dump-ui FILE` keeps FILE listing the buttons and hit areas on screen.
set -uo pipefail

binary="${1:?usage: window_test.sh path/to/toon-merge [play options...]}"
shift
play_options=("$@")
for tool in Xvfb xdotool xev xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "window test skipped: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

# Everything below runs inside its own X server.
if [ -z "${WINDOW_TEST_INNER:-}" ]; then
  WINDOW_TEST_INNER=1 exec timeout -k 5 85 bash "$(dirname "$0")/with_xvfb.sh" 720x1280x24 bash "$0" "$binary" "$@"
fi

work=$(mktemp -d)
game_pid=""
xev_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "window test FAILED: $*"
  echo "--- what the game listed last:"
  cat "$work/ui" 2>/dev/null
  echo "--- what the game printed:"
  tail -n 40 "$work/log" 2>/dev/null
  echo "--- the game's log file:"
  tail -n 40 "$work/data/toon-merge.log" 2>/dev/null
  exit 1
}

# Polls until the command succeeds, at most $1 seconds.
wait_for() {
  local seconds="$1"; shift
  local tries=$((seconds * 20))
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

listed_scene() { head -n 1 "$work/ui" 2>/dev/null | grep -qx "scene $1"; }
listed_button() { grep -q "^button $1 " "$work/ui" 2>/dev/null; }
# A toon at rest on the board has its hit area on; toons are named by their number.
toon_on_board() { grep -Eq '^collider [0-9]+ ' "$work/ui" 2>/dev/null; }
game_running() { kill -0 "$game_pid" 2>/dev/null; }
game_ended() { ! game_running; }

# Centre of a listed button or hit area, in window coordinates (the window is not scaled
# under Xvfb: one pixel is one coordinate).
centre_of() {  # kind name
  awk -v kind="$1" -v name="$2" '$1 == kind && $2 == name { printf "%d %d\n", $3 + $5 / 2, $4 + $6 / 2; exit }' "$work/ui"
}

ad_shown() { grep -q '^ad ' "$work/ui" 2>/dev/null; }
no_ad_shown() { ! ad_shown; }

# An advertisement covers the game and takes every click: close it with its close button.
close_ad() {
  ad_shown || return 0
  wait_for 10 listed_button AdCloseButton || fail "an advertisement shows no close button"
  local at
  at=$(centre_of button AdCloseButton)
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $at click 1 || fail "xdotool could not close the advertisement"
  wait_for 5 no_ad_shown || fail "the advertisement did not close"
}

click() {  # kind name
  close_ad
  local at
  at=$(centre_of "$1" "$2")
  [ -n "$at" ] || fail "no $1 named $2 on screen"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $at click 1 || fail "xdotool could not click $2"
}

# A stand-in xdg-open that writes down what it is given.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
# The X server's events for the windows on its screen, from before the game starts: a root
# property set is seen once xev listens.
stdbuf -oL xev -root -event substructure -event property >"$work/xev" 2>&1 &
xev_pid=$!
xev_listens() { xprop -root -f TOON_WINDOW_TEST 8s -set TOON_WINDOW_TEST yes && grep -q PropertyNotify "$work/xev"; }
wait_for 5 xev_listens || fail "xev did not listen to the X server"
SDL_AUDIODRIVER=dummy PATH="$work/bin:$PATH" "$binary" play --data-dir "$work/data" --dump-ui "$work/ui" --window 540x960 \
  "${play_options[@]}" >"$work/log" 2>&1 &
game_pid=$!

window=""
find_window() { window=$(xdotool search --onlyvisible --name '^Toon Merge$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_for 10 find_window || fail "no window appeared"
game_running || fail "the game ended at start"

# First run: the splash asks for consent. Its privacy link opens the policy shipped with the
# game, from its file.
wait_for 10 listed_button AgreeButton || fail "the consent question did not show"
opened_policy() { grep -Eq '^file:///.+/share/toon-merge/privacy\.html$' "$work/opened" 2>/dev/null; }
# A click that comes while the splash is still taking its first steps on a loaded machine may
# be lost: once, it is clicked again (opening the page twice does no harm).
click button PrivacyButton
wait_for 3 opened_policy || { click button PrivacyButton; wait_for 5 opened_policy; } ||
  fail "the privacy link did not open the shipped policy: $(cat "$work/opened" 2>/dev/null)"
click button AgreeButton
# The splash moves on to the main menu by itself.
wait_for 10 listed_button PlayButton || fail "the main menu did not show"
click button PlayButton
wait_for 10 listed_scene GAMEPLAY || fail "Play did not open the play scene"
wait_for 5 listed_button HomeButton || fail "the play scene shows no home button"
toon_on_board && fail "a new game starts with a toon on the board"

# Shoot into the middle column: press and release over it. The holder gets its first toon
# shortly after the scene starts, so keep shooting until one lands (a few tries at most).
landed=""
for _ in 1 2 3 4 5; do
  click collider GridColumn_c2
  if wait_for 3 toon_on_board; then landed=yes; break; fi
done
[ -n "$landed" ] || fail "no toon came to rest on the board after clicks on the middle column"

# Shots by key: 1 chooses the first column and Space releases; 5 and Enter the last. Neither
# lands beside another toon, so each adds one to the board.
toons_on_board() { grep -Ec '^collider [0-9]+ ' "$work/ui" 2>/dev/null; }
more_toons_than() { [ "$(toons_on_board)" -gt "$1" ]; }
for keys in "1 space" "5 Return"; do
  sleep 1  # the shot before is over and the holder has its next toon
  before=$(toons_on_board)
  # shellcheck disable=SC2086  # two key names
  xdotool key $keys || fail "xdotool could not press $keys"
  wait_for 3 more_toons_than "$before" || fail "the keys $keys shot nothing ($before toons on the board)"
done

# Shots into the outer columns (nothing there touches the middle column's toon); the window's
# picture lost (unmapped and mapped again); the window resized; a shot after.
checking=""
[[ " ${play_options[*]} " == *" --check-window "* ]] && checking=yes
window_listed_at() {  # width height
  xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Geometry: $1x$2"
}
# The game logs each pause and each resume (a hidden window pauses it).
pause_lines() { grep -Ec '^[0-9-]+ [0-9:.]+ pause application' "$work/data/toon-merge.log"; }
pauses_logged() { [ "$(pause_lines)" -ge "$1" ]; }
if [ -n "$checking" ]; then
  for column in 0 4 0 4; do
    click collider "GridColumn_c$column"
    sleep 0.4
  done
  pauses=$(pause_lines)
  xdotool windowunmap --sync "$window" || fail "xdotool could not unmap the window"
  wait_for 5 pauses_logged $((pauses + 1)) || fail "the game did not pause when its window was unmapped"
  xdotool windowmap --sync "$window" || fail "xdotool could not map the window"
  # Without a window manager the focus is not given back by itself.
  xdotool windowfocus --sync "$window" || fail "xdotool could not focus the window"
  wait_for 5 pauses_logged $((pauses + 2)) || fail "the game did not go on when its window was mapped again"
  sleep 0.3
  xdotool windowsize --sync "$window" 480 900 || fail "xdotool could not resize the window"
  wait_for 5 window_listed_at 480 900 || fail "the window did not take its new size"
  sleep 0.5
  click collider GridColumn_c4
  sleep 0.5
fi

# Home saves the board; Escape on the main menu quits the game.
click button HomeButton
wait_for 10 listed_scene MainMenu || fail "the home button did not lead to the main menu"
# An advertisement may come up as the menu opens; Escape closes it first, the next one quits.
xdotool mousemove --window "$window" 270 480 || fail "xdotool could not move the mouse"
for _ in 1 2 3; do
  xdotool key Escape || fail "xdotool could not press Escape"
  wait_for 3 game_ended && break
done
game_ended || fail "Escape on the main menu did not quit the game"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game exited with status $status"
# One window, mapped from start to quit (and again only by the test's own unmap and map).
kill "$xev_pid"; wait "$xev_pid" 2>/dev/null; xev_pid=""
mapped=$(grep -A1 '^MapNotify event' "$work/xev" | grep -o 'window 0x[0-9a-f]*, override' | awk '{ print $2 }' | tr -d , | sort -u)
[ "$(echo "$mapped" | grep -c .)" -eq 1 ] || fail "the X server mapped $(echo "$mapped" | grep -c .) windows, not one: $(echo $mapped)"
[ "$((mapped))" -eq "$window" ] || fail "the window mapped ($mapped) is not the game's window ($window)"

prefs="$work/data/prefs"
[ -f "$prefs" ] || fail "no preference store was written"
grep -Eq '^t	GridTile[0-9]+	GridTile_c2_r[0-9]+,[0-9]+$' "$prefs" ||
  fail "the saved board holds no toon in the middle column: $(tr '\t\n' ' |' <"$prefs")"
# The log file has every line, stamped, from a line that starts the run; the terminal only
# its warnings (ALSA's own complaints of a machine without sound never reach it).
logfile="$work/data/toon-merge.log"
stamp='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} '
head -n 1 "$logfile" | grep -Eq "${stamp}toon-merge play started" || fail "the log file does not start with the run's line"
grep -Eq "${stamp}window: first frame presented" "$logfile" || fail "the log never said a frame was presented"
grep -q '^ALSA lib' "$work/log" && fail "ALSA's own lines reached the terminal"
while IFS= read -r line; do
  grep -qF -- "warning: $line" "$logfile" || fail "the terminal got a line that is no warning of the log: $line"
done <"$work/log"
grep -Eq "${stamp}audio: dummy" "$logfile" || fail "no audio device was opened"
how="on a worker"
[[ " ${play_options[*]} " == *" --sound-in-slices "* ]] && how="in slices after each frame"
grep -Eq "${stamp}audio: sounds made $how" "$logfile" || fail "the sounds were not made $how"
board=$(grep -E '^t	GridTile[0-9]+	' "$prefs" | cut -f3 | tr '\n' ' ')
if [ -n "$checking" ]; then
  checked=$(grep -o 'window: [0-9]* presents checked against the game.s frame, [0-9]* differed' "$logfile")
  [ -n "$checked" ] || fail "the window's picture was not checked"
  read -r presents differed < <(echo "$checked" | awk '{ print $2, $9 }')
  [ "$presents" -ge 20 ] || fail "only $presents presents were checked"
  [ "$differed" -eq 0 ] || fail "the window's picture differed from the game's frame: $(grep 'presents checked' "$logfile")"
  colours=$(grep -o 'the first present showed [0-9]* colours' "$logfile" | awk '{ print $5 }')
  [ -n "$colours" ] || fail "the first present was not read: $(grep 'presents checked' "$logfile")"
  [ "$colours" -ge 16 ] || fail "the first present showed $colours colours: an empty frame, not the splash"
  how_presented=$(grep -Eo "${stamp}window: [a-z]* renderer" "$logfile" | head -n 1 | sed -E "s/${stamp}window: //")
  grep -q 'presents copy only what changed' "$logfile" && how_presented="$how_presented, presents copying what changed"
  echo "window test passed: $board; $how_presented: $presents presents checked, the first of $colours colours; one window"
  exit 0
fi
grep -Eq '^toon-merge window -?[0-9]+ -?[0-9]+ 540 960$' "$work/data/window" ||
  fail "the window's size was not remembered: $(cat "$work/data/window" 2>/dev/null)"

# Second run: the window opens at the size it was left at, and the previous run's log is kept.
mv "$work/log" "$work/log.first"
# A run lists its own buttons: none of the run before may be taken for them.
rm -f "$work/ui"
"$binary" play --data-dir "$work/data" --dump-ui "$work/ui" >"$work/log" 2>&1 &
game_pid=$!
wait_for 10 find_window || fail "no window appeared on the second run"
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
[ "$geometry" = "540x960" ] || fail "the second run's window is $geometry, not the 540x960 it was left at"
grep -q 'toon-merge play started' "$work/data/toon-merge.log.1" || fail "the first run's log was not kept"
wait_for 10 listed_button PlayButton || fail "the main menu did not show on the second run"
kill "$game_pid"; wait "$game_pid"; game_pid=""

# Third run, a landscape window: the game in the middle, and the pointer mapped into it (the
# listing is in window pixels; the game's own left edge is far from the window's).
rm -f "$work/ui"
PATH="$work/bin:$PATH" "$binary" play --data-dir "$work/data" --dump-ui "$work/ui" --window 1000x700 >"$work/log" 2>&1 &
game_pid=$!
wait_for 10 find_window || fail "no window appeared on the third run"
wait_for 10 listed_button PlayButton || fail "the main menu did not show in a wide window"
play_x=$(centre_of button PlayButton | cut -d' ' -f1)
[ "$play_x" -ge 480 ] && [ "$play_x" -le 520 ] || fail "PlayButton is not in the middle of the wide window (x $play_x)"
# "Rate us": a desktop has no app store, the game's web page opens instead.
click button RateButton
opened_page() { grep -qx 'https://toonmerge.example.com/' "$work/opened" 2>/dev/null; }
wait_for 5 opened_page || fail "Rate us did not open the game's web page: $(cat "$work/opened" 2>/dev/null)"
grep -q 'services: opened market://details?id=' "$work/data/toon-merge.log" || fail "the log does not keep the store address"
click button PlayButton
wait_for 10 listed_scene GAMEPLAY || fail "Play in a wide window did not open the play scene"
kill "$game_pid"; wait "$game_pid"; game_pid=""
echo "window test passed: $board; remembered 540x960; a wide window plays"
exit 0
