#!/usr/bin/env python3
# Writes the event screens' content texts from one layout: the vortex atlas with the
# event scripts (prefabs/Atlases/VortexAtlas.txt), the creature pictures
# (vortex_textures.txt), the event layer (prefabs/UiLayers/VortexEventLayer.txt) and
# the VortexScene level (VortexScene.txt). It reuses the node and widget builders of
# the first-run layout script. Run from the repository's root after editing a
# position, a sprite or a reference: python3 content/game/layout/vortex_layout.py
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'
_src = open(os.path.join(ROOT, 'content/game/layout/firstrun_layout.py')).read()
exec(_src[:_src.index('\npatch_level()\n')])

BASE = 52000
VORTEX_ATLAS = BASE + 5
SCRIPTS = {name: BASE + 10 + i for i, name in enumerate(
    ['VortexMenuItem', 'VortexMenuDraggablePanel', 'BountyMenuItem', 'VortexEventMenuListHandler',
     'VortexEventMenuItem', 'VortexEventLayerHandler', 'VortexDifficultyPopup'])}
# Scripts of the dungeon screens' file (resources.assets ids).
S_SCENE, S_TILE, S_MENULIST, S_BOUNTYLIST = 27563, 27564, 27565, 27566
S_TEXTURE = 128

CELLS = [
    # name x y w h r g b [flat|label ...]
    ('icon_difficulty_1', 0, 0, 24, 24, 70, 190, 90, 'label 1'),
    ('icon_difficulty_2', 24, 0, 24, 24, 230, 190, 50, 'label 2'),
    ('icon_difficulty_3', 48, 0, 24, 24, 220, 70, 60, 'label 3'),
    ('icon_difficulty_1_gray', 72, 0, 24, 24, 110, 110, 110, 'label 1'),
    ('icon_difficulty_2_gray', 96, 0, 24, 24, 110, 110, 110, 'label 2'),
    ('icon_difficulty_3_gray', 120, 0, 24, 24, 110, 110, 110, 'label 3'),
    ('common_container_9Parts', 0, 24, 48, 48, 50, 70, 130),
    ('common_container_9Parts_gray', 48, 24, 48, 48, 80, 80, 90),
    ('path', 96, 24, 8, 8, 200, 180, 120, 'flat'),
    ('icon_enemy', 104, 24, 16, 16, 200, 80, 70, 'label E'),
    ('icon_boss', 120, 24, 24, 24, 170, 40, 160, 'label B'),
    ('vortex_card', 144, 0, 48, 48, 35, 45, 95),
    ('vortex_selector', 192, 0, 48, 48, 90, 220, 110),
    ('vortex_star', 144, 48, 16, 16, 250, 210, 40, 'star'),
    ('vortex_lock', 160, 48, 16, 16, 190, 190, 200, 'label L'),
    ('vortex_row', 96, 48, 48, 24, 45, 60, 110),
    ('wave_marker', 176, 48, 16, 16, 250, 215, 50, 'arrow'),
]


def atlas_line():
    parts = ['256 128']
    for c in CELLS:
        s = '%s %d %d %d %d %d %d %d 255' % c[:8]
        if len(c) > 8:
            s += ' ' + c[8]
        parts.append(s)
    return 'atlas vortex "%s"' % '; '.join(parts)


def write_atlas():
    b = BASE
    out = ['# The event screens\' atlas (Atlases/VortexAtlas): the difficulty icons with their grey',
           '# forms, the location containers, the wave path\'s dots, enemy and boss marks and the',
           '# arrow over the current wave, the carousel card with its selector, stars and the',
           '# lock; and the scripts the event',
           '# prefabs and the VortexScene level share. Written by content/game/vortex_layout.py.',
           '# Path ids %d-%d.' % (b, b + 99),
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % VORTEX_ATLAS, '  uint32 m_Layer 0',
           '  string m_Name "VortexAtlas"', '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % (b + 2), '  string m_Name "VortexAtlas"', '  atlastexture vortex',
           'object %d Material' % (b + 3), '  string m_Name "VortexAtlas"', '  pptr m_Shader 0 100',
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % (b + 2), '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % VORTEX_ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 123', '  string m_Name ""', '  pptr material 0 %d' % (b + 3), '  atlassprites vortex',
           '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0']
    for name, pid in SCRIPTS.items():
        out.append(script(pid, name, 'UI' if name == 'VortexMenuDraggablePanel' else 'Screens'))
    return '\n'.join(out) + '\n'


