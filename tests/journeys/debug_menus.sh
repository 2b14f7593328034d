#!/usr/bin/env bash
# The debug menus of a development run, through the real screens: every page of the town's and the level's menus and
# the buttons that do not end the game, checked by what they change; the town's wiped save last, which ends its run.
source "$(dirname "$0")/journey.sh"
start_backend

# The town: currencies, lives and the clock, the displays, a task jump, the story skip, and hiding the menu.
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
# Lives: more than the most is refused, and two lost start the refill timer, which the clock buttons run down: a
# quarter of an hour off the first life's half hour, then both lives back.
tap "DEBUG"
tap "CURRENCY"
tap "LIVES"
tap "+5"
tap "+1"
until "Full" 1
tap "-1"
tap "-1"
tap "DEBUG"
tap "TIME"
tap "+1 Min"
tap "+5 Min"
tap "+10 Min"
until "13:5" 2
tap "+1 Hour"
until "Full" 2
tap "+30 Min"
tap "DEBUG"
tap "MISC"
tap "Toggle Memory Usage"
until "fps" 2
until "Graphics:" 1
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
} | play town -- --dev
grep -q "DEBUG: Jumping to task quay/clear_pier" "$work"/town.*.log || { echo "the task jump was not logged" >&2; exit 1; }
# 500 cash, less 500 twice (the second refused), plus 100; no stars, plus 5, less 1.
saved_game town | grep -q '"cash":100,"lives":5,"stars":4' || { echo "the currency buttons went wrong" >&2; saved_game town >&2; exit 1; }

play town -- --dev >"$work/hidden.txt" <<'PLAY'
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
play town -- --dev <<'PLAY'
until "Level" 30
wait 4
tap "DEV"
tap "RESET"
tap "Reset Gamestate"
wait 1
PLAY
[ ! -e "$work/town/gameState.dat" ] || { echo "the saved game was not wiped" >&2; exit 1; }
play town -- --dev <<'PLAY'
until "Accept" 30
quit
PLAY
# A level, from its preview scene: every speed and coin button, the displays, one move left, a refused and a loaded
# level number, a restart, and an instant win.
play level --offline -- --dev --seed 1 --scene LevelPreview <<'PLAY'
until "Your goals" 10
wait 4
tap "DEV"
tap "TIME"
tap "0.5x"
tap "0.25x"
tap "2x"
tap "1x"
tap "DEBUG"
tap "CURRENCY"
tap "+1"
tap "+10"
tap "+100"
tap "-1"
tap "-10"
tap "-100"
tap "DEBUG"
tap "MISC"
tap "Toggle Frame Rate"
until "fps" 1
tap "Toggle Memory Usage"
until "Graphics:" 1
tap "Toggle Frame Rate"
tap "Toggle Memory Usage"
tap "DEBUG"
tap "GAMEPLAY"
tap "Load level"
tap 270 428
type abc
tap "Confirm"
until "Invalid level" 1
tap 270 428
type 2
tap "Confirm"
until "Your goals" 10
wait 4
until "20" 1
tap "DEV"
tap "GAMEPLAY"
tap "Restart"
until "Your goals" 10
wait 4
tap "DEV"
tap "GAMEPLAY"
tap "Set Move to 1"
tap "DEV"
autoplay
until "Out of moves!" 10
quit
PLAY
grep -q "Invalid level number: abc" "$work"/level.*.log || { echo "the refused level was not logged" >&2; exit 1; }
play level --offline -- --dev --seed 1 --scene LevelPreview <<'PLAY'
until "Your goals" 10
wait 4
tap "DEV"
tap "GAMEPLAY"
tap "Auto Win"
until "Level complete!" 20
quit
PLAY
# From the town into a level, whose coin buttons change the player's cash; loading another level and restarting
# unload the town, yet the level still pauses and resumes and is still won, and leaving it starts the game again,
# back in the town with the win kept, as a relaunch would.
{ first_launch; cat <<'PLAY'
wait 1
tap "Level"
until "Your goals" 10
wait 3
autoplay
until "Level complete!" 5
wait 2
tap "Next level"
until "Your goals" 10
wait 3
tap "DEV"
tap "CURRENCY"
tap "+1"
tap "+10"
tap "+100"
tap "+100"
tap "-1"
tap "-10"
tap "-100"
tap "DEBUG"
tap "GAMEPLAY"
tap "Load level"
tap 270 428
type 3
tap "Confirm"
until "Your goals" 10
wait 3
pause
wait 1
resume
wait 1
tap "DEV"
tap "GAMEPLAY"
tap "Restart"
until "Your goals" 10
wait 3
tap "DEV"
tap "GAMEPLAY"
tap "Auto Win"
until "Level complete!" 20
wait 3
tap "Back to town"
until "Level" 30
wait 2
pause
resume
wait 1
tree
quit
PLAY
} | play unloaded -- --dev --seed 1 >"$work/unloaded.txt"
grep -q "Starting again in the scene Boot" "$work"/unloaded.*.log || { echo "the game did not start again" >&2; exit 1; }
grep -qxF "[Harbour]" "$work/unloaded.txt" || { echo "the town has no location:" >&2; cat "$work/unloaded.txt" >&2; exit 1; }
# 500 cash, and 50 for each of the two levels won; the coin buttons add 100 net. The level played last is claimed.
saved_game unloaded | grep -q '"cash":700,' || { echo "the coin buttons went wrong" >&2; saved_game unloaded >&2; exit 1; }
echo "debug-menu journey passed"
