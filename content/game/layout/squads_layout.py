#!/usr/bin/env python3
# Writes the squad screens' content texts from one layout: their atlas with the scripts
# the prefabs share (content/game/prefabs/Atlases/SquadsAtlas.txt, path ids 56200-56299),
# the squad selection layer (prefabs/UiLayers/SquadSelectionLayer.txt, 56300-56549), the
# party setup layer (PartysetupLayer.txt) and the evolution, promotion and how-to-get
# popups (UnitEvolveDetailsPopup.txt, UnitPromotionDetailsPopup.txt, UnitHowToGetPopup.txt)
# in 56550-56999, and the unit selection layer (UnitSelectLayer.txt, its script and objects in
# 91000-91299). Run from the repository's root after editing a position, a sprite or a
# reference: python3 content/game/layout/squads_layout.py
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from widget_prefabs import (S_ATLAS, S_BUTTONACTION, S_PANEL, WIDGET_SHADER, Comp, Kit, Node, Writer, layer,  # noqa: E402
                            panel_fields, refs, vp, write_prefab)

# The atlas file's block: the atlas and the squad screens' scripts.
BASE = 56200
G_TEXTURE, G_MATERIAL, G_ATLAS = BASE + 2, BASE + 3, BASE + 5
(S_LAYER, S_CAROUSEL, S_CELL, S_SLOT, S_UNITLIST, S_SQUADDATA, S_SQUADPANEL, S_STARS, S_SLIDE, S_TABS,
 S_TAB, S_PARTY, S_ITEMSLOT, S_DETAILS, S_EVOLVE, S_PROMOTE, S_HOWTO, S_HOWTOLIST,
 S_PREFABVIEW) = range(BASE + 10, BASE + 29)

CELLS = [
    # name x y w h r g b [flat|label ...]
    ('btn_common_3Parts', 0, 0, 64, 32, 60, 110, 190), ('btn_common_press_3Parts', 64, 0, 64, 32, 30, 60, 120),
    ('small_tab_selected', 128, 0, 32, 24, 240, 200, 70), ('small_tab_unselected', 160, 0, 32, 24, 90, 100, 140),
    ('squad_slot_frame', 192, 0, 32, 32, 200, 170, 90), ('squad_slot_empty', 224, 0, 32, 32, 55, 65, 95),
    ('mark_leader_squad', 0, 32, 32, 16, 250, 200, 40, 'label LEADER'),
    ('mark_ally_squad', 32, 32, 32, 16, 60, 200, 255, 'label ALLY'),
    ('squad_arrow_left', 64, 32, 24, 32, 230, 230, 240, 'arrow_left'),
    ('squad_arrow_right', 88, 32, 24, 32, 230, 230, 240, 'arrow_right'),
    ('squad_star', 112, 32, 16, 16, 250, 210, 40, 'star'), ('squad_desc_panel', 128, 32, 48, 48, 35, 45, 85),
    ('squad_window_panel', 176, 32, 48, 48, 28, 38, 70), ('squad_level_bg', 224, 32, 32, 16, 20, 20, 30),
    ('select_earth', 0, 80, 32, 32, 150, 110, 60), ('select_air', 32, 80, 32, 32, 120, 220, 190),
    ('select_fire', 64, 80, 32, 32, 230, 70, 40), ('select_water', 96, 80, 32, 32, 50, 120, 230),
    ('select_dark', 128, 80, 32, 32, 130, 60, 170), ('select_light', 160, 80, 32, 32, 240, 220, 120),
    ('squad_rank_bg', 192, 80, 32, 16, 120, 40, 40), ('squad_shade', 224, 80, 16, 16, 0, 0, 0, 'flat'),
    ('btn_popUp_close', 0, 112, 24, 16, 200, 60, 60, 'label X'),
    ('btn_popUp_close_press', 24, 112, 24, 16, 120, 30, 30, 'label X'),
]
EFFECTS = ['select_earth', 'select_air', 'select_fire', 'select_water', 'select_dark', 'select_light']


def atlas_line():
    parts = ['256 128']
    for c in CELLS:
        s = '%s %d %d %d %d %d %d %d 255' % c[:8]
        if len(c) > 8:
            s += ' ' + c[8]
        parts.append(s)
    return 'atlas squads "%s"' % '; '.join(parts)


def script(pid, name, folder='UI', assembly='Morva.dll'):
    return '\n'.join([
        'object %d RiziScript' % pid, '  string m_Name "%s"' % name, '  string m_Script ""',
        '  string m_PathName "Assets/Scripts/%s/%s.cs"' % (folder, name), '  int32 m_ExecutionOrder 0',
        '  uint32 m_PropertiesHash 0', '  string m_ClassName "%s"' % name, '  string m_Namespace ""',
        '  string m_AssemblyName "%s"' % assembly, '  bool m_IsEditorScript 0', '  align'])


