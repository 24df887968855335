#!/usr/bin/env python3
"""The arena's road (path ids 78000-78949, and 79850-79999 for the level's squad widget): the
PVPArenaScene level (the arena menu, UIPVPMenu, with its opponent card template carrying
UIPVPPlayerInfo), UiLayers/UIPvpConfirmation (the battle confirmation, UIPVPConfirmation),
UiLayers/UIPVPBattleResultNew (the battle result, UIPVPBattleResult) and UiLayers/UIPVPRankInfo
(the leagues by name, UIPVPRankInfo). Each
prefab carries its handlers' script objects at the end of its block; the level carries its
own after its objects.
Run from anywhere: python3 content/game/layout/arena_menu_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402
from shop_layout import UILAYERS, TITLE, Screen, Scripts, dimmed_window, first, message_fields  # noqa: E402
from inbox_layout import DRAG_FIELDS  # noqa: E402

GAME = pathlib.Path(__file__).resolve().parent.parent
S_SLIDER = 129
# One point of the 568 x 320 view under the level's root 720 units high.
U = 720 / 320
GOOD, BAD, SOFT = (0.6, 1, 0.4, 1), (1, 0.45, 0.35, 1), (0.8, 0.9, 1, 1)
# The cards stand right of the player's panel (it ends at x 210), their fight buttons over x 470.
CARD_X, FIRST_CARD_Y, FIGHT_X = 370, 110, 470
# The menu keeps within view x 71-497, the narrowest (4:3) screen's width, but for its
# bottom row and close button, which stand at the screen's corners: the player's panel is
# laid out PANEL_DX right of x 10-210; the opponents' node, which holds the card template
# and the menu's cards (264 of their points wide, 100 units apart), stands at CARD_AT
# scaled by CARD_SCALE.
PANEL_DX = 61
CARD_AT = (384, FIRST_CARD_Y)
CARD_SCALE = 0.84


class LevelScreen:
    """The widget builders of the level: the resource file is file 2 there, the widgets on
    its interface atlas; positions and sizes in view points, scaled to the root."""

    def __init__(self):
        self.kit = wp.Kit(2, 202)

    def at(self, x, y, z=0):
        return wp.vp(x, y, z, U)

    def sprite(self, name, at, size, depth, color=(1, 1, 1, 1), sprite="panel_bg", active=True, local=False):
        pos = (at[0] * U, at[1] * U, 0) if local else self.at(*at)
        return self.kit.sprite(name, sprite, pos, (size[0] * U, size[1] * U), depth, color, own=False, active=active)

    def label(self, name, text, at, size, depth, color=(1, 1, 1, 1), active=True, local=False, width=0):
        pos = (at[0] * U, at[1] * U, -1) if local else self.at(*at)
        return self.kit.label(name, text, pos, size * U, depth, color, active=active, width=width)

    def button(self, parent, name, text, at, size, target, function, sprite="btn_common_green_3Parts"):
        b = parent.add(self.kit.button(name, self.at(at[0], at[1], -2), (size[0] * U, size[1] * U), target, function))
        b.add(self.kit.sprite("Background", sprite, (0, 0, 0), (size[0] * U, size[1] * U), 4, own=False))
        lab = b.add(self.kit.label("Label", text, (0, 0, -1), 12 * U, 5))
        return b, lab.comps[0]


def slider(parent, kit_sprite, name, at, size, depth, script_file, fill_color):
    """A toolkit slider over its track: the fill (pivot left) is its foreground."""
    bar = parent.add(Node(name, at))
    bar.add(kit_sprite("Track", (0, 0, 1), size, depth, (0.1, 0.12, 0.2, 1)))
    fill = bar.add(kit_sprite("Fill", (-size[0] / 2, 0, 0), size, depth + 1, fill_color))
    fill.comps[0].fields = fill.comps[0].fields.replace("int32 mPivot 4", "int32 mPivot 3")
    comp = bar.comp(Comp('Behaviour', (script_file, S_SLIDER), lambda: (
        '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x %s\n  float y %s\n'
        '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n  float rawValue 0'
        % (fill.tid, wp.fmtf(float(size[0] * U)), wp.fmtf(float(size[1] * U))))))
    return bar, comp


# ---------------------------------------------------------------- the arena menu's level
LEVEL_BASE, LEVEL_LAST = 78000, 78399
LEVEL_SCRIPTS = [('UIPVPMenu', 'Screens/PVP', 'Morva.dll'), ('UIPVPPlayerInfo', 'Screens/PVP', 'Morva.dll'),
                 ('UIButtonMessage', 'NGUI', 'MorvaKits.dll'), ('PlayerSquadData', 'Battle', 'Morva.dll'),
                 ('BattleSetupSquadListHandler', 'Battle', 'Morva.dll'),
                 ('BattleConfirmSquadUnitItem', 'Battle', 'Morva.dll')]
# The squad widget's own path ids (the level's block, 78000-78399, is too small for all its
# slots, and no free range holds the whole widget); its last slot takes ids of the level's block.
SQUAD_BASE, SQUAD_LAST = 79850, 79999
SQUAD_SLOTS, SQUAD_STEP, SQUAD_CELL = 6, 32, 28


def squad_slot(s, row, index, menu, scripts):
    """A slot of the squad widget (BattleConfirmSquadUnitItem): the unit part (its icon and
    level; a tap calls the slot, which in leader mode picks the leader), the empty frame
    (its "+" opens the arena's unit selection) and the leader-choice arrow."""
    x = (index - (SQUAD_SLOTS - 1) / 2) * SQUAD_STEP * U
    slot = row.add(Node(str(index), (x, 0, -2)))
    slot.comp(Comp('BoxCollider', fields=(SQUAD_CELL * U, SQUAD_CELL * U)))
    slot.comp(Comp('Behaviour', (2, wp.S_BUTTONACTION), lambda: '  pptr m_target 0 %d\n  string m_functionName '
                   '"OnUnitClicked"\n  int32 m_trigger 0\n  bool m_includeChildren 0\n  align' % slot.id))
    unit = slot.add(Node("Unit"))
    # The icon is scaled to 115 by its loader: half that on screen.
    icon = unit.add(Node("IconRoot", scale=(0.5, 0.5, 1))).add(s.kit.texture("Icon", (0, 0, -1), (112, 112), 5))
    level = unit.add(s.label("Level", "", (0, -10), 8, 7, local=True))
    empty = slot.add(s.kit.button("Empty", (0, 0, 0), (SQUAD_CELL * U, SQUAD_CELL * U), menu, "OnSquadSetupClicked",
                                  sound=False))
    empty.add(s.sprite("Frame", (0, 0), (SQUAD_CELL, SQUAD_CELL), 3, (0.2, 0.25, 0.42, 1), local=True))
    plus = empty.add(s.label("Plus", "+", (0, 0), 14, 4, SOFT, local=True))
    arrow = slot.add(s.sprite("Arrow", (0, 19), (12, 8), 8, (1, 0.85, 0.3, 1), "btn_common_green_3Parts",
                              active=False, local=True))
    slot.comp(Comp('Behaviour', (0, scripts['BattleConfirmSquadUnitItem']), wp.refs([
        ('go', 'm_unitObj', unit), ('go', 'm_emptyFrameObj', empty), ('go', 'm_arrowIconObj', arrow),
        ('go', 'm_plusButton', plus), ('comp', 'm_maxedUnitLabel', None), ('comp', 'm_friendIcon', None),
        ('comp', 'm_leaderIcon', None), ('comp', 'm_unitIcon', first(icon)), ('comp', 'm_lvlLabel', first(level)),
        ('comp', 'm_promotionLabel', None), ('go', 'm_promotionBG', None), ('comp', 'm_levelThumbnail', None),
        ('bool', 'm_isSquadEdit', False)])))
    return slot


def menu_squad_widget(s, parent, menu, scripts, at):
    """The menu's squad widget (BattleSetupSquadListHandler): a row of six slots SQUAD_STEP
    points apart; all but its last slot have path ids of their own block."""
    row = parent.add(Node("SquadWidget", s.at(*at)))
    slots = [squad_slot(s, row, i, menu, scripts) for i in range(SQUAD_SLOTS)]
    widget = row.comp(Comp('Behaviour', (0, scripts['BattleSetupSquadListHandler']), wp.refs([
        ('golist', 'm_squadUnitList', slots)])))
    own = wp.Writer(SQUAD_BASE, SQUAD_LAST)
    row.id, row.tid, widget.id = own.take(), own.take(), own.take()
    # The block's next id stayed with the anchor the row once had.
    own.take()
    for slot in slots[:-1]:
        own.assign(slot)
    return widget


def card_template(s, parent, menu, scripts):
    """The opponent card: name, level, leader icon, attack, the points of a victory and a
    defeat, and the fight button (its message carries the button to the menu)."""
    # At the origin of the opponents' node (which the menu puts the cards under).
    card = parent.add(Node("OpponentTemplate", (0, 0, 0)))
    card.add(s.sprite("Background", (0, 0, 2), (264, 40), 1, (0.22, 0.27, 0.45, 1), local=True))
    # The leader's icon and, under it, the element's level plate (a texture draws over the
    # card's sprites, so the plate keeps clear of it).
    icon = card.add(s.kit.texture("LeaderIcon", (-112 * U, 4 * U, -1), (28 * U, 28 * U), 3))
    thumb = card.add(s.sprite("LevelFrame", (-112, -15), (24, 9), 4, sprite="thumbnail_lvl_label_earth", local=True))
    name = card.add(s.label("Name", "", (-66, 8), 12, 4, TITLE, local=True))
    level = card.add(s.label("Level", "", (-70, -8), 10, 4, SOFT, local=True))
    rank = card.add(s.label("Rank", "", (-28, -8), 9, 4, SOFT, local=True))
    atk_title = card.add(s.label("AttackTitle", "ATK_TEXT", (6, 8), 9, 4, SOFT, local=True))
    atk = card.add(s.label("Attack", "", (6, -8), 11, 4, local=True))
    win_title = card.add(s.label("WinTitle", "ARENA_WIN", (34, 8), 9, 4, SOFT, local=True))
    win = card.add(s.label("Win", "", (56, 8), 9, 4, GOOD, local=True))
    lose_title = card.add(s.label("LoseTitle", "ARENA_LOSE", (34, -8), 9, 4, SOFT, local=True))
    lose = card.add(s.label("Lose", "", (56, -8), 9, 4, BAD, local=True))
    fight = card.add(Node("FightButton", ((FIGHT_X - CARD_X) * U, 0, -2)))
    fight.comp(Comp('BoxCollider', fields=(56 * U, 30 * U)))
    fight.comp(Comp('Behaviour', (0, scripts['UIButtonMessage']), message_fields(menu, "OnShowOpponentSquad")))
    fight.add(s.kit.sprite("Background", "btn_common_green_3Parts", (0, 0, 0), (56 * U, 30 * U), 5, own=False))
    fight_label = fight.add(s.kit.label("Label", "ARENA_FIGHT_TEXT", (0, 0, -1), 11 * U, 6))
    card.comp(Comp('Behaviour', (0, scripts['UIPVPPlayerInfo']), wp.refs([
        ('comp', 'm_imgPlayerIcon', first(icon)), ('comp', 'm_labelPlayerName', first(name)),
        ('comp', 'm_labelPlayerLevel', first(level)), ('comp', 'm_unitRarityControl', None),
        ('comp', 'm_labelPlayerStat', None), ('comp', 'm_labelPlayerRank', first(rank)),
        ('comp', 'm_labelPlayerAttackTitle', first(atk_title)), ('comp', 'm_labelPlayerAttackValue', first(atk)),
        ('comp', 'm_labelPlayerWinTitle', first(win_title)), ('comp', 'm_labelPlayerWinValue', first(win)),
        ('comp', 'm_labelPlayerLoseTitle', first(lose_title)), ('comp', 'm_labelPlayerLoseValue', first(lose)),
        ('comp', 'm_labelFight', fight_label.comps[0]), ('comp', 'm_spriteLevelThumb', first(thumb))])))
    return card


def write_level():
    s = LevelScreen()
    scripts = Scripts(LEVEL_LAST - len(LEVEL_SCRIPTS) + 1, LEVEL_SCRIPTS)
    camera = Node('Main Camera', (0, 0, -5))
    camera.comp(Comp('Camera', fields=wp.camera_fields(2, -1, 1023)))
    camera.comp(Comp('Behaviour', (2, wp.S_CAMERA), wp.UICAMERA_FIELDS))
    uiroot = Node('UI Root')
    uiroot.comp(Comp('Behaviour', (2, wp.S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                                  '  int32 manualHeight 720\n  int32 minimumHeight 320\n'
                                                  '  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (2, wp.S_PANEL), wp.panel_fields()))
    menu = uiroot.add(Node('PVPArenaMenu'))

    panel.add(s.sprite("TopBand", (284, 30, 12), (568, 48), 0, (0.1, 0.12, 0.24, 1)))
    panel.add(s.sprite("PlayerPanel", (110 + PANEL_DX, 170, 12), (196, 200), 0, (0.14, 0.18, 0.32, 1)))
    panel.add(s.sprite("BottomBand", (284, 290, 12), (568, 44), 0, (0.1, 0.12, 0.24, 1)))
    # The top band's row: the title, the energy, its timer, refill and its caption.
    title = panel.add(s.label("Title", "ARENA", (112, 26), 16, 3, TITLE))
    season = panel.add(s.label("SeasonDesc", "", (150 + PANEL_DX, 58), 10, 3, SOFT))
    energy_title = panel.add(s.label("EnergyTitle", "ARENA_ENERGY_TEXT", (190, 30), 10, 3, SOFT))
    gems = [panel.add(s.sprite("Energy%d" % i, (224 + 18 * i, 30, 0), (14, 14), 2, sprite="icon_energy"))
            for i in range(5)]
    timer = panel.add(s.label("EnergyTimer", "--:--", (318, 30), 11, 3))
    recharge_label = panel.add(s.label("RechargeTitle", "ARENA_RECHARGE_TEXT", (400, 30), 9, 3, SOFT))
    add_energy, _ = s.button(panel, "AddEnergyButton", "+", (354, 30), (30, 24), menu, "OnAddPVPEnergyClicked")
    s.button(panel, "BackButton", "X", (540, 30), (30, 24), menu, "OnCloseButtonClicked", "btn_common_green_3Parts_grey")

    ap_title = panel.add(s.label("APTitle", "ARENA_POINTS_TEXT", (70 + PANEL_DX, 95), 10, 3, SOFT))
    ap_value = panel.add(s.label("APValue", "", (150 + PANEL_DX, 95), 13, 3, TITLE))
    _, ap_slider = slider(panel, lambda n, at, size, d, c: s.sprite(n, at, size, d, c, local=True), "APBar",
                          s.at(110 + PANEL_DX, 115, -1), (160, 8), 2, 2, (0.95, 0.75, 0.25, 1))
    # The points panel opens the standing's summary.
    rank_panel = panel.add(s.kit.button("RankPanel", s.at(110 + PANEL_DX, 105, -2), (196 * U, 44 * U), menu,
                                        "OnRankPanelClicked"))
    del rank_panel
    atk_title = panel.add(s.label("AttackTitle", "ATK", (70 + PANEL_DX, 140), 10, 3, SOFT))
    atk_value = panel.add(s.label("AttackValue", "", (150 + PANEL_DX, 140), 13, 3))
    power_title = panel.add(s.label("TeamPowerTitle", "TEAM_POWER_TEXT", (70 + PANEL_DX, 160), 10, 3, SOFT))
    power_value = panel.add(s.label("TeamPowerValue", "", (150 + PANEL_DX, 160), 13, 3))
    team = panel.add(s.label("TeamTitle", "TEAM_TITLE_TEXT", (110 + PANEL_DX, 180), 10, 3, SOFT))
    # The arena squad's data: the menu reads its attack and team power from it and hands it
    # to the squad widget.
    squad_data = team.comp(Comp('Behaviour', (0, scripts['PlayerSquadData']), ''))
    squad_list = menu_squad_widget(s, panel, menu, scripts, (110 + PANEL_DX, 206, -1))
    squad_setup, _ = s.button(panel, "SquadButton", "ARENA_SQUADSETUP_TEXT", (80 + PANEL_DX, 244), (100, 24), menu,
                              "OnSquadButtonClicked")
    _, leader = s.button(panel, "LeaderButton", "LEADER_TEXT", (170 + PANEL_DX, 244), (64, 24), menu,
                         "OnSetLeaderClicked")

    opponents = panel.add(Node("Opponents", s.at(*CARD_AT), (CARD_SCALE, CARD_SCALE, 1)))
    # The title 30 points over the first card, in the scaled node's units.
    opp_title = opponents.add(s.label("OpponentsTitle", "ARENA_OPPONENTS_TEXT", (0, 30 / CARD_SCALE), 13, 3, TITLE,
                                      local=True))
    template = card_template(s, opponents, menu, scripts)
    season_end = panel.add(s.label("SeasonEnd", "", (CARD_AT[0], 160), 11, 3, BAD, width=int(220 * U)))

    _, ranking = s.button(panel, "RankingButton", "ARENA_RANKING_TEXT", (60, 290), (64, 28), menu, "OnRankButtonClicked")
    _, record = s.button(panel, "RecordButton", "ARENA_RECORD_TEXT", (130, 290), (64, 28), menu,
                         "OnRecordButtonClicked")
    _, shop = s.button(panel, "ShopButton", "ARENA_SHOP_TEXT", (200, 290), (64, 28), menu,
                       "OnArenaShopButtonClicked")
    for held in panel.children[-3:]:
        held.edge = 'BottomLeft'
    s.button(panel, "RefreshButton", "Refresh", (470, 290), (90, 28), menu, "OnRefreshButtonClicked")

    menu.comp(Comp('Behaviour', (0, scripts['UIPVPMenu']), wp.refs([
        ('golist', 'm_gemList', gems), ('go', 'm_opponentTemplate', template), ('comp', 'm_squadData', squad_data),
        ('comp', 'm_battleSetupSquadListHandler', squad_list),
        ('comp', 'm_labelSeasonDesc', first(season)), ('comp', 'm_labelTimer', first(timer)),
        ('comp', 'm_labelPlayerAttackTitle', first(atk_title)), ('comp', 'm_labelPlayerAttackValue', first(atk_value)),
        ('comp', 'm_labelPlayerAPTitle', first(ap_title)), ('comp', 'm_labelPlayerAPValue', first(ap_value)),
        ('comp', 'm_sliderAP', ap_slider), ('comp', 'm_labelHonorRewardsTitle', None),
        ('comp', 'm_labelRecord', record), ('comp', 'm_labelRankInfo', None), ('comp', 'm_labelRanking', ranking),
        ('comp', 'm_labelSquadSetup', squad_setup.children[1].comps[0]), ('comp', 'm_labelOpponents', first(opp_title)),
        ('comp', 'm_labelTeam', first(team)), ('comp', 'm_labelEdit', None), ('comp', 'm_labelShop', shop),
        ('comp', 'm_labelArenaEnergy', first(energy_title)), ('comp', 'm_labelRecharge', first(recharge_label)),
        ('comp', 'm_labelBack', None), ('comp', 'm_labelMid', None), ('comp', 'm_labelFront', None),
        ('comp', 'm_labelBonusBack', None), ('comp', 'm_labelBonusMid', None), ('comp', 'm_labelBonusFront', None),
        ('comp', 'm_unitListHandler', None), ('go', 'm_btnAddEnergy', add_energy), ('comp', 'm_btnRefresh', None), ('go', 'm_objOpponentList', opponents),
        ('comp', 'm_labelSeasonEnd', first(season_end)), ('comp', 'm_labelTeamPower', first(power_title)),
        ('comp', 'm_teamPowerValue', first(power_value)), ('comp', 'm_labelLeader', leader)])))
    del title
    w = wp.Writer(LEVEL_BASE, scripts['UIPVPMenu'] - 1)
    w.assign(camera)
    w.assign(uiroot)
    out = ['# The PVPArenaScene level (build index 6, file level5): the arena menu. A camera clearing',
           '# to dark slate that draws the scene\'s layers (0-9) with its event camera; under a root',
           '# 720 units high (one point of the 568 x 320 view is 2.25 units) the energy row along the',
           '# top (refill (354, 30), back (540, 30)), the player\'s points, attack and team power on the',
           '# left with the squad widget under them (BattleSetupSquadListHandler: six',
           '# BattleConfirmSquadUnitItem slots along view row 206, the squad (%d, 244) and leader' % (80 + PANEL_DX),
           '# (%d, 244) buttons), right of them the opponent card template (UIPVPPlayerInfo, scaled to' % (
               170 + PANEL_DX),
           '# %g; its fight button over (%d, %d); the menu puts the cards 100 units apart) and the' % (
               CARD_SCALE, CARD_AT[0] + round((FIGHT_X - CARD_X) * CARD_SCALE), FIRST_CARD_Y),
           '# rankings (60, 290),',
           '# records (130, 290), shop (200, 290) and refresh (470, 290) buttons; the menu (UIPVPMenu on',
           '# "PVPArenaMenu").',
           '# Path ids %d-%d and, for the squad widget, %d-%d. Written by' % (LEVEL_BASE, LEVEL_LAST, SQUAD_BASE,
                                                                               SQUAD_LAST),
           '# content/game/layout/arena_menu_layout.py.',
           'version 9', 'engine "4.6.4p4"',
           '# The engine\'s built-in resource file (file 1).', 'external "library/vanta default resources"',
           '# The resource file (file 2): the toolkit\'s scripts, the interface atlas and font.',
           'external "resources.assets"']
    w.emit(camera, out)
    w.emit(uiroot, out)
    return '\n'.join(out) + '\n' + scripts.text()


# ---------------------------------------------------------------- the confirmation
SQUAD_SLOT = (56, 48)


def squad_widget(s, parent, scripts, at):
    """The opponent's squad: a one-cell squad carousel (SquadListHandler with the squad data on
    its object) whose cell (SquadItem) holds a unit row (UnitListHandler) of six slots
    (SquadUniItem), three to a row, SQUAD_SLOT apart."""
    carousel = parent.add(Node("Squad", at))
    carousel.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields()))
    data = Comp('Behaviour', (0, scripts['PlayerSquadData']), '')
    carousel.comp(data)
    cell = carousel.add(Node("SquadCell", active=False))
    cell.comp(Comp('Behaviour', (0, scripts['SquadItem']), wp.refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0)])))
    units = cell.add(Node("Units", (-SQUAD_SLOT[0], SQUAD_SLOT[1] / 2, 0)))
    slot = units.add(Node("Slot", active=False))
    slot.comp(Comp('BoxCollider', fields=(SQUAD_SLOT[0] - 4, SQUAD_SLOT[1] - 4)))
    slot.add(s.sprite("Frame", (0, 0, 0), (SQUAD_SLOT[0] - 6, SQUAD_SLOT[1] - 6), 2, (0.22, 0.27, 0.45, 1)))
    effects = slot.add(Node("Effects", active=False))
    icon = slot.add(Node("Icon"))
    tex = icon.add(s.kit.texture("IconTexture", (0, 4, -1), (34, 34), 5))
    level = slot.add(s.label("Level", "", (8, -16, 0), 8, 8))
    number = slot.add(s.label("SlotNumber", "", (-20, 16, 0), 8, 8, (1, 1, 0.7, 1)))
    rank = slot.add(s.label("Rank", "", (18, 16, 0), 8, 8))
    mark = slot.add(Node("Mark", (0, 26, 0), active=False))
    mark.add(s.label("MarkText", "", (0, 0, 0), 8, 9, (1, 0.85, 0.3, 1)))
    slot.comp(Comp('Behaviour', (0, scripts['SquadUniItem']), wp.refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
        ('go', 'm_leaderIndicator', mark), ('go', 'm_unitModel', None),
        ('comp', 'm_labelSlotPos', first(number)), ('comp', 'm_valueLabelLevel', first(level)),
        ('comp', 'm_valueLabelPromoteRank', first(rank)), ('go', 'm_imageLevelBg', None),
        ('go', 'm_imagePromoteBg', None), ('go', 'm_unitIcon', icon), ('comp', 'm_textureUnitIcon', first(tex)),
        ('comp', 'm_unitRarityControlNew', None), ('go', 'm_selecteEffectRoot', effects),
        ('complist', 'm_selectedEffectList', [])])))
    units.comp(Comp('Behaviour', (0, scripts['UnitListHandler']), lambda: wp.refs([
        ('go', 'm_listItemTemplate', slot), ('comp', 'm_panel', None),
        ('int', 'm_itemPerRow', 3), ('int', 'displayCellW', SQUAD_SLOT[0]), ('int', 'm_gapWidth', 0),
        ('int', 'displayCellH', SQUAD_SLOT[1]), ('int', 'm_gapHeight', 0)])() +
        '\n  color m_initClipRange 0 0 0 0\n  color m_defClipRange 0 0 0 0\n  int32 realCellNum 0'))
    handler = Comp('Behaviour', (0, scripts['SquadListHandler']), lambda: wp.refs([
        ('go', 'm_listItemTemplate', cell), ('comp', 'm_panel', None),
        ('int', 'm_displayCellW', 400), ('int', 'm_gapWidth', 40)])())
    carousel.comp(handler)
    return data, handler


