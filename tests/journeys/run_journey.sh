#!/usr/bin/env bash
# Plays journey scripts one after the other, as launches of the game on one fresh data folder, and checks the saved
# game between them. Usage: run_journey.sh PLAYTEST SCRIPT...
set -euo pipefail
playtest=$1
shift
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for script in "$@"; do
  if ! "$playtest" --data-dir "$data" "$script" 2>"$data/log.txt"; then
    echo "$(basename "$script") failed:" >&2
    cat "$data/log.txt" >&2
    exit 1
  fi
  grep -q '"hasFinishedAvatarSelection":true' "$data/gameState.dat" || { echo "no avatar choices were saved" >&2; exit 1; }
done
echo "$# passed, 0 failed"