def write_atlas():
    b = BASE
    out = ['# The squad screens\' atlas (Atlases/SquadsAtlas): a cell per sprite of the squad selection',
           '# layer, one hue per role (the common button and its pressed state, the tabs on and off,',
           '# slot frames, the leader and ally marks, arrows, stars, window panels, the six element',
           '# selection effects), and the scripts the squad prefabs use. Path ids %d-%d.' % (b, b + 99),
           '# Written by scripts/squads_layout.py.',
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % G_ATLAS, '  uint32 m_Layer 0', '  string m_Name "SquadsAtlas"',
           '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % G_TEXTURE, '  string m_Name "SquadsAtlas"', '  atlastexture squads',
           'object %d Material' % G_MATERIAL, '  string m_Name "SquadsAtlas"', '  pptr m_Shader 0 %d' % WIDGET_SHADER,
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % G_TEXTURE, '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % G_ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 %d' % S_ATLAS, '  string m_Name ""', '  pptr material 0 %d' % G_MATERIAL,
           '  atlassprites squads', '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0',
           script(S_LAYER, 'SquadSelectionHandler'), script(S_CAROUSEL, 'SquadListHandler'),
           script(S_CELL, 'SquadItem'), script(S_SLOT, 'SquadUniItem'), script(S_UNITLIST, 'UnitListHandler', 'Battle'),
           script(S_SQUADDATA, 'PlayerSquadData', 'Battle'), script(S_SQUADPANEL, 'SquadDraggablePanel'),
           script(S_STARS, 'UnitRarityControlNew'), script(S_SLIDE, 'GUIMenuSlide'),
           script(S_TABS, 'SquadTabListHandler'), script(S_TAB, 'SquadTabListItem'),
           script(S_PARTY, 'PartysetupLayerHandler'), script(S_ITEMSLOT, 'ManageItemEquipSlot', 'Battle'),
           script(S_DETAILS, 'UnitDetailsLayerHandler'), script(S_EVOLVE, 'UnitEvolvePopupHandler'),
           script(S_PROMOTE, 'UnitPromotionDetailsHandler'), script(S_HOWTO, 'UnitHowToGetPopupHandler'),
           script(S_HOWTOLIST, 'HowToGetListMenu'), script(S_PREFABVIEW, 'UnitPrefabTestHandler', 'Debug')]
    return '\n'.join(out) + '\n'


k = Kit(0, G_ATLAS)
first = lambda n: n.comps[0]


def slide_fields(direction):
    # Rests in place (no slide on start), slides from the side given, 0 delay, no sound.
    return ('  int32 m_slideOnStart 0\n  bool m_useWidgetBound 0\n  align\n  vector3 m_offset 0 0 0\n'
            '  int32 m_directionFrom %d\n  float m_delay 0\n  bool m_playSound 0\n  align' % direction)


def drag_fields():
    """The squad panel's settings: no centring on a child, restricted, momentum and spring, horizontal."""
    return ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 0\n'
            '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 1\n  float y 0\n  float z 0\n'
            '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n  bool repositionClipping 0\n'
            '  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n  int32 showScrollBars 1')


def button(parent, name, pos, size, target, function, sprite='btn_common_3Parts', caption='', ours=True, press=None):
    b = parent.add(k.button(name, pos, size, target, function))
    b.add(k.sprite('Background', sprite, (0, 0, 0), size, 4, own=ours))
    cap = b.add(k.label('Caption', caption, (0, 0, 0), 13, 6))
    return b, cap


def stars(parent, pos, size=9, gap=1):
    row = parent.add(Node('Stars', pos))
    star_root = row.add(Node('StarRoot'))
    # The template star is a node holding its sprite: a clone is set to scale 1 and keeps the
    # sprite's own size.
    star = row.add(Node('Star', active=False))
    star.add(k.sprite('Sprite', 'squad_star', (0, 0, 0), (size, size), 9, behind=0))
    ctl = Comp('Behaviour', (0, S_STARS), refs([('go', 'm_starListRoot', star_root), ('go', 'm_starobj', star),
                                                ('int', 'm_gap', gap), ('int', 'm_starW', size)]))
    row.comp(ctl)
    return row, ctl


def slot_template(units):
    slot = units.add(Node('Slot', active=False))
    slot.comp(Comp('BoxCollider', fields=(74, 64)))
    slot.add(k.sprite('Frame', 'squad_slot_empty', (0, 0, 0), (74, 64), 2))
    effects = slot.add(Node('Effects'))
    effect_nodes = [effects.add(k.sprite(e, e, (0, 0, 0), (78, 68), 1, active=False, behind=4)) for e in EFFECTS]
    icon = slot.add(Node('Icon'))
    icon.add(k.sprite('IconFrame', 'squad_slot_frame', (0, 0, 0), (70, 60), 3))
    tex = icon.add(Node('IconRoot', scale=(0.5, 0.5, 1))).add(k.texture('IconTexture', (0, 0, 0), (112, 112), 5))
    level_bg = slot.add(k.sprite('LevelBg', 'squad_level_bg', (10, -22, 0), (40, 14), 6))
    level = slot.add(k.label('Level', '', (10, -22, 0), 11, 8))
    rank_bg = slot.add(k.sprite('RankBg', 'squad_rank_bg', (24, 22, 0), (24, 14), 6, active=False))
    rank = slot.add(k.label('Rank', '', (24, 22, 0), 11, 8))
    number = slot.add(k.label('SlotNumber', '', (-28, 22, 0), 11, 8, (1, 1, 0.7, 1)))
    star_row, star_ctl = stars(slot, (-14, -22, 0))
    mark = slot.add(Node('Mark', (0, 38, 0), active=False))
    mark.add(k.sprite('MarkBg', 'squad_level_bg', (0, 0, 0), (64, 14), 7))
    mark.add(k.label('MarkText', '', (0, 0, 0), 11, 9, (1, 0.85, 0.3, 1)))
    slot.comp(Comp('Behaviour', (0, S_SLOT), refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
        ('go', 'm_leaderIndicator', mark), ('go', 'm_unitModel', None),
        ('comp', 'm_labelSlotPos', first(number)), ('comp', 'm_valueLabelLevel', first(level)),
        ('comp', 'm_valueLabelPromoteRank', first(rank)), ('go', 'm_imageLevelBg', level_bg),
        ('go', 'm_imagePromoteBg', rank_bg), ('go', 'm_unitIcon', icon), ('comp', 'm_textureUnitIcon', first(tex)),
        ('comp', 'm_unitRarityControlNew', star_ctl), ('go', 'm_selecteEffectRoot', effects),
        ('complist', 'm_selectedEffectList', effect_nodes)])))
    return slot


