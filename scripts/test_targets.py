#!/usr/bin/env python3
"""The build targets that the tests of a ctest listing run, so that a build of some labels
builds those alone (scripts/test.sh with --asan or --tsan and -L).

Reads `ctest --show-only=json-v1` on standard input and prints one target a line, sorted:
every part of a test's command (its program, an argument, or a path within one: cmake -P's
-DPLAYER=/path or -DARGS=a;/path) that names a program of the
build folder's bin/ (the test programs, the player, the servers, the tools), so that a
test that runs a script (through cmake -P, python3 or bash) still gets the programs the
script is given; and, for an argument inside the build folder's content/NAME, the target
NAME_content that writes it. The interpreters themselves are no targets. Only names the
build knows as targets are printed. A test whose program is not built yet has no command in
the listing (ctest finds no file to run): its command is read from the add_test line of
the build folder's CTestTestfile.cmake files instead.

usage: test_targets.py BUILD_DIR [--known FILE]
  --known FILE   the build's target names, one a line (default: asked of ninja)
"""
import json
import os
import re
import subprocess
import sys

# An absolute path inside a command's part (a list of cmake's, a -D definition).
PATH = re.compile(r"/[^;=\s\"',]+")


def known_targets(build):
    """The target names of the build (ninja's phony targets)."""
    listed = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"], capture_output=True, text=True,
                            check=True).stdout
    names = set()
    for line in listed.splitlines():
        name, _, rule = line.rpartition(": ")
        if rule.strip() == "phony" and "/" not in name:
            names.add(name)
    return names


# add_test(<name> "<command>" "<argument>"...) as CMake writes it into CTestTestfile.cmake.
ADD_TEST = re.compile(r'^add_test\((\[(=*)\[.*?\]\2\]|"(?:[^"\\]|\\.)*"|[^\s()"]+)(.*)\)\s*$')
ARGUMENT = re.compile(r'"((?:[^"\\]|\\.)*)"')


def written_commands(build):
    """The commands of the tests the build folder's CTestTestfile.cmake files add, by name."""
    commands = {}
    for folder, _, files in os.walk(build):
        if "CTestTestfile.cmake" not in files:
            continue
        with open(os.path.join(folder, "CTestTestfile.cmake"), encoding="utf-8", errors="replace") as f:
            for line in f:
                m = ADD_TEST.match(line.strip())
                if not m:
                    continue
                name = m.group(1)
                if name.startswith("["):
                    name = name[len(m.group(2)) + 2:-len(m.group(2)) - 2]
                elif name.startswith('"'):
                    name = name[1:-1]
                commands.setdefault(name, [a.replace('\\"', '"') for a in ARGUMENT.findall(m.group(3))])
    return commands


def targets_of(listing, build, known):
    build = os.path.realpath(build)
    programs = os.path.join(build, "bin") + os.sep
    content = os.path.join(build, "content") + os.sep
    found = set()
    written = None
    for test in listing.get("tests", []):
        command = test.get("command")
        if not command:
            # Not built yet: the command the build folder's test files give it.
            if written is None:
                written = written_commands(build)
            command = written.get(test.get("name"), [])
        parts = [p for p in command if isinstance(p, str)]
        # Paths within the parts too: cmake -P's -DPLAYER=/path and -DARGS=a;/path;b.
        for part in (m.group(0) for p in parts for m in PATH.finditer(p)):
            path = os.path.realpath(part) if os.path.exists(part) else os.path.normpath(part)
            if path.startswith(programs):
                name = path[len(programs):].split(os.sep)[0]
                if name in known:
                    found.add(name)
            elif path.startswith(content):
                name = path[len(content):].split(os.sep)[0] + "_content"
                if name in known:
                    found.add(name)
    return sorted(found)


def main():
    args = sys.argv[1:]
    if not args or args[0] in ("-h", "--help"):
        print(__doc__)
        return 0 if args else 2
    build = args[0]
    if len(args) == 3 and args[1] == "--known":
        with open(args[2]) as f:
            known = {line.strip() for line in f if line.strip()}
    elif len(args) == 1:
        known = known_targets(build)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for name in targets_of(json.load(sys.stdin), build, known):
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
