#!/usr/bin/env python3
"""The debug tools' prefabs (path ids 34000-35999; Persistent/UIDebugInfo keeps 2000-2099):
Persistent/UIDebugInfo (UIDebugInfo: the memory and frame-rate lines at the top right),
UiLayers/MorvaCheatLayer (MorvaCheatLayerHandler: a button per entry in three columns at
x 146, 284 and 422 of the view, rows every 16, clear of the code profiler's box at the top
left; (300, 40) stays free for the debug button below it and the centre column's rows 112
to 228 for the information popups the entries open under it), UiLayers/TutorialDebugLayer (TutorialDebugHandler with the
checkpoint list TutorialDebugListHandler of TutorialDebugListItem rows), UiLayers/
ConsoleLogWindowLayer (ConsoleLogLayerHandler, drawn with the immediate-mode GUI) and the
number popups UiLayers/DebugAddUnit, DebugLevelUpUnit, DebugAddSocialPoint and
DebugLevelUpPlayer, and UiLayers/UnitTester (UnitTester over the unit grid and the single-unit
viewer, the unit screens' scripts of the unit hub's atlas). Blocks: MorvaCheatLayer
34000-34599 (its scripts and the debug button's, the profiler's and the two test levels' at
34590-34599), TutorialDebugLayer 34600-34799, ConsoleLogWindowLayer 34800-34899, DebugAddUnit
34900-34999, DebugLevelUpUnit 35000-35099, DebugAddSocialPoint 35100-35199, DebugLevelUpPlayer
35200-35299, UnitTester 35300-35699.
Run from anywhere: python3 content/game/layout/debug_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402

GAME = pathlib.Path(__file__).resolve().parent.parent
UILAYERS = GAME / "prefabs" / "UiLayers"
PERSISTENT = GAME / "prefabs" / "Persistent"

S_INPUT = 195
WINDOW, DIM, TITLE = (0.16, 0.2, 0.36, 1), (0, 0, 0, 0.6), (1, 0.86, 0.3, 1)

# Scripts the level DevScreens also reaches (file 2).
S_CHEAT, S_DEBUG_BUTTON, S_PROFILER, S_PARTICLES, S_FACEBOOK = 34590, 34591, 34592, 34593, 34594


def script(id_, name, folder="Debug"):
    return wp.script(id_, name, folder) + '\n'


class Screen:
    def __init__(self, res=0):
        self.res = res
        self.kit = wp.Kit(res, 202)

    def sprite(self, name, pos, size, depth, color=(1, 1, 1, 1), sprite="panel_bg", active=True):
        return self.kit.sprite(name, sprite, pos, size, depth, color, own=False, active=active)

    def label(self, name, text, pos, size, depth, color=(1, 1, 1, 1), pivot=4, active=True):
        return self.kit.label(name, text, pos, size, depth, color, pivot=pivot, active=active)

    def button(self, parent, name, text, at, size, target, function, font=12):
        b = parent.add(self.kit.button(name, wp.vp(*at, z=-2), size, target, function))
        b.add(self.sprite("Background", (0, 0, 0), size, 4, sprite="btn_common_green_3Parts"))
        b.add(self.label("Label", text, (0, 0, -1), font, 5))
        return b

    def text_box(self, parent, name, at, width, receiver, function):
        """A white box with a label the player types into (UIInput); returns the label."""
        box = parent.add(Node(name, wp.vp(*at, z=-2)))
        box.comp(Comp('BoxCollider', fields=(width, 28)))
        box.add(self.sprite("Background", (0, 0, 0), (width, 28), 4, (0.9, 0.92, 1, 1), sprite="white"))
        text = box.add(self.label("Text", "", (0, 0, -1), 15, 5, (0.1, 0.1, 0.2, 1)))
        box.comp(Comp('Behaviour', (self.res, S_INPUT), lambda: (
            '  pptr label 0 %d\n  int32 maxChars 12\n  string caratChar "|"\n  int32 type 0\n  bool isPassword 0\n'
            '  align\n  bool autoCorrect 0\n  align\n  bool useLabelTextAtStart 0\n  align\n'
            '  color activeColor 0.1 0.1 0.2 1\n  pptr eventReceiver 0 %d\n  string functionName "%s"'
            % (text.comps[0].id, receiver.id, function))))
        return text.comps[0]


def window(s, panel, size, title, y):
    panel.add(s.sprite("Dim", (0, 0, 10), (568, 320), 0, DIM))
    panel.add(s.sprite("Window", (0, 0, 5), size, 1, WINDOW))
    panel.add(s.label("Title", title, wp.vp(284, y), 16, 3, TITLE))


def debug_info():
    """The overlay: not a layer of its own; the view's camera draws it."""
    s = Screen(0)
    root = Node("UIDebugInfo")
    uiroot = root.add(Node("UI Root"))
    uiroot.comp(Comp('Behaviour', (0, wp.S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                                  '  int32 manualHeight 320\n  int32 minimumHeight 320\n'
                                                  '  int32 maximumHeight 1536'))
    panel = uiroot.add(Node("Panel"))
    panel.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields()))
    # One row along the top right of the narrowest screen (view x 356-496, rows 2-22, inside
    # 4:3's 71-497), above the cheat menu's first row and beside its title.
    panel.add(s.sprite("Backdrop", wp.vp(426, 12, z=1), (140, 20), 8, (0, 0, 0, 0.7), sprite="black"))
    mem = panel.add(s.label("Mem", "", wp.vp(359, 12, z=-1), 10, 10, (0.6, 1, 0.6, 1), pivot=3))
    fps = panel.add(s.label("FPS", "", wp.vp(441, 12, z=-1), 10, 10, (0.6, 1, 0.6, 1), pivot=3))
    root.comps.insert(0, Comp('Behaviour', (0, 2099), wp.refs([
        ('comp', 'm_labelMem', mem.comps[0]), ('comp', 'm_labelFPS', fps.comps[0]),
        ('float', 'm_updateInterval', 0.5)])))
    head = ["# The debug overlay (Persistent/UIDebugInfo, UIDebugInfo): while debug mode is on, the",
            "# process's memory and the frame rate at the top right of the view. Path ids 2000-2099.",
            "# Written by content/game/layout/debug_layout.py."]
    return wp.write_prefab(root, 2000, head, last=2098) + script(2099, "UIDebugInfo")


