#!/usr/bin/env python3
# Writes the home screen's content texts from one layout: the home atlas
# (content/game/prefabs/Atlases/HomeAtlas.txt), chapter 1's map
# (prefabs/Maps/Chapter1.txt), the status bar (prefabs/UiLayers/StatusLayer.txt) and
# the MainScreen level (MainScreen.txt). Run from the repository's root after editing
# a position, a sprite or a reference: python3 content/game/layout/home_layout.py
import sys, os

ROOT = sys.argv[1] if len(sys.argv) > 1 else '.'

from widget_prefabs import UICAMERA_FIELDS, Comp, Node, Writer, camera_fields, fmtf, script  # noqa: E402,F401
from widget_prefabs import S_ANCHOR, SIDE  # noqa: E402


# Scripts of resources.txt (toolkit and game).
S_PANEL, S_SPRITE, S_SLICED, S_LABEL, S_ROOT, S_CAMERA, S_SLIDER = 120, 121, 122, 125, 126, 127, 129
S_BUTTONACTION = 141
INTERFACE_ATLAS, FONT = 202, 212
# Scripts and the atlas of the home atlas file (resources.assets ids).
HOME_BASE = 24300
S_MAP, S_NODESTAR, S_STAR, S_STARLOCK, S_DRAG, S_UNITLIST, S_STATUS, S_NAVBAR = range(HOME_BASE + 10, HOME_BASE + 18)
HOME_ATLAS = HOME_BASE + 5

# The quest map's ground, composed from the art set's terrain tiles (a grass hex map with
# woods, hills, mountains, water and a village along its edges, clear of the nodes' path;
# the village on an odd column of the top row, whose hexes lie wholly inside the picture);
# with the generated art a flat green.
MAP_TERRAIN = 'hex terrain/grass/green.png pad 0' + ''.join(
    ' over terrain/%s %d %d' % o for o in (
        ('forest/pine-tile.png', 0, 0), ('forest/pine-tile.png', 1, 0), ('hills/regular.png', 3, 0),
        ('mountains/basic-tile.png', 5, 0), ('forest/deciduous-summer-tile.png', 9, 0),
        ('village/human-tile.png', 7, 0), ('water/coast-tile.png', 0, 2), ('water/coast-tile.png', 1, 2),
        ('forest/deciduous-summer-tile.png', 4, 2), ('hills/regular2.png', 6, 2), ('forest/pine-tile.png', 8, 2),
        ('mountains/basic-tile.png', 9, 2)))


HOME_CELLS = [
    # name x y w h r g b a [flat]; the doors are drawn pixel-perfect, so their cells
    # have the doors' size in units (48 x 40 points under a root 720 high).
    ('btn_arena', 0, 0, 108, 90, 200, 80, 60), ('btn_arena_grey', 108, 0, 108, 90, 118, 118, 118),
    ('btn_crypt', 216, 0, 108, 90, 140, 70, 200), ('btn_crypt_grey', 324, 0, 108, 90, 112, 112, 112),
    ('btn_shop', 0, 90, 108, 90, 220, 170, 40), ('btn_shop_grey', 108, 90, 108, 90, 128, 128, 128),
    ('btn_portal', 216, 90, 48, 40, 70, 40, 120), ('btn_world', 264, 90, 48, 40, 70, 170, 90),
    ('btn_calendar', 312, 90, 48, 40, 240, 140, 40), ('btn_earlybird', 360, 90, 48, 40, 230, 90, 160),
    ('btn_peddler', 408, 90, 48, 40, 160, 110, 60), ('btn_small', 216, 130, 48, 24, 70, 90, 150),
    ('badge_red', 264, 130, 16, 16, 220, 40, 40, 'oval'),
    # The daily login's badge: its "!" is painted in, as the home screen's captions are
    # written into every label under a button.
    ('badge_alert', 344, 130, 16, 16, 220, 40, 40, 'oval label !'), ('star_normal', 280, 130, 16, 16, 250, 210, 40, 'star'),
    ('star_elite', 296, 130, 16, 16, 240, 90, 40, 'star'), ('star_empty', 312, 130, 16, 16, 70, 70, 70, 'star'),
    ('icon_lock', 328, 130, 16, 16, 190, 190, 200), ('map_node', 0, 180, 32, 32, 120, 100, 70),
    ('map_node_color', 32, 180, 32, 32, 235, 235, 235), ('map_indicator', 64, 180, 24, 24, 255, 255, 0),
    ('map_bg', 0, 256, 512, 116, 70, 110, 70, 'flat ' + MAP_TERRAIN), ('map_path', 160, 180, 8, 8, 200, 180, 120, 'flat'),
    ('profile_frame', 168, 180, 48, 48, 50, 60, 100), ('avatar_placeholder', 216, 180, 40, 40, 150, 120, 200),
    ('bar_bg', 256, 180, 64, 12, 25, 25, 35), ('bar_exp', 320, 180, 64, 12, 250, 200, 60),
    ('bar_energy', 384, 180, 64, 12, 120, 230, 90), ('status_bg', 256, 192, 64, 24, 30, 40, 80),
    ('icon_gem', 320, 192, 16, 16, 60, 200, 255), ('icon_gold', 336, 192, 16, 16, 240, 200, 40),
    ('icon_energy', 352, 192, 16, 16, 120, 230, 90), ('icon_shard', 368, 192, 16, 16, 190, 120, 230),
    ('btn_plus', 384, 192, 16, 16, 40, 170, 60), ('arena_gem', 400, 192, 12, 12, 240, 130, 40),
    # The navigation bar's buttons (sliced: they keep the buttons' size).
    ('btn_patterned', 432, 0, 40, 32, 60, 80, 130), ('btn_patterned_active', 472, 0, 40, 32, 230, 170, 50),
]


