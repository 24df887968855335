#!/usr/bin/env bash
# Sets up, builds (run build, -O2 -g1) only what the run needs (the player, the
# development server, the game bundle and the downloadable content, not the tests
# and benchmarks), starts the development server on a free port of 127.0.0.1 with
# the shipped seed and the build's downloadable content (build/run/content/dlc),
# and runs the player on the game bundle with the game's addresses mapped to that
# server: the splash, the boot scene, the text and content downloads and the
# hand-off to the home screen. The server stops when the player ends, and ends with
# this script however it ends (--end-with: a script killed outright leaves none). Without
# --input the player plays a new player's first run (content/input/first-run.txt) to
# its quit, at most 900 seconds, or, on a player past the tutorial, resumes on the
# home screen and ends there (content/input/resumed-run.txt), or, on a player left in the
# prologue fight, plays the rest of the first run from the fight on, each run's shots in a
# fresh shots/; with --input and without --frames or --seconds it runs 60 seconds of
# game time. The player's whole
# console output is kept in build/run/player/console.txt and the boot's lines are
# shown again once the player has ended. Extra
# arguments go to the player, e.g. scripts/run.sh --frames 600 --input FILE;
# --tour plays the game tour instead (content/input/tour.txt, below);
# relative input paths in them are taken from the folder the script was started from,
# relative output paths are under build/run/player/out. --help prints the usage without
# building.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
for arg in "$@"; do
  case $arg in
    -h|--help)
      cat <<EOF
usage: scripts/run.sh [player options]
Builds the player, the development server, the game bundle and its downloadable
content (Run configuration, build/run), starts the server serving that content and
runs the player on the game bundle with the game's addresses mapped to it: the
splash, the boot scene's loading and downloads, then the home screen. The whole
console output is kept in build/run/player/console.txt, the boot's lines are shown
again at the end. Without --input a new player's first run is played
(content/input/first-run.txt: the first-run popups, the tutorial's fight, the
home screen) to its quit, at most 900 seconds; a player past the tutorial resumes on
the home screen and the run ends there (content/input/resumed-run.txt); a player left in
the prologue fight (tutorial checkpoint 1) plays the rest of the first run. Each such
run writes its shots into a fresh build/run/player/out/shots/; only the frames an
output reads (the shots) are drawn, --draw every draws them all. With --input and
without --frames or --seconds the player runs 60 seconds. Relative
input paths are taken from the current folder; the player's outputs with relative
paths go under build/run/player/out. Every option is checked before anything is set
up or built; a mistyped one is refused with status 2 and nothing changed.

