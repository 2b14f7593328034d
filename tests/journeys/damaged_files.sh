#!/usr/bin/env bash
# Every file that a first session and a won level leave in the data folder, cut short, garbled or unwritable. Each
# damage gives a log line that names the file, and no error that it does not explain; the game goes on to the town
# with the star of the level, played again by a player who starts anew; and what could still be recovered stays: a
# damaged file is kept as it was, in its place or set aside, and an unwritable one is left alone.
source "$(dirname "$0")/journey.sh"
start_backend

# The files, one a line of fields parted by ";": the path, the group damaged together in one run, the line that a
# damaged file gives (cut short or garbled), the line that an unwritable one gives ("-" when a run has no cause to
# write it), and whether its damaged bytes must stay ("kept") or may be made again from the game or the content host
# ("made"). Each group holds
# files whose readers do not meet: the player's (the saved game and the preferences, whose loss brings back the first
# launch, with the key and a hash file beside them) and the services' (the identity, the queues, the caches, and the
# marker that a killed run leaves).
files='gameState.dat;player;^error: The saved game cannot be read, so it starts anew: ;^error: The game could not be saved: .*/gameState\.dat;kept
preferences.json;player;^error: Starting with empty preferences, because .*/preferences\.json cannot be used;^error: The preferences could not be saved: .*/preferences\.json;kept
keystore/app.key;player;^warning: (The app.s key in .*/app\.key is damaged|The session token in .*/userid\.json cannot be opened);-;kept
cache/content-updates/catalog_larkhaven.hash;player;^warning: The downloaded catalogue larkhaven in .* does not match its hash file .*/catalog_larkhaven\.hash;-;made
GameState.db;services;^error: The database .*/GameState\.db failed: .* It was moved to ;-;kept
PendingDataLogs.db;services;^error: The database .*/PendingDataLogs\.db failed: .* It was moved to ;^error: The analytics queue cannot use .*/PendingDataLogs\.db;kept
com.quillbrook.core/userid.json;services;^warning: The account identity in .*/userid\.json cannot be read. it is set aside;^error: The account identity cannot be written, so it holds for this run only: .*/userid\.json;kept
device_id;services;^warning: The device id in .*/device_id is damaged;-;kept
notifications.bin;services;^warning: The saved notifications in .*/notifications\.bin are damaged;^error: The pending notifications could not be kept: .*/notifications\.bin;made
cache/content-updates/larkhaven.installed.json;services;^warning: The downloaded catalogue larkhaven in .*/larkhaven\.installed\.json cannot be used;-;made
com.quillbrook.reporting/abrupttermination/sessiondata.json;services;^warning: The abrupt-termination marker cannot be read and is dropped;^warning: The abrupt-termination marker cannot be written, .*/sessiondata\.json;made'

# Lines that a damage brings besides its own, as the game quits: an unwritable saved game, and an analytics queue
# that cannot keep its last events.
consequences='^error: The game could not be saved as it quits: .*/gameState\.dat|^error: The analytics queue stopped: .*/PendingDataLogs\.db'

# From the town into level 1, won, and back: for a game that starts anew.
won_level=$(won_level_and_quit)

# The first launch again, up to the town and through level 1, for a game that has lost its terms and its progress.
anew="until \"Accept\" 30
tap \"Accept\"
until \"Make it yours\" 30
wait 1
tap \"Skip\"
until \"The ferry bumps softly against the quay.\" 10
$(for _ in $(seq 24); do printf 'tap 270 800\nwait 0.4\n'; done)
until \"Level\" 20
$won_level"
# A returning player's town, where the first task's tutorial waits.
returning='until "Level" 30
until "Well played! That star is yours to spend. Let'"'"'s pick our first repair." 10
wait 3
quit'

play first <<<"$(first_launch)
$won_level"
# The marker of a session in the foreground, as a run that was killed leaves it.
marker=$work/first/com.quillbrook.reporting/abrupttermination/sessiondata.json
mkdir -p "$(dirname "$marker")"
printf '{"SessionStartTime":"2026-12-29T09:30:00","AppVersion":%s,"OSVersion":"Linux"}' \
  "$(grep -o '"gameVersion":"[^"]*"' "$work/first/gameState.dat" | cut -d: -f2)" >"$marker"
while IFS=';' read -r file _; do
  [ -f "$work/first/$file" ] || { echo "a first session left no $file" >&2; exit 1; }
done <<<"$files"

# A read-only bind in a mount namespace of its own makes a file unwritable even for root.
kinds="truncated garbled unwritable"
if ! unshare -m true 2>/dev/null; then
  echo "no mount namespaces here: the unwritable files are left out" >&2
  kinds="truncated garbled"
fi

# damage KIND FILE: cuts the file to half its size or overwrites its first bytes; an unwritable one is bound later.
damage() {
  case $1 in
    truncated) truncate -s $(($(stat -c %s "$2") / 2)) "$2" ;;
    garbled) printf '\x00\xff{garbled"\x01' | dd of="$2" bs=1 conv=notrunc status=none ;;
  esac
}