def atlas_line():
    parts = ['512 512']
    for c in HOME_CELLS:
        s = '%s %d %d %d %d %d %d %d 255' % c[:8]
        if len(c) > 8:
            s += ' ' + c[8]
        parts.append(s)
    return 'atlas home "%s"' % '; '.join(parts)


def write_atlas():
    b = HOME_BASE
    out = ['# The home screens\' atlas (Atlases/HomeAtlas): a cell per sprite the home screen,',
           '# its quest map and its status bar name, one hue per role (doors, their "_grey"',
           '# variants greyed, stars, lock, map nodes, bars, currency icons), and the scripts',
           '# the home prefabs and the MainScreen level share. Path ids %d-%d.' % (b, b + 99),
           'object %d GameObject' % b, '  int32 m_Component 2', '  int32 first 4', '  pptr second 0 %d' % (b + 1),
           '  int32 first 114', '  pptr second 0 %d' % HOME_ATLAS, '  uint32 m_Layer 0', '  string m_Name "HomeAtlas"',
           '  uint16 m_Tag 0', '  bool m_IsActive 1',
           'object %d Transform' % (b + 1), '  pptr m_GameObject 0 %d' % b, '  quaternion m_LocalRotation 0 0 0 1',
           '  vector3 m_LocalPosition 0 0 0', '  vector3 m_LocalScale 1 1 1', '  int32 m_Children 0',
           '  pptr m_Father 0 0',
           atlas_line(),
           'object %d Texture2D' % (b + 2), '  string m_Name "HomeAtlas"', '  atlastexture home',
           'object %d Material' % (b + 3), '  string m_Name "HomeAtlas"', '  pptr m_Shader 0 100',
           '  int32 m_ShaderKeywords 0', '  int32 m_CustomRenderQueue -1', '  int32 m_TexEnvs 1',
           '  string first "_MainTex"', '  pptr m_Texture 0 %d' % (b + 2), '  float x 1', '  float y 1',
           '  float x 0', '  float y 0', '  int32 m_Floats 0', '  int32 m_Colors 0',
           'object %d RiziBehaviour' % HOME_ATLAS, '  pptr m_GameObject 0 %d' % b, '  uint8 m_Enabled 1', '  align',
           '  pptr m_Script 0 123', '  string m_Name ""', '  pptr material 0 %d' % (b + 3), '  atlassprites home',
           '  int32 mCoordinates 0', '  float mPixelSize 1', '  pptr mReplacement 0 0',
           script(S_MAP, 'UIMapHandler'), script(S_NODESTAR, 'NodeStarHandler'), script(S_STAR, 'StarHandler'),
           script(S_STARLOCK, 'StarLockContainer'), script(S_DRAG, 'UIDraggablePanel', 'NGUI', 'MorvaKits.dll'),
           script(S_UNITLIST, 'MainScreenUnitListHandler'), script(S_NAVBAR, 'NavigationLayerHandler')]
    return '\n'.join(out) + '\n'


class Kit:
    """Widget builders for one file (res = file id of resources.assets)."""

    def __init__(self, res):
        self.res = res

    def sprite(self, name, sprite, pos, size, depth, color=(1, 1, 1, 1), home=True, active=True, sliced=False):
        # Sprites of the home atlas lie a little behind the labels (the font's atlas
        # is another draw call, ordered by distance).
        if home:
            pos = (pos[0], pos[1], pos[2] + 3)
        n = Node(name, pos, (size[0], size[1], 1), active)
        atlas = HOME_ATLAS if home else INTERFACE_ATLAS
        f = ('  pptr mMat 0 0\n  color mColor %s\n  int32 mPivot 4\n  int32 mDepth %d\n  pptr mAtlas %d %d\n'
             '  string mSpriteName "%s"' % (' '.join(fmtf(float(c)) for c in color), depth, self.res, atlas, sprite))
        if sliced:
            f += '\n  bool mFillCenter 1\n  align'
        n.comp(Comp('Behaviour', (self.res, S_SLICED if sliced else S_SPRITE), f))
        return n

    def label(self, name, text, pos, size, depth, color=(1, 1, 1, 1), pivot=4, active=True, width=0):
        n = Node(name, pos, (size, size, 1), active)
        f = ('  pptr mMat 0 0\n  color mColor %s\n  int32 mPivot %d\n  int32 mDepth %d\n  pptr mFont %d %d\n'
             '  string mText "%s"\n  int32 mMaxLineWidth %d\n  bool mEncoding 1\n  align\n  int32 mMaxLineCount 0\n'
             '  bool mPassword 0\n  align\n  bool mShowLastChar 0\n  align\n  int32 mEffectStyle 0\n'
             '  color mEffectColor 0 0 0 1\n  int32 mSymbols 1\n  float x 1\n  float y 1\n  int32 mMorvaFontStyle 0\n'
             '  float mLineWidth 0\n  bool mMultiline 1\n  align' %
             (' '.join(fmtf(float(c)) for c in color), pivot, depth, self.res, FONT, text, width))
        n.comp(Comp('Behaviour', (self.res, S_LABEL), f))
        return n

    def texture(self, name, pos, size, depth):
        # A texture widget (UITexture, script 128 of the resources file) drawn with the
        # widgets' shader (100 there); its texture is set at run time.
        n = Node(name, pos, (size[0], size[1], 1))
        n.comp(Comp('Behaviour', (self.res, 128),
                    '  pptr mMat 0 0\n  color mColor 1 1 1 1\n  int32 mPivot 4\n  int32 mDepth %d\n'
                    '  color mRect 0 0 1 1\n  pptr mShader %d 100\n  pptr mTexture 0 0' % (depth, self.res)))
        return n

    def button(self, name, pos, size, target, function, active=True):
        n = Node(name, pos, (1, 1, 1), active)
        n.comp(Comp('BoxCollider', fields=size))
        n.comp(Comp('Behaviour', (self.res, S_BUTTONACTION),
                    lambda: '  pptr m_target 0 %d\n  string m_functionName "%s"\n  int32 m_trigger 0\n'
                            '  bool m_includeChildren 0\n  align' % (target.id, function)))
        return n

    def slider(self, name, pos, size, fill_sprite, depth, value):
        n = Node(name, pos)
        n.add(self.sprite('Background', 'bar_bg', (0, 0, 0), size, depth))
        fg = n.add(self.sprite('Foreground', fill_sprite, (-size[0] / 2.0 + size[0] * value / 2.0, 0, 0),
                               (size[0] * value, size[1]), depth + 1))
        n.comp(Comp('Behaviour', (self.res, S_SLIDER),
                    lambda: '  pptr foreground 0 %d\n  pptr thumb 0 0\n  int32 direction 0\n  float x %s\n  float y %s\n'
                            '  pptr eventReceiver 0 0\n  string functionName ""\n  int32 numberOfSteps 0\n'
                            '  float rawValue %s' % (fg.tid, fmtf(float(size[0])), fmtf(float(size[1])), fmtf(value))))
        return n

    @staticmethod
    def behaviour(node, script, fields):
        return node.comp(Comp('Behaviour', script, fields))


