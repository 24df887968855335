#!/usr/bin/env python3
"""The inbox's layouts (path ids 77000-77999): Atlases/InboxAtlas (77900-77999, the envelopes) and
UiLayers/InboxLayer (77000-77499, InboxLayerHandler:
the title, the close button and the letter column, InboxLetterListHandler on a clipped, draggable
panel, its hidden row template InboxLetterListItem with the envelope, sender, title, time left and
view button; the scripts at the end of the block), the letter detail and reward popups,
UiLayers/NewsPopupOld (77850-77899, NewsPopupHandlerOld over the broadcast letters, its scripts at
77990-77991) and UiLayers/NewsPopup (24000-24099, NewsPopupHandler with its NewsHeaderObject rows
and NewsDetailHandler pane, its scripts at 24094-24097). Run from anywhere:
python3 content/game/layout/inbox_layout.py"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import widget_prefabs as wp  # noqa: E402
from widget_prefabs import Comp, Node  # noqa: E402

GAME = pathlib.Path(__file__).resolve().parent.parent
UILAYERS = GAME / "prefabs" / "UiLayers"
ATLASES = GAME / "prefabs" / "Atlases"

# Atlases/InboxAtlas (77900-77999): the envelopes of the letter rows.
ATLAS_BASE, INBOX_ATLAS = 77900, 77904
CELLS = [('icon_mail_unread', 0, 0, 32, 24, 240, 200, 60, 'edge 1 label U'),
         ('icon_mail_read', 32, 0, 32, 24, 120, 130, 150, 'edge 1 label R'),
         ('non-element_frame', 64, 0, 32, 32, 200, 170, 90, 'edge 2')]

WINDOW, TITLE, ROW = (0.16, 0.2, 0.36, 1), (1, 0.86, 0.3, 1), (0.22, 0.3, 0.5, 1)
# The letter column: the first row's centre at view y 90, rows ROW_H + ROW_GAP apart, five
# pooled; the clipped panel shows the rows from y 65 to 315.
ROW_H, ROW_GAP, ROWS = 46, 4, 5
FIRST_Y = 90
DRAG_FIELDS = ('  bool m_centerOnChild 0\n  align\n  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n'
               '  align\n  int32 dragEffect 2\n  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n'
               '  float scrollWheelFactor 0\n  float momentumAmount 35\n  float x 0\n  float y 0\n'
               '  bool repositionClipping 0\n  align\n  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n'
               '  int32 showScrollBars 0')


def atlas_line():
    parts = ['128 32']
    for c in CELLS:
        parts.append('%s %d %d %d %d %d %d %d 255' % c[:8] + (' ' + c[8] if c[8] else ''))
    return 'atlas inbox "%s"' % '; '.join(parts)


def write_atlas():
    b = ATLAS_BASE
    out = ['# The inbox\'s atlas (Atlases/InboxAtlas): the letter rows\' envelopes "icon_mail_unread" and',
           '# "icon_mail_read". Path ids %d-%d. Written by content/game/layout/inbox_layout.py.' % (b, b + 99),
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % INBOX_ATLAS, '  uint32 m_Layer 0',
           '  string m_Name "InboxAtlas"', '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % (b + 2), '  string m_Name "InboxAtlas"', '  atlastexture inbox',
           'object %d Material' % (b + 3), '  string m_Name "InboxAtlas"', '  pptr m_Shader 0 100',
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % (b + 2), '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % INBOX_ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 123', '  string m_Name ""', '  pptr material 0 %d' % (b + 3), '  atlassprites inbox',
           '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0']
    return '\n'.join(out) + '\n'


def script(pid, name, folder="UI/Menus"):
    return wp.script(pid, name, folder) + '\n'


def inbox_layer():
    kit = wp.Kit(0, INBOX_ATLAS)
    ids = {"handler": 77490, "list": 77491, "row": 77492, "drag": 77493}
    f = {}

    def sprite(name, pos, size, depth, color=(1, 1, 1, 1), sprite="panel_bg"):
        return kit.sprite(name, sprite, pos, size, depth, color, own=False)

    def button(parent, name, text, pos, size, target, function, text_size=13):
        b = parent.add(kit.button(name, pos, size, target, function))
        b.add(sprite("Background", (0, 0, 0), size, 4, sprite="btn_common_green_3Parts"))
        label = b.add(kit.label("Label", text, (0, 0, -1), text_size, 5))
        return b, label

    def build(panel, root):
        panel.add(sprite("Background", (0, 0, 10), (568, 320), 0, WINDOW))
        f["title"] = panel.add(kit.label("Title", "", wp.vp(284, 30), 18, 3, TITLE))
        button(panel, "CloseButton", "X", wp.vp(536, 30, z=-2), (32, 28), root, "OnCloseBtnClicked", 14)

        # The column: a clipped panel with its draggable panel and the list handler; the
        # rows are laid out from the list's origin, the first row's centre at (284, 90).
        lst = panel.add(Node("LetterList", wp.vp(284, FIRST_Y, z=-1)))
        lst.comp(Comp('Behaviour', (0, wp.S_PANEL),
                      wp.panel_fields(1, (0, -(315 - 65) / 2 + (FIRST_Y - 65), 560, 315 - 65))))
        drag = lst.comp(Comp('Behaviour', (0, ids["drag"]), DRAG_FIELDS))
        row = lst.add(Node("Row", (0, 0, 0), active=False))
        # The row lies inside the narrowest (4:3) screen, view x 74-494.
        row.add(sprite("Background", (0, 0, 0), (420, ROW_H), 2, ROW))
        # The envelope, a plain sprite of the inbox atlas (a draw call of its own, ordered by
        # distance): nearer than everything of the row, so that its call is drawn last.
        icon = row.add(Node("Envelope", (100 - 284, 0, -4), (30, 22, 1)))
        icon.comp(Comp('Behaviour', (0, wp.S_SPRITE),
                       '  pptr mMat 0 0\n  color mColor 1 1 1 1\n  int32 mPivot 4\n  int32 mDepth 4\n'
                       '  pptr mAtlas 0 %d\n  string mSpriteName "icon_mail_unread"' % INBOX_ATLAS))
        sender = row.add(kit.label("Sender", "", (124 - 284, 9, 0), 11, 5, pivot=3))
        title = row.add(kit.label("Title", "", (124 - 284, -9, 0), 13, 5, pivot=3))
        time = row.add(kit.label("TimeLeft", "", (330 - 284, 0, 0), 11, 5, pivot=3))
        view, view_label = button(row, "ViewButton", "", (450 - 284, 0, -2), (70, 30), row, "OnViewItemClicked", 12)
        list_comp = Comp('Behaviour', (0, ids["list"]), None)
        row.comp(Comp('Behaviour', (0, ids["row"]), wp.refs([
            ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
            ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0),
            ('comp', 'm_labelSender', sender.comps[0]), ('comp', 'm_labelTitle', title.comps[0]),
            ('comp', 'm_labelTime', time.comps[0]), ('comp', 'm_viewBtnLabel', view_label.comps[0]),
            ('comp', 'm_spriteIcon', icon.comps[0]), ('comp', 'm_inboxListHandler', list_comp)])))
        list_comp.fields = wp.refs([
            ('go', 'm_listItemTemplate', row), ('comp', 'm_panel', drag), ('int', 'm_numItemPerRow', 1),
            ('int', 'm_visibleRow', ROWS), ('int', 'm_itemHeight', ROW_H), ('int', 'm_itemGap', ROW_GAP),
            ('int', 'm_displayItemCnt', ROWS)])
        lst.comp(list_comp)
        f["list"] = list_comp
        return [('comp', 'm_inboxTitle', f["title"].comps[0]), ('comp', 'm_inboxListHandelr', f["list"])]

    root = wp.layer("InboxLayer", ids["handler"], True, build)
    head = ["# The inbox (UiLayers/InboxLayer, InboxLayerHandler): the title, the close button (536, 30) and",
            "# the letter column (InboxLetterListHandler on a clipped, draggable panel; five pooled rows",
            "# %d apart, the first one's view button at (450, %d)). Path ids 77000-77499, its scripts at" % (
                ROW_H + ROW_GAP, FIRST_Y),
            "# 77490-77493. Written by content/game/layout/inbox_layout.py."]
    text = wp.write_prefab(root, 77000, head, last=77489)
    return (text + script(ids["handler"], "InboxLayerHandler") + script(ids["list"], "InboxLetterListHandler") +
            script(ids["row"], "InboxLetterListItem") + script(ids["drag"], "MXDraggablePanel", "UI"))


def gift_grid(kit, parent, name, at, script_ids):
    """The gift grid: GRID_PER_ROW cells a row, GRID_PITCH apart, its first cell's centre at
    `at`; each cell an icon (a texture: nearer than the cell's sprites, its own draw call),
    the frame of item gifts and the quantity."""
    grid = parent.add(Node(name, at))
    grid.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields()))
    cell = grid.add(Node("Cell", (0, 0, 0), active=False))
    cell.add(kit.sprite("Slot", "panel_bg", (0, 0, 0), (GRID_CELL, GRID_CELL), 6, ROW, own=False))
    frame = cell.add(kit.sprite("Frame", "non-element_frame", (0, 0, -1), (GRID_CELL, GRID_CELL), 7))
    icon = cell.add(kit.texture("Icon", (0, 2, -6), (GRID_CELL - 10, GRID_CELL - 10), 8))
    qty = cell.add(kit.label("Quantity", "", (0, -GRID_CELL / 2 - 8, -7), 12, 9))
    cell.comp(Comp('Behaviour', (0, script_ids["cell"]), wp.refs([
        ('int', 'm_dataIndex', 0), ('int', 'm_currentIndex', 0), ('int', 'm_itemSize', 0),
        ('float', 'm_oriOffstY', 0), ('float', 'm_oriOffstX', 0), ('int', 'm_currentRow', 0),
        ('int', 'm_currentCol', 0), ('int', 'm_realRow', 0), ('int', 'm_realCol', 0),
        ('comp', 'm_textureIcon', icon.comps[0]), ('comp', 'm_LabelQty', qty.comps[0]),
        ('comp', 'm_spriteFrame', frame.comps[0])])))
    handler = Comp('Behaviour', (0, script_ids["grid"]), wp.refs([
        ('go', 'm_listItemTemplate', cell), ('go', 'm_panel', None), ('int', 'm_numItemPerRow', GRID_PER_ROW),
        ('int', 'm_visibleRow', 2)]))
    grid.comp(handler)
    return grid, handler


# The gift grids: four cells a row (the grid's own pitch, InboxAttachmentListHandler).
GRID_PER_ROW, GRID_PITCH, GRID_CELL = 4, 56, 48
# The letter's text: a clipped panel of this size under the sender and banner.
LETTER_TEXT_W, LETTER_TEXT_H = 380, 72


def detail_popup():
    kit = wp.Kit(0, INBOX_ATLAS)
    ids = {"handler": 77690, "grid": 77691, "cell": 77692, "drag": 77693, "contents": 77694}

    def button(parent, name, pos, size, target, function, text=""):
        b = parent.add(kit.button(name, pos, size, target, function))
        b.add(kit.sprite("Background", "btn_common_green_3Parts", (0, 0, 0), size, 4, own=False))
        return b, b.add(kit.label("Label", text, (0, 0, -1), 14, 5))

    def build(panel, root):
        panel.add(kit.sprite("Shade", "panel_bg", (0, 0, 12), (568, 320), 0, (0, 0, 0, 0.6), own=False))
        # Inside the narrowest (4:3) screen, view x 74-494, its close at the corner.
        panel.add(kit.sprite("Window", "panel_bg", wp.vp(284, 160, z=8), (420, 290), 1, WINDOW, own=False))
        title = panel.add(kit.label("Title", "", wp.vp(284, 32), 18, 3, TITLE))
        sender = panel.add(kit.label("Sender", "", wp.vp(284, 58), 14, 3))
        banner = panel.add(kit.texture("Banner", wp.vp(284, 90, z=-6), (300, 50), 6))
        # The text in a clipped panel from view y 104 to 176 that it drags in (a server's text
        # may run to 2,000 characters): its top line at the panel's top, the gifts below it.
        text_panel = panel.add(Node("MessagePanel", wp.vp(284, 104, z=-1)))
        text_panel.comp(Comp('Behaviour', (0, wp.S_PANEL),
                             wp.panel_fields(1, (0, -LETTER_TEXT_H / 2, LETTER_TEXT_W + 10, LETTER_TEXT_H))))
        drag = text_panel.comp(Comp('Behaviour', (0, ids["drag"]), DRAG_FIELDS))
        # The text takes the touch over the panel and hands a drag to the draggable panel: its
        # collider (centred on its object) over the clip window, the text's top at the window's.
        container = text_panel.add(Node("MessageContainer", (0, -LETTER_TEXT_H / 2, 0)))
        container.comp(Comp('BoxCollider', fields=(LETTER_TEXT_W, LETTER_TEXT_H)))
        container.comp(Comp('Behaviour', (0, ids["contents"]),
                            wp.refs([('comp', 'draggablePanel', drag), ('comp', 'panel', None)])))
        # One line of stand-in text, which the popup measures on waking for its line height
        # (the gifts move below the text by it) and replaces with the letter's.
        message = container.add(kit.label("Message", "Message", (0, LETTER_TEXT_H / 2, 0), 12, 3, pivot=1,
                                          width=LETTER_TEXT_W))
        time = panel.add(kit.label("Time", "", wp.vp(456, 58), 10, 3))
        # The gifts stand a line higher than where they show: the popup moves them down by
        # the text's height (a one-line letter puts them at view y 186).
        block = panel.add(Node("Attachment", wp.vp(284, 174)))
        gift = block.add(kit.label("Caption", "", (-150, 0, 0), 12, 3, TITLE))
        _, grid = gift_grid(kit, block, "Gifts", (-GRID_PITCH * 1.5, -40, 0), ids)
        close, _ = button(panel, "CloseButton", wp.vp(474, 32, z=-2), (32, 28), root, "OnCancleBtnClicked", "X")
        claim, claim_label = button(panel, "ClaimButton", wp.vp(284, 270, z=-2), (120, 34), root, "OnCollectBtnClicked")
        return [('go', 'm_closeButton', close), ('go', 'm_claimButton', claim), ('go', 'm_attachment', block),
                ('comp', 'm_bannerTexture', banner.comps[0]), ('comp', 'm_LabelTitle', title.comps[0]),
                ('comp', 'm_labelSender', sender.comps[0]), ('comp', 'm_labelTime', time.comps[0]),
                ('comp', 'm_labelMessage', message.comps[0]), ('comp', 'm_LabelClaim', claim_label.comps[0]),
                ('comp', 'm_LabelGift', gift.comps[0]), ('comp', 'm_attachmentListHandler', grid)]

    root = wp.layer("InboxLetterDetailPopup", ids["handler"], True, build)
    head = ["# One letter in full (UiLayers/InboxLetterDetailPopup, InboxLetterDetailPopupHandler): title,",
            "# letter title, banner, text, the gift caption and grid (InboxAttachmentListHandler, %d a row)," % GRID_PER_ROW,
            "# the text in a clipped panel it drags in, close (474, 32) and claim (284, 270). Path ids",
            "# 77500-77699, its scripts at 77690-77694.",
            "# Written by content/game/layout/inbox_layout.py."]
    text = wp.write_prefab(root, 77500, head, last=77689)
    return (text + script(ids["handler"], "InboxLetterDetailPopupHandler") +
            script(ids["grid"], "InboxAttachmentListHandler") + script(ids["cell"], "InboxAttachmentListItem") +
            script(ids["drag"], "MXDraggablePanel", "UI") + script(ids["contents"], "MXDragPanelContents", "UI"))


def reward_popup():
    kit = wp.Kit(0, INBOX_ATLAS)
    ids = {"handler": 77840, "grid": 77841, "cell": 77842}

    def build(panel, root):
        panel.add(kit.sprite("Shade", "panel_bg", (0, 0, 12), (568, 320), 0, (0, 0, 0, 0.6), own=False))
        panel.add(kit.sprite("Window", "panel_bg", wp.vp(284, 170, z=8), (360, 230), 1, WINDOW, own=False))
        title = panel.add(kit.label("Title", "", wp.vp(284, 80), 18, 3, TITLE))
        _, grid = gift_grid(kit, panel, "Gifts", wp.vp(284 - GRID_PITCH * 1.5, 140), ids)
        ok = panel.add(kit.button("OkButton", wp.vp(284, 270, z=-2), (120, 34), root, "OnOkClicked"))
        ok.add(kit.sprite("Background", "btn_common_green_3Parts", (0, 0, 0), (120, 34), 4, own=False))
        ok.add(kit.label("Label", "OK", (0, 0, -1), 14, 5))
        return [('comp', 'm_titleLabel', title.comps[0]), ('comp', 'm_attachmentListHandler', grid)]

    root = wp.layer("InboxRewardPopup", ids["handler"], True, build)
    head = ["# What a claimed letter gave (UiLayers/InboxRewardPopup, InboxRewardPopup): the title and the",
            "# gift grid (%d a row), OK (284, 270). Path ids 77700-77849, its scripts at 77840-77842." % GRID_PER_ROW,
            "# Written by content/game/layout/inbox_layout.py."]
    text = wp.write_prefab(root, 77700, head, last=77839)
    return (text + script(ids["handler"], "InboxRewardPopup") + script(ids["grid"], "InboxAttachmentListHandler") +
            script(ids["cell"], "InboxAttachmentListItem"))


# UiLayers/NewsPopup (24000-24099): the objects from 24000, the scripts at 24094-24097.
NEWS_SCRIPTS = {"handler": 24094, "header": 24095, "detail": 24096, "contents": 24097}
# The home atlas's draggable panel (content/game/layout/home_layout.py).
S_UIDRAG = 24314
UIDRAG_FIELDS = ('  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 1\n  align\n  int32 dragEffect 2\n'
                 '  bool smoothDragStart 1\n  align\n  float x 0\n  float y 1\n  float z 0\n  float scrollWheelFactor 0\n'
                 '  float momentumAmount 35\n  float x 0\n  float y 0\n  bool repositionClipping 0\n  align\n'
                 '  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n  int32 showScrollBars 0')
# The popup's panel is NEWS_W wide on a 16:9 screen and scaled across with the screen's
# width (390 points at 4:3), its close held on the screen's top right inside the panel's
# corner; the header column (rows NEWS_ROW_W wide) and the detail pane (its text
# NEWS_TEXT_W wide) lie inside the narrowest panel, clear of the close.
NEWS_W, NEWS_ROW_W, NEWS_LIST_X, NEWS_DETAIL_X = 520, 170, -100, 88
NEWS_TEXT_W, NEWS_TEXT_H = 190, 84
S_STRETCH = 963  # the toolkit's UIStretch (resources.txt)


def news_popup():
    kit = wp.Kit(0, INBOX_ATLAS)
    f = {}

    def sprite(name, pos, size, depth, color=(1, 1, 1, 1), sprite="panel_bg"):
        return kit.sprite(name, sprite, pos, size, depth, color, own=False)

    def button(parent, name, text, pos, size, target, function, text_size=18, background="btn_common_green_3Parts"):
        b = parent.add(kit.button(name, pos, size, target, function))
        b.add(sprite("Background", (0, 0, 0), size, 4, sprite=background))
        label = b.add(kit.label("Label", text, (0, 0, -1), text_size, 5))
        return b, label

    def build(panel, root):
        backing = panel.add(sprite("Background", (0, -25, 0), (NEWS_W, 210), 0))
        backing.comp(Comp('Behaviour', (0, S_STRETCH), '  pptr uiCamera 0 0\n  pptr widgetContainer 0 0\n'
                          '  pptr panelContainer 0 0\n  int32 style 1\n  float x %.9g\n  float y 1' % (NEWS_W / 568.0)))
        f["caption"] = panel.add(kit.label("Caption", "NEWS_TITLE_TEXT", (0, 64, 0), 20, 3, (1, 0.9, 0.4, 1)))
        f["listCaption"] = panel.add(kit.label("ListCaption", "NEWS_LIST_TITLE_TEXT", (NEWS_LIST_X, 42, 0), 14, 3,
                                               (0.8, 0.85, 1, 1)))
        # The header column: the template row at the list's origin, the popup stacks its
        # clones down by the row's measured height.
        lst = panel.add(Node("NewsList", (NEWS_LIST_X, 20, 0)))
        row = lst.add(Node("NewsHeaderTemplate"))
        row.comp(Comp('BoxCollider', fields=(NEWS_ROW_W, 40)))
        header = Comp('Behaviour', (0, NEWS_SCRIPTS["header"]), None)
        row.comp(header)
        row.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION),
                      lambda: '  pptr m_target 0 %d\n  string m_functionName "OnButtonClicked"\n  int32 m_trigger 0\n'
                              '  bool m_includeChildren 0\n  align' % row.id))
        frame = row.add(sprite("SelectedFrame", (0, -20, 0), (NEWS_ROW_W + 6, 42), 1, sprite="btn_common_green_3Parts"))
        frame.active = False
        row.add(sprite("RowBackground", (0, -20, 0), (NEWS_ROW_W - 2, 36), 2, (0.14, 0.18, 0.3, 1), sprite="white"))
        icon = row.add(kit.texture("Icon", (-NEWS_ROW_W / 2 + 19, -20, -1), (28, 28), 3))
        # The title starts right of the icon; the time left under it, the "new" mark beside that.
        title = row.add(kit.label("Title", "", (-NEWS_ROW_W / 2 + 38, -12, 0), 13, 3, pivot=3))
        # The header sets its time label's scale to 27 and shrinks it to its width: the
        # label sits in a holder scaled to the row (27 there is 12 here), its width of
        # 90 units here measured in the holder's units.
        time_scale = 12 / 27
        time_holder = row.add(Node("TimeLeftHolder", (-2, -29, 0), (time_scale, time_scale, 1)))
        time = time_holder.add(kit.label("TimeLeft", "", (0, 0, 0), 27, 3, width=round(90 / time_scale)))
        new = row.add(kit.label("New", "NEW_TEXT", (NEWS_ROW_W / 2 - 20, -29, 0), 11, 3, (1, 0.9, 0.2, 1)))
        header.fields = wp.refs([('comp', 'm_iconTexture', icon.comps[0]), ('comp', 'm_titleLabel', title.comps[0]),
                                 ('comp', 'm_timeLabel', time.comps[0]), ('go', 'm_selectedFrame', frame),
                                 ('comp', 'm_newLabel', new.comps[0])])
        f["list"], f["template"] = lst, row
        # The detail pane: title, banner (hidden until its picture is set), the text in a
        # container that drags inside its clipped panel, and the go button.
        detail = panel.add(Node("NewsDetail", (NEWS_DETAIL_X, 0, 0)))
        dtitle = detail.add(kit.label("Title", "", (0, 46, 0), 16, 3, (1, 0.9, 0.4, 1)))
        # The banner shows the middle strip of its picture (a landscape 4:3 picture in a box
        # 200 x 33), under the title and over the text; a draw call of its own, nearer than the
        # popup's backing and the text's panel.
        banner = detail.add(kit.texture("Banner", (0, 17, -3), (NEWS_TEXT_W, 33), 3))
        banner.comps[0].fields = banner.comps[0].fields.replace("color mRect 0 0 1 1", "color mRect 0 0.4 1 0.2")
        banner.active = False
        # The text's clipped panel is drawn apart from the popup's own widgets: nearer the
        # camera than the popup's backing, as every clipped list of the game's layers.
        text_panel = detail.add(Node("MessagePanel", (0, -2, -1)))
        text_panel.comp(Comp('Behaviour', (0, wp.S_PANEL),
                             wp.panel_fields(1, (0, -NEWS_TEXT_H / 2, NEWS_TEXT_W + 10, NEWS_TEXT_H))))
        drag = text_panel.comp(Comp('Behaviour', (0, S_UIDRAG), UIDRAG_FIELDS))
        # The text's top at the container's origin; its collider over the clip window below
        # that top until the detail fits it to a news's text.
        container = text_panel.add(Node("MessageContainer"))
        container.comp(Comp('BoxCollider', fields=(NEWS_TEXT_W, NEWS_TEXT_H, 0, -NEWS_TEXT_H / 2)))
        container.comp(Comp('Behaviour', (0, NEWS_SCRIPTS["contents"]),
                            lambda: '  pptr draggablePanel 0 %d\n  pptr panel 0 0' % drag.id))
        message = container.add(kit.label("Message", "", (0, 0, 0), 12, 3, pivot=1, width=NEWS_TEXT_W))
        # In front of the text's collider, which may reach down to it.
        go, go_label = button(detail, "GoButton", "Go", (6, -100, -4), (120, 40), detail, "OnGoToButtonClicked")
        detail.comps.append(Comp('Behaviour', (0, NEWS_SCRIPTS["detail"]), wp.refs([
            ('comp', 'm_titleLabel', dtitle.comps[0]), ('comp', 'm_messageLabel', message.comps[0]),
            ('comp', 'm_buttonLabel', go_label.comps[0]), ('go', 'm_button', go), ('comp', 'm_banner', banner.comps[0]),
            ('go', 'm_messageContainer', container)])))
        f["detail"] = detail
        button(panel, "CloseButton", "X", (NEWS_W / 2 - 22, 60, -2), (32, 32), root, "OnCloseButtonClicked", 16,
               "btn_common_green_3Parts_grey")
        return [('comp', 'm_newsListHeaderLabel', f["listCaption"].comps[0]),
                ('comp', 'm_newsHeaderLabel', f["caption"].comps[0]), ('go', 'm_newsListPanel', f["list"]),
                ('go', 'm_templateObject', f["template"]), ('comp', 'm_newsDetailHandler', f["detail"].comps[0])]

    root = wp.layer("NewsPopup", NEWS_SCRIPTS["handler"], True, build)
    head = ["# The news popup (UiLayers/NewsPopup, NewsPopupHandler): a navy panel %d x 210 below the" % NEWS_W,
            "# view's centre (scaled across with the screen's width) with the caption, on the left the",
            "# header rows stacked down from a template row",
            "# (NewsHeaderObject: a dark slate strip with the icon, title, time left, \"new\" mark and green",
            "# selection frame; a tap selects it), on the right the detail pane (NewsDetailHandler: title,",
            "# banner, the text in a clipped panel it drags in, and the green go button over view point",
            "# (%d, 260)) and a close button over (%d, 100). Path ids 24000-24099, the scripts at" % (
                284 + NEWS_DETAIL_X + 6, 284 + NEWS_W / 2 - 22),
            "# 24094-24097. Written by content/game/layout/inbox_layout.py."]
    text = wp.write_prefab(root, 24000, head, last=24093)
    return (text + script(NEWS_SCRIPTS["handler"], "NewsPopupHandler", "Screens")
            + script(NEWS_SCRIPTS["header"], "NewsHeaderObject", "Menus")
            + script(NEWS_SCRIPTS["detail"], "NewsDetailHandler", "Menus")
            + wp.script(NEWS_SCRIPTS["contents"], "UIDragPanelContents", "NGUI", "MorvaKits.dll") + '\n')


# UiLayers/NewsPopupOld (77850-77899, its two scripts at the end of the inbox atlas's block).
OLD_NEWS_SCRIPTS = {"handler": 77990, "item": 77991}


def old_news_popup():
    kit = wp.Kit(0, INBOX_ATLAS)
    f = {}

    def sprite(name, pos, size, depth, color=(1, 1, 1, 1), sprite="panel_bg"):
        return kit.sprite(name, sprite, pos, size, depth, color, own=False)

    def build(panel, root):
        f["backing"] = panel.add(sprite("Backing", wp.vp(284, 160, z=8), (420, 300), 0, WINDOW))
        f["title"] = panel.add(kit.label("Title", "News", wp.vp(284, 28), 18, 3, TITLE))
        f["subtitle"] = panel.add(kit.label("SubTitle", "Announcements", wp.vp(284, 50), 12, 3, (0.8, 0.85, 1, 1)))
        back = panel.add(kit.button("BackButton", wp.vp(470, 28, z=-2), (60, 26), root, "OnCloseClicked", sound=False))
        back.add(sprite("Background", (0, 0, 0), (60, 26), 4, sprite="btn_common_green_3Parts"))
        back.add(kit.label("Label", "Back", (0, 0, -1), 12, 5))
        f["back"] = back
        # The column: a clipped panel from view y 66 to 306, the item template at its top.
        lst = panel.add(Node("NewsList", wp.vp(284, 66, z=-1)))
        lst.comp(Comp('Behaviour', (0, wp.S_PANEL), wp.panel_fields(1, (0, -120, 400, 240))))
        node = lst.add(Node("NewsNode", (0, 0, 0)))
        node.comp(Comp('BoxCollider', fields=(380, 84)))
        item = Comp('Behaviour', (0, OLD_NEWS_SCRIPTS["item"]), None)
        node.comp(item)
        node.comp(Comp('Behaviour', (0, wp.S_BUTTONACTION),
                       lambda: '  pptr m_target 0 %d\n  string m_functionName "OnItemClicked"\n  int32 m_trigger 0\n'
                               '  bool m_includeChildren 0\n  align' % root.id))
        banner = node.add(kit.texture("Banner", (0, -32, 0), (360, 60), 3))
        loading = node.add(kit.label("Loading", "", (0, -32, -1), 12, 5, (0.8, 0.85, 1, 1)))
        title = node.add(kit.label("Title", "", (0, -74, -1), 13, 5, TITLE))
        item.fields = wp.refs([('comp', 'm_title', title.comps[0]), ('comp', 'm_bannerTexture', banner.comps[0]),
                               ('comp', 'm_loading_label', loading.comps[0])])
        f["list"], f["node"] = lst, node
        return [('go', 'm_news_list', f["list"]), ('go', 'm_news_node', f["node"]), ('go', 'm_backing', f["backing"]),
                ('comp', 'm_title', f["title"].comps[0]), ('comp', 'm_sub_title', f["subtitle"].comps[0]),
                ('go', 'm_back_button', f["back"]), ('vec3', 'NEWS_OFFSET', (0, -10, 0))]

    root = wp.layer("NewsPopupOld", OLD_NEWS_SCRIPTS["handler"], True, build)
    head = ["# The older news popup (UiLayers/NewsPopupOld, NewsPopupHandlerOld): the backing, the title and",
            "# subtitle, Back (470, 28) and the column of the broadcast letters (a clipped panel from view",
            "# y 66, the hidden item template NewsItem at its top: banner, waiting text, title; a tap hands the",
            "# letter's link on). Path ids 77850-77899, its scripts at 77990-77991 (the inbox atlas's block).",
            "# Written by content/game/layout/inbox_layout.py."]
    text = wp.write_prefab(root, 77850, head, last=77899)
    return (text + script(OLD_NEWS_SCRIPTS["handler"], "NewsPopupHandlerOld")
            + script(OLD_NEWS_SCRIPTS["item"], "NewsItem"))


def main():
    (ATLASES / "InboxAtlas.txt").write_text(write_atlas())
    (UILAYERS / "InboxLayer.txt").write_text(inbox_layer())
    (UILAYERS / "InboxLetterDetailPopup.txt").write_text(detail_popup())
    (UILAYERS / "InboxRewardPopup.txt").write_text(reward_popup())
    (UILAYERS / "NewsPopup.txt").write_text(news_popup())
    (UILAYERS / "NewsPopupOld.txt").write_text(old_news_popup())


if __name__ == "__main__":
    main()
