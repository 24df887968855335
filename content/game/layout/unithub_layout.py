#!/usr/bin/env python3
# Writes the unit hub's content texts from one layout: its atlas with the unit screens'
# scripts (content/game/prefabs/Atlases/UnitHubAtlas.txt) and the hub's layer
# (prefabs/UiLayers/UIUnitSquadNew.txt). Run from the repository's root after editing
# a position, a sprite or a reference: python3 content/game/layout/unithub_layout.py
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'

from widget_prefabs import UICAMERA_FIELDS, Comp, Node, Writer, camera_fields, fmtf, panel_fields  # noqa: E402,F401


# Scripts and shared objects of resources.txt.
S_PANEL, S_SLICED, S_LABEL, S_ROOT, S_CAMERA, S_TEXTURE, S_SLIDER = 120, 122, 125, 126, 127, 128, 129
S_BUTTONACTION, S_BUTTONSOUND = 141, 154
WIDGET_SHADER, FONT, INTERFACE_ATLAS = 100, 212, 202
# The hub atlas file's block: the atlas and the unit screens' scripts.
BASE = 50000
H_TEXTURE, H_MATERIAL, H_ATLAS = BASE + 2, BASE + 3, BASE + 5
SCRIPTS = ['UIUnitStatsTabHandler', 'UIUnitStatsTableItem', 'UITable', 'UIUnitSquad', 'UIUnitDragListHandler', 'UIUnitDragListItem', 'UIUnitSkillListHandler',
           'UIUnitSkillItem', 'UnitSoloDisplay', 'UnitEvolutionMaterialList', 'MXDraggablePanel', 'GUIMenuSlide',
           'UnitRarityControlNew', 'PromoteAnimationEvents', 'MXDragPanelContents']
SID = {name: BASE + 10 + i for i, name in enumerate(SCRIPTS)}
FOLDER = {'UITable': 'Widgets', 'MXDraggablePanel': 'UI', 'GUIMenuSlide': 'UI', 'UnitRarityControlNew': 'UI',
          'MXDragPanelContents': 'UI'}

CELLS = [
    # name x y w h r g b [flat|label ...]
    ('unit_card', 0, 0, 48, 56, 50, 60, 90), ('unit_panel', 48, 0, 64, 64, 30, 40, 80),
    ('page_panel', 112, 0, 48, 48, 24, 32, 64), ('row_bg', 160, 0, 64, 32, 45, 55, 100),
    ('btn_add', 224, 0, 32, 32, 60, 190, 80, 'label +'), ('btn_add_grey', 224, 32, 32, 32, 120, 120, 120, 'label +'),
    ('icon_skill_1', 0, 64, 32, 32, 220, 120, 40, 'label S1'), ('icon_skill_2', 32, 64, 32, 32, 200, 60, 60, 'label S2'),
    ('icon_skill_3', 64, 64, 32, 32, 60, 160, 220, 'label S3'), ('icon_skill_4', 96, 64, 32, 32, 90, 200, 120, 'label S4'),
    ('icon_skill_5', 128, 64, 32, 32, 180, 90, 220, 'label S5'),
    ('tab_btn', 160, 32, 48, 24, 60, 90, 170), ('btn_back', 160, 64, 48, 32, 190, 70, 60, 'label Back'),
    ('btn_arrow_left', 208, 64, 24, 32, 220, 170, 40, 'arrow_left'), ('btn_arrow_right', 232, 64, 24, 32, 220, 170, 40, 'arrow_right'),
    ('slot_equip', 0, 96, 40, 40, 120, 85, 50), ('icon_lock', 40, 96, 24, 24, 90, 90, 100, 'label Lock'),
    ('shard_bg', 64, 96, 32, 8, 40, 40, 60, 'flat'), ('shard_fg', 64, 104, 32, 8, 190, 140, 240, 'flat'),
    ('promo_bg', 96, 96, 24, 16, 140, 60, 200), ('unit_star', 120, 96, 16, 16, 250, 210, 40, 'star'),
    ('btn_gold', 136, 96, 64, 32, 220, 160, 40), ('btn_page', 200, 96, 56, 32, 40, 150, 160),
    ('btn_sort', 0, 136, 56, 24, 70, 110, 170), ('btn_close_hub', 56, 136, 32, 32, 200, 60, 60, 'label X'),
    ('tap_summon', 88, 136, 48, 16, 240, 220, 120, 'flat'), ('divider_line', 136, 136, 32, 4, 120, 130, 170, 'flat'),
    ('cell_divider_light_9Parts', 168, 136, 48, 16, 70, 85, 130), ('cell_divider_dark_9Parts', 168, 152, 48, 16, 40, 50, 90),
    # The detail page's three equipment slots, each showing the kind it takes (with the art
    # set a greyed weapon, armour and ring: content/game/art/interface.txt).
    ('slot_equip_weapon', 0, 172, 40, 40, 120, 85, 50), ('slot_equip_armor', 44, 172, 40, 40, 120, 85, 50),
    ('slot_equip_accessory', 88, 172, 40, 40, 120, 85, 50),
    # The skills page's currencies (the art set's orb and coins).
    ('icon_gem', 128, 172, 24, 24, 90, 150, 230), ('icon_gold', 152, 172, 24, 24, 230, 190, 60),
    # The stats table's sign that more rows lie below its clip.
    ('scroll_down', 176, 172, 16, 16, 220, 170, 40, 'arrow'),
]


def atlas_line():
    parts = ['256 256']
    for c in CELLS:
        s = '%s %d %d %d %d %d %d %d 255' % c[:8]
        if len(c) > 8:
            s += ' ' + c[8]
        parts.append(s)
    return 'atlas unithub "%s"' % '; '.join(parts)


def script(pid, name):
    assembly = 'MorvaKits.dll' if name == 'UITable' else 'Morva.dll'
    return '\n'.join([
        'object %d RiziScript' % pid, '  string m_Name "%s"' % name, '  string m_Script ""',
        '  string m_PathName "Assets/Scripts/%s/%s.cs"' % (FOLDER.get(name, 'Screens/Units'), name),
        '  int32 m_ExecutionOrder 0', '  uint32 m_PropertiesHash 0', '  string m_ClassName "%s"' % name,
        '  string m_Namespace ""', '  string m_AssemblyName "%s"' % assembly, '  bool m_IsEditorScript 0', '  align'])


def write_atlas():
    b = BASE
    out = ['# The unit hub\'s atlas (Atlases/UnitHubAtlas): a cell per sprite of the hub that the',
           '# interface atlas does not hold (cards, pages, skill rows, the plus buttons and their grey',
           '# variants, the five skill icons, tabs, arrows, equipment slots, the lock, the shard bar,',
           '# the promotion badge, stars, the action buttons), one hue per role, and the unit screens\'',
           '# scripts the hub\'s prefab uses. Path ids %d-%d. Written by the hub\'s layout script.' % (b, b + 99),
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % H_ATLAS, '  uint32 m_Layer 0', '  string m_Name "UnitHubAtlas"',
           '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % H_TEXTURE, '  string m_Name "UnitHubAtlas"', '  atlastexture unithub',
           'object %d Material' % H_MATERIAL, '  string m_Name "UnitHubAtlas"', '  pptr m_Shader 0 %d' % WIDGET_SHADER,
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % H_TEXTURE, '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % H_ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 %d' % S_ATLAS_SCRIPT, '  string m_Name ""', '  pptr material 0 %d' % H_MATERIAL,
           '  atlassprites unithub', '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0']
    out += [script(SID[n], n) for n in SCRIPTS]
    return '\n'.join(out) + '\n'


S_ATLAS_SCRIPT = 123
# The hub's own file refers to the atlas file's objects by file id 0 (one resources file).
HUB_ATLAS = (0, H_ATLAS)


def sprite(name, sprite_name, pos, size, depth, color=(1, 1, 1, 1), atlas=None, active=True, behind=3, pivot=4):
    pos = (pos[0], pos[1], pos[2] + behind)
    n = Node(name, pos, (size[0], size[1], 1), active)
    a = atlas or HUB_ATLAS
    f = ('  pptr mMat 0 0\n  color mColor %s\n  int32 mPivot %d\n  int32 mDepth %d\n  pptr mAtlas %d %d\n'
         '  string mSpriteName "%s"\n  bool mFillCenter 1\n  align' %
         (' '.join(fmtf(float(c)) for c in color), pivot, depth, a[0], a[1], sprite_name))
    n.comp(Comp('Behaviour', (0, S_SLICED), f))
    return n


def iface(name, sprite_name, pos, size, depth, **kw):
    return sprite(name, sprite_name, pos, size, depth, atlas=(0, INTERFACE_ATLAS), **kw)


def label(name, text, pos, size, depth, color=(1, 1, 1, 1), pivot=4, active=True, width=0):
    n = Node(name, pos, (size, size, 1), active)
    f = ('  pptr mMat 0 0\n  color mColor %s\n  int32 mPivot %d\n  int32 mDepth %d\n  pptr mFont 0 %d\n'
         '  string mText "%s"\n  int32 mMaxLineWidth %d\n  bool mEncoding 1\n  align\n  int32 mMaxLineCount 0\n'
         '  bool mPassword 0\n  align\n  bool mShowLastChar 0\n  align\n  int32 mEffectStyle 0\n'
         '  color mEffectColor 0 0 0 1\n  int32 mSymbols 1\n  float x 1\n  float y 1\n  int32 mMorvaFontStyle 0\n'
         '  float mLineWidth 0\n  bool mMultiline 1\n  align' %
         (' '.join(fmtf(float(c)) for c in color), pivot, depth, FONT, text, width))
    n.comp(Comp('Behaviour', (0, S_LABEL), f))
    return n


def texture(name, pos, size, depth):
    n = Node(name, pos, (size[0], size[1], 1))
    n.comp(Comp('Behaviour', (0, S_TEXTURE),
                '  pptr mMat 0 0\n  color mColor 1 1 1 1\n  int32 mPivot 4\n  int32 mDepth %d\n'
                '  color mRect 0 0 1 1\n  pptr mShader 0 %d\n  pptr mTexture 0 0' % (depth, WIDGET_SHADER)))
    return n


def action(target, function, trigger=0):
    return Comp('Behaviour', (0, S_BUTTONACTION),
                lambda: '  pptr m_target 0 %d\n  string m_functionName "%s"\n  int32 m_trigger %d\n'
                        '  bool m_includeChildren 0\n  align' % (target.id, function, trigger))


def button(parent, name, sprite_name, pos, size, target, function, caption='', atlas=None, depth=4, active=True,
           press=None):
    """A button: its collider, the action (or press and release actions) and a sprite with a caption."""
    b = parent.add(Node(name, pos, (1, 1, 1), active))
    b.comp(Comp('BoxCollider', fields=size))
    if press:
        b.comp(action(target, press[0], 3))
        b.comp(action(target, press[1], 4))
    else:
        b.comp(action(target, function))
        b.comp(Comp('Behaviour', (0, S_BUTTONSOUND),
                    '  string m_soundName ""\n  int32 trigger 0\n  float volume 1\n  float pitch 1'))
    b.add(sprite('Background', sprite_name, (0, 0, 0), size, depth, atlas=atlas))
    cap = b.add(label('Caption', caption, (0, 0, -1), 12, depth + 1)) if caption is not None else None
    return b, cap