# (label, column x, row y, handler); the columns at 150, 300 and 450 of the view.
CHEATS = (
    ("Add all units", 150, 40, "OnAddAllUnit"), ("All units", 150, 60, "OnAddAllUnits"),
    ("Max gold", 150, 80, "OnMaxGold"), ("Max gem", 150, 100, "OnMaxGem"),
    ("Max shards", 150, 120, "OnMaxShards"), ("Max items", 150, 140, "OnMaxItem"),
    ("Max potions", 150, 160, "OnMaxConsumableItems"), ("Max materials", 150, 180, "OnMaxMaterial"),
    ("Max weapons", 150, 200, "OnMaxWeapons"), ("Max armour", 150, 220, "OnMaxArmour"),
    ("Debug log", 150, 240, "OnDebugLog"), ("Max accessories", 150, 260, "OnMaxAccessories"),
    ("Evolution items", 150, 280, "OnMaxEvolutionMaterial"),
    ("Unlock units", 300, 60, "OnUnlockAllUnit"), ("Tutorial units", 300, 80, "OnAddTutorialUnit"),
    ("Clear items", 300, 100, "OnClearItems"), ("Tutorial", 300, 240, "OnTutorialDebug"),
    ("Set level", 300, 260, "OnSetPlayerLevel"), ("Story", 300, 280, "OnStory"),
    ("Add unit", 300, 300, "OnAddSingleUnit"), ("Max level", 150, 300, "OnMaxPlayerLevel"),
    ("Level up unit", 450, 40, "OnLevelUpUnit"), ("Social points", 450, 60, "OnAddSocialPoint"),
    ("Change server", 450, 80, "OnChangeServer"), ("Clear content", 450, 100, "OnClearDLC"),
    ("Clear state", 450, 120, "OnClearGameState"), ("Terrain effects", 450, 140, "OnToggleTerrainFx"),
    ("Claim achievements", 450, 160, "OnClaimAllAchievement"), ("Clear evolution", 450, 180, "OnClearEvolutionItems"),
    ("Item capacity", 450, 200, "OnAddItemCapacity"), ("Unlock areas", 450, 220, "OnUnlockAllArea"),
    ("Unlock levels", 450, 240, "OnUnlockAllLevel"), ("Unlock energy", 450, 260, "OnUnlockAllLimit"),
    ("Disable debug", 450, 280, "OnDisableDebugMode"),
    ("Close", 450, 300, "OnCloseCheat"),
)

