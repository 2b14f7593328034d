#!/usr/bin/env bash
# The level tutorial through the real level scene: level 1 speaks, opens the goal and the moves, and shows the first
# swap; level 6 shows a double tap, then has the bomb booster bought, chosen and used. Taps outside the mask's holes
# change nothing.
source "$(dirname "$0")/journey.sh"

play swap --offline -- --seed 1 --scene LevelPreview <<'PLAY'
until "Your goals"
wait 3
# Pip greets the level before its tutorial begins.
wait 4
until "Welcome to the harbour puzzles! Swap two neighbouring candies to line up three of a colour." 1
tap 270 480
wait 1
until "Drag this blue candy down to make a row of three blues." 1
# Outside the holes: the board stays as it is and the step waits.
swap 0 0 1 0
tap 40 900
wait 1
until "Drag this blue candy down to make a row of three blues." 1
until "25" 1
swap 4 3 4 4
wait 4
until "Well done! Up here is your goal: the blue candies still to clear." 1
until "24" 1
tap 270 480
wait 1
until "Every swap costs one move. Reach the goal before your moves run out!" 1
tap 270 480
autoplay
until "Level complete!"
PLAY

play tools --offline -- --seed 1 --scene LevelPreview --content-dir "$(dirname "$0")/level_tutorial/content" <<'PLAY'
until "Your goals"
wait 3
# Pip greets the level before its tutorial begins.
wait 4
until "That wrapped candy is a bomb. Tap it twice to set it off!" 1
swap 3 3 3 3
swap 3 3 3 3
wait 1
until "That wrapped candy is a bomb. Tap it twice to set it off!" 1
swap 4 4 4 4
swap 4 4 4 4
wait 4
until "Here is a new booster: the bomb. Tap it to pick it up." 1
tap Lollipop
wait 1
until "Here is a new booster: the bomb. Tap it to pick it up." 1
tap Bomb
until "Destroy all the adjacent candies." 2
tap "400"
wait 1
tap Bomb
wait 1
until "Now tap this candy to blow up the cells around it. A booster costs no move!" 1
until "21" 1
swap 3 7 3 7
wait 4
until "21" 1
autoplay
PLAY
echo "level tutorial journey passed"
