#!/usr/bin/env python3
# Writes the older unit screen's content texts from one layout: its atlas with the
# screen's scripts (content/game/prefabs/Atlases/UnitSceneAtlas.txt), the element
# backgrounds (content/game/element_textures.txt), the UnitScene level
# (content/game/UnitScene.txt), the team formation layer
# (content/game/prefabs/UiLayers/TeamFormationPopup.txt) and the home screen's navigation bar with its unit
# button (the block after NAV_MARK in content/game/MainScreen.txt, placed before the
# side menu's block). It reuses the node and widget builders of the home screen's
# layout script; run it after that script and the first-run script, from the
# repository's root: python3 content/game/layout/unitscene_layout.py
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'
_src = open(os.path.join(ROOT, 'content/game/layout/home_layout.py')).read()
exec(_src[:_src.index('\nos.makedirs(')])

BASE = 58000
ATLAS_GO, ATLAS_TEX, ATLAS_MAT, ATLAS = BASE, BASE + 2, BASE + 3, BASE + 5
S_ATLAS_SCRIPT, S_TEXTURE, WIDGET_SHADER = 123, 128, 100
# Scripts the unit hub's atlas file already holds.
S_SOLO, S_MXDRAG = 50018, 50020
SCRIPTS = ['UnitPanelControl', 'UnitAllControlLayer', 'UnitMasterScrollList', 'UnitSellMasterScrollList',
           'UnitListControl', 'UnitScrollListItem', 'UnitScrollDraggableMenu', 'UnitDragContent',
           'UnitSellDragContent', 'UnitSellList', 'UnitMaterialControlLayer', 'UnitClearButton', 'UnitSellConfirm',
           'UnitSellButton', 'UINavigationLayer', 'UnitScreenSort', 'UnitEvolve', 'UnitEvolveDisplay',
           'UnitEvolutionMaterialList', 'UnitEvolveMaterial', 'UITeamFormationLayerHandler',
           'UITeamFormationDragListHandler', 'UITeamFormationDragListItem', 'DraggableUnitFrameHandler']
SID = {name: BASE + 20 + i for i, name in enumerate(SCRIPTS)}
ELEMENTS = [('earth', 90, 160, 70), ('air', 120, 190, 200), ('fire', 210, 90, 60), ('water', 60, 110, 210),
            ('dark', 90, 60, 120), ('light', 220, 200, 110)]
ELEMENT_TEX = {name: BASE + 100 + i for i, (name, _, _, _) in enumerate(ELEMENTS)}
# Each element's background: the art set's terrain of it as a small hex map (with the
# generated art the element's colour and name).
ELEMENT_TERRAIN = {
    'earth': 'hex terrain/hills/regular.png pad 0 over terrain/mountains/basic-tile.png 1 1',
    'air': 'hex terrain/grass/green.png pad 0 over terrain/forest/pine-tile.png 1 1',
    'fire': 'hex terrain/unwalkable/lava.png pad 0',
    'water': 'hex terrain/water/coast-tile.png pad 0',
    'dark': 'hex terrain/cave/floor6.png pad 0 over terrain/cave/earthy-hills-variation.png 1 1',
    'light': 'hex terrain/sand/desert.png pad 0 over terrain/village/human-tile.png 1 1',
}
LEVEL_BASE, FORMATION_BASE, NAV_BASE = BASE + 200, BASE + 700, BASE + 900
NAV_MARK = '# ---- The navigation bar (written by scripts/unitscene_layout.py).'
NAV_END = '# ---- End of the navigation bar.'

CELLS = [
    ('unit_cell', 0, 0, 48, 48, 60, 80, 130), ('btn_back', 48, 0, 48, 32, 190, 70, 60, 'label Back'),
    ('btn_sell', 96, 0, 64, 32, 220, 160, 40, 'label Sell'), ('btn_ok', 160, 0, 48, 32, 60, 170, 80, 'label OK'),
    ('btn_cancel', 208, 0, 48, 32, 150, 150, 160, 'label Cancel'), ('unit_star', 0, 48, 16, 16, 250, 210, 40, 'star'),
    ('panel_dark', 16, 48, 48, 48, 24, 30, 56), ('model_frame', 64, 48, 48, 48, 40, 50, 90),
    ('btn_units', 112, 48, 48, 32, 80, 140, 200), ('btn_sort', 160, 48, 48, 24, 70, 110, 170, 'label Sort'),
    ('btn_levelup', 208, 48, 48, 24, 220, 160, 40, 'label LvUp'),
    ('btn_evolve', 96, 96, 48, 24, 150, 90, 210, 'label Evolve'), ('evolve_arrow', 144, 96, 32, 24, 230, 200, 90,
                                                                    'arrow_right'),
]
for i, (name, r, g, b) in enumerate(ELEMENTS):
    CELLS.append(('icon_symbol_%s' % name, 16 * i, 96, 16, 16, r, g, b, 'label %s' % name[0].upper()))
    CELLS.append(('element_%s' % ('nature' if name == 'earth' else name), 16 * i, 112, 16, 16, r, g, b,
                  'label %s' % name[0].upper()))


def atlas_line():
    parts = ['256 128']
    for c in CELLS:
        s = '%s %d %d %d %d %d %d %d 255' % c[:8]
        if len(c) > 8:
            s += ' ' + c[8]
        parts.append(s)
    return 'atlas unitscene "%s"' % '; '.join(parts)


def write_atlas():
    b = BASE
    out = ['# The older unit screen\'s atlas (Atlases/UnitSceneAtlas): cells, buttons, stars,',
           '# the model frame, the element symbols and sprites, one hue per role, and the',
           '# screen\'s scripts. Path ids %d-%d. Written by scripts/unitscene_layout.py.' % (b, b + 99),
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % ATLAS, '  uint32 m_Layer 0', '  string m_Name "UnitSceneAtlas"',
           '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % ATLAS_TEX, '  string m_Name "UnitSceneAtlas"', '  atlastexture unitscene',
           'object %d Material' % ATLAS_MAT, '  string m_Name "UnitSceneAtlas"', '  pptr m_Shader 0 %d' % WIDGET_SHADER,
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % ATLAS_TEX, '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 %d' % S_ATLAS_SCRIPT, '  string m_Name ""', '  pptr material 0 %d' % ATLAS_MAT,
           '  atlassprites unitscene', '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0']
    out += [script(SID[n], n, 'Screens/Units') for n in SCRIPTS]
    return '\n'.join(out) + '\n'