# The menu's slots, rows 16 apart, each column's from the top: the code profiler's box
# (the top left 230 x 150 of the view, which debug mode shows with the menu) keeps the
# left column below row 156, the debug button (300, 40) and the information popups (the
# centre column's rows 112-228) keep the centre column to rows 68-100 and 236-300. The
# entries fill them in the table's order, column by column.
# The three columns, 130 wide at x 146, 284 and 422, lie inside the narrowest screen (4:3's
# view x 71-497) side by side, so no column is held on a side of the screen.
CHEAT_ROW, CHEAT_HEIGHT, CHEAT_WIDTH = 16, 15, 130
CHEAT_COLUMNS = (146, 284, 422)
CHEAT_SLOTS = ([(CHEAT_COLUMNS[0], y) for y in range(164, 309, CHEAT_ROW)] +
               [(CHEAT_COLUMNS[1], y) for y in (68, 84, 100, 236, 252, 268, 284, 300)] +
               [(CHEAT_COLUMNS[2], y) for y in range(40, 313, CHEAT_ROW)])


def cheat_places():
    entries = sorted(CHEATS, key=lambda e: (e[1], e[2]))
    assert len(entries) <= len(CHEAT_SLOTS)
    return [(text, at, function) for (text, _, _, function), at in zip(entries, CHEAT_SLOTS)]


def cheat_layer():
    s = Screen(0)

    def build(panel, root):
        # A dark backdrop over the level's own buttons, open over the debug button (view x
        # 232-376, rows 22-58), over the top band right of the left column (the title and
        # the debug overlay's row) and over the centre column's free rows 112-228, where the
        # information popups the entries open lie under this layer.
        for name, (x0, y0, x1, y1) in (("ShadeTop", (0, 0, 232, 22)), ("ShadeLeft", (0, 22, 232, 320)),
                                       ("ShadeRight", (376, 22, 568, 320)), ("ShadeMiddle", (232, 58, 376, 112)),
                                       ("ShadeBottom", (232, 228, 376, 320))):
            panel.add(s.sprite(name, wp.vp((x0 + x1) / 2.0, (y0 + y1) / 2.0, z=6), (x1 - x0, y1 - y0), 0,
                               (0.08, 0.1, 0.2, 0.96), sprite="white"))
        panel.add(s.sprite("TitleBar", wp.vp(284, 14, z=5), (CHEAT_WIDTH, 16), 1, (0.16, 0.2, 0.36, 0.92)))
        panel.add(s.label("Title", "CHEATS", wp.vp(284, 14), 12, 3, TITLE))
        for text, at, function in cheat_places():
            s.button(panel, text.replace(" ", "") + "Button", text, at, (CHEAT_WIDTH, CHEAT_HEIGHT), root, function, font=10)
        return []

    root = wp.layer("MorvaCheatLayer", S_CHEAT, False, build)
    head = ["# The cheat menu (UiLayers/MorvaCheatLayer, MorvaCheatLayerHandler): a button per entry",
            "# in three columns at x 146, 284 and 422 of the view, rows every 16: the left column's from",
            "# row 164 (under the code profiler's box), the centre column's at rows 68-100 and 236-300",
            "# ((300, 40) stays free for the debug button and the rows between for the information",
            "# popups under the layer), the right column's from row 40. Path ids 34000-34599, the",
            "# scripts at 34590-34594.",
            "# Written by content/game/layout/debug_layout.py."]
    text = wp.write_prefab(root, 34000, head, last=34589)
    return (text + script(S_CHEAT, "MorvaCheatLayerHandler") + script(S_DEBUG_BUTTON, "DebugButtonHanlder") +
            script(S_PROFILER, "CodeProfiler") + script(S_PARTICLES, "ParticleTester") +
            script(S_FACEBOOK, "FacebookTest"))