def panel_fields(clip=None, clipping=0):
    if clip is None:
        return ('  bool showInPanelTool 1\n  align\n  bool generateNormals 0\n  align\n  bool depthPass 0\n  align\n'
                '  bool widgetsAreStatic 0\n  align\n  float mAlpha 1\n  int32 mDebugInfo 1\n  int32 mClipping 0\n'
                '  color mClipRange 0 0 0 0\n  float x 4\n  float y 4')
    return ('  bool showInPanelTool 1\n  align\n  bool generateNormals 0\n  align\n  bool depthPass 0\n  align\n'
            '  bool widgetsAreStatic 0\n  align\n  float mAlpha 1\n  int32 mDebugInfo 1\n  int32 mClipping %d\n'
            '  color mClipRange %s\n  float x 4\n  float y 4' % (clipping, ' '.join(fmtf(float(v)) for v in clip)))


def refs(pairs):
    """Handler fields: (kind, name, value) in order; value a Node, a Comp, a list, a number."""
    def text():
        lines = []
        for kind, name, v in pairs:
            if kind == 'go':
                lines.append('  pptr %s 0 %d' % (name, v.id if v is not None else 0))
            elif kind == 'comp':
                lines.append('  pptr %s 0 %d' % (name, v.id if v is not None else 0))
            elif kind == 'golist':
                lines.append('  int32 %s %d' % (name, len(v)))
                lines.extend('  pptr data 0 %d' % x.id for x in v)
            elif kind == 'complist':
                lines.append('  int32 %s %d' % (name, len(v)))
                lines.extend('  pptr data 0 %d' % x.id for x in v)
            elif kind == 'float':
                lines.append('  float %s %s' % (name, fmtf(float(v))))
            elif kind == 'int':
                lines.append('  int32 %s %d' % (name, v))
            elif kind == 'double':
                lines.append('  double %s %s' % (name, fmtf(float(v))))
            elif kind == 'bool':
                lines.append('  bool %s %d' % (name, 1 if v else 0))
                lines.append('  align')
        return '\n'.join(lines)
    return text


U = 2.25  # units per point under a root 720 units high


def pt(x, y, z=0):
    """A point of the 568 x 320 view (origin top left) in units of a root 720 high."""
    return ((x - 284) * U, (160 - y) * U, z)


# ---------------------------------------------------------------- chapter map
MAP_ORIGIN = (149, 200)
# The ground's centre from node "1", its width and height, in points: from view column 134
# to 430 and row 156 to 234, clear of the left column (to 135 on a 4:3 screen, whose view
# spans 71-497), the right-hand buttons (from 439 there) and the peddler below (from 234).
# The nodes span the ground's width exactly (node "1"'s left edge to node "8"'s right), so
# the map has nowhere to scroll and every node stays where it is laid out.
MAP_GROUND = (133, 296, 78)
NODE_OFFSETS = [(0, 0), (38, -15), (76, 2), (114, -16), (152, 4), (190, -14), (228, 6), (266, -12)]
BIG = {0, 2, 4, 7}


