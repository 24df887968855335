#!/usr/bin/env python3
"""Picks the project headers that a group of test programs reads from one precompiled
header.

    test_pch_headers.py ROOT SHARE LIST INCLUDE_DIR...

LIST holds the macros the group's programs define themselves (first line, separated by
spaces; may be empty) and then one test source a line. Prints the headers (as include
paths relative to the folder they were found in), one a line, that at least SHARE
(a fraction) of the sources reach through their includes and that can be read before
any of them: a header whose text, or that of a project header it includes, names one of
the macros is left out (GCC refuses a precompiled header once a macro it names is
defined differently), as are test helpers (under a tests/ folder or named *TestSupport*
or *_test*), whose text often reads such macros. Of the headers picked, those that
another picked header includes are not printed again. Quoted and angled includes are
followed when they name a file under ROOT's include folders; others (the standard
library, third-party headers) are part of the picked headers' text anyway.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
WORD = re.compile(r"[A-Za-z_]\w*")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def without_clashes(root, sources, picked, closure):
    """The picked headers less those that would give a source a name it does not see
    today and that meets one of its own: a global name beside the one a using-directive
    brings in (`using namespace VantaEngine;` and a global `Ray` beside
    `VantaEngine::Ray`), a name the source itself declares at namespace scope, or a macro
    it defines. Declarations are read as the unity grouping reads them
    (scripts/unity_groups.py): roughly, erring towards leaving a header out."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import unity_groups

    names_of = {}

    def header_declared(path):
        if path not in names_of:
            try:
                names_of[path] = unity_groups.scan(path)[0]
            except OSError:
                names_of[path] = set()
        return names_of[path]

    adds = {}
    for h in picked:
        names = set()
        for p in closure(h):
            names |= header_declared(p)
        adds[h] = names
    dropped = set()
    for s in sources:
        try:
            declared, _, directives, includes = unity_groups.scan(s)
        except OSError:
            continue
        seen = unity_groups.header_names(root, s, includes) | declared
        spaces = [space.lstrip(":") + "::" for _, space in directives]
        for h in picked:
            if h in dropped:
                continue
            new = adds[h] - seen
            if not new:
                continue
            visible = seen | adds[h]
            top = {n[2:] for n in visible if n.startswith("::")}
            brought = set()
            for prefix in spaces:
                brought |= {n[len(prefix):] for n in visible
                            if n.startswith(prefix) and "::" not in n[len(prefix):]}
            for n in new:
                if n.startswith("#"):
                    clash = n in declared
                elif n.startswith("::"):
                    clash = n[2:] in brought or n in declared
                else:
                    clash = any(n.startswith(prefix) and n[len(prefix):] in top | brought - {n[len(prefix):]}
                                for prefix in spaces if "::" not in n[len(prefix):])
                if clash:
                    dropped.add(h)
                    break
    return [h for h in picked if h not in dropped]


def main():
    root = os.path.realpath(sys.argv[1])
    share = float(sys.argv[2])
    with open(sys.argv[3], encoding="utf-8") as f:
        lines = f.read().splitlines()
    dirs = [os.path.realpath(d) for d in sys.argv[4:]] or [root]
    # Paths are printed relative to the innermost include folder that holds them.
    by_depth = sorted(dirs, key=len, reverse=True)
    banned = set(lines[0].split()) if lines else set()
    sources = [l for l in lines[1:] if l.strip()]

    includes = {}   # header path -> project headers it includes (resolved)
    words = {}      # header path -> identifiers of its text, comments left out

    def resolve(path, kind, name):
        here = [os.path.dirname(path)] if kind == '"' else []
        for d in here + dirs:
            p = os.path.realpath(os.path.join(d, name))
            if p.startswith(root + os.sep) and os.path.isfile(p):
                return p
        return None

    def read(path):
        if path in includes:
            return
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            text = ""
        found = []
        for kind, name in INCLUDE.findall(text):
            p = resolve(path, kind, name)
            if p is not None:
                found.append(p)
        includes[path] = found
        words[path] = set(WORD.findall(COMMENT.sub(" ", text)))
        for p in found:
            read(p)

    closure_of = {}

    def closure(path):
        if path in closure_of:
            return closure_of[path]
        closure_of[path] = {path}   # a cycle ends here
        seen = {path}
        for p in includes[path]:
            seen |= closure(p)
        closure_of[path] = seen
        return seen

    def is_helper(path):
        rel = os.path.relpath(path, root)
        base = os.path.basename(rel)
        return ("/tests/" in "/" + rel or "TestSupport" in base or "_test" in base)

    reach = {}
    counted = 0
    for s in sources:
        s = os.path.realpath(s)
        read(s)
        counted += 1
        reached = set()
        for p in includes[s]:
            reached |= closure(p)
        for p in reached:
            reach[p] = reach.get(p, 0) + 1
    if counted == 0:
        return

    clean = {}

    def is_clean(path):
        if path not in clean:
            clean[path] = False   # a cycle counts as not clean until shown
            ok = not is_helper(path) and not (words[path] & banned)
            clean[path] = ok and all(is_clean(p) for p in includes[path])
        return clean[path]

    picked = [p for p, n in reach.items() if n >= share * counted and is_clean(p)]
    picked = without_clashes(root, [os.path.realpath(x) for x in sources], picked, closure)
    inside = set()
    for p in picked:
        inside |= closure(p) - {p}
    for p in sorted(set(picked) - inside):
        for d in by_depth:
            if p.startswith(d + os.sep):
                print(os.path.relpath(p, d))
                break


if __name__ == "__main__":
    main()
