#!/usr/bin/env python3
"""The profile menus' layouts (path ids 14000-15999): UiLayers/SettingProfileLayer
(14000-14399, PlayerProfileSettingsHandler: the avatar with its edit button, name, rank,
level, id, experience bar, the menu buttons), UiLayers/LanguageSettingsPopup (14400-14699,
LanguageSettingsPopupHandler: the row of languages, LanguageSettingsListHandler with its
hidden item template), UiLayers/AvatarSelectLayer (14700-14999, PlayerAvatarEditLayerHandler:
the unit grid, five a row), UiLayers/Profile_EditPlayernamePopup (15000-15199,
EditPlayerNamePopupHandler: the text box of 16 characters, OK and Cancel), UiLayers/FaqPopup
(15200-15599, FaqPopupHandler: the questions of two pages and the feedback form),
UiLayers/FacebookAccountPopup (15600-15799, FacebookAccountPopupHandler),
Atlases/ProfileAtlas (15800-15899: the language buttons' flags) and the basic text table
Text_Datasheet_Basic of the FAQ (text_tables.txt, 15900). Each handler's scripts at
the end of its prefab's block. Run from anywhere: python3 content/game/layout/profile_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402
from inbox_layout import S_UIDRAG, UIDRAG_FIELDS  # noqa: E402
from menus_layout import Screen, S_SLIDER, S_CHECKBOX, S_INPUT  # noqa: E402

GAME = pathlib.Path(__file__).resolve().parent.parent
UILAYERS = GAME / "prefabs" / "UiLayers"
ATLASES = GAME / "prefabs" / "Atlases"

WINDOW, DIM, TITLE = (0.16, 0.2, 0.36, 1), (0, 0, 0, 0.6), (1, 0.86, 0.3, 1)
HIGHLIGHT = (1, 0.85, 0.2, 1)
# The chosen language's tile: a dark gold its white name reads on.
CHOSEN = (0.55, 0.4, 0.08, 1)

# Atlases/ProfileAtlas (15800-15899): one flag cell per language button: a banner of the
# art set, in grey tones (its own colours are one green for every banner), over a tile of
# the language's colour (the tile's label names the language; without the art set the
# tiles are painted in their colours alone).
ATLAS_BASE, PROFILE_ATLAS = 15800, 15804
CELLS = [('btn_english', 0, 0, 48, 32, 30, 50, 130, 'image flags/loyalist-flag-icon.png pad 2 backed grey'),
         ('btn_janpanese', 48, 0, 48, 32, 235, 235, 240, 'image flags/long-flag-icon.png pad 2 backed grey'),
         ('btn_french', 96, 0, 48, 32, 70, 110, 210, 'image flags/knalgan-flag-icon.png pad 2 backed grey'),
         ('btn_portuguese', 144, 0, 48, 32, 240, 200, 40,
          'image flags/wood-elvish-flag-icon.png pad 2 backed grey'),
         ('btn_spanish', 192, 0, 48, 32, 200, 40, 40, 'image flags/ragged-flag-icon.png pad 2 backed grey')]

# The language row: the list's object over the first item, items LANG_DISPLAY + LANG_GAP
# apart; the five languages fit the clip (view columns 94-474), inside the window as it
# is scaled across on the narrowest (4:3) screen (390 points, 89-479).
LANG_AT, LANG_DISPLAY, LANG_GAP = (132, 160), 70, 6
LANG_CLIP_W = 380
LANG_WINDOW_W = 520
S_STRETCH = 963  # the toolkit's UIStretch (resources.txt)
# The avatar grid: four cells a row, AVATAR_PITCH apart (the list's own pitch), two rows
# shown, inside the narrowest (4:3) screen (view x 91-477); its clip starts under the
# description, so that cells dragged up pass under the clip's edge, not over it.
AVATAR_AT, AVATAR_PITCH, AVATAR_PER_ROW, AVATAR_ROWS = (134, 118), 100, 4, 2

DRAG_FIELDS = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
               '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x %d\n  float y %d\n'
               '  float z 0\n  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
               '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
               '  int32 showScrollBars 0')
S_UIBUTTON = 14399
# The FAQ's section chooser; the home atlas's draggable panel and its fields come from the
# inbox's layout.
S_POPUPLIST = 15591


def atlas_line():
    parts = ['256 32']
    for c in CELLS:
        parts.append('%s %d %d %d %d %d %d %d 255' % c[:8] + (' ' + c[8] if c[8] else ''))
    return 'atlas profile "%s"' % '; '.join(parts)


def write_atlas():
    b = ATLAS_BASE
    out = ['# The profile menus\' atlas (Atlases/ProfileAtlas): the language buttons\' flags "btn_english",',
           '# "btn_janpanese", "btn_french", "btn_portuguese", "btn_spanish". Path ids %d-%d.' % (b, b + 99),
           '# Written by content/game/layout/profile_layout.py.',
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % PROFILE_ATLAS, '  uint32 m_Layer 0',
           '  string m_Name "ProfileAtlas"', '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % (b + 2), '  string m_Name "ProfileAtlas"', '  atlastexture profile',
           'object %d Material' % (b + 3), '  string m_Name "ProfileAtlas"', '  pptr m_Shader 0 100',
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % (b + 2), '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % PROFILE_ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 123', '  string m_Name ""', '  pptr material 0 %d' % (b + 3), '  atlassprites profile',
           '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0']
    return '\n'.join(out) + '\n'


def script(pid, name, folder="UI/Menus", assembly="Morva.dll"):
    return wp.script(pid, name, folder, assembly) + '\n'


def dimmed_window(s, panel, size, at=(284, 160)):
    panel.add(s.sprite("Dim", (0, 0, 12), (568, 320), 0, DIM))
    panel.add(s.sprite("Window", wp.vp(*at, z=8), size, 1, WINDOW))


def label(s, parent, name, text, at, size=13, color=(1, 1, 1, 1), pivot=4, width=0):
    return parent.add(s.kit.label(name, text, wp.vp(*at), size, 3, color, pivot=pivot, width=width)).comps[0]


def button(s, parent, name, text, at, size, target, function):
    """A green button over view point `at`; its caption label."""
    b = s.button(parent, name, text, at, size, target, function)
    return b, b.children[-1].comps[0]


def ui_button(node, tint):
    """The widget toolkit's button on `node` (its collider switched on and off)."""
    return node.comp(Comp('Behaviour', (0, S_UIBUTTON), lambda: (
        '  pptr tweenTarget 0 %d\n  color hover 1 1 1 1\n  color pressed 0.8 0.8 0.8 1\n  float duration 0.1\n'
        '  int32 m_buttonType 0\n  bool m_changelabelclr 0\n  align\n  bool m_ToggleOn 1\n  align\n'
        '  color disabledColor 0.5 0.5 0.5 1' % tint.id)))