# The grid's draggable panel: vertical drags kept within the panel, with momentum.
DRAG_FIELDS = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
               '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n'
               '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
               '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
               '  int32 showScrollBars 0')


def refs(pairs):
    """Serialized fields in registration order: (kind, name, value)."""
    def text():
        lines = []
        for kind, name, v in pairs:
            if kind in ('go', 'comp'):
                lines.append('  pptr %s 0 %d' % (name, v.id if v is not None else 0))
            elif kind == 'golist':
                lines.append('  int32 %s %d' % (name, len(v)))
                lines.extend('  pptr data 0 %d' % x.id for x in v)
            elif kind == 'floatlist':
                lines.append('  int32 %s %d' % (name, len(v)))
                lines.extend('  float data %s' % fmtf(float(x)) for x in v)
            elif kind == 'float':
                lines.append('  float %s %s' % (name, fmtf(float(v))))
            elif kind == 'int':
                lines.append('  int32 %s %d' % (name, v))
            elif kind == 'bool':
                lines.append('  bool %s %d' % (name, 1 if v else 0))
                lines.append('  align')
            elif kind == 'vec3':
                lines.extend('  float %s %s' % (a, fmtf(float(x))) for a, x in zip('xyz', v))
        return '\n'.join(lines)
    return text


def vp(x, y, z=0):
    """A point of the 568 x 320 view (origin top left) under the root 320 units high."""
    return (x - 284, 160 - y, z)


def rel(a, b):
    """View point a relative to view point b (both in view coordinates)."""
    return (a[0] - b[0], b[1] - a[1], 0)


def slide(node, start, direction, offset):
    node.comp(Comp('Behaviour', (0, SID['GUIMenuSlide']), refs([
        ('int', 'm_slideOnStart', start), ('bool', 'm_useWidgetBound', False), ('vec3', 'm_offset', offset),
        ('int', 'm_directionFrom', direction), ('float', 'm_delay', 0), ('bool', 'm_playSound', True)])))


first = lambda n: n.comps[0]


def card(list_node, root, numbered=False):
    """The card template: frame, icon, level plate and caption, stars, shard bar, badges;
    numbered, the pick-number label above the icon."""
    c = list_node.add(Node('UnitCard', (0, 0, 0), active=False))
    c.comp(Comp('BoxCollider', fields=(115, 140)))
    c.comp(action(root, 'OnUnitClicked'))
    frame = c.add(sprite('Frame', 'unit_card', (0, 0, 0), (115, 140), 1, behind=4))
    icon = c.add(texture('Icon', (0, 14, 0), (84, 84), 2))
    plate = c.add(iface('LevelPlate', 'thumbnail_lvl_label_fire', (-26, -44, 0), (40, 18), 3))
    level = c.add(label('Level', '', (22, -44, -1), 14, 6, (1, 0.95, 0.6, 1)))
    stars = c.add(Node('Stars', (-32, -60, 0)))
    star_root = stars.add(Node('StarRoot'))
    # The template star is a node holding its sprite: a clone is set to scale 1 and keeps the
    # sprite's own size.
    star = stars.add(Node('Star', active=False))
    star.add(sprite('Sprite', 'unit_star', (0, 0, 0), (14, 14), 4))
    rarity = Comp('Behaviour', (0, SID['UnitRarityControlNew']), refs([
        ('go', 'm_starListRoot', star_root), ('go', 'm_starobj', star), ('int', 'm_gap', 2), ('int', 'm_starW', 14)]))
    stars.comp(rarity)
    cost = c.add(Node('Cost', (0, 0, 0), active=False))
    bar = c.add(Node('ShardBar', (0, -44, 0), active=False))
    bar.add(sprite('Track', 'shard_bg', (0, 0, 0), (90, 10), 3))
    fg = bar.add(sprite('Fill', 'shard_fg', (-45, 0, 0), (90, 10), 4, pivot=3))
    shard_count = bar.add(label('ShardCount', '', (0, 0, -1), 11, 7))
    slider = Comp('Behaviour', (0, S_SLIDER), lambda: (
        '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x 90\n  float y 10\n'
        '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n  float rawValue 0' % fg.tid))
    bar.comp(slider)
    notif = c.add(iface('Notif', 'indicator_green', (48, 60, 0), (12, 12), 6, active=False))
    promo_bg = c.add(sprite('PromotionBG', 'promo_bg', (-40, 58, 0), (30, 18), 5, active=False))
    promo = c.add(label('Promotion', '', (-40, 58, -1), 11, 7, active=False))
    tts = c.add(Node('TapToSummon', (0, -20, 0), active=False))
    tint = tts.add(texture('Tint', (0, 0, 0), (100, 18), 5))
    tts_label = tts.add(label('TapText', '', (0, 0, -1), 11, 7))
    c.add(Node('ImgHighlight', active=False))
    number = c.add(label('PickNumber', '', (0, 63, -2), 20, 9, (1, 0.9, 0.2, 1))) if numbered else None
    item = Comp('Behaviour', (0, SID['UIUnitDragListItem']), refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0), ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('bool', 'm_unitHoldEnable', True), ('comp', 'm_imgIcon', first(icon)), ('comp', 'm_labelLevel', first(level)),
        ('comp', 'm_levelThumbnail', first(plate)), ('comp', 'm_unitRarityControl', rarity),
        ('go', 'm_objUnitCost', cost), ('comp', 'm_labelShardCount', first(shard_count)),
        ('comp', 'm_shardCountSlider', slider), ('comp', 'm_notificationIcon', first(notif)),
        ('comp', 'm_promotionLevelLabel', first(promo)), ('comp', 'm_promotionLevelBG', first(promo_bg)),
        ('go', 'm_TTSanimation', tts), ('comp', 'm_animationLabel', first(tts_label)),
        ('comp', 'm_animationTexture', first(tint)), ('comp', 'm_imgFrame', first(frame)),
        ('comp', 'm_labelUnitCost', None),
        ('comp', 'm_labelSelectedNumber', first(number) if number else None)]))
    c.comps.insert(1, item)
    return c


def skill_row(list_node):
    r = list_node.add(Node('SkillRow', (0, 0, 0), active=False))
    # Three lines: the skill's name and level, its kind and price, and what it does.
    r.add(sprite('Background', 'row_bg', (0, 0, 0), (280, 38), 2, behind=1.5))
    icon = r.add(sprite('Icon', 'icon_skill_1', (-125, 0, 0), (30, 30), 3, behind=1))
    title = r.add(label('Title', '', (-104, 11, 0), 12, 5, pivot=3))
    kind = r.add(label('Type', '', (-104, -1, 0), 9, 5, (0.75, 0.8, 1, 1), pivot=3))
    level = r.add(label('Level', '', (20, 11, 0), 11, 5, pivot=3))
    cost_caption = r.add(label('CostCaption', '', (20, -1, 0), 9, 5, (0.75, 0.8, 1, 1), pivot=3))
    gold = r.add(label('Gold', '', (95, -1, 0), 10, 5, pivot=5))
    desc = r.add(label('Description', '', (-104, -12, 0), 9, 5, (0.9, 0.92, 1, 1), pivot=3))
    expanded = r.add(Node('Expanded', active=False))
    lock = r.add(sprite('Lock', 'icon_lock', (120, 0, 0), (28, 28), 8, active=False, behind=0.5))
    plus = r.add(Node('Plus', (120, 0, 0)))
    # The collider in front of the one the row fits to its widgets after every opening and
    # closing (a quarter unit per widget depth in front of them), so the plus keeps its taps.
    plus.comp(Comp('BoxCollider', fields=(34, 34, 0, 0, -3)))
    plus.comp(action(r, 'OnSkillLevelUpPress', 3))
    plus.comp(action(r, 'OnSkillLevelUpRelease', 4))
    plus_sprite = plus.add(sprite('Sprite', 'btn_add', (0, 0, 0), (30, 30), 6, behind=1))
    item = Comp('Behaviour', (0, SID['UIUnitSkillItem']), refs([
        ('int', 'm_dataIndex', 0), ('comp', 'm_LabelSkillTitle', first(title)),
        ('comp', 'm_LabelSkillLevel', first(level)), ('comp', 'm_LabelSkillGold', first(gold)),
        ('comp', 'm_LabelSkillType', first(kind)), ('comp', 'm_LabelSkillDescription', first(desc)),
        ('comp', 'm_LabelCost', first(cost_caption)), ('comp', 'm_SkillIcon', first(icon)),
        ('comp', 'm_PlusSprite', first(plus_sprite)), ('go', 'm_PlusObj', plus), ('go', 'm_lockOverlay', lock),
        ('go', 'm_containerGlow', None), ('go', 'm_expandedPanel', expanded), ('go', 'm_selectedBgObj', None),
        ('comp', 'm_DetailTabCollider', None), ('float', 'm_levelUpDelay', 0.5), ('float', 'm_expandedHeight', 240),
        ('float', 'm_nonexpandedHeight', 80), ('float', 'm_expandItemDuration', 0.3),
        ('float', 'm_closeItemDuration', 0.2)]))
    r.comps.insert(0, item)
    return r


GRID_COLUMNS = 3
# The hub keeps within view x 71-497, the narrowest (4:3) screen's width; only the back
# and close buttons stand at the screen's corners. The unit list's grid shows three
# columns (125 apart, the list's own spacing) around the view's middle; the main layer's
# card stands left (CARD_X, CARD_W) and its pages right (PAGE_X, PAGE_W), each page's
# widgets PAGE_DX from where a 290-wide page over x 420 held them.
GRID_AT = (284 - 125, 130)
CARD_X, CARD_W = 157, 168
PAGE_X, PAGE_W = 370, 250
PAGE_DX = PAGE_X - 420
# The skill rows (280 of their units wide) scaled to the page.
SKILL_SCALE = 0.88
# The stats table's rows, their left edges at the table's origin.
STAT_ROW_W = 244


