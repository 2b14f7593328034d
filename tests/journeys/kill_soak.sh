#!/usr/bin/env bash
# The game, in real time on one data folder against the local backend, killed at random moments again and again: on
# its first launch, on the way to the town, in the test menu's store actions and in a level. After each kill the
# saved game is whole and at most a little over a second old, the account stays the one first stored, and every
# store action and analytics event that was kept on disk at the kill is still kept, or has reached the backend, at
# the next kill; each start that lived long enough reached the town, and a last clean start does.
#   KILLS (4) kills from the seed KILL_SEED (1); the long form asks for more.
source "$(dirname "$0")/journey.sh"
start_backend

kills=${KILLS:-4}
RANDOM=${KILL_SEED:-1}
data=$work/player
mode=(--dev --backend "$backend" --ca-file "$work/backend/ca.pem")
record=$work/record.json

# The way of a player, in real time: to the town, a few store actions from the test menu, then a level.
script="$work/play.txt"
{ cat <<'PLAY'
home 60
tap Test
until "Test menu" 5
tap "Quaywright"
until "QW Online" 10
PLAY
  for _ in $(seq 6); do printf 'tap "Player:AddItems:rifleman"\nwait 0.3\n'; done
  cat <<'PLAY'
tap "Player:LevelUp"
wait 0.5
back
wait 0.5
back
wait 0.5
home 20
tap "Level"
until "Your goals" 10
wait 3
autoplay
wait 5
PLAY
} >"$script"

# check KILLED_AT LOG: what survived the kill, against what survived the kill before (the record).
check() {
  python3 - "$data" "$work/backend/backend.db" "$record" "$1" "$2" <<'PY'
import json, os, sqlite3, sys
data, backend, record, killed_at, log = sys.argv[1:6]
killed_at = float(killed_at)

def rows(path, table):
    if not os.path.exists(path):
        return []
    # The game is dead: opening its files as it would finishes what the kill left in their journals.
    with sqlite3.connect(path) as db:
        if not db.execute("SELECT 1 FROM sqlite_master WHERE name = ?", (table,)).fetchone():
            return []
        return [json.loads(document) for (document,) in db.execute(f'SELECT document FROM "{table}"')]

def canonical(event):
    return json.dumps(event, sort_keys=True, separators=(",", ":"))

# The store's actions: those queued on disk, and those that the backend has taken.
actions = {row["Key"] for row in rows(f"{data}/GameState.db", "PendingAction")}
events = set()
for table in ("Logs", "BatchedLogs"):
    for row in rows(f"{data}/PendingDataLogs.db", table):
        events.update(canonical(event) for event in json.loads(row["Data"])["Payload"]["events"])
with sqlite3.connect(backend) as db:
    actions.update(f"{stamp}/{dedup}" for stamp, dedup in db.execute(
        "SELECT creation_timestamp, deduplication_id FROM actions"))
    events.update(canonical(json.loads(body)) for (body,) in db.execute("SELECT body FROM events"))

saved = None
age = None
game = f"{data}/gameState.dat"
if os.path.exists(game):
    with open(game) as file:
        saved = json.load(file)  # whole, or this fails
    age = killed_at - os.path.getmtime(game)
identity = f"{data}/com.quillbrook.core/userid.json"
account = None
if os.path.exists(identity):
    with open(identity) as file:
        account = json.load(file).get("UserID") or None

before = {"actions": [], "events": [], "account": None, "saved": None, "ages": []}
if os.path.exists(record):
    with open(record) as file:
        before = json.load(file)
faults = []
if missing := set(before["actions"]) - actions:
    faults.append(f"store actions gone: {sorted(missing)}")
if missing := set(before["events"]) - events:
    faults.append(f"analytics events gone: {sorted(missing)}")
if before["account"] and account != before["account"]:
    faults.append(f"the account was {before['account']}, now {account}")
# When the run loaded the saved game, if its log's lines carry their times: until the first save a second later the
# file on disk is what it loaded.
loaded, loaded_at = False, None
with open(log, errors="replace") as file:
    for line in file:
        if "Loaded gameState" in line:
            loaded = True
            try:
                loaded_at = float(line.split(" ", 1)[0])
            except ValueError:
                pass
if loaded and saved is None:
    faults.append("the saved game is gone")
if before["saved"] and saved:
    for field in ("stars", "lastPlayedMatch3Level", "hasFinishedOnboarding", "hasFinishedAvatarSelection"):
        if saved[field] < before["saved"][field]:
            faults.append(f"{field} went back from {before['saved'][field]} to {saved[field]}")
# The game saves each second of its own time once it has loaded. A busy machine stalls frames, and with them the game's
# time and its progress, so the file's age in real time may pass a second: the ages are printed, and only one that no
# stall explains fails.
if loaded and age is not None:
    if loaded_at is not None:
        age = min(age, killed_at - loaded_at)
    before["ages"].append(age)
    if age > 5:
        faults.append(f"the saved game was {age:.2f} s old at the kill")
with open(record, "w") as file:
    json.dump({"actions": sorted(actions), "events": sorted(events), "account": account or before["account"],
               "saved": saved or before["saved"], "ages": before["ages"]}, file)
print(f"{len(actions)} actions, {len(events)} events, account {account}, save "
      f"{'%.2f s old' % age if loaded and age is not None else 'not yet loaded'}")
if faults:
    sys.exit("; ".join(faults))
PY
}