# The record columns: the first row's centre at view y RECORDS_TOP + RECORD_H / 2, RECORD_H
# apart, five in view; the menu row below them.
RECORDS_TOP, RECORD_H, RECORD_ROWS = 176, 20, 5
# Both columns and the menu row lie inside the narrowest (4:3) screen, view x 71-497.
RECORDS_LEFT, RECORDS_RIGHT, RECORD_W = 182, 390, 200
MENU_Y = 295
MENU_W, MENU_PITCH = 66, 70
AVATAR_X = 112
RECORD_SCRIPTS = {"arena": 14391, "arenaItem": 14392, "overall": 14393, "overallItem": 14394, "drag": 14395,
                  "contents": 14396}
RECORD_DRAG = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
               '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n'
               '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
               '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
               '  int32 showScrollBars 0')


def record_list(s, panel, name, caption, x, list_script, item_script):
    """A record column at view x `x`: its caption, the clipped, draggable list and its hidden row
    (the striped background, the title on the left, the value on the right); the list's
    component."""
    label(s, panel, name + "Caption", caption, (x - RECORD_W / 2 + 4, RECORDS_TOP - 10), 12, TITLE, pivot=3)
    first = RECORDS_TOP + RECORD_H / 2
    lst = panel.add(Node(name, wp.vp(x, first, z=-1)))
    height = RECORD_H * RECORD_ROWS
    lst.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (0, -height / 2 + RECORD_H / 2, RECORD_W, height))))
    drag = lst.comp(Comp('Behaviour', (0, RECORD_SCRIPTS["drag"]), RECORD_DRAG))
    row = lst.add(Node("Row", (0, 0, 0), active=False))
    # A row takes the touch and hands a drag to the list's draggable panel.
    row.comp(Comp('BoxCollider', fields=(RECORD_W, RECORD_H)))
    row.comp(Comp('Behaviour', (0, RECORD_SCRIPTS["contents"]),
                  wp.refs([('comp', 'draggablePanel', drag), ('comp', 'panel', None)])))
    bg = row.add(s.sprite("Background", (0, 0, 0), (RECORD_W, RECORD_H), 2, sprite="division1"))
    title = row.add(s.kit.label("Title", "", (-RECORD_W / 2 + 8, 0, 0), 11, 5, pivot=3))
    value = row.add(s.kit.label("Value", "", (RECORD_W / 2 - 8, 0, 0), 11, 5, pivot=5))
    list_comp = Comp('Behaviour', (0, list_script), None)
    row.comp(Comp('Behaviour', (0, item_script), wp.refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('comp', 'm_titleLabel', title.comps[0]),
        ('comp', 'm_titleValue', value.comps[0]), ('comp', 'm_bgSprite', bg.comps[0])])))
    list_comp.fields = wp.refs([('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag),
                                ('int', 'm_displayHeight', RECORD_H), ('int', 'm_gapHeight', 0)])
    lst.comp(list_comp)
    return list_comp


def profile_layer():
    s = Screen(0)
    ids = {"handler": 14390, "slider": S_SLIDER}
    f = {}

    def build(panel, root):
        panel.add(s.sprite("Background", (0, 0, 12), (568, 320), 0, WINDOW))
        # The avatar: the unit's icon (a texture, nearer than its frame) with its edit button
        # over it.
        panel.add(s.sprite("AvatarFrame", wp.vp(AVATAR_X, 90, z=4), (76, 76), 2, (0.3, 0.4, 0.7, 1)))
        avatar = panel.add(s.kit.texture("Avatar", wp.vp(AVATAR_X, 90, z=-6), (70, 70), 6))
        f["avatar"] = avatar.comps[0]
        edit_avatar = panel.add(s.kit.button("EditAvatarButton", wp.vp(AVATAR_X, 90, z=-2), (74, 74), root,
                                             "OnEditChangeAvatarClicked"))
        f["editAvatar"] = edit_avatar.add(s.kit.label("Label", "", (0, -46, -1), 11, 5)).comps[0]
        f["name"] = label(s, panel, "Name", "", (156, 40), 14, TITLE, pivot=3)
        _, f["editName"] = button(s, panel, "EditNameButton", "", (300, 60), (90, 26), root, "OnEditNameClicked")
        f["vip"] = label(s, panel, "Vip", "", (156, 62), 12, pivot=3)
        f["level"] = label(s, panel, "LevelCaption", "", (156, 84), 12, pivot=3)
        f["levelValue"] = label(s, panel, "LevelValue", "", (226, 84), 12, pivot=3)
        f["id"] = label(s, panel, "IdCaption", "", (156, 104), 12, pivot=3)
        f["idValue"] = label(s, panel, "IdValue", "", (226, 104), 11, pivot=3)
        f["guild"] = label(s, panel, "GuildCaption", "", (156, 124), 12, pivot=3)
        f["guildValue"] = label(s, panel, "GuildValue", "-", (226, 124), 12, pivot=3)
        f["guildId"] = label(s, panel, "GuildIdCaption", "", (320, 124), 12, pivot=3)
        f["guildIdValue"] = label(s, panel, "GuildIdValue", "-", (400, 124), 12, pivot=3)
        f["exp"] = label(s, panel, "Exp", "", (396, 148), 11, pivot=3)
        f["slider"] = s.slider(panel, "ExpSlider", (270, 148), 220, root, "")
        # The records: the arena's and the overall ones, a clipped, draggable column each.
        f["arena"] = record_list(s, panel, "ArenaRecords", "Arena Records", RECORDS_LEFT, RECORD_SCRIPTS["arena"],
                                 RECORD_SCRIPTS["arenaItem"])
        f["overall"] = record_list(s, panel, "OverallRecords", "Overall Records", RECORDS_RIGHT,
                                   RECORD_SCRIPTS["overall"], RECORD_SCRIPTS["overallItem"])
        # The menus: one row of buttons and the social binding.
        for i, (key, name, function) in enumerate((("language", "LanguageButton", "OnLanguageClicked"),
                                                   ("community", "CommunityButton", "OnCommunityClicked"),
                                                   ("contact", "ContactButton", "OnContactUsClicked"),
                                                   ("settings", "SettingsButton", "OnSettingsClicked"),
                                                   ("faq", "FaqButton", "OnFaqClicked"),
                                                   ("credits", "CreditsButton", "OnCreditsClicked"))):
            b, f[key] = button(s, panel, name, "", (284 + MENU_PITCH * (i - 2.5), MENU_Y), (MENU_W, 28), root,
                               function)
            b.children[-1].scale = (12, 12, 1)  # the caption's size: "Community" within the button
        fb, f["fbLabel"] = button(s, panel, "FacebookButton", "Facebook", (440, 80), (100, 30), root,
                                  "OnFacebookClicked")
        f["fb"] = ui_button(fb, fb.children[0])
        # Below the status bar, which the popup service draws over this layer.
        button(s, panel, "CloseButton", "X", (540, 46), (32, 28), root, "OnCloseClicked")
        return [('comp', 'm_playerNameLabel', f["name"]), ('comp', 'm_vipLevelLabel', f["vip"]),
                ('comp', 'm_levelLabel', f["level"]), ('comp', 'm_playerIDLabel', f["id"]),
                ('comp', 'm_guildLabel', f["guild"]), ('comp', 'm_guildIDLabel', f["guildId"]),
                ('comp', 'm_levelValueLabel', f["levelValue"]), ('comp', 'm_playerIDValueLabel', f["idValue"]),
                ('comp', 'm_guildValueLabel', f["guildValue"]), ('comp', 'm_guildIDValueLabel', f["guildIdValue"]),
                ('comp', 'm_expValueLabel', f["exp"]), ('comp', 'm_expSlider', f["slider"]),
                ('comp', 'm_avatarImage', f["avatar"]), ('comp', 'm_facebookBtn', f["fb"]),
                ('comp', 'm_facebookBtnLabel', f["fbLabel"]), ('comp', 'm_languageBtnLabel', f["language"]),
                ('comp', 'm_communityBtnLabel', f["community"]), ('comp', 'm_settingBtnLabel', f["settings"]),
                ('comp', 'm_faqBtnLabel', f["faq"]), ('comp', 'm_contactusBtnLabel', f["contact"]),
                ('comp', 'm_creditsBtnLabel', f["credits"]), ('comp', 'm_editBtnlabel', f["editAvatar"]),
                ('comp', 'm_editNameBtnlabel', f["editName"]), ('comp', 'm_arenaRecordList', f["arena"]),
                ('comp', 'm_overallRecordList', f["overall"])]

    root = wp.layer("SettingProfileLayer", ids["handler"], True, build)
    head = ["# The player's profile (UiLayers/SettingProfileLayer, PlayerProfileSettingsHandler, view",
            "# \"PlayerProfileWindow\"): the avatar and its edit button (%d, 90), name and its edit button" % AVATAR_X,
            "# (300, 60), rank, level, id, guild and experience; the arena and overall records (two clipped",
            "# columns of %d-unit rows from view y %d); language, community, contact, settings, FAQ and" % (
                RECORD_H, RECORDS_TOP),
            "# credits along y %d (x 109 to 459), the social binding (440, 80), close (540, 46). Path ids" % MENU_Y,
            "# 14000-14399, its scripts at 14390-14399.",
            "# Written by content/game/layout/profile_layout.py."]
    text = wp.write_prefab(root, 14000, head, last=14389)
    return (text + script(ids["handler"], "PlayerProfileSettingsHandler") +
            ''.join(script(pid, name) for name, pid in (
                ("ArenaRecordListHandler", RECORD_SCRIPTS["arena"]),
                ("ArenaRecordMenuItemHandler", RECORD_SCRIPTS["arenaItem"]),
                ("OverallRecordListHandler", RECORD_SCRIPTS["overall"]),
                ("OverallRecordMenuItemHandler", RECORD_SCRIPTS["overallItem"]))) +
            script(RECORD_SCRIPTS["drag"], "MXDraggablePanel", "UI") +
            script(RECORD_SCRIPTS["contents"], "MXDragPanelContents", "UI") +
            script(S_UIBUTTON, "UIButton", "Widgets", "MorvaKits.dll"))


def language_popup():
    s = Screen(0)
    kit = wp.Kit(0, PROFILE_ATLAS)
    ids = {"handler": 14690, "list": 14691, "item": 14692, "drag": 14693}
    f = {}

    def build(panel, root):
        panel.add(s.sprite("Dim", (0, 0, 12), (568, 320), 0, DIM))
        # Scaled across with the screen's width; the close is held on the screen's top right,
        # inside the window's corner on every screen.
        window = panel.add(s.sprite("Window", wp.vp(284, 160, z=8), (LANG_WINDOW_W, 250), 1, WINDOW))
        window.comp(Comp('Behaviour', (0, S_STRETCH), '  pptr uiCamera 0 0\n  pptr widgetContainer 0 0\n'
                         '  pptr panelContainer 0 0\n  int32 style 1\n  float x %.9g\n  float y 1'
                         % (LANG_WINDOW_W / 568.0)))
        f["title"] = label(s, panel, "Title", "", (284, 55), 18, TITLE)
        f["choose"] = label(s, panel, "Choose", "", (284, 85), 13)
        lst = panel.add(Node("LanguageList", wp.vp(*LANG_AT, z=-1)))
        clip_x = 284 - LANG_AT[0]
        lst.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (clip_x, 0, LANG_CLIP_W, 110))))
        drag = lst.comp(Comp('Behaviour', (0, ids["drag"]), DRAG_FIELDS % (1, 0) +
                             '\n  float x 0\n  float y 0\n  vector3 m_constraint 0 0 0'))
        item = lst.add(Node("Item", (0, 0, 0), active=False))
        item.comp(Comp('BoxCollider', fields=(LANG_DISPLAY, 80)))
        highlight = item.add(s.sprite("Highlight", (0, -4, 0), (LANG_DISPLAY + 6, 86), 3, CHOSEN, sprite="white",
                                      active=False))
        # The flags are a draw call of their own atlas, ordered by distance: nearer than the
        # frame behind them.
        flag = item.add(kit.sprite("Flag", "btn_english", (0, 6, -6), (LANG_DISPLAY - 6, 43), 5))
        name = item.add(kit.label("Name", "", (0, -32, -2), 12, 6))
        item_comp = Comp('Behaviour', (0, ids["item"]), wp.refs([
            ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
            ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('comp', 'm_labelName', name.comps[0]), ('comp', 'm_ImageObj', flag.comps[0]),
            ('go', 'm_highlightObject', highlight)]))
        item.comp(item_comp)
        item.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION),
                       lambda: '  pptr m_target 0 %d\n  string m_functionName "OnButtonClicked"\n  int32 m_trigger 0\n'
                               '  bool m_includeChildren 0\n  align' % item.id))
        f["list"] = lst.comp(Comp('Behaviour', (0, ids["list"]), wp.refs([
            ('go', 'm_listItemTemplate', item), ('comp', 'm_panel', drag), ('int', 'm_displaySize', LANG_DISPLAY),
            ('int', 'm_gapSize', LANG_GAP), ('int', 'm_inventorySize', 4)])))
        button(s, panel, "CloseButton", "X", (520, 55), (32, 28), root, "OnCloseClicked")
        return [('comp', 'm_titleLabel', f["title"]), ('comp', 'm_chooseLabel', f["choose"]),
                ('comp', 'm_list', f["list"])]

    root = wp.layer("LanguageSettingsPopup", ids["handler"], True, build)
    head = ["# The language choice (UiLayers/LanguageSettingsPopup, LanguageSettingsPopupHandler, view",
            "# \"LanguageSettingWindow\"): the title, the row of languages (LanguageSettingsListHandler on a",
            "# clipped, draggable panel; items %d apart from view point (%d, %d): EN, JP, FR, PR, ES), the" % (
                LANG_DISPLAY + LANG_GAP, LANG_AT[0], LANG_AT[1]),
            "# window scaled across with the screen's width, and close (520, 55). Path ids 14400-14699, its scripts at 14690-14693.",
            "# Written by content/game/layout/profile_layout.py."]
    text = wp.write_prefab(root, 14400, head, last=14689)
    return (text + script(ids["handler"], "LanguageSettingsPopupHandler") +
            script(ids["list"], "LanguageSettingsListHandler") + script(ids["item"], "LanguageSettingsListItem") +
            script(ids["drag"], "InventoryMenuDraggablePanel"))


