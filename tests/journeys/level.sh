#!/usr/bin/env bash
# The level scene from its preview, which stands in for the town: a win and a replay, the booster shop, leaving from
# the settings, and on a harder first level a loss with a paid continue and a replay.
source "$(dirname "$0")/journey.sh"
scripts=$(dirname "$0")/level

for script in win shop settings; do
  play "$script" --offline -- --seed 1 --scene LevelPreview <"$scripts/$script.txt"
done
play loss --offline -- --seed 1 --scene LevelPreview --content-dir "$scripts/hard/content" <"$scripts/hard/loss.txt"
echo "level journey passed"