def tutorial_layer():
    s = Screen(0)
    scripts = {"handler": 34790, "list": 34791, "item": 34792, "drag": 34793}
    f = {}

    def build(panel, root):
        window(s, panel, (420, 300), "TUTORIAL CHECKPOINTS", 22)
        # Rows 100 apart in the list's space, drawn at half size: 50 points a row.
        lst = panel.add(Node("CheckpointList", wp.vp(284, 70, z=-1), (0.5, 0.5, 1)))
        lst.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (0, -200, 760, 500))))
        lst.comp(Comp('Behaviour', (0, scripts["drag"]), (
            '  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
            '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n'
            '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
            '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
            '  int32 showScrollBars 1')))
        row = lst.add(Node("Row", active=False))
        row.comp(Comp('BoxCollider', fields=(740, 90)))
        bg = row.add(s.sprite("Background", (0, 0, 0), (740, 90), 3, (0.3, 0.36, 0.6, 1)))
        title = row.add(s.label("Title", "", (-340, 0, -1), 30, 4, pivot=3))
        row.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION), lambda: (
            '  pptr m_target 0 %d\n  string m_functionName "OnThisItemSelected"\n  int32 m_trigger 0\n'
            '  bool m_includeChildren 0\n  align' % row.id)))
        row.comp(Comp('Behaviour', (0, scripts["item"]), lambda: (
            '  int32 m_dataIndex 0\n  int32 m_currentIndex 0\n  int32 m_itemSize 0\n  float m_oriOffstY 0\n'
            '  float m_oriOffstX 0\n  pptr m_tutorialLabelTitle 0 %d\n  pptr m_bgSrpite 0 %d'
            % (title.comps[0].id, bg.comps[0].id))))
        f["list"] = lst.comp(Comp('Behaviour', (0, scripts["list"]), lambda: (
            '  pptr m_listItemTemplate 0 %d\n  pptr m_panel 0 0' % row.id)))
        s.button(panel, "CloseButton", "CLOSE", (284, 296), (120, 24), root, "OnCloseButton")
        return [('comp', 'm_tutorialListHandler', f["list"])]

    root = wp.layer("TutorialDebugLayer", scripts["handler"], True, build)
    head = ["# The tutorial jump list (UiLayers/TutorialDebugLayer, TutorialDebugHandler): the checkpoint",
            "# list (TutorialDebugListHandler on a clipped, draggable panel drawn at half size, rows of",
            "# TutorialDebugListItem from a hidden template, each a button calling OnThisItemSelected)",
            "# and Close (284, 296). Path ids 34600-34799. Written by content/game/layout/debug_layout.py."]
    text = wp.write_prefab(root, 34600, head, last=34789)
    return (text + script(scripts["handler"], "TutorialDebugHandler") + script(scripts["list"], "TutorialDebugListHandler")
            + script(scripts["item"], "TutorialDebugListItem") + script(scripts["drag"], "MXDraggablePanel", "UI"))


def console_layer():
    def build(panel, root):
        return []

    root = wp.layer("ConsoleLogWindowLayer", 34890, False, build)
    head = ["# The log console (UiLayers/ConsoleLogWindowLayer, ConsoleLogLayerHandler): its window is",
            "# drawn with the immediate-mode GUI. Path ids 34800-34899.",
            "# Written by content/game/layout/debug_layout.py."]
    return wp.write_prefab(root, 34800, head, last=34889) + script(34890, "ConsoleLogLayerHandler")