def avatar_layer():
    s = Screen(0)
    ids = {"handler": 14990, "grid": 14991, "cell": 14992, "drag": 14993, "contents": 14994}
    f = {}

    def build(panel, root):
        panel.add(s.sprite("Background", (0, 0, 12), (568, 320), 0, WINDOW))
        f["title"] = label(s, panel, "Title", "", (284, 28), 18, TITLE)
        f["desc"] = label(s, panel, "Description", "", (284, 54), 12)
        grid = panel.add(Node("AvatarGrid", wp.vp(*AVATAR_AT, z=-1)))
        clip_w = AVATAR_PITCH * AVATAR_PER_ROW
        clip_h = AVATAR_PITCH * AVATAR_ROWS
        grid.comp(Comp('Behaviour', (0, wp.S_PANEL),
                       wp.panel_fields(1, (clip_w / 2 - AVATAR_PITCH / 2, -(clip_h / 2 - AVATAR_PITCH / 2),
                                           clip_w, clip_h))))
        drag = grid.comp(Comp('Behaviour', (0, ids["drag"]), DRAG_FIELDS % (0, 1)))
        cell = grid.add(Node("Cell", (0, 0, 0), active=False))
        cell.comp(Comp('BoxCollider', fields=(86, 86)))
        # A cell takes the touch and hands a drag to the grid's draggable panel: the grid
        # holds every unit kind, two rows of them in view.
        cell.comp(Comp('Behaviour', (0, ids["contents"]),
                       wp.refs([('comp', 'draggablePanel', drag), ('comp', 'panel', None)])))
        highlight = cell.add(s.sprite("Highlight", (0, 0, 0), (90, 90), 3, HIGHLIGHT, sprite="white", active=False))
        cell.add(s.sprite("Slot", (0, 0, -1), (80, 80), 4, (0.22, 0.3, 0.5, 1)))
        icon = cell.add(s.kit.texture("Icon", (0, 0, -6), (72, 72), 8))
        cell.comp(Comp('Behaviour', (0, ids["cell"]), wp.refs([
            ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
            ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
            ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
            ('comp', 'm_highlight', highlight.comps[0]), ('comp', 'm_imgIcon', icon.comps[0])])))
        cell.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION),
                       lambda: '  pptr m_target 0 %d\n  string m_functionName "OnUnitClicked"\n  int32 m_trigger 0\n'
                               '  bool m_includeChildren 0\n  align' % cell.id))
        f["grid"] = grid.comp(Comp('Behaviour', (0, ids["grid"]), wp.refs([
            ('go', 'm_listItemTemplate', cell), ('comp', 'm_panel', drag), ('int', 'm_numItemPerRow', AVATAR_PER_ROW),
            # The pool holds a row more than the clip shows, so that its cells reach past the
            # clip and the drag moves them (a pool that fits its clip does not drag).
            ('int', 'm_visibleRow', AVATAR_ROWS + 1)])))
        button(s, panel, "CloseButton", "X", (540, 30), (32, 28), root, "OnCloseClicked")
        return [('comp', 'm_playerAvatarData', f["grid"]), ('comp', 'm_editAvatarTitle', f["title"]),
                ('comp', 'm_editAvatarDesc', f["desc"])]

    root = wp.layer("AvatarSelectLayer", ids["handler"], True, build)
    head = ["# The avatar choice (UiLayers/AvatarSelectLayer, PlayerAvatarEditLayerHandler): the title, the",
            "# unit grid (PlayerAvatarEditListHandler, %d a row %d apart from view point (%d, %d), %d rows" % (
                AVATAR_PER_ROW, AVATAR_PITCH, AVATAR_AT[0], AVATAR_AT[1], AVATAR_ROWS),
            "# shown) and close (540, 30). Path ids 14700-14999, its scripts at 14990-14994.",
            "# Written by content/game/layout/profile_layout.py."]
    text = wp.write_prefab(root, 14700, head, last=14989)
    return (text + script(ids["handler"], "PlayerAvatarEditLayerHandler") +
            script(ids["grid"], "PlayerAvatarEditListHandler") + script(ids["cell"], "PlayerAvatarEditItemHandler") +
            script(ids["drag"], "MXDraggablePanel", "UI") + script(ids["contents"], "MXDragPanelContents", "UI"))