def write_hub():
    root = Node('UiUnitSquadNew')
    camera = root.add(Node('Camera', (0, 0, -5)))
    camera.comp(Comp('Camera', fields=camera_fields(3, 0, 4294967295)))
    camera.comp(Comp('Behaviour', (0, S_CAMERA), UICAMERA_FIELDS))
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', (0, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                               '  int32 manualHeight 320\n  int32 minimumHeight 320\n'
                                               '  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    panel.add(sprite('Backdrop', 'page_panel', vp(284, 160), (568, 320), 0, (0.8, 0.8, 0.9, 1), behind=20))

    # The unit list layer: captions, the sort and close buttons, and the grid, all below
    # the status bar (view rows 0-28), which the popup service draws over this layer.
    lst = panel.add(Node('LayerUnitList'))
    slide(lst, 1, 2, (800, 0, 0))
    all_units = lst.add(label('AllUnits', '', vp(180, 40), 16, 5, (1, 0.9, 0.4, 1)))
    in_squad = lst.add(label('InSquad', '', vp(180, 56), 10, 5, (0.7, 0.75, 0.9, 1)))
    sort_btn, _ = button(lst, 'BtnSort', 'btn_sort', vp(375, 46), (90, 26), root, 'OnSortClicked', 'Sort')
    sort_label = lst.add(label('SortCaption', '', vp(318, 46), 10, 5, (0.8, 0.85, 1, 1), pivot=5))
    count_label = lst.add(label('UnitCount', '', vp(437, 46), 12, 5))
    list_back, _ = button(lst, 'BtnListBack', 'btn_back', vp(36, 46), (56, 30), root, 'OnMSBtnClicked', '')
    # The grid's cells are 125 x 150 apart: three columns (GRID_COLUMNS) fit the narrowest
    # screen, the first card's middle at GRID_AT. (A scaled grid loses its cards' frames
    # once dragged, so the grid keeps the list's own spacing.)
    grid = lst.add(Node('UnitGrid', vp(*GRID_AT)))
    # The clip covers the view below the captions: x 71-497, y 65-320, in the grid's own units.
    grid.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (284 - GRID_AT[0], GRID_AT[1] - 192.5, 426, 255))))
    drag = grid.comp(Comp('Behaviour', (0, SID['MXDraggablePanel']), DRAG_FIELDS))
    template = card(grid, root)
    # A drag that starts on a card drags the grid.
    template.comp(Comp('Behaviour', (0, SID['MXDragPanelContents']),
                       refs([('comp', 'draggablePanel', drag), ('comp', 'panel', None)])))
    separator = grid.add(Node('NotYetSummonable', (250, 0, 0), active=False))
    # The list moves the separator to the last owned row's lower edge; its caption sits in
    # the middle of the 40 points the rows below it are pushed down by.
    not_acquired = separator.add(label('Caption', '', (0, -20, 0), 12, 8, (1, 0.85, 0.5, 1)))
    grid.comps.append(Comp('Behaviour', (0, SID['UIUnitDragListHandler']), refs([
        ('go', 'm_listItemTemplate', template), ('comp', 'm_panel', drag), ('int', 'm_numItemPerRow', GRID_COLUMNS),
        ('int', 'm_visibleRow', 4), ('comp', 'm_labelSort', first(sort_label)),
        ('comp', 'm_labelUnitCount', first(count_label)), ('go', 'm_UnObtainedUnitsLabel', separator),
        ('int', 'm_ItemSizeAfterSplit', 40)])))

    # The unit preview, shown with the main layer: the card's caption. The skills and stats
    # tabs hide it; the card itself is the main layer's, so that all three tabs show the
    # unit left of their page.
    preview = panel.add(Node('UnitPreview', active=False))
    slide(preview, 0, 2, (800, 0, 0))
    preview.add(label('Caption', 'Unit', vp(CARD_X, 80), 12, 4, (0.7, 0.75, 0.9, 1)))

    # The main layer: tabs, stepping, the back and close buttons, the unit's card and the
    # three pages.
    main = panel.add(Node('LayerUnitMain', active=False))
    slide(main, 0, 3, (800, 0, 0))
    unit_card = main.add(Node('UnitCard'))
    unit_card.add(sprite('Frame', 'unit_panel', vp(CARD_X, 170), (CARD_W, 210), 1, behind=6))
    detail_back, _ = button(main, 'BtnDetailBack', 'btn_back', vp(36, 46), (56, 30), root,
                            'OnUnitDetailButtonClicked', '')
    tab_detail, _ = button(main, 'BtnDetailTab', 'tab_btn', vp(250, 40), (74, 26), root, 'OnDetailButtonClicked', 'Detail')
    tab_skill, _ = button(main, 'BtnSkillTab', 'tab_btn', vp(330, 40), (74, 26), root, 'OnSkillButtonClicked', 'Skills')
    tab_stats, _ = button(main, 'BtnStatsTab', 'tab_btn', vp(410, 40), (74, 26), root, 'OnStatButtonClicked', 'Stats')
    # The stepping arrows on the card's sides, inside its frame, under its power line.
    prev, _ = button(main, 'BtnPrevious', 'btn_arrow_left', vp(CARD_X - CARD_W // 2 + 16, 180), (28, 40), root,
                     'OnPreviousUnitClick', None)
    nxt, _ = button(main, 'BtnNext', 'btn_arrow_right', vp(CARD_X + CARD_W // 2 - 16, 180), (28, 40), root,
                    'OnNextUnitClick', None)
    close, _ = button(panel, 'BtnClose', 'btn_close_hub', vp(540, 46), (34, 34), root, 'OnMSBtnClicked', None)

    detail = main.add(Node('PageDetail'))
    detail.add(sprite('Panel', 'page_panel', vp(PAGE_X, 191), (PAGE_W, 254), 1, behind=8))
    shard, _ = button(detail, 'BtnShard', 'btn_add', vp(380 + PAGE_DX, 140), (32, 32), root, 'OnEvolveShardClicked',
                      None)
    detail.add(label('ShardCaption', 'Evolve', vp(380 + PAGE_DX, 162), 10, 5))
    equip, worn = [], []
    for i, (fn, x) in enumerate((('OnWeaponButtonClicked', 380), ('OnArmorButtonClicked', 440),
                                 ('OnAccesoryButtonClicked', 500))):
        b, _ = button(detail, 'Eq%d' % (i + 1), ('slot_equip_weapon', 'slot_equip_armor', 'slot_equip_accessory')[i],
                      vp(x + PAGE_DX, 200), (44, 44), root, fn, None)
        equip.append(b)
        # The worn piece's icon over the slot, shown by the viewer while the unit wears one.
        worn.append(b.add(texture('Worn', (0, 0, -2), (36, 36), 7)))
    enhance, _ = button(detail, 'BtnEnhance', 'btn_gold', vp(480 + PAGE_DX, 290), (96, 32), root, None, 'Level Up',
                        press=('OnLevelUpWithGoldPress', 'OnLevelUpWithGoldRelease'))
    exp_btn, _ = button(detail, 'BtnExp', 'btn_page', vp(340 + PAGE_DX, 290), (86, 32), root, 'OnLevelUpPageClicked',
                        'Potions')
    evolve, _ = button(detail, 'BtnEvolve', 'btn_common_green_3Parts', vp(460 + PAGE_DX, 245), (96, 28), root,
                       'OnPromoteButtonClicked', 'Promote', atlas=(0, INTERFACE_ATLAS))
    materials = detail.add(Node('EvolveMaterial', vp(470 + PAGE_DX, 100)))
    material_list = materials.comp(Comp('Behaviour', (0, SID['UnitEvolutionMaterialList']), ''))
    materials.add(label('Caption', 'Promotion materials', (0, 10, 0), 10, 5, (0.8, 0.85, 1, 1)))
    divider = detail.add(sprite('Divider', 'divider_line', vp(440 + PAGE_DX, 120), (200, 3), 3))
    max_rank = detail.add(label('MaxRank', '', vp(470 + PAGE_DX, 100), 12, 5, (1, 0.85, 0.3, 1), active=False))

    # The skills and stats pages lie over the detail page's right side, in panels of their
    # own nearer the camera, and take its touches there.
    skills = main.add(Node('PageSkills', (0, 0, -3), active=False))
    skills.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    # A sprite's node is scaled to its size: a collider of one unit square covers it.
    # The cover starts under the close button (view rows 29-63) and right of the card
    # (and its ">" arrow), and hides the detail page's widgets under it.
    cover = skills.add(sprite('Panel', 'page_panel', vp(PAGE_X, 191), (PAGE_W + 4, 254), 0, behind=2))
    cover.comp(Comp('BoxCollider', fields=(1, 1)))
    skill_name = skills.add(label('UnitName', '', vp(350 + PAGE_DX, 80), 14, 12, (1, 0.9, 0.4, 1)))
    skill_caption = skills.add(label('SkillsCaption', '', vp(470 + PAGE_DX, 80), 11, 12, (0.8, 0.85, 1, 1)))
    # The player's gems and gold, which the skills' level-ups cost, each after its
    # currency's picture along the page's foot.
    skills.add(sprite('GemsIcon', 'icon_gem', vp(310 + PAGE_DX, 300), (16, 16), 12, behind=0))
    gems = skills.add(label('Gems', '', vp(322 + PAGE_DX, 300), 12, 12, (0.6, 0.85, 1, 1), pivot=3))
    skills.add(sprite('GoldIcon', 'icon_gold', vp(430 + PAGE_DX, 300), (16, 16), 12, behind=0))
    gold = skills.add(label('Gold', '', vp(442 + PAGE_DX, 300), 12, 12, (1, 0.9, 0.4, 1), pivot=3))
    skill_list = skills.add(Node('SkillList', vp(PAGE_X + 1, 118), (SKILL_SCALE, SKILL_SCALE, 1)))
    row = skill_row(skill_list)
    skill_handler = Comp('Behaviour', (0, SID['UIUnitSkillListHandler']), refs([
        ('go', 'm_listItemTemplate', row), ('comp', 'm_panel', None), ('int', 'm_itemHeight', 40),
        ('int', 'm_itemGap', 0), ('int', 'm_displayItemCnt', 6)]))
    skill_list.comp(skill_handler)

    stats = main.add(Node('PageStats', (0, 0, -3), active=False))
    stats_panel_comp = None
    stats.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    stats_page = stats.add(sprite('Panel', 'page_panel', vp(PAGE_X, 191), (PAGE_W + 4, 254), 0, behind=2))
    stats_page.comp(Comp('BoxCollider', fields=(1, 1)))
    stats_name = stats.add(label('UnitName', '', vp(350 + PAGE_DX, 80), 14, 12, (1, 0.9, 0.4, 1)))
    stats_caption = stats.add(label('StatsCaption', '', vp(470 + PAGE_DX, 80), 11, 12, (0.8, 0.85, 1, 1)))
    # The power and the rank along the page's foot, each caption before its value.
    power_caption = stats.add(label('PowerCaption', '', vp(PAGE_X - 115, 300), 11, 12, (0.8, 0.85, 1, 1), pivot=3))
    power = stats.add(label('Power', '', vp(PAGE_X - 30, 300), 12, 12, pivot=3))
    rank_caption = stats.add(label('RankCaption', '', vp(PAGE_X + 30, 300), 11, 12, (0.8, 0.85, 1, 1), pivot=3))
    rank = stats.add(label('Rank', '', vp(PAGE_X + 80, 300), 12, 12, pivot=3))
    # The table scrolls in a clipped panel of its own: rows 20 high from view row 90; a drag
    # anywhere on the page moves it.
    clip = stats.add(Node('StatsPanel', (0, 0, -1)))
    clip.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (vp(PAGE_X, 185)[0], vp(PAGE_X, 185)[1], PAGE_W,
                                                               190))))
    stats_drag = clip.comp(Comp('Behaviour', (0, SID['MXDraggablePanel']), DRAG_FIELDS))
    stats_page.comp(Comp('Behaviour', (0, SID['MXDragPanelContents']),
                         refs([('comp', 'draggablePanel', stats_drag), ('comp', 'panel', None)])))
    # The table is longer than its clip: an arrow under the clip's lower right corner says
    # that more rows lie below.
    stats.add(sprite('MoreBelow', 'scroll_down', vp(PAGE_X + PAGE_W // 2 - 11, 287), (14, 14), 13, behind=0))
    table = clip.add(Node('StatsTable', vp(PAGE_X - STAT_ROW_W // 2, 100)))
    table.comp(Comp('Behaviour', (0, SID['UITable']),
                    '  int32 columns 1\n  int32 direction 0\n  float x 0\n  float y 0\n  bool sorted 0\n  align\n'
                    '  bool hideInactive 1\n  align\n  bool repositionNow 0\n  align\n  bool keepWithinPanel 0\n  align'))

    def stat_template(name, with_value):
        t = table.add(Node(name, active=False))
        half = STAT_ROW_W // 2
        bg = t.add(sprite('Background', 'cell_divider_light_9Parts', (0, 0, 0), (STAT_ROW_W, 20), 1, behind=1))
        n = t.add(label('Name', '', (8 - half, 0, 0), 11, 5, pivot=3))
        v = t.add(label('Value', '', (half - 80, 0, 0), 11, 5, pivot=5)) if with_value else None
        m = t.add(label('Multiplier', '', (half - 8, 0, 0), 11, 5, (0.5, 1, 0.5, 1), pivot=5)) if with_value else None
        t.comp(Comp('Behaviour', (0, SID['UIUnitStatsTableItem']), refs([
            ('comp', 'Background', first(bg)), ('comp', 'Name', first(n)),
            ('comp', 'Value', first(v) if v else None), ('comp', 'Multiplier', first(m) if m else None)])))
        return t
    stat_row = stat_template('StatRow', True)
    subtitle = stat_template('Subtitle', False)
    divider_row = table.add(Node('Divider', active=False))
    divider_row.add(sprite('Line', 'divider_line', (0, 0, 0), (STAT_ROW_W - 10, 3), 2, behind=1))
    stats.comp(Comp('Behaviour', (0, SID['UIUnitStatsTabHandler']), refs([
        ('comp', 'm_totalPowerDisplay', first(power_caption)), ('comp', 'm_rankDisplay', first(rank_caption)),
        ('go', 'm_statsTable', table), ('go', 'm_statsClone', stat_row), ('go', 'm_dividerClone', divider_row),
        ('go', 'm_subtitleClone', subtitle)])))

    level_page = panel.add(Node('LevelUpPage', active=False))
    level_page_title = level_page.add(label('Caption', '', vp(284, 160), 14, 12))
    level_anim = panel.add(label('LevelUpAnimation', 'Level Up!', vp(CARD_X, 120), 18, 14, (1, 0.9, 0.3, 1),
                                 active=False))
    stat_message = panel.add(label('StatMessage', '', vp(CARD_X, 110), 14, 14, (0.5, 1, 0.5, 1), active=False))
    # The equip animation: the new piece's icon over its slot. It rests over the armor slot;
    # the weapon and accessory shifts (-86.6, +86.8) reach the slots 60 apart at this scale.
    equip_space = panel.add(Node('EquipAnimationSpace', vp(440 + PAGE_DX, 200, -2), (60 / 86.7, 60 / 86.7, 1)))
    equip_anim = equip_space.add(Node('EquipAnimation', active=False))
    equip_anim.add(sprite('Glow', 'slot_equip', (0, 0, 0), (70, 70), 20, (1, 0.95, 0.5, 1), behind=1))
    equip_icon = equip_anim.add(texture('Icon', (0, 0, 0), (60, 60), 21))
    # The promotion animation: the six material icons in a row over the unit (each with its
    # effect child), their arrival times, and the events that enter the hub at them.
    promote = panel.add(Node('PromoteAnimation', vp(CARD_X, 120, -2), active=False))
    mats = [promote.add(texture('Mat%d' % i, (-75 + 30 * i, 0, 0), (26, 26), 22)) for i in range(6)]
    for m in mats:
        m.add(Node('FX', active=False)).add(sprite('Glow', 'slot_equip', (0, 0, 0), (32, 32), 21, (1, 0.95, 0.5, 1),
                                                  behind=1))
    hub_handler = []
    promote.comp(Comp('Behaviour', (0, SID['PromoteAnimationEvents']),
                      lambda: '  pptr m_hub 0 %d' % hub_handler[0].id))

    handler = Comp('Behaviour', (0, SID['UIUnitSquad']), refs([
        ('go', 'm_layerUnitList', lst), ('go', 'm_layerUnitMain', main), ('go', 'm_unitpreview', preview),
        ('go', 'm_layerUnitDetail', detail), ('go', 'm_layerUnitSkill', skills), ('go', 'm_layerUnitStats', stats),
        ('go', 'm_layerLevelUpPage', level_page), ('go', 'm_layerUnitListBackButton', list_back),
        ('go', 'm_layerDetailBackButton', detail_back), ('go', 'm_btnDetailTab', tab_detail),
        ('go', 'm_btnSkillTab', tab_skill), ('go', 'm_btnStatsTab', tab_stats), ('go', 'm_btnNextUnit', nxt),
        ('go', 'm_btnPreviousUnit', prev), ('go', 'm_btnClose', close), ('go', 'm_btnEnhanceTab', enhance),
        ('go', 'm_btnEvolveTab', evolve), ('go', 'm_btnShardlvlup', shard), ('go', 'm_btnExplvlup', exp_btn),
        ('go', 'm_btnWeapon', equip[0]), ('go', 'm_btnArmor', equip[1]), ('go', 'm_btnAcces', equip[2]),
        ('go', 'm_templateListUnit', grid), ('comp', 'm_panelAllUnitsLabel', first(all_units)),
        ('comp', 'm_inSquadLabel', first(in_squad)), ('comp', 'm_notAcquiredLabel', first(not_acquired)),
        ('comp', 'm_labelMaxEvolve', first(max_rank)), ('comp', 'm_unitSkillListHandler', skill_handler),
        ('comp', 'm_skillUnitDetails', first(skill_name)), ('comp', 'm_unitSkillLabel', first(skill_caption)),
        ('comp', 'm_skillGemDisplay', first(gems)), ('comp', 'm_skillGoldDisplay', first(gold)),
        ('go', 'm_PromoteAnimation', promote), ('go', 'm_EvolveAnimation', None), ('go', 'm_EvolveStar', None),
        ('go', 'm_EvolveGlowFx', None), ('go', 'm_EvolveSuccessFx', None), ('go', 'm_EquipAnimation', equip_anim),
        ('comp', 'm_EquipAnimTexture', first(equip_icon)), ('go', 'm_levelUpAnimationObject', level_anim),
        ('go', 'm_fxLevelUp', None), ('go', 'm_promotePopMessageClone', stat_message), ('golist', 'm_mats', mats),
        ('golist', 'm_evolveItem', [first(m) for m in mats]),
        ('floatlist', 'm_moveAnimateDuration', [0.3, 0.4, 0.5, 0.6, 0.7, 0.8]), ('golist', 'm_objStar', []),
        ('golist', 'm_wayPoints1', []), ('golist', 'm_wayPoints2', []), ('golist', 'm_wayPoints3', []),
        ('golist', 'm_wayPoints4', []), ('float', 'starUpdateDuration', 0.5), ('float', 'levelUpDelay', 0.25),
        ('comp', 'm_materialList', material_list), ('go', 'm_EvolveMaterial', materials), ('go', 'm_divider', divider),
        ('comp', 'm_statUnitDetails', first(stats_name)), ('comp', 'm_unitStatisticsLabel', first(stats_caption)),
        ('comp', 'm_statTotalPowerLabel', first(power)), ('comp', 'm_statRankLabel', first(rank))]))
    hub_handler.append(handler)
    root.comps.insert(0, handler)
    # The viewer beside the handler: the unit's name, level, rank, power and stars on the
    # unit's card, its worn pieces on the detail page's slots.
    # The unit's card portrait under its stars, at the foot of the card.
    portrait = unit_card.add(texture('Portrait', vp(CARD_X, 240), (56, 56), 3))
    display, _ = viewer(unit_card, (CARD_X, 100), worn, portrait)
    root.comps.insert(1, display)
    level_page_content(level_page, level_page_title, handler)
    w = Writer(BASE + 100, BASE + 999)
    w.assign(root)
    out = ['# The unit hub (UiLayers/UIUnitSquadNew, root "UiUnitSquadNew", UIUnitSquad with the',
           '# single-unit viewer): its camera and, under a root 320 units high, the unit list layer',
           '# (captions, sort, back over (36, 46), and the grid: UIUnitDragListHandler on a clipped',
           '# draggable panel, %d cards a row at 125 x 150 from the card template, the first card' % GRID_COLUMNS,
           '# over view point (%d, %d), the separator caption), the preview, and the main' % GRID_AT,
           '# layer: back (36, 46), the detail, skills and stats tabs over (250, 40), (330, 40),',
           '# (410, 40), previous and next, close (540, 46); the detail page with the evolution button',
           '# (%d, 140), the equipment slots "Eq1"-"Eq3" over (%d, 200), (%d, 200), (%d, 200), the' % (
               380 + PAGE_DX, 380 + PAGE_DX, 440 + PAGE_DX, 500 + PAGE_DX),
           '# promote button "BtnEvolve" (%d, 245), gold level-up (%d, 290, press and release) and' % (
               460 + PAGE_DX, 480 + PAGE_DX),
           '# the level-up page button (%d, 290); the skills page whose list starts over (%d, 118)' % (
               340 + PAGE_DX, PAGE_X + 1),
           '# with the first row\'s plus over (%d, 118); the stats page. Path ids %d-%d. Written by' % (
               PAGE_X + 1 + round(120 * SKILL_SCALE), BASE + 100, BASE + 999),
           '# the hub\'s layout script.']
    w.emit(root, out)
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- the equip popup
EQUIP_BASE = 53000
E_POPUP, E_GRID, E_CELL = EQUIP_BASE + 10, EQUIP_BASE + 11, EQUIP_BASE + 12
S_TOOLTIP = 48724  # MorvaPopupTooltip, in the squad-editing screens' atlas file


def write_equip():
    """The equip popup (UiLayers/UIEquip): the slot's title, the sort caption and button, the
    close button and the grid of pieces, five a row, the first cell over view point (200, 120)."""
    root = Node('UIEquip')
    camera = root.add(Node('Camera', (0, 0, -5)))
    camera.comp(Comp('Camera', fields=camera_fields(3, 0, 4294967295)))
    camera.comp(Comp('Behaviour', (0, S_CAMERA), UICAMERA_FIELDS))
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', (0, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                               '  int32 manualHeight 320\n  int32 minimumHeight 320\n'
                                               '  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    shade = panel.add(iface('Shade', 'black', vp(284, 160), (568, 320), 0, color=(1, 1, 1, 0.6), behind=14))
    shade.comp(Comp('BoxCollider', fields=(1, 1)))
    panel.add(sprite('Background', 'page_panel', vp(355, 180), (420, 270), 1, (0.85, 0.85, 0.95, 1), behind=12))
    title = panel.add(label('Title', '', vp(230, 62), 16, 5, (1, 0.9, 0.4, 1)))
    sort_label = panel.add(label('SortCaption', '', vp(420, 62), 10, 5, (0.8, 0.85, 1, 1), pivot=5))
    button(panel, 'BtnSort', 'btn_sort', vp(465, 62), (70, 24), root, 'OnSortBtnClicked', 'Sort')
    button(panel, 'BtnClose', 'btn_close_hub', vp(540, 62), (30, 30), root, 'OnCloseBtnClicked', None)
    none_label = panel.add(label('NoEquipment', '', vp(355, 180), 13, 6, (0.9, 0.9, 1, 1), width=360))
    equip_caption = panel.add(label('EquipCaption', '', vp(355, 300), 10, 5, (0.8, 0.85, 1, 1)))

    # The grid at 0.7 of its pitch (115 x 117) so five cells fit across the panel.
    grid = panel.add(Node('EquipGrid', vp(200, 120), (0.7, 0.7, 1)))
    grid.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (221, -96, 586, 321))))
    drag = grid.comp(Comp('Behaviour', (0, SID['MXDraggablePanel']), DRAG_FIELDS))
    cell = grid.add(Node('EquipCell', (0, 0, 0), active=False))
    cell.comp(Comp('BoxCollider', fields=(110, 112)))
    cell.comp(action(root, 'OnThisItemSelected'))
    cell.comp(Comp('Behaviour', (0, S_TOOLTIP), '  float m_maxDelayTime 0.6'))
    cell.add(sprite('Frame', 'unit_card', (0, 0, 0), (110, 112), 1, behind=4))
    icon = cell.add(texture('Icon', (0, 16, 0), (64, 64), 2))
    name = cell.add(label('Name', '', (0, -26, -1), 13, 6, width=104))
    desc = cell.add(label('Description', '', (0, -42, -1), 10, 6, (0.8, 0.85, 1, 1), width=104))
    stars = cell.add(Node('Stars', (-32, 44, 0)))
    star_root = stars.add(Node('StarRoot'))
    # The template star is a node holding its sprite: a clone is set to scale 1 and keeps the
    # sprite's own size.
    star = stars.add(Node('Star', active=False))
    star.add(sprite('Sprite', 'unit_star', (0, 0, 0), (14, 14), 4))
    rarity = Comp('Behaviour', (0, SID['UnitRarityControlNew']), refs([
        ('go', 'm_starListRoot', star_root), ('go', 'm_starobj', star), ('int', 'm_gap', 2), ('int', 'm_starW', 14)]))
    stars.comp(rarity)
    remove = cell.add(Node('Remove', (0, 0, 0), active=False))
    remove.add(sprite('Tint', 'btn_close_hub', (0, 0, 0), (104, 106), 7, (1, 1, 1, 0.55), behind=1))
    remove.add(label('Caption', 'Remove', (0, 0, -1), 16, 8))
    cell.comps.insert(0, Comp('Behaviour', (0, E_CELL), refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
        ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('comp', 'm_imgIcon', first(icon)), ('comp', 'm_labelTitle', first(name)),
        ('comp', 'm_labelDesc', first(desc)), ('go', 'm_imgRemove', remove), ('comp', 'm_unitRarityControl', rarity),
        ('go', 'm_equipButton', None)])))
    grid.comps.append(Comp('Behaviour', (0, E_GRID), refs([
        ('go', 'm_listItemTemplate', cell), ('comp', 'm_panel', drag), ('int', 'm_numItemPerRow', 5),
        ('int', 'm_visibleRow', 3), ('comp', 'm_labelSort', first(sort_label))])))
    root.comps.insert(0, Comp('Behaviour', (0, E_POPUP), refs([
        ('go', 'm_dragItemList', grid), ('comp', 'm_labelTitle', first(title)),
        ('comp', 'm_equipmentBtnLabel', first(equip_caption)), ('comp', 'm_noEquipmentLabel', first(none_label))])))
    w = Writer(EQUIP_BASE + 100, EQUIP_BASE + 499)
    w.assign(root)
    out = ['# The equip popup (UiLayers/UIEquip, UIEquip): a shade over the hub, the slot\'s title, the',
           '# sort caption and button (465, 62), close (540, 62), the "none held" text and the grid',
           '# (UIEquipmentDragListHandler on a clipped draggable panel, five cells a row at 115 x 117',
           '# scaled to 0.7, the first cell over (200, 120)); a cell taps OnThisItemSelected and',
           '# long-presses the tooltip. The scripts at %d-%d, the objects at %d-%d. Written by the'
           % (E_POPUP, E_CELL, EQUIP_BASE + 100, EQUIP_BASE + 499),
           '# hub\'s layout script.']
    out += [script(E_POPUP, 'UIEquip'), script(E_GRID, 'UIEquipmentDragListHandler'),
            script(E_CELL, 'UIEquipmentDragListItem')]
    w.emit(root, out)
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- the upgrade screens
# The level-up page's content inside the hub's layer, its atlas, the summon popup and
# the upgrade screens' scripts, in path ids 53500-53899.
UP_BASE = 53500
UP_TEXTURE, UP_MATERIAL, UP_ATLAS = UP_BASE + 2, UP_BASE + 3, UP_BASE + 5
UP_SCRIPTS = ['UILevelUpPageHandler', 'UIUnitDragLevelUpListItem', 'UIPotionListHandler', 'UIPotionItemHandler',
              'UnitSummonPopupHandler']
UP_SID = {name: UP_BASE + 10 + i for i, name in enumerate(UP_SCRIPTS)}
UP_CELLS = [
    ('bar_fill_blue_small_3Parts', 0, 0, 48, 12, 60, 150, 255, 'flat'),
    ('bar_fill_yellow_3Parts', 0, 12, 48, 12, 250, 210, 50, 'flat'),
    ('bar_track', 0, 24, 48, 12, 10, 12, 20),
    ('potion_slot', 48, 0, 48, 48, 70, 60, 120),
    ('cell_highlight', 96, 0, 48, 48, 255, 230, 90),
    ('page_shade', 144, 0, 32, 32, 20, 24, 48, 'flat'),
    ('level_card', 176, 0, 48, 56, 50, 60, 90),
    ('icon_skill_passive01', 0, 48, 32, 32, 90, 200, 120, 'label P'),
    ('icon_skill_leader', 32, 48, 32, 32, 230, 190, 60, 'label L'),
    ('icon_skill_active', 64, 48, 32, 32, 220, 90, 60, 'label A'),
    ('icon_leaderSkill', 96, 48, 32, 32, 230, 170, 40, 'label LS'),
    ('icon_activeSkill', 128, 48, 32, 32, 200, 70, 70, 'label AS'),
    ('popup_panel', 0, 80, 64, 48, 40, 50, 95),
    ('btn_yes', 64, 80, 48, 24, 60, 170, 90),
    ('btn_no', 64, 104, 48, 24, 190, 70, 60),
]
UP_ATLAS_REF = (0, UP_ATLAS)


def up_sprite(name, sprite_name, pos, size, depth, **kw):
    return sprite(name, sprite_name, pos, size, depth, atlas=UP_ATLAS_REF, **kw)


def up_script(pid, name):
    return '\n'.join([
        'object %d RiziScript' % pid, '  string m_Name "%s"' % name, '  string m_Script ""',
        '  string m_PathName "Assets/Scripts/Screens/Units/%s.cs"' % name, '  int32 m_ExecutionOrder 0',
        '  uint32 m_PropertiesHash 0', '  string m_ClassName "%s"' % name, '  string m_Namespace ""',
        '  string m_AssemblyName "Morva.dll"', '  bool m_IsEditorScript 0', '  align'])


def write_upgrade_atlas():
    b = UP_BASE
    parts = ['256 256']
    for c in UP_CELLS:
        line = '%s %d %d %d %d %d %d %d 255' % c[:8]
        if len(c) > 8:
            line += ' ' + c[8]
        parts.append(line)
    out = ['# The upgrade screens\' atlas (Atlases/UnitUpgradeAtlas): the experience bar\'s blue and',
           '# yellow fills and its track, the potion slot, the cell highlight, the page\'s shade, the',
           '# skill kind icons, the popup panel and its yes and no buttons; and the scripts of the',
           '# level-up page, its cells, the potion column and items and the summon popup. Path ids',
           '# %d-%d. Written by the hub\'s layout script.' % (b, b + 99),
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % UP_ATLAS, '  uint32 m_Layer 0',
           '  string m_Name "UnitUpgradeAtlas"', '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           'atlas unitupgrade "%s"' % '; '.join(parts),
           'object %d Texture2D' % UP_TEXTURE, '  string m_Name "UnitUpgradeAtlas"', '  atlastexture unitupgrade',
           'object %d Material' % UP_MATERIAL, '  string m_Name "UnitUpgradeAtlas"',
           '  pptr m_Shader 0 %d' % WIDGET_SHADER, '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1',
           '  int32 m_TexEnvs 1', '  string first "_MainTex"', '  pptr m_Texture 0 %d' % UP_TEXTURE, '  float x 1',
           '  float y 1', '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % UP_ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 %d' % S_ATLAS_SCRIPT, '  string m_Name ""', '  pptr material 0 %d' % UP_MATERIAL,
           '  atlassprites unitupgrade', '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0']
    out += [up_script(UP_SID[n], n) for n in UP_SCRIPTS]
    return '\n'.join(out) + '\n'


def level_cell(grid):
    """The page's cell template: frame, icon, level, stars, the experience bar with its
    fill and cap text, the highlight and the level-up display."""
    c = grid.add(Node('LevelCell', (0, 0, 0), active=False))
    c.comp(Comp('BoxCollider', fields=(115, 140)))
    c.comp(action(grid, 'OnUnitClicked'))
    highlight = c.add(up_sprite('Highlight', 'cell_highlight', (0, 0, 0), (123, 148), 31, behind=5, active=False))
    # The frame on the page's atlas with the bar, so the bar's depth puts it over the frame.
    frame = c.add(up_sprite('Frame', 'level_card', (0, 0, 0), (115, 140), 32, behind=4))
    icon = c.add(texture('Icon', (0, 18, 0), (84, 84), 33))
    level = c.add(label('Level', '', (30, -36, -1), 16, 36, (1, 0.95, 0.6, 1)))
    stars = c.add(Node('Stars', (-40, -36, 0)))
    star_root = stars.add(Node('StarRoot'))
    # The template star is a node holding its sprite: a clone is set to scale 1 and keeps the
    # sprite's own size.
    star = stars.add(Node('Star', active=False))
    star.add(sprite('Sprite', 'unit_star', (0, 0, 0), (14, 14), 34))
    rarity = Comp('Behaviour', (0, SID['UnitRarityControlNew']), refs([
        ('go', 'm_starListRoot', star_root), ('go', 'm_starobj', star), ('int', 'm_gap', 2), ('int', 'm_starW', 14)]))
    stars.comp(rarity)
    bar = c.add(Node('ExpBar', (0, -56, 0)))
    bar.add(up_sprite('Track', 'bar_track', (0, 0, 0), (100, 12), 34))
    fill = bar.add(up_sprite('Fill', 'bar_fill_blue_small_3Parts', (-50, 0, 0), (100, 12), 35, pivot=3))
    slider = Comp('Behaviour', (0, S_SLIDER), lambda: (
        '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x 100\n  float y 12\n'
        '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n  float rawValue 0' % fill.tid))
    bar.comp(slider)
    cap = c.add(label('CapText', '', (0, -56, -1), 11, 37, (0.2, 0.15, 0, 1), active=False))
    indicator = c.add(label('LevelUpDisplay', '', (0, 50, -2), 18, 40, (1, 0.9, 0.3, 1), active=False))
    item = Comp('Behaviour', (0, UP_SID['UIUnitDragLevelUpListItem']), refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
        ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('bool', 'm_unitHoldEnable', False), ('comp', 'm_imgFrame', first(frame)), ('comp', 'm_imgIcon', first(icon)),
        ('comp', 'm_labelLevel', first(level)), ('comp', 'm_levelThumbnail', None),
        ('comp', 'm_unitRarityControl', rarity), ('go', 'm_objUnitCost', None), ('comp', 'm_labelUnitCost', None),
        ('comp', 'm_labelShardCount', None), ('comp', 'm_shardCountSlider', None),
        ('comp', 'm_notificationIcon', None), ('comp', 'm_promotionLevelLabel', None),
        ('comp', 'm_promotionLevelBG', None), ('go', 'm_TTSanimation', None), ('comp', 'm_animationLabel', None),
        ('comp', 'm_animationTexture', None), ('comp', 'm_levelSlider', slider), ('comp', 'm_levelLabel', first(cap)),
        ('go', 'm_levelupIndicator', indicator), ('go', 'm_HighlightFx', highlight)]))
    c.comps.insert(1, item)
    return c


