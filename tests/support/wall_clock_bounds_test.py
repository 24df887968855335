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
  - a wait helper asserted with a duration under 60 s, a wait helper's default
    duration under 60 s, or a wait helper answering a wait of under 60 s;
  - a wait (`wait_for`, `wait_until`) under 60 s whose status is asserted in an EQ/NE,
    or kept in a variable that an assertion reads;
  - a deadline under 60 s moved on with `+=`;
  - a gmock `Lt`/`Le` matcher on a measured time;
  - a comparison of a measured time kept in a flag that an assertion reads;
  - `if (<measured time> compared) FAIL()` (or ADD_FAILURE) in place of an assertion;
  - a loop (`for` or `while`) of at most N frames that each sleep a fixed time
    (`sleep_for`, `usleep`), then an assertion later in the same block: a bound of N
    times the sleep.
Clock readings are those of the standard clocks, of a name that aliases one
(`using Clock = std::chrono::steady_clock;` then `Clock::now()`), `clock_gettime`,
`gettimeofday` and `std::time`, and of helpers and lambdas that answer one or a difference
of them; in a file that puts the engine's clock in real time (`Clock::Mode::Real`), its
readings (`Clock::GetMonotonicSeconds()`, counted from the first reading) are measured
times. Durations are written with parentheses, braces or a literal suffix, around a
number or a named constant (`constexpr int kWaitMs = 500;`, as counts of frames are).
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
# Calls that read a clock without ::now().
RAW_CLOCK = r"\b(?:clock_gettime|gettimeofday)\s*\(|\bstd::time\s*\("
# std::time's reading, with or without the namespace.
TIME_READING = r"(?:\bstd::time\s*\(\s*(?:nullptr|NULL|0)?\s*\)|(?<![\w:.>])time\s*\(\s*(?:nullptr|NULL|0)\s*\))"
# The engine's clock, a measured time where a file puts it in real time.
ENGINE_ELAPSED = r"\b(?:plat::)?Clock::GetMonotonicSeconds\s*\(\s*\)"
# A duration around a name: std::chrono::milliseconds(kWaitMs).
NAMED_DURATION = re.compile(r"(?:std::)?(?:chrono::)?(nanoseconds|microseconds|milliseconds|seconds|minutes|hours)"
                            r"\s*[({]\s*([A-Za-z_]\w*)\s*[)}]")