def text_box(s, parent, name, at, size, max_chars, receiver, function, text=""):
    box = parent.add(Node(name, wp.vp(*at, z=-2)))
    box.comp(Comp('BoxCollider', fields=size))
    box.add(s.sprite("Background", (0, 0, 0), size, 4, (0.9, 0.92, 1, 1), sprite="white"))
    shown = box.add(s.label("Text", text, (0, 0, -1), 14, 5, (0.1, 0.1, 0.2, 1)))
    comp = box.comp(Comp('Behaviour', (0, S_INPUT), lambda: (
        '  pptr label 0 %d\n  int32 maxChars %d\n  string caratChar "|"\n  int32 type 0\n  bool isPassword 0\n'
        '  align\n  bool autoCorrect 0\n  align\n  bool useLabelTextAtStart 0\n  align\n'
        '  color activeColor 0.1 0.1 0.2 1\n  pptr eventReceiver 0 %d\n  string functionName "%s"'
        % (shown.comps[0].id, max_chars, receiver.id, function))))
    return comp, shown.comps[0]


def name_popup():
    s = Screen(0)
    ids = {"handler": 15190}
    f = {}

    def build(panel, root):
        dimmed_window(s, panel, (380, 200))
        f["enter"] = label(s, panel, "Title", "", (284, 90), 16, TITLE)
        f["subtitle"] = label(s, panel, "Subtitle", "", (284, 114), 11)
        f["input"], f["label"] = text_box(s, panel, "NameBox", (284, 150), (240, 32), 16, root, "")
        _, f["ok"] = button(s, panel, "OkButton", "", (220, 215), (110, 30), root, "OnEnterPlayerNameClicked")
        _, f["cancel"] = button(s, panel, "CancelButton", "", (350, 215), (110, 30), root, "OnCancelClicked")
        return [('comp', 'm_playerNameTextbox', f["input"]), ('comp', 'm_playerNameLabel', f["label"]),
                ('comp', 'm_enterYourNameLabel', f["enter"]), ('comp', 'm_subtitleLabel', f["subtitle"]),
                ('comp', 'm_okBtnLabel', f["ok"]), ('comp', 'm_cancelBtnLabel', f["cancel"])]

    root = wp.layer("Profile_EditPlayernamePopup", ids["handler"], True, build)
    head = ["# The player-name change (UiLayers/Profile_EditPlayernamePopup, EditPlayerNamePopupHandler):",
            "# the heading, the hint, the text box (UIInput, at most 16 characters) over (284, 150), OK",
            "# (220, 215) and Cancel (350, 215). Path ids 15000-15199, its script at 15190.",
            "# Written by content/game/layout/profile_layout.py."]
    text = wp.write_prefab(root, 15000, head, last=15189)
    return text + script(ids["handler"], "EditPlayerNamePopupHandler")


