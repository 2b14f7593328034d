#!/usr/bin/env bash
# Going to the background runs the background queue, and coming back the resume queue: the first ends the analytics
# session, the second starts the next one, and the game plays on. The game runs without the backend, which would take
# the events away, and so it may log only that it cannot reach the content server.
source "$(dirname "$0")/journey.sh"

play town --errors-allowed --offline <<<"$(first_launch)
quit"
play town --errors-allowed --offline <<<'until "Level" 30
wait 2
pause
wait 1
resume
wait 4
tap "Level"
until "Your goals" 10
quit'
log=$(ls -t "$work"/town.*.log | head -n1)
lines=$(grep -o 'LifeCycleManager \(Backgrounding\|Foregrounding\)\.' "$log" | paste -sd' ')
[ "$lines" = "LifeCycleManager Backgrounding. LifeCycleManager Foregrounding. LifeCycleManager Backgrounding." ] ||
  { echo "the life cycle went: $lines" >&2; exit 1; }

# The first launch was session 1; the second run began session 2, and its return from the background session 3.
grep -q '"SessionID": 3' "$work/town/preferences.json" || { echo "the return did not start a session" >&2; exit 1; }
# The analytics queue keeps each event as JSON text until it is sent: the end of session 2 came with the pause.
sessions=$(cat "$work/town/PendingDataLogs.db"* | grep -a -o 'session\(Start\|End\)[^}]*sessionId[^0-9]*[0-9]*' |
  sed -E 's/^session(Start|End).*[^0-9]([0-9]+)$/\1 \2/' | sort -u | paste -sd,)
[ "$sessions" = "End 1,End 2,End 3,Start 1,Start 2,Start 3" ] || { echo "the sessions were $sessions" >&2; exit 1; }
if grep -h '^error' "$work"/town.*.log | grep -v 'could not be fetched'; then
  echo "the runs logged errors besides the unreachable content server" >&2
  exit 1
fi
echo "pause-and-resume journey passed"
