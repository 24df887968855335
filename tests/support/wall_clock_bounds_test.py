#!/usr/bin/env python3
"""No test asserts a wall-clock bound under a minute.

A loaded machine (a CI runner at load 15, two suites at once) makes any work slow; a
test that fails when its work takes more than a second fails there although nothing is
wrong. What such a bound guarded is checked by the work a test counts (rows built,
entries read, requests made), and a hang by a deadline of a minute or more; speeds are
benchmark rows beside a baseline (bench/), not tests.

The test reads every test source (tests/, and the *_test files and test supports beside
the code) and reports, with file and line:
  - an upper bound asserted on a time measured with a clock (a variable assigned from a
    difference of clock readings, or such a difference written in the assertion);
  - a deadline under 60 s: a clock reading plus a duration;
  - a wait helper asserted with a duration under 60 s, or a wait helper's default
    duration under 60 s.
A lower bound (the work took at least so long) never fails from load and is allowed; a
wait that is no bound (nothing may arrive within it, or it paces the work) carries the
words "not a bound:" and why in a comment on its line or the line before.

usage: wall_clock_bounds_test.py SOURCE_ROOT
"""
import bisect
import os
import re
import sys

LIMIT_SECONDS = 60.0
CLOCK = r"(?:steady_clock|system_clock|high_resolution_clock)::now\(\)"
UNITS = {"nanoseconds": 1e-9, "microseconds": 1e-6, "milliseconds": 1e-3, "seconds": 1.0, "minutes": 60.0,
         "hours": 3600.0, "ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0, "min": 60.0, "h": 3600.0}
DURATION = re.compile(r"(?:std::)?(?:chrono::)?(nanoseconds|microseconds|milliseconds|seconds|minutes|hours)"
                      r"\s*\(\s*([0-9][0-9'.]*)\s*\)|\b([0-9][0-9'.]*)(ns|us|ms|s|min|h)\b")
MARKER = "not a bound:"
SKIP_DIRS = {"build", ".git", "bench", "fuzz", "third_party", "node_modules"}


def is_test_source(path, root):
    rel = os.path.relpath(path, root)
    if not rel.endswith((".cpp", ".h", ".hpp", ".cc")):
        return False
    if rel.startswith("tests" + os.sep):
        return True
    name = os.path.basename(rel)
    return "_test." in name or "Test" in name or "/tests/" in rel.replace(os.sep, "/")


def strip_comments(text):
    """The text with comments and string literals blanked, keeping its lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def seconds_of(expression, constants):
    """The shortest duration written in the expression, in seconds, or None."""
    found = []
    for m in DURATION.finditer(expression):
        if m.group(1):
            unit, number = m.group(1), m.group(2)
        else:
            unit, number = m.group(4), m.group(3)
        try:
            found.append(float(number.replace("'", "")) * UNITS[unit])
        except ValueError:
            pass
    for name, value in constants.items():
        if re.search(r"\b" + re.escape(name) + r"\b", expression):
            found.append(value)
    return min(found) if found else None


def statements(text):
    """(line of its first character, text) for each statement ending in ';', '{' or '}'
    outside parentheses."""
    newlines = [i for i, c in enumerate(text) if c == "\n"]
    start, depth = 0, 0
    for i, c in enumerate(text):
        if c == "(":
            depth += 1
        elif c == ")":
            depth = max(0, depth - 1)
        elif c in ";{}" and depth == 0:
            chunk = text[start:i + 1]
            lead = start + len(chunk) - len(chunk.lstrip())
            yield bisect.bisect_left(newlines, lead) + 1, chunk
            start = i + 1


def assertion_args(statement, macro):
    m = re.search(r"\b(?:EXPECT|ASSERT)_" + macro + r"\s*\(", statement)
    if not m:
        return None
    depth, args, current = 1, [], []
    for c in statement[m.end():]:
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                args.append("".join(current))
                return args
        if c == "," and depth == 1:
            args.append("".join(current))
            current = []
        else:
            current.append(c)
    return None


def findings_in(path, text):
    code = strip_comments(text)
    found = []
    # Named durations of the file: constexpr auto kBound = std::chrono::seconds(300);
    constants = {}
    for m in re.finditer(r"\b(\w+)\s*(?:=|\{)\s*(?:(?:std::)?(?:chrono::)?(?:nanoseconds|microseconds|milliseconds|"
                         r"seconds|minutes|hours)\s*\(\s*[0-9][0-9'.]*\s*\)|[0-9][0-9'.]*(?:ns|us|ms|s|min|h)\b)", code):
        value = seconds_of(m.group(0)[len(m.group(1)):], {})
        if value is not None:
            constants[m.group(1)] = value
    # Times measured with a clock: names assigned from a difference of readings, and
    # helpers answering one.
    measured = set()
    for m in re.finditer(r"\b(\w+)\s*\([^()]*\)\s*(?:const\s*)?\{[^{}]*" + CLOCK + r"\s*-", code):
        measured.add(m.group(1))
    for number, statement in statements(code):
        m = re.search(r"\b(\w+)\s*=\s*(.*)", statement, re.S)
        if m and (re.search(CLOCK + r"\s*-", m.group(2)) or
                  any(re.search(r"\b" + re.escape(h) + r"\s*\(", m.group(2)) for h in measured
                      if h[0].isupper())):
            measured.add(m.group(1))
    raw_lines = text.split("\n")
    for number, statement in statements(code):
        line = number
        # A wait that is no bound (nothing may happen in it, or it only paces the work)
        # says so on its line.
        if any(MARKER in raw_lines[k] for k in range(max(0, line - 2), min(len(raw_lines), line + statement.strip().count("\n")))):
            continue
        # A deadline: a clock reading plus a duration.
        for m in re.finditer(r"(?:" + CLOCK + r"|\b(?:start|begin|now|before)\b)\s*\+\s*([^;]*)", statement):
            value = seconds_of(m.group(1), constants)
            if value is not None and value < LIMIT_SECONDS:
                found.append((line, "a deadline of %g s" % value))
        # A wait helper's default duration.
        for m in re.finditer(r"(?:std::)?chrono::(?:\w+)\s+\w+\s*=\s*([^,)]*(?:\([^()]*\))?)", statement):
            value = seconds_of(m.group(1), constants)
            if value is not None and value < LIMIT_SECONDS:
                found.append((line, "a wait's default duration of %g s" % value))
        # Upper bounds on measured times.
        for macro, upper in (("LT", 0), ("LE", 0), ("GT", 1), ("GE", 1)):
            args = assertion_args(statement, macro)
            if not args or len(args) < 2:
                continue
            side, bound = args[upper], args[1 - upper]
            if re.search(CLOCK + r"\s*-", side) or any(re.search(r"\b" + re.escape(v) + r"\b", side)
                                                       for v in measured):
                value = seconds_of(bound, constants)
                if value is None or value < LIMIT_SECONDS:
                    found.append((line, "an upper bound on a measured time"))
            # A ping's measured round trip.
            elif re.search(r"(?i)ping\w*\s*->\s*(?:Get|get_)[Tt]ime\s*\(", side):
                found.append((line, "an upper bound on a measured round trip"))
        for macro in ("TRUE", "FALSE"):
            args = assertion_args(statement, macro)
            if not args:
                continue
            body = args[0]
            if (re.search(CLOCK, body) or any(re.search(r"\b" + re.escape(v) + r"\b", body) for v in measured)) \
                    and re.search(r"[<>]", body):
                found.append((line, "a bound on a measured time"))
            # A wait helper given a duration under the limit.
            call = re.match(r"\s*!?\s*[\w:.>-]+\s*\((.*)\)\s*$", body, re.S)
            if call:
                value = seconds_of(call.group(1), constants)
                if value is not None and value < LIMIT_SECONDS and DURATION.search(call.group(1)):
                    found.append((line, "a wait asserted with %g s" % value))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    problems = []
    scanned = 0
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith(".")]
        for name in files:
            path = os.path.join(folder, name)
            if not is_test_source(path, root):
                continue
            scanned += 1
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for line, what in findings_in(path, text):
                problems.append("%s:%d: %s" % (os.path.relpath(path, root), line, what))
    if scanned < 100:
        print("only %d test sources under %s: not the source tree" % (scanned, root))
        return 1
    for problem in sorted(set(problems)):
        print(problem)
    if problems:
        print("%d wall-clock bounds under %g s in %d test sources" % (len(set(problems)), LIMIT_SECONDS, scanned))
        return 1
    print("no wall-clock bound under %g s in %d test sources" % (LIMIT_SECONDS, scanned))
    return 0


if __name__ == "__main__":
    sys.exit(main())
