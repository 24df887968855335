#!/usr/bin/env python3
"""The development server's ends outside a test program.

  - the ctest fixture "devserver" as ctest registered it: two ctest runs in one build
    folder (two parents running the fixture's start and stop commands) each keep a
    server of their own, and each run's clean-up stops its own; a run clears the
    folders that runs killed outright left (their process no longer running);
  - a server that ends because the process it ends with ended takes its ready file
    and URL map with it;
  - --stop of a stale ready file (its server gone, its number now another process's)
    signals nothing;
  - --end-with naming a process that is not running says so, not the usage.

usage: ServerEnds_test.py DEVSERVER SETTINGS SEEDS BUILD_DIR CTEST

No time is asserted; every wait is a hang guard of a minute or more.
"""
import json
import os
import shlex
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

DEVSERVER = SETTINGS = SEEDS = BUILD = CTEST = None
GUARD = 120  # seconds: a hang guard only


def environment():
    env = dict(os.environ)
    env.pop("VANTA_END_WITH_PID", None)
    return env


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def wait_until(condition):
    deadline = time.monotonic() + GUARD
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)
    return True


def ready_file(path):
    """(port, pid) of a ready file, or None while there is none."""
    try:
        with open(path) as f:
            fields = f.read().split()
        return int(fields[0]), int(fields[1])
    except (OSError, ValueError, IndexError):
        return None


def answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=GUARD) as s:
            s.sendall(b"GET /_dev/example.png HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n")
            return s.recv(12).startswith(b"HTTP/1.")
    except OSError:
        return False


class Fixture(unittest.TestCase):
    """The commands ctest runs for devserver.start and devserver.stop."""

    @staticmethod
    def commands():
        shown = subprocess.run([CTEST, "--test-dir", BUILD, "--show-only=json-v1", "-R", r"^devserver\.(start|stop)$"],
                               capture_output=True, text=True, check=True)
        tests = {t["name"]: t for t in json.loads(shown.stdout)["tests"]}
        return tests["devserver.start"]["command"], tests["devserver.stop"]["command"]

    def test_two_ctest_runs_in_one_build_folder_each_keep_their_own_server(self):
        start, stop = self.commands()
        with tempfile.TemporaryDirectory() as temp:
            runs = []
            # Each stand-in of a ctest run starts its server, waits to be told, stops it.
            for name in ("first", "second"):
                script = "%s > %s 2>&1 && echo started && read line && %s" % (
                    " ".join(map(shlex.quote, start)), shlex.quote(os.path.join(temp, name + ".log")),
                    " ".join(map(shlex.quote, stop)))
                runs.append(subprocess.Popen(["bash", "-c", script + "; echo stopped $?"], stdin=subprocess.PIPE,
                                             stdout=subprocess.PIPE, text=True, env=environment()))
            servers = []
            for run in runs:
                self.assertEqual(run.stdout.readline().strip(), "started")
            for run in runs:
                folder = os.path.join(BUILD, "test-tmp", "devserver-fixture", "ctest-%d" % run.pid)
                self.assertTrue(os.path.isdir(folder), "each run has a folder of its own")
                servers.append(ready_file(os.path.join(folder, "ready")))
                self.assertIsNotNone(servers[-1])
            self.assertNotEqual(servers[0], servers[1])
            # The first run's clean-up stops its own server only.
            runs[0].stdin.write("stop\n")
            runs[0].stdin.flush()
            self.assertEqual(runs[0].stdout.readline().strip(), "stopped 0")
            runs[0].wait(GUARD)
            self.assertTrue(wait_until(lambda: not alive(servers[0][1])))
            self.assertTrue(alive(servers[1][1]), "the second run's server still runs")
            self.assertTrue(answers(servers[1][0]))
            runs[1].stdin.write("stop\n")
            runs[1].stdin.flush()
            self.assertEqual(runs[1].stdout.readline().strip(), "stopped 0")
            runs[1].wait(GUARD)
            self.assertTrue(wait_until(lambda: not alive(servers[1][1])))
            for run in runs:
                self.assertFalse(os.path.exists(os.path.join(BUILD, "test-tmp", "devserver-fixture",
                                                             "ctest-%d" % run.pid)))
                run.stdin.close()
                run.stdout.close()


    def test_a_run_clears_the_folders_of_runs_no_longer_running(self):
        start, stop = self.commands()
        root = os.path.join(BUILD, "test-tmp", "devserver-fixture")
        os.makedirs(root, exist_ok=True)
        ended = subprocess.Popen(["true"])
        ended.wait()
        living = subprocess.Popen(["sleep", "600"])
        kept = os.path.join(root, "ctest-%d" % living.pid)
        stale = os.path.join(root, "ctest-%d" % ended.pid)
        try:
            if os.path.exists("/proc/%d" % ended.pid):
                self.skipTest("the number %d was given again" % ended.pid)
            # A run killed outright: its folder, its state and a ready file of its ended server.
            for folder in (stale, kept):
                os.makedirs(os.path.join(folder, "state"))
                with open(os.path.join(folder, "state", "accounts.db"), "w") as f:
                    f.write("x" * 4096)
            with open(os.path.join(stale, "ready"), "w") as f:
                f.write("4242\n%d\n1\n" % ended.pid)
            script = "%s > /dev/null 2>&1 && %s" % (" ".join(map(shlex.quote, start)), " ".join(map(shlex.quote, stop)))
            done = subprocess.run(["bash", "-c", script], capture_output=True, text=True, timeout=GUARD,
                                  env=environment())
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertFalse(os.path.exists(stale), "the folder of a run no longer running is cleared")
            self.assertTrue(os.path.isdir(kept), "the folder of a run still running is kept")
        finally:
            living.kill()
            living.wait()
            subprocess.run(["rm", "-rf", kept, stale])


