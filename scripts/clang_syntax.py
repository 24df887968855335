#!/usr/bin/env python3
"""Writes the ninja file of the clang syntax pass (scripts/clang-syntax.sh).

    clang_syntax.py COMMANDS OUT CXX CC SIZE ROOT

COMMANDS is a build's compile_commands.json; OUT the folder of the pass. Every
compile command of a library, tool or fuzz target becomes clang's: the compiler
swapped, the object output and GCC-only tuning options dropped. Test programs and
benchmarks are only ever built with GCC and are left out.

Every C++ batch reads the standard library from a precompiled header (STD_HEADERS,
its templates instantiated once in it), one for each set of flags that can change
what those headers mean (include folders, the project's own macros, warnings and the
optimisation level cannot): about a third of a batch's time goes to parsing and
instantiating the standard library otherwise. The standard headers carry include
guards, so a source that includes them again reads nothing twice.

The sources of one target (or of all fuzz targets) with the same flags (a unity source stands for the
sources it includes) are checked in batches of up to SIZE files that can share a
translation unit (scripts/unity_groups.py), so the headers they share are parsed
once per batch rather than once per source or per build batch. A batch that clang
refuses is checked again as the build compiles its sources (their unity sources or
the sources alone), so only code that fails there fails the pass. Prints the number
of batches and of sources.
"""
import json
import os
import re
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unity_groups  # noqa: E402

# GCC-only tuning, memory and warning options (set for GCC only in the build) that clang
# refuses, does not know or calls unused.
GCC_ONLY = re.compile(r"^(-f(no-)?(vect-cost-model|simd-cost-model|tree-)|-Wno-subobject-linkage$|--param=ggc-)")
UNITY = re.compile(r"/Unity/unity_[^/]*$")
INCLUDE = re.compile(r'^#include "(.*)"\s*$')
TEST = re.compile(r"(_test\.cpp|TestSupport\.[a-z]+)$|(^|/)(tests|bench)/")
# Every fuzz target defines the fuzzer's entry point; in a shared batch each source's
# gets a name of its own.
ENTRY = "LLVMFuzzerTestOneInput"
# The standard headers of the precompiled header: those that many batches include.
STD_HEADERS = """
algorithm array atomic bit cctype cerrno cfloat charconv chrono climits clocale cmath
codecvt compare concepts condition_variable coroutine cstdarg cstddef cstdint cstdio
cstdlib cstring ctime cwchar cwctype deque exception filesystem fstream functional
initializer_list iomanip ios iosfwd istream iterator limits list locale map memory
mutex new numbers optional ostream ratio semaphore set sstream stdexcept stop_token
streambuf string string_view system_error thread tuple type_traits typeinfo
unordered_map unordered_set utility vector
""".split()
# Flags that leave the standard headers as they are: include folders (with their
# folder as the next word), the project's macros (a macro of the implementation's,
# with a leading underscore, can change them), warnings, debug information, the
# optimisation level (whether there is one stays: it defines __OPTIMIZE__) and the file
# prefix map.
PATH_FLAGS = {"-I", "-isystem", "-iquote", "-idirafter"}
NEUTRAL = re.compile(r"^(-I|-isystem|-iquote|-idirafter|-D[A-Za-z]|-W|-w$|-g|-ffile-prefix-map=)")


