#!/usr/bin/env python3
"""Checks that no source under game/ui/ includes a header of game/screens/: the popup and
scene services reach the screens' handlers through the calls the screen folders list
(game/ui/ScreenCalls.h), never through their headers.

Run from anywhere: python3 tools/layers/screen_includes_test.py"""
import os
import re
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](?:\.\./)*(?:game/)?screens/', re.M)


class ScreenIncludes(unittest.TestCase):
    def test_game_ui_includes_no_screen(self):
        found = []
        ui = os.path.join(ROOT, 'game', 'ui')
        for folder, _, files in os.walk(ui):
            for name in files:
                if name.endswith(('.cpp', '.h', '.inc', '.hh')):
                    path = os.path.join(folder, name)
                    with open(path, encoding='utf-8', errors='replace') as f:
                        if INCLUDE.search(f.read()):
                            found.append(os.path.relpath(path, ROOT))
        self.assertEqual(found, [], 'these files under game/ui/ include a screen\'s header')


if __name__ == '__main__':
    unittest.main()