def write_element_textures():
    out = ['# The element backgrounds of the single-unit viewer (path ids %d-%d), loaded from the' %
           (BASE + 100, BASE + 109),
           '# resources as "Textures/Element/bg_element_<element>". Written by scripts/unitscene_layout.py.',
           'version 9', 'engine "4.6.4p4"']
    for name, r, g, bl in ELEMENTS:
        out.append('atlas bg_element_%s "128 128; picture 0 0 128 128 %d %d %d 255 label %s %s"' %
                   (name, r // 2, g // 2, bl // 2, name.capitalize(), ELEMENT_TERRAIN[name]))
        out += ['object %d Texture2D' % ELEMENT_TEX[name], '  string m_Name "Textures/Element/bg_element_%s"' % name,
                '  atlastexture bg_element_%s' % name]
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- widgets of a level
RES = 2


def vp(x, y, z=0):
    """A point of the 568 x 320 view (origin top left) under the root 320 units high."""
    return (x - 284, 160 - y, z)


def sprite(name, sprite_name, pos, size, depth, color=(1, 1, 1, 1), active=True, atlas=ATLAS, sliced=True):
    n = Node(name, (pos[0], pos[1], pos[2] + 2), (size[0], size[1], 1), active)
    f = ('  pptr mMat 0 0\n  color mColor %s\n  int32 mPivot 4\n  int32 mDepth %d\n  pptr mAtlas %d %d\n'
         '  string mSpriteName "%s"' % (' '.join(fmtf(float(c)) for c in color), depth, RES, atlas, sprite_name))
    if sliced:
        f += '\n  bool mFillCenter 1\n  align'
    n.comp(Comp('Behaviour', (RES, S_SLICED if sliced else S_SPRITE), f))
    return n


def label(name, text, pos, size, depth, color=(1, 1, 1, 1), pivot=4, active=True):
    return Kit(RES).label(name, text, pos, size, depth, color, pivot, active)


def texture(name, pos, size, depth, active=True, alpha=1):
    n = Node(name, pos, (size[0], size[1], 1), active)
    n.comp(Comp('Behaviour', (RES, S_TEXTURE),
                '  pptr mMat 0 0\n  color mColor 1 1 1 %s\n  int32 mPivot 4\n  int32 mDepth %d\n'
                '  color mRect 0 0 1 1\n  pptr mShader %d %d\n  pptr mTexture 0 0' %
                (fmtf(float(alpha)), depth, RES, WIDGET_SHADER)))
    return n


def button(parent, name, sprite_name, pos, size, target, function, depth=20, active=True):
    b = parent.add(Kit(RES).button(name, pos, size, target, function, active))
    b.add(sprite('Background', sprite_name, (0, 0, 0), size, depth))
    return b


def behaviour(script_id, pairs, res=RES):
    return Comp('Behaviour', (res, script_id), fields(pairs))


def fields(pairs):
    """Serialized fields in registration order: (kind, name, value)."""
    def text():
        lines = []
        for kind, name, v in pairs:
            if kind == 'go':
                lines.append('  pptr %s 0 %d' % (name, v.id if v is not None else 0))
            elif kind == 'comp':
                lines.append('  pptr %s 0 %d' % (name, v.id if v is not None else 0))
            elif kind == 'tr':
                lines.append('  pptr %s 0 %d' % (name, v.tid))
            elif kind == 'golist':
                lines.append('  int32 %s %d' % (name, len(v)))
                lines.extend('  pptr data 0 %d' % x.id for x in v)
            elif kind == 'float':
                lines.append('  float %s %s' % (name, fmtf(float(v))))
            elif kind == 'int':
                lines.append('  int32 %s %d' % (name, v))
            elif kind == 'bool':
                lines.append('  bool %s %d' % (name, 1 if v else 0))
                lines.append('  align')
            elif kind == 'vec3':
                lines.extend('  float %s %s' % (a, fmtf(float(x))) for a, x in zip('xyz', v))
            elif kind == 'raw':
                lines.append(v)
        return '\n'.join(lines)
    return text


first = lambda n: n.comps[0]

# A column's draggable panel: vertical drags with momentum and the spring to its place.
DRAG_FIELDS = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 0\n'
               '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n'
               '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
               '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
               '  int32 showScrollBars 0')
CELL = 100   # a cell's collider and frame
MODEL_LAYER = 10  # the viewer's layer, outside the main camera's layers 0-9
# A column shows its cells between view rows 95 and 270 (a row and a half), clear of the
# buttons along the bottom: the clip in the column's own units, from its first cell.
COLUMN_PANEL = ('  bool showInPanelTool 1\n  align\n  bool generateNormals 0\n  align\n  bool depthPass 0\n  align\n'
                '  bool widgetsAreStatic 0\n  align\n  float mAlpha 1\n  int32 mDebugInfo 1\n  int32 mClipping 1\n'
                '  color mClipRange 0 -32.5 100 175\n  float x 4\n  float y 4')
GAP = 100    # columns 100 apart: five columns over x 100-500
FIRST_CELL = (100, 150)


def cell_template(holder, name, content):
    """A unit cell: frame, thumbnail, in-squad caption, number label; its draggable content."""
    c = holder.add(Node(name, active=False))
    c.comp(Comp('BoxCollider', fields=(CELL - 6, CELL - 6)))
    frame = c.add(sprite('Frame', 'unit_cell', (0, 0, 0), (CELL - 6, CELL - 6), 4))
    thumb = c.add(texture('Thumb', (0, 6, 0), (64, 64), 5))
    in_squad = c.add(label('InSquad', 'In squad', (0, -36, -1), 10, 8, (1, 0.8, 0.4, 1), active=False))
    number = c.add(label('Number', '', (34, 34, -1), 14, 9, (1, 0.95, 0.4, 1)))
    highlight = c.add(sprite('ImgHighlight', 'btn_ok', (0, 0, 1), (CELL, CELL), 3, (1, 1, 1, 0.5), active=False))
    item = behaviour(SID['UnitScrollListItem'], [('comp', 'm_label', None), ('comp', 'm_sprite', None),
                                                 ('comp', 'm_unitTexture', None)])
    item.fields = fields([('go', 'm_label', in_squad), ('comp', 'm_sprite', first(frame)),
                          ('comp', 'm_unitTexture', first(thumb))])
    c.comp(item)
    base = [('comp', 'm_dsl', None), ('comp', 'm_label', first(number)), ('comp', 'm_sprite', first(frame)),
            ('raw', 'm_color', '  int32 m_color 0')]
    if content == 'UnitDragContent':
        c.comp(behaviour(SID['UnitDragContent'], base + [('go', 'm_imgHightlight', highlight), ('int', 'index', 1)]))
    else:
        c.comp(behaviour(SID['UnitSellDragContent'], base))
    return c


def column_template(holder, name, cell):
    col = holder.add(Node(name, active=False))
    col.comp(Comp('Behaviour', (RES, S_PANEL), COLUMN_PANEL))
    col.comp(Comp('Behaviour', (RES, S_MXDRAG), DRAG_FIELDS))
    # The column's panel: the draggable panel's fields, then the column's own (none serialized).
    col.comps[-1].script = (RES, SID['UnitScrollDraggableMenu'])
    col.comp(behaviour(SID['UnitListControl'], [
        ('go', 'm_listItemTemplate', cell), ('int', 'm_listType', 1), ('int', 'm_size', 110), ('int', 'm_count', 0),
        ('int', 'm_realCount', 0), ('golist', 'm_createdItems', []), ('bool', 'm_loop', False),
        ('vec3', 'm_startPos', (0, 0, 0))]))
    return col


def grid(parent, name, script_name, column):
    g = parent.add(Node(name))
    start = g.add(Node('StartPoint', vp(*FIRST_CELL)))
    g.add(Node('Target', vp(*FIRST_CELL)))
    count = g.add(label('Count', '', vp(500, 62), 11, 12, (0.8, 0.85, 1, 1)))
    g.comp(behaviour(SID[script_name], [
        ('go', 'm_colList', column), ('go', 'm_startPoint', start), ('int', 'm_maxCols', 5),
        ('int', 'm_maxVisibleRows', 2), ('float', 'm_gap', GAP), ('golist', 'm_cmp', []),
        ('comp', 'm_countText', first(count))]))
    return g


# The unit hub's scripts the browser's grid uses (in the hub's atlas file).
HUB_SID = {'UIUnitDragListHandler': 50014, 'UIUnitDragListItem': 50015, 'UnitRarityControlNew': 50022,
           'MXDragPanelContents': 50024}
BROWSER_COLUMNS = 3  # the grid's cards stand 125 x 150 apart: columns 150 to 400
BROWSER_FIRST = (150, 160)
SELL_AT = (455, 28)


def browser_grid(browser):
    """The browser's unit grid (UIUnitDragListHandler): three cards a row from the first
    card's middle at BROWSER_FIRST, 125 points apart and rows 150, clipped to the view below
    the preview (x 90-460, within the narrowest screen's 71-497; y 92-320) and dragged up
    and down. A tap on a card highlights and previews it; holding it opens the single-unit
    viewer."""
    first_x, first_y = BROWSER_FIRST
    g = browser.add(Node('UnitGrid', vp(first_x, first_y)))
    g.comp(Comp('Behaviour', (RES, S_PANEL), panel_fields((125, first_y - 206, 370, 228), 1)))
    g.drag = g.comp(Comp('Behaviour', (RES, S_MXDRAG), DRAG_FIELDS))
    c = g.add(Node('UnitCard', (0, 0, 0), active=False))
    c.comp(Comp('BoxCollider', fields=(104, 124)))
    c.comp(Comp('Behaviour', (RES, S_BUTTONACTION),
                lambda: '  pptr m_target 0 %d\n  string m_functionName "OnUnitClicked"\n  int32 m_trigger 0\n'
                        '  bool m_includeChildren 0\n  align' % browser.id))
    frame = c.add(sprite('Frame', 'unit_cell', (0, 0, 0), (104, 124), 4))
    icon = c.add(texture('Icon', (0, 14, -1), (76, 76), 5))
    level = c.add(label('Level', '', (0, -36, -1), 12, 8, (1, 0.95, 0.6, 1)))
    stars = c.add(Node('Stars', (-40, -52, -1)))
    star_root = stars.add(Node('StarRoot'))
    # The template star is a node holding its sprite: a clone is set to scale 1 and keeps the
    # sprite's own size.
    star = stars.add(Node('Star', active=False))
    star.add(sprite('Sprite', 'unit_star', (0, 0, 0), (14, 14), 8))
    rarity = behaviour(HUB_SID['UnitRarityControlNew'], [('go', 'm_starListRoot', star_root), ('go', 'm_starobj', star),
                                                         ('int', 'm_gap', 2), ('int', 'm_starW', 14)])
    stars.comp(rarity)
    c.add(sprite('ImgHighlight', 'btn_ok', (0, 0, 1), (114, 134), 3, (1, 1, 1, 0.5), active=False))
    c.comp(behaviour(HUB_SID['UIUnitDragListItem'], [
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
        ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('bool', 'm_unitHoldEnable', True), ('comp', 'm_imgIcon', first(icon)), ('comp', 'm_labelLevel', first(level)),
        ('comp', 'm_levelThumbnail', None), ('comp', 'm_unitRarityControl', rarity),
        ('go', 'm_objUnitCost', None), ('comp', 'm_labelShardCount', None),
        ('comp', 'm_shardCountSlider', None), ('comp', 'm_notificationIcon', None),
        ('comp', 'm_promotionLevelLabel', None), ('comp', 'm_promotionLevelBG', None),
        ('go', 'm_TTSanimation', None), ('comp', 'm_animationLabel', None),
        ('comp', 'm_animationTexture', None), ('comp', 'm_imgFrame', first(frame)),
        ('comp', 'm_labelUnitCost', None), ('comp', 'm_labelSelectedNumber', None)]))
    # A drag that starts on a card drags the grid.
    c.comp(behaviour(HUB_SID['MXDragPanelContents'], [('comp', 'draggablePanel', g.drag), ('comp', 'panel', None)]))
    g.template = c
    return g


def evolution_panel(panel, solo):
    """The evolution panel, opened from the viewer's evolve button (460, 240): the
    promotion materials of the viewer's unit in two columns from (90, 100), each with
    its icon, name and owned over required count and a tap that tells where the item
    drops; the evolution's cost; the evolved form's stats, name and element (shown only
    for a unit that evolves) beyond the arrow."""
    evolve = panel.add(Node('LayerEvolve', active=False))
    evolve.add(sprite('Panel', 'panel_dark', vp(284, 170, 10), (540, 270), 1, (0.85, 0.8, 1, 1)))
    evolve.add(label('Title', 'Evolution', vp(284, 62), 14, 12, (1, 0.9, 0.4, 1)))
    materials = evolve.add(Node('Materials'))
    start = materials.add(Node('Start', vp(90, 110)))
    cell = materials.add(Node('MaterialCell', active=False))
    cell.add(sprite('Frame', 'unit_cell', (0, 0, 0), (110, 84), 4))
    icon = cell.add(texture('Icon', (0, 12, -1), (40, 40), 5))
    name = cell.add(label('Name', '', (0, -20, -1), 10, 8))
    count = cell.add(label('Count', '', (0, -34, -1), 10, 8, (1, 0.95, 0.6, 1)))
    cell_button = Kit(RES).button('LabelItemButton', (0, 0, -2), (104, 78), cell, 'OnReqClicked')
    cell.add(cell_button)
    # The cell's item id is unsigned: no field of the file (unsigned fields are never saved).
    cell.comp(behaviour(SID['UnitEvolveMaterial'], [
        ('int', 'm_count', 0), ('comp', 'm_name', first(name)),
        ('comp', 'm_labelItemCount', first(count)), ('comp', 'm_textureItem', first(icon))]))
    cost = evolve.add(label('Cost', '0', vp(150, 290), 13, 12, (1, 0.9, 0.4, 1)))
    evolve.add(label('CostCaption', 'Gold', vp(90, 290), 11, 12, (0.8, 0.85, 1, 1)))
    mat_list = behaviour(SID['UnitEvolutionMaterialList'], [
        ('float', 'm_gap', 120), ('float', 'm_gapHeight', 95), ('comp', 'm_evolvecost', first(cost)),
        ('go', 'm_material', cell), ('tr', 'm_startpos', start)])
    materials.comp(mat_list)
    arrow = evolve.add(sprite('Arrow', 'evolve_arrow', vp(330, 170), (32, 24), 12))
    preview = evolve.add(Node('Preview'))
    stats = []
    captions = ['Lv', 'HP', 'ATK', 'DEF', 'REC', 'Cost', 'ID']
    for i, caption in enumerate(captions):
        y = 110 + 22 * i
        preview.add(label('Caption%d' % i, caption, vp(400, y), 10, 12, (0.8, 0.85, 1, 1), pivot=5))
        stats.append(preview.add(label('Stat%d' % i, '', vp(410, y), 12, 12, pivot=3)))
    stats.append(preview.add(label('Name', '', vp(450, 86), 13, 12)))
    logo = preview.add(sprite('Element', 'element_nature', vp(380, 86), (16, 16), 12))
    preview_display = behaviour(SID['UnitEvolveDisplay'], [
        ('golist', 'm_statsDisplay', [first(n) for n in stats]), ('comp', 'm_logo', first(logo)),
        ('float', 'm_intervalTime', 3), ('bool', 'm_flash', False), ('go', 'm_unitpreview', preview),
        ('comp', 'm_rarity', None), ('comp', 'm_avatar', None), ('go', 'm_unitObj', None)])
    preview.comp(preview_display)
    evolve.comp(behaviour(SID['UnitEvolve'], [
        ('comp', 'm_evolveMatList', mat_list), ('comp', 'm_UnitDisplay', None), ('comp', 'm_EvolveDisplay', preview_display),
        ('go', 'm_btnArrow', arrow), ('comp', 'm_btnEvolve', None), ('go', 'm_materialList', materials)]))
    # The viewer's evolve button: hides the viewer and shows this panel.
    open_button = button(solo, 'BtnEvolve', 'btn_evolve', vp(460, 240), (70, 26), None, 'ActivateSellLayer')
    open_button.comps[1].fields = (lambda b=open_button: '  pptr m_target 0 %d\n  string m_functionName '
                                   '"ActivateSellLayer"\n  int32 m_trigger 0\n  bool m_includeChildren 0\n  align' % b.id)
    open_button.comp(behaviour(SID['UnitSellButton'], [('go', 'sellLayer', evolve), ('go', 'AllLayer', solo)]))
    return evolve


def write_level():
    scene = Node('UnitScene')
    camera = Node('Main Camera', (0, 0, -5))
    camera.comp(Comp('Camera', fields=camera_fields(2, -1, 1023)))
    camera.comp(Comp('Behaviour', (RES, S_CAMERA), UICAMERA_FIELDS))
    # The viewer's model is on a layer of its own, drawn by a camera of the same view
    # after the widgets (which would cover it): it clears depth only.
    model_camera = Node('ModelCamera', (0, 0, -5))
    model_camera.comp(Comp('Camera', fields=camera_fields(3, 0, 1 << MODEL_LAYER)))
    uiroot = Node('UI Root')
    uiroot.comp(Comp('Behaviour', (RES, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                               '  int32 manualHeight 320\n  int32 minimumHeight 320\n'
                                               '  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (RES, S_PANEL), panel_fields()))
    panel.add(sprite('Backdrop', 'panel_dark', vp(284, 160, 20), (568, 320), 0))
    header = panel.add(label('Header', 'View All Unit', vp(284, 24), 16, 30, (1, 0.9, 0.4, 1)))
    templates = panel.add(Node('Templates', active=False))
    sell_cell = cell_template(templates, 'SellCell', 'UnitSellDragContent')
    sell_col = column_template(templates, 'SellColumn', sell_cell)

    # The single-unit viewer.
    solo = panel.add(Node('LayerSolo', active=False, layer=MODEL_LAYER))
    solo.add(sprite('Panel', 'panel_dark', vp(284, 170, 10), (540, 270), 1, (0.8, 0.85, 1, 1)))
    # The background lets the model, drawn before the widgets, show through.
    background = solo.add(texture('ElementBackground', vp(284, 160, 8), (200, 200), 2, alpha=0.45))
    # The model is mounted under this widget at scale 1: its scale sizes the model (about
    # 1 x 1.5 units) to the frame.
    avatar = solo.add(texture('UnitAvatar', vp(284, 200, -2), (80, 80), 5))
    button(solo, 'ModelButton', 'model_frame', vp(284, 160, 6), (130, 150), solo, 'OnUnitImageClick', depth=3)
    name = solo.add(label('UnitName', '', vp(284, 62), 14, 12))
    element = solo.add(sprite('Element', 'icon_symbol_earth', vp(200, 62), (20, 20), 12))
    level_caption = solo.add(label('LevelCaption', '', vp(440, 100), 11, 12, (0.8, 0.85, 1, 1), pivot=5))
    level = solo.add(label('Level', '', vp(460, 100), 14, 12, pivot=3))
    rank = solo.add(label('Rank', '', vp(460, 124), 14, 12, pivot=3))
    power = solo.add(label('TotalPower', '', vp(460, 148), 12, 12, pivot=4))
    stars = []
    for i in range(6):
        stars.append(solo.add(sprite('Star%d' % i, 'unit_star', vp(244 + 16 * i, 282), (14, 14), 12, active=False)))
    levelup = button(solo, 'BtnLevelUp', 'btn_levelup', vp(460, 200), (70, 26), solo, 'DisplayData')
    solo_display = behaviour(S_SOLO, [
        ('bool', 'm_showElementFx', False), ('bool', 'm_showBonusPercent', False), ('comp', 'm_equipSlot1', None),
        ('comp', 'm_equipSlot2', None), ('comp', 'm_equipSlot3', None), ('comp', 'm_portrait', None),
        ('comp', 'm_labelClassType', None), ('comp', 'm_labelStatLevel', first(level)),
        ('comp', 'm_labelRank', first(rank)), ('comp', 'm_labelTotalPower', first(power)),
        ('golist', 'm_objStar', stars), ('comp', 'm_labelUnitName', first(name)),
        ('comp', 'm_imgElement', first(element)), ('comp', 'm_imgBackgroundElement', first(background)),
        ('comp', 'm_imgUnitAvatar', first(avatar)), ('go', 'm_unitObj', None), ('go', 'm_btnLevelUp', levelup),
        ('go', 'm_backButton', None), ('go', 'm_blackOverlay', None), ('comp', 'm_levelLabel', first(level_caption)),
        ('comp', 'm_hpLabel', None), ('comp', 'm_attackLabel', None), ('comp', 'm_defLabel', None),
        ('comp', 'm_recLabel', None), ('comp', 'm_rankLabel', None), ('comp', 'm_promoteLabel', None),
        ('float', 'm_minAnimationTime', 5), ('float', 'm_maxAnimationTime', 10), ('comp', 'm_shardValueLabel', None),
        ('comp', 'm_xpValueLabel', None), ('comp', 'm_progressBarShard', None), ('comp', 'm_progressBarXp', None),
        ('go', 'm_objLoading', None), ('go', 'm_shardAnimation', None), ('comp', 'm_unitPortraitNameLabel', None),
        ('comp', 'm_unitPortraitStar', None)])
    solo.comp(solo_display)

    # The browser: the unit preview and the five-column grid; the sell button.
    browser = panel.add(Node('LayerAllUnits'))
    # The browser stands in the middle of every screen: only its sell button, at the
    # bottom right, is held on that corner.
    browser.edge_children = True
    preview = browser.add(Node('UnitPreview', active=False))
    # The unit's catalogue number, captioned so that it reads as one.
    # The preview's line starts over the grid's first column, within the narrowest screen.
    preview.add(label('UnitNoCaption', 'No.', vp(104, 62), 10, 12, (0.8, 0.85, 1, 1)))
    preview_id = preview.add(label('UnitID', '', vp(132, 62), 11, 12, (0.8, 0.85, 1, 1)))
    preview_name = preview.add(label('UnitName', '', vp(230, 62), 12, 12))
    preview_element = preview.add(sprite('Element', 'element_nature', vp(320, 62), (16, 16), 12))
    browse_grid = browser_grid(browser)
    sort_button = button(browser, 'BtnSort', 'btn_sort', vp(420, 62), (56, 22), browser, 'OnSortClicked')
    # The grid's sort caption ("Sorted by Level") under the button, wider than it.
    sort_caption = browser.add(label('SortCaption', '', vp(420, 80), 9, 22, (0.8, 0.85, 1, 1)))
    browse_count = browser.add(label('Count', '', vp(470, 62), 11, 12, (0.8, 0.85, 1, 1)))
    browse_grid.comp(behaviour(HUB_SID['UIUnitDragListHandler'], [
        ('go', 'm_listItemTemplate', browse_grid.template), ('comp', 'm_panel', browse_grid.drag),
        ('int', 'm_numItemPerRow', BROWSER_COLUMNS), ('int', 'm_visibleRow', 3),
        ('comp', 'm_labelSort', first(sort_caption)),
        ('comp', 'm_labelUnitCount', first(browse_count)), ('go', 'm_UnObtainedUnitsLabel', None),
        ('int', 'm_ItemSizeAfterSplit', 40)]))
    browser.comp(behaviour(SID['UnitAllControlLayer'], [
        ('comp', 'm_ums', None), ('comp', 'm_usd', solo_display), ('go', 'm_unitsololayer', solo),
        ('comp', 'm_rarity', None), ('comp', 'm_labelTitle', first(header)), ('go', 'm_unitpreview', preview),
        ('comp', 'm_labelUnitID', first(preview_id)), ('comp', 'm_labelUnitName', first(preview_name)),
        ('comp', 'm_imgElement', first(preview_element)), ('comp', 'm_imgUnitBackground', None),
        ('comp', 'm_imgUnitAvatar', None), ('go', 'm_scrollListUnit', browse_grid)]))

    # The sale: the sell grid, its listener, the sell row and the confirm button.
    sell = panel.add(Node('LayerSell', active=False))
    sell_grid = grid(sell, 'SellGrid', 'UnitSellMasterScrollList', sell_col)
    # Nearer the camera than the grid's cells, which may reach over it.
    row = sell.add(Node('SellRow', vp(60, 290, -8)))
    start = row.add(Node('Start'))
    visual = row.add(Node('Selected', active=False))
    visual.add(sprite('Icon', 'unit_cell', (0, 0, 0), (36, 36), 14, sliced=False))
    visual.add(texture('Thumb', (0, 0, -1), (30, 30), 15))
    # Children of the row at view points relative to the row's (60, 290).
    rel = lambda x, y: (x - 60, 290 - y, 0)
    row.add(label('PriceCaption', 'Price', rel(330, 278), 10, 14, (0.8, 0.85, 1, 1)))
    price = row.add(label('Price', '0', rel(330, 296), 14, 14, (1, 0.9, 0.4, 1)))
    row.add(label('SelectedCaption', 'Picked', rel(400, 278), 10, 14, (0.8, 0.85, 1, 1)))
    chosen = row.add(label('Selected', '0', rel(400, 296), 14, 14))
    sell_row = behaviour(SID['UnitSellList'], [
        ('go', 'm_unit', visual), ('tr', 'm_startpos', start), ('float', 'm_gap', 40), ('float', 'm_hgap', 40),
        ('comp', 'saleprice', first(price)), ('comp', 'selected', first(chosen))])
    row.comp(sell_row)
    listener = sell.add(Node('Listener'))
    listener.comp(behaviour(SID['UnitMaterialControlLayer'], [('comp', 'ums', first(sell_grid)),
                                                              ('comp', 'uml', sell_row)]))

    # The warning panel of a rare unit's sale.
    warning = panel.add(Node('LayerSellWarning', (0, 0, -20), active=False))
    warning.add(sprite('Shade', 'panel_dark', vp(284, 170, 4), (360, 160), 40, (1, 1, 1, 0.95)))
    warning.add(label('Message', 'Sell a rare unit?', vp(284, 150), 14, 42))
    confirm = behaviour(SID['UnitSellConfirm'], [('comp', 'm_sellList', sell_row),
                                                 ('comp', 'm_masterScroll', first(sell_grid)),
                                                 ('go', 'currentlayer', warning), ('go', 'backlayer', sell)])
    warning.comp(confirm)
    ok = button(warning, 'BtnOK', 'btn_ok', vp(284, 220), (70, 30), warning, 'Sell', depth=44)
    cancel = button(warning, 'BtnCancel', 'btn_cancel', vp(380, 220), (70, 30), warning, 'Cancel', depth=44)

    clear = button(sell, 'BtnConfirmSale', 'btn_sell', vp(500, 290, -4), (80, 30), sell, 'ConfirmSelection')
    sell.comp(behaviour(SID['UnitClearButton'], [('comp', 'usl', sell_row), ('comp', 'ums', first(sell_grid)),
                                                 ('go', 'warningLayer', warning), ('go', 'currentLayer', sell)]))
    # The sell button at the top right, clear of the grid that scrolls under the preview
    # (a narrower screen would bring a bottom corner under its third column).
    sell_button = button(browser, 'BtnSell', 'btn_sell', vp(SELL_AT[0], SELL_AT[1], -4), (80, 30), browser,
                         'ActivateSellLayer')
    browser.comp(behaviour(SID['UnitSellButton'], [('go', 'sellLayer', sell), ('go', 'AllLayer', browser)]))

    evolve = evolution_panel(panel, solo)

    back = button(panel, 'BtnBack', 'btn_back', vp(30, 30), (50, 30), scene, 'BackButtonClicked')
    scene.comp(behaviour(SID['UnitPanelControl'], [
        ('go', 'm_allUnitLayer', browser), ('go', 'm_manageSellLayer', sell), ('go', 'm_enhanceLayer', None),
        ('go', 'm_evolveLayer', evolve), ('go', 'm_equipLayer', None), ('go', 'm_soloLayer', solo),
        ('comp', 'headerText', first(header))]))
    w = Writer(LEVEL_BASE)
    w.assign(camera)
    w.assign(uiroot)
    w.assign(scene)
    w.assign(model_camera)
    assert w.next <= FORMATION_BASE, w.next
    out = ['# The UnitScene level (build index 9, file level8): the older unit screen. A camera',
           '# clearing to dark slate that draws the scene\'s layers (0-9) with its event camera,',
           '# and one drawing layer 10 after it (the viewer and its model, over the widgets);',
           '# under a root 320 units high: the header (284, 24) and back (30, 30); the browser',
           '# (UnitAllControlLayer) with the unit preview, the sort button and a three-column',
           '# UIUnitDragListHandler grid whose first card stands over (%d, %d), columns 125 apart' % BROWSER_FIRST,
           '# and rows 150, a tap on a card previewing it and a hold opening the single-unit',
           '# viewer, and the sell button (%d, %d);' % SELL_AT,
           '# the viewer (UnitSoloDisplay) with its model over (284, 160), element background,',
           '# name, level, rank, power and six stars; the sale with its grid of units outside',
           '# squads, the sell row and price, the confirm button (500, 290); the rare-unit warning',
           '# with OK (284, 220) and cancel; and UnitPanelControl on "UnitScene". Path ids %d-%d.' %
           (LEVEL_BASE, FORMATION_BASE - 1),
           '# Written by scripts/unitscene_layout.py.',
           'version 9', 'engine "4.6.4p4"',
           '# The engine\'s built-in resource file (file 1).', 'external "library/vanta default resources"',
           '# The resource file (file 2): scripts, atlases and the interface font.', 'external "resources.assets"']
    w.emit(camera, out)
    w.emit(model_camera, out)
    w.emit(uiroot, out)
    w.emit(scene, out)
    return '\n'.join(out) + '\n'


def formation_cell(parent, name, pos, size, hold, layer_root):
    """A formation cell (a grid cell or a team slot): frame, icon, bottom bar and label,
    the highlight; a press tells the layer, a hold of a second lifts the unit."""
    c = parent.add(Node(name, pos))
    c.comp(Comp('BoxCollider', fields=(size - 4, size - 4)))
    c.add(sprite('Frame', 'unit_cell', (0, 0, 0), (size - 4, size - 4), 4))
    icon = c.add(texture('Icon', (0, 5, -1), (size - 20, size - 20), 5))
    bar = c.add(sprite('LabelBar', 'panel_dark', (0, -(size // 2) + 9, -1), (size - 10, 14), 6))
    level = c.add(label('Level', '', (0, -(size // 2) + 9, -2), 10, 7, (1, 0.95, 0.6, 1)))
    c.add(sprite('ImgHighlight', 'btn_ok', (0, 0, 1), (size, size), 3, (1, 1, 1, 0.5), active=False))
    c.comp(behaviour(SID['UITeamFormationDragListItem'], [
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
        ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('bool', 'm_unitHoldEnable', hold), ('comp', 'm_imgIcon', first(icon)), ('comp', 'm_labelLevel', first(level)),
        ('comp', 'm_imgIconLabelBar', first(bar)), ('comp', 'm_unitRarityControl', None)], res=0))
    if layer_root is not None:
        c.comp(Comp('Behaviour', (0, S_BUTTONACTION), lambda: '  pptr m_target 0 %d\n  string m_functionName '
                                                          '"OnUnitClicked"\n  int32 m_trigger 0\n'
                                                          '  bool m_includeChildren 0\n  align' % layer_root.id))
    return c


# The layer's view: six team slots in two rows on the left, the marker between them and
# the grid (a team unit dropped right of it leaves the team), the grid of units outside
# the team on the right, three a row, its sort button and count below it. All of it stands
# within view x 71-497, the width of the narrowest (4:3) screen, so that no side needs an
# anchor and the slots, marker and grid keep their order and spacing on every screen.
SLOT = 66
SLOTS = [(112 + 72 * (i % 3), 120 + 90 * (i // 3)) for i in range(6)]
MARKER_X = 296
FORMATION_GRID = (342, 105)
# The grid's rows and columns stand 100 of its units apart (the list's own spacing); the
# grid is scaled to put them 62 apart in the view.
FORMATION_SCALE = 0.62
FORMATION_GAP = 62
# The grid's clip in the view: x 310-496, y 70-262 (three rows of cells).
FORMATION_CLIP = (403.0, 166.0, 186, 192)


def write_formation():
    """The team formation layer (UiLayers/TeamFormationPopup)."""
    global RES
    saved, RES = RES, 0
    try:
        root = Node('TeamFormationPopup')
        cam = root.add(Node('Camera', (0, 0, -5)))
        cam.comp(Comp('Camera', fields=camera_fields(3, 0, 4294967295)))
        cam.comp(Comp('Behaviour', (0, S_CAMERA), UICAMERA_FIELDS))
        uiroot = root.add(Node('UI Root'))
        uiroot.comp(Comp('Behaviour', (0, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                                  '  int32 manualHeight 320\n  int32 minimumHeight 320\n'
                                                  '  int32 maximumHeight 1536'))
        panel = uiroot.add(Node('Panel'))
        panel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
        panel.add(sprite('Backdrop', 'panel_dark', vp(284, 160, 20), (568, 320), 0))
        panel.add(label('Title', 'Team Formation', vp(184, 30), 15, 12, (1, 0.9, 0.4, 1)))
        panel.add(label('GridTitle', 'Units', vp(404, 30), 12, 12, (0.8, 0.85, 1, 1)))
        slots = [formation_cell(panel, 'Slot%d' % i, vp(x, y), SLOT, True, None) for i, (x, y) in enumerate(SLOTS)]
        marker = panel.add(sprite('Marker', 'panel_dark', vp(MARKER_X, 165), (4, 230), 2, (0.5, 0.6, 0.9, 1)))
        # The grid: its clip (FORMATION_CLIP, view points) in the grid's own units.
        k = 1 / FORMATION_SCALE
        grid = panel.add(Node('UnitGrid', vp(*FORMATION_GRID), (FORMATION_SCALE, FORMATION_SCALE, 1)))
        gx, gy = FORMATION_GRID
        grid.comp(Comp('Behaviour', (0, S_PANEL), (
            '  bool showInPanelTool 1\n  align\n  bool generateNormals 0\n  align\n  bool depthPass 0\n  align\n'
            '  bool widgetsAreStatic 0\n  align\n  float mAlpha 1\n  int32 mDebugInfo 1\n  int32 mClipping 1\n'
            '  color mClipRange %s %s %s %s\n  float x 4\n  float y 4' % (
                fmtf(round((FORMATION_CLIP[0] - gx) * k, 2)), fmtf(round((gy - FORMATION_CLIP[1]) * k, 2)),
                fmtf(round(FORMATION_CLIP[2] * k, 2)), fmtf(round(FORMATION_CLIP[3] * k, 2))))))
        drag = grid.comp(Comp('Behaviour', (0, S_MXDRAG), DRAG_FIELDS))
        template = formation_cell(grid, 'Template', (0, 0, 0), 90, True, None)
        template.active = False
        count = panel.add(label('Count', '', vp(350, 290), 12, 12))
        sort_caption = panel.add(label('SortCaption', '', vp(404, 270), 9, 12, (0.8, 0.85, 1, 1)))
        grid_list = behaviour(SID['UITeamFormationDragListHandler'], [
            ('go', 'm_listItemTemplate', template), ('comp', 'm_panel', drag), ('int', 'm_numItemPerRow', 3),
            ('int', 'm_visibleRow', 3),
            ('comp', 'm_labelSort', first(sort_caption)), ('comp', 'm_labelUnitCount', first(count))], res=0)
        grid.comp(grid_list)
        frame = panel.add(Node('DraggedUnit', (0, 0, -10), active=False))
        frame.add(sprite('Frame', 'unit_cell', (0, 0, 0), (60, 60), 30))
        frame_icon = frame.add(texture('Icon', (0, 5, -1), (48, 48), 31))
        frame_bar = frame.add(sprite('LabelBar', 'panel_dark', (0, -21, -1), (50, 14), 32))
        frame_level = frame.add(label('Level', '', (0, -21, -2), 10, 33, (1, 0.95, 0.6, 1)))
        dragged = behaviour(SID['DraggableUnitFrameHandler'], [
            ('comp', 'm_imgIcon', first(frame_icon)), ('comp', 'm_labelLevel', first(frame_level)),
            ('comp', 'm_imgIconLabelBar', first(frame_bar)), ('comp', 'm_unitRarityControl', None),
            ('comp', 'm_nguiUIRoot', None), ('int', 'm_sortType', 0)], res=0)
        frame.comp(dragged)
        layer = behaviour(SID['UITeamFormationLayerHandler'], [
            ('go', 'm_templateListUnit', grid), ('comp', 'm_draggableUnit', dragged),
            ('raw', 'm_TeamSlotList', None), ('tr', 'm_dragThreshouldPoint', marker)], res=0)
        slot_items = [c.comps[-1] for c in slots]
        layer.fields = (lambda: '  pptr m_templateListUnit 0 %d\n  pptr m_draggableUnit 0 %d\n'
                        '  int32 m_TeamSlotList 6\n%s\n  pptr m_dragThreshouldPoint 0 %d' % (
                            grid.id, dragged.id, '\n'.join('  pptr data 0 %d' % c.id for c in slot_items),
                            marker.tid))
        root.comp(layer)
        for c in slots:
            c.comp(Comp('Behaviour', (0, S_BUTTONACTION), lambda: '  pptr m_target 0 %d\n  string m_functionName '
                                                              '"OnUnitClicked"\n  int32 m_trigger 0\n'
                                                              '  bool m_includeChildren 0\n  align' % root.id))
        sort_button = button(panel, 'BtnSort', 'btn_sort', vp(460, 290), (56, 24), root, 'OnSortClicked', depth=20)
        w = Writer(FORMATION_BASE)
        w.assign(root)
        assert w.next <= NAV_BASE, w.next
    finally:
        RES = saved
    out = ['# The team formation layer (UiLayers/TeamFormationPopup, UITeamFormationLayerHandler): its',
           '# camera and, under a root 320 units high, six team slots in two rows of three on the',
           '# left, the first over (%d, %d), 80 apart and rows 90 apart; the marker at view x %d (a' %
           (SLOTS[0] + (MARKER_X,)),
           '# team unit dropped right of it leaves the team); the grid of units outside the team on',
           '# the right (UITeamFormationDragListHandler on a clipped draggable panel, three cells a',
           '# row %d apart, the first over (%d, %d)), the count, the sort button (460, 290) and the' %
           ((FORMATION_GAP,) + FORMATION_GRID),
           '# floating frame of a lifted unit. A hold of more than a second on a cell or slot lifts',
           '# its unit. Path ids %d-%d. Written by scripts/unitscene_layout.py.' % (FORMATION_BASE, NAV_BASE - 1)]
    w.emit(root, out)
    return '\n'.join(out) + '\n'


def write_navigation():
    root = Node('NavigationRoot')
    root.comp(Comp('Behaviour', (RES, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                             '  int32 manualHeight 320\n  int32 minimumHeight 320\n'
                                             '  int32 maximumHeight 1536'))
    bar = root.add(Node('NavigationLayer', (0, 0, -30)))
    bar.comp(Comp('Behaviour', (RES, S_PANEL), panel_fields()))
    bar.comp(behaviour(SID['UINavigationLayer'], []))
    unit = button(bar, 'UnitButton', 'btn_units', vp(190, 292), (30, 24), bar, 'OnUnitButtonPressed', depth=30)
    # Its caption, the chosen language's "UNIT_TEXT" (UINavigationLayer puts it in), wraps
    # onto a second line where it is longer than the button.
    caption = unit.add(label('Label', 'Units', (0, 0, -1), 9, 32))
    caption.comps[0].fields = caption.comps[0].fields.replace('int32 mMaxLineWidth 0', 'int32 mMaxLineWidth 30')
    # It stands beside the home's navigation bar, which is held on the screen's left side:
    # so is it.
    unit.edge = 'BottomLeft'
    w = Writer(NAV_BASE)
    w.assign(root)
    assert w.next <= BASE + 1000, w.next
    out = [NAV_MARK,
           '# Under a root 320 units high, nearer the camera than the home widgets: the navigation',
           '# bar (UINavigationLayer) with its unit button over view point (190, 292), right of the',
           '# home\'s navigation bar, which enters the unit screen.',
           '# Path ids %d-%d.' % (NAV_BASE, BASE + 999)]
    w.emit(root, out)
    out.append(NAV_END)
    return '\n'.join(out) + '\n'


def patch_main_screen():
    path = os.path.join(ROOT, 'content/game/MainScreen.txt')
    text = open(path).read()
    if NAV_MARK in text:
        text = text[:text.index(NAV_MARK)] + text[text.index(NAV_END) + len(NAV_END) + 1:]
    side = '# ---- The side menu'
    at = text.index(side) if side in text else len(text)
    open(path, 'w').write(text[:at] + write_navigation() + text[at:])


def save(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(text)


save('content/game/prefabs/Atlases/UnitSceneAtlas.txt', write_atlas())
save('content/game/element_textures.txt', write_element_textures())
save('content/game/UnitScene.txt', write_level())
save('content/game/prefabs/UiLayers/TeamFormationPopup.txt', write_formation())
patch_main_screen()
