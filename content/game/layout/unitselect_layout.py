#!/usr/bin/env python3
# Writes the squad-editing screens' content texts from one layout: their atlas with the
# scripts the prefabs share (content/game/prefabs/Atlases/UnitSelectAtlas.txt), the
# squad-editing popup (prefabs/UiLayers/UnitSelectPopup.txt), the sort popup
# (SortPopup.txt), the unit details popup (UnitDetailPopup.txt) and the star row
# (prefabs/UIElement/UnitStarRow.txt). Run from the repository's root after editing a
# position, a sprite or a reference: python3 content/game/layout/unitselect_layout.py
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from widget_prefabs import (S_ATLAS, S_BUTTONACTION, S_PANEL, WIDGET_SHADER, Comp, Kit, Node, fmtf, layer,  # noqa: E402
                            panel_fields, refs, vp, write_prefab)


# The atlas file's block: the atlas and the squad-editing scripts.
BASE = 48700
G_TEXTURE, G_MATERIAL, G_ATLAS = BASE + 2, BASE + 3, BASE + 5
(S_POPUP, S_DRAGLIST, S_PAGE, S_SLOT, S_SQUADDATA, S_GRID, S_CELL, S_STARS, S_DRAG, S_DRAGCONTENTS, S_SORT,
 S_SORTBUTTON, S_DETAIL, S_SKILLS, S_TOOLTIP) = range(BASE + 10, BASE + 25)

CELLS = [
    # name x y w h r g b [flat|label ...]
    ('unitselect_panel', 0, 0, 64, 64, 40, 60, 120), ('btn_sort', 64, 0, 48, 32, 70, 150, 200, 'label Sort'),
    ('btn_sort_press', 112, 0, 48, 32, 40, 90, 140, 'label Sort'),
    ('btn_common_green_small_3Parts', 160, 0, 48, 32, 40, 150, 150),
    ('btn_common_green_small_active_3Parts', 208, 0, 48, 32, 240, 210, 90),
    ('unit_star', 0, 64, 16, 16, 250, 210, 40, 'star'), ('cell_frame', 16, 64, 32, 32, 200, 170, 80),
    ('cell_empty', 48, 64, 32, 32, 60, 70, 100), ('squad_overlay', 80, 64, 16, 16, 10, 10, 20, 'flat'),
    ('mark_leader', 96, 64, 16, 16, 255, 200, 40, 'label L'), ('mark_friend', 112, 64, 16, 16, 60, 200, 255, 'label F'),
    ('element_highlight', 128, 64, 32, 32, 255, 255, 160), ('btn_page', 160, 64, 32, 32, 90, 110, 170),
    ('equip_empty', 192, 64, 32, 32, 70, 70, 90), ('slot_frame', 224, 64, 32, 32, 210, 180, 80),
]


def atlas_line():
    parts = ['256 256']
    for c in CELLS:
        s = '%s %d %d %d %d %d %d %d 255' % c[:8]
        if len(c) > 8:
            s += ' ' + c[8]
        parts.append(s)
    return 'atlas unitselect "%s"' % '; '.join(parts)


def script(pid, name, folder='Screens', assembly='Morva.dll'):
    return '\n'.join([
        'object %d RiziScript' % pid, '  string m_Name "%s"' % name, '  string m_Script ""',
        '  string m_PathName "Assets/Scripts/%s/%s.cs"' % (folder, name), '  int32 m_ExecutionOrder 0',
        '  uint32 m_PropertiesHash 0', '  string m_ClassName "%s"' % name, '  string m_Namespace ""',
        '  string m_AssemblyName "%s"' % assembly, '  bool m_IsEditorScript 0', '  align'])


