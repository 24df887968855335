"""The battle HUD's layout script (battle_hud_layout.py) as a module, without the files
it writes: the levels and prefabs built on the HUD's atlas and node helpers load it."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def load_hud(root):
    """The HUD script run up to its saves, with `root` as its repository root."""
    path = os.path.join(HERE, 'battle_hud_layout.py')
    text = open(path).read()
    text = text[:text.index("\nsave('content/game/prefabs/Atlases/BattleAtlas.txt'")]
    module = type(sys)('battle_hud_kit')
    module.__file__ = path
    saved = sys.argv
    sys.argv = [path, root]
    try:
        exec(compile(text, path, 'exec'), module.__dict__)
    finally:
        sys.argv = saved
    return module