class Ends(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.dir = self.temp.name

    def tearDown(self):
        self.temp.cleanup()

    def server(self, *extra):
        return [DEVSERVER, "--port", "0", "--state", os.path.join(self.dir, "state"), "--settings", SETTINGS,
                "--seed", SEEDS, "--ready-file", os.path.join(self.dir, "ready")] + list(extra)

    def test_a_server_ended_by_its_process_takes_its_ready_file(self):
        owner = subprocess.Popen(["sleep", "600"])
        try:
            server = subprocess.Popen(self.server("--end-with", str(owner.pid)), stderr=subprocess.PIPE,
                                      text=True, env=environment())
            ready = os.path.join(self.dir, "ready")
            self.assertTrue(wait_until(lambda: ready_file(ready) is not None or server.poll() is not None))
            self.assertIsNotNone(ready_file(ready), server.stderr.read() if server.poll() is not None else "")
            self.assertTrue(os.path.exists(ready + ".url-map"))
        finally:
            owner.kill()
            owner.wait()
        _, errors = server.communicate(timeout=GUARD)
        self.assertEqual(server.returncode, 0, errors)
        self.assertIn("the process it ends with has ended", errors)
        self.assertFalse(os.path.exists(ready), "the ready file goes with the server")
        self.assertFalse(os.path.exists(ready + ".url-map"))

    def test_stop_of_a_stale_ready_file_signals_nothing(self):
        # Another process has the number the ready file names: one of the old form (port
        # and number) and one whose start time is not that process's.
        for name, lines in (("two lines", "4242\n%d\n"), ("a start time of another", "4242\n%d\n1\n")):
            with self.subTest(name):
                other = subprocess.Popen(["sleep", "600"])
                try:
                    ready = os.path.join(self.dir, "ready")
                    with open(ready, "w") as f:
                        f.write(lines % other.pid)
                    with open(ready + ".url-map", "w") as f:
                        f.write("https://game.example/=http://127.0.0.1:4242/\n")
                    stop = subprocess.run([DEVSERVER, "--stop", ready], capture_output=True, text=True,
                                          timeout=GUARD, env=environment())
                    self.assertEqual(stop.returncode, 0, stop.stderr)
                    self.assertIn("is stale", stop.stderr)
                    self.assertIsNone(other.poll(), "the process of that number was not signalled")
                    self.assertTrue(alive(other.pid))
                    self.assertFalse(os.path.exists(ready))
                    self.assertFalse(os.path.exists(ready + ".url-map"))
                finally:
                    other.kill()
                    other.wait()

    def test_stop_of_a_live_servers_ready_file_stops_it(self):
        start = subprocess.run(self.server("--detach"), capture_output=True, text=True, timeout=GUARD,
                               env=environment())
        self.assertEqual(start.returncode, 0, start.stderr)
        ready = os.path.join(self.dir, "ready")
        port, pid = ready_file(ready)
        self.assertTrue(alive(pid))
        with open(ready) as f:
            self.assertEqual(len(f.read().split()), 3, "port, process id and its start time")
        stop = subprocess.run([DEVSERVER, "--stop", ready], capture_output=True, text=True, timeout=GUARD,
                              env=environment())
        self.assertEqual(stop.returncode, 0, stop.stderr)
        self.assertTrue(wait_until(lambda: not alive(pid)))
        self.assertFalse(os.path.exists(ready))

    def test_end_with_a_process_not_running_gives_the_reason(self):
        missing = 999999
        if os.path.exists("/proc/%d" % missing):
            self.skipTest("a process has the number %d" % missing)
        for extra in ([], ["--state", os.path.join(self.dir, "state"), "--settings", SETTINGS]):
            with self.subTest(extra=bool(extra)):
                done = subprocess.run([DEVSERVER, "--end-with", str(missing)] + extra, capture_output=True,
                                      text=True, timeout=GUARD, env=environment())
                self.assertEqual(done.returncode, 2)
                self.assertIn("the process %d to end with is not running" % missing, done.stderr)
                self.assertNotIn("usage:", done.stderr)


if __name__ == "__main__":
    DEVSERVER, SETTINGS, SEEDS, BUILD, CTEST = sys.argv[1:6]
    del sys.argv[1:6]
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    unittest.main()