def write_map():
    k = Kit(0)
    base = 24400
    # Where the map's root sits under the home root: its local origin is the ground's
    # centre, where the clipping window stands (the map scrolls the current node to the
    # window's centre: the content moves to minus the node's x and the clip's centre to
    # the node's x), with node "1" at the view point MAP_ORIGIN while nothing scrolls.
    root = Node('Chapter1', pt(MAP_ORIGIN[0] + MAP_GROUND[0], MAP_ORIGIN[1], 10))
    root.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    handler_holder = root  # the handler sits on the root beside its panel
    # The ground lies behind the drag panel's nodes (another draw call).
    root.add(k.sprite('Ground', 'map_bg', (0, 5 * U, 8), (MAP_GROUND[1] * U, MAP_GROUND[2] * U), 0, (1, 1, 1, 1)))
    drag = root.add(Node('DragPanel', (-MAP_GROUND[0] * U, 0, 0)))
    # The nodes show only over the ground: the drag panel clips to it (alpha clip).
    drag.comp(Comp('Behaviour', (0, S_PANEL),
                   panel_fields((MAP_GROUND[0] * U, 5 * U, MAP_GROUND[1] * U, MAP_GROUND[2] * U), 2)))
    drag.comp(Comp('Behaviour', (0, S_DRAG),
                   '  bool restrictWithinPanel 1\n  align\n  bool disableDragIfFits 0\n  align\n  int32 dragEffect 2\n'
                   '  bool smoothDragStart 1\n  align\n  float x 1\n  float y 0\n  float z 0\n  float scrollWheelFactor 0\n'
                   '  float momentumAmount 35\n  float x 0\n  float y 0\n  bool repositionClipping 0\n  align\n'
                   '  pptr horizontalScrollBar 0 0\n  pptr verticalScrollBar 0 0\n  int32 showScrollBars 0'))
    parent = drag.add(Node('Nodes'))
    nodes, containers = [], []
    # Path dots between neighbouring nodes.
    for i in range(len(NODE_OFFSETS) - 1):
        (x0, y0), (x1, y1) = NODE_OFFSETS[i], NODE_OFFSETS[i + 1]
        for j in (1, 2, 3):
            t = j / 4.0
            parent.add(k.sprite('path', 'map_path', ((x0 + (x1 - x0) * t) * U, -(y0 + (y1 - y0) * t) * U, 0),
                                (4 * U, 4 * U), 1))
    for i, (dx, dy) in enumerate(NODE_OFFSETS):
        big = i in BIG
        size = 30 if big else 20
        n = Node(str(i + 1), (dx * U, -dy * U, 0))
        parent.add(n)
        n.comp(Comp('BoxCollider', fields=(size * U, size * U)))
        n.comp(Comp('Behaviour', (0, S_BUTTONACTION),
                    lambda: '  pptr m_target 0 %d\n  string m_functionName "OnNodeClicked"\n  int32 m_trigger 0\n'
                            '  bool m_includeChildren 0\n  align' % root.id))
        container = Comp('Behaviour', (0, S_STARLOCK), None)
        n.comp(container)
        n.add(k.sprite('node', 'map_node', (0, 0, 0), (size * U, size * U), 2))
        n.add(k.sprite('node_color', 'map_node_color', (0, 0, 0), ((size - 8) * U, (size - 8) * U), 3,
                       (0.95, 0.78, 0.35, 1)))
        n.add(k.label('Number', str(i + 1), (0, 0, 0), (12 if big else 9) * U, 5, (0.1, 0.1, 0.15, 1)))
        n.add(k.sprite('Indicator', 'map_indicator', (0, (size / 2.0 + 10) * U, 0), (12 * U, 12 * U), 6))
        stars = n.add(Node('Stars', (0, -(size / 2.0 + 8) * U, 0)))
        slots = []
        for s in range(3):
            slot = stars.add(Node('Star%d' % s, ((s - 1) * 10 * U, 0, 0)))
            slot.add(k.sprite('Empty', 'star_empty', (0, 0, 0), (8 * U, 8 * U), 4))
            normal = slot.add(k.sprite('Normal', 'star_normal', (0, 0, 0), (8 * U, 8 * U), 5, active=False))
            elite = slot.add(k.sprite('Elite', 'star_elite', (0, 0, 0), (5 * U, 5 * U), 6, active=False))
            sh = Comp('Behaviour', (0, S_STAR), None)
            sh.fields = (lambda nn=normal, ee=elite: '  pptr m_normalStar 0 %d\n  pptr m_eliteStar 0 %d' % (nn.id, ee.id))
            slot.comp(sh)
            slots.append(sh)
        lock = stars.add(k.sprite('Lock', 'icon_lock', (0, 0, 0), (10 * U, 10 * U), 6, active=False))
        ns = Comp('Behaviour', (0, S_NODESTAR), None)
        ns.fields = (lambda sl=slots, lk=lock: '  int32 m_starList %d\n%s\n  pptr m_lock 0 %d' %
                     (len(sl), '\n'.join('  pptr data 0 %d' % x.id for x in sl), lk.id))
        stars.comp(ns)
        container.fields = (lambda st=stars: '  pptr m_starLockObj 0 %d' % st.id)
        nodes.append(n)
    handler = Comp('Behaviour', (0, S_MAP), lambda: '  pptr m_parentNode 0 %d' % parent.id)
    handler_holder.comp(handler)
    w = Writer(base)
    w.assign(root)
    assert w.next <= 25000, w.next
    out = ['# The quest map of chapter 1 (Maps/Chapter1, UIMapHandler): eight nodes "1" to "8"',
           '# under "Nodes" along a path over a green ground; big nodes (1, 3, 5, 8) carry a row',
           '# of three star slots and a lock, each node its body, coloured sprite, number and',
           '# indicator. Its root is placed under the home root so that node "1" covers the',
           '# view point (%d, %d). Path ids 24400-24999 (written by the home screen\'s layout' % MAP_ORIGIN,
           '# script; numbers in units of a root 720 high).']
    w.emit(root, out)
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- status bar
def write_status():
    k = Kit(0)
    base = 25000
    root = Node('StatusLayer')
    cam = root.add(Node('Camera', (0, 0, -5)))
    cam.comp(Comp('Camera', fields=camera_fields(3, 0, 4294967295)))
    cam.comp(Comp('Behaviour', (0, S_CAMERA), UICAMERA_FIELDS))
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', (0, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                              '  int32 manualHeight 320\n  int32 minimumHeight 320\n  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    y = 146
    # The centre group, which every screen with the bar shows (the summoning scene shows
    # it alone), holds the strip and the currencies.
    center = panel.add(Node('TopCenter'))
    center.add(k.sprite('Background', 'status_bg', (0, y, 0), (568, 28), 0))
    left = panel.add(Node('TopLeft'))
    # The level, name, title and experience bar keep their place from the top-left corner.
    left.edge = 'TopLeft'
    # The level, and the name over the title over the experience bar, within view x 8-100.
    lvl = left.add(k.label('Level', '1', (-266, y, 0), 14, 3, (1, 0.9, 0.4, 1)))
    name = left.add(k.label('Name', 'Player', (-250, y + 6, 0), 11, 3, (1, 1, 1, 1), pivot=3))
    title = left.add(k.label('Title', 'Player', (-250, y - 5, 0), 8, 3, (0.7, 0.75, 0.9, 1), pivot=3))
    xp = left.add(k.label('Xp', '', (-217, y - 11, 0), 8, 3, active=True))
    exp = left.add(k.slider('ExpBar', (-217, y - 11, 0), (66, 3), 'bar_exp', 2, 0.1))
    # The energy beside them (view x 105-239), held on the same corner, so that on a 4:3
    # screen (view x 71-497) it keeps clear of both them and the gems in the middle.
    right = panel.add(Node('TopRight'))
    right.edge = 'TopLeft'
    right.add(k.sprite('EnergyIcon', 'icon_energy', (-172, y, 0), (14, 14), 3))
    energy = right.add(k.label('Energy', '0/0', (-162, y + 4, 0), 12, 3, pivot=3))
    refill = right.add(k.label('RefillTime', '', (-162, y - 8, 0), 8, 3, (0.8, 1, 0.8, 1), pivot=3))
    stamina = right.add(k.slider('EnergyBar', (-90, y + 6, 0), (40, 4), 'bar_energy', 2, 0.1))
    plusE = right.add(k.button('EnergyPlus', (-54, y, 0), (18, 18), root, 'OnIncreaseStaminaClicked'))
    plusE.add(k.sprite('Background', 'btn_plus', (0, 0, 0), (14, 14), 4))
    plusE.add(k.label('Label', '+', (0, 1, 0), 12, 5))
    # The gems 25 right of the middle: on a 4:3 screen the energy's plus (held on the
    # top-left corner) ends at root x 26, clear of a six-digit amount ending at 80.
    gems = center.add(Node('Gems', (70, y, 0)))
    gems.add(k.label('Amount', '0', (10, 0, 0), 12, 3, (0.6, 0.9, 1, 1), pivot=5))
    gems.add(k.sprite('Icon', 'icon_gem', (20, 0, 0), (14, 14), 3))
    plusG = gems.add(k.button('GemPlus', (38, 0, 0), (18, 18), root, 'OnIncreaseDiamondClicked'))
    plusG.add(k.sprite('Background', 'btn_plus', (0, 0, 0), (14, 14), 4))
    plusG.add(k.label('Label', '+', (0, 1, 0), 12, 5))
    gold = center.add(Node('Gold', (160, y, 0)))
    gold.add(k.label('Amount', '0', (12, 0, 0), 12, 3, (1, 0.9, 0.4, 1), pivot=5))
    gold.add(k.sprite('Icon', 'icon_gold', (22, 0, 0), (14, 14), 3))
    plusC = gold.add(k.button('ConvertGoldButton', (40, 0, 0), (18, 18), root, 'OnConvertGoldClicked'))
    plusC.add(k.sprite('Background', 'btn_plus', (0, 0, 0), (14, 14), 4))
    plusC.add(k.label('Label', '+', (0, 1, 0), 12, 5))
    shard = right.add(Node('Shards', (200, y - 24, 0), active=False))
    shard.add(k.label('Amount', '', (0, 0, 0), 10, 3))
    pvp = [right.add(k.sprite('ArenaGem%d' % i, 'arena_gem', (-150 + 10 * i, y - 24, 0), (8, 8), 3, active=False))
           for i in range(5)]
    comp_of = lambda n: n.comps[0]
    handler = Comp('Behaviour', (0, S_STATUS), refs([
        ('go', 'm_anchorObjTopCenter', center), ('go', 'm_anchorObjTopLeft', left), ('go', 'm_anchorObjTopRight', right),
        ('comp', 'm_playerNameLabel', comp_of(name)), ('comp', 'm_playerTitleLabel', comp_of(title)),
        ('comp', 'm_playerLevelValueLabel', comp_of(lvl)), ('comp', 'm_playerXpValueLabel', comp_of(xp)),
        ('comp', 'm_playerStaminaValueLabel', comp_of(energy)), ('comp', 'm_playerStaminaRefillTimeLabel', comp_of(refill)),
        ('go', 'm_staminaProgressBarObj', stamina), ('go', 'm_diamondBarObj', gems), ('go', 'm_goldBarObj', gold),
        ('go', 'm_expProgressBarObj', exp),
        ('go', 'm_shardBarObj', shard), ('go', 'm_goldPlusButton', plusC), ('golist', 'm_pvpGemObjs', pvp)]))
    root.comp(handler)
    w = Writer(base)
    w.assign(root)
    assert w.next <= 25300, w.next
    out = ['# The status bar (UiLayers/StatusLayer, StatusLayerHandler): along the top of the view',
           '# a navy strip with, on the left, the level, name, title and experience bar, on the',
           '# right the energy value, its bar, the refill countdown and plus button, gems and',
           '# gold with their plus buttons (the gold one the converter\'s), the hidden shard bar',
           '# and arena gems. Path ids 25000-25299 (the block 24200-24299 of its least form is',
           '# free again).']
    w.emit(root, out)
    out.append(script(S_STATUS, 'StatusLayerHandler'))
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- navigation bar
# The bar along the bottom of the home screen (NavigationLayerHandler): seven buttons of
# 22 x 20 points at view row 300, in the handler's field order, each (x, name, handler).
NAV_BUTTONS = [(14, 'CampButton', 'OnCampClicked'), (38, 'UnitButton', 'OnUnitClicked'),
               (134, 'ResourceButton', 'OnResourceClicked'), (62, 'ShopButton', 'OnShopClicked'),
               (86, 'SummonButton', 'OnSummonClicked'), (110, 'SocialButton', 'OnSocialClicked'),
               (158, 'SettingsButton', 'OnSettingsClicked')]