def number_popup(name, base, title, handler_name, fields, buttons, comment):
    """A popup of typed numbers: `fields` (caption, view y, handler field, enter function),
    `buttons` (caption, view point, function); the handler's script at the block's end."""
    s = Screen(0)
    handler = base + 90
    got = {}

    def build(panel, root):
        window(s, panel, (380, 240), title, 70)
        for caption, y, field, function in fields:
            panel.add(s.label(field + "Caption", caption, wp.vp(160, y), 13, 3, pivot=3))
            got[field] = s.text_box(panel, field + "Box", (360, y), 160, root, function)
        for caption, at, function in buttons:
            s.button(panel, caption.replace(" ", "") + "Button", caption, at, (110, 26), root, function)
        if name == "DebugAddUnit":
            tick = s.button(panel, "ShardCheckbox", "Shards", (200, 190), (110, 26), root, "OnCheckboxClicked")
            got["tick"] = tick.add(s.sprite("Tick", (-45, 0, -2), (12, 12), 6, (0.4, 0.95, 0.4, 1),
                                            sprite="white", active=False)).comps[0]
        refs = [('comp', field, got[field]) for _, _, field, _ in fields]
        if handler_name == "DebugAddUnitPopupHandler":
            # The unit level popup shares the unit popup's class: its tick stays empty.
            refs.append(('comp', 'm_shardTickIcon', got.get("tick")))
        return refs

    root = wp.layer(name, handler, True, build)
    head = ["# " + comment[0]] + ["# " + line for line in comment[1:]] + [
        "# Path ids %d-%d. Written by content/game/layout/debug_layout.py." % (base, base + 99)]
    return wp.write_prefab(root, base, head, last=handler - 1) + script(handler, handler_name)


POPUPS = (
    ("DebugAddUnit", 34900, "ADD UNIT", "DebugAddUnitPopupHandler",
     (("Unit id", 120, "m_unitIdLabel", "OnEnterButtonClicked"), ("Shards", 155, "m_unitAmountLabel", "OnEnterButtonClicked")),
     (("Enter", (370, 190), "OnEnterButtonClicked"), ("Close", (284, 240), "OnCloseButtonClicked")),
     ["The unit popup (UiLayers/DebugAddUnit, DebugAddUnitPopupHandler): the unit id and shard",
      "boxes, the shard checkbox (200, 190), Enter (370, 190) and Close (284, 240)."]),
    ("DebugLevelUpUnit", 35000, "LEVEL UP UNIT", "DebugAddUnitPopupHandler",
     (("Unit id", 120, "m_unitIdLabel", "OnLevelUpButtonClicked"), ("Level", 155, "m_unitAmountLabel", "OnLevelUpButtonClicked")),
     (("Level up", (370, 190), "OnLevelUpButtonClicked"), ("Close", (284, 240), "OnCloseButtonClicked")),
     ["The unit level popup (UiLayers/DebugLevelUpUnit, DebugAddUnitPopupHandler): the unit id",
      "and level boxes, Level up (370, 190) and Close (284, 240)."]),
    ("DebugAddSocialPoint", 35100, "SOCIAL POINTS", "DebugAddSocialPointHandler",
     (("Amount", 130, "m_amountLabel", "OnEnterButtonClicked"),),
     (("Enter", (370, 190), "OnEnterButtonClicked"), ("Close", (284, 240), "OnCloseButtonClicked")),
     ["The social-point popup (UiLayers/DebugAddSocialPoint, DebugAddSocialPointHandler): the",
      "amount box, Enter (370, 190) and Close (284, 240)."]),
    ("DebugLevelUpPlayer", 35200, "PLAYER LEVEL", "DebugLevelUpPlayerPopupHandler",
     (("Level", 130, "m_playerLevelLabel", "OnEnterButtonClicked"),),
     (("Enter", (200, 190), "OnEnterButtonClicked"), ("Level up", (370, 190), "OnLevelUpButtonClicked"),
      ("Close", (284, 240), "OnCloseButtonClicked")),
     ["The player-level popup (UiLayers/DebugLevelUpPlayer, DebugLevelUpPlayerPopupHandler): the",
      "level box, Enter (200, 190), Level up (370, 190) and Close (284, 240)."]),
)


# The unit screens' scripts in the unit hub's atlas file (content/game/layout/unithub_layout.py).
HUB = 50000
HUB_SCRIPTS = ['UIUnitStatsTabHandler', 'UIUnitStatsTableItem', 'UITable', 'UIUnitSquad', 'UIUnitDragListHandler',
               'UIUnitDragListItem', 'UIUnitSkillListHandler', 'UIUnitSkillItem', 'UnitSoloDisplay',
               'UnitEvolutionMaterialList', 'MXDraggablePanel', 'GUIMenuSlide', 'UnitRarityControlNew']
