#!/usr/bin/env bash
# Data the game cannot use: a saved game cut short, and a data folder that cannot be written. Each gives one clear
# error, and the game still plays through to a won level: the first starts anew and keeps the damaged file aside, the
# second keeps the run's data in a temporary folder.
source "$(dirname "$0")/journey.sh"
start_backend

# From the town into level 1, won, and back.
won_level=$(won_level_and_quit)

# The errors of a run's log, one a line.
errors() { grep '^error' "$1" || true; }

# A saved game cut short: the terms stay accepted, the creator and the story come again, and the damaged file is kept.
play cut <<<"$(first_launch)
wait 2
quit"

# A row of the store's queue that cannot be read, in a sound file: it is deleted with a warning, and the store starts.
cp -a "$work/cut" "$work/row"
# rows FILE SQL: runs the statement and prints its first value, if any.
rows() {
  python3 -c 'import sqlite3, sys
with sqlite3.connect(sys.argv[1]) as db:
    row = db.execute(sys.argv[2]).fetchone()
print(row[0] if row else "")' "$@"
}
rows "$work/row/GameState.db" "INSERT INTO PendingAction (document) VALUES ('{\"Key\": \"x\", \"Epoch\": \"soon\"}')" >/dev/null
play row <<<'until "Level" 30
quit'
grep -q '^warning: The row "x" of the table "PendingAction" cannot be read and is deleted: ' "$(ls -t "$work"/row.*.log | head -n1)" ||
  { echo "the unreadable row gave no warning" >&2; exit 1; }
[ "$(rows "$work/row/GameState.db" "SELECT COUNT(*) FROM PendingAction WHERE json_extract(document, '$.Key') = 'x'")" = 0 ] ||
  { echo "the unreadable row was not deleted" >&2; exit 1; }

saved=$work/cut/gameState.dat
head -c 300 "$saved" >"$work/cut.part" && mv "$work/cut.part" "$saved"
cp "$saved" "$work/cut.damaged"
anew="until \"Make it yours\" 30
wait 1
tap \"Skip\"
until \"The ferry bumps softly against the quay.\" 10
$(for _ in $(seq 24); do printf 'tap 270 800\nwait 0.4\n'; done)
until \"Level\" 20
$won_level"
play cut --errors-allowed -- --seed 1 <<<"$anew" >/dev/null
log=$(ls -t "$work"/cut.*.log | head -n1)
[[ "$(errors "$log")" =~ ^"error: The saved game cannot be read, so it starts anew: "[^$'\n']+$ ]] ||
  { echo "the cut saved game did not give exactly one clear error:" >&2; errors "$log" >&2; exit 1; }
cmp -s "$work/cut.damaged" "$work/cut/gameState.dat.damaged" || { echo "the damaged file was not kept" >&2; exit 1; }
grep -q '"stars":1' "$saved" || { echo "the new game was not saved: $(cat "$saved")" >&2; exit 1; }

# A data folder under a regular file, which nobody can make.
echo "in the way" >"$work/blocker"
echo "== run on a folder that cannot be written" >&2
if ! "$bin/playtest" --data-dir "$work/blocker/larkhaven" --backend "$backend" --ca-file "$work/backend/ca.pem" \
  --seed 1 <<<"$(first_launch)
$won_level" >/dev/null 2>"$work/unwritable.log"; then
  tail -n 40 "$work/unwritable.log" >&2
  exit 1
fi
pattern="^error: Cannot write to the data folder $work/blocker/larkhaven \\([^)]+\\); this run keeps its data in (/[^ ]+) instead\\.$"
[[ "$(errors "$work/unwritable.log")" =~ $pattern ]] ||
  { echo "the unwritable folder did not give exactly one clear error:" >&2; errors "$work/unwritable.log" >&2; exit 1; }
used=${BASH_REMATCH[1]}
trap 'rm -rf "$used"; [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null; rm -rf "$work"' EXIT
grep -q '"stars":1' "$used/gameState.dat" || { echo "the run did not keep its game in $used" >&2; exit 1; }
echo "bad-data journey passed"