def cell_template(carousel):
    cell = carousel.add(Node('SquadCell', active=False))
    cell.comp(Comp('Behaviour', (0, S_CELL), refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0)])))
    units = cell.add(Node('Units', (-SLOT_STEP, 0, 0)))
    slot = slot_template(units)
    units.comp(Comp('Behaviour', (0, S_UNITLIST), lambda: refs([
        ('go', 'm_listItemTemplate', slot), ('comp', 'm_panel', None),
        ('int', 'm_itemPerRow', 3), ('int', 'displayCellW', SLOT_STEP), ('int', 'm_gapWidth', 0),
        ('int', 'displayCellH', 70), ('int', 'm_gapHeight', 0)])() +
        '\n  color m_initClipRange 0 0 0 0\n  color m_defClipRange 0 0 0 0\n  int32 realCellNum 0'))
    return cell


WINDOW_LIFT = 10
# The layer keeps within view x 71-497, the narrowest (4:3) screen's width, as the game
# places it: the windows are moved by the layer itself (down under the header's bar, slid
# in from their sides), so nothing of theirs is anchored. The left window (view x 71-303)
# holds the squad caption between the carousel's arrows, the carousel (three slots a row,
# SLOT_STEP apart) and the leader lines; the unit's window (312-492) stands right of it,
# the swap, set-leader and unit-detail buttons below it.
SLOT_STEP = 76
LEFT_X = 187
LEFT_W = 232
DESC_X = 402
DESC_W = 180
DX = DESC_X - 440  # the unit window's lines keep their places within it


