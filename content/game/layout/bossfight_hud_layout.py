#!/usr/bin/env python3
# Writes the battle HUD into the prologue boss fight's level (content/game/
# BossFightTutorialScene.txt, between its HUD marks, path ids 57500-57799): the same
# widgets as the quest battle's HUD (content/game/layout/battle_hud_layout.py), the avatar row
# centred at (250, 290) whose buttons the tutorial's steps point at.
# Run from the repository's root after the battle HUD's layout changes:
# python3 content/game/layout/bossfight_hud_layout.py
import os
import sys

from script_kit import load_hud

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'
hud = load_hud(ROOT)

# The boss fight level's own ids: its UI Root, the root's transform, the panel's
# transform and its local BattleMenuHandler script.
hud.HUD_BASE = 57500
hud.HUD_END = "# The battle manager: the boss fight's components, the controller last."
hud.S_LEVEL_HUD = 57215
hud.UI_ROOT, hud.UI_ROOT_TRANSFORM, hud.UI_ROOT_PANEL_TRANSFORM = 57050, 57051, 57061

path = os.path.join(ROOT, 'content/game/BossFightTutorialScene.txt')
level = hud.write_level_hud(open(path).read())
level = level.replace('\nobject 53 RiziBehaviour\n  pptr m_GameObject 0 57050\n',
                      '\nobject 57053 RiziBehaviour\n  pptr m_GameObject 0 57050\n', 1)
level = level.replace("Written by the battle HUD's layout script.",
                      'Written by content/game/bossfight_hud_layout.py.', 1)
assert '\nobject 57053 RiziBehaviour\n' in level
# The HUD's camera hangs under the UI Root too: the tutorial's arrows find the camera
# that draws a control among the objects under the control's root.
import re
cam = re.search(r'object (\d+) GameObject\n  int32 m_Component \d+\n  int32 first 4\n  pptr second 0 (\d+)\n'
                r'(?:  .*\n)*?  string m_Name "HUDCamera"', level)
cam_tid = int(cam.group(2))
head = 'object %d Transform\n' % cam_tid
at = level.index(head)
stop = level.index('  pptr m_Father 0 0\n', at)
level = level[:stop] + '  pptr m_Father 0 %d\n' % hud.UI_ROOT_TRANSFORM + level[stop + len('  pptr m_Father 0 0\n'):]
# Under the root's scale (2 / 320) the camera stands 800 units back: 5 in the world, as
# the level's other cameras.
part = level[at:stop]
level = level[:at] + part.replace('  vector3 m_LocalPosition 0 0 -5\n', '  vector3 m_LocalPosition 0 0 -800\n', 1) + level[stop:]
root = 'object %d Transform\n' % hud.UI_ROOT_TRANSFORM
at = level.index(root)
old = '  int32 m_Children 2\n  pptr data 0 %d\n' % hud.UI_ROOT_PANEL_TRANSFORM
assert level.index(old, at) < level.index('  pptr m_Father', at)
level = level.replace(old, '  int32 m_Children 3\n  pptr data 0 %d\n' % hud.UI_ROOT_PANEL_TRANSFORM, 1)
data_end = level.index('  pptr m_Father', at)
level = level[:data_end] + '  pptr data 0 %d\n' % cam_tid + level[data_end:]
hud.save('content/game/BossFightTutorialScene.txt', level)
