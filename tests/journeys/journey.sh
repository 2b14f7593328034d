# Sourced by the journeys: a local backend on loopback and the real game under playtest.
#   journey.sh's caller passes the folder of the built programs as its first argument.
set -euo pipefail

bin=$1
work=$(mktemp -d)
backend_pid=
trap '[ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null; rm -rf "$work"' EXIT

# Starts the backend on a folder of its own, with an empty content catalogue, and sets $backend.
start_backend() {
  local data=$work/backend bucket
  bucket=$data/storage/larkhaven-content/1
  mkdir -p "$bucket"
  printf '{"entries": []}' >"$bucket/catalog_larkhaven.json"
  printf '%s' "$(sha256sum "$bucket/catalog_larkhaven.json" | cut -d' ' -f1)" >"$bucket/catalog_larkhaven.hash"
  "$bin/backend" --data-dir "$data" >"$work/backend.out" 2>"$work/backend.log" &
  backend_pid=$!
  for _ in $(seq 50); do
    [ -s "$work/backend.out" ] && break
    sleep 0.1
  done
  backend=$(head -n1 "$work/backend.out")
  [ -n "$backend" ] || { echo "the backend did not start" >&2; cat "$work/backend.log" >&2; exit 1; }
}

# play NAME [--errors-allowed] [--backend URL | --offline] [-- playtest options] < script: one run of the game on
# the data folder NAME, against the local backend, the address given or none. What the script prints goes to
# standard output. A failed command fails the journey, and so does an error in the log unless errors are allowed.
play() {
  local name=$1 allowed=false address=${backend-}
  shift
  if [ "${1-}" = --errors-allowed ]; then allowed=true; shift; fi
  if [ "${1-}" = --backend ]; then address=$2; shift 2; fi
  if [ "${1-}" = --offline ]; then address=; shift; fi
  if [ "${1-}" = -- ]; then shift; fi
  local log options=()
  log=$work/$name.$(date +%s%N).log
  [ -n "$address" ] && options=(--backend "$address" --ca-file "$work/backend/ca.pem")
  echo "== run on $name" >&2
  if ! "$bin/playtest" --data-dir "$work/$name" "${options[@]}" "$@" 2>"$log"; then
    tail -n 40 "$log" >&2
    exit 1
  fi
  if ! $allowed && grep -q '^error' "$log"; then
    echo "the run logged errors:" >&2
    grep '^error' "$log" >&2
    exit 1
  fi
}

# The commands from the town into level 1, played until it is won and back to the town, whose goals button shows
# "0 %" (the town's first task not yet done), then a quit.
won_level_and_quit() {
  cat <<'PLAY'
wait 1
tap "Level"
until "Your goals" 10
wait 3
autoplay
until "Level complete!" 5
wait 2
tap "Back to town"
until "0 %" 10
wait 2
quit
PLAY
}

# The commands of a first launch up to the town: the terms, the avatar creator (a look paged to and taken, the other
# skipped), the opening story tapped through, and Elliot's greeting in the town (which later launches do not repeat)
# tapped away, if the story's last taps have not done so already.
first_launch() {
  cat <<'PLAY'
until "Accept" 30
tap "Accept"
until "Make it yours" 20
wait 1
tap Next
wait 0.5
until "2/3" 2
tap "This one!"
until "And how does your old friend Elliot look?" 2
tap "Skip"
until "The ferry bumps softly against the quay." 10
PLAY
  # Each tap shows a line whole or goes on to the next one, until the story's end.
  for _ in $(seq 24); do printf 'tap 270 800\nwait 0.4\n'; done
  cat <<'PLAY'
until "Level" 20
wait 4
tap 270 580
wait 0.5
tap 270 580
wait 1
PLAY
}

# The saved game of the data folder NAME.
saved_game() {
  cat "$work/$1/gameState.dat"
}

# The user id that the account menu shows, as the lines that "texts" printed on standard input give it.
shown_user_id() {
  grep -o -m1 '^"[0-9a-f]\{24\}"$' | tr -d '"'
}

# open_mail_link KIND [CURL OPTIONS...]: opens the one-time link of the newest mail of a kind ("link", "reset") and
# shows the page's answer; options such as --data-urlencode send the page's form back instead.
open_mail_link() {
  local mail link
  mail=$(ls -t "$work/backend/mails/"*"-$1-"*.txt | head -n1)
  link=$(grep -o 'https://[^ ]*' "$mail")
  curl -sS --fail --cacert "$work/backend/ca.pem" "${@:2}" "$link"
  echo
}

# shot NAME: the command that draws the screen into $JOURNEY_SHOTS/NAME.png, or nothing when JOURNEY_SHOTS is unset.
# Pictures are taken only when asked for: drawing loads the software renderer, whose drivers the leak checker cannot
# name once they are unloaded.
shot() {
  [ -n "${JOURNEY_SHOTS-}" ] && echo "shot $JOURNEY_SHOTS/$1.png"
  true
}