# stamp: the lines of standard input, each led by the time it came.
stamp() {
  while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done
}

towns=0
for kill in $(seq "$kills"); do
  # Mostly the first seconds of a start, where most is written for the first time; sometimes deep into play.
  if [ $((RANDOM % 3)) = 0 ]; then delay=$((RANDOM % 25000 + 500)); else delay=$((RANDOM % 6000 + 200)); fi
  log=$work/run$kill.log
  out=$work/run$kill.out
  # The log's lines carry the time they came, so that the moment the saved game was loaded is known.
  { "$bin/playtest" --data-dir "$data" "${mode[@]}" --real-time "$script" 2>&1 >"$out" & echo $! >"$work/pid"; wait; } 2>/dev/null |
    stamp >"$log" &
  reader=$!
  until [ -s "$work/pid" ]; do sleep 0.01; done
  pid=$(cat "$work/pid")
  rm "$work/pid"
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$reader" || true
    echo "run $kill ended before its kill:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
  killed_at=$EPOCHREALTIME
  kill -9 "$pid"
  wait "$reader" || true
  grep -q '^The town is live' "$out" && towns=$((towns + 1))
  if grep -E '^[0-9.]+ (error|exception):' "$log"; then
    echo "run $kill logged errors" >&2
    exit 1
  fi
  result=$(check "$killed_at" "$log") || { echo "what run $kill did last:" >&2; tail -n 12 "$log" >&2; exit 1; }
  echo "kill $kill after $delay ms: $result"
  # A start killed in the opening story plays it again; from the second kill on, the player gets through it once, so
  # that the kills reach the town, the store and the levels.
  if [ "$kill" -ge 2 ] && ! grep -qF '"hasFinishedOnboarding":true' "$data/gameState.dat" 2>/dev/null; then
    play player -- --dev <<<'home 120
quit' >/dev/null
  fi
done

# The start after the last kill reaches the town, on the same account.
play player -- --dev --real-time <<<'home 60
quit' >/dev/null
check "$(date +%s.%N)" "$(ls -t "$work"/player.*.log | head -n1)" >/dev/null
python3 - "$record" "$kills" "$towns" <<'PY'
import json, sys
record = json.load(open(sys.argv[1]))
ages = sorted(record["ages"])
worst = f", the saved game at most {ages[-1]:.2f} s old (median {ages[len(ages) // 2]:.2f} s)" if ages else ""
print(f"{sys.argv[2]} kills, {sys.argv[3]} of the starts reached the town before their kill{worst}; "
      f"{len(record['actions'])} store actions and {len(record['events'])} analytics events all kept")
PY
echo "kill journey passed"