def checkbox(s, parent, name, at, caption):
    """A topic check box over `at` with its caption to the right; (the box's node, the caption)."""
    node = parent.add(Node(name, wp.vp(*at, z=-2)))
    node.comp(Comp('BoxCollider', fields=(220, 24)))
    node.add(s.sprite("Box", (-100, 0, 0), (18, 18), 4, (0.9, 0.92, 1, 1), sprite="white"))
    check = node.add(s.sprite("Check", (-100, 0, -1), (12, 12), 5, (0.2, 0.7, 0.3, 1), sprite="white"))
    node.comp(Comp('Behaviour', (0, S_CHECKBOX), lambda: (
        '  pptr radioButtonParent 0 0\n  pptr checkSprite 0 %d\n  pptr checkAnimation 0 0\n'
        '  bool startsChecked 0\n  align\n  pptr radioButtonPanelGroup 0 0\n  bool optionCanBeNone 0\n'
        '  align\n  pptr eventReceiver 0 0\n  string functionName ""\n  bool option 0\n  align'
        % check.comps[0].id)))
    text = node.add(s.kit.label("Caption", caption, (-84, 0, -1), 12, 5, pivot=3))
    return node, text.comps[0]


def faq_popup():
    s = Screen(0)
    ids = {"handler": 15590}
    f = {}

    def build(panel, root):
        dimmed_window(s, panel, (520, 300))
        f["titleSprite"] = panel.add(s.sprite("TitleBar", wp.vp(284, 28, z=4), (240, 30), 2, (0.3, 0.4, 0.7, 1)))
        f["title"] = label(s, panel, "Title", "", (284, 28), 17, TITLE)
        close, _ = button(s, panel, "CloseButton", "X", (520, 28), (32, 28), root, "OnCloseButtonClick")
        # The questions: two pages, each an entry template of a question and its answer,
        # in a clipped panel that vertical drags on the popup scroll; the section chooser
        # above them shows the chosen section's page.
        faq = panel.add(Node("Faq", (0, 0, 0)))
        f["faq"] = faq
        chooser = faq.add(Node("SectionChooser", wp.vp(284, 56, z=-2)))
        chooser.comp(Comp('BoxCollider', fields=(240, 24)))
        chooser.add(s.sprite("Background", (0, 0, 0), (240, 24), 4, (0.25, 0.32, 0.55, 1)))
        f["section"] = chooser.add(s.kit.label("Caption", "", (0, 0, -1), 13, 5, TITLE)).comps[0]
        f["chooser"] = chooser.comp(Comp('Behaviour', (0, S_POPUPLIST), lambda: (
            '  pptr atlas 0 202\n  pptr font 0 %d\n  pptr textLabel 0 %d\n  string backgroundSprite "panel_bg"\n'
            '  string highlightSprite "white"\n  string seperatorSprite ""\n  int32 position 2\n  int32 items 0\n'
            '  float x 4\n  float y 4\n  float textScale 0.65\n  color textColor 1 1 1 1\n'
            '  color backgroundColor 0.2 0.25 0.45 1\n  color highlightColor 0.9 0.7 0.2 1\n  bool isAnimated 0\n'
            '  align\n  bool isLocalized 0\n  align\n  pptr eventReceiver 0 %d\n'
            '  string functionName "OnFaqSectionChanged"\n  string mSelectedItem ""'
            % (wp.FONT, f["section"].id, root.id))))
        pages_node = faq.add(Node("Pages", (0, 0, 0)))
        pages_node.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (0, -12, 488, 200))))
        f["drag"] = pages_node.comp(Comp('Behaviour', (0, S_UIDRAG), UIDRAG_FIELDS))
        pages = []
        for n in (1, 2):
            page = pages_node.add(Node("Page%d" % n, (0, 0, 0), active=False))
            entry = page.add(Node("Entry", wp.vp(60, 86), active=False))
            entry.add(s.kit.label("LabelQ", "", (0, 0, 0), 13, 5, TITLE, pivot=3, width=440))
            entry.add(s.kit.label("LabelA", "", (0, -18, 0), 12, 5, pivot=3, width=440))
            pages.append((page, entry))
        f["pages"] = pages
        contact, _ = button(s, faq, "ContactButton", "Contact us", (450, 290), (130, 28), root, "OnContactUsClicked")
        f["contact"] = contact
        # The feedback form, shown once contact is tapped.
        form = faq.parent.add(Node("Feedback", (0, 0, 0), active=False))
        f["form"] = form
        f["reason"] = label(s, form, "Reason", "Choose a reason", (284, 62), 13, TITLE)
        f["boxes"] = {}
        for key, y in (("feedback", 90), ("issue", 114), ("other", 138), ("report", 162)):
            f["boxes"][key] = checkbox(s, form, key.capitalize() + "Box", (200, y), "")
        f["field"], f["fieldLabel"] = text_box(s, form, "MessageBox", (284, 210), (420, 50), 200, root, "")
        send, _ = button(s, form, "SendButton", "", (284, 275), (130, 30), root, "OnSendClicked")
        f["send"] = send
        b = f["boxes"]
        (p1, e1), (p2, e2) = pages
        return [('go', 'm_closeButton', close),
                ('go', 'm_page1Template', e1), ('go', 'm_page2Template', e2), ('go', 'm_page3Template', None),
                ('go', 'm_page4Template', None), ('go', 'm_page5Template', None), ('go', 'm_page6Template', None),
                ('go', 'm_page1QuestionTemplate', None), ('go', 'm_page2QuestionTemplate', None),
                ('go', 'm_page3QuestionTemplate', None), ('go', 'm_page4QuestionTemplate', None),
                ('go', 'm_page5QuestionTemplate', None), ('go', 'm_page6QuestionTemplate', None),
                ('go', 'm_page1Panel', p1), ('go', 'm_page2Panel', p2), ('go', 'm_page3Panel', None),
                ('go', 'm_page4Panel', None), ('go', 'm_page5Panel', None), ('go', 'm_page6Panel', None),
                ('go', 'm_faqPanel', faq), ('go', 'm_feedbackPanel', form),
                ('go', 'm_checkboxFeedback', b["feedback"][0]), ('go', 'm_checkboxIssue', b["issue"][0]),
                ('go', 'm_checkboxOther', b["other"][0]), ('go', 'm_checkboxReport', b["report"][0]),
                ('go', 'm_contactUs', contact), ('go', 'm_sendButton', send),
                ('comp', 'm_topTitle', f["title"]), ('comp', 'm_chooseAReasonTitle', f["reason"]),
                ('comp', 'm_technicalIssueTitle', b["report"][1]), ('comp', 'm_issueWithShopTitle', b["issue"][1]),
                ('comp', 'm_provideFeedbackTitle', b["feedback"][1]), ('comp', 'm_otherTitle', b["other"][1]),
                ('comp', 'm_textfieldLabel', f["fieldLabel"]), ('comp', 'm_draggablePanel', f["drag"]),
                ('comp', 'm_topTitleSprite', f["titleSprite"].comps[0]), ('comp', 'm_popupList', f["chooser"]),
                ('comp', 'm_popupLabel', f["section"])]

    root = wp.layer("FaqPopup", ids["handler"], True, build)
    # The handler takes the presses and drags over the questions (the area of the clipped
    # pages, in world units of the layer: a view point is 2/320 of a unit).
    root.comps.append(Comp('BoxCollider', fields=(488 * 2 / 320, 200 * 2 / 320)))
    head = ["# The FAQ and feedback (UiLayers/FaqPopup, FaqPopupHandler): the title, close (520, 28), the",
            "# section chooser (UIPopupList over (284, 56), which shows the chosen section's page), the",
            "# questions of two pages (each an entry template of LabelQ and LabelA from view point (60, 86))",
            "# in a clipped panel (UIDraggablePanel, vertical) that drags on the root's collider scroll,",
            "# contact (450, 290); the feedback form: four topic boxes, the message box, send (284, 275).",
            "# Path ids 15200-15599, its scripts at 15590-15591. Written by content/game/layout/profile_layout.py."]
    text = wp.write_prefab(root, 15200, head, last=15589)
    return (text + script(ids["handler"], "FaqPopupHandler")
            + script(S_POPUPLIST, "UIPopupList", "NGUI", "MorvaKits.dll"))