SID = {name: HUB + 10 + i for i, name in enumerate(HUB_SCRIPTS)}
S_SLIDER = 129
# The header bar's handler, in UiLayers/HeaderLayer's block.
S_HEADER = 3903
DRAG_FIELDS = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
               '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n'
               '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
               '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
               '  int32 showScrollBars 0')


def unit_card(s, grid, root):
    """The grid's card template, with the fields the grid's rows read."""
    first = lambda n: n.comps[0]
    c = grid.add(Node('UnitCard', (0, 0, 0), active=False))
    c.comp(Comp('BoxCollider', fields=(64, 76)))
    frame = c.add(s.sprite('Frame', (0, 0, 0), (64, 76), 1, (0.3, 0.36, 0.56, 1)))
    icon = c.add(s.kit.texture('Icon', (0, 8, 0), (48, 48), 2))
    plate = c.add(s.sprite('LevelPlate', (-14, -26, 0), (24, 12), 3, sprite='thumbnail_lvl_label_fire'))
    level = c.add(s.label('Level', '', (12, -26, -1), 10, 6, (1, 0.95, 0.6, 1)))
    stars = c.add(Node('Stars', (-20, -34, 0)))
    star_root = stars.add(Node('StarRoot'))
    # The template star is a node holding its sprite: a clone is set to scale 1 and keeps the
    # sprite's own size.
    star = stars.add(Node('Star', active=False))
    star.add(s.sprite('Sprite', (0, 0, 0), (8, 8), 4, (1, 0.85, 0.2, 1), sprite='white'))
    rarity = Comp('Behaviour', (0, SID['UnitRarityControlNew']), wp.refs([
        ('go', 'm_starListRoot', star_root), ('go', 'm_starobj', star), ('int', 'm_gap', 1), ('int', 'm_starW', 8)]))
    stars.comp(rarity)
    cost = c.add(Node('Cost', (0, 0, 0), active=False))
    bar = c.add(Node('ShardBar', (0, -26, 0), active=False))
    fg = bar.add(s.sprite('Fill', (-25, 0, 0), (50, 6), 4, (0.75, 0.55, 0.95, 1), sprite='white'))
    shard_count = bar.add(s.label('ShardCount', '', (0, 0, -1), 8, 7))
    slider = Comp('Behaviour', (0, S_SLIDER), lambda: (
        '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x 50\n  float y 6\n'
        '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n  float rawValue 0' % fg.tid))
    bar.comp(slider)
    notif = c.add(s.sprite('Notif', (26, 32, 0), (8, 8), 6, sprite='indicator_green', active=False))
    promo_bg = c.add(s.sprite('PromotionBG', (-22, 32, 0), (18, 10), 5, active=False))
    promo = c.add(s.label('Promotion', '', (-22, 32, -1), 8, 7, active=False))
    tts = c.add(Node('TapToSummon', (0, -12, 0), active=False))
    tint = tts.add(s.kit.texture('Tint', (0, 0, 0), (56, 10), 5))
    tts_label = tts.add(s.label('TapText', '', (0, 0, -1), 8, 7))
    c.add(s.sprite('ImgHighlight', (0, 0, -1), (68, 80), 0, (1, 0.9, 0.3, 0.5), sprite='white', active=False))
    item = Comp('Behaviour', (0, SID['UIUnitDragListItem']), wp.refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0), ('int', 'm_currentCol', 0),
        ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('bool', 'm_unitHoldEnable', True), ('comp', 'm_imgIcon', first(icon)), ('comp', 'm_labelLevel', first(level)),
        ('comp', 'm_levelThumbnail', first(plate)), ('comp', 'm_unitRarityControl', rarity),
        ('go', 'm_objUnitCost', cost), ('comp', 'm_labelShardCount', first(shard_count)),
        ('comp', 'm_shardCountSlider', slider), ('comp', 'm_notificationIcon', first(notif)),
        ('comp', 'm_promotionLevelLabel', first(promo)), ('comp', 'm_promotionLevelBG', first(promo_bg)),
        ('go', 'm_TTSanimation', tts), ('comp', 'm_animationLabel', first(tts_label)),
        ('comp', 'm_animationTexture', first(tint)), ('comp', 'm_imgFrame', first(frame)),
        ('comp', 'm_labelUnitCost', None), ('comp', 'm_labelSelectedNumber', None)]))
    c.comps.insert(1, item)
    # A tap on a card chooses it: the button sends the card to the tester on the root.
    c.comps.append(Comp('Behaviour', (0, wp.S_BUTTONACTION),
                        lambda: '  pptr m_target 0 %d\n  string m_functionName "OnUnitClicked"\n  int32 m_trigger 0\n'
                                '  bool m_includeChildren 0\n  align' % root.id))
    return c