def write_atlas():
    b = BASE
    out = ['# The squad-editing screens\' atlas (Atlases/UnitSelectAtlas): a cell per sprite of the',
           '# squad-editing popup, its grid cells, the sort popup and the star row, one hue per role',
           '# (panels, the sort button and its pressed state, the sort kinds off and on, stars, cell',
           '# frames, the in-squad overlay, the leader and friend marks, element highlights, paging',
           '# and equipment slots), and the scripts the prefabs share. Path ids %d-%d.' % (b, b + 99),
           '# Written by the squad-editing screens\' layout script.',
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % G_ATLAS, '  uint32 m_Layer 0', '  string m_Name "UnitSelectAtlas"',
           '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % G_TEXTURE, '  string m_Name "UnitSelectAtlas"', '  atlastexture unitselect',
           'object %d Material' % G_MATERIAL, '  string m_Name "UnitSelectAtlas"', '  pptr m_Shader 0 %d' % WIDGET_SHADER,
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % G_TEXTURE, '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % G_ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 %d' % S_ATLAS, '  string m_Name ""', '  pptr material 0 %d' % G_MATERIAL,
           '  atlassprites unitselect', '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0',
           script(S_POPUP, 'UnitSelectPopupHandler', 'UI'), script(S_DRAGLIST, 'SquadListDragHandler', 'Battle'),
           script(S_PAGE, 'SquadItemHandler', 'Battle'), script(S_SLOT, 'BattleConfirmSquadUnitItem', 'Battle'),
           script(S_SQUADDATA, 'PlayerSquadData', 'Battle'), script(S_GRID, 'UnitSelectListHandler', 'UI'),
           script(S_CELL, 'UnitSelectListItem', 'UI'), script(S_STARS, 'UnitRarityControlNew', 'UI'),
           script(S_DRAG, 'MXDraggablePanel', 'UI'), script(S_DRAGCONTENTS, 'MXDragPanelContents', 'UI'),
           script(S_SORT, 'SortHandler', 'UI'), script(S_SORTBUTTON, 'SortButtonHandler', 'UI'),
           script(S_DETAIL, 'UnitDetailsLayerHandler', 'UI'), script(S_SKILLS, 'UnitSkillListHandler', 'UI'),
           script(S_TOOLTIP, 'MorvaPopupTooltip', 'UI')]
    return '\n'.join(out) + '\n'


k = Kit(0, G_ATLAS)
first = lambda n: n.comps[0]


def button_with(parent, name, sprite, x, y, w, h, root, function, caption='', price=None, active=True):
    b = parent.add(k.button(name, vp(x, y), (w, h), root, function, active))
    b.add(k.sprite('Background', sprite, (0, 0, 0), (w, h), 4))
    cap = b.add(k.label('Caption', caption, (0, 8 if price is not None else 0, 0), 14, 5))
    pr = b.add(k.label('Price', price, (0, -10, 0), 13, 5, (1, 0.95, 0.6, 1))) if price is not None else None
    return b, cap, pr


def drag_fields(scale):
    """The draggable panel's serialized settings: centred on no child, restricted, momentum and spring."""
    return ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
            '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x %s\n  float y %s\n  float z 0\n'
            '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n  bool repositionClipping 0\n'
            '  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n  int32 showScrollBars 1'
            % (fmtf(float(scale[0])), fmtf(float(scale[1]))))


def stars_row(parent, pos, size=10, gap=2):
    """A star row (UnitRarityControlNew) whose template star is 'size' wide."""
    row = parent.add(Node('Stars', pos))
    root = row.add(Node('StarRoot'))
    # The template star is a node holding its sprite: a clone is set to scale 1 and keeps the
    # sprite's own size.
    star = row.add(Node('Star', active=False))
    star.add(k.sprite('Sprite', 'unit_star', (0, 0, 0), (size, size), 9, behind=0))
    ctl = Comp('Behaviour', (0, S_STARS), refs([('go', 'm_starListRoot', root), ('go', 'm_starobj', star),
                                                ('int', 'm_gap', gap), ('int', 'm_starW', size)]))
    row.comp(ctl)
    return row, ctl


