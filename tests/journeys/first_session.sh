#!/usr/bin/env bash
# A whole first session from an empty data folder, with the backend and without it: the terms, the avatar creator,
# the opening story, the town, level 1 won with its star flying to the town's bar, Next into level 2, where the back
# key asks whether to leave the level, back to the town and quit. The next launch finds all of it and goes straight
# to the town. With the backend no run logs an error; without it only the check for new content may fail.
source "$(dirname "$0")/journey.sh"
start_backend

session="$(first_launch)
wait 1
tap \"Level\"
until \"Your goals\" 10
wait 3
autoplay
until \"Level complete!\" 5
wait 2
tap \"Next level\"
until Doober 2
until \"Your goals\" 10
wait 3
back
until \"Leave the level?\" 2
tap \"Keep playing\"
wait 1
tap SettingsButton
until \"Leave level\" 2
tap \"Leave level\"
until \"0 %\" 10
wait 2
texts
quit"
returning='until "Level" 30
until "0 %" 2
wait 2
texts
quit'

# The texts of the town's bars as the script printed them, one a line, with the currencies in their order on screen.
bar() { grep -o '^"[0-9][0-9]*"$' | tr -d '"' | head -n3 | paste -sd' '; }

for folder in online offline; do
  mode=()
  [ "$folder" = offline ] && mode=(--errors-allowed --offline)
  first=$(play "$folder" "${mode[@]}" -- --seed 1 <<<"$session")
  grep -q '^Won level 1' <<<"$first" || { echo "level 1 was not won" >&2; exit 1; }
  saved=$(saved_game "$folder")
  for expected in '"stars":1' '"lastPlayedMatch3Level":2' '"hasFinishedOnboarding":true' \
    '"hasFinishedAvatarSelection":true' '"avatarChoices":{"ELLIOT":1,"YOU":2}'; do
    grep -qF "$expected" <<<"$saved" || { echo "$folder: the saved game lacks $expected: $saved" >&2; exit 1; }
  done
  town=$(bar <<<"$first")
  # Lives, stars and cash: the star and the level's coins are shown once they have arrived.
  [[ "$town" =~ ^5\ 1\ ([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 500 ] ||
    { echo "$folder: the town's bar shows \"$town\" after the win" >&2; exit 1; }

  again=$(play "$folder" "${mode[@]}" <<<"$returning")
  ! grep -qx '"Accept"\|"Make it yours"' <<<"$again" || { echo "$folder: the terms or the creator came again" >&2; exit 1; }
  [ "$(bar <<<"$again")" = "$town" ] || { echo "$folder: the next launch shows \"$(bar <<<"$again")\"" >&2; exit 1; }
  grep -qx '"2"' <<<"$again" || { echo "$folder: the next launch does not offer level 2" >&2; exit 1; }

  # Offline the game cannot reach the content server; that is the only error it may log.
  if [ "$folder" = offline ] && grep -h '^error' "$work"/offline.*.log | grep -v 'could not be fetched'; then
    echo "offline: the runs logged errors besides the unreachable content server" >&2
    exit 1
  fi
done
echo "first-session journey passed"
