#!/usr/bin/env bash
# The orders of taps and back presses that could strand a town task or its HUD: the goals button tapped twice, a row
# tapped twice and another row tapped while the stars fly, the back key then and in the task's design menu, a restart
# in the middle of a task, the back key, the close button, the collapse button and a row while a finished row's reward
# is on its way, and the back key over the reward screen. Every task still ends, its cost is taken once, its reward is
# paid once, and the HUD comes back each time.
source "$(dirname "$0")/journey.sh"
start_backend

goals=HUD_bottom/Bar/Tasks
first_row=TaskRow/Card/Go
confirm=DesignSpotMenu/Sheet/Confirm
close=PlayerGoalsMenu/Panel/Close
collapse=GoalSet/Header/Ribbon/Collapse

# The town of a later run.
town() {
  cat <<'PLAY'
until "Level" 30
wait 2
PLAY
}

# check PAIR...: each "name":value pair (a currency, a task's full id, a spot's look) is in the saved game.
check() {
  local game
  game=$(saved_game risky)
  for pair in "$@"; do
    grep -qF "$pair" <<<"$game" || { echo "the saved game lacks $pair:" >&2; echo "$game" >&2; exit 1; }
  done
}

{ first_launch; echo quit; } | play risky

# The pier: the goals button tapped twice, the pier's row twice and the bench's row once while its star flies, the back key twice then and twice in
# its design menu; the look confirmed twice; then the bench started and the game ended in its design menu.
{ town; cat <<PLAY
tap "DEV"
until "CURRENCY" 1
tap "CURRENCY"
tap "STARS"
tap "+5"
tap "DEV"
wait 1
tap $goals
tap $goals
wait 3
tap $first_row
tap $first_row
tap 437 574
back
wait 0.3
back
until "Pick a look" 6
back
wait 0.5
back
wait 1
until "Pick a look" 1
tap 270 850
tap $confirm
tap 480 725
until "Blue planks!" 5
tap 270 500
wait 0.5
tap 270 500
until "Level" 10
wait 1
until "4" 1
tap $goals
wait 1.2
back
tap $close
tap $collapse
tap $first_row
tap 437 470
until "Claim" 8
wait 1
back
wait 1
tap "No"
wait 0.5
tap "Claim"
tap 270 652
until "550" 3
until "Level" 5
wait 1
tap $goals
wait 3
tap $first_row
until "Pick a look" 6
wait 1
quit
PLAY
} | play risky -- --dev
# The pier's star was taken once and its 50 cash paid once; the bench had begun.
check '"cash":550,' '"stars":4,' '"quay/clear_pier":3,' '"quay/fix_bench":1,'

# After the restart the HUD is there and the bench starts again from its row; its look is kept.
{ town; cat <<PLAY
tap $goals
wait 3
tap $first_row
until "Pick a look" 6
wait 1
tap 413 850
tap $confirm
until "Level" 10
wait 1
quit
PLAY
} | play risky
check '"cash":550,' '"stars":4,' '"quay/clear_pier":3,' '"quay/fix_bench":2,' '{"Harbour":{"Bench":"Bench_Planter","Pier":"Pier_Blue"}}'
echo "town risky-taps journey passed"
