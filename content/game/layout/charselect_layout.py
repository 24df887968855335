#!/usr/bin/env python3
"""The starting-character choice's layouts (path ids 26800-26999): Atlases/CharacterSelectAtlas
(26800-26899: the element backgrounds of a card, "select_earth", "select_air", "select_fire",
"select_water", and the choice's scripts), UiLayers/CharacterSelectDetailLayer (26900-26999,
SelCharDetailLayerHandler: the unit's model on the left, its name and story on the right,
choose over (200, 270) and back over (370, 270)) and the CharacterSelect level
(CharacterSelect.txt: the title and the one card of the offered unit over (284, 180), on
SelCharLayerHandler). Run from anywhere: python3 content/game/layout/charselect_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402
from menus_layout import Screen, script  # noqa: E402

GAME = pathlib.Path(__file__).resolve().parent.parent
UILAYERS = GAME / "prefabs" / "UiLayers"
ATLASES = GAME / "prefabs" / "Atlases"

WINDOW, DIM, TITLE = (0.16, 0.2, 0.36, 1), (0, 0, 0, 0.7), (1, 0.86, 0.3, 1)

# Atlases/CharacterSelectAtlas: a card background per element (sliced, so a card keeps
# its size), and the scripts of the choice.
ATLAS_BASE, ATLAS = 26800, 26804
CELLS = [('select_earth', 0, 0, 48, 48, 90, 150, 70), ('select_air', 48, 0, 48, 48, 110, 180, 210),
         ('select_fire', 96, 0, 48, 48, 200, 80, 50), ('select_water', 144, 0, 48, 48, 60, 100, 200)]
S_LAYER, S_ITEM, S_DETAIL = 26890, 26891, 26892

# The card: its centre, size, and the model's holder (feet) and tap area inside it.
CARD_AT, CARD_SIZE = (284, 180), (130, 170)
MODEL_SCALE = 45
# The detail layer's buttons.
CHOOSE_AT, BACK_AT = (200, 270), (370, 270)


def atlas_line():
    parts = ['256 64']
    for c in CELLS:
        parts.append('%s %d %d %d %d %d %d %d 255' % c[:8])
    return 'atlas charselect "%s"' % '; '.join(parts)


def write_atlas():
    b = ATLAS_BASE
    out = ['# The starting-character choice\'s atlas (Atlases/CharacterSelectAtlas): a card background',
           '# per element, "select_earth", "select_air", "select_fire", "select_water", and the scripts',
           '# of the choice screen, its card and its detail layer. Path ids %d-%d.' % (b, b + 99),
           '# Written by content/game/layout/charselect_layout.py.',
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % ATLAS, '  uint32 m_Layer 0',
           '  string m_Name "CharacterSelectAtlas"', '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % (b + 2), '  string m_Name "CharacterSelectAtlas"', '  atlastexture charselect',
           'object %d Material' % (b + 3), '  string m_Name "CharacterSelectAtlas"', '  pptr m_Shader 0 100',
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % (b + 2), '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 123', '  string m_Name ""', '  pptr material 0 %d' % (b + 3), '  atlassprites charselect',
           '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0']
    text = '\n'.join(out) + '\n'
    for pid, name in ((S_LAYER, 'SelCharLayerHandler'), (S_ITEM, 'SelCharUnitItem'),
                      (S_DETAIL, 'SelCharDetailLayerHandler')):
        text += script(pid, name, 'UI/Menu')
    return text


def model_holder(s, parent, at, target, function):
    """The model's holder (its feet at `at`, scaled so that a unit stands about 70 points
    tall) and, above it, the tap area that plays the attack."""
    holder = parent.add(Node('UnitModel', (at[0], at[1], -6), (MODEL_SCALE, MODEL_SCALE, MODEL_SCALE)))
    parent.add(s.kit.button('UnitTap', (at[0], at[1] + 40, -3), (90, 72), target, function))
    return holder


def detail_layer():
    s = Screen(0)
    f = {}

    def build(panel, root):
        # The dim view swallows the taps meant for the choice behind the layer.
        dim = panel.add(s.sprite('Dim', (0, 0, 10), (568, 320), 0, DIM))
        dim.comp(Comp('BoxCollider', fields=(568, 320)))
        panel.add(s.sprite('Window', (0, 0, 5), (440, 260), 1, WINDOW))
        f['model'] = model_holder(s, panel, wp.vp(150, 200), root, 'OnUnitClicked')
        f['title'] = panel.add(s.kit.label('Title', '', wp.vp(360, 60), 18, 3, TITLE)).comps[0]
        f['desc'] = panel.add(s.kit.label('Story', '', wp.vp(250, 90), 11, 3, pivot=0, width=220)).comps[0]
        choose = s.button(panel, 'ChooseButton', 'CHOOSE_TEXT', CHOOSE_AT, (110, 30), root, 'onChooseClicked')
        back = s.button(panel, 'BackButton', 'CANCEL_TEXT', BACK_AT, (110, 30), root, 'onBackClicked')
        back.children[0].comps[0].fields = back.children[0].comps[0].fields.replace(
            '"btn_common_green_3Parts"', '"btn_common_green_3Parts_grey"')
        return [('comp', 'm_labelTitle', f['title']), ('comp', 'm_labelDesc', f['desc']),
                ('comp', 'm_labelChooseBtn', choose.children[1].comps[0]),
                ('comp', 'm_labelCancelBtn', back.children[1].comps[0]), ('go', 'm_unitModel', f['model']),
                ('go', 'm_unitObj', None), ('bool', 'm_isPlayingAnim', False)]

    root = wp.layer('CharacterSelectDetailLayer', S_DETAIL, True, build)
    head = ['# The starting unit\'s detail (UiLayers/CharacterSelectDetailLayer, SelCharDetailLayerHandler):',
            '# over a dimmed view, the window with the unit\'s model on the left (a tap plays its attack),',
            '# its name and story on the right, choose over (%d, %d) and back over (%d, %d).' % (CHOOSE_AT + BACK_AT),
            '# Path ids 26900-26999. Written by content/game/layout/charselect_layout.py.']
    return wp.write_prefab(root, 26900, head, last=26999)


def choice_level():
    s = Screen(2)
    root = Node('CharacterSelect')
    camera = root.add(Node('Camera', (0, 0, -5)))
    camera.comp(Comp('Camera', fields=wp.camera_fields(2, -1, 1023)))
    camera.comp(Comp('Behaviour', (2, wp.S_CAMERA), wp.UICAMERA_FIELDS))
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', (2, wp.S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                                  '  int32 manualHeight 320\n  int32 minimumHeight 320\n'
                                                  '  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (2, wp.S_PANEL), wp.panel_fields()))
    title = panel.add(s.kit.label('Title', 'CHOOSE_YOUR_CHARACTER_TEXT', wp.vp(284, 40), 20, 3, TITLE)).comps[0]
    # The card: a tap on it opens the unit's detail, a tap on its model plays the attack.
    card = panel.add(s.kit.button('UnitCard', wp.vp(*CARD_AT), CARD_SIZE, None, 'onItemClicked'))
    card.comps[1].fields = lambda: ('  pptr m_target 0 %d\n  string m_functionName "onItemClicked"\n'
                                    '  int32 m_trigger 0\n  bool m_includeChildren 0\n  align' % card.id)
    cards = wp.Kit(2, ATLAS)
    bg = card.add(cards.sprite('Background', 'select_earth', (0, 0, 4), CARD_SIZE, 1))
    # The model stands on the card's middle line, its tap area above it (the lower half
    # opens the detail).
    model = model_holder(s, card, (0, 4), card, 'OnUnitClicked')
    element = card.add(s.kit.label('Element', '', (0, -65, 0), 13, 3))
    fields = wp.refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
        ('go', 'm_unitModel', model), ('go', 'm_unitObj', None), ('comp', 'm_bgSprite', bg.comps[0]),
        ('comp', 'm_labelElement', element.comps[0])])
    # The animation flag; the unit's id (unsigned) and its master record are not serialized.
    item = Comp('Behaviour', (2, S_ITEM), lambda: fields() + '\n  bool m_isPlayingAnim 0\n  align')
    card.comp(item)
    root.comps.insert(0, Comp('Behaviour', (2, S_LAYER), wp.refs([
        ('comp', 'm_characterSelectLabel', title), ('comp', 'm_selCharListHandler', None),
        ('complist', 'm_unitItemList', [item])])))
    head = ['# The CharacterSelect level (the last build index): the starting-character choice of a',
            '# new player\'s first run, which the tutorial\'s character-selection step enters after the',
            '# wake-up. A camera with its event camera and, under a root 320 units high, the title and',
            '# the card of the offered unit over (%d, %d) (SelCharUnitItem: the element\'s background,' % CARD_AT,
            '# the live model, the element\'s name); SelCharLayerHandler on the root fills it.',
            '# Written by content/game/layout/charselect_layout.py.',
            'version 9', 'engine "4.6.4p4"', "# The engine's built-in resource file (file 1).",
            'external "library/vanta default resources"',
            '# The resource file (file 2): the toolkit\'s scripts, the atlases and the interface font.',
            'external "resources.assets"']
    w = wp.Writer(100, 999)
    w.assign(root)
    out = list(head)
    w.emit(root, out)
    return '\n'.join(out) + '\n'


def main():
    (ATLASES / 'CharacterSelectAtlas.txt').write_text(write_atlas())
    (UILAYERS / 'CharacterSelectDetailLayer.txt').write_text(detail_layer())
    (GAME / 'CharacterSelect.txt').write_text(choice_level())


if __name__ == '__main__':
    main()
