#!/usr/bin/env bash
# Downloadable content through the real game and the local backend: a second version of the town's figures, published
# on the content host, is found, downloaded and shown at start-up; an absent or failing host, and a download cut
# short, leave the game playing on what it had.
source "$(dirname "$0")/journey.sh"
start_backend
bucket=$work/backend/storage/larkhaven-content/1

# publish MARK [cut]: both town figures in every look, each carrying a lamp named MARK, as the next version of the
# catalogue; with "cut", the files on the host end short of what the catalogue says.
publish() {
  local mark=$1 cut=${2-} entries=() who look file text
  for who in YOU ELLIOT; do
    for look in 1 2 3; do
      file=Prefabs/Town/Characters/${who}_${look}.json
      text=$(printf '{"name": "%s_%s", "layer": 5, "components": [{"type": "SpriteRenderer", "sprite": "art/Town/Figures/%s_%s", "sortingLayer": "Location"}], "children": [{"name": "%s", "components": [{"type": "SpriteRenderer", "sprite": "art/Town/Figures/%s_%s", "sortingLayer": "Location"}]}]}' \
        "$who" "$look" "$who" "$look" "$mark" "$who" "$look")
      mkdir -p "$(dirname "$bucket/$file")"
      if [ -n "$cut" ]; then printf '%s' "${text:0:40}" >"$bucket/$file"; else printf '%s' "$text" >"$bucket/$file"; fi
      entries+=("{\"address\": \"${who}_${look}\", \"file\": \"$file\", \"sha256\": \"$(printf '%s' "$text" | sha256sum | cut -d' ' -f1)\"}")
    done
  done
  (IFS=,; printf '{"entries": [%s]}' "${entries[*]}") >"$bucket/catalog_larkhaven.json"
  printf '%s' "$(sha256sum "$bucket/catalog_larkhaven.json" | cut -d' ' -f1)" >"$bucket/catalog_larkhaven.hash"
}

# The town's objects, as "tree" prints them, after a start on the data folder "player"; the options go to "play".
# The figures load on the pool, in real time: the game runs on real time here, so that a loaded machine's frames do not
# run past them.
town_objects() {
  play player --errors-allowed "$@" -- --real-time <<'PLAY'
until "Level" 30
wait 12
tree
quit
PLAY
}

# The first start finds the new version and places it in the town.
publish HarbourLantern
{ first_launch; printf 'wait 2\ntree\n'; } | play player | grep -q HarbourLantern ||
  { echo "the new version was not used at the first start" >&2; exit 1; }

# A host that cannot be reached, and one that answers every call with an error: the game plays on with the download.
town_objects --backend https://127.0.0.1:1 | grep -q HarbourLantern || { echo "the download was lost offline" >&2; exit 1; }
town_objects --backend "$backend/broken" | grep -q HarbourLantern || { echo "the download was lost to a failing host" >&2; exit 1; }

# A download cut short replaces nothing: the version before stays in use, and the failure is in the log.
publish FerryLamp cut
objects=$(town_objects)
grep -q HarbourLantern <<<"$objects" || { echo "a cut download took the old version away" >&2; exit 1; }
! grep -q FerryLamp <<<"$objects" || { echo "a cut download was used" >&2; exit 1; }
grep -q "^error.*Update failed: .*does not match its hash" "$work"/player.*.log || { echo "the cut download was not logged" >&2; exit 1; }

# Once the host has it whole, the next start takes it.
publish FerryLamp
objects=$(town_objects)
grep -q FerryLamp <<<"$objects" || { echo "the whole version was not taken" >&2; exit 1; }
! grep -q HarbourLantern <<<"$objects" || { echo "the old version is still shown" >&2; exit 1; }
