#!/usr/bin/env python3
"""Checks the map of the code (docs/map.md): every path it names exists, every top folder and every
folder of game/, game/screens/ and runtime/ has its line, and LAYERS.md and the README link to it.

Run from anywhere: python3 tests/support/docs_map_test.py"""
import os
import re
import subprocess
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAP = os.path.join(ROOT, 'docs', 'map.md')
# A backticked name with a slash or a file suffix is a path from the root; `*_test.cpp`-style
# patterns, labels and commands are not.
PATH = re.compile(r'`([A-Za-z0-9_.\-]+(?:/[A-Za-z0-9_.\-]*)+|[A-Za-z0-9_\-]+\.(?:md|h|cmake|txt))`')


def named_paths(text):
    return sorted({m.group(1) for m in PATH.finditer(text)})


# Folders the build and the test runs write into the checkout; git ignores them.
OUTPUT_FOLDERS = ('build', 'Testing', 'run')


def tracked_files():
    """The files git tracks, or None outside a git checkout."""
    try:
        out = subprocess.run(['git', '-C', ROOT, 'ls-files', '-z'], capture_output=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        return None
    return [f for f in out.stdout.decode('utf-8').split('\0') if f]


def top_folders():
    """Every top folder of the repository: those holding tracked files, or every folder on disk
    except the build's and the test runs' output outside a checkout."""
    files = tracked_files()
    if files is not None:
        return sorted({f.split('/', 1)[0] for f in files if '/' in f and not f.startswith('.')})
    return sorted(d for d in os.listdir(ROOT) if os.path.isdir(os.path.join(ROOT, d))
                  and not d.startswith('.') and d not in OUTPUT_FOLDERS)


def folders(parent):
    base = os.path.join(ROOT, parent)
    return sorted(d for d in os.listdir(base)
                  if os.path.isdir(os.path.join(base, d)) and not d.startswith('.') and d != 'tests')


class DocsMapTest(unittest.TestCase):
    def setUp(self):
        with open(MAP, encoding='utf-8') as f:
            self.text = f.read()
        self.paths = named_paths(self.text)

    def test_every_named_path_exists(self):
        missing = []
        for p in self.paths:
            for candidate in (p, os.path.join('docs', p), os.path.join('bench', 'support', p)):
                if os.path.exists(os.path.join(ROOT, candidate)):
                    break
            else:
                missing.append(p)
        self.assertEqual(missing, [], 'docs/map.md names paths that do not exist')

    def test_every_folder_has_its_line(self):
        named = {p.rstrip('/') for p in self.paths}
        wanted = top_folders()
        for d in ('platform', 'runtime', 'api', 'game', 'Classes', 'tools', 'content', 'tests',
                  'bench', 'fuzz', 'scripts', 'cmake', 'docs'):
            self.assertIn(d, wanted, 'a top folder is not found')
        for parent in ('platform', 'runtime', 'game', 'game/screens', 'tools', 'api'):
            wanted += [parent + '/' + d for d in folders(parent) if d not in ('include', 'src')]
        missing = [w for w in wanted if w not in named]
        self.assertEqual(missing, [], 'folders without a line in docs/map.md')

    def test_no_output_folder_is_tracked_and_each_is_ignored(self):
        files = tracked_files()
        if files is None:
            self.skipTest('not a git checkout')
        for folder in OUTPUT_FOLDERS:
            self.assertEqual([f for f in files if f.startswith(folder + '/')], [],
                             folder + '/ holds tracked files')
            ignored = subprocess.run(['git', '-C', ROOT, 'check-ignore', '-q', '--no-index',
                                      folder + '/x'])
            self.assertEqual(ignored.returncode, 0, folder + '/ is not ignored')

    def test_the_readme_and_layers_link_to_the_map(self):
        for page, link in (('README.md', 'docs/map.md'), ('LAYERS.md', 'docs/map.md')):
            with open(os.path.join(ROOT, page), encoding='utf-8') as f:
                self.assertIn(link, f.read(), page + ' does not link to the map')

    def test_paths_are_found_in_text_as_written(self):
        cases = [('see `game/ui/lists/`.', ['game/ui/lists/']),
                 ('`ctest -L core` and `*_test.cpp`', []),
                 ('`LAYERS.md` and `Vanta.cmake`', ['LAYERS.md', 'Vanta.cmake'])]
        for text, expected in cases:
            self.assertEqual(named_paths(text), expected, text)


if __name__ == '__main__':
    unittest.main()
