"""Layout scripts as modules, without the files they write: a script built on another
one's writer, kit or atlas loads that script through `load_script`."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def load_script(name, first_save, root):
    """The layout script `name` of this folder run up to the line that starts with
    `first_save` (its first file written), with `root` as its repository root."""
    path = os.path.join(HERE, name)
    text = open(path).read()
    text = text[:text.index('\n' + first_save)]
    module = type(sys)(os.path.splitext(name)[0] + '_kit')
    module.__file__ = path
    saved = sys.argv
    sys.argv = [path, root]
    try:
        exec(compile(text, path, 'exec'), module.__dict__)
    finally:
        sys.argv = saved
    return module


def load_hud(root):
    """The battle HUD's layout script (its atlas, node helpers and ids)."""
    return load_script('battle_hud_layout.py', "save('content/game/prefabs/Atlases/BattleAtlas.txt'", root)