def potion_item(column):
    """A potion of the column: its slot, icon and quantity; a tap uses one, a held
    press (the widget press message) repeats."""
    p = column.add(Node('PotionItem', (0, 0, 0), active=False))
    p.comp(Comp('BoxCollider', fields=(64, 58)))
    p.comp(action(p, 'OnPotionClicked'))
    p.add(up_sprite('Slot', 'potion_slot', (0, 0, 0), (64, 58), 31, behind=2))
    icon = p.add(texture('Icon', (0, 4, 0), (44, 44), 32))
    qty = p.add(label('Quantity', '', (20, -20, -1), 14, 36))
    item = Comp('Behaviour', (0, UP_SID['UIPotionItemHandler']), refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('comp', 'm_potionTexture', first(icon)),
        ('comp', 'm_potionQuantityTexture', first(qty)), ('float', 'm_buttonPressDelayTime', 1)]))
    p.comps.insert(1, item)
    return p


def level_page_content(page, hub_caption, hub):
    """The level-up page over the hub: a shade that takes the taps, the title, the grid
    of owned units (four cells a row at 0.6, the first over (70, 95)), the potion column
    (the first potion over (500, 90), 65 apart) and OK (284, 290)."""
    # In front of everything the hub's layers hold (their nearest widgets sit about 4 in
    # front of the panel); the shade just behind the page's own widgets.
    body = page.add(Node('Body', (0, 0, -12)))
    # A panel of its own: its draw calls come after the hub's, whatever their atlases.
    body.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    title = first(body.add(label('Title', '', vp(284, 22), 16, 42, (1, 0.9, 0.4, 1))))
    shade = body.add(up_sprite('Shade', 'page_shade', vp(284, 160), (568, 320), 30, color=(1, 1, 1, 1), behind=5))
    shade.comp(Comp('BoxCollider', fields=(1, 1)))
    total = body.add(label('UnitTotal', '', vp(40, 22), 12, 42, (0.8, 0.85, 1, 1)))
    # The grid's own space is scaled, not the grid, so its clip and its cells' bounds
    # are measured in the same units.
    space = body.add(Node('LevelGridSpace', vp(70, 95), (0.6, 0.6, 1)))
    grid = space.add(Node('LevelGrid'))
    grid.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (216.7, -91.7, 566.7, 333.3))))
    grid_drag = grid.comp(Comp('Behaviour', (0, SID['MXDraggablePanel']), DRAG_FIELDS))
    template = level_cell(grid)
    # The top edge of the first row, seen: the reset of the drag panel puts the highest
    # widget it measures at the clip's top, and fresh cells are measured by their centres.
    grid.add(up_sprite('TopEdge', 'page_shade', (0, 74, 0), (2, 2), 30, color=(1, 1, 1, 0)))
    ok, _ = button(body, 'BtnOk', 'btn_page', vp(284, 290), (90, 30), grid, 'OnOkClicked', '', depth=40)
    column = body.add(Node('PotionList', vp(500, 90)))
    column.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (0, -95, 80, 260))))
    column_drag = column.comp(Comp('Behaviour', (0, SID['MXDraggablePanel']), DRAG_FIELDS))
    potion = potion_item(column)
    potions = column.comp(Comp('Behaviour', (0, UP_SID['UIPotionListHandler'])))
    handler = Comp('Behaviour', (0, UP_SID['UILevelUpPageHandler']), refs([
        ('go', 'm_listItemTemplate', template), ('comp', 'm_panel', grid_drag), ('int', 'm_numItemPerRow', 4),
        ('int', 'm_visibleRow', 3),
        ('comp', 'm_labelSort', None), ('comp', 'm_labelUnitCount', None), ('go', 'm_UnObtainedUnitsLabel', None),
        ('int', 'm_ItemSizeAfterSplit', 0), ('go', 'm_rootPanel', page), ('go', 'm_levelUpTemplateListUnit', grid),
        ('go', 'm_sortListPanel', None), ('comp', 'm_uiUnitSquad', hub), ('comp', 'm_potionListHandler', potions),
        ('go', 'm_okButton', ok), ('comp', 'm_totalUnits', first(total)), ('comp', 'm_titleLabel', title)]))
    grid.comps.append(handler)
    potions.fields = refs([
        ('go', 'm_listItemTemplate', potion), ('comp', 'm_panel', column_drag),
        ('comp', 'm_levelupPageHandler', handler), ('int', 'm_displaySizeHeight', 60),
        ('int', 'm_gapSizeHeight', 5)])
    w = Writer(UP_BASE + 100, UP_BASE + 299)
    for child in page.children:
        if child is not hub_caption:
            w.assign(child)