def squad_slot(page, index, x):
    slot = page.add(Node(str(index), (x, 0, 0)))
    slot.comp(Comp('BoxCollider', fields=(64, 64)))
    unit = slot.add(Node('Unit'))
    frame = unit.add(k.sprite('Frame', 'white', (0, 0, 0), (64, 64), 4, (0.85, 0.75, 0.3, 1), own=False))
    # The icon is scaled to 115 by its loader: half that on screen.
    icon = unit.add(Node('IconRoot', scale=(0.5, 0.5, 1))).add(k.texture('Icon', (0, 0, 0), (112, 112), 5))
    level = unit.add(k.label('Level', '', (0, -24, 0), 12, 7))
    promo_bg = unit.add(k.sprite('PromotionBG', 'squad_overlay', (22, 24, 0), (22, 14), 6, active=False))
    promo = unit.add(k.label('Promotion', '', (22, 24, 0), 11, 7))
    leader = unit.add(k.sprite('Leader', 'mark_leader', (-24, 24, 0), (14, 14), 7, active=False))
    friend = unit.add(k.sprite('Friend', 'mark_friend', (-24, 24, 0), (14, 14), 7, active=False))
    stars_row(unit, (0, -36, 0), 8, 1)
    empty = slot.add(Node('Empty'))
    empty.add(k.sprite('Frame', 'cell_empty', (0, 0, 0), (64, 64), 4))
    plus = empty.add(k.label('Plus', '+', (0, 0, 0), 22, 6))
    maxed = empty.add(k.label('Maxed', 'FULL', (0, -20, 0), 10, 6, active=False))
    arrow = slot.add(k.sprite('Arrow', 'btn_page', (0, 42, 0), (14, 14), 8, active=False))
    slot.comp(Comp('Behaviour', (0, S_SLOT), refs([
        ('go', 'm_unitObj', unit), ('go', 'm_emptyFrameObj', empty), ('go', 'm_arrowIconObj', arrow),
        ('go', 'm_plusButton', plus), ('comp', 'm_maxedUnitLabel', first(maxed)), ('comp', 'm_friendIcon', first(friend)),
        ('comp', 'm_leaderIcon', first(leader)), ('comp', 'm_unitIcon', first(icon)), ('comp', 'm_lvlLabel', first(level)),
        ('comp', 'm_promotionLabel', first(promo)), ('go', 'm_promotionBG', promo_bg),
        ('comp', 'm_levelThumbnail', first(frame)), ('bool', 'm_isSquadEdit', True)])))
    slot.comp(Comp('Behaviour', (0, S_BUTTONACTION), lambda: '  pptr m_target 0 %d\n  string m_functionName "OnUnitClicked"\n'
                   '  int32 m_trigger 0\n  bool m_includeChildren 0\n  align' % slot.id))
    # The release ends a drag of the slot's unit (dropped onto another slot).
    slot.comp(Comp('Behaviour', (0, S_BUTTONACTION), lambda: '  pptr m_target 0 %d\n  string m_functionName "OnUnitRelease"\n'
                   '  int32 m_trigger 4\n  bool m_includeChildren 0\n  align' % slot.id))
    return slot


