#!/usr/bin/env python3
"""scripts/run.sh over stand-ins of what it builds and runs (setup, cmake, the player
and the development server), in a copy of its folder layout: --help prints the usage and
builds nothing; the game bundle runs 60 seconds unless a limit is given; Ctrl-C (SIGINT
to the whole process group, as a terminal sends it) leaves the player's closing lines in
the console file, the script ends with the player's status and the boot's lines are shown
again in order, of the progress reports only each phase's last; --tour plays the tour on a
player and server state of its own, its player merged into every saved copy, and writes
the contact sheet of its shots in the tour's order; a run.sh killed outright (SIGKILL) leaves
no server: the servers end with the script."""
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

PLAYER = """#!/usr/bin/env bash
[[ $1 == --help ]] && { echo "usage: vanta-player [options]"; exit 0; }
printf '%s\\n' "$@" > "$(dirname "$0")/player-args.txt"
trap 'echo "Ran 3 frames (stopped by a signal), shutting down."; sleep 0.2; echo "Presented 3 frames."; exit 130' INT
echo "-> applicationDidFinishLaunching()"
echo "StartScene Configure() called"
echo "Start Scene GameInitializingProgress Current Count = 1 Total Count = 2"
echo "Start Scene GameInitializingProgress Current Count = 2 Total Count = 2"
echo "CurrentProgress Fetched_User_Data"
echo "Start Scene........ CurrentProgress called for status code Fetched_User_Data"
echo "StartScene = AllDownloadComplete and fail count is 0"
echo "[TutorialService]: InitTutorialCheckpoint - 0"
for i in $(seq 1 200); do echo "tick $i"; sleep 0.05; done
echo "Ran 200 frames (stopped by the host), shutting down."
"""

# The server's stand-in: detached, a process of its own stands for the server (named by
# the ready file) until --stop, or, with --end-with, until that process ends.
DEVSERVER = """#!/usr/bin/env bash
ready="" end="" detach=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --ready-file) ready=$2; shift ;;
    --end-with) end=$2; shift ;;
    --detach) detach=1 ;;
    --stop)
      pid=$(sed -n 2p "$2" 2>/dev/null || true)
      [[ -z $pid ]] || kill "$pid" 2>/dev/null || true
      rm -f "$2" "$2.url-map"
      exit 0 ;;
  esac
  shift
done
server=$$
if [[ $detach == 1 ]]; then
  if [[ -n $end ]]; then
    setsid tail --pid="$end" -f /dev/null </dev/null >/dev/null 2>&1 &
  else
    setsid sleep 600 </dev/null >/dev/null 2>&1 &
  fi
  server=$!
fi
if [[ -n $ready ]]; then
  printf '4242\\n%s\\n' "$server" > "$ready"
  echo "https://game.example/=http://127.0.0.1:4242/" > "$ready.url-map"
fi
"""


def alive(pid):
    """Whether the process runs (not ended, nor ended and not yet collected)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False

# The player for --tour: the sign-up run saves a state and the server a copy of it; the
# tour's run writes two of the tour's three shots and, unless told not to, its last line.
TOUR_PLAYER = """#!/usr/bin/env bash
calls="$(dirname "$0")/player-calls.txt"
printf '%s\\n' "VANTA_GAME_LOG=${VANTA_GAME_LOG-}" "$@" >> "$calls"
while [[ $# -gt 0 ]]; do
  case $1 in
    --run-dir) run=$2; home=$2/home; shift ;;
    --url-map-file) map=$2; shift ;;
    --input) input=$2; shift ;;
  esac
  shift
done
if [[ $input == */sign-up.txt ]]; then
  mkdir -p "$home/Documents/State" "$(dirname "$map")/objects/morva-state/states/k" "$run/device/keychain"
  echo tour > "$run/device/keychain/keychain.db"
  echo state > "$home/Documents/State/gameState"
  echo copy > "$(dirname "$map")/objects/morva-state/states/k/pk"
  exit 0