def write_summon():
    """The summon popup (UiLayers/UnitSummonPopup): a shade over the hub, the panel with the
    title, the unit's icon, name, level and stars, the summary text, yes (230, 230) and
    no (340, 230)."""
    root = Node('UnitSummonPopup')
    camera = root.add(Node('Camera', (0, 0, -5)))
    camera.comp(Comp('Camera', fields=camera_fields(3, 0, 4294967295)))
    camera.comp(Comp('Behaviour', (0, S_CAMERA), UICAMERA_FIELDS))
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', (0, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                               '  int32 manualHeight 320\n  int32 minimumHeight 320\n'
                                               '  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    shade = panel.add(iface('Shade', 'black', vp(284, 160), (568, 320), 0, color=(1, 1, 1, 0.6), behind=14))
    shade.comp(Comp('BoxCollider', fields=(1, 1)))
    panel.add(up_sprite('Background', 'popup_panel', vp(284, 160), (320, 210), 1, behind=12))
    title = panel.add(label('Title', '', vp(284, 76), 16, 5, (1, 0.9, 0.4, 1)))
    icon = panel.add(texture('Icon', vp(200, 140), (70, 70), 3))
    name = panel.add(label('Name', '', vp(330, 118), 14, 5, width=170))
    level = panel.add(label('Level', '', vp(330, 138), 11, 5, (0.8, 0.85, 1, 1)))
    stars = panel.add(Node('Stars', vp(300, 158)))
    star_root = stars.add(Node('StarRoot'))
    # The template star is a node holding its sprite: a clone is set to scale 1 and keeps the
    # sprite's own size.
    star = stars.add(Node('Star', active=False))
    star.add(sprite('Sprite', 'unit_star', (0, 0, 0), (14, 14), 4))
    rarity = Comp('Behaviour', (0, SID['UnitRarityControlNew']), refs([
        ('go', 'm_starListRoot', star_root), ('go', 'm_starobj', star), ('int', 'm_gap', 2), ('int', 'm_starW', 14)]))
    stars.comp(rarity)
    confirm = panel.add(label('Confirm', '', vp(284, 195), 12, 5, width=280))
    yes, yes_label = button(panel, 'BtnYes', 'btn_yes', vp(230, 230), (90, 30), root, 'OnYesButtonCliked', '',
                            atlas=UP_ATLAS_REF)
    no, no_label = button(panel, 'BtnNo', 'btn_no', vp(340, 230), (90, 30), root, 'OnNoButtonCliked', '',
                          atlas=UP_ATLAS_REF)
    root.comps.insert(0, Comp('Behaviour', (0, UP_SID['UnitSummonPopupHandler']), refs([
        ('comp', 'm_UnitNameLabel', first(name)), ('comp', 'm_SummonConfirmLabel', first(confirm)),
        ('comp', 'm_levelLabel', first(level)), ('comp', 'm_title', first(title)),
        ('comp', 'm_yesButtonLabel', first(yes_label)), ('comp', 'm_noButtonLabel', first(no_label)),
        ('comp', 'm_UnitTexture', first(icon)), ('comp', 'm_rarityControl', rarity),
        ('go', 'm_summonYesButton', yes)])))
    w = Writer(UP_BASE + 300, UP_BASE + 399)
    w.assign(root)
    out = ['# The summon popup (UiLayers/UnitSummonPopup, UnitSummonPopupHandler): a shade, the panel',
           '# with the title, the unit\'s icon (200, 140), name, level and stars, the summary text,',
           '# yes (230, 230) and no (340, 230). Path ids %d-%d. Written by the hub\'s layout script.'
           % (UP_BASE + 300, UP_BASE + 399)]
    w.emit(root, out)
    return '\n'.join(out) + '\n'