def write_layer():
    def build(panel, root):
        main = panel.add(Node('Main'))
        main.add(k.sprite('Shade', 'squad_shade', (0, 0, 0), (568, 320), 0, (1, 1, 1, 0.85), behind=14))
        # Both windows sit WINDOW_LIFT above their places; the layer opened from the battle
        # confirmation moves them down by as much, under the header's bar.
        left = main.add(Node('LeftWindow', (0, WINDOW_LIFT, 0)))
        left.anchored = False  # the layer moves both windows down under the header's bar
        left.comp(Comp('Behaviour', (0, S_SLIDE), slide_fields(2)))
        left.add(k.sprite('Window', 'squad_window_panel', vp(LEFT_X, 170), (LEFT_W, 230), 1, behind=12))
        caption = left.add(k.label('SquadCaption', '', vp(LEFT_X, 70), 16, 6, (1, 0.9, 0.4, 1)))
        # The carousel: one cell per squad, a cell's step 600 (the neighbours stay off screen).
        # The panel rests at its parent's origin: the arrows' glide measures from there.
        carousel = left.add(Node('CarouselPlace', vp(LEFT_X, 150))).add(Node('Carousel'))
        carousel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (0, -35, LEFT_W - 4, 160))))
        carousel.comp(Comp('Behaviour', (0, S_SQUADPANEL), drag_fields()))
        data = Comp('Behaviour', (0, S_SQUADDATA), '')
        carousel.comp(data)
        cell = cell_template(carousel)
        carousel_ctl = Comp('Behaviour', (0, S_CAROUSEL), lambda: refs([
            ('go', 'm_listItemTemplate', cell), ('comp', 'm_panel', None),
            ('int', 'm_displayCellW', 560), ('int', 'm_gapWidth', 40)])())
        carousel.comp(carousel_ctl)
        # The carousel's arrows either side of the squad's caption, in the window that moves.
        larrow, _ = button(left, 'LeftArrow', vp(LEFT_X - 84, 70), (24, 30), carousel, 'OnLeftButtonClicked',
                           'squad_arrow_left')
        rarrow, _ = button(left, 'RightArrow', vp(LEFT_X + 84, 70), (24, 30), carousel, 'OnRightButtonClicked',
                           'squad_arrow_right')
        leader_cost = left.add(k.label('LeaderCostCaption', '', vp(LEFT_X - 70, 262), 11, 6, (0.8, 0.85, 1, 1)))
        leader_skill = left.add(k.label('LeaderSkillCaption', '', vp(LEFT_X - 70, 276), 11, 6, (0.8, 0.85, 1, 1)))
        leader_name = left.add(k.label('LeaderSkillName', '', vp(LEFT_X + 40, 276), 11, 6, (1, 0.9, 0.4, 1)))
        leader_desc = left.add(k.label('LeaderSkillDesc', '', vp(LEFT_X, 292), 10, 6, width=LEFT_W - 12))

        desc = main.add(Node('DescWindow', (0, WINDOW_LIFT, 0)))
        desc.anchored = False
        desc.comp(Comp('Behaviour', (0, S_SLIDE), slide_fields(3)))
        desc.add(k.sprite('Window', 'squad_desc_panel', vp(DESC_X, 160), (DESC_W, 220), 1, behind=12))
        icon = desc.add(Node('IconRoot', vp(382 + DX, 78), (0.3, 0.3, 1))).add(k.texture('Icon', (0, 0, 0), (112, 112), 5))
        name = desc.add(k.label('UnitName', '', vp(455 + DX, 68), 13, 6, (1, 0.9, 0.4, 1)))
        klass = desc.add(k.label('UnitClass', '', vp(455 + DX, 84), 11, 6))
        star_row, star_ctl = stars(desc, vp(430 + DX, 100))
        lines = []
        for i, (cap, key) in enumerate((('Hp', 'HP'), ('Atk', 'ATK'), ('Def', 'DEF'), ('Rec', 'REC'))):
            y = 118 + 16 * i
            lines.append((desc.add(k.label('Label' + cap, '', vp(395 + DX, y), 11, 6, (0.8, 0.85, 1, 1))),
                          desc.add(k.label('Value' + cap, '', vp(480 + DX, y), 11, 6))))
        cost = desc.add(k.label('ValueCost', '', vp(DESC_X, 186), 11, 6, (1, 0.8, 0.5, 1)))
        skill_name = desc.add(k.label('SkillName', '', vp(DESC_X, 202), 11, 6, (1, 0.9, 0.4, 1)))
        skill_desc = desc.add(k.label('SkillDesc', '', vp(DESC_X, 218), 10, 6, width=DESC_W - 12))
        special = desc.add(k.label('SpecialCaption', '', vp(DESC_X, 236), 10, 6, (0.8, 0.85, 1, 1)))
        special_value = desc.add(k.label('SpecialValue', '', vp(DESC_X, 250), 10, 6, width=DESC_W - 12))

        # Swap, set leader and the unit's details in a row under the unit's window (view x
        # 307-497), unanchored: the row fits the narrowest screen as it stands.
        swap, _ = button(main, 'SwapButton', vp(339, 290), (64, 28), root, 'onSwapUnitClicked')
        leader, _ = button(main, 'SetLeaderButton', vp(413, 290), (72, 28), root, 'onSetLeaderButtonClicekd')
        swap.anchored = leader.anchored = False
        # Tabs: one per squad under the window, 78 apart.
        tabs = main.add(Node('Tabs', vp(60, 45)))
        tab = tabs.add(Node('Tab', active=False))
        bg = tab.add(k.sprite('Background', 'small_tab_unselected', (0, 0, 0), (1, 24), 3))
        bg.scale = (68, 24, 1)
        bg.comp(Comp('BoxCollider', fields=(1, 1)))
        bg.comp(Comp('Behaviour', (0, S_BUTTONACTION), lambda: '  pptr m_target 0 %d\n  string m_functionName '
                     '"OnThisItemSelected"\n  int32 m_trigger 0\n  bool m_includeChildren 0\n  align' % tab.id))
        tab_caption = tab.add(k.label('Caption', '', (0, 0, 0), 11, 6))
        tab.comp(Comp('Behaviour', (0, S_TAB), lambda: refs([
            ('int', 'm_dataIndex', 0),
            ('comp', 'm_bgSprite', first(bg)), ('comp', 'm_labelSquadTab', first(tab_caption))])()))
        tab_list = Comp('Behaviour', (0, S_TABS), lambda: refs([('go', 'm_listItemTemplate', tab), ('comp', 'm_panel', None)])())
        tabs.comp(tab_list)
        tabs.active = False  # the caption names the squad; the tabs stay for a layout that shows them
        # The picked unit's detail screen, beside the swap and set-leader buttons; its ids
        # come from a block of its own (45900-45919), the layer's being full.
        detail, _ = button(main, 'UnitDetailButton', vp(476, 290), (42, 28), root, 'onUnitDetailClicked',
                           caption='Info')
        detail.anchored = False
        Writer(45900).assign(detail)

        L = lambda n: first(n)
        return [
            ('go', 'm_mainLayerRoot', main), ('go', 'm_leftWindow', left), ('go', 'm_unitDescWindow', desc),
            ('comp', 'm_labelParty', L(caption)), ('go', 'm_squadRootObj', carousel), ('comp', 'm_squadData', data),
            ('comp', 'm_squadListHandelr', carousel_ctl), ('go', 'm_btnLeftArrow', larrow),
            ('go', 'm_btnRightArrow', rarrow), ('comp', 'm_labelLeaderCost', L(leader_cost)),
            ('comp', 'm_labelLeaderSkill', L(leader_skill)), ('comp', 'm_labelSquadLeaderSkillName', L(leader_name)),
            ('comp', 'm_labelSquadLeaderDesc', L(leader_desc)), ('comp', 'm_labelSpecial', L(special)),
            ('comp', 'm_valueSpecial', L(special_value)), ('comp', 'm_unitRarityControl', star_ctl),
            ('comp', 'm_labelUnitName', L(name)), ('comp', 'm_labelUnitSkillName', L(skill_name)),
            ('comp', 'm_labelUnitSkillDesc', L(skill_desc)),
            ('comp', 'm_valueHp', L(lines[0][1])), ('comp', 'm_labelHp', L(lines[0][0])),
            ('comp', 'm_valueAtk', L(lines[1][1])), ('comp', 'm_labelAtk', L(lines[1][0])),
            ('comp', 'm_valueDef', L(lines[2][1])), ('comp', 'm_labelDef', L(lines[2][0])),
            ('comp', 'm_valueRec', L(lines[3][1])), ('comp', 'm_labelRec', L(lines[3][0])),
            ('comp', 'm_valueUnitCost', L(cost)), ('comp', 'm_labelUnitClass', L(klass)),
            ('comp', 'm_textureUnitIcon', L(icon)), ('go', 'm_btnSwapUnit', swap), ('go', 'm_btnSetLeader', leader),
            ('comp', 'm_squadTabListHandler', tab_list), ('int', 'm_yOffsetOnBattleConfirm', -WINDOW_LIFT)]

    root = layer('SquadSelectionLayer', S_LAYER, True, build)
    return write_prefab(root, 56300, last=56549, header=[
        '# The squad selection layer (UiLayers/SquadSelectionLayer): under a root 320 units high the',
        '# left window with the squad caption, the carousel of squads (a clipped squad panel whose',
        '# cells hold six slots, %d apart, three to a row: slots 1-3 at (%d, 150), (%d, 150),' % (
            SLOT_STEP, LEFT_X - SLOT_STEP, LEFT_X),
        '# (%d, 150)), the arrows either side of the caption (%d, 70) and (%d, 70) and the leader' % (
            LEFT_X + SLOT_STEP, LEFT_X - 84, LEFT_X + 84),
        '# skill lines; the unit description window on the right; the swap (339, 290), set-leader',
        '# (413, 290) and unit-detail (476, 290) buttons; and the squad tabs (hidden). Path ids',
        '# 56300-56549. Written by scripts/squads_layout.py.'])


