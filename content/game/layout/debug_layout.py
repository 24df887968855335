#!/usr/bin/env python3
"""The debug tools' prefabs (path ids 34000-35999; Persistent/UIDebugInfo keeps 2000-2099):
Persistent/UIDebugInfo (UIDebugInfo: the memory and frame-rate lines at the top right),
UiLayers/MorvaCheatLayer (MorvaCheatLayerHandler: a button per entry in three columns at
x 150, 300 and 450 of the view, rows every 20 from y 40; (300, 40) stays free for the
debug button below it and the centre column's rows 120 to 220 for the information popups
the entries open under it), UiLayers/TutorialDebugLayer (TutorialDebugHandler with the
checkpoint list TutorialDebugListHandler of TutorialDebugListItem rows), UiLayers/
ConsoleLogWindowLayer (ConsoleLogLayerHandler, drawn with the immediate-mode GUI) and the
number popups UiLayers/DebugAddUnit, DebugLevelUpUnit, DebugAddSocialPoint and
DebugLevelUpPlayer. Blocks: MorvaCheatLayer 34000-34599 (its scripts and the debug
button's, the profiler's and the two test levels' at 34590-34599), TutorialDebugLayer 34600-34799,
ConsoleLogWindowLayer 34800-34899, DebugAddUnit 34900-35099, DebugLevelUpUnit 35100-35299,
DebugAddSocialPoint 35300-35499, DebugLevelUpPlayer 35500-35699; 35700-35999 free.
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
    panel.add(s.sprite("Backdrop", wp.vp(500, 22, z=1), (130, 34), 8, (0, 0, 0, 0.7), sprite="black"))
    mem = panel.add(s.label("Mem", "", wp.vp(440, 14, z=-1), 11, 10, (0.6, 1, 0.6, 1), pivot=3))
    fps = panel.add(s.label("FPS", "", wp.vp(440, 30, z=-1), 11, 10, (0.6, 1, 0.6, 1), pivot=3))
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


def cheat_layer():
    s = Screen(0)

    def build(panel, root):
        # No window behind the buttons: the information popups the entries open lie under
        # this layer, in the free middle of the centre column.
        panel.add(s.sprite("TitleBar", wp.vp(300, 14, z=5), (136, 16), 1, (0.16, 0.2, 0.36, 0.92)))
        panel.add(s.label("Title", "CHEATS", wp.vp(300, 14), 12, 3, TITLE))
        for text, x, y, function in CHEATS:
            s.button(panel, text.replace(" ", "") + "Button", text, (x, y), (136, 18), root, function, font=11)
        return []

    root = wp.layer("MorvaCheatLayer", S_CHEAT, False, build)
    head = ["# The cheat menu (UiLayers/MorvaCheatLayer, MorvaCheatLayerHandler): a button per entry",
            "# in three columns at x 150, 300 and 450 of the view, rows every 20 from y 40 (Max gold",
            "# (150, 80), Debug log (150, 240), Tutorial (300, 240), Disable debug (450, 280)); (300, 40)",
            "# stays free for the debug button and the centre column's rows 120 to 220 for the",
            "# information popups under the layer. Path ids 34000-34599, the scripts at 34590-34594.",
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
    handler = base + 190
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
        if "tick" in got:
            refs.append(('comp', 'm_shardTickIcon', got["tick"]))
        return refs

    root = wp.layer(name, handler, True, build)
    head = ["# " + comment[0]] + ["# " + line for line in comment[1:]] + [
        "# Path ids %d-%d. Written by content/game/layout/debug_layout.py." % (base, base + 199)]
    return wp.write_prefab(root, base, head, last=handler - 1) + script(handler, handler_name)


POPUPS = (
    ("DebugAddUnit", 34900, "ADD UNIT", "DebugAddUnitPopupHandler",
     (("Unit id", 120, "m_unitIdLabel", "OnEnterButtonClicked"), ("Shards", 155, "m_unitAmountLabel", "OnEnterButtonClicked")),
     (("Enter", (370, 190), "OnEnterButtonClicked"), ("Close", (284, 240), "OnCloseButtonClicked")),
     ["The unit popup (UiLayers/DebugAddUnit, DebugAddUnitPopupHandler): the unit id and shard",
      "boxes, the shard checkbox (200, 190), Enter (370, 190) and Close (284, 240)."]),
    ("DebugLevelUpUnit", 35100, "LEVEL UP UNIT", "DebugAddUnitPopupHandler",
     (("Unit id", 120, "m_unitIdLabel", "OnLevelUpButtonClicked"), ("Level", 155, "m_unitAmountLabel", "OnLevelUpButtonClicked")),
     (("Level up", (370, 190), "OnLevelUpButtonClicked"), ("Close", (284, 240), "OnCloseButtonClicked")),
     ["The unit level popup (UiLayers/DebugLevelUpUnit, DebugAddUnitPopupHandler): the unit id",
      "and level boxes, Level up (370, 190) and Close (284, 240)."]),
    ("DebugAddSocialPoint", 35300, "SOCIAL POINTS", "DebugAddSocialPointHandler",
     (("Amount", 130, "m_amountLabel", "OnEnterButtonClicked"),),
     (("Enter", (370, 190), "OnEnterButtonClicked"), ("Close", (284, 240), "OnCloseButtonClicked")),
     ["The social-point popup (UiLayers/DebugAddSocialPoint, DebugAddSocialPointHandler): the",
      "amount box, Enter (370, 190) and Close (284, 240)."]),
    ("DebugLevelUpPlayer", 35500, "PLAYER LEVEL", "DebugLevelUpPlayerPopupHandler",
     (("Level", 130, "m_playerLevelLabel", "OnEnterButtonClicked"),),
     (("Enter", (200, 190), "OnEnterButtonClicked"), ("Level up", (370, 190), "OnLevelUpButtonClicked"),
      ("Close", (284, 240), "OnCloseButtonClicked")),
     ["The player-level popup (UiLayers/DebugLevelUpPlayer, DebugLevelUpPlayerPopupHandler): the",
      "level box, Enter (200, 190), Level up (370, 190) and Close (284, 240)."]),
)


def main():
    (PERSISTENT / "UIDebugInfo.txt").write_text(debug_info())
    (UILAYERS / "MorvaCheatLayer.txt").write_text(cheat_layer())
    (UILAYERS / "TutorialDebugLayer.txt").write_text(tutorial_layer())
    (UILAYERS / "ConsoleLogWindowLayer.txt").write_text(console_layer())
    for popup in POPUPS:
        (UILAYERS / (popup[0] + ".txt")).write_text(number_popup(*popup))


if __name__ == "__main__":
    main()