# The creature pictures of the cards and the event layer, loaded by name.
# With the art set each is the creature's portrait; with the generated art a card of its
# colour and name.
CREATURES = [('Golem', (120, 90, 60), 'portraits/monsters/fire_guardian.png'),
             ('Wyrm', (60, 130, 90), 'portraits/monsters/fire-dragon.png'),
             ('Wraith', (110, 80, 150), 'portraits/undead/wraith.png'),
             ('Titan', (150, 70, 60), 'portraits/monsters/ogre.png')]


def write_textures():
    out = ['# The event creatures\' pictures (path ids %d-%d), loaded from the resources by name' % (BASE + 900, BASE + 999),
           '# "Textures/Vortex/dungeon_<n>" (the cards choose 1-4 by their place). Written by',
           '# content/game/vortex_layout.py; content/game/CMakeLists.txt enters each texture in',
           '# the resource table under its name.',
           'version 9', 'engine "4.6.4p4"']
    for i, (name, (r, g, b), image) in enumerate(CREATURES):
        out.append('atlas vortex_dungeon_%d "128 96; picture 0 0 128 96 %d %d %d 255 label %s image %s"'
                   % (i + 1, r, g, b, name, image))
        out.append('object %d Texture2D' % (BASE + 900 + i))
        out.append('  string m_Name "Textures/Vortex/dungeon_%d"' % (i + 1))
        out.append('  atlastexture vortex_dungeon_%d' % (i + 1))
    return '\n'.join(out) + '\n'


class VortexKit(Kit):
    """The first-run kit with the vortex atlas and textures (res: file id of resources.assets)."""

    def vsprite(self, name, sprite, pos, size, depth, color=(1, 1, 1, 1), active=True, sliced=False):
        # The vortex atlas is a draw call of its own, ordered by distance: its sprites lie
        # between the interface atlas's backgrounds (one unit behind) and the labels.
        n = Node(name, (pos[0], pos[1], pos[2] + 0.5), (size[0], size[1], 1), active)
        f = ('  pptr mMat 0 0\n  color mColor %s\n  int32 mPivot 4\n  int32 mDepth %d\n  pptr mAtlas %d %d\n'
             '  string mSpriteName "%s"' % (' '.join(fmtf(float(c)) for c in color), depth, self.res, VORTEX_ATLAS,
                                            sprite))
        if sliced:
            f += '\n  bool mFillCenter 1\n  align'
        n.comp(Comp('Behaviour', (self.res, S_SLICED if sliced else S_SPRITE), f))
        return n

    def texture(self, name, pos, size, depth):
        n = Node(name, pos, (size[0], size[1], 1))
        n.comp(Comp('Behaviour', (self.res, S_TEXTURE),
                    '  pptr mMat 0 0\n  color mColor 1 1 1 1\n  int32 mPivot 4\n  int32 mDepth %d\n'
                    '  color mRect 0 0 1 1\n  pptr mShader %d 100\n  pptr mTexture 0 0' % (depth, self.res)))
        return n

    def action(self, node, target, function):
        node.comp(Comp('Behaviour', (self.res, S_BUTTONACTION),
                       lambda: '  pptr m_target 0 %d\n  string m_functionName "%s"\n  int32 m_trigger 0\n'
                               '  bool m_includeChildren 0\n  align' % (target.id, function)))