def popup_window(panel, title_text=''):
    panel.add(k.sprite('Shade', 'squad_shade', (0, 0, 0), (568, 320), 0, (1, 1, 1, 0.6), behind=14))
    panel.add(k.sprite('Window', 'squad_window_panel', (0, 0, 0), (360, 260), 1, behind=12))
    return panel.add(k.label('Title', title_text, vp(284, 48), 16, 6, (1, 0.9, 0.4, 1)))


def unit_block(panel):
    """The unit's thumbnail, name, stars, level and promotion badge, top left of the window."""
    icon = panel.add(Node('IconRoot', vp(150, 95), (0.4, 0.4, 1))).add(k.texture('Icon', (0, 0, 0), (112, 112), 5))
    name = panel.add(k.label('UnitName', '', vp(250, 78), 13, 6))
    star_row, star_ctl = stars(panel, vp(230, 96))
    level = panel.add(k.label('Level', '', vp(250, 112), 11, 6))
    badge = panel.add(Node('PromotionBadge', vp(180, 78)))
    badge.add(k.sprite('Background', 'squad_rank_bg', (0, 0, 0), (26, 14), 6))
    badge_label = badge.add(k.label('Text', '', (0, 0, 0), 11, 8))
    return icon, name, star_ctl, level, badge, badge_label


def stat_lines(panel, x=150, y=140):
    caps, values = [], []
    for i, stat in enumerate(('Hp', 'Atk', 'Def', 'Dex', 'Rec')):
        caps.append(panel.add(k.label('Stat' + stat, '', vp(x, y + 15 * i), 11, 6, (0.8, 0.85, 1, 1))))
        values.append(panel.add(k.label('Stat' + stat + 'Value', '', vp(x + 80, y + 15 * i), 11, 6)))
    return caps, values


def yes_no(panel, root, yes_fn, no_fn):
    yes, yes_cap = button(panel, 'YesButton', vp(230, 268), (90, 28), root, yes_fn)
    no, no_cap = button(panel, 'NoButton', vp(340, 268), (90, 28), root, no_fn)
    return yes, yes_cap, no_cap


def step_refs(title, unit, caps, values, yes_cap, no_cap, price):
    icon, name, star_ctl, level, badge, badge_label = unit
    pairs = [('comp', 'm_HeaderLabel', first(title)), ('comp', 'm_UnitNameLabel', first(name)),
             ('comp', 'm_UnitTexture', first(icon)), ('comp', 'm_yesButtonLabel', first(yes_cap)),
             ('comp', 'm_noButtonLabel', first(no_cap)), ('comp', 'm_rarityControl', star_ctl),
             ('comp', 'm_levelLabel', first(level)), ('comp', 'm_framePromotionLabel', first(badge_label)),
             ('go', 'm_promotionBackground', badge)]
    pairs += [('comp', 'm_Stat' + s, first(c)) for s, c in zip(('Hp', 'Atk', 'Def', 'Dex', 'Rec'), caps)]
    pairs += [('comp', 'm_Stat' + s + 'Value', first(v)) for s, v in zip(('Hp', 'Atk', 'Def', 'Dex', 'Rec'), values)]
    pairs.append(('comp', 'm_promoUnitLabel', first(price)))
    return pairs