def write_confirmation(base=78400, size=150):
    s = Screen()
    last = base + size - 1
    names = [('UIPVPConfirmation', 'Screens/PVP', 'Morva.dll'), ('PlayerSquadData', 'Battle', 'Morva.dll'),
             ('SquadListHandler', 'UI', 'Morva.dll'), ('SquadItem', 'UI', 'Morva.dll'),
             ('UnitListHandler', 'Battle', 'Morva.dll'), ('SquadUniItem', 'UI', 'Morva.dll')]
    scripts = Scripts(last - len(names) + 1, names)

    def build(panel, root):
        dimmed_window(s, panel, (400, 260))
        title = panel.add(s.label("Title", "ARENA_CONFIRMATION_TITLE", wp.vp(284, 50), 16, 3, TITLE))
        name = panel.add(s.label("Name", "", wp.vp(284, 80), 14, 3))
        rank = panel.add(s.label("Rank", "", wp.vp(284, 98), 10, 3, SOFT))
        win = panel.add(s.label("Win", "", wp.vp(200, 124), 11, 3))
        lose = panel.add(s.label("Lose", "", wp.vp(370, 124), 11, 3))
        squad_data, squad_list = squad_widget(s, panel, scripts, wp.vp(284, 196, -1))
        attack = panel.add(s.label("SquadAttack", "", wp.vp(284, 228), 12, 3, TITLE))
        battle, _ = s.button(panel, "BattleButton", "Battle", (284, 260), (120, 30), root, "OnBattleClicked")
        s.button(panel, "CloseButton", "X", (470, 50), (30, 24), root, "OnCloseBtnClicked", "btn_common_green_3Parts_grey")
        return [('go', 'm_battleBtnObj', battle), ('comp', 'm_labelTitle', first(title)),
                ('comp', 'm_labelPlayerName', first(name)), ('comp', 'm_labelPlayerRank', first(rank)),
                ('comp', 'm_labelSquadAttack', first(attack)), ('comp', 'm_labelPlayerLose', first(lose)),
                ('comp', 'm_labelPlayerWin', first(win)), ('comp', 'm_squadData', squad_data),
                ('comp', 'm_squadListHandelr', squad_list)]

    root = wp.layer("UIPvpConfirmation", scripts['UIPVPConfirmation'], True, build)
    head = ["# The arena battle's confirmation (UiLayers/UIPvpConfirmation, UIPVPConfirmation): the",
            "# opponent's name and rank, the points of a victory and a defeat, its squad (a one-cell squad",
            "# carousel of six slots) and attack, the",
            "# battle button (284, 260) and close (470, 50).",
            "# Path ids %d-%d. Written by content/game/layout/arena_menu_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=scripts['UIPVPConfirmation'] - 1) + scripts.text()


# ---------------------------------------------------------------- the battle result
def write_result(base=78550, size=250):
    s = Screen()
    last = base + size - 1
    names = [('UIPVPBattleResult', 'Screens/PVP', 'Morva.dll'),
             ('MorvaAnimatedSlider', 'Battle', 'Morva.dll'), ('UIButtonMessage', 'NGUI', 'MorvaKits.dll'),
             ('UIPVPUnitStatsListHandler', 'Battle', 'Morva.dll'), ('UIPVPUnitStatsItemHandler', 'Battle', 'Morva.dll'),
             ('MorvaAnimatedText', 'Screens/Battle', 'Morva.dll'), ('MXDraggablePanel', 'UI', 'Morva.dll')]
    scripts = Scripts(last - len(names) + 1, names)

    def damage_list(parent, name, x, color):
        """A side's damage rows: a clipped, draggable list under the page's caption, its hidden
        row (thumbnail, level, damage counted up, the damage bar) 36 apart. The first row's top
        (view row 106) lies below the caption's foot (102), the clip from there to 274."""
        lst = parent.add(Node(name, wp.vp(x, 122, -1)))
        lst.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (0, -68, 240, 168))))
        drag = lst.comp(Comp('Behaviour', (0, scripts['MXDraggablePanel']), DRAG_FIELDS))
        row = lst.add(Node("Row", active=False))
        row.add(s.sprite("Background", (0, 0, 2), (230, 32), 1, (0.22, 0.27, 0.45, 1)))
        icon = row.add(s.kit.texture("Thumb", (-98, 0, -1), (28, 28), 3))
        level = row.add(s.label("Level", "", (-72, -8, 0), 9, 4, SOFT))
        damage = row.add(s.label("Damage", "0", (-30, 7, 0), 10, 4))
        damage.comp(Comp('Behaviour', (0, scripts['MorvaAnimatedText']),
                         '  bool isTextFormattingRequired 1\n  align\n  float m_textAnimationSpeed 1'))
        bar = row.add(Node("DamageBar", (10, -7, -1)))
        bar.add(s.sprite("Track", (0, 0, 1), (150, 6), 2, (0.1, 0.12, 0.2, 1)))
        fill = bar.add(s.sprite("Fill", (-75, 0, 0), (150, 6), 3, color))
        fill.comps[0].fields = fill.comps[0].fields.replace("int32 mPivot 4", "int32 mPivot 3")
        ui_slider = bar.comp(Comp('Behaviour', (0, S_SLIDER), lambda: (
            '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x 150\n  float y 6\n'
            '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n  float rawValue 0'
            % fill.tid)))
        bar.comp(Comp('Behaviour', (0, scripts['MorvaAnimatedSlider']), wp.refs([('comp', 'm_slider', ui_slider)])))
        row.comp(Comp('Behaviour', (0, scripts['UIPVPUnitStatsItemHandler']), wp.refs([
            ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
            ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
            ('comp', 'm_damageDealtLabel', first(damage)), ('comp', 'm_levelLabel', first(level)),
            ('comp', 'm_unitIconTexture', first(icon)), ('comp', 'm_sliderBar', ui_slider),
            ('comp', 'm_unitStarControl', None)])))
        comp = lst.comp(Comp('Behaviour', (0, scripts['UIPVPUnitStatsListHandler']), wp.refs([
            ('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag), ('int', 'm_displaySizeHeight', 32),
            ('int', 'm_gapSizeHeight', 4)])))
        return comp

    def build(panel, root):
        dimmed_window(s, panel, (520, 280))
        tap = panel.add(Node("TapAnywhere", wp.vp(284, 160, -6)))
        tap.comp(Comp('BoxCollider', fields=(568, 320)))
        tap.comp(Comp('Behaviour', (0, scripts['UIButtonMessage']), message_fields(root, "OnTapAnywhereClicked")))
        title = panel.add(s.label("Title", "ARENA BATTLE", wp.vp(284, 40), 14, 3, SOFT, active=False))
        victory = panel.add(s.label("Victory", "VICTORY", wp.vp(284, 70), 24, 3, GOOD, active=False))
        defeat = panel.add(s.label("Defeat", "DEFEAT", wp.vp(284, 70), 24, 3, BAD, active=False))
        fx = panel.add(s.sprite("Effects", wp.vp(284, 70, 4), (220, 40), 1, (0.9, 0.8, 0.3, 0.4), active=False))
        page1 = panel.add(Node("Page1"))
        page1.add(s.label("Summary", "The damage of both squads", wp.vp(284, 96), 11, 3, SOFT))
        friendly = damage_list(page1, "FriendlyUnits", 160, (0.45, 0.85, 1, 1))
        enemy = damage_list(page1, "EnemyUnits", 408, (1, 0.45, 0.35, 1))
        page2 = panel.add(Node("Page2", active=False))
        leader = page2.add(s.kit.texture("Leader", wp.vp(90, 120, -1), (56, 56), 3))
        record_title = page2.add(s.label("RecordTitle", "ARENA_RECORDTITLE_TEXT", wp.vp(200, 96), 11, 3, SOFT))
        wins = page2.add(s.label("Wins", "", wp.vp(180, 118), 13, 3, GOOD))
        losses = page2.add(s.label("Losses", "", wp.vp(230, 118), 13, 3, BAD))
        rank = page2.add(s.label("League", "", wp.vp(380, 96), 14, 3, TITLE))
        awarded_title = page2.add(s.label("AwardedTitle", "ARENA_MATCHRESULT_POINTSAWARDED_TEXT", wp.vp(330, 124), 10,
                                          3, SOFT))
        awarded = page2.add(s.label("Awarded", "", wp.vp(440, 124), 13, 3, TITLE))
        point_title = page2.add(s.label("PointsTitle", "ARENA_POINTS_TEXT", wp.vp(130, 170), 10, 3, SOFT))
        bar = page2.add(Node("APBar", wp.vp(284, 190, -1)))
        bar.add(s.sprite("Track", (0, 0, 1), (300, 12), 2, (0.1, 0.12, 0.2, 1)))
        fill = bar.add(s.sprite("Fill", (-150, 0, 0), (300, 12), 3, (0.95, 0.75, 0.25, 1)))
        fill.comps[0].fields = fill.comps[0].fields.replace("int32 mPivot 4", "int32 mPivot 3")
        ui_slider = bar.comp(Comp('Behaviour', (0, S_SLIDER), lambda: (
            '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x 300\n  float y 12\n'
            '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n  float rawValue 0'
            % fill.tid)))
        bar.comp(Comp('Behaviour', (0, scripts['MorvaAnimatedSlider']), wp.refs([('comp', 'm_slider', ui_slider)])))
        exp = page2.add(s.label("Points", "", wp.vp(240, 170), 12, 3))
        exp_max = page2.add(s.label("PointsMax", "", wp.vp(440, 170), 12, 3, SOFT))
        next_title = page2.add(s.label("NextTitle", "ARENA_MATCHRESULT_POINTSNEXTRANK_TEXT", wp.vp(240, 214), 10, 3,
                                       SOFT))
        next_value = page2.add(s.label("Next", "", wp.vp(380, 214), 12, 3))
        hint = panel.add(s.label("TapHint", "BATTLERESULT_TAPANYWHERE_TEXT", wp.vp(284, 280), 10, 3, SOFT))
        return [('go', 'm_titleCompleteAnimatedObj', title), ('go', 'm_victoryTextureObj', victory),
                ('go', 'm_defeatTextureObj', defeat), ('go', 'm_fxPanel', fx), ('go', 'm_page1StatsSummary', page1),
                ('go', 'm_page2ArenaDetails', page2), ('comp', 'm_friendlyUnitList', friendly),
                ('comp', 'm_enemyUnitList', enemy), ('comp', 'm_leaderUnitTexture', first(leader)),
                ('comp', 'm_currentRankValue', first(rank)), ('comp', 'm_expValue', first(exp)),
                ('comp', 'm_expMaxValue', first(exp_max)), ('comp', 'm_pointToNextRankValue', first(next_value)),
                ('comp', 'm_winValue', first(wins)), ('comp', 'm_loseValue', first(losses)),
                ('comp', 'm_pointsAwardedValue', first(awarded)), ('comp', 'm_arenaRecordTitle', first(record_title)),
                ('comp', 'm_pointsAwardedTitle', first(awarded_title)),
                ('comp', 'm_pointsToNextRankTitle', first(next_title)), ('comp', 'm_arenaExpSlider', ui_slider),
                ('comp', 'm_tabToContinueLabel', first(hint)), ('comp', 'm_arenaPointLabel', first(point_title))]

    root = wp.layer("UIPVPBattleResultNew", scripts['UIPVPBattleResult'], True, build)
    head = ["# The arena battle's result (UiLayers/UIPVPBattleResultNew, UIPVPBattleResult): the victory or",
            "# defeat, page 1 (each squad's damage rows, UIPVPUnitStatsListHandler lists) and page 2 (the record, the league, the points won or",
            "# lost and the arena-point bar with MorvaAnimatedSlider); a tap anywhere (its collider over",
            "# the whole view, shown at (284, 160)) advances it.",
            "# Path ids %d-%d. Written by content/game/layout/arena_menu_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=scripts['UIPVPBattleResult'] - 1) + scripts.text()


# ---------------------------------------------------------------- the rank info
def write_rank_info(base=78800, size=150):
    s = Screen()
    last = base + size - 1
    scripts = Scripts(last, [('UIPVPRankInfo', 'Screens/PVP', 'Morva.dll')])

    def build(panel, root):
        dimmed_window(s, panel, (360, 280))
        title = panel.add(s.label("Title", "", wp.vp(284, 40), 16, 3, TITLE))
        rank = panel.add(s.label("RankTitle", "", wp.vp(200, 70), 10, 3, SOFT))
        rewards = panel.add(s.label("RewardsTitle", "", wp.vp(300, 70), 10, 3, SOFT))
        points = panel.add(s.label("PointsTitle", "", wp.vp(400, 70), 10, 3, SOFT))
        rows = panel.add(Node("Leagues", wp.vp(284, 100)))
        row = rows.add(Node("LeagueRow"))
        row.add(s.sprite("imgBackground", (0, 0, 0), (300, 22), 1, (0.22, 0.27, 0.45, 1)))
        row.add(s.label("LabelRank", "", (0, 0, -1), 12, 3))
        _, close = s.button(panel, "CloseButton", "VILLAGE_CLOSE_TEXT", (284, 280), (100, 26), root,
                            "OnCloseButtonClicked")
        return [('go', 'm_itemRank', row), ('comp', 'm_labelArenaRankTitle', first(title)),
                ('comp', 'm_labelRank', first(rank)), ('comp', 'm_labelRewards', first(rewards)),
                ('comp', 'm_labelPointsRequired', first(points)), ('comp', 'm_labelClose', close)]

    root = wp.layer("UIPVPRankInfo", scripts['UIPVPRankInfo'], True, build)
    head = ["# The arena's leagues (UiLayers/UIPVPRankInfo, UIPVPRankInfo): the league row template the",
            "# layer copies per league, the titles and close (284, 280).",
            "# Path ids %d-%d. Written by content/game/layout/arena_menu_layout.py." % (base, last)]
    return wp.write_prefab(root, base, head, last=last - 1) + scripts.text()


def main():
    (GAME / "PVPArenaScene.txt").write_text(write_level())
    (UILAYERS / "UIPvpConfirmation.txt").write_text(write_confirmation())
    (UILAYERS / "UIPVPBattleResultNew.txt").write_text(write_result())
    (UILAYERS / "UIPVPRankInfo.txt").write_text(write_rank_info())


if __name__ == "__main__":
    main()