def clip_panel_fields(w, h):
    """A panel that clips its widgets hard to a w x h rectangle around its origin."""
    return ('  bool showInPanelTool 1\n  align\n  bool generateNormals 0\n  align\n  bool depthPass 0\n  align\n'
            '  bool widgetsAreStatic 0\n  align\n  float mAlpha 1\n  int32 mDebugInfo 1\n  int32 mClipping 1\n'
            '  color mClipRange 0 0 %d %d\n  float x 4\n  float y 4' % (w, h))


def drag_fields(horizontal):
    """A VortexMenuDraggablePanel's serialized fields: the centring flag, the drag
    settings (momentum and spring along one axis, restricted: on every release and
    while it coasts the panel springs back to the selected card's constraint, so a
    drag past the first or the last card never leaves the view empty) and the
    constraint."""
    return ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 0\n'
            '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x %d\n  float y %d\n  float z 0\n'
            '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n  bool repositionClipping 0\n'
            '  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n  int32 showScrollBars 0\n'
            '  float x 0\n  float y 0\n  float z 0' % ((1, 0) if horizontal else (0, 1)))


# ---------------------------------------------------------------- VortexScene level
# The gap keeps the neighbouring cards outside the view: one card shows at a time.
# The page keeps within view x 71-497, the narrowest (4:3) screen's width: the card over
# x 73-323, the tiles in two columns over x 336-496, their captions over them.
CARD_W, CARD_H, CARD_GAP = 250, 190, 400
CAROUSEL = (198, 165)
TILE_W, TILE_X = 78, (375, 457)
# name, caption, VORTEX_EVENT_TYPE, view point; gold and experience in the top pair.
TILES = [('GoldTile', 'Gold', 0, (TILE_X[0], 95)), ('ExpTile', 'Exp', 1, (TILE_X[1], 95)),
         ('FireTile', 'Fire', 2, (TILE_X[0], 165)), ('EarthTile', 'Earth', 3, (TILE_X[1], 165)),
         ('WaterTile', 'Water', 4, (TILE_X[0], 205)), ('AirTile', 'Air', 5, (TILE_X[1], 205)),
         ('LightTile', 'Light', 6, (TILE_X[0], 245)), ('DarkTile', 'Dark', 7, (TILE_X[1], 245))]