def write_evolve():
    def build(panel, root):
        title = popup_window(panel)
        unit = unit_block(panel)
        caps, values = stat_lines(panel)
        from_row, from_ctl = stars(panel, vp(350, 150))
        panel.add(k.label('Arrow', '>', vp(395, 165), 14, 6))
        to_row, to_ctl = stars(panel, vp(350, 180))
        price = panel.add(k.label('Price', '', vp(284, 232), 11, 6, width=320))
        yes, yes_cap, no_cap = yes_no(panel, root, 'OnYesButtonClicked', 'OnNoButtonClicked')
        return step_refs(title, unit, caps, values, yes_cap, no_cap, price) + [
            ('comp', 'm_evolveFromRarity', from_ctl), ('comp', 'm_evolveToRarity', to_ctl), ('go', 'm_evolveBtn', yes)]
    root = layer('UnitEvolveDetailsPopup', S_EVOLVE, True, build)
    return write_prefab(root, 56660, last=56789, header=[
        '# The evolution confirmation popup (UiLayers/UnitEvolveDetailsPopup): the unit with its stars,',
        '# level and badge, its five stats with their gains, the stars before and after, the price',
        '# sentence and the yes and no buttons (UnitEvolvePopupHandler). Path ids 56660-56789.',
        '# Written by scripts/squads_layout.py.'])


def write_promote():
    def build(panel, root):
        title = popup_window(panel)
        unit = unit_block(panel)
        caps, values = stat_lines(panel)
        promote = panel.add(Node('PromoteGroup', vp(390, 165)))
        promote_from = promote.add(k.label('From', '', (-30, 0, 0), 14, 6))
        promote.add(k.label('Arrow', '>', (0, 0, 0), 14, 6))
        promote_to = promote.add(k.label('To', '', (30, 0, 0), 14, 6))
        evolve = panel.add(Node('EvolveGroup', vp(390, 190)))
        evolve_from = evolve.add(k.label('From', '', (-30, 0, 0), 14, 6))
        evolve.add(k.label('Arrow', '>', (0, 0, 0), 14, 6))
        evolve_to = evolve.add(k.label('To', '', (30, 0, 0), 14, 6))
        price = panel.add(k.label('Price', '', vp(284, 232), 11, 6, width=320))
        yes, yes_cap, no_cap = yes_no(panel, root, 'OnYesButtonCliked', 'OnNoButtonCliked')
        return step_refs(title, unit, caps, values, yes_cap, no_cap, price) + [
            ('comp', 'm_promoteFromLabel', first(promote_from)), ('comp', 'm_promoteToLabel', first(promote_to)),
            ('comp', 'm_evolveFromLabel', first(evolve_from)), ('comp', 'm_evolveToLabel', first(evolve_to)),
            ('go', 'm_yesButton', yes)]
    root = layer('UnitPromotionDetailsPopup', S_PROMOTE, True, build)
    return write_prefab(root, 56790, last=56919, header=[
        '# The promotion confirmation popup (UiLayers/UnitPromotionDetailsPopup): the unit, its five',
        '# stats with their gains, the promotion ranks (or the evolution ranks) before and after,',
        '# the price sentence and the yes and no buttons (UnitPromotionDetailsHandler). Path ids',
        '# 56790-56919. Written by scripts/squads_layout.py.'])


def write_howto():
    def build(panel, root):
        title = popup_window(panel)
        icon = panel.add(Node('IconRoot', vp(150, 95), (0.4, 0.4, 1))).add(k.texture('Icon', (0, 0, 0), (112, 112), 5))
        name = panel.add(k.label('UnitName', '', vp(260, 85), 13, 6))
        count = panel.add(k.label('ShardCount', '', vp(260, 108), 12, 6, (1, 0.85, 0.5, 1)))
        caption = panel.add(k.label('HowToGetCaption', '', vp(284, 140), 12, 6, (0.8, 0.85, 1, 1)))
        other = panel.add(k.label('OtherPlace', '', vp(284, 170), 12, 6, width=320))
        sources = panel.add(Node('Sources', vp(284, 190), active=False))
        sources.comp(Comp('Behaviour', (0, S_HOWTOLIST), ''))
        ok, ok_cap = button(panel, 'OkButton', vp(284, 268), (90, 28), root, 'OnOkButtonClicked')
        return [('comp', 'm_howToGetList', first(sources)), ('comp', 'm_unitNameLabel', first(name)),
                ('comp', 'm_UnitHeaderLabel', first(title)), ('comp', 'm_HowToGetLabel', first(caption)),
                ('comp', 'm_UnitTexture', first(icon)), ('comp', 'm_okButtonLabel', first(ok_cap)),
                ('comp', 'm_shardCountLabel', first(count)), ('comp', 'm_shardCountProgress', None),
                ('comp', 'm_otherPlaceObtainableLabel', first(other))]
    root = layer('UnitHowToGetPopup', S_HOWTO, True, build)
    return write_prefab(root, 56920, last=56999, header=[
        '# The how-to-get popup (UiLayers/UnitHowToGetPopup): the unit, its shards held against those',
        '# needed, the dungeons that drop them or one line naming the source, and the OK button',
        '# (UnitHowToGetPopupHandler). Path ids 56920-56999. Written by scripts/squads_layout.py.'])


