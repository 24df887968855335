#!/usr/bin/env bash
# The console of the demo run as scripts/run.sh starts it (300 ticks, the game's
# addresses mapped to the development server of the "devserver" fixture, standard output
# a pipe): under 400 lines, no stack trace under a plain log line, while the system log,
# the whole log, keeps the script traces of those lines.
#   ConsoleRun_test.sh PLAYER BUNDLE READY_FILE WORK
set -euo pipefail
player=$1 bundle=$2 ready=$3 work=$4
settings=$bundle/Data/deployment-settings.txt
port=$(head -n 1 "$ready")
server=http://127.0.0.1:$port/
setting() { sed -n "/^$1=/{s///p;q}" "$settings"; }
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
# What is drawn does not matter here: a small screen, drawn on the calling thread.
export LP_NUM_THREADS=0
status=0
"$player" --bundle "$bundle" --run-dir "$work/run" --frames 300 --size 80x142 --scale 1 \
  --url-map "$(setting GameServerBaseUrl)=$server" \
  --url-map "$(setting ObjectStoreUrl)=${server}store/" \
  --url-map "$(setting IdentityServiceUrl)=${server}identity/" 2>&1 | cat > "$work/console.txt" \
  || status=${PIPESTATUS[0]}
[[ $status == 0 ]] || { tail -30 "$work/console.txt"; fail "the player ended with status $status"; }
grep -q "CurrentProgress Fetched_User_Data" "$work/console.txt" || { tail -30 "$work/console.txt"; fail "no Fetched_User_Data"; }
lines=$(wc -l < "$work/console.txt")
((lines < 400)) || fail "the console has $lines lines"
# A script frame: "Ns.Class:Method(Types)", with " (at file:line)" where known.
frame='^[A-Za-z_][A-Za-z0-9_.`]*:[A-Za-z_.][A-Za-z0-9_.`<>]*\(.*\)( \(at .*:[0-9]+\))?$'
if grep -nE "$frame" "$work/console.txt" | head -5 | grep .; then fail "a stack trace on standard output"; fi
log=$work/run/home/Library/Logs/system.log
traces=$(grep -cE "$frame" "$log" || true)
((traces > 0)) || fail "the system log holds no stack trace"
grep -q "^VantaEngine.Debug:Log(Object)$" "$log" || fail "the system log holds no trace of a plain log line"
echo "console run: $lines lines on standard output, $traces trace lines in the system log: passed"
