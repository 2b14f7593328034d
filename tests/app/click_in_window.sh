#!/usr/bin/env bash
# Plays a first launch in a real window on a virtual X server, with the mouse: accepts the terms, takes the looks in
# the avatar creator, clicks through the opening story, enters level 1 from the town, and closes the window. The next
# start finds the terms accepted and reaches the town with no click at all. A wide window on a new data folder shows
# the game between two bars, where a click on the terms' accept button still lands. Each step clicks until the data
# folder shows that the game took it. Usage: click_in_window.sh PROGRAM
set -euo pipefail
program=$1
root=$(mktemp -d)
data=$root
trap 'kill "${game:-}" "${server:-}" 2>/dev/null || true; rm -rf "$root"' EXIT

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 720x1080x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
read -r -t 20 display <&"$fd"
export DISPLAY=:$display SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

start() {
  "$program" --data-dir "$data" --size "${1:-540x960}" >>"$data/game.log" 2>&1 &
  game=$!
  window=$(timeout 20 xdotool search --sync --name '^Larkhaven$' | head -1)
}

# until_saved STEP FILE PATTERN ACTION...: runs the action every quarter second until FILE matches PATTERN.
until_saved() {
  local step=$1 file=$2 pattern=$3
  shift 3
  for _ in $(seq 1 160); do
    "$@"
    sleep 0.25
    grep -q "$pattern" "$data/$file" 2>/dev/null && return 0
  done
  echo "$step did not happen. The game said:" >&2
  cat "$data/game.log" >&2
  exit 1
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

start
# Window points, of a 540 x 960 window: the terms' accept button, the creator's "This one!", a line of the story and
# the town's play button.
until_saved "Accepting the terms" preferences.json '"AcceptedTermsOfService": 1' click 270 678
until_saved "Choosing the looks" gameState.dat '"hasFinishedAvatarSelection":true' click 270 718
until_saved "Reading the story" gameState.dat '"hasFinishedOnboarding":true' click 270 800
until_saved "Entering level 1" gameState.dat '"lastPlayedMatch3LevelState":1' click 390 875
kill -TERM "$game"
wait "$game" || true

# The next start counts its session once the loading screen is gone, which the terms would hold up.
start
until_saved "Coming back" gameState.dat '"session":3' true
kill -TERM "$game"
wait "$game" || true
game=

# 960 x 600 shows a 338 x 600 screen from x 311: the accept button, at 270 678 of 540 x 960, is at 480 424.
mkdir "$data/wide"
mv "$data/game.log" "$data/wide/game.log"
data=$data/wide
start 960x600
until_saved "Accepting the terms in a wide window" preferences.json '"AcceptedTermsOfService": 1' click 480 424
kill -TERM "$game"
wait "$game" || true
game=
if grep '^error' "$data/game.log" | grep -v 'could not be fetched' >/dev/null; then
  echo "The game logged errors besides the unreachable content server:" >&2
  grep '^error' "$data/game.log" >&2
  exit 1
fi
echo "1 passed, 0 failed"