def card(k, scene_node):
    c = Node('Card', active=False)
    c.comp(Comp('BoxCollider', fields=(CARD_W, CARD_H)))
    k.action(c, scene_node, 'OnVortexClicked')
    selector = c.add(k.vsprite('Selector', 'vortex_selector', (0, 0, 1), (CARD_W + 6, CARD_H + 6), 1, sliced=True))
    bg = c.add(k.vsprite('Background', 'vortex_card', (0, 0, 0), (CARD_W, CARD_H), 2, sliced=True))
    creature = c.add(k.texture('Creature', (0, 35, 0), (128, 96), 4))
    name = c.add(k.label('Name', '', (0, -25, 0), 16, 6, (1, 0.9, 0.4, 1)))
    sub = c.add(k.label('SubName', 'Event', (0, -42, 0), 11, 6, (0.8, 0.9, 1, 1)))
    new = c.add(k.label('New', 'New', (CARD_W // 2 - 25, 80, 0), 11, 7, (0.5, 1, 0.5, 1), active=False))
    unlocked = c.add(Node('Unlocked'))
    header = unlocked.add(k.label('TimeLeftHeader', 'Time left', (-8, -60, 0), 11, 6, pivot=5))
    left = unlocked.add(k.label('TimeLeft', '', (4, -60, 0), 12, 6, (0.6, 1, 0.6, 1), pivot=3))
    locked = c.add(Node('Locked', active=False))
    locked.add(k.vsprite('Lock', 'vortex_lock', (-60, -60, 0), (14, 14), 6))
    locked.add(k.label('OpensIn', 'Opens in', (-8, -60, 0), 11, 6, pivot=5))
    lockleft = locked.add(k.label('LockTimeLeft', '', (4, -60, 0), 12, 6, (1, 0.6, 0.5, 1), pivot=3))
    hunt = c.add(Node('HuntButton', (0, -80, -1)))
    hunt.comp(Comp('BoxCollider', fields=(120, 22)))
    k.action(hunt, c, 'OnHuntVortexClicked')
    hunt.add(k.sprite('Background', 'btn_common_green_3Parts', (0, 0, 0), (120, 22), 7, home=False, sliced=True))
    hunt.add(k.label('Label', 'Hunt', (0, 0, 0), 12, 9))
    comp_of = lambda n: n.comps[0]
    c.comp(Comp('Behaviour', (2, SCRIPTS['VortexMenuItem']), refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
        ('go', 'm_lockItemsPanel', locked), ('go', 'm_unlockItemsPanel', unlocked), ('go', 'm_huntButtonObject', hunt),
        ('comp', 'm_creatureSprite', comp_of(creature)), ('comp', 'm_eventNameLabel', comp_of(name)),
        ('comp', 'm_eventSubNameLabel', comp_of(sub)), ('comp', 'm_timeLeftLabel', comp_of(left)),
        ('comp', 'm_lockTimeLeftLabel', comp_of(lockleft)), ('go', 'm_newLabelObj', new),
        ('comp', 'm_timeLeftHeaderLabel', comp_of(header)), ('go', 'm_bgSprite', bg), ('go', 'm_selectorObj', selector),
        ('go', 'm_tweenPos', None), ('go', 'm_tweenScale', None)])))
    return c


def bounty_row(k, list_comp):
    r = Node('Row', active=False)
    r.add(k.vsprite('Background', 'vortex_row', (0, 0, 0), (460, 44), 2, sliced=True))
    icon = r.add(k.texture('Icon', (-200, 0, 0), (48, 36), 4))
    title = r.add(k.label('Title', '', (-160, 8, 0), 13, 6, (1, 0.9, 0.4, 1), pivot=3))
    tlabel = r.add(k.label('TimeLabel', 'Time left', (-160, -10, 0), 10, 6, pivot=3))
    tvalue = r.add(k.label('TimeValue', '', (-90, -10, 0), 11, 6, (0.6, 1, 0.6, 1), pivot=3))
    comp_of = lambda n: n.comps[0]
    r.comp(Comp('Behaviour', (2, SCRIPTS['BountyMenuItem']), lambda: refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
        ('comp', 'm_labelTitle', comp_of(title)), ('comp', 'm_labelTimeLabel', comp_of(tlabel)),
        ('comp', 'm_labelTimeValue', comp_of(tvalue)), ('comp', 'm_textureIcon', comp_of(icon)),
        ('comp', 'm_bountyListHandler', list_comp)])()))
    return r


