#!/usr/bin/env python3
# Writes the HP bar that floats over every battle unit (content/game/prefabs/Root/HpBar.txt,
# loaded as "HpBar", path ids 46600-46799, its scripts at 46790-46791), on the battle HUD's
# atlas and kit (content/game/layout/battle_hud_layout.py): the HP gauge (a slider on the
# root), the element badge left of it, the silence and taunt marks right of it, the dodge
# texts and the status pop-up above it and one hidden icon per status kind over its middle.
# Run from the repository's root after editing a position, a sprite or a reference:
# python3 content/game/layout/hpbar_layout.py
import os
import sys

from script_kit import load_hud
import widget_prefabs as wp

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'
hud = load_hud(ROOT)
g, k, Node, Comp, refs = hud.g, hud.k, hud.Node, hud.Comp, hud.refs

BASE = 46600
S_HPBAR, S_BUFFEFFECT = BASE + 190, BASE + 191
# The status icons' show animation (one clip, on every icon): a pop from 0.6 to 1.3 of the
# icon's size and back to its size, held for the rest of its second.
CLIP_ICON_SHOW = BASE + 180
ICON = 12
SHOW_KEYS = [(0, 0.6), (0.15, 1.3), (0.3, 1), (1, 1)]
S_SLIDER = 129
# The battle's units and the things they carry are on layer 28, which the battle's 3D
# cameras draw and the level's own camera does not.
UNIT_LAYER = 28
# The widgets are laid out in points, 50 to a unit: the gauge is 0.6 of a unit wide and
# 0.12 high, its badge on its left, the two together narrower than the formation's column
# spacing (one unit), so that the bars of two neighbours never touch.
POINT = 0.02
WIDTH, HEIGHT = 30, 6


