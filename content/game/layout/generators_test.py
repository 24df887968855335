#!/usr/bin/env python3
"""Runs every content generator of this folder on a copy of the content and checks that
it writes the committed texts again, byte for byte: a change to a shared builder (or to
one script that others read) that would change what another script writes shows here.

Run from anywhere: python3 content/game/layout/generators_test.py"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))

# Scripts run together, in this order: the later ones patch what the first wrote.
CHAINS = [['home_layout.py', 'unitscene_layout.py', 'firstrun_layout.py']]
# The shared modules write nothing; the test is not a generator.
NOT_GENERATORS = {'widget_prefabs.py', 'script_kit.py', 'generators_test.py', 'screen_fit.py', 'screen_fit_test.py'}
# Committed texts known to differ from what their generator writes now, with the reason;
# the check fails once they match again, so that the entry goes.
STALE = {}


def steps():
    chained = {name for chain in CHAINS for name in chain}
    scripts = sorted(n for n in os.listdir(HERE) if n.endswith('.py') and n not in NOT_GENERATORS)
    return CHAINS + [[n] for n in scripts if n not in chained]


def changed(left, right):
    """Files under the two trees that differ or stand in one only."""
    out = []
    cmp = filecmp.dircmp(left, right, ignore=['__pycache__'])

    def walk(c, prefix):
        out.extend(os.path.join(prefix, n) for n in c.left_only + c.right_only + c.funny_files)
        for n in c.common_files:
            if not filecmp.cmp(os.path.join(c.left, n), os.path.join(c.right, n), shallow=False):
                out.append(os.path.join(prefix, n))
        for n, sub in c.subdirs.items():
            walk(sub, os.path.join(prefix, n))
    walk(cmp, 'content')
    return sorted(out)


class GeneratorsTest(unittest.TestCase):
    def test_every_generator_writes_the_committed_content(self):
        content = os.path.join(REPO, 'content')
        for chain in steps():
            with self.subTest(chain=chain), tempfile.TemporaryDirectory() as scratch:
                shutil.copytree(content, os.path.join(scratch, 'content'),
                                ignore=shutil.ignore_patterns('__pycache__'))
                for name in chain:
                    script = os.path.join(scratch, 'content', 'game', 'layout', name)
                    done = subprocess.run([sys.executable, '-B', script], cwd=scratch, capture_output=True,
                                          text=True, timeout=300)
                    self.assertEqual(done.returncode, 0, '%s failed:\n%s' % (name, done.stderr))
                diff = changed(content, os.path.join(scratch, 'content'))
                stale = [STALE[n][0] for n in chain if n in STALE]
                self.assertEqual(diff, stale, 'the generators %s rewrote these texts' % chain)


if __name__ == '__main__':
    unittest.main()