scripts/run.sh --tour plays the game tour (content/input/tour.txt) on a player of
its own (build/run/player-tour, against a server state of its own,
build/run/devserver-tour; the first run's player is kept): a first run to the user's
data, the tour's player (content/input/tour-player.json) merged into its saved
state, then every screen the home screen and the navigation bar reach, a shot each
under build/run/player-tour/out/shots/tour/, and the contact sheet of the shots
with their names, build/run/player/out/tour.png.
EOF
      player=$root/build/run/bin/vanta-player
      if [[ -x $player ]]; then
        echo
        echo "The player's options (vanta-player --help):"
        "$player" --help
      else
        echo "The player's options: build/run/bin/vanta-player --help, once it is built."
      fi
      exit 0 ;;
  esac
done
# The player's options (platform/host/loop/options.cpp: those taking a value, the switches,
# and the engine's own single-dash arguments; scripts/run_test.py checks the lists against
# it). Every argument is checked here, before the setup and the build, so a mistyped one is
# refused within a second and nothing is changed.
value_options=" --bundle --run-dir --home --profile --size --scale --orientation --gfx --clock --seed --calendar --frames
  --seconds --max-wall-seconds --input --log --screenshot-at --screenshot-every --frame-hash --audio-capture --url-map
  --url-map-file --net --gamecenter-config --gamecenter-callbacks --launch-notification --launch-url --auto-dismiss
  --store-config --metal-trace --draw-report --draw "
switch_options=" --version --quiet --print-device-info --notification-tap --threaded-rendering "
engine_arguments=" -batchmode -automated -fmodprofiler -fmoddebuglevel "
engine_value_arguments=" -fmoddebuglevel "
value_options=$(echo $value_options)
refuse() {
  echo "run.sh: $1" >&2
  echo "run.sh: nothing was set up, built or changed; scripts/run.sh --help lists the options" >&2
  exit 2
}
# The values the player would refuse are refused here too, before anything changes, with
# the player's own messages (platform/host/loop/options.cpp): the counts, times and choices
# by their form and range, the inputs by being readable files (relative to the folder the
# script was started from, as the player takes them).
builtin_profiles=" phone-ios81 phone6plus-ios82 tablet-ios8 phone-ios7 phone-unknown "
# A whole number of digits from MIN to MAX (both whole numbers), compared as text so a
# value past the shell's own integers is compared rightly too.
digits_at_most() { ((${#1} < ${#2})) || { ((${#1} == ${#2})) && [[ ! $1 > $2 ]]; }; }
whole_within() {
  local value=$1
  [[ $value =~ ^[0-9]+$ ]] || return 1
  value=${value#"${value%%[1-9]*}"}
  value=${value:-0}
  digits_at_most "$2" "$value" && digits_at_most "$value" "$3"
}
# A number (digits, an optional fraction) from MIN to MAX, the bounds as awk reads them; a
# value too large for a double is refused, as the player's reading refuses it.
number_within() {
  [[ $1 =~ ^[0-9]+([.][0-9]+)?$ ]] || return 1
  awk -v v="$1" -v min="$2" -v max="$3" 'BEGIN { x = v + 0; exit !(x >= min && x <= max && x <= 1.7976931348623157e308) }'
}
largest_long=9223372036854775807
check_value() {
  local name=$1 value=$2
  case $name in
    --frames)
      whole_within "$value" 0 $largest_long || refuse "$name needs a whole number of frames, not '$value'" ;;
    --seed)
      whole_within "$value" 0 4294967295 || refuse "$name needs a whole number from 0 to 4294967295, not '$value'" ;;
    --calendar)
      whole_within "$value" 0 253402300799 ||
        refuse "$name needs a whole number of seconds from 0 to 253402300799, not '$value'" ;;
    --screenshot-every)
      whole_within "$value" 1 $largest_long || refuse "$name needs a positive whole number, not '$value'" ;;
    --auto-dismiss)
      whole_within "$value" 1 100000000 || refuse "$name needs a positive whole number of ticks, not '$value'" ;;
    --seconds)
      number_within "$value" 0 1.7976931348623157e308 || refuse "$name needs a number of seconds, not '$value'" ;;
    --max-wall-seconds)
      number_within "$value" 0 100000000 && [[ $value =~ [1-9] ]] ||
        refuse "$name needs a positive number of seconds up to 100000000, not '$value'" ;;
    --scale)
      number_within "$value" 0.5 8 || refuse "$name needs a number from 0.5 to 8, not '$value'" ;;
    --orientation)
      [[ $value =~ ^[1-4]$ ]] || refuse "$name needs 1, 2, 3 or 4, not '$value'" ;;
    --size)
      [[ $value =~ ^[0-9]+x[0-9]+$ ]] && whole_within "${value%x*}" 1 16384 && whole_within "${value#*x}" 1 16384 ||
        refuse "$name needs WxH in points, not '$value'" ;;
    --screenshot-at)
      [[ $value =~ ^[0-9]+:.+$ ]] && whole_within "${value%%:*}" 0 $largest_long ||
        refuse "$name needs TICK:PATH, not '$value'" ;;
    --url-map)
      [[ $value =~ ^[^=]+=.+$ ]] || refuse "$name needs FROM=TO, not '$value'" ;;
    --launch-notification)
      [[ $value == local:* || $value == remote:* ]] ||
        refuse "$name needs local:JSON or remote:JSON, not '$value'" ;;
    --gfx)
      [[ " auto gles3 gles2 metal-recording " == *" $value "* ]] ||
        refuse "$name needs auto, gles3, gles2 or metal-recording, not '$value'" ;;
    --clock)
      [[ $value == virtual || $value == real ]] || refuse "$name needs virtual or real, not '$value'" ;;
    --draw)
      [[ $value == every || $value == written ]] || refuse "$name needs every or written, not '$value'" ;;
    --net)
      [[ $value != inproc ]] || refuse "$name inproc: this build has no in-process transport; use --net loopback"
      [[ $value == loopback ]] || refuse "$name needs loopback, not '$value'" ;;
    --gamecenter-callbacks)
      [[ $value == main || $value == thread ]] || refuse "$name needs main or thread, not '$value'" ;;
    --profile)
      [[ $builtin_profiles == *" $value "* || -f $value ]] ||
        refuse "$name needs a built-in profile (${builtin_profiles# }) or a profile file, not '$value'" ;;
    --input|--url-map-file|--store-config|--gamecenter-config)
      [[ -f $value && -r $value ]] || refuse "$name needs a readable file, not '$value'" ;;
    --bundle)
      [[ -d $value ]] || refuse "$name needs a bundle folder, not '$value'" ;;
  esac
}
tour=0
args=()
expect_value=""
expect_integer=""
for arg in "$@"; do
  if [[ -n $expect_value ]]; then
    check_value "$expect_value" "$arg"
    args+=("$arg")
    expect_value=""
    continue
  fi
  if [[ -n $expect_integer ]]; then
    [[ $arg =~ ^\+?[0-9]+$ ]] || refuse "$expect_integer needs a decimal integer value"
    args+=("$arg")
    expect_integer=""
    continue
  fi
  name=${arg%%=*}
  if [[ $arg == --tour ]]; then
    tour=1
    continue
  elif [[ " $value_options " == *" $name "* ]]; then
    if [[ $arg == *=* ]]; then check_value "$name" "${arg#*=}"; else expect_value=$arg; fi
  elif [[ $switch_options == *" $name "* ]]; then
    [[ $arg != *=* ]] || refuse "$name takes no value"
  elif [[ $engine_arguments == *" ${arg,,} "* ]]; then
    [[ $engine_value_arguments != *" ${arg,,} "* ]] || expect_integer=$arg
  elif [[ $arg == -* ]]; then
    refuse "unknown option $arg"
  else
    refuse "unexpected argument '$arg' (options start with two dashes)"
  fi
  args+=("$arg")
