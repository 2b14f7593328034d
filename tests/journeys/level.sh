#!/usr/bin/env bash
# The level scene from its preview, which stands in for the town: a win and a replay, and on a harder first level the
# booster shop, leaving from the settings, and a loss with a paid continue and a replay.
source "$(dirname "$0")/journey.sh"
scripts=$(dirname "$0")/level

play win --offline -- --seed 1 --scene LevelPreview <"$scripts/win.txt"
# The shipped level 1 opens with its tutorial, which holds the HUD's buttons until its swap; these two start at once.
for script in shop settings; do
  play "$script" --offline -- --seed 1 --scene LevelPreview --content-dir "$scripts/hard/content" <"$scripts/$script.txt"
done
play loss --offline -- --seed 1 --scene LevelPreview --content-dir "$scripts/hard/content" <"$scripts/hard/loss.txt"
echo "level journey passed"