NAV_Y, NAV_W, NAV_H = 300, 23, 22
# The captions: 9 points high, condensed to 5.5 points a glyph so that "Settings" and
# "Summon", and another language's captions on one line (or wrapped), fit their buttons.
NAV_CAPTION = (5.5, 9)
NAV_BASE, NAV_LAST = 9400, 9599  # path ids of the level


def write_navigation_bar():
    k = Kit(2)
    root = Node('NavigationBarRoot')
    root.comp(Comp('Behaviour', (2, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                             '  int32 manualHeight 320\n  int32 minimumHeight 320\n  int32 maximumHeight 1536'))
    panel = root.add(Node('Panel', (0, 0, -32)))
    panel.comp(Comp('Behaviour', (2, S_PANEL), panel_fields()))
    left = min(b[0] for b in NAV_BUTTONS) - NAV_W / 2.0
    right = max(b[0] for b in NAV_BUTTONS) + NAV_W / 2.0
    cx = (left + right) / 2.0
    # The bar's own collider covers the row; it takes touches only while a transition runs
    # (the buttons lie behind it).
    bar = panel.add(Node('NavigationLayer', (cx - 284, 160 - NAV_Y, 0)))
    bar.comp(Comp('BoxCollider', fields=(right - left + 4, NAV_H + 4)))
    buttons = []
    for x, name, function in NAV_BUTTONS:
        b = bar.add(k.button(name, (x - cx, 0, 1), (NAV_W, NAV_H), bar, function))
        b.add(k.sprite('Background', 'btn_patterned', (0, 0, 0), (NAV_W, NAV_H), 20, sliced=True))
        # A caption longer than its button (another language's) wraps onto a second line.
        caption = b.add(k.label('Label', '', (0, 0, 0), NAV_CAPTION[1], 22, width=NAV_W))
        caption.scale = (NAV_CAPTION[0], NAV_CAPTION[1], 1)
        buttons.append(b)
    social = buttons[5]
    badge = social.add(Node('RequestBadge', (NAV_W / 2.0 - 2, NAV_H / 2.0 - 2, -1), active=False))
    badge.add(k.sprite('Badge', 'badge_red', (0, 0, 0), (10, 10), 24))
    count = badge.add(k.label('Count', '', (0, 0, 0), 7, 25))
    bar.comp(Comp('Behaviour', (2, S_NAVBAR), refs(
        [('go', 'm_%sBtnObj' % n, b) for n, b in zip(('camp', 'unit', 'resource', 'shop', 'summon', 'social', 'party'),
                                                      buttons)] +
        [('go', 'm_socialRequestObj', badge), ('comp', 'm_socialRequestLabel', count.comps[0]),
         ('comp', 'm_blockInput', bar.comps[0]), ('int', 'm_currentTab', 0)])))
    w = Writer(NAV_BASE, NAV_LAST)
    w.assign(root)
    out = ['# The navigation bar (NavigationLayerHandler on "NavigationLayer", the popup service\'s',
           '# navigation layer): under a root 320 units high, nearer the camera than the home',
           '# widgets, seven buttons of %d x %d points along view row %d: home (14), units (38),' % (NAV_W, NAV_H, NAV_Y),
           '# shop (62), summon (86), social (110, with the friend-request badge), the village',
           '# (134) and settings (158); the bar\'s own collider over the row takes the touches while',
           '# a transition runs. Path ids %d-%d of the level.' % (NAV_BASE, NAV_LAST)]
    w.emit(root, out)
    return out


# ---------------------------------------------------------------- MainScreen level
# The view row of the doors along the bottom: a door 40 points high with its caption
# under it ends above the view's bottom edge (320).
DOOR_ROW = 272
# Each door's middle, points from the screen's left edge, on a 16:9 screen (568 points wide)
# and on a 4:3 one (426.7): on a screen between the two, in proportion.
DOORS = [(280, 236), (360, 290), (440, 344), (520, 398)]
NARROW = 320 * 4 / 3.0


def door_anchor(panel, at, x16, x43):
    """A bottom-left anchor (UIAnchor) that holds a door `x16` points in from the left edge
    of a 16:9 screen and `x43` of a 4:3 one: a share of the screen's width (the relative
    offset) and a fixed part (the pixel offset, in the root's units); its row as laid out."""
    share = (x16 - x43) / (568 - NARROW)
    fixed = (x16 - share * 568) * U
    dy = at[1] + 160 * U
    return Comp('Behaviour', (2, S_ANCHOR), lambda: (
        '  pptr uiCamera 0 0\n  pptr widgetContainer 0 0\n  pptr panelContainer 0 %d\n  int32 side %d\n'
        '  bool halfPixelOffset 1\n  align\n  bool runOnlyOnce 0\n  align\n  float x %s\n  float y 0\n'
        '  float x %s\n  float y %s' % (panel.id, SIDE['BottomLeft'], fmtf(share), fmtf(float(fixed)), fmtf(float(dy)))))


def write_level():
    k = Kit(2)
    R = lambda s: (2, s)
    # Scripts from the resources file are file 2 here.
    kit_sprite = k.sprite
    scene = Node('MainScreenScene')
    uiroot = Node('UI Root')
    uiroot.comp(Comp('Behaviour', R(S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                            '  int32 manualHeight 720\n  int32 minimumHeight 320\n  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', R(S_PANEL), panel_fields()))
    home = panel.add(Node('Home'))

    def door(name, sprite, caption, x, y, function, w=48, h=40, hang=False):
        b = home.add(k.button(name, pt(x, y), (w * U, h * U), scene, function))
        s = b.add(kit_sprite('Sprite', sprite, (0, 0, 0), (w * U, h * U), 10))
        # A caption longer than its door (another language's) wraps onto a second line; on
        # the bottom row it hangs from its top (the same place for one line), so that a
        # second line goes down into the view's last points rather than up over the door.
        if hang:
            b.add(k.label('Label', caption, (0, -(h / 2.0 + 1) * U, 0), 10 * U, 12, (1, 1, 1, 1), pivot=1,
                          width=int(w * U)))
        else:
            b.add(k.label('Label', caption, (0, -(h / 2.0 + 6) * U, 0), 10 * U, 12, (1, 1, 1, 1), width=int(w * U)))
        return b, s

    def small(name, caption, x, y, function, w=52, h=22):
        b = home.add(k.button(name, pt(x, y), (w * U, h * U), scene, function))
        b.add(kit_sprite('Sprite', 'btn_small', (0, 0, 0), (w * U, h * U), 10))
        b.add(k.label('Label', caption, (0, 0, 0), 10 * U, 12))
        return b

    def badge(parent, name, text='1', active=False, sprite='badge_red'):
        g = parent.add(Node(name, (20 * U, 10 * U, 0), active=active))
        g.add(kit_sprite('Badge', sprite, (0, 0, 0), (12 * U, 12 * U), 14))
        lab = g.add(k.label('Count', text, (0, 0, 0), 9 * U, 15)) if text is not None else None
        return g, lab

    # Profile block under the status bar.
    profile = home.add(k.button('Profile', pt(110, 60), (190 * U, 44 * U), scene, 'OnProfileClicked'))
    profile.add(kit_sprite('Frame', 'profile_frame', (0, 0, 0), (190 * U, 44 * U), 8, sliced=False))
    profile.add(kit_sprite('Avatar', 'avatar_placeholder', (-75 * U, 0, 0), (36 * U, 36 * U), 9))
    pname = profile.add(k.label('Name', 'Player', (-50 * U, 10 * U, 0), 12 * U, 11, pivot=3))
    plevel = profile.add(k.label('Level', 'Lv 1', (-50 * U, -6 * U, 0), 10 * U, 11, (1, 0.9, 0.4, 1), pivot=3))
    pvip = profile.add(k.label('VIP', 'VIP 0', (30 * U, -6 * U, 0), 10 * U, 11, (0.9, 0.6, 1, 1), pivot=3))
    pexp = profile.add(k.slider('Exp', (20 * U, -16 * U, 0), (130 * U, 4 * U), 'bar_exp', 11, 0.1))
    # Doors.
    vortex, vortexS = door('VortexButton', 'btn_crypt', 'Crypt', 40, 120, 'OnVortexClicked')
    # The doors along the bottom stand high enough for their captions to stay in the view.
    world, _ = door('WorldButton', 'btn_world', 'World', DOORS[0][0], DOOR_ROW, 'OnQuestClicked', hang=True)
    shop, shopS = door('ShopButton', 'btn_shop', 'Shop', DOORS[1][0], DOOR_ROW, 'OnShopClicked', hang=True)
    portal, _ = door('PortalButton', 'btn_portal', 'Portal', DOORS[2][0], DOOR_ROW, 'OnSummonClicked', hang=True)
    arena, arenaS = door('ArenaButton', 'btn_arena', 'Arena', DOORS[3][0], DOOR_ROW, 'OnArenaClicked', hang=True)
    # The doors along the bottom close up on a narrower screen: each is held on the
    # bottom-left corner at a share of the screen's width, so that the row spans view x
    # 256-544 on a 16:9 screen and 212-422 points from the left edge on a 4:3 one, right of
    # the navigation bar and its unit button (to 205 points).
    for d, (x16, x43) in zip((world, shop, portal, arena), DOORS):
        d.comps.append(door_anchor(panel.comps[0], d.pos, x16, x43))
    daily, _ = door('DailyLoginButton', 'btn_calendar', 'Calendar', 40, 254, 'OnDailyLoginClicked')
    # No label: the caption step would write "Calendar" into it.
    dcount, _ = badge(daily, 'DailyLoginCount', None, sprite='badge_alert')
    early = home.add(k.button('EarlyBirdButton', pt(40, 186), (48 * U, 40 * U), scene, 'OnEarlyBirdClicked', active=False))
    early.add(kit_sprite('Sprite', 'btn_earlybird', (0, 0, 0), (48 * U, 40 * U), 10))
    # The caption and the countdown under the tile, off its picture: a caption of two lines
    # (another language's, wrapped) ends above the countdown, which ends above the calendar.
    earlyLabel = early.add(k.label('Label', 'Early Bird', (0, -29 * U, 0), 9 * U, 12, width=int(48 * U)))
    earlyTime = early.add(k.label('TimeLeft', '', (0, -43 * U, 0), 9 * U, 12))
    peddler = home.add(k.button('ShopPeddlerButton', pt(110, 254), (48 * U, 40 * U), scene, 'OnShopPeddlerClicked',
                                active=False))
    peddler.add(kit_sprite('Sprite', 'btn_peddler', (0, 0, 0), (48 * U, 40 * U), 10))
    pedTime = peddler.add(k.label('TimeLeft', '', (0, -26 * U, 0), 9 * U, 12))
    # Beside the daily login in the left column: held on the same corner as it.
    peddler.edge = 'BottomLeft'
    # The right column.
    news = small('NewsButton', 'News', 536, 80, 'OnNewsButtonCllicked')
    newsLabel = news.children[1]
    newsBadge, newsCount = badge(news, 'NewsCount', '')
    inbox = small('InboxButton', 'Inbox', 536, 110, 'OnInboxClicked')
    inboxBadge, inboxCount = badge(inbox, 'InboxCount')
    rank = small('RankButton', 'Rank', 536, 140, 'OnRankClicked')
    menu = small('MenuButton', 'Menu', 536, 170, 'OnMenuButtonClicked')
    ach = small('AchievementButton', 'Quests', 536, 200, 'OnAchievementClicked')
    claimBadge, claimCount = badge(ach, 'ClaimCount')
    squad = home.add(Node('Squad', pt(284, 240)))
    # The player's avatar, the chosen unit's portrait over the profile block's placeholder
    # (the last of the home's widgets, so the level's earlier path ids stay).
    at = pt(110, 60)
    avatar = home.add(k.texture('AvatarIcon', (at[0] - 75 * U, at[1], at[2] - 1), (34 * U, 34 * U), 10))
    # It moves with the profile block, which is held on the top-left corner.
    avatar.edge = 'TopLeft'
    unitlist = Comp('Behaviour', R(S_UNITLIST), '')
    squad.comp(unitlist)
    first = lambda n: n.comps[0]
    lab = lambda n: n.children[1].comps[0] if n.children[1].comps else None
    handler = Comp('Behaviour', R(190), refs([
        ('go', 'm_uiRoot', home), ('go', 'm_menuBtn', menu), ('go', 'm_rankBtn', rank), ('go', 'm_inboxBtn', inbox),
        ('go', 'm_claimCountObj', claimBadge), ('go', 'm_inboxCountObj', inboxBadge),
        ('comp', 'm_claimCountLabel', first(claimCount)), ('comp', 'm_inboxCountLabel', first(inboxCount)),
        ('go', 'm_shoppeddlerBtn', peddler), ('comp', 'm_timeleftLabel', first(pedTime)),
        ('go', 'm_dailyloginBtn', daily), ('go', 'm_earlyBirdBtn', early), ('comp', 'm_earlyBirdTimeLeft', first(earlyTime)),
        ('comp', 'm_newsLabel', first(newsLabel)), ('comp', 'm_newsCountLabel', first(newsCount)),
        ('go', 'm_newsCountObject', newsBadge), ('comp', 'm_imgPlayerIcon', first(avatar)),
        ('comp', 'm_labelPlayerName', first(pname)), ('comp', 'm_labelPlayerLevel', first(plevel)),
        ('comp', 'm_labelPlayerVIP', first(pvip)), ('comp', 'm_expSlider', first(pexp)),
        ('comp', 'm_unitListHandler', unitlist), ('float', 'm_minAnimationTime', 5), ('float', 'm_maxAnimationTime', 10),
        ('go', 'm_worldButton', world), ('go', 'm_portalButton', portal), ('go', 'm_vortexButton', vortex),
        ('go', 'm_arenaButton', arena), ('go', 'm_shopButton', shop),
        ('comp', 'm_imgMerchantButton', first(shopS)), ('comp', 'm_imgArenaButton', first(arenaS)),
        ('comp', 'm_imgVortexButton', first(vortexS)), ('comp', 'm_earlyBirdLabel', first(earlyLabel))]))
    scene.comp(handler)
    # The home's root hangs under the camera that draws it, back at the view's plane: the
    # tutorial's touch box finds the camera drawing a control under the control's root.
    camera = Node('Main Camera', (0, 0, -5))
    camera.comp(Comp('Camera', fields=camera_fields(2, -1, 1023)))
    camera.comp(Comp('Behaviour', R(S_CAMERA), UICAMERA_FIELDS))
    uiroot.pos = (0, 0, 5)
    camera.add(uiroot)
    w = Writer(40)
    w.assign(camera)
    w.assign(scene)
    out = ['# The MainScreen level (build index 1, file level0): the home screen. A camera clearing',
           '# to dark slate that draws the scene\'s layers (0-9), holding the home\'s root: under it',
           '# a root 720 units high',
           '# (one point of the 568 x 320 view is 2.25 units) the home widgets ("Home", the',
           '# handler\'s m_uiRoot, which also takes the chapter map): the profile block below',
           '# the status bar, the vortex door (40, 120), the early-offer (40, 186) and',
           '# daily-login (40, 254) buttons on the left, the peddler (110, 254), the world,',
           '# shop, summon (440, %d) and arena doors along the bottom, the news, inbox, rank,' % DOOR_ROW,
           '# menu and achievement buttons on the right; the home screen\'s handler',
           '# (MainScreenSceneHandler on "MainScreenScene", script 190) with every reference;',
           '# and the navigation bar along the bottom left.',
           '# Written by the home screen\'s layout script.',
           'version 9', 'engine "4.6.4p4"',
           '# The engine\'s built-in resource file (file 1).', 'external "library/vanta default resources"',
           '# The resource file (file 2): scripts, atlases and the interface font.', 'external "resources.assets"',
           ]
    w.emit(camera, out)
    w.emit(scene, out)
    out.extend(write_navigation_bar())
    return '\n'.join(out) + '\n'


os.makedirs(os.path.join(ROOT, 'content/game/prefabs/Atlases'), exist_ok=True)
os.makedirs(os.path.join(ROOT, 'content/game/prefabs/Maps'), exist_ok=True)
open(os.path.join(ROOT, 'content/game/prefabs/Atlases/HomeAtlas.txt'), 'w').write(write_atlas())
open(os.path.join(ROOT, 'content/game/prefabs/Maps/Chapter1.txt'), 'w').write(write_map())
open(os.path.join(ROOT, 'content/game/prefabs/UiLayers/StatusLayer.txt'), 'w').write(write_status())
open(os.path.join(ROOT, 'content/game/MainScreen.txt'), 'w').write(write_level())
