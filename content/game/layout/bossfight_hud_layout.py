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
level = hud.camera_under_root(level, hud.UI_ROOT_TRANSFORM, hud.UI_ROOT_PANEL_TRANSFORM)
hud.save('content/game/BossFightTutorialScene.txt', level)
