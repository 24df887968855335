#!/usr/bin/env python3
"""The social screens' layouts (path ids 74000-75999): UiLayers/SocialFriendLayer (the friend
hub, SocialFriendLayerHandler: the friends, requests and add-friends tabs, the friend and
request lists with their hidden row templates, the no-friends and no-request panels, the count
labels and the refresh button, and the search panel SocialAddFriendListHandler),
UiLayers/SocialFriendInfoPopup (SocialFriendPopupHandler: a player's name, key, last login, the
leader unit's icon, name, level, class, stars and statistics, and the add, OK, favourite,
unfavourite and delete buttons) and UiLayers/FriendConfirmPopup (FriendConfirmPopupHandler: the
title, the two message lines, yes and no) and UiLayers/FriendSelectionLayer (FriendSelectionLayerHandler:
the ally rows with their count-downs, blockers and select buttons) and UiLayers/SocialGiftPanel
(SocialGiftPanelHandler: the gift panel as a layer of its own) and UiLayers/InviteFriendLayer
(InviteFriendLayerHandler: the social-network friends to invite). Each file carries its own handler scripts at the end
of its block. Run from anywhere: python3 content/game/layout/social_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402

GAME = pathlib.Path(__file__).resolve().parent.parent
UILAYERS = GAME / "prefabs" / "UiLayers"

S_INPUT = 195
WINDOW, DIM, TITLE = (0.16, 0.2, 0.36, 1), (0, 0, 0, 0.6), (1, 0.86, 0.3, 1)
ROW, ROW_DARK = (0.22, 0.3, 0.5, 1), (0.14, 0.18, 0.3, 1)
# The lists lay their rows out 160 (friends) and 150 (requests) units apart: they sit under
# a node of this scale, so that a row is 48 and 45 points of the view.
LIST_SCALE = 0.3
# The friend hub's tabs along view row 40, its lists' first row over LIST_AT and a request
# row's accept and reject buttons: inside the narrowest (4:3) screen, view x 71-497.
TABS_X = (182, 268, 354)
LIST_AT = (284, 100)
ACCEPT_X, REJECT_X = 414, 468


class Screen:
    def __init__(self):
        self.kit = wp.Kit(0, 202)

    def sprite(self, name, pos, size, depth, color=(1, 1, 1, 1), sprite="panel_bg", active=True):
        return self.kit.sprite(name, sprite, pos, size, depth, color, own=False, active=active)

    def label(self, name, text, pos, size, depth, color=(1, 1, 1, 1), active=True, pivot=4, width=0):
        return self.kit.label(name, text, pos, size, depth, color, active=active, pivot=pivot, width=width)

    def button(self, parent, name, text, pos, size, target, function, sprite="btn_common_green_3Parts",
               active=True, text_size=14):
        """A button at `pos` (local) with a background and a caption, calling `function` on
        `target` by name."""
        b = parent.add(self.kit.button(name, pos, size, target, function, active=active))
        b.add(self.sprite("Background", (0, 0, 0), size, 4, sprite=sprite))
        b.add(self.label("Label", text, (0, 0, -1), text_size, 5))
        return b


def script(pid, name):
    return wp.script(pid, name, "UI/Social") + '\n'


def local(at, origin, scale):
    """A view point as a position under a node at view point `origin` of the scale."""
    return ((at[0] - origin[0]) / scale, (origin[1] - at[1]) / scale, 0)


# A list's drag panel: rows dragged up and down inside a clip over the view below the
# tabs (x 10-558, y 70-278), whatever the list holds (a friend list holds up to 100).
DRAG_FIELDS = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
               '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n'
               '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
               '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
               '  int32 showScrollBars 0')


def scrolling(panel, name, origin, drag_script=74496):
    """A list's scroller at view point `origin`, unscaled: the clip (in view points) and the
    drag panel that moves the list it holds."""
    holder = panel.add(Node(name + "Scroll", wp.vp(*origin, z=-1)))
    clip = (284 - origin[0], origin[1] - 174, 548, 208)
    holder.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, clip)))
    return holder, holder.comp(Comp('Behaviour', (0, drag_script), DRAG_FIELDS))


def social_friend_layer():
    s = Screen()
    ids = {"handler": 74490, "list": 74491, "row": 74492, "rlist": 74493, "rrow": 74494, "add": 74495,
           "drag": 74496, "contents": 74497}
    f = {}

    def build(panel, root):
        # The backdrop leaves the navigation bar along the bottom left uncovered (the home
        # level's bar, whose Home leads back, and the unit screen's button right of it):
        # the view above row 282, the bar's strip down to row 286 (above the social
        # button's request badge, rows 286-296), and right of x 210 below row 282.
        panel.add(s.sprite("Background", wp.vp(284, 141, z=10), (568, 282), 0, WINDOW))
        # The bar is held on the screen's bottom left: the strip and the backdrop right of
        # the bar are held there too, so that a narrower screen still shows the whole bar.
        strip = panel.add(s.sprite("BackgroundStrip", wp.vp(87.5, 284, z=10), (175, 4), 0, WINDOW))
        strip.edge = 'BottomLeft'
        right = panel.add(s.sprite("BackgroundRight", wp.vp(389, 301, z=10), (358, 38), 0, WINDOW))
        right.edge = 'BottomLeft'
        # The title, tabs, counts and lists lie inside the narrowest (4:3) screen, view x 71-497.
        panel.add(s.label("Title", "Friends", wp.vp(76, 40), 14, 3, TITLE, pivot=3))
        # The tabs: each a button sending OnTabClicked with itself, its sprite showing the
        # state, an active (yellow) and an inactive caption.
        for key, x in (("friend", TABS_X[0]), ("request", TABS_X[1]), ("addFriend", TABS_X[2])):
            tab = panel.add(s.kit.button(key.capitalize() + "Tab", wp.vp(x, 40, z=-2), (82, 28), root, "OnTabClicked"))
            tab.add(s.sprite("Background", (0, 0, 0), (82, 28), 4, sprite="tab_selected"))
            f[key + "Tab"] = tab
            f[key + "Active"] = tab.add(s.label("Active", "", (0, 0, -1), 13, 5, TITLE))
            f[key + "Inactive"] = tab.add(s.label("Inactive", "", (0, 0, -1), 13, 5))
        # The counts under the tabs' row, ending at the lists' right edge.
        f["friendCount"] = panel.add(s.label("FriendCount", "", wp.vp(484, 63), 11, 3, active=False, pivot=5))
        f["requestCount"] = panel.add(s.label("RequestCount", "", wp.vp(484, 63), 11, 3, active=False, pivot=5))
        f["refresh"] = s.button(panel, "RefreshButton", "REFRESH", wp.vp(470, 40, z=-2), (52, 26), root,
                                "OnRefreshRequestClicked", active=False, text_size=10)

        # The panels the tabs switch.
        f["friendPanel"] = panel.add(Node("FriendPanel"))
        f["requestPanel"] = rp = panel.add(Node("RequestListPanel"))
        # The headers over the rows' accept and reject buttons, each wrapped to its button's
        # width so the two never touch.
        f["acceptAll"] = rp.add(s.label("AcceptCaption", "", wp.vp(ACCEPT_X, 70), 11, 3, width=50))
        f["rejectAll"] = rp.add(s.label("RejectCaption", "", wp.vp(REJECT_X, 70), 11, 3, width=50))
        f["addPanel"] = panel.add(Node("AddFriendListPanel"))
        nf = f["noFriendsPanel"] = panel.add(Node("NoFriendsPanel"))
        f["noFriendsLabel"] = nf.add(s.label("Message", "", wp.vp(284, 160), 14, 3))
        nr = f["noRequestPanel"] = panel.add(Node("NoRequestPanel"))
        f["noRequestsLabel"] = nr.add(s.label("Message", "", wp.vp(284, 160), 14, 3))

        # The friend list: its first row's centre over LIST_AT.
        sc = LIST_SCALE
        origin = LIST_AT
        holder, drag = scrolling(panel, "FriendList", origin)
        lst = holder.add(Node("FriendList", (0, 0, 0), (sc, sc, 1)))
        row = lst.add(s.kit.button("Row", (0, 0, 0), (400 / sc, 44 / sc), None, "OnThisItemSelected", active=False))
        row.comps[1].fields = (lambda r=row: '  pptr m_target 0 %d\n  string m_functionName "OnThisItemSelected"\n'
                               '  int32 m_trigger 0\n  bool m_includeChildren 0\n  align' % r.id)
        row.comp(Comp('Behaviour', (0, ids["contents"]), lambda: '  pptr draggablePanel 0 %d\n  pptr panel 0 0' % drag.id))
        bg = row.add(s.sprite("Background", (0, 0, 0), (400 / sc, 44 / sc), 3, ROW))
        avatar = row.add(s.kit.texture("Avatar", local((114, 100), origin, sc), (36 / sc, 36 / sc), 5))
        name = row.add(s.label("Name", "", local((144, 92), origin, sc), 13 / sc, 5, pivot=3))
        level = row.add(s.label("Level", "", local((144, 110), origin, sc), 11 / sc, 5, pivot=3))
        online = row.add(s.label("LastLogin", "", local((384, 100), origin, sc), 10 / sc, 5, pivot=3))
        fav = row.add(s.sprite("Favourite", local((469, 100), origin, sc), (14 / sc, 14 / sc), 6, sprite="star_result"))
        row.comp(Comp('Behaviour', (0, ids["row"]), lambda: (
            '  int32 m_dataIndex 0\n  int32 m_currentIndex 0\n  int32 m_itemSize 0\n  float m_oriOffstY 0\n'
            '  float m_oriOffstX 0\n  pptr m_playerName 0 %d\n  pptr m_level 0 %d\n  pptr m_onlineStatus 0 %d\n'
            '  pptr m_favouriteIcon 0 %d\n  pptr m_selectedBgObj 0 %d\n  pptr m_avatarTexture 0 %d'
            % (name.comps[0].id, level.comps[0].id, online.comps[0].id, fav.id, bg.id, avatar.comps[0].id))))
        f["friendList"] = lst.comp(Comp('Behaviour', (0, ids["list"]), lambda: (
            '  pptr m_listItemTemplate 0 %d\n  pptr m_panel 0 0' % row.id)))

        # The request list, its rows with accept and reject.
        rholder, rdrag = scrolling(panel, "RequestList", origin)
        rl = rholder.add(Node("RequestList", (0, 0, 0), (sc, sc, 1)))
        rrow = rl.add(s.kit.button("Row", (0, 0, 0), (300 / sc, 40 / sc), None, "OnThisItemSelected", active=False))
        rrow.comps[1].fields = (lambda r=rrow: '  pptr m_target 0 %d\n  string m_functionName "OnThisItemSelected"\n'
                                '  int32 m_trigger 0\n  bool m_includeChildren 0\n  align' % r.id)
        rrow.comp(Comp('Behaviour', (0, ids["contents"]), lambda: '  pptr draggablePanel 0 %d\n  pptr panel 0 0'
                       % rdrag.id))
        rbg = rrow.add(s.sprite("Background", (0, 0, 0), (400 / sc, 40 / sc), 3, sprite="division1"))
        ravatar = rrow.add(s.kit.texture("Avatar", local((114, 100), origin, sc), (34 / sc, 34 / sc), 5))
        rname = rrow.add(s.label("Name", "", local((144, 92), origin, sc), 13 / sc, 5, pivot=3))
        rlevel = rrow.add(s.label("Level", "", local((144, 110), origin, sc), 11 / sc, 5, pivot=3))
        for text, x, function in (("ACCEPT", ACCEPT_X, "OnAcceptFriendClicked"),
                                  ("REJECT", REJECT_X, "OnRemoveFriendClicked")):
            b = s.button(rrow, text.capitalize() + "Button", text, local((x, 100), origin, sc), (50 / sc, 30 / sc),
                         rrow, function, text_size=11 / sc)
            b.pos = (b.pos[0], b.pos[1], -2 / sc)
        rrow.comp(Comp('Behaviour', (0, ids["rrow"]), lambda: (
            '  int32 m_dataIndex 0\n  int32 m_currentIndex 0\n  int32 m_itemSize 0\n  float m_oriOffstY 0\n'
            '  float m_oriOffstX 0\n  pptr m_playerName 0 %d\n  pptr m_level 0 %d\n  pptr m_avatarTexture 0 %d\n'
            '  pptr m_selectedBgObj 0 %d' % (rname.comps[0].id, rlevel.comps[0].id, ravatar.comps[0].id, rbg.id))))
        f["requestList"] = rl.comp(Comp('Behaviour', (0, ids["rlist"]), lambda: (
            '  pptr m_listItemTemplate 0 %d\n  pptr m_panel 0 0' % rrow.id)))

        # The search panel: the own key, the key box (284, 120) and the search (450, 120).
        add = panel.add(Node("AddFriendList"))
        f["addTitle"] = add.add(s.label("Title", "", wp.vp(284, 80), 15, 3, TITLE))
        f["keyCaption"] = add.add(s.label("KeyCaption", "", wp.vp(110, 120), 12, 3))
        box = add.add(Node("KeyBox", wp.vp(284, 120, z=-2)))
        box.comp(Comp('BoxCollider', fields=(200, 30)))
        box.add(s.sprite("Background", (0, 0, 0), (200, 30), 4, (0.9, 0.92, 1, 1), sprite="white"))
        key = box.add(s.label("Key", "", (0, 0, -1), 14, 5, (0.1, 0.1, 0.2, 1)))
        box.comp(Comp('Behaviour', (0, S_INPUT), lambda: (
            '  pptr label 0 %d\n  int32 maxChars 32\n  string caratChar "|"\n  int32 type 0\n  bool isPassword 0\n'
            '  align\n  bool autoCorrect 0\n  align\n  bool useLabelTextAtStart 0\n  align\n'
            '  color activeColor 0.1 0.1 0.2 1\n  pptr eventReceiver 0 0\n  string functionName ""'
            % key.comps[0].id)))
        search = s.button(add, "SearchButton", "SEARCH", wp.vp(450, 120, z=-2), (90, 30), add, "OnSearchClicked")
        f["ownCaption"] = add.add(s.label("OwnKeyCaption", "", wp.vp(200, 200), 12, 3))
        f["ownKey"] = add.add(s.label("OwnKey", "", wp.vp(340, 200), 14, 3, TITLE))
        f["addHandler"] = add.comp(Comp('Behaviour', (0, ids["add"]), lambda: (
            '  pptr m_addFriendPanel 0 %d\n  pptr m_playerUserID 0 %d\n  pptr m_friendUserID 0 %d\n'
            '  pptr m_yourUserIDLabel 0 %d\n  pptr m_friendUserIDLabel 0 %d\n  pptr m_searchBtnLabel 0 %d'
            % (add.id, f["ownKey"].comps[0].id, key.comps[0].id, f["ownCaption"].comps[0].id,
               f["keyCaption"].comps[0].id, search.children[1].comps[0].id))))

        return [('go', 'm_friendTab', f["friendTab"]), ('go', 'm_requestTab', f["requestTab"]),
                ('go', 'm_addFriendTab', f["addFriendTab"]),
                ('go', 'm_friendActiveLabelObj', f["friendActive"]), ('go', 'm_friendInactiveLabelObj', f["friendInactive"]),
                ('go', 'm_requestActiveLabelObj', f["requestActive"]),
                ('go', 'm_requestInactiveLabelObj', f["requestInactive"]),
                ('go', 'm_addFriendActiveLabelObj', f["addFriendActive"]),
                ('go', 'm_addFriendInactiveLabelObj', f["addFriendInactive"]),
                ('go', 'm_friendPanel', f["friendPanel"]), ('go', 'm_requestListPanel', f["requestPanel"]),
                ('go', 'm_addFriendListPanel', f["addPanel"]), ('go', 'm_noFriendsPanel', f["noFriendsPanel"]),
                ('go', 'm_noRequestPanel', f["noRequestPanel"]), ('go', 'm_friendCountLabel', f["friendCount"]),
                ('go', 'm_requestCountLabel', f["requestCount"]), ('go', 'm_requestRefreshBtn', f["refresh"]),
                ('comp', 'm_socialFriendListHandler', f["friendList"]),
                ('comp', 'm_requestListHandler', f["requestList"]),
                ('comp', 'm_addFriendListHandler', f["addHandler"]),
                ('comp', 'm_noFriendsLabel', f["noFriendsLabel"].comps[0]),
                ('comp', 'm_noRequestsLabel', f["noRequestsLabel"].comps[0]),
                ('comp', 'm_addFriendsBtnLabel', f["addTitle"].comps[0]),
                ('comp', 'm_acceptRequestBtnLabel', f["acceptAll"].comps[0]),
                ('comp', 'm_rejectRequestBtnLabel', f["rejectAll"].comps[0]),
                # The gift panel is a layer of its own: the hub's two places for it stay empty.
                ('comp', 'm_giftPanelHandler', None), ('go', 'm_giftListPanel', None)]

    root = wp.layer("SocialFriendLayer", ids["handler"], True, build)
    head = ["# The friend hub (UiLayers/SocialFriendLayer, SocialFriendLayerHandler): a backdrop that leaves",
            "# the navigation bar along the bottom left uncovered, the title (76, 40), the friends (%d, 40)," % TABS_X[0],
            "# requests (%d, 40) and add-friends (%d, 40) tabs, the friend and request lists (first row" % TABS_X[1:],
            "# over (%d, %d), accept (%d, 100), reject (%d, 100); rows 48 and 45 points apart), the" % (
                LIST_AT + (ACCEPT_X, REJECT_X)),
            "# no-friends and no-request panels, the counts and the refresh button, and the search panel",
            "# (key box (284, 120), search (450, 120)). Path ids 74000-74499, its scripts at 74490-74497.",
            "# Written by content/game/layout/social_layout.py."]
    text = wp.write_prefab(root, 74000, head, last=74489)
    return (text + script(ids["handler"], "SocialFriendLayerHandler") + script(ids["list"], "SocialFriendListHandler") +
            script(ids["row"], "SocialFriendMenuItemHandler") + script(ids["rlist"], "SocialRequestListHandler") +
            script(ids["rrow"], "SocialRequestMenuItemHandler") + script(ids["add"], "SocialAddFriendListHandler") +
            wp.script(ids["drag"], "MXDraggablePanel", "UI") + '\n' +
            wp.script(ids["contents"], "MXDragPanelContents", "UI") + '\n')


def social_friend_info_popup():
    s = Screen()
    ids = {"handler": 75490}
    f = {}

    def build(panel, root):
        panel.add(s.sprite("Dim", (0, 0, 10), (568, 320), 0, DIM))
        # Inside the narrowest (4:3) screen, view x 74-494, its close in the corner.
        panel.add(s.sprite("Window", (0, 0, 5), (420, 270), 1, WINDOW))
        f["name"] = panel.add(s.label("PlayerName", "", wp.vp(284, 42), 16, 3, TITLE))
        captions = (("idCaption", "PLAYER ID", 110, 75), ("loginCaption", "LAST LOGIN", 110, 100),
                    ("messageCaption", "MESSAGE", 110, 225))
        for key, text, x, y in captions:
            f[key] = panel.add(s.label(key, text, wp.vp(x, y), 11, 3, pivot=3))
        f["id"] = panel.add(s.label("PlayerId", "", wp.vp(190, 75), 12, 3, pivot=3))
        f["login"] = panel.add(s.label("LastLogin", "", wp.vp(190, 100), 12, 3, pivot=3))
        stats = (("hp", "HP", 130), ("atk", "ATK", 152), ("def", "DEF", 174), ("rec", "REC", 196))
        for key, text, y in stats:
            f[key + "Caption"] = panel.add(s.label(key + "Caption", text, wp.vp(110, y), 11, 3, pivot=3))
            f[key] = panel.add(s.label(key + "Value", "", wp.vp(190, y), 12, 3, pivot=3))
        f["avatar"] = panel.add(s.kit.texture("UnitAvatar", wp.vp(400, 100, z=-1), (64, 64), 4))
        f["unitName"] = panel.add(s.label("UnitName", "", wp.vp(400, 145), 13, 3))
        f["unitLevel"] = panel.add(s.label("UnitLevel", "", wp.vp(400, 165), 12, 3))
        f["unitClass"] = panel.add(s.label("UnitClass", "", wp.vp(400, 185), 12, 3))
        stars = panel.add(Node("Stars", wp.vp(370, 207, z=-1)))
        f["star"] = stars.add(s.sprite("Star", (0, 0, 0), (14, 14), 5, sprite="star_result"))
        buttons = (("add", "ADD", 284, "OnAddClicked"), ("ok", "OK", 284, "OnOkClicked"),
                   ("favourite", "FAVOURITE", 200, "OnFavouriteClicked"),
                   ("unfavourite", "UNFAVOURITE", 200, "OnUnfavouriteClicked"),
                   ("delete", "DELETE", 370, "OnDeleteClicked"))
        for key, text, x, function in buttons:
            f[key] = s.button(panel, key.capitalize() + "Button", text, wp.vp(x, 262, z=-2), (110, 30), root, function)
        s.button(panel, "CloseButton", "X", wp.vp(476, 42, z=-2), (28, 28), root, "OnCloseClicked")
        c = lambda key: f[key].comps[0]  # noqa: E731
        return [('comp', 'm_hpLabel', c("hpCaption")), ('comp', 'm_atkLabel', c("atkCaption")),
                ('comp', 'm_defLabel', c("defCaption")), ('comp', 'm_recLabel', c("recCaption")),
                ('comp', 'm_messageLabel', c("messageCaption")), ('comp', 'm_playerIDLabel', c("idCaption")),
                ('comp', 'm_lastLoginLabel', c("loginCaption")), ('comp', 'm_playernameValue', c("name")),
                ('comp', 'm_playerIDValue', c("id")), ('comp', 'm_lastLoginValue', c("login")),
                ('comp', 'm_unitNameValue', c("unitName")), ('comp', 'm_unitLevelValue', c("unitLevel")),
                ('comp', 'm_unitClassTypeValue', c("unitClass")), ('comp', 'm_hpValue', c("hp")),
                ('comp', 'm_atkValue', c("atk")), ('comp', 'm_defValue', c("def")), ('comp', 'm_recValue', c("rec")),
                ('comp', 'm_unitAvatarTexture', c("avatar")), ('go', 'm_unitStarTemplate', f["star"]),
                ('go', 'm_addButton', f["add"]), ('go', 'm_favouriteButton', f["favourite"]),
                ('go', 'm_unFavouriteButton', f["unfavourite"]), ('go', 'm_deleteButton', f["delete"]),
                ('go', 'm_okButton', f["ok"])]

    root = wp.layer("SocialFriendInfoPopup", ids["handler"], True, build)
    head = ["# The friend popup (UiLayers/SocialFriendInfoPopup, SocialFriendPopupHandler): name, key and last",
            "# login on the left with the leader's statistics below, the leader's icon, name, level, class and",
            "# stars (from the template over (370, 207)) on the right, add and OK (284, 262), favourite and",
            "# unfavourite (200, 262), delete (370, 262) and close. Path ids 75000-75499, its script at 75490.",
            "# Written by content/game/layout/social_layout.py."]
    text = wp.write_prefab(root, 75000, head, last=75489)
    return text + script(ids["handler"], "SocialFriendPopupHandler")


def friend_confirm_popup():
    s = Screen()
    ids = {"handler": 75590}
    f = {}

    def build(panel, root):
        panel.add(s.sprite("Dim", (0, 0, 10), (568, 320), 0, DIM))
        panel.add(s.sprite("Window", (0, 0, 5), (360, 200), 1, WINDOW))
        f["title"] = panel.add(s.label("Title", "", wp.vp(284, 90), 16, 3, TITLE))
        f["message"] = panel.add(s.label("Message", "", wp.vp(284, 135), 13, 3))
        f["message2"] = panel.add(s.label("Message2", "", wp.vp(284, 165), 14, 3, TITLE))
        f["yes"] = s.button(panel, "YesButton", "YES", wp.vp(220, 220, z=-2), (110, 30), root, "OnYesClicked")
        f["no"] = s.button(panel, "NoButton", "NO", wp.vp(350, 220, z=-2), (110, 30), root, "OnNoClicked",
                           sprite="btn_common_green_3Parts_grey")
        return [('comp', 'm_labelTitle', f["title"].comps[0]), ('comp', 'm_labelMessage', f["message"].comps[0]),
                ('comp', 'm_labelMessage2', f["message2"].comps[0]),
                ('comp', 'm_yesBtnLabel', f["yes"].children[1].comps[0]),
                ('comp', 'm_noBtnLabel', f["no"].children[1].comps[0])]

    root = wp.layer("FriendConfirmPopup", ids["handler"], True, build)
    head = ["# The friend confirmation (UiLayers/FriendConfirmPopup, FriendConfirmPopupHandler): the title, the",
            "# message, the name line, yes (220, 220) and no (350, 220). Path ids 75500-75599, its script at",
            "# 75590. Written by content/game/layout/social_layout.py."]
    text = wp.write_prefab(root, 75500, head, last=75589)
    return text + script(ids["handler"], "FriendConfirmPopupHandler")


def friend_selection_layer():
    s = Screen()
    ids = {"handler": 75790, "list": 75791, "row": 75792, "drag": 75793, "contents": 75794}
    f = {}
    # Rows 140 units apart, 46 points of the view; ROW_W wide, within view x 71-497, the
    # narrowest (4:3) screen's width, the icon 46 points in from the row's left end (clear of
    # the development window's buttons at the screen's bottom left).
    sc = 46 / 140
    origin = (284, 80)
    ROW_W = 420

    def build(panel, root):
        panel.add(s.sprite("Background", (0, 0, 10), (568, 320), 0, WINDOW))
        f["title"] = panel.add(s.label("Title", "", wp.vp(284, 30), 16, 3, TITLE))
        s.button(panel, "CloseButton", "X", wp.vp(540, 30, z=-2), (28, 28), root, "GoToBattleConfirmScene")
        # Every candidate has its row (up to 26): they scroll under a clip from below the title
        # to the bottom (y 56-316), dragged up and down.
        holder = panel.add(Node("FriendListScroll", wp.vp(*origin, z=-1)))
        holder.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (0, origin[1] - 186, ROW_W + 6, 260))))
        drag = holder.comp(Comp('Behaviour', (0, ids["drag"]), DRAG_FIELDS))
        lst = holder.add(Node("FriendList", (0, 0, 0), (sc, sc, 1)))
        row = lst.add(Node("Row", active=False))
        # A touch anywhere on the row drags the list: the collider takes the row's whole pitch
        # (46 points), so that the rows meet without a gap a drag could start in and fall through
        # to the backdrop.
        row.comp(Comp('BoxCollider', fields=(ROW_W / sc, 46 / sc)))
        contents = (lambda: '  pptr draggablePanel 0 %d\n  pptr panel 0 0' % drag.id)
        row.comp(Comp('Behaviour', (0, ids["contents"]), contents))
        overlay = row.add(s.sprite("Overlay", (0, 0, 0), (ROW_W / sc, 42 / sc), 2, ROW_DARK))
        selected = row.add(s.sprite("Selected", (0, 0, -0.5 / sc), (ROW_W / sc, 42 / sc), 3, (0.9, 0.7, 0.2, 1),
                                    active=False))
        avatar = row.add(s.kit.texture("Avatar", local((120, 80), origin, sc), (36 / sc, 36 / sc), 5))
        # The leader's icon is drawn by a material of its own, not ordered by depth against the
        # row's atlas: it lies in front of the shading and the selection mark, behind the
        # cooldown's blocker.
        avatar.pos = (avatar.pos[0], avatar.pos[1], -0.75 / sc)
        name = row.add(s.label("Name", "", local((146, 72), origin, sc), 13 / sc, 5, pivot=3))
        status = row.add(s.label("Status", "", local((146, 90), origin, sc), 10 / sc, 5, (0.7, 0.85, 1, 1), pivot=3))
        level = row.add(s.label("Level", "", local((280, 80), origin, sc), 11 / sc, 5, pivot=3))
        honor = row.add(s.label("Honor", "", local((340, 80), origin, sc), 11 / sc, 5, pivot=3))
        timer = row.add(s.label("Timer", "", local((390, 80), origin, sc), 12 / sc, 7, TITLE))
        blocker = row.add(s.sprite("Blocker", (0, 0, -1 / sc), (ROW_W / sc, 42 / sc), 6, (0, 0, 0, 0.55), sprite="white",
                                   active=False))
        select = s.button(row, "SelectButton", "SELECT", local((450, 80), origin, sc), (70 / sc, 30 / sc), row,
                          "OnFriendSelected", text_size=11 / sc)
        select.pos = (select.pos[0], select.pos[1], -2 / sc)
        select.comp(Comp('Behaviour', (0, ids["contents"]), contents))
        row.comp(Comp('Behaviour', (0, ids["row"]), lambda: (
            '  int32 m_dataIndex 0\n  int32 m_currentIndex 0\n  int32 m_itemSize 0\n  float m_oriOffstY 0\n'
            '  float m_oriOffstX 0\n  pptr m_selectedBgObj 0 %d\n  pptr m_selectBtnObj 0 %d\n  pptr m_playerName 0 %d\n'
            '  pptr m_status 0 %d\n  pptr m_level 0 %d\n  pptr m_honor 0 %d\n  pptr m_btnSelectLabel 0 %d\n'
            '  pptr m_timerLabel 0 %d\n  pptr m_bgOverlay 0 %d\n  pptr m_avatarTexture 0 %d\n  pptr m_blockerObject 0 %d'
            % (selected.id, select.id, name.comps[0].id, status.comps[0].id, level.comps[0].id, honor.comps[0].id,
               select.children[1].comps[0].id, timer.comps[0].id, overlay.id, avatar.comps[0].id, blocker.id))))
        f["list"] = lst.comp(Comp('Behaviour', (0, ids["list"]), lambda: (
            '  pptr m_listItemTemplate 0 %d\n  pptr m_panel 0 0' % row.id)))
        return [('comp', 'm_friendListHandler', f["list"]), ('comp', 'm_friendListLabel', f["title"].comps[0])]

    root = wp.layer("FriendSelectionLayer", ids["handler"], True, build)
    head = ["# The ally choice (UiLayers/FriendSelectionLayer, FriendSelectionLayerHandler): the title, close",
            "# (540, 30) and the candidate rows from (284, 80), 46 points apart (140 units under a node of",
            "# scale 46/140), each with its icon, name, status, level, count-down, blocker and select (450, 80),",
            "# clipped below the title and dragged up and down. Path ids 75600-75799, its scripts at",
            "# 75790-75794. Written by content/game/layout/social_layout.py."]
    text = wp.write_prefab(root, 75600, head, last=75789)
    return (text + script(ids["handler"], "FriendSelectionLayerHandler") + script(ids["list"], "FriendListHandler") +
            script(ids["row"], "FriendMenuItemHandler") + wp.script(ids["drag"], "MXDraggablePanel", "UI") + '\n' +
            wp.script(ids["contents"], "MXDragPanelContents", "UI") + '\n')


def social_gift_panel():
    s = Screen()
    ids = {"handler": 74980, "inventory": 74981, "grid": 74982, "list": 74983, "row": 74984, "flist": 74985,
           "frow": 74986, "cell": 74987}
    f = {}

    def rows(parent, name, list_script, row_script, row_fields):
        """A placeholder list of rows 170 units apart (40 points) from (284, 100)."""
        sc = 40 / 170
        origin = (284, 100)
        lst = parent.add(Node(name, wp.vp(*origin, z=-1), (sc, sc, 1)))
        row = lst.add(Node("Row", active=False))
        row.add(s.sprite("Background", (0, 0, 0), (300 / sc, 34 / sc), 2, ROW))
        labels = [row.add(s.label(key, text, local((x, 100), origin, sc), 11 / sc, 5, pivot=3))
                  for key, text, x in row_fields]
        fields = extra  # the row's own fields, bound now
        row.comp(Comp('Behaviour', (0, row_script), lambda: (
            '  int32 m_dataIndex 0\n  int32 m_currentIndex 0\n  int32 m_itemSize 0\n  float m_oriOffstY 0\n'
            '  float m_oriOffstX 0\n' + '\n'.join(fields(labels)))))
        comp = lst.comp(Comp('Behaviour', (0, list_script), lambda: (
            '  pptr m_listItemTemplate 0 %d\n  pptr m_panel 0 0' % row.id)))
        return comp

    def inventory(parent, name, close_function):
        """An inventory view: the grid of cells (five a row, 56 points apart) and its close button."""
        view = parent.add(Node(name))
        view.add(s.sprite("Backdrop", wp.vp(284, 165, z=2), (330, 170), 1, ROW_DARK))
        grid = view.add(Node("Grid", wp.vp(172, 120, z=-1)))
        cell = grid.add(Node("Cell", active=False))
        cell.add(s.sprite("Frame", (0, 0, 0), (48, 48), 4, (0.35, 0.45, 0.7, 1)))
        cell.comp(Comp('Behaviour', (0, ids["cell"]), ('  int32 m_dataIndex 0\n  int32 m_currentIndex 0\n'
                                                     '  int32 m_itemSize 0\n  float m_oriOffstY 0\n  float m_oriOffstX 0\n'
                                                     '  int32 m_currentRow 0\n  int32 m_currentCol 0\n'
                                                     '  int32 m_realRow 0\n  int32 m_realCol 0\n'
                                                     '  pptr m_itemTitleLabel 0 0\n  pptr m_itemQtyLabel 0 0\n'
                                                     '  pptr m_ImageObj 0 0\n  pptr m_spriteBg 0 0\n'
                                                     '  pptr m_itemStarControl 0 0')))
        gridc = grid.comp(Comp('Behaviour', (0, ids["grid"]), lambda: (
            '  pptr m_listItemTemplate 0 %d\n  pptr m_panel 0 0\n  int32 m_numItemPerRow 5\n  int32 m_visibleRow 2\n'
            '  pptr m_countText 0 0\n  pptr m_itemCountObj 0 0' % cell.id)))
        s.button(view, "CloseButton", "CLOSE", wp.vp(284, 275, z=-2), (100, 28), root_ref[0], close_function)
        handler = view.comp(Comp('Behaviour', (0, ids["inventory"]), lambda: '  pptr m_itemHouseInvenItemListHandler 0 %d'
                                 % gridc.id))
        return view, handler

    root_ref = [None]
    extra = lambda labels: []  # noqa: E731

    def build(panel, root):
        nonlocal extra
        root_ref[0] = root
        panel.add(s.sprite("Background", (0, 0, 10), (568, 320), 0, WINDOW))
        # Everything lies inside the narrowest (4:3) screen, view x 71-497.
        panel.add(s.label("Title", "GIFTS", wp.vp(100, 30), 16, 3, TITLE))
        f["receive"] = s.button(panel, "ReceiveAllButton", "RECEIVE ALL", wp.vp(330, 60, z=-2), (110, 28), root,
                                "OnReceiveAllClicked")
        f["send"] = s.button(panel, "SendGiftButton", "SEND GIFT", wp.vp(440, 60, z=-2), (100, 28), root,
                             "OnSendGiftClicked")
        gl = f["giftList"] = panel.add(Node("GiftListPanel"))
        extra = lambda labels: ['  pptr m_giftName 0 %d' % labels[0].comps[0].id,  # noqa: E731
                                '  pptr m_giftReceiveDate 0 %d' % labels[1].comps[0].id,
                                '  pptr m_giftReceiveTime 0 %d' % labels[2].comps[0].id]
        f["giftRows"] = rows(gl, "GiftList", ids["list"], ids["row"],
                             (("GiftName", "GIFT", 144), ("Date", "", 284), ("Time", "", 364)))
        wl = f["wishPanel"] = panel.add(Node("WishListPanel"))
        wl.add(s.label("WishCaption", "WISHES", wp.vp(80, 260), 12, 3, pivot=3))
        for i, x in enumerate((160, 240, 320), start=1):
            wish = f["wish%d" % i] = wl.add(Node("Wish%d" % i, wp.vp(x, 260, z=-2), active=False))
            wish.add(s.sprite("Frame", (0, 0, 0), (60, 40), 4, (0.3, 0.6, 0.4, 1)))
            s.button(wish, "Close", "X", (22, 14, -1), (18, 18), root, "OnCloseWishList%d" % i, text_size=10)
            f["select%d" % i] = s.button(wl, "SelectWish%d" % i, "+", wp.vp(x, 260, z=-2), (60, 40), root,
                                         "OnSelectWishList%dClicked" % i, sprite="panel_bg", text_size=20)
        f["giftInventory"], f["giftInventoryHandler"] = inventory(panel, "GiftInventoryPanel", "OnCloseWishListPanel")
        f["sendPanel"], f["sendInventoryHandler"] = inventory(panel, "SendGiftPanel", "OnCloseSendGiftPanel")
        fp = f["friendPanel"] = panel.add(Node("GiftFriendPanel"))
        extra = lambda labels: ['  pptr m_avatar 0 0', '  pptr m_giftName 0 %d' % labels[0].comps[0].id,  # noqa: E731
                                '  pptr m_playerLevel 0 %d' % labels[1].comps[0].id,
                                '  pptr m_playerRank 0 %d' % labels[2].comps[0].id,
                                '  pptr m_wishListItem_1 0 0', '  pptr m_wishListItem_2 0 0', '  pptr m_wishListItem_3 0 0']
        f["friendRows"] = rows(fp, "FriendList", ids["flist"], ids["frow"],
                               (("FriendName", "FRIEND", 144), ("Level", "", 284), ("Rank", "", 364)))
        s.button(fp, "CloseButton", "CLOSE", wp.vp(284, 275, z=-2), (100, 28), root, "OnCloseSendGiftPanel")
        return [('comp', 'm_giftListHandler', f["giftRows"]), ('comp', 'm_giftInventoryHandler', f["giftInventoryHandler"]),
                ('comp', 'm_sendGiftInventoryHandler', f["sendInventoryHandler"]),
                ('comp', 'm_giftFriendListHandler', f["friendRows"]), ('go', 'm_receiveGiftBtn', f["receive"]),
                ('go', 'm_sendGiftBtn', f["send"]), ('go', 'm_wishListPanel', f["wishPanel"]),
                ('go', 'm_giftListPanel', f["giftList"]), ('go', 'm_giftInventoryPanel', f["giftInventory"]),
                ('go', 'm_sendGiftPanel', f["sendPanel"]), ('go', 'm_giftFriendPanel', f["friendPanel"]),
                ('go', 'm_wishList_1', f["wish1"]), ('go', 'm_wishListSelectGift_1', f["select1"]),
                ('go', 'm_wishList_2', f["wish2"]), ('go', 'm_wishListSelectGift_2', f["select2"]),
                ('go', 'm_wishList_3', f["wish3"]), ('go', 'm_wishListSelectGift_3', f["select3"])]

    root = wp.layer("SocialGiftPanel", ids["handler"], True, build)
    head = ["# The gift panel as a layer (UiLayers/SocialGiftPanel, SocialGiftPanelHandler): receive all (330, 60)",
            "# and send (440, 60), the received-gift and friend placeholder lists from (284, 100) (rows 170 units",
            "# apart, 40 points), the wish slots from (160, 260), the wish and send inventories (grids of item",
            "# cells, five a row) with their close buttons. Path ids 74500-74999, its scripts at 74980-74987.",
            "# Written by content/game/layout/social_layout.py."]
    text = wp.write_prefab(root, 74500, head, last=74979)
    return (text + script(ids["handler"], "SocialGiftPanelHandler") +
            script(ids["inventory"], "SocialGiftInventoryLayerHandler") +
            script(ids["grid"], "SocialGiftInventoryListHandler") + script(ids["list"], "SocialGiftListHandler") +
            script(ids["row"], "SocialGiftMenuItemHandler") + script(ids["flist"], "SocialGiftFriendListHandler") +
            script(ids["frow"], "SocialGiftFriendMenuItemHandler") + script(ids["cell"], "ItemScrollListItem"))


# The empty unit portrait's texture in the resources (content/game/icons.txt).
EMPTY_PORTRAIT = 9714


def invite_friend_layer():
    s = Screen()
    ids = {"handler": 75890, "list": 75891, "row": 75892, "drag": 75893, "contents": 75894}
    f = {}
    # Rows 270 units apart, 90 points of the view, side by side.
    sc = 90 / 270
    origin = (194, 160)

    def build(panel, root):
        panel.add(s.sprite("Background", (0, 0, 10), (568, 320), 0, WINDOW))
        panel.add(s.label("Title", "INVITE FRIENDS", wp.vp(284, 40), 16, 3, TITLE))
        s.button(panel, "CloseButton", "X", wp.vp(540, 30, z=-2), (28, 28), root, "OnCloseClicked")
        # Three cards in view (x 149-419) under the list's clip, dragged sideways; the five
        # pooled cards recycle. The list itself is the panel, unscaled under a node of the
        # scale, so that the list's drag and its cards' places are in the same units. The
        # scale is the same on every axis: a panel's draw calls take its scale, and one that
        # differs across the axes has the renderer scale the vertices before the clip
        # shader reads them, so the clip no longer follows the dragged list.
        scaled = panel.add(Node("InviteListScale", wp.vp(*origin, z=-1), (sc, sc, sc)))
        lst = scaled.add(Node("InviteList"))
        lst.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (270, 0, 810, 150 / sc))))
        drag = lst.comp(Comp('Behaviour', (0, ids["drag"]), DRAG_FIELDS.replace(
            '  float x 0\n  float y 1\n', '  float x 1\n  float y 0\n', 1)))
        contents = (lambda: '  pptr draggablePanel 0 %d\n  pptr panel 0 0' % drag.id)
        row = lst.add(Node("Row", active=False))
        row.comp(Comp('BoxCollider', fields=(84 / sc, 110 / sc)))
        row.comp(Comp('Behaviour', (0, ids["contents"]), contents))
        row.add(s.sprite("Card", local((origin[0], 150), origin, sc), (84 / sc, 110 / sc), 2, ROW))
        name = row.add(s.label("Name", "", local((origin[0], 115), origin, sc), 10 / sc, 5))
        row.add(s.sprite("Placeholder", local((origin[0], 155), origin, sc), (50 / sc, 50 / sc), 3,
                         (0.3, 0.35, 0.5, 1), sprite="white"))
        pic = row.add(s.kit.texture("Picture", local((origin[0], 155), origin, sc), (50 / sc, 50 / sc), 4))
        # The picture is drawn by a material of its own, whose draw call is not ordered by
        # depth against the card's atlas: it lies in front of the placeholder, as the invite
        # button does, so that it covers it.
        pic.pos = (pic.pos[0], pic.pos[1], -1 / sc)
        # Until a friend's own picture arrives (and for a friend without one), the empty
        # portrait of the resources (icons.txt, "Unit/empty_portrait").
        pic.comps[0].fields = pic.comps[0].fields.replace("pptr mTexture 0 0", "pptr mTexture 0 %d" % EMPTY_PORTRAIT)
        invite = s.button(row, "InviteButton", "INVITE", local((origin[0], 190), origin, sc), (70 / sc, 24 / sc), row,
                          "OnInviteFriendButtonClicked", text_size=11 / sc)
        invite.pos = (invite.pos[0], invite.pos[1], -2 / sc)
        invite.comp(Comp('Behaviour', (0, ids["contents"]), contents))
        row.comp(Comp('Behaviour', (0, ids["row"]), lambda: (
            '  int32 m_dataIndex 0\n  int32 m_currentIndex 0\n  int32 m_itemSize 0\n  float m_oriOffstY 0\n'
            '  float m_oriOffstX 0\n  pptr m_nameLabel 0 %d\n  pptr m_displayPic 0 %d' % (name.comps[0].id, pic.comps[0].id))))
        f["list"] = lst.comp(Comp('Behaviour', (0, ids["list"]), lambda: (
            '  pptr m_listItemTemplate 0 %d\n  pptr m_panel 0 %d' % (row.id, drag.id))))
        return [('comp', 'm_listHandler', f["list"])]

    root = wp.layer("InviteFriendLayer", ids["handler"], True, build)
    head = ["# The invitation layer (UiLayers/InviteFriendLayer, InviteFriendLayerHandler): the title, close",
            "# (540, 30) and the friends' cards side by side from (194, 160), 90 points apart (270 units under a",
            "# node of scale 1/3), each with the name, the picture and invite 30 points below the card's centre;",
            "# three in view under the list's clip, dragged sideways. Path ids 75800-75899, its scripts at",
            "# 75890-75894. Written by content/game/layout/social_layout.py."]
    text = wp.write_prefab(root, 75800, head, last=75889)
    return (text + script(ids["handler"], "InviteFriendLayerHandler") + script(ids["list"], "InviteFriendListHandler") +
            script(ids["row"], "InviteFriendItemHandler") + wp.script(ids["drag"], "MXDraggablePanel", "UI") + '\n' +
            wp.script(ids["contents"], "MXDragPanelContents", "UI") + '\n')


def main():
    (UILAYERS / "SocialFriendLayer.txt").write_text(social_friend_layer())
    (UILAYERS / "SocialFriendInfoPopup.txt").write_text(social_friend_info_popup())
    (UILAYERS / "FriendConfirmPopup.txt").write_text(friend_confirm_popup())
    (UILAYERS / "FriendSelectionLayer.txt").write_text(friend_selection_layer())
    (UILAYERS / "SocialGiftPanel.txt").write_text(social_gift_panel())
    (UILAYERS / "InviteFriendLayer.txt").write_text(invite_friend_layer())


if __name__ == "__main__":
    main()