def unit_viewer(s, node):
    """The single-unit viewer's texts and stars under node; its component."""
    first = lambda n: n.comps[0]
    x, y = 430, 60
    name = node.add(s.label('UnitName', '', wp.vp(x, y), 15, 12, TITLE))
    klass = node.add(s.label('UnitClass', '', wp.vp(x, y + 16), 10, 12, (0.75, 0.8, 1, 1)))
    level = node.add(s.label('LevelCaption', '', wp.vp(x - 70, y + 34), 11, 12, (0.75, 0.8, 1, 1), pivot=3))
    level_value = node.add(s.label('Level', '', wp.vp(x - 20, y + 34), 12, 12, pivot=3))
    rank = node.add(s.label('Rank', '', wp.vp(x + 60, y + 34), 12, 12, (1, 0.85, 0.5, 1), pivot=3))
    power = node.add(s.label('Power', '', wp.vp(x, y + 52), 12, 12))
    stats = [node.add(s.label('Stat%d' % i, '', wp.vp(x - 70 + 80 * (i % 2), y + 70 + 16 * (i // 2)), 10, 12,
                              (0.75, 0.8, 1, 1), pivot=3)) for i in range(4)]
    stars = node.add(Node('Stars', wp.vp(x - 40, y + 106)))
    star_objs = [stars.add(s.sprite('Star%d' % i, (16 * i, 0, 0), (12, 12), 12, (1, 0.85, 0.2, 1), sprite='white',
                                    active=False)) for i in range(6)]
    fields = [('bool', 'm_showElementFx', False), ('bool', 'm_showBonusPercent', False)] + [
        ('comp', 'm_equipSlot%d' % (i + 1), None) for i in range(3)] + [
        ('comp', 'm_portrait', None), ('comp', 'm_labelClassType', first(klass)),
        ('comp', 'm_labelStatLevel', first(level_value)), ('comp', 'm_labelRank', first(rank)),
        ('comp', 'm_labelTotalPower', first(power)), ('golist', 'm_objStar', star_objs),
        ('comp', 'm_labelUnitName', first(name)), ('comp', 'm_imgElement', None),
        ('comp', 'm_imgBackgroundElement', None), ('comp', 'm_imgUnitAvatar', None), ('go', 'm_unitObj', None),
        ('go', 'm_btnLevelUp', None), ('go', 'm_backButton', None), ('go', 'm_blackOverlay', None),
        ('comp', 'm_levelLabel', first(level)), ('comp', 'm_hpLabel', first(stats[0])),
        ('comp', 'm_attackLabel', first(stats[1])), ('comp', 'm_defLabel', first(stats[2])),
        ('comp', 'm_recLabel', first(stats[3])), ('comp', 'm_rankLabel', None), ('comp', 'm_promoteLabel', None),
        ('float', 'm_minAnimationTime', 0), ('float', 'm_maxAnimationTime', 0), ('comp', 'm_shardValueLabel', None),
        ('comp', 'm_xpValueLabel', None), ('comp', 'm_progressBarShard', None), ('comp', 'm_progressBarXp', None),
        ('go', 'm_objLoading', None), ('go', 'm_shardAnimation', None), ('comp', 'm_unitPortraitNameLabel', None),
        ('comp', 'm_unitPortraitStar', None)]
    return Comp('Behaviour', (0, SID['UnitSoloDisplay']), wp.refs(fields))


def unit_tester():
    s = Screen(0)
    f = {}

    def build(panel, root):
        # The backdrop's collider keeps taps from the level under the tester.
        panel.add(s.sprite("Backdrop", (0, 0, 10), (568, 320), 0, (0.12, 0.14, 0.26, 1)))
        panel.add(Node("Blocker", (0, 0, 12))).comp(Comp('BoxCollider', fields=(568, 320)))
        # The header: its back button raises the header's event, which the tester answers
        # by returning to the main screen.
        header = panel.add(Node("Header"))
        title = header.add(s.label("Title", "UNIT TESTER", wp.vp(150, 16), 14, 3, TITLE))
        back = s.button(header, "BackButton", "Back", (520, 18), (64, 24), header, "BackButtonClicked")
        header.comp(Comp('Behaviour', (0, S_HEADER), wp.refs([
            ('comp', 'm_headerTitleLabel', title.comps[0]), ('go', 'm_backBtnObj', back),
            ('go', 'm_homeBtnObj', None), ('go', 'm_bannerObj', None)])))
        # The grid: four cards a row from (45, 70), clipped to the left of the viewer.
        grid = panel.add(Node("UnitGrid", wp.vp(45, 70, z=-1)))
        grid.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (105, -115, 280, 270))))
        drag = grid.comp(Comp('Behaviour', (0, SID['MXDraggablePanel']), DRAG_FIELDS))
        template = unit_card(s, grid, root)
        separator = grid.add(Node('NotYetSummonable', (140, 0, 0), active=False))
        separator.add(s.label('Caption', '', (0, 0, 0), 10, 8))
        grid.comps.append(Comp('Behaviour', (0, SID['UIUnitDragListHandler']), wp.refs([
            ('go', 'm_listItemTemplate', template), ('comp', 'm_panel', drag), ('int', 'm_numItemPerRow', 4),
            ('int', 'm_visibleRow', 4), ('comp', 'm_labelSort', None), ('comp', 'm_labelUnitCount', None),
            ('go', 'm_UnObtainedUnitsLabel', separator), ('int', 'm_ItemSizeAfterSplit', 40)])))
        f["grid"] = grid
        preview = panel.add(Node("UnitPreview", active=False))
        preview.add(s.sprite("Frame", wp.vp(430, 168, z=6), (230, 264), 1, (0.2, 0.25, 0.42, 1)))
        preview.comps.append(unit_viewer(s, preview))
        f["preview"] = preview
        f["play"] = s.button(panel, "PlayButton", "Animations", (430, 290), (120, 26), root, "OnUnitDetailButtonClicked")
        return [('go', 'm_templateListUnit', f["grid"]), ('go', 'm_unitpreview', f["preview"]),
                ('go', 'm_detailBtnObj', f["play"])]

    root = wp.layer("UnitTester", 35690, True, build)
    head = ["# The unit tester (UiLayers/UnitTester, UnitTester): the header (HeaderLayerHandler: the title",
            "# and Back (520, 18), which returns to the main screen), the unit grid (UIUnitDragListHandler on a",
            "# clipped, draggable panel, four cards a row from (45, 70); a tap on a card chooses it), the",
            "# single-unit viewer on the right (UnitSoloDisplay, hidden until a unit is chosen) and Animations",
            "# (430, 290), which plays the chosen unit's sequence. Path ids 35300-35699. Written by",
            "# content/game/layout/debug_layout.py."]
    return wp.write_prefab(root, 35300, head, last=35689) + script(35690, "UnitTester")


def main():
    (PERSISTENT / "UIDebugInfo.txt").write_text(debug_info())
    (UILAYERS / "MorvaCheatLayer.txt").write_text(cheat_layer())
    (UILAYERS / "TutorialDebugLayer.txt").write_text(tutorial_layer())
    (UILAYERS / "ConsoleLogWindowLayer.txt").write_text(console_layer())
    for popup in POPUPS:
        (UILAYERS / (popup[0] + ".txt")).write_text(number_popup(*popup))
    (UILAYERS / "UnitTester.txt").write_text(unit_tester())


if __name__ == "__main__":
    main()
