#!/usr/bin/env python3
"""Runs the clang syntax pass (scripts/clang-syntax.sh) with the system's clang over a
small build: sources whose flags need precompiled headers of their own (-fwrapv, no
optimisation) and sources whose flags share one (another optimisation level, include
folders, the project's macros) pass, a precompiled header's own compile is left out, and
a source clang refuses fails the pass.
Exits 77 (skipped) where clang is not installed."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

SOURCES = {
    "a.cpp": "#include <vector>\nint A() { std::vector<int> v{1, 2}; return v[1]; }\n",
    "b.cpp": "#include <string>\nint B() { return static_cast<int>(std::string(FOO).size()); }\n",
    "c.cpp": "#include <map>\nint C() { std::map<int, int> m; return static_cast<int>(m.size()); }\n",
    "d.cpp": "#include <string>\nint D() { return static_cast<int>(std::to_string(1).size()); }\n",
    "e.c": "int E(void) { return 1; }\n",
    "pch.hxx.cxx": "#error a precompiled header is GCC's\n",
}
# (source, flags): a and b share a precompiled header; c (-fwrapv) and d (no
# optimisation) need one each; the C source reads none; GCC's precompiled header is
# left out. GCC's memory parameters are dropped (clang would call them unused, an
# error under -Werror).
UNITS = [
    ("a.cpp", "-O2 -g1 -std=c++20 -Werror --param=ggc-min-expand=100 --param=ggc-min-heapsize=1048576"),
    ("b.cpp", "-Og -std=c++20 -DFOO=\\\"ab\\\" -Iinc -Wall"),
    ("c.cpp", "-O2 -fwrapv -std=c++20"),
    ("d.cpp", "-std=c++20"),
    ("e.c", "-O2 -std=c11"),
    ("pch.hxx.cxx", "-O2 -std=c++20 -x c++-header -include pch.hxx"),
]


class ClangPass(unittest.TestCase):
    def run_pass(self, root):
        build = os.path.join(root, "build")
        return subprocess.run(["bash", os.path.join(HERE, "clang-syntax.sh"), build, "2"],
                              capture_output=True, text=True)

    def test_pass(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "build"))
            os.makedirs(os.path.join(root, "inc"))
            for name, text in SOURCES.items():
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(text)
            entries = []
            for k, (name, flags) in enumerate(UNITS):
                compiler = "/usr/bin/cc" if name.endswith(".c") else "/usr/bin/c++"
                entries.append({
                    "directory": root, "file": os.path.join(root, name),
                    "command": "%s %s -o CMakeFiles/t%d.dir/%s.o -c %s" % (compiler, flags, k, name,
                                                                          os.path.join(root, name))})
            with open(os.path.join(root, "build", "compile_commands.json"), "w", encoding="utf-8") as f:
                json.dump(entries, f)

            done = self.run_pass(root)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            self.assertIn("5 batches of 5 sources, 3 precompiled headers", done.stdout)

            with open(os.path.join(root, "a.cpp"), "a", encoding="utf-8") as f:
                f.write("int Broken() { std::vector<int> v; return v.missing(); }\n")
            done = self.run_pass(root)
            self.assertNotEqual(done.returncode, 0, done.stdout)
            self.assertIn("no member named 'missing'", done.stdout + done.stderr)


if __name__ == "__main__":
    if not (shutil.which("clang++") and shutil.which("clang")):
        print("clang is not installed: skipped")
        sys.exit(77)
    unittest.main()