def squad_row(parent, name, pos, grid_ref, marker, active=True):
    """A clipped, draggable row of squad pages (SquadListDragHandler) with its squad data."""
    width = SQUAD_ROW_WIDTH
    row = parent.add(Node(name, pos, active=active))
    row.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (0, 0, width, 90))))
    drag = Comp('Behaviour', (0, S_DRAG), drag_fields((1, 0)))
    row.comp(drag)
    data = Comp('Behaviour', (0, S_SQUADDATA), '')
    row.comp(data)
    page = row.add(Node('Page', active=False))
    slots = [squad_slot(page, i, (i - 2.5) * SQUAD_SLOT_STEP) for i in range(6)]
    for slot in slots:
        slot.scale = (SQUAD_SLOT_SCALE, SQUAD_SLOT_SCALE, 1)
    handler = Comp('Behaviour', (0, S_DRAGLIST), None)
    row.comp(handler)
    page.comp(Comp('Behaviour', (0, S_PAGE), lambda: refs([('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0), ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0)] + [('comp', 'm_squadDragListHandler', handler),
                                                          ('complist', 'm_squadUnitList', slots)])()))
    return row, handler, drag, data, page


# ---------------------------------------------------------------- squad-editing popup
# The popup keeps within view x 71-497, the narrowest (4:3) screen's width: the squad row's
# six slots (64 units, scaled to 56 points, 59 apart) between its paging arrows, and the
# unit grid (six cells 70 apart, the list's own spacing, unscaled: a scaled grid loses its
# cells' frames once dragged) above the Sort, Clear and Battle row, so that the first
# card's stars stay clear of the buttons.
SQUAD_SLOT_STEP = 59
SQUAD_SLOT_SCALE = 0.875
SQUAD_ROW_WIDTH = 360
# The row turns a page by its display width (the list lays its pages out that width plus
# the gap apart): the whole step is the width, the gap none, so that a turned page lands
# where the first stood; the next page's first slot stays past the clip.
SQUAD_PAGE_STEP = SQUAD_ROW_WIDTH + 30
GRID_AT = (284 - 2.5 * 70, 240)
BUTTON_ROW_Y = 300


def write_popup():
    def build(panel, root):
        panel.add(k.sprite('Shade', 'black', (0, 0, 0), (568, 320), 0, (1, 1, 1, 0.6), own=False, behind=12))
        panel.add(k.sprite('Background', 'panel_bg', (0, 0, 0), (556, 308), 1, own=False, behind=10))
        squad_label = panel.add(k.label('SquadLabel', '', vp(284, 18), 16, 5, (1, 0.9, 0.4, 1)))
        title = panel.add(k.label('TeamTitle', '', vp(150, 18), 12, 5, (0.8, 0.85, 1, 1)))
        # Each row's caption over the middle of its two slots, its bonus beside it.
        back_label = panel.add(k.label('BackRow', '', vp(166, 38), 10, 5, (0.8, 0.85, 1, 1)))
        mid_label = panel.add(k.label('MidRow', '', vp(284, 38), 10, 5, (0.8, 0.85, 1, 1)))
        front_label = panel.add(k.label('FrontRow', '', vp(402, 38), 10, 5, (0.8, 0.85, 1, 1)))
        bonus_back = panel.add(k.label('BackBonus', '', vp(210, 38), 9, 5, (0.6, 1, 0.6, 1)))
        bonus_mid = panel.add(k.label('MidBonus', '', vp(328, 38), 9, 5, (0.6, 1, 0.6, 1)))
        bonus_front = panel.add(k.label('FrontBonus', '', vp(446, 38), 9, 5, (0.6, 1, 0.6, 1)))
        grid = Node('UnitGrid', vp(*GRID_AT))
        quest, quest_list, quest_drag, quest_data, _ = squad_row(panel, 'QuestSquadRow', vp(284, 85), grid, None)
        arena, arena_list, arena_drag, arena_data, _ = squad_row(panel, 'ArenaSquadRow', vp(284, 85), grid, None,
                                                                 active=False)
        prev, _, _ = button_with(panel, 'PrevButton', 'btn_common_green_3Parts', 88, 85, 32, 40, root,
                                 'OnPrevSquadClicked', '<')
        nxt, _, _ = button_with(panel, 'NextButton', 'btn_common_green_3Parts', 480, 85, 32, 40, root,
                                'OnNextSquadClicked', '>')
        for b in (prev, nxt):
            b.children[0].comps[0].fields = b.children[0].comps[0].fields.replace('0 %d' % G_ATLAS, '0 202')
        power_label = panel.add(k.label('TeamPowerLabel', '', vp(140, 140), 11, 5, pivot=5))
        power_value = panel.add(k.label('TeamPowerValue', '', vp(150, 140), 12, 5, (1, 0.9, 0.4, 1), pivot=3))
        slots_label = panel.add(k.label('SlotsLeftLabel', '', vp(440, 140), 11, 5, pivot=5))
        slots_value = panel.add(k.label('SlotsLeftValue', '', vp(450, 140), 12, 5, pivot=3))
        list_label = panel.add(k.label('UnitListLabel', '', vp(284, 140), 12, 5, (0.8, 0.85, 1, 1)))
        sort_label = panel.add(k.label('SortLabel', '', vp(150, 175), 11, 5, (1, 0.95, 0.7, 1), pivot=3))
        count_label = panel.add(k.label('UnitCount', '', vp(460, 175), 11, 5, pivot=5))
        # The grid: 6 cells of 70 x 90 per row (its own units) in a clipped, draggable panel.
        panel.add(grid)
        grid.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (175, -5, 420, 96))))
        grid_drag = Comp('Behaviour', (0, S_DRAG), drag_fields((0, 0.7)))
        grid.comp(grid_drag)
        cell = grid.add(Node('Cell', active=False))
        # The card's frame and stars; the caption under them stays out of it, so the
        # bottom row's cards leave the Clear button below them its taps.
        cell.comp(Comp('BoxCollider', fields=(64, 72)))
        cell.comp(Comp('Behaviour', (0, S_DRAGCONTENTS), lambda: refs([('comp', 'draggablePanel', grid_drag),
                                                                        ('comp', 'panel', first(grid))])()))
        # A long press (2 s) on a cell raises the tooltip's press event: the cell's details.
        cell.comp(Comp('Behaviour', (0, S_TOOLTIP), refs([('float', 'm_maxDelayTime', 2)])))
        frame = cell.add(Node('UnitFrame'))
        frame.add(k.sprite('Frame', 'cell_frame', (0, 6, 0), (62, 62), 4))
        # The icon is scaled to 110 by its loader: half that on screen.
        icon = frame.add(Node('IconRoot', (0, 6, 0), (0.5, 0.5, 1))).add(k.texture('Icon', (0, 0, 0), (110, 110), 5))
        level_thumb = frame.add(k.sprite('LevelBadge', 'white', (-18, -18, 0), (24, 12), 6, (0.2, 0.2, 0.3, 1), own=False))
        level = frame.add(k.label('Level', '', (-18, -18, 0), 10, 7))
        promo_bg = frame.add(k.sprite('PromotionBG', 'squad_overlay', (20, 28, 0), (20, 12), 6, active=False))
        promo = frame.add(k.label('Promotion', '', (20, 28, 0), 10, 7))
        leader = frame.add(k.sprite('Leader', 'mark_leader', (-22, 28, 0), (12, 12), 7, active=False))
        friend = frame.add(k.sprite('Friend', 'mark_friend', (-22, 28, 0), (12, 12), 7, active=False))
        _, cell_stars = stars_row(frame, (0, -32, 0), 9, 1)
        bottom = frame.add(k.label('Bottom', '', (0, -42, 0), 10, 7, (1, 0.95, 0.6, 1)))
        empty = cell.add(k.sprite('Empty', 'cell_empty', (0, 6, 0), (62, 62), 3, active=False))
        overlay = cell.add(k.sprite('InSquad', 'squad_overlay', (0, 6, 0), (62, 62), 8, (1, 1, 1, 0.6), active=False))
        grid_handler = Comp('Behaviour', (0, S_GRID), None)
        cell.comp(Comp('Behaviour', (0, S_CELL), lambda: refs([('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0), ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0), ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0)] + [
            ('comp', 'm_imgIcon', first(icon)), ('comp', 'm_unitSelectListHandler', grid_handler),
            ('go', 'm_friendEmptyFrame', empty), ('go', 'm_unitFrame', frame), ('comp', 'm_labelBottom', first(bottom)),
            ('comp', 'm_unitRarityControl', cell_stars), ('comp', 'm_labelLevel', first(level)),
            ('comp', 'm_levelThumbnail', first(level_thumb)), ('go', 'm_squadOverlay', overlay),
            ('go', 'm_promotionBG', promo_bg), ('go', 'm_leaderIcon', leader), ('go', 'm_friendIcon', friend),
            ('comp', 'm_labelSelectedNumber', None), ('comp', 'm_promotionLabel', first(promo))])()))
        marker = panel.add(Node('UnitListMarker', vp(284, GRID_AT[1])))
        grid_handler.fields = lambda: refs([
            ('go', 'm_listItemTemplate', cell), ('comp', 'm_panel', None), ('int', 'm_numItemPerRow', 6), ('int', 'm_visibleRow', 2), ('comp', 'm_labelSort', first(sort_label)),
            ('comp', 'm_labelUnitCount', first(count_label)), ('comp', 'm_popupHandler', root.comps[0])])()
        grid.comp(grid_handler)
        for lst in (quest_list, arena_list):
            lst.fields = (lambda l: lambda: refs([
                ('go', 'm_listItemTemplate', l[1]), ('comp', 'm_panel', None),
                ('comp', 'm_unitSelectListHandler', grid_handler),
                ('int', 'm_displayWidthSize', SQUAD_PAGE_STEP), ('int', 'm_displayWidthGap', 0),
                ('go', 'm_leftArrowBtn', prev), ('go', 'm_rightArrowBtn', nxt), ('go', 'm_itemTemplate', l[1]),
                ('go', 'm_refUnitListPosition', marker)])())((lst, quest.children[0] if lst is quest_list
                                                              else arena.children[0]))
        sort, _, _ = button_with(panel, 'SortButton', 'btn_sort', 50, BUTTON_ROW_Y, 60, 30, root, 'OnSortClicked')
        sort.comps.insert(2, Comp('Behaviour', (0, S_BUTTONACTION),
                                  lambda: '  pptr m_target 0 %d\n  string m_functionName "OnSortPressed"\n'
                                          '  int32 m_trigger 3\n  bool m_includeChildren 0\n  align' % root.id))
        clear, clear_cap, _ = button_with(panel, 'ClearButton', 'btn_common_green_3Parts', 130, BUTTON_ROW_Y, 80, 28, root,
                                          'OnClearUnits')
        clear.children[0].comps[0].fields = clear.children[0].comps[0].fields.replace('0 %d' % G_ATLAS, '0 202')
        # Sort and Clear are one row at the bottom left corner: held there together, Clear
        # keeps its place beside Sort on a narrower screen.
        sort.edge = clear.edge = 'BottomLeft'
        back, _, _ = button_with(panel, 'BackButton', 'btn_common_green_3Parts', 30, 18, 44, 24, root, 'OnBackClicked',
                                 'Back')
        back.children[0].comps[0].fields = back.children[0].comps[0].fields.replace('0 %d' % G_ATLAS, '0 202')
        confirm, confirm_cap, _ = button_with(panel, 'ConfirmButton', 'btn_common_green_3Parts', 510, BUTTON_ROW_Y, 90, 30,
                                              root, 'OnPartyCloseClicked')
        confirm.children[0].comps[0].fields = confirm.children[0].comps[0].fields.replace('0 %d' % G_ATLAS, '0 202')
        highlight = panel.add(k.sprite('TutorialHighlight', 'element_highlight', vp(284, 38), (380, 16), 2,
                                       (1, 1, 1, 0.4), active=False))
        return [('comp', 'm_battleSquadData', quest_data), ('comp', 'm_arenaSquadData', arena_data),
                ('comp', 'm_battleSquadListHandler', quest_list), ('comp', 'm_pvpSquadListHandler', arena_list),
                ('comp', 'm_battleSquadPanel', quest_drag), ('comp', 'm_pvpSquadPanel', arena_drag),
                ('comp', 'm_squadLabel', first(squad_label)), ('go', 'm_templateList', grid), ('go', 'm_btnSort', sort),
                ('go', 'm_btnNext', nxt), ('go', 'm_btnPrev', prev), ('comp', 'm_teamPowerLabel', first(power_label)),
                ('comp', 'm_teamPowerValue', first(power_value)), ('comp', 'm_slotsLeftLabel', first(slots_label)),
                ('comp', 'm_slotsLeftValue', first(slots_value)), ('comp', 'm_unitListLabel', first(list_label)),
                ('comp', 'm_teamTitleLabel', first(title)), ('comp', 'm_backLabel', first(back_label)),
                ('comp', 'm_midLabel', first(mid_label)), ('comp', 'm_frontLabel', first(front_label)),
                ('comp', 'm_bonusBackLabel', first(bonus_back)), ('comp', 'm_bonusMidLabel', first(bonus_mid)),
                ('comp', 'm_bonusFrontLabel', first(bonus_front)), ('comp', 'm_clearAllLabel', first(clear_cap)),
                ('go', 'm_btnEnterBattle', confirm), ('comp', 'm_lblConfirmBattle', first(confirm_cap)),
                ('go', 'm_tutorialHighlightContainer', highlight)]
    root = layer('UnitSelectPopup', S_POPUP, True, build)
    return write_prefab(root, 40000, [
        '# The squad-editing popup before a battle (UiLayers/UnitSelectPopup, UnitSelectPopupHandler):',
        '# over a darkened view a navy panel with the squad\'s name, the row captions and bonuses, the',
        '# quest squad row (a clipped, draggable SquadListDragHandler of pages of six',
        '# BattleConfirmSquadUnitItem slots, with its PlayerSquadData) and the hidden arena row, the',
        '# paging buttons at (88, 85) and (480, 85), the team power and slots in use, the sort caption',
        '# and unit count, the unit grid (UnitSelectListHandler: six cells of 70 x 90 per row on a',
        '# clipped MXDraggablePanel, the first row at (%g, %g), (%g, %g) ...), the sort' % (
            GRID_AT[0], GRID_AT[1], GRID_AT[0] + 70, GRID_AT[1]),
        '# button at (50, %d), clear at (130, %d), back at (30, 18) and confirm at (510, %d).' % (
            (BUTTON_ROW_Y,) * 3),
        '# Path ids 40000-40999. Written by the squad-editing screens\' layout script.'])


# ---------------------------------------------------------------- sort popup
SORT_BUTTONS = [  # (kind, object name, caption, x, y)
    (0, 'New', 'Newest', 116, 80), (1, 'Level', '', 200, 80), (3, 'Rarity', '', 284, 80),
    (4, 'Atk', '', 368, 80), (5, 'Def', '', 452, 80), (2, 'HP', '', 200, 120), (6, 'Rec', '', 284, 120)]
ELEMENTS = ['Earth', 'Air', 'Fire', 'Water', 'Dark', 'Light']


def write_sort():
    def build(panel, root):
        panel.add(k.sprite('Shade', 'black', (0, 0, 0), (568, 320), 0, (1, 1, 1, 0.5), own=False, behind=12))
        panel.add(k.sprite('Background', 'unitselect_panel', vp(284, 160), (460, 270), 1, behind=10))
        title = panel.add(k.label('Title', '', vp(284, 40), 18, 5, (1, 0.9, 0.4, 1)))
        kinds = [None] * 7
        for kind, name, caption, x, y in SORT_BUTTONS:
            b = panel.add(k.button(name, vp(x, y), (78, 30), root, 'OnSortClick'))
            bg = b.add(k.sprite('Background', 'btn_common_green_small_3Parts', (0, 0, 0), (78, 30), 4))
            cap = b.add(k.label('Label', caption, (0, 0, 0), 12, 5))
            b.comp(Comp('Behaviour', (0, S_SORTBUTTON), refs([
                ('bool', 'm_isTypeButton', True), ('comp', 'm_MainButtonBG', first(bg)), ('comp', 'm_Label', first(cap)),
                ('comp', 'm_Highlight', None)])))
            kinds[kind] = b.comps[-1]
        panel.add(k.label('ElementsCaption', 'Elements', vp(284, 160), 12, 5, (0.8, 0.85, 1, 1)))
        toggles = []
        for j, name in enumerate(ELEMENTS):
            b = panel.add(k.button(name, vp(134 + j * 60, 200), (52, 30), root, 'OnElementClick'))
            hl = b.add(k.sprite('Highlight', 'element_highlight', (0, 0, 0), (56, 34), 3, active=False))
            b.add(k.sprite('Background', 'btn_page', (0, 0, 0), (50, 28), 4))
            cap = b.add(k.label('Label', name, (0, 0, 0), 11, 5))
            b.comp(Comp('Behaviour', (0, S_SORTBUTTON), refs([
                ('bool', 'm_isTypeButton', False), ('comp', 'm_MainButtonBG', None), ('comp', 'm_Label', first(cap)),
                ('comp', 'm_Highlight', first(hl))])))
            toggles.append(b.comps[-1])
        ok, ok_cap, _ = button_with(panel, 'OkButton', 'btn_common_green_3Parts', 284, 270, 90, 32, root,
                                    'OnBackButtonClick')
        ok.children[0].comps[0].fields = ok.children[0].comps[0].fields.replace('0 %d' % G_ATLAS, '0 202')
        return [('complist', 'm_SortTypeButtons', kinds), ('complist', 'm_SortElemButtons', toggles),
                ('comp', 'm_titleLabel', first(title)), ('comp', 'm_okButtonLabel', first(ok_cap))]
    root = layer('SortPopup', S_SORT, True, build)
    return write_prefab(root, 48000, [
        '# The sort popup (UiLayers/SortPopup, SortHandler): a navy panel with the title, seven',
        '# sort-kind buttons (SortButtonHandler: New, Level, Rarity, Atk and Def across y 80, HP at',
        '# (200, 120) and Rec at (284, 120)), six element toggles across y 200 (Earth, Air, Fire,',
        '# Water, Dark, Light, each with its highlight) and the OK button at (284, 270).',
        '# Path ids 48000-48299. Written by the squad-editing screens\' layout script.'])


# ---------------------------------------------------------------- unit details popup
def write_detail():
    def build(panel, root):
        panel.add(k.sprite('Shade', 'black', (0, 0, 0), (568, 320), 0, (1, 1, 1, 0.6), own=False, behind=12))
        panel.add(k.sprite('Background', 'unitselect_panel', vp(284, 160), (460, 280), 1, behind=10))
        title = panel.add(k.label('Title', '', vp(284, 36), 18, 5, (1, 0.9, 0.4, 1)))
        icon = panel.add(k.texture('Icon', vp(130, 110), (80, 80), 4))
        friend = panel.add(k.sprite('Friend', 'mark_friend', vp(96, 76), (16, 16), 6, active=False))
        leader = panel.add(k.sprite('Leader', 'mark_leader', vp(164, 76), (16, 16), 6, active=False))
        name = panel.add(k.label('Name', '', vp(300, 70), 16, 5))
        level = panel.add(k.label('Level', '', vp(300, 92), 13, 5))
        _, stars = stars_row(panel, vp(300, 112), 12, 2)
        captions, values = [], []
        for i, key in enumerate(['Atk', 'Def', 'Rec', 'Hp']):
            captions.append(panel.add(k.label(key + 'Caption', '', vp(110 + i * 100, 160), 12, 5, pivot=5)))
            values.append(panel.add(k.label(key + 'Value', '', vp(120 + i * 100, 160), 12, 5, (1, 0.9, 0.4, 1), pivot=3)))
        equip = []
        for i, (key, fn) in enumerate([('Weapon', 'OnWeaponButtonClicked'), ('Armor', 'OnArmorButtonClicked'),
                                       ('Accessory', 'OnAccesoryButtonClicked')]):
            b = panel.add(k.button(key, vp(130 + i * 60, 210), (44, 44), root, fn))
            empty = b.add(k.sprite('Empty', 'equip_empty', (0, 0, 0), (44, 44), 4))
            tex = b.add(k.texture('Icon', (0, 0, 0), (40, 40), 5))
            equip.append((empty, tex))
        skills = panel.add(Node('Skills', vp(400, 200)))
        skills.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (0, -30, 160, 100))))
        row = skills.add(Node('SkillRow', active=False))
        row.add(k.sprite('Frame', 'btn_page', (0, 0, 0), (150, 20), 4))
        skill_list = Comp('Behaviour', (0, S_SKILLS), refs([('go', 'm_listItemTemplate', row), ('comp', 'm_panel', None),
                                                            ('int', 'm_displayHeight', 20), ('int', 'm_gapHeight', 4)]))
        skills.comp(skill_list)
        button_with(panel, 'CloseButton', 'btn_page', 500, 36, 40, 28, root, 'OnCloseClicked', 'X')
        return [('comp', 'm_popupTitleLabel', first(title)), ('comp', 'm_unitIconTexture', first(icon)),
                ('go', 'm_friendIconObj', friend), ('go', 'm_leaderIconObj', leader), ('comp', 'm_labelLevel', first(level)),
                ('comp', 'm_unitStarControl', stars), ('comp', 'm_unitNameLabel', first(name)),
                ('comp', 'm_unitAtkValue', first(values[0])), ('comp', 'm_unitDefValue', first(values[1])),
                ('comp', 'm_unitRecValue', first(values[2])), ('comp', 'm_unitHpValue', first(values[3])),
                ('comp', 'm_labelAtk', first(captions[0])), ('comp', 'm_labelDef', first(captions[1])),
                ('comp', 'm_labelRec', first(captions[2])), ('comp', 'm_labelHp', first(captions[3])),
                ('comp', 'm_weaponSprite', first(equip[0][0])), ('comp', 'm_armorSprite', first(equip[1][0])),
                ('comp', 'm_accessorySprite', first(equip[2][0])), ('comp', 'm_weaponTexture', first(equip[0][1])),
                ('comp', 'm_armorTexture', first(equip[1][1])), ('comp', 'm_accessoryTexture', first(equip[2][1])),
                ('comp', 'm_unitSkillListHandler', skill_list)]
    root = layer('UnitDetailPopup', S_DETAIL, True, build)
    return write_prefab(root, 48300, [
        '# The unit details popup (UiLayers/UnitDetailPopup, UnitDetailsLayerHandler): a navy panel',
        '# with the title, the unit\'s thumbnail with its friend and leader badges, name, level and',
        '# stars, the four stats, the weapon, armour and accessory slots and the clipped skill list',
        '# (UnitSkillListHandler); close at (500, 36). Path ids 48300-48599. Written by the',
        '# squad-editing screens\' layout script.'])