# run_case KIND GROUP: damages the group's files in a copy of the first session's folder, and plays on it.
run_case() {
  local kind=$1 group=$2 name=$1-$2 folder=$work/$1-$2 mounts=() script=$returning
  cp -a "$work/first" "$folder"
  while IFS=';' read -r file in_group _; do
    [ "$in_group" = "$group" ] || continue
    damage "$kind" "$folder/$file"
    cp "$folder/$file" "$work/$name.$(tr / _ <<<"$file")"
    mounts+=("$folder/$file")
  done <<<"$files"
  [ "$group" = player ] && [ "$kind" != unwritable ] && script=$anew
  local game=("$bin/playtest" --data-dir "$folder" --backend "$backend" --ca-file "$work/backend/ca.pem" --seed 1)
  if [ "$kind" = unwritable ]; then
    # shellcheck disable=SC2016
    game=(unshare -m bash -c 'for file in "${@:2:$1}"; do mount --bind -o ro "$file" "$file" || exit 1; done
      exec "${@:$1+2}"' _ ${#mounts[@]} "${mounts[@]}" "${game[@]}")
  fi
  "${game[@]}" <<<"$script" >/dev/null 2>"$work/$name.log"
}

# The user id of the account in a data folder.
account() {
  grep -o '"UserID":"[^"]*"' "$1/com.quillbrook.core/userid.json"
}

# check_case KIND GROUP: the lines of the run's log, and what is left of the damaged files.
check_case() {
  local kind=$1 group=$2 name=$1-$2 log=$work/$1-$2.log explained=$consequences problems=() before found
  while IFS=';' read -r file in_group damaged unwritable keep; do
    [ "$in_group" = "$group" ] || continue
    local pattern=$damaged
    [ "$kind" = unwritable ] && pattern=$unwritable
    if [ "$pattern" != - ]; then
      explained+="|$pattern"
      grep -Eq "$pattern" "$log" || problems+=("$file gave no line matching: $pattern")
    fi
    # What was damaged is still there, in its place or set aside, unless the game makes it again.
    before=$work/$name.$(tr / _ <<<"$file")
    found=false
    if [ "$keep" = kept ] || [ "$kind" = unwritable ]; then
      for left in "$work/$name/$file" "$work/$name/$file".damaged*; do
        [ -f "$left" ] && cmp -s "$before" "$left" && found=true
      done
      $found || problems+=("$file was overwritten")
    fi
  done <<<"$files"
  grep -E '^(error|exception)' "$log" | grep -Ev "$explained" | while read -r line; do
    echo "an error that no damage of the run explains: $line"
  done | grep . && problems+=("unexplained errors")
  if grep -E '^(error|warning)' "$log" | sort | uniq -c | awk '$1 > 2 { found = 1 } END { exit !found }'; then
    problems+=("a line comes again and again:
$(grep -E '^(error|warning)' "$log" | sort | uniq -c | sort -rn | head -n1)")
  fi
  # An identity file that is whole keeps its account, even when the key that sealed its token is lost.
  if [ "$group" = player ] && [ "$(account "$work/first")" != "$(account "$work/$name")" ]; then
    problems+=("the account changed from $(account "$work/first") to $(account "$work/$name")")
  fi
  # The game went on: the town came, and the saved game has the star of a won level.
  grep -q '"stars":1' "$work/$name/gameState.dat" || problems+=("the saved game lost its star")
  if [ ${#problems[@]} -gt 0 ]; then
    printf '%s: %s\n' "$name" "${problems[@]}" >&2
    return 1
  fi
  echo "$name: $(grep -cE "^(error|warning)" "$log") error and warning lines; its damage explains each error"
}

# Every case at once, each on its own folder.
cases=()
pids=()
for kind in $kinds; do
  for group in player services; do
    run_case "$kind" "$group" &
    pids+=($!)
    cases+=("$kind $group")
  done
done
failed=false
for index in "${!pids[@]}"; do
  read -r kind group <<<"${cases[$index]}"
  if ! wait "${pids[$index]}"; then
    echo "== $kind-$group did not play through:" >&2
    tail -n 30 "$work/$kind-$group.log" >&2
    failed=true
  elif ! check_case "$kind" "$group"; then
    failed=true
  fi
done
$failed && exit 1
echo "damaged-files journey passed"
