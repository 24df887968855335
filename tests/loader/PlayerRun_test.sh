#!/usr/bin/env bash
# The demo logs in against the development server of the "devserver" fixture: a
# first run on a fresh home goes time → login → session to Fetched_User_Data, keeps
# its state file encrypted and puts it, its day's backup and the install file in
# the object store, asks for the daily login of its first day once the player data
# is fetched, and saves the master-data tables the server pushed, which
# decode to whole records (MASTERDATA_CHECK); a second run on that home skips the
# login and loads again (the first run turns duplicate units into shards and
# says so in the game's log file, the second does not: the saved state marks it
# done); a third run on
# that home against a server that has lost the account (a fresh server of its
# own) stops at the session with
# INVALID_PLAYER_KEY, logs in no new player and says how to start over.
#   PlayerRun_test.sh PLAYER BUNDLE READY_FILE SERVER_STATE WORK MASTERDATA_CHECK DEVSERVER SEEDS
set -euo pipefail
player=$1 bundle=$2 ready=$3 state=$4 work=$5 check=$6 devserver=$7 seeds=$8
settings=$bundle/Data/deployment-settings.txt
rm -rf "$work"; mkdir -p "$work/home"
# Mesa's software rasteriser draws the small screen on the calling thread: with a
# thread per processor, waking them every frame cost three times the run's own work.
export LP_NUM_THREADS=0
fail() { echo "FAIL: $*"; exit 1; }

run() {
  local log=$1 seconds=$2 map=${3:-$ready.url-map} state=${4:-$state} input=${5:-/dev/null}
  local before
  before=$(wc -l < "$state/requests.jsonl" 2>/dev/null || echo 0)
  # Nothing is drawn that the test looks at, so the screen is small.
  "$player" --bundle "$bundle" --home "$work/home" --run-dir "$work/run" --frames 10000 --seconds "$seconds" \
    --size 80x142 --scale 1 \
    --log "$log" --input "$input" --url-map-file "$map" > "$log.out" 2>&1 || echo "$?" > "$log.status"
  tail -n +"$((before + 1))" "$state/requests.jsonl" | sed -n 's/.*"path":"\/*\([^?"]*\).*/\1/p' \
    | grep -E '^base/(time|player/login|player/session)/$' > "$log.paths" || true
}

# 70 s of clock time: the state is posted to the store after 60. The server pushes every
# master-data table with the session answer; they are saved a table a frame, so the player
# data arrives by tick 200 (past about 108).
printf 'f1 expect-log "CurrentProgress Fetched_User_Data" within 200\n' > "$work/first-input.txt"
# The daily login's answer is a warning of the game's log.
VANTA_GAME_LOG=warning run "$work/first.log" 70 "$ready.url-map" "$state" "$work/first-input.txt"
grep -q "CurrentProgress Fetched_User_Data" "$work/first.log" || { tail -30 "$work/first.log"; fail "no Fetched_User_Data"; }
[[ ! -e $work/first.log.status ]] || { cat "$work/first.log.out"; fail "the first run ended with status $(cat "$work/first.log.status")"; }
# With the player data fetched the boot asks for the daily login: a new player's
# first day, after the session in the server's record.
fetched=$(grep -n "CurrentProgress Fetched_User_Data" "$work/first.log" | head -1 | cut -d: -f1)
daily=$(grep -n 'Daily login json is {"login_day":1,' "$work/first.log" | head -1 | cut -d: -f1)
[[ -n $daily && $daily -gt $fetched ]] || { grep -n "Daily login" "$work/first.log"; fail "no first daily login after Fetched_User_Data"; }
tail -n +1 "$state/requests.jsonl" | sed -n 's/.*"path":"\/*\([^?"]*\).*/\1/p' \
  | grep -E '^base/(player/session|daily_login/main)/$' | tail -2 | tr '\n' ' ' > "$work/first.daily"
[[ "$(cat "$work/first.daily")" == "base/player/session/ base/daily_login/main/ " ]] \
  || fail "the server's record has $(cat "$work/first.daily")"
# The game's own log file, which every run appends to when it ends.
duplicates="[StartScene] - Removing duplicate unit, giving unit shards for the first time!"
gamelog=$work/home/Documents/Log/Log.txt
[[ "$(grep -cF "$duplicates" "$gamelog" 2>/dev/null)" == 1 ]] || fail "the first run did not convert duplicate units once"
[[ "$(tr '\n' ' ' < "$work/first.log.paths")" == "base/time/ base/player/login/ base/player/session/ " ]] \
  || fail "first run asked $(tr '\n' ' ' < "$work/first.log.paths")"
