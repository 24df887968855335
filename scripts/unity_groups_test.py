#!/usr/bin/env python3
"""Checks that the clang pass's grouping (unity_groups.group with strict) keeps apart
two files whose names would clash in one translation unit, and joins them otherwise."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unity_groups  # noqa: E402


def grouped(root, headers, first, second, strict, balance=False, prefix=""):
    """Writes the headers (name, text) and the two sources a.cpp and b.cpp (each after
    the prefix) into root and groups the sources afresh; returns (files, groups)."""
    for name, text in headers:
        with open(os.path.join(root, name), "w", encoding="utf-8") as f:
            f.write(text)
    files = []
    for name, body in (("a.cpp", first), ("b.cpp", second)):
        path = os.path.join(root, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(prefix + body)
        files.append(path)
    unity_groups.HEADERS.clear()
    unity_groups.INTERNAL.clear()
    return files, unity_groups.group(8, root, files, strict, balance)


# An unscoped enum in a nested namespace definition, and a function in another.
HEADER = """#pragma once
namespace game::args
{
enum Key : int
{
    kId, kShift = (1 << 2), kA,
    kCount
};
}
namespace tools::text
{
int Trim(int);
}
enum Color { kRed, kGreen };
"""

# A source that brings the header's names in, and one that declares a name of its own.
CASES = [
    # (what, first source, second source, apart)
    ("an enumerator seen through a using-directive written inside a namespace",
     "namespace game\n{\nusing namespace args;\nint F() { return kA; }\n}\n",
     "namespace game\n{\nnamespace\n{\nconstexpr int kA = 1;\n}\n}\n", True),
    ("the same directive beside a name the enum does not declare",
     "namespace game\n{\nusing namespace args;\nint F() { return kA; }\n}\n",
     "namespace game\n{\nnamespace\n{\nconstexpr int kW = 1;\n}\n}\n", False),
    ("a function of a nested namespace definition brought in at the top level",
     "using namespace tools::text;\nint G() { return Trim(1); }\n",
     "namespace\n{\nint Trim(int x) { return x; }\n}\n", True),
    ("a file's own namespace brought in by its using-directive beside another file's helper",
     "namespace game\n{\nnamespace tab\n{\nvoid SetLabel(int) {}\n}\nusing namespace tab;\nvoid F() { SetLabel(1); }\n}\n",
     "namespace game\n{\nnamespace\n{\nvoid SetLabel(long) {}\n}\n}\n", True),
    ("a global enumerator beside a helper of internal linkage",
     "int H() { return kGreen; }\n",
     "static int kGreen = 3;\n", True),
]


class StrictGrouping(unittest.TestCase):
    def test_cases(self):
        for what, first, second, apart in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                files, groups = grouped(root, [("h.h", HEADER)], first, second, strict=True,
                                        prefix='#include "h.h"\n')
                self.assertEqual(groups, [] if apart else [files])


# A header of a namespace that only one file includes, beside the other file's helpers
# of internal linkage in that namespace, or beside a name the other file brings into
# that namespace from another: a helper or using-declaration named as the header's class
# or function makes the name ambiguous in one unit, whichever file comes first.
NAMESPACE_HEADER = """#pragma once
namespace game
{
class Log
{
};
inline int Utf8(int x) { return x; }
}
"""
NAMESPACE_CASES = [
    # (what, first source, second source, apart)
    ("a helper of game's anonymous namespace named as a class of game in the other's header",
     "#include \"h.h\"\nnamespace game\n{\nint Count(const Log*);\n}\n",
     "namespace game\n{\nnamespace\n{\nvoid Log(int) {}\n}\n}\n", True),
    ("a helper of game's anonymous namespace named as an inline function of game there",
     "#include \"h.h\"\nnamespace game\n{\nint F() { return Utf8(1); }\n}\n",
     "namespace game\n{\nnamespace\n{\nint Utf8(long x) { return int(x); }\n}\n}\n", True),
    ("the same helper first in the unit",
     "namespace game\n{\nnamespace\n{\nint Utf8(long x) { return int(x); }\n}\n}\n",
     "#include \"h.h\"\nnamespace game\n{\nint F() { return Utf8(1); }\n}\n", True),
    ("a helper of game's anonymous namespace that the header does not name",
     "#include \"h.h\"\nnamespace game\n{\nint F() { return Utf8(1); }\n}\n",
     "namespace game\n{\nnamespace\n{\nint Text(long x) { return int(x); }\n}\n}\n", False),
    # Names of two headers meeting in game: one brought in from game::shopui.
    ("a using-declaration in game beside a function of game in the other's header",
     "#include \"shop.h\"\nnamespace game\n{\nusing shopui::Utf8;\n}\n",
     "#include \"h.h\"\nnamespace game\n{\nint F() { return Utf8(1); }\n}\n", True),
    ("a using-directive in game beside a function of game in the other's header",
     "#include \"h.h\"\nnamespace game\n{\nint F() { return Utf8(1); }\n}\n",
     "#include \"shop.h\"\nnamespace game\n{\nusing namespace shopui;\nint G() { return Utf8(2); }\n}\n", True),
    ("a using-declaration of a name the other's headers do not declare in game",
     "#include \"shop.h\"\nnamespace game\n{\nusing shopui::Price;\n}\n",
     "#include \"h.h\"\nnamespace game\n{\nint F() { return Utf8(1); }\n}\n", False),
]
SHOP_HEADER = """#pragma once
namespace game::shopui
{
inline int Utf8(int x) { return x; }
inline int Price(int x) { return x; }
}
"""


class NamespaceHeaderNames(unittest.TestCase):
    def test_cases(self):
        for what, first, second, apart in NAMESPACE_CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                files, groups = grouped(root, [("h.h", NAMESPACE_HEADER), ("shop.h", SHOP_HEADER)], first, second,
                                        strict=True)
                self.assertEqual(groups, [] if apart else [files])


# A file that brings its own helpers into its namespace with a using-directive, beside
# a file-local helper of the same name (the call is ambiguous in one unit); run in every
# mode the build groups with: (strict, balance).
MODES = [(False, False), (True, False), (True, True)]
OWN_CASES = [
    # (what, first source, second source, apart)
    ("a helper namespace nested in game, brought into game, beside game's file-local helper",
     "namespace game\n{\nnamespace tab\n{\nvoid SetLabel(int) {}\n}\nusing namespace tab;\n"
     "void Show() { SetLabel(1); }\n}\n",
     "namespace game\n{\nnamespace\n{\nvoid SetLabel(int) {}\n}\nvoid Home() { SetLabel(2); }\n}\n",
     True),
    ("the same beside a static helper at the top level: not in game, no clash",
     "namespace game\n{\nnamespace tab\n{\nvoid SetLabel(int) {}\n}\nusing namespace tab;\n}\n",
     "static void SetLabel(int) {}\n", False),
    ("two files bringing helpers of different own namespaces into game",
     "namespace game\n{\nnamespace tab\n{\nvoid SetLabel(int) {}\n}\nusing namespace tab;\n}\n",
     "namespace game\n{\nnamespace home\n{\nvoid SetLabel(int) {}\n}\nusing namespace home;\n}\n",
     True),
    ("a top-level helper namespace brought in at the top level, beside a static helper",
     "namespace helpers\n{\nint Trim(int x) { return x; }\n}\nusing namespace helpers;\n",
     "static int Trim(int x) { return x; }\n", True),
    ("an own namespace brought in whose names nobody else declares",
     "namespace game\n{\nnamespace tab\n{\nvoid SetLabel(int) {}\n}\nusing namespace tab;\n}\n",
     "namespace game\n{\nnamespace\n{\nvoid SetText(int) {}\n}\n}\n", False),
]


class OwnNamespaceDirectives(unittest.TestCase):
    def test_cases(self):
        for what, first, second, apart in OWN_CASES:
            for strict, balance in MODES:
                with self.subTest(what, strict=strict, balance=balance), \
                        tempfile.TemporaryDirectory() as root:
                    files, groups = grouped(root, [], first, second, strict, balance)
                    self.assertEqual(groups, [] if apart else [files])


# Declarations the scan must read past: an attribute before a helper (two files' helpers
# of one name clash however they are marked), and an opaque enum's underlying type (a
# header's `enum E : int32_t;` declares no `int32_t` that would keep apart files that
# bring `int32_t` in). Run in every mode.
READING_CASES = [
    # (what, header, first source, second source, apart)
    ("two helpers of one name, one marked with an attribute",
     "",
     "namespace\n{\n[[gnu::noinline]] void Scrub() {}\n}\n",
     "namespace\n{\nvoid Scrub() {}\n}\n", True),
    ("two helpers of one name, both marked with attributes",
     "",
     "[[gnu::noinline]] static void Scrub() {}\n",
     "namespace\n{\n[[maybe_unused]] [[gnu::cold]] int Scrub(int x) { return x; }\n}\n", True),
    ("an opaque enum with an underlying type beside a file that brings that type's name in",
     "#include <cstdint>\nenum Primitive : int32_t;\n",
     "#include \"h.h\"\nusing std::int32_t;\nint32_t F();\n",
     "#include \"h.h\"\nint G();\n", False),
    ("the opaque enum's own name still declared",
     "",
     "enum Primitive : int;\n",
     "namespace\n{\nint Primitive() { return 0; }\n}\n", True),
]


class DeclarationReading(unittest.TestCase):
    def test_cases(self):
        for what, header, first, second, apart in READING_CASES:
            for strict, balance in MODES:
                with self.subTest(what, strict=strict, balance=balance), \
                        tempfile.TemporaryDirectory() as root:
                    files, groups = grouped(root, [("h.h", header)], first, second, strict, balance)
                    self.assertEqual(groups, [] if apart else [files])


if __name__ == "__main__":
    unittest.main()