# The basic text table (Text_Datasheet_Basic at the resource root, object 15900), read once
# by the boot: the FAQ's section names and its questions and answers of two sections, "^"
# between cells, the language columns named from the fourth on.
FAQ_TEXTS = [
    ("FAQ_GENERALFAQ", "General"),
    ("FAQ_TECHNICAL_ISSUES", "Technical issues"),
    ("FAQ_PAYTABLE_SPECIALSYMBOLS", "Special symbols"),
    ("FAQ_WHEEL_OF_WEALTH", "Wheel of wealth"),
    ("FAQ_TOURNAMENTS", "Tournaments"),
    ("FAQ1_Q01", "How do I get more units?"),
    ("FAQ1_A01", "Summon them at the portal with gems, or win them in quests and events."),
    ("FAQ1_Q02", "What does energy do?"),
    ("FAQ1_A02", "Every quest costs energy. It refills over time, or at once with gems."),
    ("FAQ1_Q03", "How do my units grow stronger?"),
    ("FAQ1_A03", "Level them up with other units, and promote them once they reach their highest level."),
    ("FAQ1_Q04", "What are the arena points for?"),
    ("FAQ1_A04", "They rank you among the arena's players and buy items in the arena shop."),
    ("FAQ2_Q01", "The game does not start."),
    ("FAQ2_A01", "Check your connection and restart the game. Your progress is kept on our server."),
    ("FAQ2_Q02", "My purchase did not arrive."),
    ("FAQ2_A02", "Restart the game to restore it. If it is still missing, contact us with the receipt."),
    ("FAQ2_Q03", "How do I keep my progress on a new phone?"),
    ("FAQ2_A03", "Link your account to the social network in your profile, then log in with it there."),
]
# The other readers of the table: the connection and session error popups of the HTTP
# layer, the inbox letters' time left, the social helper's connection error and the older
# news popup's waiting text.
BASIC_TEXTS = [
    ("ERRORMSG_CONNECTIONTITLE_01", "Connection error"),
    ("ERRORMSG_CONNECTIONBODY_01", "The server cannot be reached. Check your connection and try again."),
    ("ERRORMSG_CONNECTIONTITLE_02", "No network"),
    ("ERRORMSG_CONNECTIONBODY_02", "Your device is offline. Connect to the internet and try again."),
    ("ERRORMSG_LOGINTITLE_01", "Session ended"),
    ("ERRORMSG_LOGINBODY_01", "Your session has ended. The game starts again to log you in."),
    ("BUTTON_RETRY", "Retry"),
    ("BUTTON_OK", "OK"),
    ("OK_TEXT", "OK"),
    ("POPUP_CONNECTION_ERROR_TEXT", "Connection error"),
    ("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", "The server cannot be reached. Check your connection and try again."),
    ("INBOX_DAYS_LEFT", "days left"),
    ("INBOX_HOURS_LEFT", "hours left"),
    ("INBOX_MINUTES_LEFT", "minutes left"),
    ("LOADSCREEN_TEXT", "Loading..."),
]
TEXT_TABLE_ID = 15900


