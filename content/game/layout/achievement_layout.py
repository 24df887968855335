#!/usr/bin/env python3
"""The achievements screen's layouts (path ids 93000-93999): UiLayers/AchievementLayer (93000-93489,
AchievementLayerHandler: the title, the close button and the achievement column,
AchievementListHandler on a clipped, draggable panel, its hidden row template AchievementListItem
with the icon, title, description, progress, the reward strip of three slots and the button in its
normal and claimed looks; the scripts at 93490-93493) and UiLayers/AchievementInfoPopup
(93500-93789, AchievementInfoPopupHandler: title, message, four reward slots with icon, name and
quantity, OK; its script at 93790). Run from anywhere: python3 content/game/layout/achievement_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402

GAME = pathlib.Path(__file__).resolve().parent.parent
UILAYERS = GAME / "prefabs" / "UiLayers"

WINDOW, TITLE, ROW, SLOT = (0.16, 0.2, 0.36, 1), (1, 0.86, 0.3, 1), (0.22, 0.3, 0.5, 1), (0.12, 0.16, 0.28, 1)
DONE, SUBTLE = (1, 0.8, 0.2, 1), (0.8, 0.85, 1, 1)
# The column: the first row's centre at view y 84, rows ROW_H + ROW_GAP apart, five pooled;
# the clipped panel shows the rows from y 54 to 314 (four rows).
ROW_H, ROW_GAP, ROWS = 60, 5, 5
FIRST_Y, CLIP_TOP, CLIP_BOTTOM = 84, 54, 314
# The rows are laid out to the narrowest screen (4:3, 426 points wide): 420 points from
# view x 74 to 494. The row's button, at view x 450 (the first row's at (450, 84)).
ROW_W, ROW_LEFT = 420, 74
BUTTON_X = 450
REWARD_SLOTS, REWARD_X, REWARD_PITCH = 3, 300, 44
DRAG_FIELDS = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
               '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n'
               '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
               '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
               '  int32 showScrollBars 0')


def script(pid, name, folder="UI/Menus"):
    return wp.script(pid, name, folder) + '\n'


def achievement_layer():
    kit = wp.Kit(0, 202)
    ids = {"handler": 93490, "list": 93491, "row": 93492, "drag": 93493}
    f = {}

    def sprite(name, pos, size, depth, color=(1, 1, 1, 1), sprite="panel_bg"):
        return kit.sprite(name, sprite, pos, size, depth, color, own=False)

    def build(panel, root):
        panel.add(sprite("Background", (0, 0, 10), (568, 320), 0, WINDOW))
        f["title"] = panel.add(kit.label("Title", "", wp.vp(284, 28), 18, 3, TITLE))
        close = panel.add(kit.button("CloseButton", wp.vp(536, 28, z=-2), (32, 28), root, "OnCloseBtnClicked"))
        close.add(sprite("Background", (0, 0, 0), (32, 28), 4, sprite="btn_common_green_3Parts"))
        close.add(kit.label("Label", "X", (0, 0, -1), 14, 5))
        f["close"] = close

        lst = panel.add(Node("AchievementList", wp.vp(284, FIRST_Y, z=-1)))
        lst.comp(Comp('Behaviour', (0, wp.S_PANEL),
                      wp.panel_fields(1, (0, -(CLIP_BOTTOM - CLIP_TOP) / 2 + (FIRST_Y - CLIP_TOP), ROW_W + 6,
                                          CLIP_BOTTOM - CLIP_TOP))))
        drag = lst.comp(Comp('Behaviour', (0, ids["drag"]), DRAG_FIELDS))
        row = lst.add(Node("Row", (0, 0, 0), active=False))
        frame = row.add(sprite("Background", (0, 0, 0), (ROW_W, ROW_H - 2), 2, ROW))
        # The icon, a texture (its own draw call, nearer than the row's sprites).
        icon = row.add(kit.texture("Icon", (ROW_LEFT + 28 - 284, 0, -4), (44, 44), 4))
        title = row.add(kit.label("Title", "", (ROW_LEFT + 56 - 284, 14, 0), 13, 5, TITLE, pivot=3))
        desc = row.add(kit.label("Description", "", (ROW_LEFT + 56 - 284, -4, 0), 10, 5, pivot=3, width=140))
        progress = row.add(kit.label("Progress", "", (ROW_LEFT + 56 - 284, -20, 0), 10, 5, SUBTLE, pivot=3))
        time_left = row.add(kit.label("TimeLeft", "", (ROW_LEFT + 140 - 284, -20, 0), 10, 5, SUBTLE, pivot=3,
                                      active=False))
        reward = row.add(kit.label("RewardCaption", "", (REWARD_X - 284 + REWARD_PITCH, 20, 0), 9, 5, SUBTLE))
        slots = []
        for i in range(REWARD_SLOTS):
            slot = row.add(Node("Reward%d" % i, (REWARD_X - 284 + i * REWARD_PITCH, -2, 0)))
            # The picture at the slot's top, its count under it inside the slot.
            slot.add(sprite("Slot", (0, -4, 0), (34, 42), 3, SLOT))
            slot.add(kit.texture("Icon", (0, 3, -4), (26, 26), 4))
            slot.add(kit.label("Amount", "", (0, -18, -5), 9, 6))
            slots.append(slot)
        button = row.add(kit.button("ClaimButton", (BUTTON_X - 284, 0, -2), (84, 34), row, "OnAchievementButtonClicked"))
        normal = button.add(sprite("Normal", (0, 0, 0), (84, 34), 4, sprite="btn_common_green_3Parts"))
        claimed = button.add(Node("Claimed", (0, 0, 0), active=False))
        claimed.add(sprite("Grey", (0, 0, 0), (84, 34), 4, sprite="btn_common_green_3Parts_grey"))
        claimed.add(kit.label("Label", "CLAIMED", (0, 0, -1), 11, 5, SUBTLE))
        button_label = button.add(kit.label("Label", "", (0, 0, -1), 12, 5))
        done = row.add(Node("Done", (BUTTON_X - 284 - 52, 14, -3), active=False))
        done.add(sprite("Mark", (0, 0, 0), (18, 18), 5, DONE, sprite="btn_common_green_3Parts"))
        done.add(kit.label("Label", "!", (0, 0, -1), 12, 6, (0.2, 0.1, 0, 1)))
        list_comp = Comp('Behaviour', (0, ids["list"]), None)
        row.comp(Comp('Behaviour', (0, ids["row"]), wp.refs([
            ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
            ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
            ('comp', 'm_labelTitle', title.comps[0]), ('comp', 'm_labelDescription', desc.comps[0]),
            ('comp', 'm_labelProgress', progress.comps[0]), ('comp', 'm_labelTimeLeft', time_left.comps[0]),
            ('comp', 'm_claimBtnLabel', button_label.comps[0]), ('comp', 'm_rewardLabel', reward.comps[0]),
            ('go', 'm_spriteClaimButton', normal), ('go', 'm_spriteClaimed', claimed),
            ('comp', 'm_completeIcon', icon.comps[0]), ('go', 'm_doneImage', done), ('go', 'm_claimButton', button),
            ('golist', 'm_rewardItems', slots), ('go', 'frameBackground', frame),
            ('comp', 'm_ListHandler', list_comp)])))
        list_comp.fields = wp.refs([
            ('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag), ('int', 'm_numItemPerRow', 1),
            ('int', 'm_visibleRow', 4), ('int', 'm_itemHeight', ROW_H), ('int', 'm_itemGap', ROW_GAP),
            ('int', 'm_displayItemCnt', ROWS)])
        lst.comp(list_comp)
        f["list"] = list_comp
        return [('comp', 'm_achievementListHandler', f["list"]), ('comp', 'm_LabelTitle', f["title"].comps[0]),
                ('go', 'm_closeButton', f["close"])]

    root = wp.layer("AchievementLayer", ids["handler"], True, build)
    head = ["# The achievements screen (UiLayers/AchievementLayer, AchievementLayerHandler): the title, the close",
            "# button (536, 28) and the achievement column (AchievementListHandler on a clipped, draggable panel;",
            "# five pooled rows %d apart, four in view, the first one's button at (%d, %d)). Path ids" % (
                ROW_H + ROW_GAP, BUTTON_X, FIRST_Y),
            "# 93000-93489, its scripts at 93490-93493. Written by content/game/layout/achievement_layout.py."]
    text = wp.write_prefab(root, 93000, head, last=93489)
    return (text + script(ids["handler"], "AchievementLayerHandler") + script(ids["list"], "AchievementListHandler") +
            script(ids["row"], "AchievementListItem") + script(ids["drag"], "MXDraggablePanel", "UI"))


INFO_SLOTS, INFO_PITCH = 4, 80


def info_popup():
    kit = wp.Kit(0, 202)
    handler_id = 93790

    def sprite(name, pos, size, depth, color=(1, 1, 1, 1), sprite="panel_bg"):
        return kit.sprite(name, sprite, pos, size, depth, color, own=False)

    def build(panel, root):
        panel.add(sprite("Shade", (0, 0, 12), (568, 320), 0, (0, 0, 0, 0.6)))
        panel.add(sprite("Window", wp.vp(284, 160, z=8), (400, 240), 1, WINDOW))
        title = panel.add(kit.label("Title", "", wp.vp(284, 62), 18, 3, TITLE))
        message = panel.add(kit.label("Message", "", wp.vp(284, 88), 12, 3, width=360))
        slots, names, amounts = [], [], []
        first_x = 284 - INFO_PITCH * (INFO_SLOTS - 1) / 2
        for i in range(INFO_SLOTS):
            slot = panel.add(Node("Reward%d" % i, wp.vp(first_x + i * INFO_PITCH, 150)))
            slot.add(sprite("Slot", (0, 0, 0), (48, 48), 3, SLOT))
            slot.add(kit.texture("Icon", (0, 0, -4), (40, 40), 4))
            names.append(slot.add(kit.label("Name", "", (0, -34, -5), 10, 5, SUBTLE, width=150)))
            amounts.append(slot.add(kit.label("Quantity", "", (0, -48, -5), 11, 5)))
            slots.append(slot)
        ok = panel.add(kit.button("OkButton", wp.vp(284, 248, z=-2), (120, 34), root, "OnOkClicked"))
        ok.add(sprite("Background", (0, 0, 0), (120, 34), 4, sprite="btn_common_green_3Parts"))
        ok_label = ok.add(kit.label("Label", "", (0, 0, -1), 14, 5))
        close = panel.add(kit.button("CloseButton", wp.vp(466, 58, z=-2), (28, 26), root, "OnCloseClicked"))
        close.add(sprite("Background", (0, 0, 0), (28, 26), 4, sprite="btn_common_green_3Parts_grey"))
        close.add(kit.label("Label", "X", (0, 0, -1), 13, 5))
        return [('comp', 'm_okBtnLabel', ok_label.comps[0]), ('comp', 'm_labelTitle', title.comps[0]),
                ('comp', 'm_labelMessage', message.comps[0]), ('golist', 'm_rewardItems', slots),
                ('complist', 'm_rewardNames', [n.comps[0] for n in names]),
                ('complist', 'm_rewardQuantities', [a.comps[0] for a in amounts]),
                ('go', 'm_achievementOkButton', ok)]

    root = wp.layer("AchievementInfoPopup", handler_id, True, build)
    head = ["# What a claimed achievement gives (UiLayers/AchievementInfoPopup, AchievementInfoPopupHandler): the",
            "# title, the message, %d reward slots (icon, name, quantity) %d apart along view y 150, OK (284, 248)" % (
                INFO_SLOTS, INFO_PITCH),
            "# and the close button (466, 58). Path ids 93500-93789, its script at 93790.",
            "# Written by content/game/layout/achievement_layout.py."]
    text = wp.write_prefab(root, 93500, head, last=93789)
    return text + script(handler_id, "AchievementInfoPopupHandler", "UI/Popups")


def main():
    (UILAYERS / "AchievementLayer.txt").write_text(achievement_layer())
    (UILAYERS / "AchievementInfoPopup.txt").write_text(info_popup())


if __name__ == "__main__":
    main()