def write_party():
    def build(panel, root):
        title = popup_window(panel, 'Party')
        data = Comp('Behaviour', (0, S_SQUADDATA), '')
        panel.comp(data)
        details = panel.add(Node('UnitDetails', vp(284, 130), active=False))
        details.comp(Comp('Behaviour', (0, S_DETAILS), ''))
        slots = []
        for i in range(4):
            slot = panel.add(k.button('ItemSlot%d' % i, vp(188 + 64 * i, 215), (52, 52), root, 'OnManageItemClicked'))
            slot.add(k.sprite('Frame', 'squad_slot_empty', (0, 0, 0), (52, 52), 4))
            slot.add(k.label('Number', str(i + 1), (0, 0, 0), 12, 5))
            equip = Comp('Behaviour', (0, S_ITEMSLOT), refs([('int', 'slotIndex', i)]))
            slot.comp(equip)
            slots.append(equip)
        button(panel, 'BackButton', vp(150, 268), (80, 28), root, 'OnBackButtonClicked')
        button(panel, 'ComboButton', vp(250, 268), (80, 28), root, 'OnComboClicked')
        button(panel, 'SetLeaderButton', vp(350, 268), (80, 28), root, 'OnSetLeaderClicked')
        return [('comp', 'm_squadData', data), ('complist', 'm_itemSlotlist', slots),
                ('comp', 'm_battleSetupSquadListHandler', None), ('comp', 'm_unitDetailsHandler', details.comps[0]),
                ('bool', 'm_isPvp', False)]
    root = layer('PartysetupLayer', S_PARTY, True, build)
    return write_prefab(root, 56550, last=56659, header=[
        '# The party setup layer (UiLayers/PartysetupLayer): the squad model, the unit details panel',
        '# (hidden until a unit is shown), four battle item slots across y 215 and the back, combo',
        '# and set-leader buttons (PartysetupLayerHandler). Path ids 56550-56659. Written by',
        '# scripts/squads_layout.py.'])


# ---------------------------------------------------------------- unit selection layer
# Scripts of the squad-editing screens' atlas file (Atlases/UnitSelectAtlas) the grid uses.
U_GRID, U_CELL, U_DRAG, U_DRAGCONTENTS = 48715, 48716, 48718, 48719
SELECT_BASE, SELECT_LAST = 91000, 91299
S_SELECTLAYER = SELECT_BASE
# The grid: six cells of 70 x 90 to a row, the first at (120, 150), two rows in view.
GRID_X, GRID_Y, GRID_STEP_X, GRID_STEP_Y = 120, 150, 70, 90


def grid_drag_fields():
    """The grid's panel: restricted, momentum and spring, vertical only."""
    return ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
            '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 0.7\n  float z 0\n'
            '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n  bool repositionClipping 0\n'
            '  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n  int32 showScrollBars 1')


def select_cell(grid, grid_drag, grid_handler):
    cell = grid.add(Node('Cell', active=False))
    cell.comp(Comp('BoxCollider', fields=(64, 84)))
    cell.comp(Comp('Behaviour', (0, U_DRAGCONTENTS), lambda: refs([('comp', 'draggablePanel', grid_drag),
                                                                    ('comp', 'panel', first(grid))])()))
    frame = cell.add(Node('UnitFrame'))
    frame.add(k.sprite('Frame', 'squad_slot_frame', (0, 6, 0), (62, 62), 4))
    # The icon is scaled to 110 by its loader: half that on screen.
    icon = frame.add(Node('IconRoot', (0, 6, 0), (0.5, 0.5, 1))).add(k.texture('Icon', (0, 0, 0), (110, 110), 5))
    level_thumb = frame.add(k.sprite('LevelBadge', 'squad_level_bg', (-14, -18, 0), (30, 12), 6))
    level = frame.add(k.label('Level', '', (-14, -18, 0), 10, 7))
    promo_bg = frame.add(k.sprite('PromotionBG', 'squad_rank_bg', (18, 28, 0), (22, 12), 6, active=False))
    promo = frame.add(k.label('Promotion', '', (18, 28, 0), 10, 7))
    leader = frame.add(k.sprite('Leader', 'mark_leader_squad', (-14, 30, 0), (32, 12), 7, active=False))
    friend = frame.add(k.sprite('Friend', 'mark_ally_squad', (-14, 30, 0), (32, 12), 7, active=False))
    _, cell_stars = stars(frame, (0, -32, 0), 9, 1)
    bottom = frame.add(k.label('Bottom', '', (0, -42, 0), 10, 7, (1, 0.95, 0.6, 1)))
    empty = cell.add(k.sprite('Empty', 'squad_slot_empty', (0, 6, 0), (62, 62), 3, active=False))
    overlay = cell.add(k.sprite('InSquad', 'squad_shade', (0, 6, 0), (62, 62), 8, (1, 1, 1, 0.6), active=False))
    cell.comp(Comp('Behaviour', (0, U_CELL), lambda: refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
        ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('comp', 'm_imgIcon', first(icon)), ('comp', 'm_unitSelectListHandler', grid_handler),
        ('go', 'm_friendEmptyFrame', empty), ('go', 'm_unitFrame', frame), ('comp', 'm_labelBottom', first(bottom)),
        ('comp', 'm_unitRarityControl', cell_stars), ('comp', 'm_labelLevel', first(level)),
        ('comp', 'm_levelThumbnail', first(level_thumb)), ('go', 'm_squadOverlay', overlay),
        ('go', 'm_promotionBG', promo_bg), ('go', 'm_leaderIcon', leader), ('go', 'm_friendIcon', friend),
        ('comp', 'm_labelSelectedNumber', None), ('comp', 'm_promotionLabel', first(promo))])()))
    return cell