# A sleep of a frame: its duration's text, or usleep's microseconds.
SLEEP = re.compile(r"\bsleep_for\s*\((.*?)\)\s*;|\busleep\s*\(\s*([0-9][0-9']*|[A-Za-z_]\w*)\s*\)", re.S)
UNITS = {"nanoseconds": 1e-9, "microseconds": 1e-6, "milliseconds": 1e-3, "seconds": 1.0, "minutes": 60.0,
         "hours": 3600.0, "ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0, "min": 60.0, "h": 3600.0}
DURATION = re.compile(r"(?:std::)?(?:chrono::)?(nanoseconds|microseconds|milliseconds|seconds|minutes|hours)"
                      r"\s*[({]\s*([0-9][0-9'.]*)\s*[)}]|\b([0-9][0-9'.]*)(ns|us|ms|s|min|h)\b")
ASSERTION = re.compile(r"\b(?:EXPECT|ASSERT)_\w+\s*\(")
FAILURE = re.compile(r"\b(?:FAIL|ADD_FAILURE|GTEST_FAIL)\s*\(\s*\)")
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


def seconds_of(expression, constants, numbers=None):
    """The shortest duration written in the expression, in seconds, or None. `constants`:
    named durations (in seconds); `numbers`: named numbers a duration may be written
    around."""
    found = []
    for m in NAMED_DURATION.finditer(expression):
        if numbers and m.group(2) in numbers:
            found.append(numbers[m.group(2)] * UNITS[m.group(1)])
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
    # Braces of a braced initializer (`milliseconds{500}`: a name right before the
    # brace) belong to their statement.
    braces = []
    for i, c in enumerate(text):
        if c == "{" and i > 0 and (text[i - 1].isalnum() or text[i - 1] in "_>"):
            braces.append(depth)
            depth += 1
            continue
        if c == "}" and braces and depth == braces[-1] + 1:
            braces.pop()
            depth -= 1
            continue
        if c == "(":
            depth += 1
        elif c == ")":
            depth = max(0, depth - 1)
        elif c in ";{}" and depth == 0:
            chunk = text[start:i + 1]
            lead = start + len(chunk) - len(chunk.lstrip())
            yield bisect.bisect_left(newlines, lead) + 1, chunk
            start = i + 1


def parenthesized(statement, opening):
    """(inside, rest) of the parentheses the statement opens with `opening` (a pattern
    ending in the opening parenthesis), or None."""
    m = re.match(opening, statement)
    if not m:
        return None
    depth = 1
    for i in range(m.end(), len(statement)):
        if statement[i] == "(":
            depth += 1
        elif statement[i] == ")":
            depth -= 1
            if depth == 0:
                return statement[m.end():i], statement[i + 1:]
    return None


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
                         r"seconds|minutes|hours)\s*[({]\s*[0-9][0-9'.]*\s*[)}]|[0-9][0-9'.]*(?:ns|us|ms|s|min|h)\b)", code):
        value = seconds_of(m.group(0)[len(m.group(1)):], {})
        if value is not None:
            constants[m.group(1)] = value
    # Named numbers of the file (counts of frames, durations' figures): constexpr int kFrames = 200;
    numbers = {}
    for m in re.finditer(r"\b(?:constexpr|const)\b[^;=(){}]*?\b([A-Za-z_]\w*)\s*(?:=|\{)\s*([0-9][0-9'.]*)"
                         r"[uUlLfF]*\s*[;}]", code):
        try:
            numbers[m.group(1)] = float(m.group(2).replace("'", ""))
        except ValueError:
            pass

    def secs(expression):
        return seconds_of(expression, constants, numbers)

    def count_of(text):
        """A loop condition's bound on its counter (`i < 400`, `frames <= kFrames`), or None."""
        m = re.search(r"<\s*=?\s*([0-9][0-9']*|[A-Za-z_]\w*)\b(?!\s*[(.])", text)
        if not m:
            return None
        if m.group(1)[0].isdigit():
            return int(m.group(1).replace("'", ""))
        value = numbers.get(m.group(1))
        return int(value) if value is not None else None
    # The file's clocks: the standard ones and the names that alias one.
    clock = CLOCK
    aliases = re.findall(r"\busing\s+(\w+)\s*=\s*(?:std::)?(?:chrono::)?(?:steady_clock|system_clock|"
                         r"high_resolution_clock)\b", code)
    aliases += re.findall(r"\btypedef\s+(?:std::)?(?:chrono::)?(?:steady_clock|system_clock|high_resolution_clock)"
                          r"\s+(\w+)\s*;", code)
    if aliases:
        clock = r"(?:" + CLOCK + r"|\b(?:" + "|".join(re.escape(a) for a in sorted(set(aliases))) + r")::now\(\))"
    # Helpers and lambdas whose body reads a clock (readers) or answers a difference of
    # readings (measured times).
    body = r"\s*(?:const\s*)?(?:->\s*[\w:<>]+\s*)?\{([^{}]*)\}"
    readers = set()
    measured = set()
    for m in list(re.finditer(r"\b(\w+)\s*\([^()]*\)" + body, code)) + \
            list(re.finditer(r"\b(\w+)\s*=\s*\[[^\]]*\]\s*(?:\([^()]*\))?\s*(?:mutable\s*)?" + body, code)):
        name, inside = m.group(1), m.group(2)
        if name in ("if", "for", "while", "switch", "catch"):
            continue
        if re.search(clock + r"\s*-", inside):
            measured.add(name)
        elif re.search(clock, inside) or re.search(RAW_CLOCK, inside):
            readers.add(name)
    reading = r"(?:" + clock + r"|" + TIME_READING + r"|" + r"|".join([r"\b" + re.escape(r) + r"\s*\(\s*\)" for r in sorted(readers)] +
                                                [r"(?!x)x"]) + r")"
    # Instants: names assigned from a reading (or filled by clock_gettime).
    instants = set()
    for m in re.finditer(r"\b(\w+)\s*(?:=|\{)\s*" + reading, code):
        instants.add(m.group(1))
    for m in re.finditer(r"\b(?:clock_gettime\s*\(\s*\w+\s*,|gettimeofday\s*\()\s*&\s*(\w+)", code):
        instants.add(m.group(1))

    # The engine's clock counts from its first reading in real time: a reading is a measured time.
    engine_real = re.search(r"\bClock::Mode::Real\b", code) is not None

    def is_difference(text):
        """A difference of clock readings or instants in the text (or a measured reading)."""
        if re.search(reading + r"\s*-", text):
            return True
        if engine_real and re.search(ENGINE_ELAPSED, text):
            return True
        for name in instants:
            if re.search(r"-\s*\(?\s*\b" + re.escape(name) + r"\b", text):
                return True
        return False

    for number, statement in statements(code):
        m = re.search(r"\b(\w+)\s*(?:=|\{)\s*(.*)", statement, re.S)
        if m and (is_difference(m.group(2)) or
                  any(re.search(r"\b" + re.escape(h) + r"\s*\(", m.group(2)) for h in measured
                      if h[0].isupper() or h in measured)):
            measured.add(m.group(1))
    def names_measured(text):
        return is_difference(text) or any(re.search(r"\b" + re.escape(v) + r"\b", text) for v in measured)

    def names_any(text, names):
        return [v for v in names if re.search(r"\b" + re.escape(v) + r"\b", text)]

    # Flags: names given a comparison of a measured time (bool quick = spent < 1s;).
    flags = {}
    # Wait statuses: names given the answer of a short wait (auto status = cv.wait_for(lock, 2s);).
    statuses = {}
    lines_of_text = text.split("\n")
    for number, statement in statements(code):
        m = re.match(r"\s*(?:const\s+)?(bool|auto|std::cv_status|std::future_status|[\w:]+)\s+(\w+)\s*(?:=|\{)\s*(.*)",
                     statement, re.S)
        if not m or any(MARKER in lines_of_text[k] for k in range(max(0, number - 2), min(len(lines_of_text), number))):
            continue
        kind, name, value = m.group(1), m.group(2), m.group(3)
        # A comparison (spaced, unlike a template's brackets) kept in a flag.
        if kind in ("bool", "auto") and re.search(r"\s(?:<|<=|>|>=)\s", value) and names_measured(value):
            bound = secs(value)
            if bound is None or bound < LIMIT_SECONDS:
                flags[name] = bound
        for w in re.finditer(r"\bwait_(?:for|until)\s*\((.*)", value, re.S):
            bound = secs(w.group(1))
            if bound is not None and bound < LIMIT_SECONDS:
                statuses[name] = bound

    raw_lines = text.split("\n")
    listed = list(statements(code))

    def marked(line, statement):
        return any(MARKER in raw_lines[k]
                   for k in range(max(0, line - 2), min(len(raw_lines), line + statement.strip().count("\n"))))

    for index, (number, statement) in enumerate(listed):
        line = number
        if marked(line, statement):
            continue
        # A loop of a fixed count of frames that sleep a fixed time, then an assertion.
        loop = re.match(r"\s*(?:for|while)\s*\((.*)\)\s*\{$", statement, re.S)
        if loop:
            count = count_of(loop.group(1))
            depth, j, inside = 1, index + 1, []
            while j < len(listed) and depth > 0:
                chunk = listed[j][1]
                depth += chunk.count("{") - chunk.count("}")
                inside.append(chunk)
                j += 1
            sleep = []
            for m in SLEEP.finditer("".join(inside)):
                if m.group(1) is not None:
                    sleep.append(secs(m.group(1)))
                elif m.group(2)[0].isdigit():
                    sleep.append(int(m.group(2).replace("'", "")) * 1e-6)
                elif m.group(2) in numbers:
                    sleep.append(numbers[m.group(2)] * 1e-6)
            sleep = [value for value in sleep if value is not None]
            # The first assertion after the loop in the block the loop is in.
            depth, k = 0, j
            while count and sleep and k < len(listed):
                chunk = listed[k][1]
                if ASSERTION.search(chunk) and depth >= 0:
                    if not marked(listed[k][0], chunk):
                        total = count * min(sleep)
                        if total < LIMIT_SECONDS:
                            found.append((listed[k][0], "an assertion after %d frames of a %g s sleep (%g s)" %
                                          (count, min(sleep), total)))
                    break
                depth += chunk.count("{") - chunk.count("}")
                if depth < 0:
                    break
                k += 1
        # `if (<measured time> compared) FAIL()`, in the statement or the one it opens.
        condition = parenthesized(statement, r"\s*(?:else\s+)?if\s*\(")
        if condition and re.search(r"[<>]", condition[0]) and names_measured(condition[0]):
            rest = condition[1]
            then = listed[index + 1][1] if rest.strip() == "{" and index + 1 < len(listed) else rest
            if FAILURE.search(then):
                value = secs(condition[0])
                if value is None or value < LIMIT_SECONDS:
                    found.append((line, "a failure on a measured time"))
        # A wait helper answering a wait under the limit.
        answer = re.match(r"\s*return\b(.*)", statement, re.S)
        if answer:
            for m in re.finditer(r"\bwait_(?:for|until)\s*\(([^;]*)", answer.group(1)):
                value = secs(m.group(1))
                if value is not None and value < LIMIT_SECONDS:
                    found.append((line, "a wait helper's bound of %g s" % value))
        # A wait whose status is asserted.
        for macro in ("EQ", "NE"):
            args = assertion_args(statement, macro)
            if not args:
                continue
            for arg in args:
                for m in re.finditer(r"\bwait_(?:for|until)\s*\((.*)", arg, re.S):
                    value = secs(m.group(1))
                    if value is not None and value < LIMIT_SECONDS:
                        found.append((line, "a wait asserted with %g s" % value))
        # A short wait's status or a measured comparison kept in a name, then asserted.
        if ASSERTION.search(statement):
            for name in names_any(statement, statuses):
                found.append((line, "a wait asserted with %g s (through %s)" % (statuses[name], name)))
            for name in names_any(statement, flags):
                found.append((line, "a bound on a measured time (through %s)" % name))
        # A gmock matcher bounding a measured time from above.
        that = assertion_args(statement, "THAT")
        if that and len(that) >= 2 and names_measured(that[0]):
            for m in re.finditer(r"\b(?:Lt|Le)\s*\((.*)", ",".join(that[1:]), re.S):
                value = secs(m.group(1))
                if value is None or value < LIMIT_SECONDS:
                    found.append((line, "an upper bound on a measured time (a matcher)"))
                    break
        # A deadline moved on: deadline += std::chrono::seconds(2).
        moved = re.match(r"\s*(\w+)\s*\+=\s*(.*)", statement, re.S)
        if moved and (moved.group(1) in instants or re.search(r"(?i)deadline|until", moved.group(1))):
            value = secs(moved.group(2))
            if value is not None and value < LIMIT_SECONDS:
                found.append((line, "a deadline of %g s" % value))
        # A deadline: a clock reading plus a duration.
        for m in re.finditer(r"(?:" + reading + r"|\b(?:start|begin|now|before)\b)\s*\+\s*([^;]*)", statement):
            value = secs(m.group(1))
            if value is not None and value < LIMIT_SECONDS:
                found.append((line, "a deadline of %g s" % value))
        # A wait helper's default duration.
        for m in re.finditer(r"(?:std::)?chrono::(?:\w+)\s+\w+\s*=\s*([^,)]*(?:\([^()]*\))?)", statement):
            value = secs(m.group(1))
            if value is not None and value < LIMIT_SECONDS:
                found.append((line, "a wait's default duration of %g s" % value))
        # Upper bounds on measured times.
        for macro, upper in (("LT", 0), ("LE", 0), ("GT", 1), ("GE", 1)):
            args = assertion_args(statement, macro)
            if not args or len(args) < 2:
                continue
            side, bound = args[upper], args[1 - upper]
            # Two measured times compared bound neither by a fixed time.
            if names_measured(side) and not names_measured(bound):
                value = secs(bound)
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
            if (re.search(reading, body) or names_measured(body)) and re.search(r"[<>]", body):
                found.append((line, "a bound on a measured time"))
            # A wait helper given a duration under the limit.
            call = re.match(r"\s*!?\s*[\w:.>-]+\s*\((.*)\)\s*$", body, re.S)
            if call:
                value = secs(call.group(1))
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