# ---------------------------------------------------------------- star row
def write_star_row():
    root = Node('UnitStarRow')
    star_root = root.add(Node('StarRoot'))
    # The template star is a node holding its sprite: a clone is set to scale 1 and keeps the
    # sprite's own size.
    star = root.add(Node('Star', active=False))
    star.add(k.sprite('Sprite', 'unit_star', (0, 0, 0), (20, 20), 9, behind=0))
    root.comp(Comp('Behaviour', (0, S_STARS), refs([('go', 'm_starListRoot', star_root), ('go', 'm_starobj', star),
                                                    ('int', 'm_gap', 4), ('int', 'm_starW', 20)])))
    return write_prefab(root, 48600, [
        '# The star row (UIElement/UnitStarRow): UnitRarityControlNew with its inactive template star,',
        '# 20 wide, the stars 24 apart under the star root. Path ids 48600-48699. Written by the',
        '# squad-editing screens\' layout script.'])


def save(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(text)


save('content/game/prefabs/Atlases/UnitSelectAtlas.txt', write_atlas())
save('content/game/prefabs/UiLayers/UnitSelectPopup.txt', write_popup())
save('content/game/prefabs/UiLayers/SortPopup.txt', write_sort())
save('content/game/prefabs/UiLayers/UnitDetailPopup.txt', write_detail())
save('content/game/prefabs/UIElement/UnitStarRow.txt', write_star_row())