fi
mkdir -p "$run/out/shots/tour"
echo png > "$run/out/shots/tour/units.png"
echo png > "$run/out/shots/tour/home.png"
echo "Loaded level 1: 412 objects"
[[ -n ${TOUR_UNFINISHED-} ]] || echo "The tour is over: the screens the home screen and the navigation bar reach were visited"
"""

TOUR = """log:"A"+1 screenshot shots/tour/home.png
+1 tap 1 1
log:"B"+1 screenshot shots/tour/missing.png
log:"C"+1 screenshot shots/tour/units.png
+1 quit
"""


class TestScriptTargets(unittest.TestCase):
    """scripts/test.sh's build of some labels (scripts/test_targets.py): the targets of
    the labels' tests are the project's programs they run, whatever runs them, and never
    an interpreter's name; checked on a listing, without building."""

    def test_tests_that_run_scripts_build_the_programs_they_are_given(self):
        build = tempfile.mkdtemp()
        try:
            for name in ("vanta-player", "vanta-devserver", "player_tests", "game_friends_tests"):
                executable(os.path.join(build, "bin", name), "")
            os.makedirs(os.path.join(build, "content", "demo"))
            known = os.path.join(build, "known.txt")
            with open(known, "w") as f:
                f.write("vanta-player\nvanta-devserver\nplayer_tests\ngame_friends_tests\ndemo_content\n"
                        "masterdata_check\n")
            b = build + "/bin/"
            listing = {"tests": [
                {"name": "by cmake -P", "command": ["/usr/bin/cmake", "-DPLAYER=" + b + "vanta-player",
                                                    "-DARGS=--bundle;" + build + "/content/demo;--frames;30",
                                                    "-P", "/src/Classes/lifecycle/run_player.cmake"]},
                {"name": "by python3", "command": ["/usr/bin/python3", "/src/tests/support/crowded.py",
                                                   b + "game_friends_tests", "HostileFriendsTest.*"]},
                {"name": "by bash", "command": ["/bin/bash", "/src/tools/devserver/ctest_fixture.sh", "start",
                                                build + "/test-tmp/fixture", b + "vanta-devserver", "--port", "0"]},
                {"name": "a program", "command": [b + "player_tests", "--gtest_filter=A.*"]},
                {"name": "a program the build does not know", "command": [b + "stray"]},
                {"name": "disabled", "command": None},
            ]}
            done = subprocess.run([sys.executable, os.path.join(HERE, "test_targets.py"), build, "--known", known],
                                  input=json.dumps(listing), capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stdout.split(), ["demo_content", "game_friends_tests", "player_tests",
                                                   "vanta-devserver", "vanta-player"])
        finally:
            shutil.rmtree(build, ignore_errors=True)


