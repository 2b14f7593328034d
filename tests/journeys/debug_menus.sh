#!/usr/bin/env bash
# The debug menus of a development run, through the real screens: every page of the town's menu and the buttons that
# do not end the game, checked by what the player then sees; the wiped save last, which ends the run.
source "$(dirname "$0")/journey.sh"
start_backend

# play_dev NAME < script: one development run on the data folder NAME, against the local backend; no error may be
# logged.
play_dev() {
  local log=$work/$1.$(date +%s%N).log
  echo "== development run on $1" >&2
  if ! "$bin/playtest" --dev --data-dir "$work/$1" --backend "$backend" --ca-file "$work/backend/ca.pem" 2>"$log"; then
    tail -n 40 "$log" >&2
    exit 1
  fi
  if grep -q '^error' "$log"; then
    echo "the run logged errors:" >&2
    grep '^error' "$log" >&2
    exit 1
  fi
  cat "$log" >>"$work/$1.all.log"
}

# The town: currencies, the clock, the displays, a task jump, the story skip, and hiding the menu.
{ first_launch; cat <<'PLAY'
wait 4
tap "DEV"
until "CURRENCY" 1
tap "CURRENCY"
tap "STARS"
tap "+5"
tap "-1"
tap "DEBUG"
tap "CURRENCY"
tap "CASH"
tap "-500"
tap "-500"
tap "+100"
tap "DEBUG"
tap "TIME"
tap "+1 Hour"
tap "+30 Min"
tap "DEBUG"
tap "MISC"
tap "Toggle Memory Usage"
until "fps" 2
until "csv_load_time" 1
tap "Toggle Memory Usage"
tap "DEBUG"
tap "TASKS"
tap "Jump to Task"
until "quay/clear_pier" 1
tap "Cancel"
tap "Jump to Task"
tap "Confirm"
wait 1
until "Pick a look" 5
quit
PLAY
} | play_dev town
grep -q "DEBUG: Jumping to task quay/clear_pier" "$work/town.all.log" || { echo "the task jump was not logged" >&2; exit 1; }
# 500 cash, less 500 twice (the second refused), plus 100; no stars, plus 5, less 1.
saved_game town | grep -q '"cash":100,"lives":5,"stars":4' || { echo "the currency buttons went wrong" >&2; saved_game town >&2; exit 1; }

play_dev town >"$work/hidden.txt" <<'PLAY'
until "Level" 30
wait 4
tap "DEV"
tap "SKIP"
tap "MISC"
tap "Hide Debug Menu"
wait 0.5
texts
quit
PLAY
! grep -q '"DEV"' "$work/hidden.txt" || { echo "the hidden menu still shows" >&2; exit 1; }
# Wiping the saved game ends the run; the next one is a first launch again.
play_dev town <<'PLAY'
until "Level" 30
wait 4
tap "DEV"
tap "RESET"
tap "Reset Gamestate"
wait 1
PLAY
[ ! -e "$work/town/gameState.dat" ] || { echo "the saved game was not wiped" >&2; exit 1; }
play_dev town <<'PLAY'
until "Accept" 30
quit
PLAY
echo "debug-menu journey passed"
