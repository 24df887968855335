#!/usr/bin/env python3
"""Tests over real HTTP pass on a crowded processor.

A test's frames count game time, and the game's requests give up after seconds of game
time without progress: a test whose frames ran on while its in-process server was still
building a large answer failed on a loaded machine although nothing was wrong. Here each
test program runs its suites on one processor shared with three busy loops pinned to the
same processor (so the test, its server's thread and its network thread get about a
quarter of it), and must pass.

usage: crowded_processor_test.py PROGRAM FILTER [PROGRAM FILTER ...]

The busy loops end with this script however it ends (a parent-death signal), and every
run has a hang guard of 30 minutes; no time is asserted.
"""
import ctypes
import os
import re
import signal
import subprocess
import sys

BUSY_LOOPS = 3
HANG_GUARD_SECONDS = 30 * 60
PR_SET_PDEATHSIG = 1


def end_with_parent():
    """In a child before exec: SIGKILL once this script's process ends."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def pinned(cpu):
    def setup():
        end_with_parent()
        os.sched_setaffinity(0, {cpu})
    return setup


def main():
    args = sys.argv[1:]
    if not args or len(args) % 2:
        print(__doc__)
        return 2
    cpu = min(os.sched_getaffinity(0))
    loops = [subprocess.Popen([sys.executable, "-c", "while True: pass"], preexec_fn=pinned(cpu))
             for _ in range(BUSY_LOOPS)]
    failures = []
    try:
        for program, test_filter in zip(args[::2], args[1::2]):
            name = "%s --gtest_filter=%s" % (os.path.basename(program), test_filter)
            try:
                run = subprocess.run([program, "--gtest_filter=" + test_filter], preexec_fn=pinned(cpu),
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                     errors="replace", timeout=HANG_GUARD_SECONDS)
            except subprocess.TimeoutExpired:
                failures.append("%s did not end within %d minutes" % (name, HANG_GUARD_SECONDS // 60))
                continue
            passed = re.search(r"\[  PASSED  \] ([0-9]+) tests?\.", run.stdout)
            ran = passed and int(passed.group(1)) > 0 and "[  FAILED  ]" not in run.stdout
            if run.returncode != 0 or not ran:
                failures.append("%s on processor %d with %d busy loops: status %d\n%s" %
                                (name, cpu, BUSY_LOOPS, run.returncode, run.stdout[-6000:]))
            else:
                print("%s passed on processor %d with %d busy loops" % (name, cpu, BUSY_LOOPS))
    finally:
        for loop in loops:
            loop.kill()
            loop.wait()
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