# ------------------------------------------------- the unit detail and the enhancement
# Their own block: the detail screen's scripts and layer, then the enhancement's layer.
DETAIL_BASE = 44500
ENHANCE_BASE = 45000
D_SCRIPTS = ['UIUnitDetail', 'UIUnitDetailDragList', 'UIUnitDetailDragItem', 'UIUnitEnhance', 'UnitMaterialList',
             'UnitSoloUpLvlDisplay', 'UILevelSelectUnit']
D_SID = {name: DETAIL_BASE + 10 + i for i, name in enumerate(D_SCRIPTS)}
S_UIBUTTON = 28024  # UIButton, in the summon screens' atlas file


def screen_root(name):
    """A layer's root with its camera and, under a root 320 units high, a panel."""
    root = Node(name)
    camera = root.add(Node('Camera', (0, 0, -5)))
    camera.comp(Comp('Camera', fields=camera_fields(3, 0, 4294967295)))
    camera.comp(Comp('Behaviour', (0, S_CAMERA), UICAMERA_FIELDS))
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', (0, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                               '  int32 manualHeight 320\n  int32 minimumHeight 320\n'
                                               '  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    return root, panel


def toggled_button(parent, name, sprite_name, pos, size, target, function, caption, atlas=None):
    """A button the screen switches off: its UIButton greys the background when disabled."""
    b, cap = button(parent, name, sprite_name, pos, size, target, function, caption, atlas=atlas)
    bg = b.children[0]
    b.comp(Comp('Behaviour', (0, S_UIBUTTON),
                lambda: '  pptr tweenTarget 0 %d\n  color hover 1 1 1 1\n  color pressed 0.8 0.8 0.8 1\n'
                        '  float duration 0.1\n  int32 m_buttonType 0\n  bool m_changelabelclr 0\n  align\n'
                        '  bool m_ToggleOn 1\n  align\n  color disabledColor 0.35 0.35 0.35 1' % bg.id))
    return b, cap


