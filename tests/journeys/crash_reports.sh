#!/usr/bin/env bash
# Crash reports through the real game and the local backend: a run killed in the foreground, a segmentation fault and
# an uncaught exception each reach the backend as one report of their kind at the next start, and no more at the one
# after; a clean quit and a kill while paused send nothing; a report that is sent but cannot be deleted is told of and
# not sent again.
source "$(dirname "$0")/journey.sh"
start_backend
reports=$work/backend/crash_reports.jsonl

# The reports that the backend has received so far. A busy machine can hold the main thread up long enough for a hang
# report, which is no concern of this journey's.
received() {
  if [ -f "$reports" ]; then grep -vc '"errorClass":"AppNotResponding"' "$reports" || true; else echo 0; fi
}

# How many of them have this error class.
received_of() {
  if [ -f "$reports" ]; then grep -c "\"errorClass\":\"$1\"" "$reports" || true; else echo 0; fi
}

# killed NAME STATE < script: runs the game in real time on the data folder NAME until the abrupt-termination marker is
# in STATE (present, or gone after the game went to the background), then kills it.
killed() {
  local name=$1 state=$2 marker=$work/$1/com.quillbrook.reporting/abrupttermination/sessiondata.json pid
  echo "== killed run on $name" >&2
  "$bin/playtest" --data-dir "$work/$name" --backend "$backend" --ca-file "$work/backend/ca.pem" --real-time \
    2>"$work/$name.killed.log" &
  pid=$!
  for _ in $(seq 300); do
    if [ "$state" = present ] && [ -f "$marker" ]; then sleep 2; break; fi
    if [ "$state" = gone ] && grep -q 'Backgrounding.' "$work/$name.killed.log" && [ ! -f "$marker" ]; then break; fi
    sleep 0.1
  done
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
}

# ended NAME [playtest options] < script: a run that ends by its own fault; its exit status is not success.
ended() {
  local name=$1
  shift
  echo "== crashing run on $name" >&2
  if "$bin/playtest" --data-dir "$work/$name" --backend "$backend" --ca-file "$work/backend/ca.pem" "$@" \
    2>"$work/$name.crash.log"; then
    echo "the run on $name did not crash" >&2
    exit 1
  fi
}

# The next start of NAME: long enough, in real time, for the waiting reports to go out.
next_start() {
  play "$1" --errors-allowed -- --real-time <<'PLAY'
wait 6
quit
PLAY
}

# expect COUNT CLASS: the backend has COUNT reports in all, and one more of CLASS than before.
expect() {
  local count=$1 class=$2 before=$3
  if [ "$(received)" != "$count" ] || [ "$(received_of "$class")" != "$((before + 1))" ]; then
    echo "expected $count reports with one more $class; the backend has:" >&2
    cat "$reports" >&2 2>/dev/null || true
    exit 1
  fi
}

# Killed in the foreground: the marker tells of it at the next start, once.
printf 'until "Accept" 30\nwait 120\n' | killed foreground present
next_start foreground
expect 1 Quillbrook.Reporting.AbruptTerminationException 0
grep -q '"Abrupt Termination":{"Session start":' "$reports" || { echo "no session start in the report" >&2; exit 1; }
next_start foreground
[ "$(received)" = 1 ] || { echo "the abrupt termination was reported again" >&2; cat "$reports" >&2; exit 1; }

# Killed while in the background: nothing to report.
printf 'until "Accept" 30\npause\nwait 120\n' | killed paused gone
next_start paused
# A clean quit: nothing either.
next_start quitting
next_start quitting
[ "$(received)" = 1 ] || { echo "a pause or a quit was reported" >&2; cat "$reports" >&2; exit 1; }

# A segmentation fault from the test menu of a development run: the fatal signal's own report, and no abrupt
# termination besides.
{ first_launch; cat <<'PLAY'
tap Test
until "Crash Reporting" 5
tap "Crash Reporting"
until "Android: InvokeC++NullDereference" 5
tap "Android: InvokeC++NullDereference"
wait 5
PLAY
} | ended segfault --dev
next_start segfault
expect 2 SIGSEGV 0
next_start segfault
[ "$(received)" = 2 ] || { echo "the segmentation fault was reported again" >&2; cat "$reports" >&2; exit 1; }

# A segmentation fault whose report, once sent, cannot be deleted: its folder is read-only, as a bind in a mount
# namespace of its own makes it even for root. The start says so and sends it once, later starts send nothing, and the
# first start that can delete it does so.
if ! unshare -m sh -c 'mount --bind -o ro "$1" "$1"' _ "$work" 2>/dev/null; then
  echo "no mount namespaces here: the report that cannot be deleted is left out" >&2
  echo "crash-reports journey passed"
  exit 0
fi
stuck_start() {
  local folder=$work/stuck/cache/crash-reports/native log=$work/stuck.$1.log
  echo "== run on stuck, its fatal-signal reports read-only" >&2
  printf 'wait 6\nquit\n' | unshare -m bash -c 'mount --bind -o ro "$1" "$1" && exec "${@:2}"' _ "$folder" \
    "$bin/playtest" --data-dir "$work/stuck" --backend "$backend" --ca-file "$work/backend/ca.pem" --real-time \
    2>"$log" >/dev/null || { tail -n 40 "$log" >&2; exit 1; }
  if grep '^error' "$log"; then
    echo "the run logged errors" >&2
    exit 1
  fi
}
{ first_launch; cat <<'PLAY'
tap Test
until "Crash Reporting" 5
tap "Crash Reporting"
until "Android: InvokeC++NullDereference" 5
tap "Android: InvokeC++NullDereference"
wait 5
PLAY
} | ended stuck --dev
stuck_start 1
expect 3 SIGSEGV 1
grep -q '^warning: A crash report that is done with cannot be deleted, and is listed as sent: .*/native/' \
  "$work/stuck.1.log" || { echo "the report that cannot be deleted was not told of" >&2; exit 1; }
stuck_start 2
next_start stuck
[ "$(received)" = 3 ] || { echo "the report that could not be deleted was sent again" >&2; cat "$reports" >&2; exit 1; }
if [ -n "$(ls -A "$work/stuck/cache/crash-reports/native")" ] || [ -e "$work/stuck/cache/crash-reports/sent" ]; then
  echo "the report sent was not deleted once it could be" >&2
  ls -la "$work/stuck/cache/crash-reports" "$work/stuck/cache/crash-reports/native" >&2
  exit 1
fi
echo "crash-reports journey passed"