def executable(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class RunScript(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.root, "scripts"))
        shutil.copy(os.path.join(HERE, "run.sh"), os.path.join(self.root, "scripts", "run.sh"))
        self.calls = os.path.join(self.root, "calls.txt")
        executable(os.path.join(self.root, "scripts", "setup.sh"), f"echo setup >> {self.calls}\n")
        self.bin = os.path.join(self.root, "stub-bin")
        executable(os.path.join(self.bin, "cmake"), f'echo "cmake $*" >> {self.calls}\n')
        executable(os.path.join(self.root, "build/run/bin/vanta-player"), PLAYER)
        executable(os.path.join(self.root, "build/run/bin/vanta-devserver"), DEVSERVER)
        settings = os.path.join(self.root, "build/run/content/game/Data/deployment-settings.txt")
        os.makedirs(os.path.dirname(settings))
        with open(settings, "w") as f:
            f.write("GameServerBaseUrl=https://game.example/\nObjectStoreUrl=https://store.example/\n"
                    "IdentityServiceUrl=https://id.example/\n")
        self.env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"])

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def script(self):
        return os.path.join(self.root, "scripts", "run.sh")

    def read(self, *parts):
        path = os.path.join(self.root, *parts)
        return open(path).read() if os.path.exists(path) else ""

    def test_help_prints_the_usage_without_building(self):
        for flag in ("--help", "-h"):
            done = subprocess.run(["bash", self.script(), "--frames", "5", flag], env=self.env,
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertTrue(done.stdout.startswith("usage: scripts/run.sh"), done.stdout)
            self.assertIn("The player's options (vanta-player --help):\nusage: vanta-player", done.stdout)
            self.assertEqual(self.read("calls.txt"), "", "nothing was set up or built")

    def test_a_time_limit_alone_sets_no_tick_limit(self):
        for limit in (["--seconds", "20"], ["--seconds=20"], ["--frames", "7"]):
            os.remove(os.path.join(self.root, "build/run/bin/vanta-player"))
            executable(os.path.join(self.root, "build/run/bin/vanta-player"),
                       'printf \'%s\\n\' "$@" > "$(dirname "$0")/player-args.txt"\n')
            done = subprocess.run(["bash", self.script()] + limit, env=self.env, capture_output=True,
                                  text=True, timeout=60)
            self.assertEqual(done.returncode, 0, done.stderr)
            args = self.read("build/run/bin/player-args.txt").split("\n")
            self.assertNotIn("60", args)
            self.assertEqual(args[-1 - len(limit):-1], limit)
        # Without an input the first run is played, capped at 900 seconds; with one the
        # player runs 60 seconds.
        done = subprocess.run(["bash", self.script()], env=self.env, capture_output=True, text=True, timeout=60)
        self.assertIn("--seconds\n900\n--input\n" + os.path.join(self.root, "content/input/first-run.txt") + "\n",
                      self.read("build/run/bin/player-args.txt"))
        given = os.path.join(self.root, "x.txt")
        open(given, "w").close()
        done = subprocess.run(["bash", self.script(), "--input", given], env=self.env, capture_output=True,
                              text=True, timeout=60)
        self.assertIn("--seconds\n60\n", self.read("build/run/bin/player-args.txt"))
        self.assertIn("--bundle\n" + os.path.join(self.root, "build/run/content/game") + "\n",
                      self.read("build/run/bin/player-args.txt"))
        # The player takes every address from the map the server wrote beside its ready file.
        ready = os.path.join(self.root, "build/run/devserver/ready")
        self.assertIn("--url-map-file\n" + ready + ".url-map\n", self.read("build/run/bin/player-args.txt"))
        # The store stand-in knows the server's packs, so the gem shop lists them.
        self.assertIn("--store-config\n" + os.path.join(self.root, "content/input/store.json") + "\n",
                      self.read("build/run/bin/player-args.txt"))

    def test_ctrl_c_keeps_the_closing_lines_in_the_console_file(self):
        run = subprocess.Popen(["bash", self.script()], env=self.env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, start_new_session=True)
        console = os.path.join(self.root, "build/run/player/console.txt")
        deadline = time.monotonic() + 30
        while "tick 3" not in self.read("build/run/player/console.txt") and time.monotonic() < deadline:
            time.sleep(0.05)
        os.killpg(run.pid, signal.SIGINT)
        output, _ = run.communicate(timeout=60)
        text = self.read("build/run/player/console.txt")
        self.assertIn("Ran 3 frames (stopped by a signal), shutting down.\nPresented 3 frames.\n", text)
        self.assertEqual(run.returncode, 130, output)
        # The boot's lines are shown again after the player ended.
        self.assertIn("run.sh: the boot's lines (the player's output is in " + console + ", the whole "
                      "log with every stack trace in " + self.root + "/build/run/player/home/Library/Logs/system.log):\n"
                      "StartScene Configure() called\n"
                      "Start Scene GameInitializingProgress Current Count = 2 Total Count = 2\n"
                      "Start Scene........ CurrentProgress called for status code Fetched_User_Data\n"
                      "StartScene = AllDownloadComplete and fail count is 0\n"
                      "[TutorialService]: InitTutorialCheckpoint - 0\n", output)

    def test_a_script_killed_outright_leaves_no_server(self):
        run = subprocess.Popen(["bash", self.script()], env=self.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
        server = None
        try:
            deadline = time.monotonic() + 60  # a hang guard only
            while "tick 3" not in self.read("build/run/player/console.txt") and time.monotonic() < deadline:
                time.sleep(0.05)
            server = int(self.read("build/run/devserver/ready").split()[1])
            self.assertTrue(alive(server))
            # SIGKILL: no EXIT trap runs.
            os.kill(run.pid, signal.SIGKILL)
            run.wait(timeout=60)
            deadline = time.monotonic() + 60
            while alive(server) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertFalse(alive(server), "the server outlived the script")
        finally:
            # The player's stand-in and the tee, left by the killed script.
            try:
                os.killpg(run.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            if server and alive(server):
                os.kill(server, signal.SIGKILL)

    def test_the_tour_plays_on_a_player_of_its_own_and_writes_the_contact_sheet(self):
        os.remove(os.path.join(self.root, "build/run/bin/vanta-player"))
        executable(os.path.join(self.root, "build/run/bin/vanta-player"), TOUR_PLAYER)
        for tool in ("masterdata_check", "vanta-contact-sheet"):
            executable(os.path.join(self.root, "build/run/bin", tool),
                       f'echo "{tool} $*" >> {self.calls}\n')
        os.makedirs(os.path.join(self.root, "content/input"))
        with open(os.path.join(self.root, "content/input/tour.txt"), "w") as f:
            f.write(TOUR)
        open(os.path.join(self.root, "content/input/tour-player.json"), "w").close()
        # The first run's player is kept: its saved state and the device's keychain that
        # holds its account.
        kept = ["build/run/player/home/Documents/State/gameState", "build/run/player/device/keychain/keychain.db"]
        for path in kept:
            os.makedirs(os.path.dirname(os.path.join(self.root, path)))
            with open(os.path.join(self.root, path), "w") as f:
                f.write("first run")
        done = subprocess.run(["bash", self.script(), "--tour"], env=self.env, capture_output=True, text=True,
                              timeout=60)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        for path in kept:
            self.assertEqual(self.read(path), "first run", path)
        calls = self.read("calls.txt")
        self.assertIn("masterdata_check", calls, "the tools are built")
        home = os.path.join(self.root, "build/run/player-tour/home")
        run = os.path.join(self.root, "build/run/player-tour")
        settings = os.path.join(self.root, "build/run/content/game/Data/deployment-settings.txt")
        fixture = os.path.join(self.root, "content/input/tour-player.json")
        for saved in (home + "/Documents/State/gameState",
                      os.path.join(self.root, "build/run/devserver-tour/objects/morva-state/states/k/pk")):
            self.assertIn(f"masterdata_check {settings} --merge-state {saved} {fixture}\n", calls)
        player = self.read("build/run/bin/player-calls.txt")
        self.assertIn("--run-dir\n" + run + "\n", player)
        self.assertIn("VANTA_GAME_LOG=info\n", player)
        self.assertIn("--input\n" + os.path.join(self.root, "content/input/tour.txt") + "\n", player)
        self.assertIn("--url-map-file\n" + os.path.join(self.root, "build/run/devserver-tour/ready.url-map"), player)
        shots = os.path.join(self.root, "build/run/player-tour/out/shots/tour")
        self.assertIn(f"vanta-contact-sheet --out {self.root}/build/run/player/out/tour.png {shots}/home.png "
                      f"{shots}/units.png\n", calls, "the shots taken, in the tour's order")
        self.assertIn("The tour is over", done.stdout)
        # A tour that stops before its end fails the script.
        done = subprocess.run(["bash", self.script(), "--tour"], env=dict(self.env, TOUR_UNFINISHED="1"),
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn("run.sh: the tour stopped before its end", done.stdout)

    def keep_last_run(self):
        # Shots and a console from a run before; a refused start must keep both. The shots' folder.
        shots = os.path.join(self.root, "build/run/player/out/shots")
        os.makedirs(shots)
        open(os.path.join(shots, "home.png"), "w").close()
        console = os.path.join(self.root, "build/run/player/console.txt")
        with open(console, "w") as f:
            f.write("the last run\n")
        return shots

    def assert_refused_untouched(self, done, args, message, shots):
        # The start was refused with the message, and nothing was set up, built or changed.
        self.assertEqual(done.returncode, 2, args)
        self.assertIn(message, done.stderr, args)
        self.assertEqual(self.read("calls.txt"), "", f"{args}: nothing was set up or built")
        self.assertTrue(os.path.exists(os.path.join(shots, "home.png")), f"{args}: the shots are kept")
        self.assertEqual(self.read("build/run/player/console.txt"), "the last run\n", args)

    def test_a_mistyped_option_is_refused_before_anything_is_set_up_built_or_changed(self):
        shots = self.keep_last_run()
        cases = [
            (["--frmes", "5"], "run.sh: unknown option --frmes"),
            (["-frames", "5"], "run.sh: unknown option -frames"),
            (["--frames"], "run.sh: --frames needs a value"),
            (["--quiet=yes"], "run.sh: --quiet takes no value"),
            (["--tour", "stray"], "run.sh: unexpected argument 'stray'"),
            (["-fmoddebuglevel"], "run.sh: -fmoddebuglevel needs a decimal integer value"),
            (["-fmoddebuglevel", "three"], "run.sh: -fmoddebuglevel needs a decimal integer value"),
            (["3"], "run.sh: unexpected argument '3'"),
        ]
        for args, message in cases:
            started = time.monotonic()
            done = subprocess.run(["bash", self.script()] + args, env=self.env, capture_output=True, text=True,
                                  timeout=60)
            self.assertLess(time.monotonic() - started, 5, args)
            self.assert_refused_untouched(done, args, message, shots)
        # The player's own options, values inline or apart, and the engine's arguments pass.
        done = subprocess.run(["bash", self.script(), "--frames=7", "--size", "120x160", "--quiet", "-batchmode",
                               "-FmodDebugLevel", "3"],
                              env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_a_value_the_player_would_refuse_is_refused_before_anything_changes(self):
        shots = self.keep_last_run()
        cases = [
            (["--frames", "abc"], "run.sh: --frames needs a whole number of frames, not 'abc'"),
            (["--frames=-3"], "run.sh: --frames needs a whole number of frames, not '-3'"),
            (["--seconds", "ten"], "run.sh: --seconds needs a number of seconds, not 'ten'"),
            (["--size", "120"], "run.sh: --size needs WxH in points, not '120'"),
            (["--orientation", "5"], "run.sh: --orientation needs 1, 2, 3 or 4, not '5'"),
            (["--gfx", "metal"], "run.sh: --gfx needs auto, gles3, gles2 or metal-recording, not 'metal'"),
            (["--draw", "some"], "run.sh: --draw needs every or written, not 'some'"),
            (["--profile", "tablet"], "run.sh: --profile needs a built-in profile (phone-ios81"),
            (["--input", "no-such-file.txt"], "run.sh: --input needs a readable file, not 'no-such-file.txt'"),
            (["--tour", "--frames", "1x"], "run.sh: --frames needs a whole number of frames, not '1x'"),
            # Values of the right form out of the player's range, with the player's messages.
            (["--seed", "5000000000"], "run.sh: --seed needs a whole number from 0 to 4294967295, not '5000000000'"),
            (["--seed=99999999999999999999999"], "run.sh: --seed needs a whole number from 0 to 4294967295"),
            (["--scale", "0"], "run.sh: --scale needs a number from 0.5 to 8, not '0'"),
            (["--scale=8.5"], "run.sh: --scale needs a number from 0.5 to 8, not '8.5'"),
            (["--max-wall-seconds", "1000000000"],
             "run.sh: --max-wall-seconds needs a positive number of seconds up to 100000000, not '1000000000'"),
            (["--max-wall-seconds", "0.0"], "run.sh: --max-wall-seconds needs a positive number of seconds"),
            (["--frames", "9223372036854775808"], "run.sh: --frames needs a whole number of frames"),
            (["--seconds", "1" + "0" * 400], "run.sh: --seconds needs a number of seconds"),
            (["--screenshot-every", "0"], "run.sh: --screenshot-every needs a positive whole number, not '0'"),
            (["--auto-dismiss", "100000001"], "run.sh: --auto-dismiss needs a positive whole number of ticks"),
            (["--size", "0x320"], "run.sh: --size needs WxH in points, not '0x320'"),
            (["--size", "568x16385"], "run.sh: --size needs WxH in points, not '568x16385'"),
            (["--screenshot-at", "99999999999999999999:a.png"], "run.sh: --screenshot-at needs TICK:PATH"),
            (["--url-map", "https://a/"], "run.sh: --url-map needs FROM=TO, not 'https://a/'"),
            (["--launch-notification", "{}"], "run.sh: --launch-notification needs local:JSON or remote:JSON"),
            (["--net", "inproc"], "run.sh: --net inproc: this build has no in-process transport"),
            (["--calendar", "abc"],
             "run.sh: --calendar needs a whole number of seconds from 0 to 253402300799, not 'abc'"),
            (["--calendar=253402300800"], "run.sh: --calendar needs a whole number of seconds from 0 to 253402300799"),
        ]
        for args, message in cases:
            done = subprocess.run(["bash", self.script()] + args, env=self.env, capture_output=True, text=True,
                                  timeout=120)
            self.assert_refused_untouched(done, args, message, shots)
        # Good values of each kind pass.
        done = subprocess.run(["bash", self.script(), "--frames", "7", "--seconds=2.5", "--profile", "tablet-ios8",
                               "--gfx=gles2", "--draw", "every", "--size", "120x160", "--seed", "4294967295",
                               "--scale=0.5", "--max-wall-seconds", "100000000", "--auto-dismiss", "100000000",
                               "--size=16384x1", "--calendar", "253402300799"],
                              env=self.env, capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_the_option_lists_are_the_players(self):
        # run.sh keeps the player's option names; they are the player's own lists.
        source = os.path.join(HERE, "..", "platform/host/loop/options.cpp")
        host = os.path.join(HERE, "..", "platform/host/include/plat/host.h")
        if not os.path.exists(source):
            self.skipTest("no player sources beside the script")
        import re
        text = open(source).read()
        def names(array):
            block = text[text.index(array):]
            return set(re.findall(r'"(--[a-z-]+)"', block[:block.index("};")]))
        script = open(os.path.join(HERE, "run.sh")).read()
        def listed(variable):
            block = script[script.index(variable + '="'):]
            return set(block[len(variable) + 2:block.index('"', len(variable) + 2)].split())
        self.assertEqual(listed("value_options"), names("kValueFlags[]"))
        self.assertEqual(listed("switch_options"), names("kSwitchFlags[]") - {"--help"})
        engine = re.search(r"kEngineArguments\[\] = \{([^}]*)\}", open(host).read()).group(1)
        self.assertEqual(listed("engine_arguments"), {"-" + n for n in re.findall(r'"([a-z]+)"', engine)})
        valued = re.search(r"kEngineValueArguments\[\] = \{([^}]*)\}", open(host).read()).group(1)
        self.assertEqual(listed("engine_value_arguments"), {"-" + n for n in re.findall(r'"([a-z]+)"', valued)})

    def test_a_player_left_in_the_prologue_plays_the_rest_of_the_first_run(self):
        # The shipped first run, as run.sh reads it: its fight from the marker the file keeps
        # on to the home screen's shot and the quit.
        shipped = os.path.join(HERE, "..", "content", "input", "first-run.txt")
        if not os.path.exists(shipped):
            self.skipTest("no content/input/first-run.txt beside the script")
        first = os.path.join(self.root, "content/input/first-run.txt")
        os.makedirs(os.path.dirname(first))
        shutil.copy(shipped, first)
        lines = open(shipped).read().split("\n")
        done = subprocess.run(["bash", self.script()], env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        args = self.read("build/run/bin/player-args.txt").split("\n")
        prologue = os.path.join(self.root, "build/run/player/resumed-prologue.txt")
        self.assertIn(prologue, args)
        resumed = self.read("build/run/player/resumed-prologue.txt").split("\n")
        self.assertEqual(resumed[0], 'log:"Resuming the tutorial at checkpoint 1: the prologue fight"+1 log "Resumed in '
                         'the first run\'s prologue fight (tutorial checkpoint 1): playing the rest of the first run"')
        self.assertEqual(resumed[1], "0 view 568x320")
        # Every line of the fight on, in the file's order: the first story box, the combo
        # and rush, the wake-up, the home shot and the quit; none of the terms.
        fight = next(i for i, line in enumerate(lines) if 'PROLOGUE_TUTORIAL_TEXT_01"' in line)
        body = [line for line in resumed[2:] if line and not line.startswith("#")]
        self.assertEqual(body, [line for line in lines[fight:] if line and not line.startswith("#")])
        for wanted in ("shots/boss.png", "shots/rush.png", "shots/wake.png", "shots/home.png"):
            self.assertTrue(any(wanted in line for line in body), wanted)
        self.assertFalse(any("Start_TermsConditionsPopup" in line for line in body))
        self.assertEqual(body[-1], "+30 quit")

    def test_a_first_run_without_its_fight_marker_is_refused_with_a_line(self):
        first = os.path.join(self.root, "content/input/first-run.txt")
        os.makedirs(os.path.dirname(first))
        with open(first, "w") as f:
            f.write('log:"Screen Start_TermsConditionsPopup:"+1 screenshot shots/terms.png\n# The fight.\n'
                    'log:"StoryTellingLayer PROLOGUE_TUTORIAL_TEXT_01"+30 tap 520 200\n+1 quit\n')
        done = subprocess.run(["bash", self.script()], env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn('has no line starting "# resume-prologue-fight:"', done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.root, "build/run/bin/player-args.txt")))

    def test_a_player_whose_saved_game_cannot_be_read_stops_at_the_restore_popup(self):
        # The shipped file is given beside the first run; its first line waits on the boot's
        # failure to read the saved game, and the run ends at its quit with a line naming the
        # restore popup, which the closing boot lines show again.
        shipped = os.path.join(HERE, "..", "content", "input", "restore-popup.txt")
        self.assertTrue(os.path.exists(shipped), "no content/input/restore-popup.txt beside the script")
        restore = os.path.join(self.root, "content/input/restore-popup.txt")
        os.makedirs(os.path.dirname(restore))
        shutil.copy(shipped, restore)
        lines = [line for line in open(shipped).read().split("\n") if line and not line.startswith("#")]
        self.assertTrue(lines[0].startswith('log:"^LoadingFailed [A-Za-z]+ 9101( |$)"+'), lines[0])
        self.assertTrue(any("screenshot shots/restore.png" in line for line in lines))
        named = [line for line in lines if ' log "Stopped at the restore popup' in line]
        self.assertEqual(len(named), 1, lines)
        self.assertTrue(lines[-1].endswith(" quit"), lines[-1])
        executable(os.path.join(self.root, "build/run/bin/vanta-player"), """#!/usr/bin/env bash
printf '%s\\n' "$@" > "$(dirname "$0")/player-args.txt"
echo "StartScene Configure() called"
echo "LoadingFailed None 9101 (Filename: VantaEngineDebug Line: 56)"
echo "Stopped at the restore popup: the saved game cannot be read"
""")
        done = subprocess.run(["bash", self.script()], env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        args = self.read("build/run/bin/player-args.txt").split("\n")
        self.assertIn(restore, args)
        closing = done.stdout.split("run.sh: the boot's lines", 1)[1]
        self.assertIn("LoadingFailed None 9101", closing)
        self.assertIn("Stopped at the restore popup", closing)


if __name__ == "__main__":
    unittest.main()
