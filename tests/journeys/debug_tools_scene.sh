#!/usr/bin/env bash
# The debug-tools scene without a backend: the queue overlay lists the start-up run with the pool thread's step, the
# error prompt collects what failed and is dismissed, the content view and the diagnostic displays show, the example
# piece pops, two dozen balls are thrown in, and a resume runs the example steps again.
source "$(dirname "$0")/journey.sh"

play tools --errors-allowed --offline -- --dev --scene DebugTools >"$work/tools.txt" <<'PLAY'
until "EXECUTION QUEUE: startup" 2
until "BackgroundAsyncExampleStep 2s - BG Thread" 5
until "Error < 1 /" 2
texts
tap "Dismiss All"
wait 0.5
tap "Content"
tap "Diagnostics"
until "fps" 1
until "Graphics: " 1
tap "Pop"
tree
pause
resume
wait 5
texts
quit
PLAY
log=$(ls "$work"/tools.*.log)
# The prompt shows the first error that it heard, by its type and message.
shown=$(grep -m1 -A1 '^"Error < 1 / ' "$work/tools.txt" | sed -n '2s/^"Error: \(.*\)"$/\1/p')
[ -n "$shown" ] && grep '^error: ' "$log" | grep -qF "$shown" || { echo "the prompt did not show a logged error" >&2; exit 1; }
grep -q '^"Configured' "$work/tools.txt" || { echo "the content view shows no state" >&2; exit 1; }
# Each time step logs its failure once a run: at start-up and on the resume.
[ "$(grep -c '^error: .*/time' "$log")" -eq 4 ] || { echo "the time steps did not run twice" >&2; grep '^error' "$log" >&2; exit 1; }
[ "$(grep -c '^  BouncingBall$' "$work/tools.txt")" -eq 24 ] || { echo "the spawner did not throw two dozen balls" >&2; exit 1; }
! grep '^exception' "$log" >&2 || { echo "an example threw" >&2; exit 1; }
grep -q 'EXECUTION QUEUE: resume' "$work/tools.txt" || { echo "the overlay did not list the resume" >&2; exit 1; }
echo "debug-tools journey passed"
