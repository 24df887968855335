#!/usr/bin/env python3
"""A label run on a fresh build folder finds every program that holds a test of the label.

A test program not built yet has one placeholder entry per registration (cmake/Vanta.cmake,
vanta_discover_suites); a build of some labels (scripts/test.sh --asan -L ...) builds the
programs that scripts/test_targets.py finds in `ctest -N -L`'s listing. The test configures a
small project over cmake/Vanta.cmake, builds nothing, and checks that each label its suites
get (from the registration, vanta_label_suites, a hand-written script over the test list, a
script naming a suite the program declares) reaches the program's placeholder and no other
program's, and that a test running a program that is not built yet still names it.

usage: label_placeholders_test.py [unittest options]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import test_targets  # noqa: E402

PROJECT = """
cmake_minimum_required(VERSION 3.20)
project(placeholders LANGUAGES CXX)
set(VANTA_SANITIZE "")
include({vanta})
enable_testing()
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${{CMAKE_BINARY_DIR}}/bin)
add_executable(first_tests first.cpp)
vanta_discover_suites(first_tests PROPERTIES LABELS first ENVIRONMENT "A=1")
vanta_discover_suites(first_tests TEST_PREFIX "gcstress." PROPERTIES LABELS first-gcstress)
add_executable(second_tests second.cpp)
vanta_discover_suites(second_tests TEST_LIST second_plain PROPERTIES LABELS second)
vanta_label_suites(second_plain "^(SecondSuite)$" second by-label-suites)
file(WRITE "${{CMAKE_CURRENT_BINARY_DIR}}/second_labels.cmake"
  "foreach(test IN LISTS second_plain)\\n  if(test MATCHES \\"^Second\\")\\n"
  "    set_tests_properties(\\"\\${{test}}\\" PROPERTIES LABELS \\"second;by-hand\\")\\n  endif()\\nendforeach()\\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${{CMAKE_CURRENT_BINARY_DIR}}/second_labels.cmake")
file(WRITE "${{CMAKE_CURRENT_BINARY_DIR}}/named_labels.cmake"
  "set_tests_properties(NamedSuite PROPERTIES TIMEOUT 60\\n  LABELS \\"first;by-name\\")\\n"
  "set_tests_properties(gcstress.NamedSuite PROPERTIES LABELS \\"first-gcstress;by-name-gcstress\\")\\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${{CMAKE_CURRENT_BINARY_DIR}}/named_labels.cmake")
add_test(NAME direct.run COMMAND second_tests --gtest_filter=SecondSuite.*)
set_tests_properties(direct.run PROPERTIES LABELS direct)
"""


class FreshFolderLabels(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp()
        source = os.path.join(cls.root, "src")
        os.makedirs(source)
        vanta = os.path.join(ROOT, "cmake", "Vanta.cmake")
        with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
            f.write(PROJECT.format(vanta=vanta))
        with open(os.path.join(source, "first.cpp"), "w") as f:
            f.write("#define TEST_F(a, b) void a##b()\nTEST_F(NamedSuite, Runs) {}\nint main() { return 0; }\n")
        with open(os.path.join(source, "second.cpp"), "w") as f:
            f.write("int main() { return 0; }\n")
        cls.build = os.path.join(cls.root, "build")
        env = dict(os.environ, CCACHE_DISABLE="1")
        done = subprocess.run(["cmake", "-S", source, "-B", cls.build, "-G", "Ninja"], capture_output=True,
                              text=True, timeout=300, env=env)
        if done.returncode != 0:
            raise AssertionError("configure failed:\n" + done.stdout + done.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def listing(self, label):
        done = subprocess.run(["ctest", "--test-dir", self.build, "-N", "--show-only=json-v1", "-L",
                               "^" + label + "$"], capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout)

    def test_each_label_reaches_the_placeholder_of_its_program_only(self):
        cases = [
            ("first", ["first_tests_NOT_BUILT"]),
            ("first-gcstress", ["gcstress.first_tests_NOT_BUILT"]),
            ("second", ["second_tests_NOT_BUILT"]),
            ("by-label-suites", ["second_tests_NOT_BUILT"]),
            ("by-hand", ["second_tests_NOT_BUILT"]),
            ("by-name", ["first_tests_NOT_BUILT"]),
            ("by-name-gcstress", ["gcstress.first_tests_NOT_BUILT"]),
            ("direct", ["direct.run"]),
        ]
        for label, names in cases:
            with self.subTest(label=label):
                found = sorted(t["name"] for t in self.listing(label)["tests"])
                self.assertEqual(found, sorted(names))

    def test_the_targets_of_each_label_are_its_programs(self):
        cases = [("first", ["first_tests"]), ("by-hand", ["second_tests"]), ("by-name", ["first_tests"]),
                 ("direct", ["second_tests"])]
        for label, targets in cases:
            with self.subTest(label=label):
                found = test_targets.targets_of(self.listing(label), self.build, {"first_tests", "second_tests"})
                self.assertEqual(found, targets)


if __name__ == "__main__":
    unittest.main()