def write_level():
    k = VortexKit(2)
    R = lambda s: (2, s)
    camera = Node('Main Camera', (0, 0, -5))
    camera.comp(Comp('Camera', fields=camera_fields(2, -1, 1023)))
    camera.comp(Comp('Behaviour', R(S_CAMERA), UICAMERA_FIELDS))
    uiroot = Node('UI Root')
    uiroot.comp(Comp('Behaviour', R(S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                            '  int32 manualHeight 320\n  int32 minimumHeight 320\n  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', R(S_PANEL), panel_fields()))
    scene = panel.add(Node('VortexSceneScene'))
    comp_of = lambda n: n.comps[0]

    # The vortex page: the carousel on the left, the resource tiles on the right.
    page = panel.add(Node('VortexPage'))
    # The page holds the centred carousel: only its tiles on the right are held on that side.
    page.edge_children = True
    # The draggable panel moves to the selected card's constraint, a place relative
    # to its parent: the parent carries the carousel's place in the view.
    menu = page.add(Node('VortexMenu', view(*CAROUSEL)))
    slider = menu.add(Node('DragPanel'))
    slider.comp(Comp('Behaviour', R(S_PANEL), clip_panel_fields(CARD_W + 10, CARD_H + 16)))
    drag = Comp('Behaviour', R(SCRIPTS['VortexMenuDraggablePanel']), drag_fields(True))
    slider.comp(drag)
    lst = slider.add(Node('List'))
    template = lst.add(card(k, scene))
    menu_list = Comp('Behaviour', R(S_MENULIST), refs([
        ('go', 'm_listItemTemplate', template), ('comp', 'm_panel', drag), ('int', 'm_displayW', CARD_W),
        ('int', 'm_gapW', CARD_GAP)]))
    lst.comp(menu_list)
    # Under the header bar, which lies under the status bar here (view rows 28-64).
    captions_x = (TILE_X[0] + TILE_X[1]) // 2
    gold_title = page.add(k.label('GoldShardTitle', '', view(captions_x, 71), 12, 3, (1, 0.9, 0.4, 1)))
    evo_title = page.add(k.label('EvoTitle', '', view(captions_x, 133), 12, 3, (1, 0.9, 0.4, 1)))
    tiles_root = page.add(Node('Tiles'))
    gold_layer = tiles_root.add(Node('GoldShardLayer'))
    evo_layer = tiles_root.add(Node('EvoMaterialLayer'))
    tiles = {}
    for name, caption, element, (x, y) in TILES:
        holder = gold_layer if element < 2 else evo_layer
        t = holder.add(Node(name, view(x, y)))
        t.comp(Comp('BoxCollider', fields=(TILE_W, 34)))
        k.action(t, scene, 'OnVortexItemClicked')
        icon = t.add(k.sprite('Background', 'panel_bg', (0, 0, 0), (TILE_W, 34), 4, home=False, sliced=True))
        title = t.add(k.label('Label', caption, (0, 7, 0), 11, 6))
        tlabel = t.add(k.label('TimeLabel', '', (-4, -8, 0), 8, 6, (0.8, 0.9, 1, 1), pivot=5))
        tvalue = t.add(k.label('TimeValue', '', (0, -8, 0), 9, 6, (0.6, 1, 0.6, 1), pivot=3))
        t.comp(Comp('Behaviour', R(S_TILE), refs([
            ('comp', 'm_titleLabel', comp_of(title)), ('comp', 'm_timeLabel', comp_of(tlabel)),
            ('comp', 'm_timeValueLabel', comp_of(tvalue)), ('comp', 'm_icon', comp_of(icon)),
            ('int', 'm_eventType', element)])))
        tiles[name] = t

    # The bounty page: one row per special event.
    bounty = panel.add(Node('BountyPage', active=False))
    blist = bounty.add(Node('BountyList', view(284, 90)))
    bounty_list = Comp('Behaviour', R(S_BOUNTYLIST), None)
    row = blist.add(bounty_row(k, bounty_list))
    bounty_list.fields = refs([('go', 'm_listItemTemplate', row), ('go', 'm_panel', None), ('int', 'm_itemHeight', 44),
                               ('int', 'm_itemGap', 8), ('int', 'm_displayItemCnt', 4)])
    blist.comp(bounty_list)
    btitle = bounty.add(k.label('BountyTitle', '', view(284, 55), 14, 3, (1, 0.9, 0.4, 1)))

    back, _ = text_button(k, 'BackToQuest', view(494, 290), (110, 26), scene, 'OnBackToQuestClicked', 'Quests')
    panel.add(back)
    scene.comp(Comp('Behaviour', R(S_SCENE), refs([
        ('comp', 'm_goldShardTitleLabel', comp_of(gold_title)), ('comp', 'm_evoMaterialTitleLabel', comp_of(evo_title)),
        ('comp', 'm_bountyTitleLabel', comp_of(btitle)), ('comp', 'm_vortexMenuHandler', menu_list),
        ('comp', 'm_bountyListHandler', bounty_list), ('go', 'm_vortexMenu', page), ('go', 'm_bountyMenu', bounty),
        ('go', 'm_goldShardLayer', gold_layer), ('go', 'm_evoMaterialPlantLayer', evo_layer),
        ('go', 'goldMenu', tiles['GoldTile']), ('go', 'xpMenu', tiles['ExpTile']),
        ('go', 'fireEvoMenu', tiles['FireTile']), ('go', 'earthEvoMenu', tiles['EarthTile']),
        ('go', 'darkEvoMenu', tiles['DarkTile']), ('go', 'waterEvoMenu', tiles['WaterTile']),
        ('go', 'airEvoMenu', tiles['AirTile']), ('go', 'lightEvoMenu', tiles['LightTile'])])))
    w = Writer(40)
    w.assign(camera)
    w.assign(uiroot)
    out = ['# The VortexScene level (build index 3, file level2): a camera clearing to dark slate that',
           '# draws the scene\'s layers (0-9) with the toolkit\'s event camera, and under a root 320',
           '# units high the screen of VortexSceneHandler: on the vortex page the carousel of event',
           '# cards (VortexMenuListHandler over a horizontal VortexMenuDraggablePanel centred on view',
           '# point (%d, %d); a card, VortexMenuItem, %d x %d, shows the creature, name, time left or' % (
               CAROUSEL + (CARD_W, CARD_H)),
           '# the lock with its countdown, and the hunt button over (%d, 245)) and the eight resource' % CAROUSEL[0],
           '# tiles (VortexEventItem) in a column on the right; the bounty page\'s rows (BountyMenuItem);',
           '# the way back to the quests over (494, 290). Written by content/game/vortex_layout.py.',
           'version 9', 'engine "4.6.4p4"',
           'external "library/vanta default resources"', 'external "resources.assets"']
    w.emit(camera, out)
    w.emit(uiroot, out)
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- event layer
LAYER_BASE = BASE + 100
ROW_Y0, ROW_STEP = 110, 50


def write_event_layer():
    k = VortexKit(0)
    root, panel = layer_root('VortexEventLayer')
    panel.add(k.sprite('Shade', 'black', (0, 0, 2), (568, 320), 0, (1, 1, 1, 0.7), home=False))
    panel.add(k.sprite('Background', 'panel_bg', view(284, 170, 1), (540, 280), 1, home=False, sliced=True))
    title = panel.add(k.label('Title', '', view(284, 42), 16, 4, (1, 0.9, 0.4, 1)))
    creature = panel.add(k.texture('Creature', view(120, 130), (128, 96), 4))
    name = panel.add(k.label('EventName', '', view(120, 195), 14, 4))
    tleft = panel.add(k.label('TimeLeftLabel', 'Time left', view(116, 218), 11, 4, pivot=5))
    tvalue = panel.add(k.label('TimeLeft', '', view(124, 218), 12, 4, (0.6, 1, 0.6, 1), pivot=3))
    diff = panel.add(k.label('Difficulty', 'Difficulty', view(380, 78), 11, 4, (0.8, 0.9, 1, 1)))
    close, _ = text_button(k, 'CloseButton', view(540, 40), (30, 24), root, 'OnCloseClicked', 'X',
                           'btn_common_green_3Parts_grey')
    panel.add(close)
    # The locations, one row each from view row 110 down, the battle button on the right.
    lst = panel.add(Node('Locations', view(380, ROW_Y0)))
    row = lst.add(Node('Row', active=False))
    # Backgrounds of the interface atlas: one draw call with the buttons, ordered by depth.
    sel = row.add(k.sprite('Selector', 'panel_bg', (0, 0, 1), (276, 46), 1, (0.5, 1, 0.6, 1), home=False,
                           active=False, sliced=True))
    bg = row.add(k.sprite('Background', 'panel_bg', (0, 0, 0), (270, 42), 2, (0.8, 0.85, 1, 1), home=False,
                          sliced=True))
    stars = [row.add(k.vsprite('Star%d' % (i + 1), 'vortex_star', (-120 + 16 * i, -10, 0), (14, 14), 5))
             for i in range(4)]
    rtitle = row.add(k.label('Title', '', (-126, 9, 0), 12, 6, pivot=3))
    cost = row.add(k.label('Cost', '', (40, 0, 0), 12, 6, (0.6, 1, 0.6, 1)))
    row.add(k.label('CostLabel', 'Energy', (40, -13, 0), 8, 6, (0.8, 0.9, 1, 1)))
    lockbg = row.add(k.sprite('LockedBG', 'black', (0, 0, 0), (270, 42), 7, (1, 1, 1, 0.5), home=False, active=False))
    lockicon = row.add(k.vsprite('LockedIcon', 'vortex_lock', (40, 0, 0), (16, 16), 8, active=False))
    battle = row.add(Node('BattleButton', (90, 0, 0)))
    battle.comp(Comp('BoxCollider', fields=(70, 28)))
    k.action(battle, root, 'OnBattleEventClicked')
    battle.add(k.sprite('Background', 'btn_common_green_3Parts', (0, 0, 0), (70, 28), 7, home=False, sliced=True))
    battle.add(k.label('Label', 'Battle', (0, 0, 0), 11, 9))
    comp_of = lambda n: n.comps[0]
    row.comp(Comp('Behaviour', (0, SCRIPTS['VortexEventMenuItem']), refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
        ('go', 'm_starIconObj_1', stars[0]), ('go', 'm_starIconObj_2', stars[1]), ('go', 'm_starIconObj_3', stars[2]),
        ('go', 'm_starIconObj_4', stars[3]), ('comp', 'm_eventTitleLabel', comp_of(rtitle)),
        ('comp', 'm_staminaCostLabel', comp_of(cost)), ('go', 'm_lockedBG', lockbg), ('go', 'm_lockedIcon', lockicon),
        ('go', 'm_bgSpriteObject', bg), ('go', 'm_selectorObj', sel)])))
    list_comp = Comp('Behaviour', (0, SCRIPTS['VortexEventMenuListHandler']), refs([
        ('go', 'm_listItemTemplate', row), ('go', 'm_panel', None), ('int', 'm_displayHeight', 42),
        ('int', 'm_gapHeight', ROW_STEP - 42)]))
    lst.comp(list_comp)
    root.comp(Comp('Behaviour', (0, SCRIPTS['VortexEventLayerHandler']), refs([
        ('comp', 'm_titleLabel', comp_of(title)), ('comp', 'm_eventNameLabel', comp_of(name)),
        ('comp', 'm_eventTimeLeftLabel', comp_of(tvalue)), ('comp', 'm_creatureSprite', comp_of(creature)),
        ('comp', 'm_eventListHandler', list_comp), ('comp', 'm_eventDifficultyLabel', comp_of(diff)),
        ('comp', 'm_timeLeftLabel', comp_of(tleft))])))
    w = Writer(LAYER_BASE)
    w.assign(root)
    assert w.next <= LAYER_BASE + 200, w.next
    out = header(['The event layer (UiLayers/VortexEventLayer, VortexEventLayerHandler): over a darkened',
                  'view the event\'s title, its creature, name and time left on the left, the close button',
                  'at the top right, and the locations (VortexEventMenuListHandler; the row template',
                  'VortexEventMenuItem with its stars, name, energy cost and lock) from view row %d down,' % ROW_Y0,
                  'each with its battle button over x 470 (OnBattleEventClicked).'], LAYER_BASE, LAYER_BASE + 199)
    w.emit(root, out)
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- difficulty popup
POPUP_BASE = BASE + 300
DIFFICULTIES = [('Easy', 1, 184), ('Medium', 2, 284), ('Hard', 3, 384)]


