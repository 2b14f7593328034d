#!/usr/bin/env bash
# A first launch from an empty data folder: the terms of service, the avatar creator, the opening story, the town.
# The next launch finds the saved game and goes straight to the town, where Elliot does not greet the player again but
# the arrow still points at the play button. With the backend no run logs an error; without it the game plays the
# same.
source "$(dirname "$0")/journey.sh"
start_backend

first_script="$(first_launch)
until \"500\" 1
until \"Full\" 1
wait 2
quit"
returning_launch='until "Level" 30
until "0 %" 1
wait 3
texts
tree
quit'

for folder in online offline; do
  mode=()
  [ "$folder" = offline ] && mode=(--errors-allowed --offline)
  play "$folder" "${mode[@]}" <<<"$first_script"
  saved_game "$folder" | grep -q '"hasFinishedAvatarSelection":true' || { echo "no avatar choices were saved" >&2; exit 1; }
  play "$folder" "${mode[@]}" <<<"$returning_launch" >"$work/$folder.txt"
  ! grep -q 'Larkhaven could shine again!' "$work/$folder.txt" || { echo "Elliot greeted the player again" >&2; exit 1; }
  grep -A1 -x '        Arrow' "$work/$folder.txt" | grep -qx '          Frame' ||
    { echo "no arrow points at the play button" >&2; exit 1; }
done
echo "first-launch journey passed"
