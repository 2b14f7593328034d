#!/usr/bin/env bash
# The companions: one plays a level beside the board, and the selection before a level picks another one.
source "$(dirname "$0")/journey.sh"
scripts=$(dirname "$0")/companions

# Says whether the output has the line, and fails the journey with the output when it has not.
expect() {
  grep -qxF -- "$1" "$2" || { echo "expected $1 in:" >&2; cat "$2" >&2; exit 1; }
}

play level --offline -- --seed 1 --scene LevelPreview --content-dir "$scripts/content" <"$scripts/level.txt" >"$work/level.out"
expect '"Two rockets, coming up!"' "$work/level.out"
# The tutorial's end comes on a level without one too: what Pip says then speaks of no lesson.
grep -qxE '"(Over to you!|Your turn to fly!)"' "$work/level.out" || { echo "Pip did not hand the board over:" >&2; cat "$work/level.out" >&2; exit 1; }
[ "$(grep -o 'H' "$work/level.out" | wc -l)" -eq 2 ] || { echo "the ability made no two rockets:" >&2; cat "$work/level.out" >&2; exit 1; }

play selection --offline -- --seed 1 --scene LevelScene <"$scripts/selection.txt" >"$work/selection.out"
for line in '"Level 1"' '"Your goals"' '"Tully"' '"I'"'"'m ready when you are."' '"Pip"' '"Pick me! Pick me!"'; do
  expect "$line" "$work/selection.out"
done
# Pip starts the level with one of its three start lines, picked at random.
grep -qxE '"(Two rockets, coming up!|Watch the sky!|Special delivery!)"' "$work/selection.out" ||
  { echo "Pip did not start the level:" >&2; cat "$work/selection.out" >&2; exit 1; }
echo "companions journey passed"