done
[[ -z $expect_value ]] || refuse "$expect_value needs a value"
[[ -z $expect_integer ]] || refuse "$expect_integer needs a decimal integer value"
set -- ${args[@]+"${args[@]}"}
bash "$root/scripts/setup.sh"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vanta-ccache}
# Any clone shares the cache: paths under the checkout are hashed relative to it (the
# compile commands carry absolute ones), and the build folder's own path is not hashed
# (what the compiler writes maps the checkout's paths away, -ffile-prefix-map).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# A configured folder is only built: the build configures again by itself when a build
# file or a grouped source changed.
if [[ ! -f $root/build/run/build.ninja ]] || ! grep -qx 'CMAKE_BUILD_TYPE:STRING=Run' "$root/build/run/CMakeCache.txt"; then
  cmake -S "$root" -B "$root/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Run >/dev/null
fi
# Wall time of each stage (build, server start, player), printed in the closing lines.
now() { date +%s.%N; }
t_build=$(now)
targets=(vanta-player vanta-devserver game_content game_dlc dlc_content)
[[ $tour == 1 ]] && targets+=(masterdata_check vanta-contact-sheet)
cmake --build "$root/build/run" -j "${VANTA_JOBS:-$(nproc)}" --target "${targets[@]}"
bundle=$root/build/run/content/game
settings=$bundle/Data/deployment-settings.txt
state=$root/build/run/devserver
ready=$state/ready
# The downloadable content the build writes (the server serves it read-only).
dlc=$root/build/run/content/dlc
mkdir -p "$dlc"
# The store stand-in's catalogue: the products of the server's gem packs and bundles, so
# the gem shop lists its packs with their prices; the server credits a pack only for a
# payment in the store's ledger (the player's device/store/completed.jsonl).
store=$root/content/input/store.json
if [[ $tour == 1 ]]; then
  # The tour's own server state and player folder (its sandbox, and the device's keychain
  # that holds the account), fresh each time, so the first run's player is kept; the
  # contact sheet beside the first run's shots.
  tour_state=$root/build/run/devserver-tour
  tour_run=$root/build/run/player-tour
  tour_home=$tour_run/home
  sheet=$root/build/run/player/out/tour.png
  rm -rf "$tour_state" "$tour_run" "$sheet"
  mkdir -p "$tour_state" "$tour_run" "$(dirname "$sheet")"
  # The tour's server stands still at one moment and makes its player keys from one seed,
  # so its answers, and so its shots, are the same bytes from run to run.
  "$root/build/run/bin/vanta-devserver" --port 0 --state "$tour_state" --settings "$settings" \
    --seed "$root/content/devserver" --content "$dlc" --store-ledger "$tour_run/device/store/completed.jsonl" \
    --clock 1767268800 --key-seed tour --ready-file "$tour_state/ready" --detach --end-with $$
  trap '"$root/build/run/bin/vanta-devserver" --stop "$tour_state/ready" || true' EXIT
  player=("$root/build/run/bin/vanta-player" --bundle "$bundle" --run-dir "$tour_run"
    --url-map-file "$tour_state/ready.url-map" --store-config "$store" --calendar 1767268800)
  console=$tour_run/console.txt
  # A new account's first run up to the user's data, then the tour's player merged into
  # the saved state and every copy the server keeps (or the server's copy would win the
  # next sign-in).
  echo 'log:"CurrentProgress Fetched_User_Data"+60 quit' > "$tour_run/sign-up.txt"
  "${player[@]}" --seconds 60 --input "$tour_run/sign-up.txt" > "$console" 2>&1 \
    || { echo "run.sh: the tour's sign-up run failed (see $console)"; exit 1; }
  merge() {
    "$root/build/run/bin/masterdata_check" "$settings" --merge-state "$1" "$root/content/input/tour-player.json" \
      >/dev/null
  }
  merge "$tour_home/Documents/State/gameState"
  copies=0
  while IFS= read -r -d '' saved; do
    merge "$saved"
    copies=$((copies + 1))
  done < <(find "$tour_state/objects" -path '*/states/*' -type f -print0)
  [[ $copies -gt 0 ]] || { echo "run.sh: the server kept no copy of the tour's player"; exit 1; }
  # The tour waits on the game's information lines, which only a log level prints. Only
  # the frames its shots read are drawn (--draw every, given after, draws them all).
  set +e
  VANTA_GAME_LOG=info "${player[@]}" --seconds 900 --input "$root/content/input/tour.txt" --draw written "$@" 2>&1 \
    | (trap '' INT; exec tee -a "$console") \
    | grep --line-buffered -E '^(Loaded level |.*is loaded successfully!( \(Filename: [^)]*\))?$|The tour is over)' \
    | sed -u -E 's/ \(Filename: [^)]*\)$//'
  status=${PIPESTATUS[0]}
  set -e
  # The contact sheet: the shots in the tour's order.
  shots=()
  while read -r shot; do
    [[ -f $tour_run/out/$shot ]] && shots+=("$tour_run/out/$shot")
  done < <(sed -n 's/.* screenshot \(shots\/tour\/[^ ]*\.png\)$/\1/p' "$root/content/input/tour.txt")
  if [[ ${#shots[@]} -gt 0 ]]; then
    "$root/build/run/bin/vanta-contact-sheet" --out "$sheet" "${shots[@]}"
  fi
  grep -q '^The tour is over' "$console" || { echo "run.sh: the tour stopped before its end (see $console)"; status=1; }
  exit "$status"
fi
mkdir -p "$state"
t_server=$(now)
"$root/build/run/bin/vanta-devserver" --port 0 --state "$state" --settings "$settings" \
  --seed "$root/content/devserver" --content "$dlc" --store-ledger "$root/build/run/player/device/store/completed.jsonl" \
  --ready-file "$ready" --detach --end-with $$
t_player=$(now)
trap '"$root/build/run/bin/vanta-devserver" --stop "$ready" || true' EXIT
limits=(--seconds 60)
for arg in "$@"; do
  case $arg in --frames|--frames=*|--seconds|--seconds=*) limits=() ;; esac
done
# Without --input the first run is played (content/input/first-run.txt): a new
# player through the terms, the login, the name, the prologue fight and the wake-up
# to the home screen, ending at the file's quit (at most 900 seconds). A later run on
# the same player resumes on the home screen and ends there.
input=()
given_input=0
for arg in "$@"; do
  case $arg in --input|--input=*) given_input=1 ;; esac
done
if [[ $given_input == 0 ]]; then
  # A player past the tutorial resumes on the home screen: content/input/resumed-run.txt
  # takes its shot there and quits, while first-run.txt waits for terms that never come.
  input=(--input "$root/content/input/first-run.txt" --input "$root/content/input/resumed-run.txt")
  # A player who left the first run in its prologue fight (tutorial checkpoint 1) is
  # resumed at the fight's start: the rest of first-run.txt, from its fight on, is played
  # once the game says so.
  mkdir -p "$root/build/run/player"
  prologue=$root/build/run/player/resumed-prologue.txt
  {
    echo 'log:"Resuming the tutorial at checkpoint 1: the prologue fight"+1 log "Resumed in the first run'"'"'s prologue fight (tutorial checkpoint 1): playing the rest of the first run"'
    # The view its taps are given in, then the fight on.
    [[ ! -f $root/content/input/first-run.txt ]] || grep -m1 -E '^[0-9]+ view ' "$root/content/input/first-run.txt" || true
    [[ ! -f $root/content/input/first-run.txt ]] || sed -n '/^# resume-prologue-fight:/,$p' "$root/content/input/first-run.txt"
  } > "$prologue"
  # Without its marker the file cannot be resumed in the fight: said now, not by a wait
  # that never comes.
  if [[ -f $root/content/input/first-run.txt ]] && ! grep -q '^# resume-prologue-fight:' "$root/content/input/first-run.txt"; then
    echo "run.sh: content/input/first-run.txt has no line starting \"# resume-prologue-fight:\"; a player left in the prologue fight cannot be resumed" >&2
    exit 2
  fi
  input+=(--input "$prologue")
  # A player whose saved game cannot be read stops at the restore popup: its shot, a line
  # naming it, and the quit (content/input/restore-popup.txt).
  input+=(--input "$root/content/input/restore-popup.txt")
  [[ ${#limits[@]} -gt 0 ]] && limits=(--seconds 900)
  # Each run's shots replace the last run's.
  rm -rf "$root/build/run/player/out/shots"
fi
mkdir -p "$root/build/run/player"
console=$root/build/run/player/console.txt
status=0
# Ctrl-C reaches the whole pipeline: the player runs its stop sequence and prints its
# closing lines, which tee, ignoring the signal, still writes to the console file.
# The server writes the map of every address the game uses beside its ready file.
# Only the frames an output reads (the shots) are drawn; --draw every draws them all.
"$root/build/run/bin/vanta-player" --bundle "$bundle" --run-dir "$root/build/run/player" \
  --url-map-file "$ready.url-map" --store-config "$store" --draw written "${limits[@]}" "${input[@]}" "$@" 2>&1 \
  | (trap '' INT; exec tee "$console") || status=${PIPESTATUS[0]}
echo "run.sh: the boot's lines (the player's output is in $console, the whole log with every" \
  "stack trace in $root/build/run/player/home/Library/Logs/system.log):"
# The boot's steps in order; of the progress reports only each phase's last. A log line's
# position ("(Filename: ... Line: ...)") is kept in the console file, not repeated here.
grep -E '^(StartScene Configure\(\) called|Start Scene GameInitializingProgress |Start Scene\.+ CurrentProgress called |LoadingFailed |ShowPopup |StartScene |MTF Download|\[TutorialService\]|Loaded level |Resumed |Stopped at the restore popup)' \
  "$console" | awk '!/^Start Scene GameInitializingProgress/ || $7 == $11' | sed -E 's/ \(Filename: [^)]*\)$//' \
  || echo "  (no line from the boot)"
t_end=$(now)
awk -v b="$t_build" -v s="$t_server" -v p="$t_player" -v e="$t_end" 'BEGIN {
  printf "run.sh: wall time %.1f s: build %.1f s, server start %.1f s, player %.1f s\n", e - b, s - b, p - s, e - p }'
exit "$status"
