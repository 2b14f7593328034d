#!/usr/bin/env bash
# The level scene from its preview, which stands in for the town: a win and a replay, and on a harder first level the
# booster shop, leaving from the settings, a loss with a paid continue and a replay, and the last life lost and bought
# back; and a board without a move, reshuffled.
source "$(dirname "$0")/journey.sh"
scripts=$(dirname "$0")/level

# Fails the journey with the output unless it has the line.
expect() {
  grep -qxF -- "$1" "$2" || { echo "expected $1 in:" >&2; cat "$2" >&2; exit 1; }
}

play win --offline -- --seed 1 --scene LevelPreview <"$scripts/win.txt"
# The shipped level 1 opens with its tutorial, which holds the HUD's buttons until its swap; these two start at once.
for script in shop settings; do
  play "$script" --offline -- --seed 1 --scene LevelPreview --content-dir "$scripts/hard/content" <"$scripts/$script.txt"
done
play loss --offline -- --seed 1 --scene LevelPreview --content-dir "$scripts/hard/content" <"$scripts/hard/loss.txt"

# With no life left the replay offers the lives instead; a refill for 900 of the 2,500 coins fills them, and the replay
# then starts the level again.
play lives --offline -- --seed 1 --scene LevelPreview --content-dir "$scripts/lives/content" <"$scripts/lives/play.txt" \
  >"$work/lives.out"
before=$(sed -n '1,/^"Fill up all your lives"$/p' "$work/lives.out")
grep -qx '"19:5[0-9]"' <<<"$before" || { echo "no countdown to the next life in:" >&2; cat "$work/lives.out" >&2; exit 1; }
expect '"Full"' "$work/lives.out"
expect '"1,600"' "$work/lives.out"

# The board that has no move is reshuffled into one that has, and the level is won on it.
play reshuffle --offline -- --seed 1 --scene LevelPreview --content-dir "$scripts/reshuffle/content" \
  <"$scripts/reshuffle/play.txt" >"$work/reshuffle.out"
first=$(head -n 7 "$work/reshuffle.out")
second=$(sed -n '8,14p' "$work/reshuffle.out")
[ "$first" != "$second" ] || { echo "the board was not reshuffled:" >&2; cat "$work/reshuffle.out" >&2; exit 1; }
grep -q '^Won level 1 in ' "$work/reshuffle.out" || { echo "the reshuffled level was not won:" >&2; cat "$work/reshuffle.out" >&2; exit 1; }
echo "level journey passed"
