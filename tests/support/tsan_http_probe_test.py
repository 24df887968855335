#!/usr/bin/env python3
"""Under the thread sanitizer's options of the test runs (scripts/test.sh --tsan: TSAN_OPTIONS
and scripts/tsan.supp), the HTTP library gives no report of its own and the project's races
with it are reported.

Runs tests/support/tsan_http_probe (built with the sanitizer) in each of its modes under
the options in the environment, or, where none are set, those scripts/test.sh sets:
a hand-off from this thread to a request thread and a burst of first requests (the
library's statics built beforehand) give no report; a handler racing this thread's writes
is reported.

usage: tsan_http_probe_test.py PROBE SOURCE_ROOT
"""
import os
import re
import subprocess
import sys
import unittest

PROBE = None
ROOT = None
REPORT = "WARNING: ThreadSanitizer:"


def options():
    """TSAN_OPTIONS as a test run has them."""
    if os.environ.get("TSAN_OPTIONS"):
        return os.environ["TSAN_OPTIONS"]
    with open(os.path.join(ROOT, "scripts", "test.sh")) as f:
        m = re.search(r"export TSAN_OPTIONS=\$\{TSAN_OPTIONS:-([^}]*)\}", f.read())
    return m.group(1).replace("$PWD", ROOT)


def run(mode):
    env = dict(os.environ, TSAN_OPTIONS=options())
    command = [PROBE, mode]
    if os.path.exists("/usr/bin/setarch"):
        command = ["setarch", os.uname().machine, "-R"] + command
    return subprocess.run(command, capture_output=True, text=True, timeout=300, env=env)


class SanitizerOptions(unittest.TestCase):
    def test_the_libraries_own_synchronisation_orders_the_hand_offs(self):
        for mode, rounds in (("handoff", 1), ("burst", 3)):
            for round in range(rounds):
                with self.subTest(mode=mode, round=round):
                    done = run(mode)
                    self.assertNotIn(REPORT, done.stderr, done.stderr[-4000:])
                    self.assertEqual(done.returncode, 0, done.stderr[-4000:])

    def test_a_race_of_a_route_handler_is_reported(self):
        done = run("race")
        self.assertIn(REPORT + " data race", done.stderr, "no report (exit %d)" % done.returncode)
        self.assertIn("tsan_http_probe.cpp", done.stderr)
        self.assertNotEqual(done.returncode, 0)


if __name__ == "__main__":
    PROBE, ROOT = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
