#!/usr/bin/env bash
# A backend that is absent, slow, failing or answering rubbish: each gives a clear log line. A new player goes through
# the first launch and a won level offline when the backend cannot be reached or is slow, and meets the alert that the
# account could not be set up, whose Retry tries again, when it answers with an error or rubbish. A returning player
# reaches the town on every one, with the same progress and the same account.
source "$(dirname "$0")/journey.sh"

# A returning player's town, where the first task's tutorial waits.
returning='until "Level" 100000
until "Well played! That star is yours to spend. Let'"'"'s pick our first repair." 10
wait 3
quit'

# misbehaving_backend NAME KIND: starts a backend of its own, with the well-behaved one's content catalogue, that
# answers every call as KIND asks, and prints its address. Its folder is $work/NAME.
misbehaving_backend() {
  local data=$work/$1 bucket=$work/$1/storage/larkhaven-content/1
  mkdir -p "$bucket"
  cp "$work/backend/storage/larkhaven-content/1/"* "$bucket"
  "$bin/backend" --data-dir "$data" --misbehave "$2" >"$data/out" 2>"$data/log" &
  echo $! >"$data/pid"
  for _ in $(seq 50); do
    [ -s "$data/out" ] && break
    sleep 0.1
  done
  [ -s "$data/out" ] || { echo "the backend for $1 did not start" >&2; cat "$data/log" >&2; exit 1; }
  head -n1 "$data/out"
}

# The cases, one a line: the name, which is also how the backend answers ("absent": nothing listens), and the line
# that the log of a new player's first launch must hold. The saved game and the account of a returning player stay as
# they were, and nothing logs an exception.
cases='absent ^warning: LoginRequestAsync .*Couldn.t connect to server
slow ^error: Check for updates during initialization failed: .*catalog_larkhaven.hash could not be fetched: Timeout was reached
failing ^error: LoginRequestAsync .*This failure was asked for
html ^error: LoginRequestAsync .*Error unmarshalling response
wrong-json ^error: No account returned
empty ^error: No account returned
cut ^error: LoginRequestAsync .*Error unmarshalling response'

# A backend that cannot be reached, or is slow, leaves a new player offline: the login is tried again quietly, and
# the first launch and a level go on. One that answers with an error or with rubbish brings the alert that the login
# failed, whose Retry tries again.
offline="$(first_launch)
$(won_level_and_quit)"
# Start-up waits for the content check, which gives up after 30 s of real time.
slow=${offline/until \"Make it yours\" 20/until \"Make it yours\" 100000}
alert='until "Accept" 30
tap "Accept"
until "Unable to setup user account." 60
tap "Retry"
wait 5
until "Unable to setup user account." 60
quit'

# starts NAME SCRIPT: plays the script, which ends with "quit", on the data folder $work/NAME against the backend of
# the case. The texts on screen are printed just before the quit; the time of that last output and the time the game
# ended are kept, to tell how long quitting took.
pids=()
names=()
starts() {
  {
    "$bin/playtest" --data-dir "$work/$1" "${options[@]}" --seed 1 <<<"${2%quit}texts
quit" 2>"$work/$1.log" | while IFS= read -r _; do date +%s%N >"$work/$1.said"; done
    date +%s%N >"$work/$1.ended"
  } &
  pids+=($!)
  names+=("$1")
}

# New players first, while a first session on the well-behaved backend makes the returning player's folder.
start_backend
backends=()
# The backends are waited for before their folders go: a backend still writing would keep one from being removed.
# They were started inside command substitutions, so they are not this shell's children to `wait` for.
stop_backends() {
  kill "${backends[@]}" "$backend_pid" 2>/dev/null
  for pid in "${backends[@]}" "$backend_pid"; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  rm -rf "$work"
}
trap stop_backends EXIT
while read -r name _; do
  if [ "$name" = absent ]; then
    # Where a backend listened a moment ago, and nothing does now.
    address=$(misbehaving_backend "$name" failing)
    kill "$(cat "$work/$name/pid")"
    wait "$(cat "$work/$name/pid")" 2>/dev/null || true
    rm "$work/$name/ca.pem"
    options=(--backend "$address")
  else
    address=$(misbehaving_backend "$name" "$name")
    backends+=("$(cat "$work/$name/pid")")
    options=(--backend "$address" --ca-file "$work/$name/ca.pem")
  fi
  echo "$address" >"$work/$name.address"
  case $name in
    absent) starts "$name.new" "$offline" ;;
    slow) starts "$name.new" "$slow" ;;
    *) starts "$name.new" "$alert" ;;
  esac
done <<<"$cases"
play first <<<"$offline"
while read -r name _; do
  options=(--backend "$(cat "$work/$name.address")")
  [ -f "$work/$name/ca.pem" ] && options+=(--ca-file "$work/$name/ca.pem")
  cp -a "$work/first" "$work/$name.returning"
  starts "$name.returning" "$returning"
done <<<"$cases"

# The user id of the account in a data folder.
account() {
  grep -o '"UserID":"[^"]*"' "$1/com.quillbrook.core/userid.json"
}

# check NAME PATTERN: the case's log holds the pattern and no exception; the progress and the account stay.
check() {
  local name=$1 pattern=$2 log=$work/$1.log problems=()
  [[ -z "$pattern" ]] || grep -Eq "$pattern" "$log" || problems+=("no line matching: $pattern")
  # Behind the alert, Retry logs in again and fails again.
  if [[ "$name" == *.new && "$name" != absent.new && "$name" != slow.new ]] &&
    [ "$(grep -cE "$pattern" "$log")" -lt 2 ]; then
    problems+=("Retry did not log in again")
  fi
  local exceptions
  exceptions=$(grep '^exception' "$log" || true)
  [ -z "$exceptions" ] || problems+=("an exception: $(head -n1 <<<"$exceptions")")
  # Quitting cancels the calls that still wait on the backend, so the game ends at once, even on a slow one.
  if [ -f "$work/$name.said" ]; then
    local took=$((($(cat "$work/$name.ended") - $(cat "$work/$name.said")) / 1000000))
    [ "$took" -lt 5000 ] || problems+=("the game ended $took ms after it was told to quit")
  else
    problems+=("nothing was on screen before the quit")
  fi
  if [[ "$name" != *.new || "$name" == absent.new || "$name" == slow.new ]] &&
    ! grep -q '"stars":1' "$work/$name/gameState.dat"; then
    problems+=("the saved game has not the star of the won level")
  fi
  if [[ "$name" == *.returning ]] && [ "$(account "$work/first")" != "$(account "$work/$name")" ]; then
    problems+=("the account changed from $(account "$work/first") to $(account "$work/$name")")
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    printf '%s: %s\n' "$name" "${problems[@]}" >&2
    return 1
  fi
}

failed=false
for index in "${!pids[@]}"; do
  name=${names[$index]}
  if ! wait "${pids[$index]}"; then
    echo "== $name did not play through:" >&2
    tail -n 30 "$work/$name.log" >&2
    failed=true
    continue
  fi
  pattern=
  [[ "$name" == *.new ]] && pattern=$(awk -v name="${name%.new}" '$1 == name { sub(/^[^ ]+ /, ""); print }' <<<"$cases")
  check "$name" "$pattern" || failed=true
done
$failed && exit 1
echo "bad-backend journey passed"