def viewer(node, at, equip=(), portrait=None):
    """The single-unit viewer's texts under node from view point at: name, class, the level
    caption and value, the rank, the power, the four stat captions in two columns and the
    stars; the equipment slots given and the unit's card portrait (a texture widget), if any."""
    x, y = at
    name = node.add(label('UnitName', '', vp(x, y), 15, 12, (1, 0.9, 0.4, 1)))
    klass = node.add(label('UnitClass', '', vp(x, y + 16), 10, 12, (0.75, 0.8, 1, 1)))
    level = node.add(label('LevelCaption', '', vp(x - 70, y + 34), 11, 12, (0.75, 0.8, 1, 1), pivot=3))
    level_value = node.add(label('Level', '', vp(x - 20, y + 34), 12, 12, pivot=3))
    rank = node.add(label('Rank', '', vp(x + 60, y + 34), 12, 12, (1, 0.85, 0.5, 1), pivot=3))
    power = node.add(label('Power', '', vp(x, y + 52), 12, 12, pivot=4))
    # The four stat rows stay empty: the viewer shows none of the unit's stat values (the
    # stats page lists them), and captions alone would read as rows without values, so the
    # viewer is given no stat captions to fill.
    stats = []
    for i in range(4):
        sx, sy = x - 70 + 80 * (i % 2), y + 70 + 16 * (i // 2)
        stats.append(node.add(label('Stat%d' % i, '', vp(sx, sy), 10, 12, (0.75, 0.8, 1, 1), pivot=3)))
    stars = node.add(Node('Stars', vp(x - 40, y + 106)))
    star_objs = [stars.add(sprite('Star%d' % i, 'unit_star', (16 * i, 0, 0), (14, 14), 12, active=False))
                 for i in range(6)]
    # The viewer's serialized fields in order.
    fields = [('bool', 'm_showElementFx', False), ('bool', 'm_showBonusPercent', False)] + [
        ('comp', 'm_equipSlot%d' % (i + 1), first(equip[i]) if equip else None) for i in range(3)] + [
        ('comp', 'm_portrait', first(portrait) if portrait else None), ('comp', 'm_labelClassType', first(klass)),
        ('comp', 'm_labelStatLevel', first(level_value)), ('comp', 'm_labelRank', first(rank)),
        ('comp', 'm_labelTotalPower', first(power)), ('golist', 'm_objStar', star_objs),
        ('comp', 'm_labelUnitName', first(name)), ('comp', 'm_imgElement', None),
        ('comp', 'm_imgBackgroundElement', None), ('comp', 'm_imgUnitAvatar', None), ('go', 'm_unitObj', None),
        ('go', 'm_btnLevelUp', None), ('go', 'm_backButton', None), ('go', 'm_blackOverlay', None),
        ('comp', 'm_levelLabel', first(level)), ('comp', 'm_hpLabel', None),
        ('comp', 'm_attackLabel', None), ('comp', 'm_defLabel', None),
        ('comp', 'm_recLabel', None), ('comp', 'm_rankLabel', None), ('comp', 'm_promoteLabel', None),
        ('float', 'm_minAnimationTime', 0), ('float', 'm_maxAnimationTime', 0), ('comp', 'm_shardValueLabel', None),
        ('comp', 'm_xpValueLabel', None), ('comp', 'm_progressBarShard', None), ('comp', 'm_progressBarXp', None),
        ('go', 'm_objLoading', None), ('go', 'm_shardAnimation', None), ('comp', 'm_unitPortraitNameLabel', None),
        ('comp', 'm_unitPortraitStar', None)]
    return Comp('Behaviour', (0, SID['UnitSoloDisplay']), refs(fields)), stats


def d_script(pid, name):
    return '\n'.join([
        'object %d RiziScript' % pid, '  string m_Name "%s"' % name, '  string m_Script ""',
        '  string m_PathName "Assets/Scripts/Screens/Units/%s.cs"' % name, '  int32 m_ExecutionOrder 0',
        '  uint32 m_PropertiesHash 0', '  string m_ClassName "%s"' % name, '  string m_Namespace ""',
        '  string m_AssemblyName "Morva.dll"', '  bool m_IsEditorScript 0', '  align'])


# The pager drags sideways and centres the nearest page when let go.
PAGER_DRAG_FIELDS = ('  bool m_centerOnChild 1\n  align\n  bool restrictWithinPanel 1\n  align\n'
                     '  bool disableDragIfFits 1\n  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n'
                     '  float x 1\n  float y 0\n  float z 0\n  float scrollWheelFactor 0\n  float momentumAmount 35\n'
                     '  float x 0\n  float y 0\n  bool repositionClipping 0\n  align\n'
                     '  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n  int32 showScrollBars 0')


def write_detail():
    """The unit detail (UiLayers/UIUnitDetail): the viewer's panel on the left with the
    pager of models over (150, 150), the button panel on the right: enhance (372, 120),
    evolve (488, 120), gear (372, 170), view (488, 170), power release (372, 220) and
    home (488, 220), the equipped pieces below."""
    root, panel = screen_root('UIUnitDetail')
    panel.add(sprite('Backdrop', 'page_panel', vp(284, 160), (568, 320), 0, (0.75, 0.75, 0.9, 1), behind=20))
    preview = panel.add(Node('UnitPreview'))
    slide(preview, 0, 2, (-400, 0, 0))
    preview.add(sprite('Frame', 'unit_panel', vp(150, 180), (250, 260), 1, behind=8))
    pager = preview.add(Node('Pager', vp(150, 140)))
    pager.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (0, 0, 230, 130))))
    pager_drag = pager.comp(Comp('Behaviour', (0, SID['MXDraggablePanel']), PAGER_DRAG_FIELDS))
    page = pager.add(Node('Page', active=False))
    page.comp(Comp('BoxCollider', fields=(230, 130)))
    page.add(sprite('Stage', 'row_bg', (0, -40, 0), (160, 20), 3, behind=2))
    anchor = page.add(Node('ModelAnchor', (0, -40, -1), (60, 60, 1)))
    page.comps.insert(0, Comp('Behaviour', (0, D_SID['UIUnitDetailDragItem']), lambda: (
        '  int32 m_dataIndex 0\n  int32 m_currentIndex 0\n  int32 m_totalCreatedItem 0\n'
        '  int32 m_totalRealItem 0\n  int32 m_itemSize 0\n  pptr m_unitModel 0 %d' % anchor.id)))
    # The object list stores only its template and its panel; the rest is set when the
    # list is made.
    drag_list = Comp('Behaviour', (0, D_SID['UIUnitDetailDragList']), refs([
        ('go', 'm_listItemTemplate', page), ('comp', 'm_panel', pager_drag)]))
    pager.comps.append(drag_list)
    bottom = panel.add(Node('BottomPanel'))
    slide(bottom, 0, 3, (400, 0, 0))
    bottom.add(sprite('Frame', 'page_panel', vp(430, 180), (250, 260), 1, behind=8))
    enhance, enhance_cap = toggled_button(bottom, 'BtnEnhance', 'btn_gold', vp(372, 120), (110, 34), root,
                                          'OnEnhanceButtonClicked', '')
    evolve, evolve_cap = toggled_button(bottom, 'BtnEvolve', 'btn_page', vp(488, 120), (110, 34), root,
                                        'OnEvolveButtonClicked', '')
    gear, gear_cap = toggled_button(bottom, 'BtnGear', 'tab_btn', vp(372, 170), (110, 34), root,
                                    'OnGearButtonClicked', '')
    view, view_cap = button(bottom, 'BtnView', 'btn_sort', vp(488, 170), (110, 34), root, 'OnViewButtonClicked', '')
    power, power_cap = button(bottom, 'BtnPowerRelease', 'promo_bg', vp(372, 220), (110, 34), root,
                              'OnPowerReleaseButtonClicked', '')
    home, _ = button(bottom, 'BtnHome', 'tab_btn', vp(488, 220), (110, 34), root, 'OnHomeButtonClicked', 'Home')
    equipped = bottom.add(label('EquippedCaption', '', vp(430, 252), 11, 5, (0.75, 0.8, 1, 1)))
    slots = []
    for i in range(3):
        sx = 380 + 50 * i
        bottom.add(sprite('SlotFrame%d' % (i + 1), 'slot_equip', vp(sx, 282), (40, 40), 3))
        slots.append(bottom.add(texture('Slot%d' % (i + 1), vp(sx, 282, -1), (34, 34), 4)))
    # The viewer's texts and stars under the pager, the worn pieces in the button panel.
    display, _ = viewer(preview, (150, 212), slots)
    preview.comp(display)
    root.comps.insert(0, Comp('Behaviour', (0, D_SID['UIUnitDetail']), refs([
        ('comp', 'm_unitDisplay', display), ('comp', 'm_btnEnhance', enhance.comps[-1]),
        ('comp', 'm_btnEvolve', evolve.comps[-1]), ('comp', 'm_btnEquip', gear.comps[-1]),
        ('comp', 'm_dragList', drag_list), ('comp', 'm_menuSlideUnitPreview', preview.comps[0]),
        ('comp', 'm_menuSlideBottom', bottom.comps[0]), ('comp', 'm_btnEnhanceLabel', first(enhance_cap)),
        ('comp', 'm_btnEvolveLabel', first(evolve_cap)), ('comp', 'm_btnPowerReleaseLabel', first(power_cap)),
        ('comp', 'm_btnViewLabel', first(view_cap)), ('comp', 'm_equippedItemsLabel', first(equipped)),
        ('comp', 'm_btnEquipmentsLabel', first(gear_cap))])))
    w = Writer(DETAIL_BASE + 100, DETAIL_BASE + 499)
    w.assign(root)
    out = ['# The unit detail (UiLayers/UIUnitDetail, UIUnitDetail): the viewer\'s panel on the left',
           '# with the pager of models (a clipped sideways draggable panel over (150, 140) whose pages',
           '# centre when let go) and the unit\'s texts and stars; the button panel on the right:',
           '# enhance (372, 120), evolve (488, 120), gear (372, 170), view (488, 170), power release',
           '# (372, 220), home (488, 220), the equipped pieces\' slots over (380, 282) 50 apart. The',
           '# detail\'s and the enhancement\'s scripts. Path ids %d-%d. Written by the hub\'s layout'
           % (DETAIL_BASE, DETAIL_BASE + 499), '# script.']
    out += [d_script(D_SID[n], n) for n in D_SCRIPTS]
    w.emit(root, out)
    return '\n'.join(out) + '\n'