def text_table():
    texts = FAQ_TEXTS + BASIC_TEXTS
    rows = ["ID^KEY^NOTE^ENGLISH"] + ["%d^%s^^%s" % (i + 1, key, text) for i, (key, text) in enumerate(texts)]
    for key, text in texts:
        assert '^' not in text and '"' not in text and '\\' not in text, key
    return '\n'.join([
        "# The basic text table (Text_Datasheet_Basic, a text asset at the resource root, path id %d):" % TEXT_TABLE_ID,
        "# the FAQ's section names and the questions and answers of its first two sections, the error",
        "# popups', the inbox's time-left and the waiting texts, one row per key, \"^\" between the",
        "# cells, English in the fourth column; the boot reads it once. Written by",
        "# content/game/layout/profile_layout.py.",
        "object %d TextAsset" % TEXT_TABLE_ID, '  string m_Name "Text_Datasheet_Basic"',
        '  string m_Script "%s"' % '\\n'.join(rows), '  string m_PathName ""']) + '\n'


def facebook_popup():
    s = Screen(0)
    ids = {"handler": 15790}
    f = {}

    def build(panel, root):
        dimmed_window(s, panel, (400, 220))
        f["title"] = label(s, panel, "Title", "", (284, 75), 17, TITLE)
        f["accountTitle"] = label(s, panel, "AccountTitle", "", (284, 110), 13)
        f["body"] = label(s, panel, "AccountBody", "", (284, 145), 11, width=340)
        _, f["login"] = button(s, panel, "LoginButton", "", (284, 225), (140, 30), root, "OnFacebookClicked")
        button(s, panel, "CloseButton", "X", (470, 75), (32, 28), root, "OnCloseClicked")
        return [('comp', 'm_titleLabel', f["title"]), ('comp', 'm_accountTitleLabel', f["accountTitle"]),
                ('comp', 'm_accountBodyLabel', f["body"]), ('comp', 'm_fbloginOutBtnLabel', f["login"])]

    root = wp.layer("FacebookAccountPopup", ids["handler"], True, build)
    head = ["# The social-account popup (UiLayers/FacebookAccountPopup, FacebookAccountPopupHandler, view",
            "# \"FacebookAccountWindow\"): the title, the explanation, login (284, 225), close (470, 75).",
            "# Path ids 15600-15799, its script at 15790. Written by content/game/layout/profile_layout.py."]
    text = wp.write_prefab(root, 15600, head, last=15789)
    return text + script(ids["handler"], "FacebookAccountPopupHandler")


def main():
    (ATLASES / "ProfileAtlas.txt").write_text(write_atlas())
    (UILAYERS / "SettingProfileLayer.txt").write_text(profile_layer())
    (UILAYERS / "LanguageSettingsPopup.txt").write_text(language_popup())
    (UILAYERS / "AvatarSelectLayer.txt").write_text(avatar_layer())
    (UILAYERS / "Profile_EditPlayernamePopup.txt").write_text(name_popup())
    (UILAYERS / "FaqPopup.txt").write_text(faq_popup())
    (UILAYERS / "FacebookAccountPopup.txt").write_text(facebook_popup())
    (GAME / "text_tables.txt").write_text(text_table())


if __name__ == "__main__":
    main()
