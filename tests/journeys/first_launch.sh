#!/usr/bin/env bash
# A first launch from an empty data folder: the terms of service, the avatar creator, the opening story, the town.
# The next launch finds the saved game and goes straight to the town. With the backend no run logs an error; without
# it the game plays the same.
source "$(dirname "$0")/journey.sh"
start_backend

first_launch='until "Accept" 30
tap "Accept"
until "Make it yours" 20
wait 1
tap Next
wait 0.5
until "2/3" 2
tap "This one!"
until "And how does your old friend Elliot look?" 2
tap "Skip"
until "The ferry bumps softly against the quay." 10'
# Each tap shows a line whole or goes on to the next one, until the story's end.
for _ in $(seq 24); do first_launch+=$'\ntap 270 800\nwait 0.4'; done
first_launch+='
until "Level" 20
until "500" 1
until "Full" 1
wait 2
quit'
returning_launch='until "Level" 30
until "0 %" 1
quit'

for folder in online offline; do
  mode=()
  [ "$folder" = offline ] && mode=(--errors-allowed --offline)
  play "$folder" "${mode[@]}" <<<"$first_launch"
  saved_game "$folder" | grep -q '"hasFinishedAvatarSelection":true' || { echo "no avatar choices were saved" >&2; exit 1; }
  play "$folder" "${mode[@]}" <<<"$returning_launch"
done
echo "first-launch journey passed"
