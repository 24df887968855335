#!/usr/bin/env python3
"""The inbox's layouts (path ids 77000-77999): Atlases/InboxAtlas (77900-77999, the envelopes) and
UiLayers/InboxLayer (77000-77499, InboxLayerHandler:
the title, the close button and the letter column, InboxLetterListHandler on a clipped, draggable
panel, its hidden row template InboxLetterListItem with the envelope, sender, title, time left and
view button; the scripts at the end of the block). Run from anywhere:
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
         ('icon_mail_read', 32, 0, 32, 24, 120, 130, 150, 'edge 1 label R')]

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
    parts = ['64 32']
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
        row.add(sprite("Background", (0, 0, 0), (540, ROW_H), 2, ROW))
        # The envelope, a plain sprite of the inbox atlas (a draw call of its own, ordered by
        # distance): nearer than everything of the row, so that its call is drawn last.
        icon = row.add(Node("Envelope", (60 - 284, 0, -4), (30, 22, 1)))
        icon.comp(Comp('Behaviour', (0, wp.S_SPRITE),
                       '  pptr mMat 0 0\n  color mColor 1 1 1 1\n  int32 mPivot 4\n  int32 mDepth 4\n'
                       '  pptr mAtlas 0 %d\n  string mSpriteName "icon_mail_unread"' % INBOX_ATLAS))
        sender = row.add(kit.label("Sender", "", (90 - 284, 9, 0), 11, 5, pivot=3))
        title = row.add(kit.label("Title", "", (90 - 284, -9, 0), 13, 5, pivot=3))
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


def main():
    (ATLASES / "InboxAtlas.txt").write_text(write_atlas())
    (UILAYERS / "InboxLayer.txt").write_text(inbox_layer())


if __name__ == "__main__":
    main()
