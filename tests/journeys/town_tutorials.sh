#!/usr/bin/env bash
# The town's tutorials after the first level, and a reward that outlives the game: the first task's tutorial leads to
# the pier, the look-around hand draws under a menu opened over it, a drag toward the harbour's edge brings Elliot's
# remark, and the game ends while the pier's reward screen waits for its claim. The next launch has the reward in the
# saved game and on the HUD, and offers no second claim. With the backend no run logs an error. Pictures of the hand
# under the settings and of the waiting reward go to the folder that JOURNEY_SHOTS names.
source "$(dirname "$0")/journey.sh"
start_backend

goals=HUD_bottom/Bar/Tasks
first_row=TaskRow/Card/Go
confirm=DesignSpotMenu/Sheet/Confirm

# check PAIR...: each "name":value pair is in the saved game.
check() {
  local game
  game=$(saved_game tutorials)
  for pair in "$@"; do
    grep -qF "$pair" <<<"$game" || { echo "the saved game lacks $pair:" >&2; echo "$game" >&2; exit 1; }
  done
}

{ first_launch; cat <<PLAY
wait 2
tap "Level"
until "Your goals" 10
wait 3
autoplay
until "Level complete!" 5
wait 2
tap "Back to town"
until "Well played!" 15
wait 1
tap 270 580
wait 1
tap $goals
wait 3
tap $first_row
until "Pick a look" 8
wait 1
tap 270 850
tap $confirm
until "Blue planks!" 5
tap 270 500
wait 0.5
tap 270 500
until "Level" 10
until "Drag to look around" 6
tap MainMenu/Settings
until "Licences" 2
wait 1
$(shot hand_under_settings)
back
wait 1
drag 270 700 270 300
until "That's it!" 3
tap 270 500
wait 0.5
tap 270 500
until "See that broken bench?" 5
tap 270 580
wait 0.5
tap 270 580
wait 1
tap $goals
until "Claim" 8
wait 1
$(shot claim_waiting)
quit
PLAY
} | play tutorials -- --seed 1
# The pier's 50 cash, on top of the level's, came with its finished state, unclaimed as it was.
check '"cash":600,' '"quay/clear_pier":3,' '"completedTutorials":["Tutorial_FirstLevel","Tutorial_PlayButton","Tutorial_FirstTask","Tutorial_LookAround"'

# The next launch shows the cash on the HUD and does not offer the reward again.
play tutorials <<PLAY >"$work/next.txt"
until "Level" 30
until "600" 5
until "See that broken bench?" 5
tap 270 580
wait 0.5
tap 270 580
wait 1
tap $goals
wait 4
texts
quit
PLAY
grep -q '"Claim"' "$work/next.txt" && { echo "the pier's reward is offered again" >&2; exit 1; }
check '"cash":600,' '"quay/clear_pier":3,'
echo "town tutorials journey passed"
