#!/usr/bin/env bash
# From the town into level 1 and back: the play button enters it, a win's star flies to the town's bar, Next goes on
# to level 2, leaving it from the settings returns to the town, and the next launch offers level 2 again. With the
# backend no run logs an error.
source "$(dirname "$0")/journey.sh"
start_backend

script="$(first_launch)
wait 1
tap \"Level\"
until \"Your goals\" 10
wait 3
autoplay
until \"Level complete!\" 5
wait 2
tap \"Next level\"
until \"Your goals\" 10
wait 3
tap SettingsButton
until \"Leave level\" 2
tap \"Leave level\"
until \"0 %\" 10
wait 2
quit"
play town -- --seed 1 <<<"$script"
saved_game town | grep -q '"stars":1' || { echo "the win's star is not in the saved game" >&2; exit 1; }
saved_game town | grep -q '"lastPlayedMatch3Level":2' || { echo "level 2 was not entered" >&2; exit 1; }

play town <<<'until "Level" 30
until "2" 1
quit'
echo "town-to-level journey passed"
