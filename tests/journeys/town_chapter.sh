#!/usr/bin/env bash
# The town's whole first chapter, from an empty data folder: after the first launch, one run of the game for each goal
# set, with the stars from the town's debug menu. Each task is started from the first row of the goals menu and
# played through its design choices, remarks and stories; reopening the menu hides the finished row and shows its
# reward, and the last row of a set brings the set's reward too. After each run the saved game holds the set's tasks
# finished, every reward counted once in the currencies and the chosen looks. With the backend no run logs an error.
source "$(dirname "$0")/journey.sh"
start_backend

# The first row's start button, the goals button, and the design menu's confirm.
first_row=TaskRow/Card/Go
goals=HUD_bottom/Bar/Tasks
confirm=DesignSpotMenu/Sheet/Confirm

# A later run in the town, with stars from the debug menu.
town_with_stars() {
  cat <<PLAY
until "Level" 30
wait 2
tap "DEV"
until "CURRENCY" 1
tap "CURRENCY"
tap "STARS"
tap "+$1"
tap "DEV"
wait 1
PLAY
}

# The goals menu opened and its rows shown; the first row's task started, its stars flown.
start_first_task() {
  printf 'tap %s\nwait 3\ntap %s\n' "$goals" "$first_row"
}

# The design menu of the task: the option at 1, 2 or 3 picked and confirmed.
pick_look() {
  local x=(0 127 270 413)
  printf 'until "Pick a look" 6\nwait 1\ntap %s 850\nwait 0.5\ntap %s\n' "${x[$1]}" "$confirm"
}

# A remark that says LINE, tapped away: the first tap shows it whole, the second ends it.
remark() {
  printf 'until "%s" 5\ntap 270 500\nwait 0.5\ntap 270 500\n' "$1"
}

# A story whose first line is LINE, tapped through.
story() {
  printf 'until "%s" 8\n' "$1"
  for _ in $(seq 18); do printf 'tap 270 800\nwait 0.4\n'; done
}

# Back in the town with its HUD once the task has ended.
task_ended() {
  printf 'until "Level" 10\nwait 1\n'
}

# The goals menu reopened: the finished row goes, and the rewards that it brings (1 or 2 screens) are claimed.
claim() {
  printf 'tap %s\n' "$goals"
  for _ in $(seq "$1"); do printf 'until "Claim" 8\nwait 1\ntap "Claim"\nwait 1\n' ; done
}

# The goals menu reopened, or still open: the finished row goes without a reward.
row_goes() {
  printf 'wait 3\n'
}

# The saved game's values, as "key=value" lines for the checks: currencies, task states, looks and heard remarks.
saved() {
  local game
  game=$(saved_game chapter)
  for key in stars cash gems lives; do
    grep -o "\"$key\":-\?[0-9]*" <<<"$game" | head -n1 | sed 's/"\(.*\)":/\1=/'
  done
  grep -o '"playerTaskProgress":{[^}]*}' <<<"$game" | grep -o '"[a-z_]*/[a-z_]*":[0-9]' | sed 's/"\(.*\)":/task \1=/'
  grep -o '"designSpotItemChoices":{"Harbour":{[^}]*}' <<<"$game" | sed 's/.*"Harbour"://' |
    grep -o '"[A-Za-z_]*":"[A-Za-z_]*"' | sed 's/"\(.*\)":"\(.*\)"/look \1=\2/' || true
  grep -o '"completedBarks":\[[^]]*\]' <<<"$game" | sed 's/^"completedBarks"://' | grep -o '"[A-Za-z_]*"' | tr -d '"' |
    sed 's/^/bark /' || true
}

# expect LINE...: each line is in the saved game.
expect() {
  local values
  values=$(saved)
  for line in "$@"; do
    grep -qxF "$line" <<<"$values" || { echo "the saved game lacks \"$line\":" >&2; echo "$values" >&2; exit 1; }
  done
}

# The number of saved lines that begin with PREFIX.
count() {
  saved | grep -c "^$1" || true
}

{ first_launch; echo 'wait 2'; shot town_before; echo quit; } | play chapter
expect "stars=0" "cash=500" "gems=0"