def write_select_layer():
    def build(panel, root):
        panel.add(k.sprite('Shade', 'squad_shade', (0, 0, 0), (568, 320), 0, (1, 1, 1, 0.85), behind=14))
        main = panel.add(Node('MainWindow'))
        main.add(k.sprite('Window', 'squad_window_panel', vp(284, 170), (540, 290), 1, behind=12))
        main.add(k.label('Title', 'Units', vp(284, 44), 16, 6, (1, 0.9, 0.4, 1)))
        sort_label = main.add(k.label('SortLabel', '', vp(90, 70), 11, 6, (1, 0.95, 0.7, 1), pivot=3))
        count_label = main.add(k.label('UnitCount', '', vp(500, 70), 11, 6, pivot=5))
        # The grid, clipped to its two rows, dragged up and down.
        grid = main.add(Node('UnitGrid', vp(GRID_X, GRID_Y)))
        grid.comp(Comp('Behaviour', (0, S_PANEL), panel_fields(1, (175, -45, 430, 190))))
        grid_drag = Comp('Behaviour', (0, U_DRAG), grid_drag_fields())
        grid.comp(grid_drag)
        grid_handler = Comp('Behaviour', (0, U_GRID), None)
        cell = select_cell(grid, grid_drag, grid_handler)
        # No squad popup of its own: the grid reports no squad; the squad selection layer
        # tells a unit of its squad from the others.
        grid_handler.fields = lambda: refs([
            ('go', 'm_listItemTemplate', cell), ('comp', 'm_panel', None), ('int', 'm_numItemPerRow', 6),
            ('int', 'm_visibleRow', 2), ('comp', 'm_labelSort', first(sort_label)),
            ('comp', 'm_labelUnitCount', first(count_label)), ('comp', 'm_popupHandler', None)])()
        grid.comp(grid_handler)
        close, _ = button(main, 'CloseButton', vp(530, 44), (40, 28), root, 'OnCloseClicked', 'btn_popUp_close')
        close.comps.insert(2, Comp('Behaviour', (0, S_BUTTONACTION),
                                   lambda: '  pptr m_target 0 %d\n  string m_functionName "OnClosePressed"\n'
                                           '  int32 m_trigger 3\n  bool m_includeChildren 0\n  align' % root.id))
        # The confirm group: the multiple selection's and the arena's; the single pick hides it.
        group = main.add(Node('ConfirmGroup'))
        confirm, _ = button(group, 'ConfirmButton', vp(515, 300), (90, 24), root, 'OnConfirmClicked',
                            caption='OK')
        return [('go', 'm_templateList', grid), ('go', 'm_btnClose', close), ('go', 'm_btnSort', None),
                ('go', 'm_button', group), ('go', 'm_sortPanel', None), ('go', 'm_btnConfirm', confirm),
                ('go', 'm_mainWindow', main)]

    root = layer('UnitSelectLayer', S_SELECTLAYER, True, build)
    text = write_prefab(root, SELECT_BASE + 10, last=SELECT_LAST, header=[
        '# The unit selection layer (UiLayers/UnitSelectLayer, UnitSelectLayerHandler): over a shade',
        '# the main window with its title, the sort caption and the unit count, the unit grid',
        '# (UnitSelectListHandler on a clipped MXDraggablePanel: six cells of 70 x 90 to a row, the',
        '# first row at (120, 150), (190, 150), (260, 150) ...), the close button at (530, 44) and the',
        '# confirm group (confirm at (515, 300)) of the multiple and arena selections. Path ids',
        '# %d-%d. Written by scripts/squads_layout.py.' % (SELECT_BASE, SELECT_LAST)])
    return text + script(S_SELECTLAYER, 'UnitSelectLayerHandler') + '\n'


def save(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(text)


save('content/game/prefabs/Atlases/SquadsAtlas.txt', write_atlas())
save('content/game/prefabs/UiLayers/SquadSelectionLayer.txt', write_layer())
save('content/game/prefabs/UiLayers/PartysetupLayer.txt', write_party())
save('content/game/prefabs/UiLayers/UnitEvolveDetailsPopup.txt', write_evolve())
save('content/game/prefabs/UiLayers/UnitPromotionDetailsPopup.txt', write_promote())
save('content/game/prefabs/UiLayers/UnitHowToGetPopup.txt', write_howto())
save('content/game/prefabs/UiLayers/UnitSelectLayer.txt', write_select_layer())