def write_bar():
    root = Node('HpBar', (0, 0, 0), (POINT, POINT, 1))
    root.comp(Comp('Behaviour', (0, g.S_PANEL), g.panel_fields()))
    # The unit handler negates the bar's x scale when it hangs the bar under a unit, for a
    # unit whose parts are turned to face the camera; the battle's units stand unturned
    # before the camera, so everything hangs under a container that mirrors it back.
    bar = root.add(Node('Container', (0, 0, 0), (-1, 1, 1)))
    back = bar.add(k.sprite('Background', 'bar_bg', (0, 0, 0), (WIDTH + 2, HEIGHT + 2), 1))
    fill = bar.add(k.sprite('Foreground', 'bar_hp', (-WIDTH / 2.0, 0, -0.1), (WIDTH, HEIGHT), 2))
    fill.comps[0].fields = fill.comps[0].fields.replace('int32 mPivot 4', 'int32 mPivot 3')
    badge = bar.add(k.sprite('ElementType', 'element_dark', (-WIDTH / 2.0 - 8, 0, -0.2), (13, 13), 3))
    silence = bar.add(k.sprite('SilenceIcon', 'silenced_on_portrait', (WIDTH / 2.0 + 7, 0, -0.2), (10, 10), 3,
                               active=False))
    taunt = bar.add(k.sprite('TauntIcon', 'overTimeEffectBig_16', (WIDTH / 2.0 + 18, 0, -0.2), (10, 10), 3,
                             active=False))
    dodge_up = bar.add(k.label('DodgeUpText', 'Dodge +', (0, 11, -0.3), 9, 4, (0.6, 1, 0.6, 1), active=False))
    dodge_down = bar.add(k.label('DodgeDownText', 'Dodge -', (0, 11, -0.3), 9, 4, (1, 0.6, 0.5, 1),
                                 active=False))
    # The status pop-up: BuffEffectHandler scales its own object and fades its sprite.
    effect = bar.add(Node('EffectIcon', (0, 16, -0.4), (0.5, 0.5, 1)))
    pop = effect.add(k.sprite('Sprite', 'overTimeEffectBig_1', (0, 0, 0), (20, 20), 5, (1, 1, 1, 0)))
    effect.comp(Comp('Behaviour', (0, S_BUFFEFFECT), lambda: (
        '  vector3 m_startScale 0.5 0.5 1\n  vector3 m_punchScale 1 1 1\n  vector3 m_fadeOutScale 2 2 1\n'
        '  float m_punchDuration 0.3\n  float m_stayDuration 1\n  float m_fadeOutDuration 0.3\n'
        '  pptr m_sprite 0 %d' % pop.comps[0].id)))
    # One icon per status kind, icon i of kind i + 1, hidden until the unit has that status.
    # It plays over the middle of its own gauge, so that with two bars one over the other
    # it is plain which unit it belongs to.
    icons = []
    for kind in range(1, 26):
        icon = bar.add(k.sprite('Buff%d' % kind, 'overTimeEffectBig_%d' % kind, (0, 0, -0.2), (ICON, ICON), 3,
                                active=False))
        icon.comp(Comp('Behaviour', (0, hud.S_BUFFICON), '  int32 m_iconType %d\n  pptr m_label 0 0' % kind))
        icon.comp(Comp('Animation', fields=CLIP_ICON_SHOW))
        icons.append(icon)
    root.comp(Comp('Behaviour', (0, S_SLIDER), lambda: (
        '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x %d\n  float y %d\n'
        '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n  float rawValue 1' %
        (fill.tid, WIDTH, HEIGHT))))
    root.comp(Comp('Behaviour', (0, S_HPBAR), refs([
        ('comp', 'm_elementTypeSprite', badge.comps[0]), ('golist', 'm_buffIconList', icons),
        ('go', 'm_effectIcon', effect), ('go', 'm_silenceIcon', silence), ('go', 'm_tauntIcon', taunt),
        ('go', 'm_dodgeUpText', dodge_up), ('go', 'm_dodgeDownText', dodge_down), ('go', 'm_hpBarContainer', bar),
        ('go', 'm_hpForeground', fill), ('go', 'm_hpBackground', back)])))

    def on_unit_layer(n):
        n.layer = UNIT_LAYER
        for child in n.children:
            on_unit_layer(child)
    on_unit_layer(root)
    text = g.write_prefab(root, BASE, [
        '# The HP bar over a battle unit ("HpBar", HpBarHandler; path ids %d-%d): a panel on' % (BASE, BASE + 199),
        '# the units\' layer %d, its widgets in points of %s units: the HP gauge (the root\'s' % (UNIT_LAYER, POINT),
        '# slider, its fill pivoted on the left over a dark back, %d x %d), the element badge left' % (WIDTH, HEIGHT),
        '# of it, the silence and taunt marks right of it (hidden), the dodge texts and the status',
        '# pop-up above it and one hidden icon per status kind over the gauge (BuffIconHandler,',
        '# kinds 1 to 25, each with an Animation playing the clip "BuffIconShow", %d, when it is' % CLIP_ICON_SHOW,
        '# shown);',
        '# everything under a container mirrored in x, which the unit handler\'s mirroring of the',
        '# bar turns back. Written by content/game/layout/hpbar_layout.py.'], last=CLIP_ICON_SHOW - 1)
    keys = [(t, v * ICON, 0, 0) for t, v in SHOW_KEYS]
    clip = wp.float_clip(CLIP_ICON_SHOW, 'BuffIconShow', [('m_LocalScale.x', 4, keys), ('m_LocalScale.y', 4, keys)],
                        SHOW_KEYS[-1][0])
    return (text + clip + '\n' + g.script(S_HPBAR, 'HpBarHandler', 'Battle') + '\n' +
            g.script(S_BUFFEFFECT, 'BuffEffectHandler', 'Battle') + '\n')


path = os.path.join(ROOT, 'content/game/prefabs/Root/HpBar.txt')
os.makedirs(os.path.dirname(path), exist_ok=True)
with open(path, 'w') as f:
    f.write(write_bar())
