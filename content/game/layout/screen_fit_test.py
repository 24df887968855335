#!/usr/bin/env python3
"""The game's scenes and layer prefabs on screens of 4:3, 3:2 and 16:9 (screen_fit.py):
every control that takes taps lies inside the screen and under no other control. A small
layer shows each fault first: a close button at the view's top-right corner is cut off a
4:3 screen and not a 16:9 one, held on the screen's corner by an anchor it fits all three,
and a button under a nearer one is named with it.

Run from anywhere: python3 content/game/layout/screen_fit_test.py"""
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import screen_fit  # noqa: E402

CONTENT = os.path.dirname(HERE)

# Controls known not to fit yet, with the reason (none now): the check fails once one fits,
# so that its entry goes.
KNOWN = {}


def layer(buttons):
    """A layer prefab's text: a root 320 units high, an unclipped panel and the buttons
    [(name, x, y, z, w, h, anchor)], points of the 568 x 320 view; anchor: (side, dx, dy)."""
    out = ['object 1 GameObject', '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 2',
           '  int32 first 114', '  pptr second 0 3', '  string m_Name "UI Root"', '  bool m_IsActive 1',
           'object 2 Transform', '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1',
           '  pptr m_Father 0 0',
           'object 3 RiziBehaviour', '  pptr m_GameObject 0 1', '  uint8 m_Enabled 1', '  pptr m_Script 0 126',
           '  int32 manualHeight 320',
           'object 4 GameObject', '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 5',
           '  int32 first 114', '  pptr second 0 6', '  string m_Name "Panel"', '  bool m_IsActive 1',
           'object 5 Transform', '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1',
           '  pptr m_Father 0 2',
           'object 6 RiziBehaviour', '  pptr m_GameObject 0 4', '  uint8 m_Enabled 1', '  pptr m_Script 0 120',
           '  int32 mClipping 0', '  color mClipRange 0 0 0 0']
    pid = 10
    for name, x, y, z, w, h, anchor in buttons:
        go, tr, box, an = pid, pid + 1, pid + 2, pid + 3
        pid += 4
        comps = ['  int32 first 4', '  pptr second 0 %d' % tr, '  int32 first 65', '  pptr second 0 %d' % box]
        if anchor:
            comps += ['  int32 first 114', '  pptr second 0 %d' % an]
        out += ['object %d GameObject' % go, '  int32 m_Component %d' % (len(comps) // 2)] + comps + \
               ['  string m_Name "%s"' % name, '  bool m_IsActive 1',
                'object %d Transform' % tr, '  vector3 m_LocalPosition %g %g %g' % (x - 284, 160 - y, z),
                '  vector3 m_LocalScale 1 1 1', '  pptr m_Father 0 5',
                'object %d BoxCollider' % box, '  pptr m_GameObject 0 %d' % go, '  bool m_Enabled 1',
                '  vector3 m_Size %g %g 0' % (w, h), '  vector3 m_Center 0 0 0']
        if anchor:
            side, dx, dy = anchor
            out += ['object %d RiziBehaviour' % an, '  pptr m_GameObject 0 %d' % go, '  uint8 m_Enabled 1',
                    '  pptr m_Script 0 193', '  pptr uiCamera 0 0', '  pptr widgetContainer 0 0',
                    '  pptr panelContainer 0 6', '  int32 side %d' % screen_fit.SIDES.index(side),
                    '  bool runOnlyOnce 0', '  float x 0', '  float y 0', '  float x %g' % dx, '  float y %g' % dy]
    return '\n'.join(out) + '\n'


class ScreenFitTest(unittest.TestCase):
    def faults(self, text, aspect):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, 'Layer.txt')
            with open(path, 'w') as f:
                f.write(text)
            return screen_fit.faults(path, screen_fit.ASPECTS[aspect])

    def test_a_corner_button_is_cut_off_a_narrower_screen_unless_anchored(self):
        cases = [
            # (what, buttons, aspect, faults)
            ('the close at the corner, at 16:9', [('CloseButton', 540, 30, 0, 40, 40, None)], '16:9', []),
            ('the close at the corner, at 4:3', [('CloseButton', 540, 30, 0, 40, 40, None)], '4:3',
             ['Panel/CloseButton lies outside the screen (view x 520-560 of 71-497)']),
            ('the close at the corner, at 3:2', [('CloseButton', 540, 30, 0, 40, 40, None)], '3:2',
             ['Panel/CloseButton lies outside the screen (view x 520-560 of 44-524)']),
            ('the close anchored to the top right, at 4:3',
             [('CloseButton', 540, 30, 0, 40, 40, ('TopRight', -28, -30))], '4:3', []),
            ('the close anchored to the top right, at 3:2',
             [('CloseButton', 540, 30, 0, 40, 40, ('TopRight', -28, -30))], '3:2', []),
            ('a centred button', [('OkButton', 284, 200, 0, 120, 40, None)], '4:3', []),
            # A backdrop as wide as the view catches the taps around a popup: no control.
            ('a backdrop', [('Dim', 284, 160, 2, 1136, 640, None)], '4:3', []),
            ('a button under a nearer one', [('Buy', 284, 200, 0, 80, 30, None), ('Cover', 284, 200, -1, 200, 60, None)],
             '16:9', ['Panel/Buy lies under Panel/Cover']),
            ('a button on a farther frame, off its middle',
             [('Buy', 284, 220, -1, 80, 30, None), ('Frame', 284, 200, 0, 200, 60, None)],
             '16:9', []),
        ]
        for what, buttons, aspect, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.faults(layer(buttons), aspect), expected)

    def test_an_anchor_keeps_the_16_9_place(self):
        # Held on the top-right corner with its offset from that corner, the close lies where
        # the view put it on a 16:9 screen and as far in from the corner on the others.
        for aspect, width in screen_fit.ASPECTS.items():
            with self.subTest(aspect):
                with tempfile.TemporaryDirectory() as scratch:
                    path = os.path.join(scratch, 'Layer.txt')
                    with open(path, 'w') as f:
                        f.write(layer([('CloseButton', 540, 30, 0, 40, 40, ('TopRight', -28, -30))]))
                    objs, res = screen_fit.read_file(path)
                    nodes, panels = screen_fit.build(objs, res)
                    [(n, root, rect, z)] = screen_fit.controls(nodes, panels, width)
                    right = round(width / 2.0)
                    self.assertEqual(rect, (right - 48, 110, right - 8, 150))

    def test_every_shipped_screen_fits_every_shape(self):
        faults = screen_fit.all_faults(CONTENT)
        unknown = [f for f in faults if f.split(' at ')[0] not in KNOWN]
        self.assertEqual(unknown, [], 'controls out of the screen or under another')
        for name, reason in KNOWN.items():
            self.assertTrue(any(f.startswith(name + ' at ') for f in faults),
                            '%s fits now (%s): its entry goes' % (name, reason))


if __name__ == '__main__':
    unittest.main()