def write_if_changed(path, text):
    """Writes text to path unless the file already holds it, so that ninja reruns
    only the checks whose input changed."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def pch_flags(flags):
    """The flags a precompiled header of the standard library is built and keyed with."""
    kept = []
    optimised = False
    skip = False
    for w in flags:
        if skip:
            skip = False
        elif w in PATH_FLAGS:
            skip = True
        elif re.match(r"^-O", w):
            optimised = w != "-O0"
        elif not NEUTRAL.match(w):
            kept.append(w)
    return kept + (["-O2"] if optimised else [])


def ninja(s):
    return s.replace("$", "$$")


def npath(s):
    return ninja(s).replace(" ", "$ ").replace(":", "$:")


def main():
    commands, out, cxx, cc, size, root = sys.argv[1:7]
    size = int(size)
    with open(commands, encoding="utf-8") as f:
        entries = json.load(f)
    # (folder, target, language, flags) -> (source, the build's unit that compiles it),
    # in build order
    targets = {}
    for e in entries:
        words = shlex.split(e["command"])
        is_cxx = re.search(r"(^|/)(c\+\+|g\+\+)[^/]*$", words[0]) is not None
        flags = []
        src = None
        target = ""
        i = 1
        while i < len(words):
            w = words[i]
            if w == "-o":
                # The object's folder names the target ("CMakeFiles/<target>.dir").
                m = re.search(r"(^|/)CMakeFiles/([^/]+)\.dir/", words[i + 1] if i + 1 < len(words) else "")
                target = m.group(2) if m else ""
                i += 2
                continue
            if w == "-c" and i + 1 < len(words):
                src = words[i + 1]
                i += 2
                continue
            if not GCC_ONLY.match(w):
                flags.append(w)
            i += 1
        # A precompiled header's own compile (the test programs' GoogleTest header) is
        # left out with the test programs that read it.
        if src is None or "c++-header" in flags:
            continue
        folder = e["directory"]
        src = os.path.normpath(os.path.join(folder, src))
        sources = [src]
        if UNITY.search(src):
            with open(src, encoding="utf-8") as f:
                sources = [m.group(1) for m in map(INCLUDE.match, f) if m]
        # A unity source belongs to a test program when its first source is a test source.
        if not sources or TEST.search(sources[0]):
            continue
        # Fuzz targets are one source each: those with the same flags share batches,
        # each source's entry point renamed (see ENTRY).
        if target.startswith("fuzz_"):
            target = "fuzz_"
        key = (folder, target, is_cxx, tuple(flags))
        targets.setdefault(key, []).extend((path, src) for path in sources)

    batches = os.path.join(out, "batches")
    os.makedirs(batches, exist_ok=True)
    lines = [
        "rule syntax",
        "  command = $shell",
        "  depfile = $out.d",
        "  deps = gcc",
        "  description = clang $src",
        "",
    ]
    count = 0
    total = 0
    written = set()
    std_header = os.path.join(out, "std.h")
    text = "".join("#include <%s>\n" % h for h in STD_HEADERS)
    write_if_changed(std_header, text)
    pchs = {}
    for (folder, target, is_cxx, flags), pairs in targets.items():
        pch = None
        if is_cxx:
            key = tuple(pch_flags(flags))
            if key not in pchs:
                pch = os.path.join(out, "std%d.pch" % len(pchs))
                pchs[key] = pch
                build = shlex.join([cxx] + list(key) + [
                    "-w", "-x", "c++-header", std_header, "-fpch-instantiate-templates",
                    "-MD", "-MF", pch + ".d", "-o", pch])
                lines.append("build %s: syntax" % npath(pch))
                lines.append("  shell = %s" % ninja(build))
                lines.append("  src = %s" % ninja(std_header))
            pch = pchs[key]
        unit_of = dict(pairs)
        sources = list(unit_of)
        total += len(sources)
        grouped = unity_groups.group(size, root, sources, strict=True) if len(sources) > 1 else []
        in_group = {path for g in grouped for path in g}
        batches_of_target = grouped + [[path] for path in sources if path not in in_group]
        clang = shlex.join([cxx if is_cxx else cc] + list(flags) + ["-fsyntax-only"]
                           + (["-include-pch", pch] if pch else []))
        for batch in batches_of_target:
            count += 1
            ok = os.path.join(out, "tu%d.ok" % count)
            units = list(dict.fromkeys(unit_of[path] for path in batch))
            if len(batch) == 1 and units == batch:
                src = batch[0]
            else:
                src = os.path.join(batches, "b%d.%s" % (count, "cpp" if is_cxx else "c"))
                text = ""
                for k, path in enumerate(batch):
                    if len(batch) > 1 and target == "fuzz_":
                        text += '#define %s %s_%d\n#include "%s"\n#undef %s\n' % (ENTRY, ENTRY, k, path, ENTRY)
                    else:
                        text += '#include "%s"\n' % path
                write_if_changed(src, text)
                written.add(src)
            check = "%s -MD -MF %s %s" % (clang, shlex.quote(ok + ".d"), shlex.quote(src))
            if src not in units:
                # The grouping reads declarations only roughly: a batch that clang
                # refuses is checked again as the build compiles its sources, and only
                # what fails there is reported.
                again = " && ".join("%s %s" % (clang, shlex.quote(unit)) for unit in units)
                check = "{ %s >%s 2>&1 || { echo %s; %s; }; }" % (
                    check, shlex.quote(ok + ".log"),
                    shlex.quote("clang-syntax: %s checked again by its build units" % src), again)
            shell = "cd %s && %s && touch %s" % (shlex.quote(folder), check, shlex.quote(ok))
            lines.append("build %s: syntax%s" % (npath(ok), " | " + npath(pch) if pch else ""))
            lines.append("  shell = %s" % ninja(shell))
            lines.append("  src = %s" % ninja(src))
    for name in os.listdir(batches):
        path = os.path.join(batches, name)
        if path not in written:
            os.remove(path)
    with open(os.path.join(out, "build.ninja.new"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(os.path.join(out, "build.ninja.new"), os.path.join(out, "build.ninja"))
    print("%d batches of %d sources, %d precompiled headers" % (count, total, len(pchs)))


if __name__ == "__main__":
    main()
