#!/usr/bin/env bash
# The "devserver" fixture's server, one for each ctest run: ctest starts every test
# itself, so this script's parent is the ctest run, and the run's server lives in
# ROOT/ctest-<its process id>. Two ctest runs in one build folder keep their servers
# (and their states and request records) apart, and each run's clean-up stops its own.
#   ctest_fixture.sh start ROOT DEVSERVER [server options...]
#       starts the run's server detached (state ROOT/ctest-N/state, ready file
#       ROOT/ctest-N/ready), ending with the ctest run however that ends; the folders
#       of earlier runs that are no longer running (killed before their clean-up) go
#   ctest_fixture.sh stop ROOT DEVSERVER
#       stops the run's server and removes its folder
#   ctest_fixture.sh run ROOT COMMAND [ARGS...]
#       runs COMMAND with every @FIXTURE@ in its arguments replaced by the run's folder
set -euo pipefail
[[ $# -ge 3 ]] || { echo "usage: ctest_fixture.sh start|stop|run ROOT PROGRAM [ARGS...]" >&2; exit 2; }
what=$1 root=$2
shift 2
ctest=$PPID
run=$root/ctest-$ctest
case $what in
  start)
    devserver=$1
    shift
    # Folders of earlier runs killed outright, whose process is no longer running: a
    # server of theirs ended with its run (--stop leaves any other process alone).
    for old in "$root"/ctest-*; do
      number=${old##*/ctest-}
      [[ -d $old && $number =~ ^[0-9]+$ && $number != "$ctest" && ! -e /proc/$number ]] || continue
      if [[ -f $old/ready ]]; then "$devserver" --stop "$old/ready" >/dev/null 2>&1 || true; fi
      rm -rf "$old"
    done
    # A folder left by an earlier run given the same process id: its server, if it
    # still runs, is stopped (--stop leaves any other process alone), then it goes.
    if [[ -f $run/ready ]]; then "$devserver" --stop "$run/ready" || true; fi
    rm -rf "$run"
    mkdir -p "$run"
    exec "$devserver" "$@" --state "$run/state" --ready-file "$run/ready" --detach --end-with "$ctest" ;;
  stop)
    # A server that ended by itself took its ready file with it.
    [[ -f $run/ready ]] || { rm -rf "$run"; exit 0; }
    status=0
    "$1" --stop "$run/ready" || status=$?
    rm -rf "$run"
    exit "$status" ;;
  run)
    args=()
    for arg in "$@"; do args+=("${arg//@FIXTURE@/$run}"); done
    exec "${args[@]}" ;;
  *)
    echo "ctest_fixture.sh: start, stop or run, not '$what'" >&2
    exit 2 ;;
esac
