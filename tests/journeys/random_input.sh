#!/usr/bin/env bash
# Random taps (most on buttons that are on screen), drags, back presses, pauses and quits over the whole game of a
# player, from an empty data folder: the terms, the avatar creator, the story, the town, its menus and levels. No run
# may fail, and the sanitizer builds fail a run on a fault or a leak. No run may log an error or an exception, and at
# the end of each run, and at the start after each quit, the way a player goes reaches the town.
#   RANDOM_INPUTS (400) inputs in all from each of the seeds RANDOM_SEEDS ("1"); the long form asks for more.
source "$(dirname "$0")/journey.sh"
start_backend

inputs=${RANDOM_INPUTS:-400}
for seed in ${RANDOM_SEEDS:-1}; do
  made=0 run=0 home=
  while [ "$made" -lt "$inputs" ]; do
    # Each run draws its inputs, and the game its chance, from a seed of its own.
    draw=$((seed * 100000 + run))
    out=$(play "player$seed" -- --seed "$draw" <<<"${home}random $((inputs - made)) $draw
home 120
quit")
    count=$(grep -o '^Made [0-9]* random inputs' <<<"$out" | cut -d' ' -f2)
    [ -n "$count" ] || { echo "seed $seed, run $run made no inputs:" >&2; echo "$out" >&2; exit 1; }
    made=$((made + count))
    run=$((run + 1))
    # After a quit, the next start finds the town first.
    home=
    grep -q 'then the game quit' <<<"$out" && home=$'home 120\n'
  done
  # The last run ended in the town, and the next start comes back to it.
  play "player$seed" <<<'home 60
quit' >/dev/null
  echo "seed $seed: $made inputs over $run runs"
done
if grep -h '^exception' "$work"/*.log; then
  echo "the runs logged exceptions" >&2
  exit 1
fi
echo "random-input journey passed"