def write_difficulty_popup():
    k = VortexKit(0)
    root, panel = layer_root('VortexDifficultyPopup')
    panel.add(k.sprite('Shade', 'black', (0, 0, 2), (568, 320), 0, (1, 1, 1, 0.6), home=False))
    panel.add(k.sprite('Background', 'panel_bg', view(284, 170, 1), (360, 190), 1, home=False, sliced=True))
    title = panel.add(k.label('Title', 'Difficulty', view(284, 95), 16, 4, (1, 0.9, 0.4, 1)))
    tries = panel.add(k.label('Tries', '', view(284, 120), 11, 4, (0.8, 0.9, 1, 1), active=False))
    close, _ = text_button(k, 'CloseButton', view(448, 95), (28, 24), root, 'OnCloseBtnClicked', 'X',
                           'btn_common_green_3Parts_grey')
    panel.add(close)
    labels, images, locks = {}, {}, {}
    for name, level, x in DIFFICULTIES:
        b = panel.add(Node(name, view(x, 180)))
        b.comp(Comp('BoxCollider', fields=(84, 70)))
        k.action(b, root, 'OnDifficultyClicked')
        b.add(k.sprite('Container', 'panel_bg', (0, 0, 0), (84, 70), 3, (0.8, 0.85, 1, 1), home=False, sliced=True))
        images[name] = b.add(k.vsprite('Icon', 'icon_difficulty_%d' % level, (0, 8, 0), (32, 32), 5))
        labels[name] = b.add(k.label('Label', name, (0, -22, 0), 11, 7))
        locks[name] = b.add(k.vsprite('Lock', 'vortex_lock', (28, 22, 0), (16, 16), 8, active=False))
    comp_of = lambda n: n.comps[0]
    root.comp(Comp('Behaviour', (0, SCRIPTS['VortexDifficultyPopup']), refs([
        ('comp', 'm_title', comp_of(title)), ('comp', 'm_easyLabel', comp_of(labels['Easy'])),
        ('comp', 'm_mediumLabel', comp_of(labels['Medium'])), ('comp', 'm_hardLabel', comp_of(labels['Hard'])),
        ('comp', 'm_numTriesLabel', comp_of(tries)), ('comp', 'm_imgNormal', comp_of(images['Medium'])),
        ('go', 'm_lockNormal', locks['Medium']), ('comp', 'm_imgHard', comp_of(images['Hard'])),
        ('go', 'm_lockHard', locks['Hard']), ('comp', 'm_vortexDifficultyListHandler', None),
        ('comp', 'm_numTriesValue', None), ('comp', 'm_energyUseValue', None), ('go', 'm_difficultyList', None)])))
    w = Writer(POPUP_BASE)
    w.assign(root)
    assert w.next <= POPUP_BASE + 200, w.next
    out = header(['The difficulty choice of a resource event (UiLayers/VortexDifficultyPopup,',
                  'VortexDifficultyPopup): over a darkened view a panel with the title, the tries left,',
                  'the close button and the Easy, Medium and Hard buttons over view points (184, 180),',
                  '(284, 180) and (384, 180) (OnDifficultyClicked by the button\'s name), the harder two',
                  'with their locks.'], POPUP_BASE, POPUP_BASE + 199)
    w.emit(root, out)
    return '\n'.join(out) + '\n'


game = os.path.join(ROOT, 'content/game')
open(os.path.join(game, 'prefabs/Atlases/VortexAtlas.txt'), 'w').write(write_atlas())
open(os.path.join(game, 'vortex_textures.txt'), 'w').write(write_textures())
open(os.path.join(game, 'prefabs/UiLayers/VortexEventLayer.txt'), 'w').write(write_event_layer())
open(os.path.join(game, 'VortexScene.txt'), 'w').write(write_level())
open(os.path.join(game, 'prefabs/UiLayers/VortexDifficultyPopup.txt'), 'w').write(write_difficulty_popup())
