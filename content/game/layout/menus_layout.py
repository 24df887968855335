#!/usr/bin/env python3
"""The menu screens' layouts (path ids 26000-26999) and the development level:
UiLayers/SettingsMenuPopup (SettingsPopupHandler: the music and sound-effect sliders, the
graphics button, the environment and notification switches, Close), UiLayers/MainMenuLayer
(MainMenuLayerHandler: eight buttons in two rows, the empty grid of MainMenuListHandler),
UiLayers/CreditsPopup (CreditsPopupLayerHandler: the title and the clipped, draggable
CreditListHandler with its hidden row template of a name, a title and a separator),
UiLayers/CodeRedemptionPopup (CodeRedemptionPopupHandler: the text box and Enter) and
DevScreens.txt (the level of screens nothing in the game opens: one labelled button per
screen, x 100 and 300 of the view). Run from anywhere: python3 content/game/layout/menus_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402

GAME = pathlib.Path(__file__).resolve().parent.parent
UILAYERS = GAME / "prefabs" / "UiLayers"

# Scripts of resources.txt beyond the kit's.
S_SLIDER, S_CHECKBOX, S_INPUT = 129, 194, 195
WINDOW, DIM, TITLE = (0.16, 0.2, 0.36, 1), (0, 0, 0, 0.6), (1, 0.86, 0.3, 1)


def script(id_, name, folder):
    return (f'object {id_} RiziScript\n  string m_Name "{name}"\n  string m_Script ""\n'
            f'  string m_PathName "Assets/Scripts/{folder}/{name}.cs"\n  int32 m_ExecutionOrder 0\n'
            f'  uint32 m_PropertiesHash 0\n  string m_ClassName "{name}"\n  string m_Namespace ""\n'
            f'  string m_AssemblyName "Morva.dll"\n  bool m_IsEditorScript 0\n  align\n')


class Screen:
    """Builders for one file: `res` is the file id of resources.assets (0 in prefabs, 2 in levels)."""

    def __init__(self, res):
        self.res = res
        self.kit = wp.Kit(res, 202)

    def sprite(self, name, pos, size, depth, color=(1, 1, 1, 1), sprite="panel_bg", active=True):
        return self.kit.sprite(name, sprite, pos, size, depth, color, own=False, active=active)

    def label(self, name, text, pos, size, depth, color=(1, 1, 1, 1), active=True):
        return self.kit.label(name, text, pos, size, depth, color, active=active)

    def button(self, parent, name, text, at, size, target, function, width=None):
        """A green button over view point `at` calling `function` on `target` by name."""
        b = parent.add(self.kit.button(name, wp.vp(*at, z=-2), size, target, function))
        b.add(self.sprite("Background", (0, 0, 0), size, 4, sprite="btn_common_green_3Parts"))
        b.add(self.label("Label", text, (0, 0, -1), 14, 5))
        return b

    def slider(self, parent, name, at, length, receiver, function):
        """A track with its fill (the slider's foreground, scaled by the value) and a
        collider along it; the value goes to `function` on `receiver`."""
        s = parent.add(Node(name, wp.vp(*at, z=-2)))
        s.comp(Comp('BoxCollider', fields=(length, 24)))
        s.add(self.sprite("Track", (0, 0, 0), (length, 10), 4, (0.1, 0.12, 0.22, 1)))
        # The slider scales the fill to (length x value, 10); it grows from its left edge.
        fill = s.add(self.sprite("Fill", (-length / 2, 0, -4), (length, 10), 5, (0.3, 0.75, 0.95, 1), sprite="white"))
        fill.comps[0].fields = fill.comps[0].fields.replace("int32 mPivot 4", "int32 mPivot 3")
        comp = s.comp(Comp('Behaviour', (self.res, S_SLIDER), lambda: (
            '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x %d\n  float y 10\n'
            '  pptr eventReceiver 0 %d\n  string functionName "%s"\n  int32 numberOfSteps 0\n  float rawValue 1'
            % (fill.tid, length, receiver.id, function))))
        return comp

    def switch(self, parent, name, at, target, function):
        """A switch: a button calling `function`, the check (UICheckbox) whose sprite shows
        the on state, and the on and off captions."""
        b = self.button(parent, name, "", at, (90, 28), target, function)
        toggle = b.add(Node("Toggle", (0, 0, 0)))
        check = toggle.add(self.sprite("Check", (-30, 0, -1), (16, 16), 6, (0.4, 0.95, 0.4, 1), sprite="white"))
        box = toggle.comp(Comp('Behaviour', (self.res, S_CHECKBOX), lambda: (
            '  pptr radioButtonParent 0 0\n  pptr checkSprite 0 %d\n  pptr checkAnimation 0 0\n'
            '  bool startsChecked 1\n  align\n  pptr radioButtonPanelGroup 0 0\n  bool optionCanBeNone 0\n'
            '  align\n  pptr eventReceiver 0 0\n  string functionName ""\n  bool option 0\n  align'
            % check.comps[0].id)))
        on = b.add(self.label("On", "ON", (10, 0, -2), 13, 6))
        off = b.add(self.label("Off", "OFF", (10, 0, -2), 13, 6, active=False))
        return box, on.comps[0], off.comps[0]


def dimmed_window(s, panel, size):
    panel.add(s.sprite("Dim", (0, 0, 10), (568, 320), 0, DIM))
    panel.add(s.sprite("Window", (0, 0, 5), size, 1, WINDOW))


def settings_popup():
    s = Screen(0)
    scripts = {"handler": 26190}
    f = {}

    def build(panel, root):
        dimmed_window(s, panel, (420, 280))
        f["title"] = panel.add(s.label("Title", "SETTINGS", wp.vp(284, 40), 18, 3, TITLE)).comps[0]
        rows = (("Music", 85), ("SoundFX", 120), ("Quality", 160), ("Environment", 200), ("Push", 240))
        for key, y in rows:
            f[key] = panel.add(s.label(key + "Label", key, wp.vp(170, y), 13, 3)).comps[0]
        f["music"] = s.slider(panel, "MusicSlider", (360, 85), 160, root, "OnBgSoundChange")
        f["sfx"] = s.slider(panel, "SoundFxSlider", (360, 120), 160, root, "OnSoundEffectsChange")
        s.button(panel, "QualityButton", "Quality", (360, 160), (90, 28), root, "OnGraphicButtonClicked")
        f["env"] = s.switch(panel, "EnvironmentButton", (360, 200), root, "OnEnvironmentButtonClicked")
        f["push"] = s.switch(panel, "PushButton", (360, 240), root, "OnPushnotifButtonClicked")
        s.button(panel, "CloseButton", "CLOSE", (284, 282), (120, 30), root, "OnCloseClicked")
        return [('comp', 'm_settingsLabel', f["title"]), ('comp', 'm_musicLabel', f["Music"]),
                ('comp', 'm_soundFXLabel', f["SoundFX"]), ('comp', 'm_graphicQualityLabel', f["Quality"]),
                ('comp', 'm_environmentalEffectsLabel', f["Environment"]), ('comp', 'm_pushnotifLabel', f["Push"]),
                ('comp', 'm_soundFxSlider', f["sfx"]), ('comp', 'm_bgmSoundSlider', f["music"]),
                ('comp', 'm_environmentalEffectsButton', f["env"][0]), ('comp', 'm_pushnotifButton', f["push"][0]),
                ('comp', 'm_environmentalEffectsOnBtnLabel', f["env"][1]),
                ('comp', 'm_environmentalEffectsOffBtnLabel', f["env"][2]),
                ('comp', 'm_pushnotifOnBtnLabel', f["push"][1]), ('comp', 'm_pushnotifOffBtnLabel', f["push"][2])]

    root = wp.layer("SettingsMenuPopup", scripts["handler"], True, build)
    head = ["# The settings popup (UiLayers/SettingsMenuPopup, SettingsPopupHandler, view \"SettingsMenu\"):",
            "# the music and sound-effect sliders (85 and 120 of the view), the graphics button (160), the",
            "# environment and notification switches (200, 240) and Close (284, 282). Path ids 26000-26199.",
            "# Written by content/game/layout/menus_layout.py."]
    text = wp.write_prefab(root, 26000, head, last=26189)
    return text + script(scripts["handler"], "SettingsPopupHandler", "UI/Menu")


MAIN_MENU = (("Profile", "OnPlayerProfileClicked"), ("Settings", "OnSettingsClicked"),
             ("Units", "OnUnitGalleryClicked"), ("Items", "OnItemGalleryClicked"),
             ("Combos", "OnComboListClicked"), ("Help", "OnHelpFAQClicked"),
             ("Code", "OnRedemptionClicked"), ("Credits", "OnCreditsClicked"))


def main_menu_layer():
    s = Screen(0)
    scripts = {"handler": 26390, "list": 26391}

    def build(panel, root):
        dimmed_window(s, panel, (460, 220))
        panel.add(s.label("Title", "MENU", wp.vp(284, 75), 18, 3, TITLE))
        for i, (text, function) in enumerate(MAIN_MENU):
            s.button(panel, text + "Button", text, (134 + 100 * (i % 4), 135 + 70 * (i // 4)), (90, 50), root,
                     function)
        grid = panel.add(Node("Grid", (0, 0, 0)))
        grid.comp(Comp('Behaviour', (0, scripts["list"]), (
            '  pptr m_listItemTemplate 0 0\n  pptr m_panel 0 0\n  int32 m_numItemPerRow 4\n  int32 m_visibleRow 2\n  int32 m_shopListSize 0\n  int32 m_dragPanelCount 0\n'
            '  int32 m_mainMenuItemPerRow 4\n  int32 m_mainMenuVisibleRow 2\n  int32 m_mainMenuWidthGap 100\n'
            '  int32 m_mainMenuHeightGap 70')))
        return []

    root = wp.layer("MainMenuLayer", scripts["handler"], False, build)
    head = ["# The main menu layer (UiLayers/MainMenuLayer, MainMenuLayerHandler, view \"MainMenu\"): eight",
            "# buttons in two rows of four (view y 135 and 205, x from 134 every 100) and the grid list",
            "# (MainMenuListHandler) whose entry lists are never filled. Path ids 26200-26399.",
            "# Written by content/game/layout/menus_layout.py."]
    text = wp.write_prefab(root, 26200, head, last=26389)
    return text + script(scripts["handler"], "MainMenuLayerHandler", "UI/Menu") + script(
        scripts["list"], "MainMenuListHandler", "UI/Menu")


CREDIT_ROW = 26


def credits_popup():
    s = Screen(0)
    scripts = {"handler": 26590, "list": 26591, "item": 26592, "drag": 26593}
    f = {}

    def build(panel, root):
        dimmed_window(s, panel, (360, 290))
        f["title"] = panel.add(s.label("Title", "CREDITS", wp.vp(284, 30), 18, 3, TITLE)).comps[0]
        # The list's object sits at its first row's centre; the clip covers the rows below.
        lst = panel.add(Node("CreditList", wp.vp(284, 62, z=-1)))
        lst.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (0, -95, 330, 216))))
        lst.comp(Comp('Behaviour', (0, scripts["drag"]), (
            '  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
            '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n'
            '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
            '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
            '  int32 showScrollBars 1')))
        row = lst.add(Node("Row", active=False))
        name = row.add(s.label("Name", "", (0, 0, 0), 13, 4))
        title = row.add(s.label("Title", "", (0, 0, 0), 15, 4, TITLE))
        sep = row.add(s.sprite("Separator", (0, 0, 0), (240, 2), 3, (0.6, 0.65, 0.8, 1), sprite="white"))
        row.comp(Comp('Behaviour', (0, scripts["item"]), lambda: (
            '  int32 m_dataIndex 0\n  int32 m_currentIndex 0\n  int32 m_itemSize 0\n  float m_oriOffstY 0\n'
            '  float m_oriOffstX 0\n  pptr m_labelName 0 %d\n  pptr m_labelTitle 0 %d\n  pptr m_SeparatorSprite 0 %d'
            % (name.comps[0].id, title.comps[0].id, sep.comps[0].id))))
        f["list"] = lst.comp(Comp('Behaviour', (0, scripts["list"]), lambda: (
            '  pptr m_listItemTemplate 0 %d\n  pptr m_panel 0 0\n  int32 m_displaySizeHeight %d\n'
            '  int32 m_displayGapHeight 0' % (row.id, CREDIT_ROW))))
        s.button(panel, "CloseButton", "CLOSE", (284, 292), (120, 26), root, "OnCloseClicked")
        return [('comp', 'm_creditsTitleLabel', f["title"]), ('comp', 'm_creditListHandler', f["list"])]

    root = wp.layer("CreditsPopup", scripts["handler"], True, build)
    head = ["# The credits popup (UiLayers/CreditsPopup, CreditsPopupLayerHandler, view \"CreditsWindow\"):",
            "# the title, the credits list (CreditListHandler on a clipped, draggable panel, rows of 26 from",
            "# a hidden template holding a name, a title and a separator) and Close (284, 292).",
            "# Path ids 26400-26599. Written by content/game/layout/menus_layout.py."]
    text = wp.write_prefab(root, 26400, head, last=26589)
    return (text + script(scripts["handler"], "CreditsPopupLayerHandler", "UI/Menu") +
            script(scripts["list"], "CreditListHandler", "UI/Menu") +
            script(scripts["item"], "CreditsMenuItemHandler", "UI/Menu") +
            script(scripts["drag"], "MXDraggablePanel", "UI"))


def code_popup():
    s = Screen(0)
    scripts = {"handler": 26690}
    f = {}

    def build(panel, root):
        dimmed_window(s, panel, (360, 200))
        panel.add(s.label("Title", "Enter your code", wp.vp(284, 95), 16, 3, TITLE))
        box = panel.add(Node("TextBox", wp.vp(284, 140, z=-2)))
        box.comp(Comp('BoxCollider', fields=(240, 34)))
        box.add(s.sprite("Background", (0, 0, 0), (240, 34), 4, (0.9, 0.92, 1, 1), sprite="white"))
        text = box.add(s.label("Code", "", (0, 0, -1), 16, 5, (0.1, 0.1, 0.2, 1)))
        f["label"] = text.comps[0]
        f["input"] = box.comp(Comp('Behaviour', (0, S_INPUT), lambda: (
            '  pptr label 0 %d\n  int32 maxChars 32\n  string caratChar "|"\n  int32 type 0\n  bool isPassword 0\n'
            '  align\n  bool autoCorrect 0\n  align\n  bool useLabelTextAtStart 0\n  align\n'
            '  color activeColor 0.1 0.1 0.2 1\n  pptr eventReceiver 0 %d\n  string functionName "OnEnterButtonClicked"'
            % (text.comps[0].id, root.id))))
        s.button(panel, "EnterButton", "ENTER", (284, 220), (120, 30), root, "OnEnterButtonClicked")
        return [('comp', 'm_serialCodeLabel', f["label"]), ('comp', 'm_serialCodeTextbox', f["input"])]

    root = wp.layer("CodeRedemptionPopup", scripts["handler"], True, build)
    head = ["# The code popup (UiLayers/CodeRedemptionPopup, CodeRedemptionPopupHandler): the text box",
            "# (UIInput) over view point (284, 140) and Enter (284, 220). Path ids 26600-26699.",
            "# Written by content/game/layout/menus_layout.py."]
    text = wp.write_prefab(root, 26600, head, last=26689)
    return text + script(scripts["handler"], "CodeRedemptionPopupHandler", "UI/Menu")


# The chapter buttons of the world's chapter choice: two rows of three (view points).
CHAPTERS = ((164, 130), (284, 130), (404, 130), (164, 200), (284, 200), (404, 200))


def world_popup():
    s = Screen(0)
    scripts = {"handler": 33190}
    f = {"buttons": [], "soon": []}

    def build(panel, root):
        dimmed_window(s, panel, (440, 250))
        panel.add(s.label("Title", "World", wp.vp(284, 65), 18, 3, TITLE))
        for i, at in enumerate(CHAPTERS):
            b = s.button(panel, "Chapter%d" % (i + 1), "", at, (110, 50), root, "OnLevelButtonClicked")
            f["buttons"].append(b)
            # Locked: the lock's shade and its caption over the button.
            lock = b.add(Node("LockIcon", (0, 0, -2), active=False))
            lock.add(s.sprite("Shade", (0, 0, 0), (110, 50), 6, (0.1, 0.1, 0.15, 0.55), sprite="white"))
            soon = lock.add(s.label("ComingSoon", "", (0, -15, -1), 11, 7, TITLE))
            f["soon"].append(soon.comps[0])
            # The button's name sits a little above the lock's caption.
            b.children[1].pos = (0, 6, -1)
        s.button(panel, "CloseButton", "Close", (284, 258), (110, 28), root, "OnLevelClickedOutside")
        return [('golist', 'm_buttonList', f["buttons"]), ('complist', 'm_comingSoonLabel', f["soon"])]

    root = wp.layer("WorldLevelSelectionPopup", scripts["handler"], True, build)
    head = ["# The world's chapter choice (UiLayers/WorldLevelSelectionPopup, WorldLevelSelectionPopupHandler):",
            "# six chapter buttons named by their areas in two rows of three (view y 130 and 200, x 164,",
            "# 284 and 404), each with its lock (a shade and the coming-soon caption) shown past the",
            "# highest unlocked chapter, and Close (284, 258). Path ids 33000-33199.",
            "# Written by content/game/layout/menus_layout.py."]
    text = wp.write_prefab(root, 33000, head, last=33189)
    return text + script(scripts["handler"], "WorldLevelSelectionPopupHandler", "UI/Popup")


# The development level's buttons: (label, view point, handler method). Later screens add
# their rows at x 100 and 300.
DEV_BUTTONS = (("Main menu", (100, 40), "OnMainMenuClicked"), ("Code", (100, 80), "OnCodeClicked"),
               ("Friends", (100, 120), "OnFriendsClicked"), ("Allies", (100, 160), "OnAlliesClicked"),
               ("Invite", (100, 200), "OnInviteClicked"),
               ("Gifts", (100, 240), "OnGiftsClicked"), ("Old news", (300, 80), "OnOldNewsClicked"),
               ("Battle menu", (300, 120), "OnBattleMenuClicked"))
# The debug button's place: it counts the taps that switch debug mode on, then opens
# and closes the cheat menu.
DEBUG_BUTTON = (300, 40)


def dev_screens():
    s = Screen(2)
    # The handler's script is in resources.txt (196).
    root = Node("DevScreens")
    camera = root.add(Node("Camera", (0, 0, -5)))
    camera.comp(Comp('Camera', fields=wp.camera_fields(2, -1, 1023)))
    camera.comp(Comp('Behaviour', (2, wp.S_CAMERA), wp.UICAMERA_FIELDS))
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', (2, wp.S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                                  '  int32 manualHeight 320\n  int32 minimumHeight 320\n'
                                                  '  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (2, wp.S_PANEL), wp.panel_fields()))
    panel.add(s.label("Title", "Development screens", wp.vp(400, 300), 14, 3, TITLE))
    for text, at, function in DEV_BUTTONS:
        s.button(panel, text.replace(" ", "") + "Button", text, at, (150, 32), root, function)
    # The debug button (DebugButtonHanlder on the button itself, its script in the cheat
    # menu's block of the resource file) and the code profiler, a root of its own.
    debug = s.button(panel, "DebugButton", "Debug", DEBUG_BUTTON, (150, 32), root, "DebugButtonClicked")
    debug.comps[1].fields = lambda: ('  pptr m_target 0 %d\n  string m_functionName "DebugButtonClicked"\n'
                                     '  int32 m_trigger 0\n  bool m_includeChildren 0\n  align' % debug.id)
    debug.comp(Comp('Behaviour', (2, 34591), '  int32 m_maxClickCount 15'))
    profiler = Node("CodeProfiler")
    profiler.comp(Comp('Behaviour', (2, 34592), ''))
    root.comps.insert(0, Comp('Behaviour', (2, 196), ''))
    head = ["# The DevScreens level (the last build index): the screens nothing in the game opens, one",
            "# labelled button each at x 100 and 300 of the view, on a camera with its event camera;",
            "# the debug button at (300, 40) and the code profiler; reached only with the player's",
            "# `load-level DevScreens`. Written by content/game/layout/menus_layout.py.",
            "version 9", 'engine "4.6.4p4"', "# The engine's built-in resource file (file 1).",
            'external "library/vanta default resources"',
            "# The resource file (file 2): the toolkit's scripts, the atlas and the interface font.",
            'external "resources.assets"']
    w = wp.Writer(100)
    w.assign(root)
    w.assign(profiler)
    assert w.next <= 1000, 'path ids past the block: %d' % w.next
    out = list(head)
    w.emit(root, out)
    w.emit(profiler, out)
    return '\n'.join(out) + '\n'


def main():
    (UILAYERS / "SettingsMenuPopup.txt").write_text(settings_popup())
    (UILAYERS / "MainMenuLayer.txt").write_text(main_menu_layer())
    (UILAYERS / "CreditsPopup.txt").write_text(credits_popup())
    (UILAYERS / "CodeRedemptionPopup.txt").write_text(code_popup())
    (UILAYERS / "WorldLevelSelectionPopup.txt").write_text(world_popup())
    (GAME / "DevScreens.txt").write_text(dev_screens())


if __name__ == "__main__":
    main()