def write_enhance():
    """The enhancement (UiLayers/UIUnitEnhance): the unit's panel on the left, the main layer
    on the right with the five material slots over (340, 110) 45 apart, the figures, the
    stats after, materials (360, 270), clear (450, 270) and level up (530, 270); the
    material layer with the grid (five cards a row 45 apart, the first over (70, 110)) and
    its confirm (500, 290); the gold-short and the rare-material layers over (284, 160)."""
    root, panel = screen_root('UIUnitEnhance')
    panel.add(sprite('Backdrop', 'page_panel', vp(284, 160), (568, 320), 0, (0.7, 0.8, 0.85, 1), behind=20))
    left = panel.add(Node('UnitPanel'))
    left.add(sprite('Frame', 'unit_panel', vp(140, 180), (240, 250), 1, behind=8))
    display, _ = viewer(left, (140, 80))
    left.comp(display)

    main = panel.add(Node('LayerMain'))
    info = main.add(Node('UnitInfo'))
    slide(info, 0, 3, (400, 0, 0))
    info.add(sprite('Frame', 'page_panel', vp(430, 170), (260, 250), 1, behind=8))
    info.add(label('MaterialsCaption', 'Materials', vp(430, 70), 12, 5, (0.75, 0.8, 1, 1)))
    row = info.add(Node('MaterialRow', vp(340, 110)))
    start = row.add(Node('Start'))
    start_transform = type('TransformRef', (), {'id': property(lambda self: start.tid)})()
    icon = row.add(Node('MaterialIcon', active=False))
    icon.add(sprite('Frame', 'unit_card', (0, 0, 0), (40, 40), 3, behind=1))
    icon.add(texture('Thumb', (0, 0, -1), (34, 34), 4))
    for i in range(5):
        row.add(sprite('Slot%d' % i, 'slot_equip', (45 * i, 0, 0), (40, 40), 2, (0.6, 0.6, 0.7, 1), behind=2))
    xp_caption = info.add(label('XpCaption', '', vp(370, 150), 11, 5, (0.75, 0.8, 1, 1), pivot=3))
    xp_value = info.add(label('XpValue', '', vp(520, 150), 12, 5, pivot=5))
    cost_caption = info.add(label('CostCaption', '', vp(370, 168), 11, 5, (0.75, 0.8, 1, 1), pivot=3))
    cost_value = info.add(label('CostValue', '', vp(520, 168), 12, 5, (1, 0.85, 0.4, 1), pivot=5))
    count = info.add(label('Picked', '', vp(520, 70), 11, 5, pivot=5))
    material_list = Comp('Behaviour', (0, D_SID['UnitMaterialList']), refs([
        ('go', 'm_unit', icon), ('comp', 'm_startpos', start_transform), ('float', 'm_gap', 45), ('float', 'm_hgap', 45),
        ('comp', 'xpGained', first(xp_value)), ('comp', 'enhanceCost', first(cost_value)),
        ('comp', 'm_labelTotalSelected', first(count)), ('comp', 'm_selectedMaterialsLabel', None)]))
    row.comp(material_list)
    after = info.add(Node('StatsAfter', vp(430, 200)))
    after.add(label('Caption', 'After', (-80, 0, 0), 10, 5, (0.5, 1, 0.5, 1)))
    after_labels = [after.add(label('Stat%d' % i, '', (-30 + 60 * (i % 3), 8 - 16 * (i // 3), 0), 11, 5,
                                    (0.6, 1, 0.6, 1))) for i in range(6)]
    after_display = Comp('Behaviour', (0, D_SID['UnitSoloUpLvlDisplay']), refs([
        ('golist', 'statsDisplay', [first(l) for l in after_labels]), ('comp', 'slider', None),
        ('bool', 'm_right', True), ('comp', 'm_materialList', material_list)]))
    after.comp(after_display)
    materials_btn, _ = button(info, 'BtnMaterials', 'btn_page', vp(360, 270), (80, 30), root, 'OnMaterialButtonClick',
                              'Materials')
    button(info, 'BtnClear', 'btn_sort', vp(450, 270), (80, 30), root, 'OnClearButtonClicked', 'Clear')
    confirm_btn, _ = button(info, 'BtnLevelUp', 'btn_gold', vp(530, 270), (70, 30), root, 'OnLevelUpButtonClicked',
                            'Level Up')

    # The material layer: a panel of its own over the unit's panel, its shade behind the
    # grid's cards. The grid's space is scaled, so its clip and its cards' bounds are
    # measured in the same units: cards 75 x 90 apart from (70, 110), the clip over view
    # x 30-420, y 62-292.
    select = panel.add(Node('LayerSelectUnit', (0, 0, -8), active=False))
    slide(select, 0, 3, (800, 0, 0))
    select.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    # In front of the unit's texts, behind the cards' frames. A sprite's node is scaled to
    # the sprite's size, so a collider on it is one unit square: it covers the shade and
    # leaves with it when the layer slides away.
    select.add(sprite('Shade', 'page_panel', vp(284, 180), (568, 280), 0, behind=5)).comp(
        Comp('BoxCollider', fields=(1, 1)))
    all_units = select.add(label('AllUnits', '', vp(30, 52), 12, 25, (1, 0.9, 0.4, 1), pivot=3))
    space = select.add(Node('MaterialGridSpace', vp(70, 110), (0.6, 0.6, 1)))
    grid = space.add(Node('MaterialGrid'))
    grid.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (258.3, -108.3, 650, 383.3))))
    drag = grid.comp(Comp('Behaviour', (0, SID['MXDraggablePanel']), DRAG_FIELDS))
    template = card(grid, root, numbered=True)
    separator = grid.add(Node('NotYetSummonable', (250, 0, 0), active=False))
    separator.add(label('Caption', '', (0, 0, 0), 12, 8, (1, 0.85, 0.5, 1)))
    grid_handler = Comp('Behaviour', (0, SID['UIUnitDragListHandler']), refs([
        ('go', 'm_listItemTemplate', template), ('comp', 'm_panel', drag), ('int', 'm_numItemPerRow', 5),
        ('int', 'm_visibleRow', 4), ('comp', 'm_labelSort', None), ('comp', 'm_labelUnitCount', None),
        ('go', 'm_UnObtainedUnitsLabel', separator), ('int', 'm_ItemSizeAfterSplit', 40)]))
    grid.comps.append(grid_handler)
    _, confirm_cap = button(select, 'BtnConfirm', 'btn_yes', vp(500, 290), (90, 30), root, 'OnUnitConfirmClicked', '',
                            atlas=UP_ATLAS_REF, depth=26)
    level_select = Comp('Behaviour', (0, D_SID['UILevelSelectUnit']), refs([
        ('comp', 'm_unitDragListHandler', grid_handler), ('comp', 'm_allUnitsLabel', first(all_units)),
        ('comp', 'm_confirmLabel', first(confirm_cap))]))
    grid.comps.append(level_select)

    def dialog(name, text, buttons):
        d = panel.add(Node(name, (0, 0, -6), active=False))
        d.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
        d.add(iface('Shade', 'black', vp(284, 160), (568, 320), 30, color=(1, 1, 1, 0.6), behind=4)).comp(
            Comp('BoxCollider', fields=(1, 1)))
        d.add(up_sprite('Window', 'popup_panel', vp(284, 160), (300, 150), 31, behind=2))
        d.add(label('Text', text, vp(284, 135), 13, 35, width=260))
        for bname, sprite_name, x, function, caption in buttons:
            button(d, bname, sprite_name, vp(x, 200), (90, 30), root, function, caption, atlas=UP_ATLAS_REF, depth=34)
        return d
    gold_short = dialog('LayerGoldShort', 'Not enough gold', [('BtnOk', 'btn_yes', 284, 'SetMainMenuActive', 'OK')])
    rare = dialog('LayerConfirm', 'A rare unit is among the materials. Fuse it?',
                  [('BtnYes', 'btn_yes', 230, 'OnConfirmFuseButtonClicked', 'Fuse'),
                   ('BtnNo', 'btn_no', 340, 'SetMainMenuActive', 'Back')])
    root.comps.insert(0, Comp('Behaviour', (0, D_SID['UIUnitEnhance']), refs([
        ('comp', 'm_unitDisplay', display), ('comp', 'm_materialList', material_list),
        ('comp', 'm_rightDisplay', after_display), ('comp', 'm_levelSelectUnit', level_select),
        ('go', 'm_scrollListUnit', grid), ('go', 'm_layerMain', main), ('go', 'm_layerSelectUnit', select),
        ('go', 'm_layerSelectUnit_new', None), ('go', 'm_layerNotEnoughCoin', gold_short),
        ('go', 'm_layerLevelConfirm', rare), ('go', 'currentLayer', main), ('go', 'GoldLayer', gold_short),
        ('go', 'nextLayer', rare), ('comp', 'm_menuSlideUnitInfo', info.comps[0]),
        ('comp', 'm_menuSlideUnitList', select.comps[0]), ('comp', 'm_xpGainLabel', first(xp_caption)),
        ('comp', 'm_levelupCostLabel', first(cost_caption)), ('go', 'm_materialSlot1', row),
        ('go', 'm_confirmBtnObj', confirm_btn)])))
    w = Writer(ENHANCE_BASE + 100, ENHANCE_BASE + 499)
    w.assign(root)
    out = ['# The enhancement (UiLayers/UIUnitEnhance, UIUnitEnhance): the unit\'s panel on the left;',
           '# the main layer on the right: the five material slots over (340, 110) 45 apart, the',
           '# experience and cost figures, the stats after, materials (360, 270), clear (450, 270)',
           '# and level up (530, 270); the material layer: the grid of numbered cards, five a row',
           '# 45 apart from (70, 110), and confirm (500, 290); the gold-short and rare-material layers with',
           '# their buttons over (230, 200) to (340, 200). Path ids %d-%d. Written by the hub\'s'
           % (ENHANCE_BASE + 100, ENHANCE_BASE + 499), '# layout script.']
    w.emit(root, out)
    return '\n'.join(out) + '\n'


def save(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(text)


save('content/game/prefabs/Atlases/UnitHubAtlas.txt', write_atlas())
save('content/game/prefabs/UiLayers/UIUnitSquadNew.txt', write_hub())
save('content/game/prefabs/UiLayers/UIEquip.txt', write_equip())
save('content/game/prefabs/Atlases/UnitUpgradeAtlas.txt', write_upgrade_atlas())
save('content/game/prefabs/UiLayers/UnitSummonPopup.txt', write_summon())
save('content/game/prefabs/UiLayers/UIUnitDetail.txt', write_detail())
save('content/game/prefabs/UiLayers/UIUnitEnhance.txt', write_enhance())