# The old quay: the pier and its remark, the free bench, the ferryman's story and the boat, then the quay's reward.
{ town_with_stars 5
  start_first_task; pick_look 2; printf 'until "Blue planks!" 5\ntree\n'; remark "Blue planks!"; task_ended
  claim 1
  start_first_task; pick_look 3; task_ended; printf 'tap %s\n' "$goals"; row_goes
  printf 'tap %s\n' "$first_row"; story "Old Tam is tying up his ferry"; task_ended; claim 1
  start_first_task; pick_look 1; remark "Red as a lobster"; task_ended; claim 2
  echo quit
} | play chapter -- --dev >"$work/quay.txt"
# While the remark plays, the town's buttons are away with its bars.
grep -A1 '^ *MainMenu$' "$work/quay.txt" | grep -q 'Settings' && { echo "the town's gear stays over a remark" >&2; exit 1; }
expect "task quay/clear_pier=3" "task quay/fix_bench=3" "task quay/greet_ferryman=3" "task quay/patch_boat=3"
# 5 stars, less 1 + 1 + 2 for the tasks, and 2 from the quay; 50 + 30 cash from tasks and 100 from the quay.
expect "stars=3" "cash=680" "gems=2"
expect "look Pier=Pier_Blue" "look Bench=Bench_Planter" "look Boat=Boat_Red"

# The town square: the fountain and its remark, the market stall, Elliot on the square, and the baker's story.
{ town_with_stars 5
  start_first_task; pick_look 2; remark "Shells!"; task_ended; claim 1
  start_first_task; pick_look 3; task_ended; printf 'tap %s\n' "$goals"; row_goes
  printf 'tap %s\n' "$first_row"; remark "On market days"; task_ended; claim 1
  start_first_task; story "The bakery shutters are still closed"; task_ended; claim 2
  echo quit
} | play chapter -- --dev
expect "task square/fountain=3" "task square/market_stall=3" "task square/lanterns=3" "task square/baker=3"
# The baker's life is dropped whole with the lives full; the square adds a star and 5 gems.
expect "stars=3" "cash=760" "gems=7" "lives=5"
expect "look Fountain=Fountain_Shell" "look MarketStall=Stall_Flower"

# The lighthouse: the climb, the paint and its remark, and the lamp.
{ town_with_stars 5
  start_first_task; story "One hundred and twelve steps"; task_ended; printf 'tap %s\n' "$goals"; row_goes
  printf 'tap %s\n' "$first_row"; pick_look 2; remark "Blue and white"; task_ended; claim 1
  start_first_task; story "The sun slides into the sea"; task_ended; claim 2
  echo quit
} | play chapter -- --dev
expect "task lighthouse/climb=3" "task lighthouse/paint=3" "task lighthouse/light_lamp=3"
expect "stars=2" "cash=1040" "gems=12"
expect "look Lighthouse=Lighthouse_Blue"

# The festival: the invitations, then the party, and the festival's reward; the goals menu is empty afterwards.
{ town_with_stars 5
  start_first_task; remark "Everyone's invited"; task_ended; claim 1
  start_first_task; story "Lanterns sway over the square"; task_ended; claim 1
  printf 'tap %s\nwait 3\n' "$goals"
  shot goals_after
  echo texts
  echo back
  echo 'wait 2'
  shot town_after
  echo quit
} | play chapter -- --dev >"$work/after.txt"
expect "task festival/invite=3" "task festival/party=3"
expect "stars=4" "cash=1370" "gems=22" "lives=5"
grep -q '"The Old Quay"\|"A Harbour Festival"' "$work/after.txt" && { echo "a finished goal set is still offered" >&2; exit 1; }
[ "$(count 'task ')" = 13 ] && [ "$(count 'task .*=3$')" = 13 ] || { echo "not every task is finished" >&2; saved >&2; exit 1; }
[ "$(count 'look ')" = 6 ] || { echo "not every spot has its look" >&2; saved >&2; exit 1; }
# Each remark is heard once.
for bark in Bark_Pier Bark_Boat Bark_Fountain Bark_Square Bark_Lighthouse Bark_Invite; do
  [ "$(count "bark $bark$")" = 1 ] || { echo "the remark $bark was not heard once" >&2; saved >&2; exit 1; }
done

# A last run shows the looks restored in the town and the HUD at 100 %.
play chapter <<'PLAY' >"$work/last.txt"
until "Level" 30
until "100 %" 5
quit
PLAY
[ -n "${SHOTS_DIR-}" ] && cp "$work"/*.png "$SHOTS_DIR"/
echo "town chapter journey passed"
