#!/usr/bin/env bash
# Starts the game in a real window on a virtual X server, clicks "Accept" on the terms of service with the mouse,
# and checks that the acceptance was stored. Usage: click_in_window.sh PROGRAM
set -euo pipefail
program=$1
data=$(mktemp -d)
trap 'kill "${game:-}" "${server:-}" 2>/dev/null || true; rm -rf "$data"' EXIT

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 720x1080x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
read -r -t 20 display <&"$fd"
export DISPLAY=:$display SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

"$program" --data-dir "$data" --size 540x960 >"$data/game.log" 2>&1 &
game=$!
window=$(timeout 20 xdotool search --sync --name '^Larkhaven$' | head -1)

# The terms of service show once start-up has reached them; the accept button sits at (270, 678) of the window.
for attempt in $(seq 1 40); do
  xdotool mousemove --window "$window" 270 678 click 1
  sleep 0.25
  if grep -q '"AcceptedTermsOfService": 1' "$data/preferences.json" 2>/dev/null; then
    kill -TERM "$game"
    wait "$game" || true
    game=
    echo "1 passed, 0 failed"
    exit 0
  fi
done
echo "The click did not accept the terms. The game said:" >&2
cat "$data/game.log" >&2
exit 1