file=$work/home/Documents/State/gameState
[[ -s $file ]] || fail "no state file"
! grep -q '"game_user_id"\|{' "$file" || fail "the state file is not encrypted"
objects=$state/objects/morva-state
current=
for f in "$objects"/states/*/*; do
  if [[ -f $f ]] && cmp -s "$f" "$file"; then current=$f; break; fi
done
[[ -n $current ]] || fail "the store holds no copy of the state file"
ls "$current"_2[0-9][0-9][0-9][01][0-9][0-3][0-9] > /dev/null 2>&1 || fail "no daily copy beside $current"
key=${current##*/}
ls "$objects"/analytics/*"#new_install#$key.csv" > /dev/null 2>&1 || fail "no install file in the store"
"$check" "$settings" "$work/home/Documents/Data" > "$work/masterdata.out" 2>&1 \
  || { tail -30 "$work/masterdata.out"; fail "the pushed master data does not decode to whole records"; }

# The saved player: the base keys, then the player state's in their fixed order;
# the starting state of a new player.
"$check" "$settings" --state "$file" > "$work/state1.json" || fail "the state file does not decode"
state_facts() {
  local json=$1
  grep -o '"vip_rank":[0-9]*,"tbr":' "$json" > /dev/null || echo "the player state's keys do not follow the base keys"
  grep -o '"gui":"[^"]*"' "$json"
  grep -o '"nm":"[^"]*"' "$json"
  grep -o '"formation":\[[^]]*\]\(,\[[^]]*\]\)*\]' "$json"
  grep -o '"allies_positions":\[[^]]*\]' "$json"
  grep -o '"energy":{"_id":[0-9]*,"ft":[0-9]*' "$json"
  grep -o '"battle_energy":{"_id":[0-9]*,"ft":[0-9]*' "$json"
  grep -o '"zones":{"[0-9]*"' "$json"
  grep -o '"setting":{[^}]*}' "$json" | grep -o '"duplicate-unit-status":[0-9]*'
}
state_facts "$work/state1.json" > "$work/state1.facts"
for fact in '"nm":"morva-Ziride"' \
  '"formation":[[0,0,0,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0]]' \
  '"allies_positions":[5,5,5,5,5]' '"energy":{"_id":1,"ft":300' '"battle_energy":{"_id":2,"ft":300' \
  '"zones":{"1000"' '"duplicate-unit-status":1'; do
  grep -qxF "$fact" "$work/state1.facts" || { cat "$work/state1.facts"; fail "the saved state lacks $fact"; }
done
! grep -q "do not follow" "$work/state1.facts" || fail "the saved state's keys are out of order"

# The second run saves its state once it has loaded (well within 30 s) and is checked
# for nothing the store gets later.
run "$work/second.log" ${SECOND_SECONDS:-30}
grep -q "CurrentProgress Fetched_User_Data" "$work/second.log" || { tail -30 "$work/second.log"; fail "second run did not load"; }
[[ "$(grep -cF "$duplicates" "$gamelog")" == 1 ]] || fail "the second run converted duplicate units again"
[[ "$(tr '\n' ' ' < "$work/second.log.paths")" == "base/time/ base/player/session/ " ]] \
  || fail "second run asked $(tr '\n' ' ' < "$work/second.log.paths")"
"$check" "$settings" --state "$file" > "$work/state2.json" || fail "the second state file does not decode"
state_facts "$work/state2.json" > "$work/state2.facts"
cmp -s "$work/state1.facts" "$work/state2.facts" \
  || { diff "$work/state1.facts" "$work/state2.facts"; fail "the second run changed the player's key, squads, zone or energy ids"; }

# The server loses the account: a fresh server knows no player key. It ends with this
# script, however the script ends (a test killed at its time-out leaves no server).
fresh=$work/fresh-server
"$devserver" --end-with $$ --port 0 --state "$fresh/state" --settings "$settings" --seed "$seeds" --ready-file "$fresh/ready" \
  --detach > "$work/fresh-server.out" 2>&1 || { cat "$work/fresh-server.out"; fail "the second server did not start"; }
trap '"$devserver" --stop "$fresh/ready" > /dev/null 2>&1 || true' EXIT
run "$work/third.log" 10 "$fresh/ready.url-map" "$fresh/state"
"$devserver" --stop "$fresh/ready" > /dev/null 2>&1 || true
trap - EXIT
grep -q "LoadingFailed Connect 108" "$work/third.log" || { tail -30 "$work/third.log"; fail "no INVALID_PLAYER_KEY at the session"; }
grep -q "Loading Failed Error code = INVALID_PLAYER_KEY" "$work/third.log" || fail "the failure is not logged by name"
grep -q "does not know this player's account.*remove the saved game .*Documents/State/gameState" "$work/third.log" \
  || fail "no hint on how to start over"
[[ "$(tr '\n' ' ' < "$work/third.log.paths")" == "base/time/ base/player/session/ " ]] \
  || fail "third run asked $(tr '\n' ' ' < "$work/third.log.paths")"
"$check" "$settings" --state "$file" > "$work/state3.json" || fail "the third run damaged the state file"
grep -qF "$(grep -o '"gui":"[^"]*"' "$work/state2.json")" "$work/state3.json" || fail "the third run changed the saved player"
echo "player run: passed"
