#!/usr/bin/env bash
# The framework in the shipped game's own start: the loading screen while the boot runs, the fade that takes it away,
# menus stacked on each other and closed one at a time by the back key, labels in both locales, and the town camera
# under a finger and a pinch, drawn into pictures in the folder that JOURNEY_SHOTS names.
source "$(dirname "$0")/journey.sh"
start_backend
looks=80

# Each "tree" of the run is written to a file of its own, in order.
trees() {
  awk -v dir="$work" '/^\[Boot\]$/ { n++ } n { print > (dir "/tree" n ".txt") }'
}

# Whether the tree shows the fade's image, which is active from the moment the fade darkens until it has cleared.
fade_on() {
  grep -A1 '^  Fade$' "$work/tree$1.txt" | grep -q '^    Image$'
}

{
  cat <<'PLAY'
tree
until "Accept" 30
tree
tap "Accept"
PLAY
  # The rest of the start, a look every tenth of a second.
  for _ in $(seq $looks); do printf 'tree\nwait 0.1\n'; done
  cat <<'PLAY'
until "Make it yours" 20
wait 1
tree
PLAY
  first_launch | sed '1,/^until "Make it yours" 20$/d'
  cat <<'PLAY'
wait 4
tree
PLAY
} | play scene -- --dev | trees

grep -q '^  LoadingScreen$' "$work/tree1.txt" || { echo "the boot showed no loading screen" >&2; exit 1; }
grep -q '^  LoadingScreen$' "$work/tree2.txt" || { echo "the loading screen did not wait for the terms" >&2; exit 1; }
# The screen darkens over the loading screen, which is then taken away behind the fade.
faded=false
for n in $(seq 3 $((looks + 2))); do
  if fade_on "$n" && grep -q '^  LoadingScreen$' "$work/tree$n.txt"; then faded=true; fi
done
$faded || { echo "the loading screen did not fade out" >&2; exit 1; }
! grep -q 'LoadingScreen$' "$work/tree$((looks + 3)).txt" || { echo "the loading screen stayed after the fade" >&2; exit 1; }
! fade_on $((looks + 3)) || { echo "the avatar creator did not clear the fade" >&2; exit 1; }
! fade_on $((looks + 4)) || { echo "the town is still behind the fade" >&2; exit 1; }

# Menus on menus: the settings over the main menu, the licences over the settings, an alert over the main menu; each
# back press closes the top one only.
welcome='until "Level" 30
wait 2'
play scene -- --dev >"$work/menus.txt" <<PLAY
$welcome
tap Settings
until "Account" 2
tap "Licences"
until "Licences" 2
texts
back
until "Account" 1
texts
back
wait 0.5
texts
back
until "Are you sure your want to quit the app?" 1
tap "No"
wait 0.5
texts
quit
PLAY
# Four screens, printed in order, each ending with the town's bottom bar: the licences (which hide the settings),
# the settings again, the town, the town once the alert has gone.
awk -v dir="$work" '{ print > (dir "/screen" n + 0 ".txt") } /^"0 %"$/ { n++ }' "$work/menus.txt"
grep -q '^"Larkhaven is built with' "$work/screen0.txt" || { echo "the licences did not open" >&2; exit 1; }
! grep -q '^"Account"$' "$work/screen0.txt" || { echo "the licences did not cover the settings" >&2; exit 1; }
grep -q '^"Account"$' "$work/screen1.txt" || { echo "the back key did not return to the settings" >&2; exit 1; }
! grep -qE '^"(Settings|Account)"$' "$work/screen2.txt" || { echo "the back key did not close the settings" >&2; exit 1; }
! grep -q 'Are you sure' "$work/screen3.txt" || { echo "the alert did not close" >&2; exit 1; }

# Labels in both locales: the test menu's title and test string follow the switch, and so do the pages opened after
# it. Then the camera: a drag pans the town and pinches zoom it out and in, past their limits, whence it springs back.
play scene -- --dev >"$work/locales.txt" <<PLAY
$welcome
tap Test
until "Test menu" 2
tap "Localization"
until "Hello World!" 1
tap "Français"
until "Menu de test" 1
until "Bonjour le monde !" 1
back
until "Menu de test" 1
tap "Detailed Debug Info"
until "Menu de test" 1
back
tap "Localization"
tap "English"
until "Test menu" 1
until "Hello World!" 1
back
back
$(shot town)
drag 100 700 500 300
$(shot panned)
wait 2
$(shot sprung)
pinch -50
pinch -50
pinch -50
pinch -50
pinch -50
$(shot zoomed-out)
wait 2
pinch 60
pinch 60
pinch 60
pinch 60
pinch 60
pinch 60
pinch 60
$(shot zoomed-in)
wait 2
$(shot settled)
quit
PLAY
echo "framework journey passed"
