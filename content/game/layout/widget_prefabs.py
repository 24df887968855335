#!/usr/bin/env python3
# The content writer the layout scripts share: objects and their components, path ids
# handed out in order, the widget builders on one atlas, the layer prefab (camera, event
# camera, UI Root of 320 units, panel) and a handler's serialized references. Imported,
# never run.

def fmtf(v):
    if isinstance(v, float):
        s = ('%.4f' % v).rstrip('0').rstrip('.')
        return s if s not in ('-0', '') else '0'
    return str(v)


class Comp:
    def __init__(self, kind, script=None, fields=None):
        self.kind = kind          # 'Behaviour', 'BoxCollider', 'Camera'
        self.script = script      # (file, id) for behaviours, or the id alone in file 0
        self.fields = fields      # callable -> text lines, or str
        self.id = None


class Node:
    def __init__(self, name, pos=(0, 0, 0), scale=(1, 1, 1), active=True, layer=0):
        self.name, self.pos, self.scale, self.active, self.layer = name, pos, scale, active, layer
        self.comps, self.children, self.parent = [], [], None
        self.id = self.tid = None

    def add(self, child):
        child.parent = self
        self.children.append(child)
        return child

    def comp(self, c):
        self.comps.append(c)
        return c


class Writer:
    """Hands out path ids from `base` in order (at most `limit`, where given) and writes
    a tree of nodes as objects."""
    last = 0  # the last path id any writer handed out

    def __init__(self, base, limit=None):
        self.next, self.limit = base, limit

    def take(self):
        v = self.next
        assert self.limit is None or v <= self.limit, 'the path-id block is full'
        self.next += 1
        Writer.last = v
        return v

    def assign(self, n):
        # A whole tree gets its edge anchors before its ids are handed out.
        if n.parent is None and n.id is None:
            anchor_edges(n)
        # A subtree laid out with a block of its own keeps its ids.
        if n.id is None:
            n.id = self.take()
            n.tid = self.take()
            for c in n.comps:
                c.id = self.take()
        for ch in n.children:
            self.assign(ch)

    def emit(self, n, out):
        kinds = {'Behaviour': 114, 'BoxCollider': 65, 'Camera': 20, 'Animator': 95, 'SpriteRenderer': 212,
                 'Animation': 111}
        out.append('object %d GameObject' % n.id)
        out.append('  int32 m_Component %d' % (1 + len(n.comps)))
        out.append('  int32 first 4')
        out.append('  pptr second 0 %d' % n.tid)
        for c in n.comps:
            out.append('  int32 first %d' % kinds[c.kind])
            out.append('  pptr second 0 %d' % c.id)
        out.append('  uint32 m_Layer %d' % n.layer)
        out.append('  string m_Name "%s"' % n.name)
        out.append('  uint16 m_Tag 0')
        out.append('  bool m_IsActive %d' % (1 if n.active else 0))
        out.append('object %d Transform' % n.tid)
        out.append('  pptr m_GameObject 0 %d' % n.id)
        # A node may carry a turn of its own (`rot`, a quaternion x y z w); most stand unturned.
        out.append('  quaternion m_LocalRotation %s' % ' '.join(fmtf(float(v)) for v in getattr(n, 'rot', (0, 0, 0, 1))))
        out.append('  vector3 m_LocalPosition %s' % ' '.join(fmtf(float(v)) for v in n.pos))
        out.append('  vector3 m_LocalScale %s' % ' '.join(fmtf(float(v)) for v in n.scale))
        out.append('  int32 m_Children %d' % len(n.children))
        for ch in n.children:
            out.append('  pptr data 0 %d' % ch.tid)
        out.append('  pptr m_Father 0 %d' % (n.parent.tid if n.parent else 0))
        for c in n.comps:
            if c.kind == 'BoxCollider':
                out.append('object %d BoxCollider' % c.id)
                out.append('  pptr m_GameObject 0 %d' % n.id)
                out.append('  pptr m_Material 0 0')
                out.append('  bool m_IsTrigger 1')
                out.append('  bool m_Enabled 1')
                out.append('  align')
                out.append('  align')
                out.append('  vector3 m_Size %s %s 0' % (fmtf(float(c.fields[0])), fmtf(float(c.fields[1]))))
                # Size and, when given, the centre's x and y (else the object's origin) and z.
                centre = c.fields[2:4] if len(c.fields) >= 4 else (0, 0)
                depth = c.fields[4] if len(c.fields) >= 5 else 0
                out.append('  vector3 m_Center %s %s %s' % (fmtf(float(centre[0])), fmtf(float(centre[1])),
                                                           fmtf(float(depth))))
            elif c.kind == 'Camera':
                out.append('object %d Camera' % c.id)
                out.append('  pptr m_GameObject 0 %d' % n.id)
                out.append(c.fields)
            elif c.kind == 'Animator':
                out.extend(['object %d Animator' % c.id, '  pptr m_GameObject 0 %d' % n.id, '  uint8 m_Enabled 1',
                            '  align', '  pptr m_Avatar 0 0', '  pptr m_Controller 0 %d' % c.fields,
                            '  int32 m_CullingMode 0', '  int32 m_UpdateMode 0', '  bool m_ApplyRootMotion 0',
                            '  align', '  bool m_HasTransformHierarchy 1',
                            '  bool m_AllowConstantClipSamplingOptimization 1'])
            elif c.kind == 'Animation':
                # A legacy animation playing its one clip (the path id in `fields`) when enabled.
                out.extend(['object %d Animation' % c.id, '  pptr m_GameObject 0 %d' % n.id, '  uint8 m_Enabled 1',
                            '  align', '  pptr m_Animation 0 %d' % c.fields, '  int32 m_Animations 1',
                            '  pptr data 0 %d' % c.fields, '  int32 m_WrapMode 0', '  bool m_PlayAutomatically 1',
                            '  bool m_AnimatePhysics 0', '  align', '  int32 m_CullingType 0'])
            elif c.kind == 'SpriteRenderer':
                out.extend(['object %d SpriteRenderer' % c.id, '  pptr m_GameObject 0 %d' % n.id, '  bool m_Enabled 1',
                            '  bool m_CastShadows 0', '  bool m_ReceiveShadows 0', '  uint8 m_LightmapIndex 255',
                            '  float x 1', '  float y 1', '  float z 0', '  float w 0', '  int32 m_Materials 0',
                            '  int32 m_SubsetIndices 0', '  pptr m_StaticBatchRoot 0 0', '  bool m_UseLightProbes 0',
                            '  align', '  pptr m_LightProbeAnchor 0 0', '  align', '  uint32 m_SortingLayerID 0',
                            '  int16 m_SortingOrder 0', '  align', '  pptr m_Sprite 0 0', '  color m_Color 1 1 1 1',
                            '  align'])
            else:
                out.append('object %d RiziBehaviour' % c.id)
                out.append('  pptr m_GameObject 0 %d' % n.id)
                out.append('  uint8 m_Enabled 1')
                out.append('  align')
                out.append('  pptr m_Script %d %d' % (c.script if isinstance(c.script, tuple) else (0, c.script)))
                out.append('  string m_Name ""')
                f = c.fields() if callable(c.fields) else (c.fields or '')
                if f:
                    out.append(f.rstrip('\n'))
        for ch in n.children:
            self.emit(ch, out)


# ---------------------------------------------------------------- edge anchors
# The view is laid out 568 x 320 (16:9); a screen of another shape is as high and narrower
# (4:3: 426.7 points) or wider, centred on the view's middle. A control that reaches past
# the narrowest view belongs to the edge it stands at: its object (or the highest object
# above it whose controls all stand on that side) is anchored to that edge of the screen
# (UIAnchor on the unclipped panel above it), with the offset it has from that edge in the
# 568-wide view, so that at 16:9 it stays where it was laid out. A node the game moves
# itself (`node.anchored = False`) is left to the game, with everything it holds; the
# members of a row that keeps its spacing name their corner (`node.edge = 'BottomRight'`);
# a node whose children stand apart (`node.edge_children = True`) is looked into, never
# held as a whole.
S_ANCHOR = 193
NARROWEST_HALF = 320 * 4 / 3.0 / 2.0
# Controls as wide as this (in view points) are backdrops that catch taps, not controls.
BACKDROP_WIDTH = 400
SIDE = {'BottomLeft': 0, 'Left': 1, 'TopLeft': 2, 'TopRight': 4, 'Right': 5, 'BottomRight': 6}


def _script_of(c):
    return c.script if isinstance(c.script, tuple) else (0, c.script)


def _root_height(n):
    for c in n.comps:
        if c.kind == 'Behaviour' and c.script is not None and _script_of(c)[1] == S_ROOT and isinstance(c.fields, str):
            m = [l for l in c.fields.split('\n') if 'manualHeight' in l]
            if m:
                return float(m[0].split()[-1])
    return None


def _panel(n):
    """The panel component on the node and whether it clips, else None."""
    for c in n.comps:
        if c.kind == 'Behaviour' and c.script is not None and _script_of(c)[1] == S_PANEL:
            f = c.fields() if callable(c.fields) else (c.fields or '')
            clipping = [l for l in f.split('\n') if 'mClipping' in l]
            return c, bool(clipping and clipping[0].split()[-1] != '0')
    return None


def _colliders(n, at, scale, out):
    """Every collider under n (n included): (node, centre x, width) in the panel's units."""
    for c in n.comps:
        if c.kind == 'BoxCollider':
            size = c.fields
            cx = at[0] + (float(size[2]) if len(size) >= 4 else 0.0) * scale[0]
            out.append((n, cx, abs(float(size[0]) * scale[0])))
    for ch in n.children:
        if _panel(ch) is not None and _panel(ch)[1]:
            continue
        _colliders(ch, (at[0] + ch.pos[0] * scale[0], at[1] + ch.pos[1] * scale[1]),
                   (scale[0] * ch.scale[0], scale[1] * ch.scale[1]), out)
    return out


def edge_anchor(panel, side, at, u, once=False):
    """The anchor that holds an object at `at` (its place in the panel's units, laid out in
    the 568 x 320 view under a root `u` units a point) on the screen's `side`, as far from
    it as in the view; `once`: placed at the start only (a bar that slides then carries it)."""
    sx = (284 if 'Right' in side else -284) * u
    sy = (160 if 'Top' in side else -160 if 'Bottom' in side else 0) * u
    px, py = at[0] - sx, at[1] - sy
    return Comp('Behaviour', (_script_of(panel)[0], S_ANCHOR), lambda: (
        '  pptr uiCamera 0 0\n  pptr widgetContainer 0 0\n  pptr panelContainer 0 %d\n  int32 side %d\n'
        '  bool halfPixelOffset 1\n  align\n  bool runOnlyOnce %d\n  align\n  float x 0\n  float y 0\n'
        '  float x %s\n  float y %s' % (panel.id, SIDE[side], 1 if once else 0, fmtf(float(px)), fmtf(float(py)))))


def anchor_edges(top):
    units = [None]

    def walk(n, panel, at, scale):
        h = _root_height(n)
        if h is not None:
            units[0] = h / 320.0
        p = _panel(n)
        if p is not None:
            if p[1]:
                return  # a clipping panel's contents scroll inside it
            panel, at, scale = p[0], (0.0, 0.0), (1.0, 1.0)
        for ch in list(n.children):
            if any(c.kind == 'Behaviour' and c.script is not None and _script_of(c)[1] == S_ANCHOR for c in ch.comps):
                continue  # placed by an anchor of its own
            if not getattr(ch, 'anchored', True):
                continue  # the game moves it (and what it holds) itself
            cat = (at[0] + ch.pos[0] * scale[0], at[1] + ch.pos[1] * scale[1])
            csc = (scale[0] * ch.scale[0], scale[1] * ch.scale[1])
            if panel is not None and units[0] and ch.id is None and not getattr(ch, 'edge_children', False) \
                    and _root_height(ch) is None and _panel(ch) is None and place(ch, panel, cat, csc, units[0]):
                continue
            walk(ch, panel, cat, csc)

    def place(ch, panel, at, scale, u):
        forced = getattr(ch, 'edge', None)
        if forced:
            # A row that must keep its spacing names the corner it is held on.
            side = forced
            right = 'Right' in side
            vertical = 'Top' if 'Top' in side else 'Bottom' if 'Bottom' in side else ''
        else:
            found = _colliders(ch, at, scale, [])
            controls = [(node, cx / u, w / u) for node, cx, w in found if w / u < BACKDROP_WIDTH]
            if not controls or len(controls) != len(found):
                return False
            right = all(cx > 0 for _, cx, _ in controls)
            left = all(cx < 0 for _, cx, _ in controls)
            if not (left or right):
                return False
            if not any(abs(cx) + w / 2.0 > NARROWEST_HALF + 0.5 for _, cx, w in controls):
                return False
            third = 160 * u / 3.0
            vertical = 'Top' if at[1] > third else 'Bottom' if at[1] < -third else ''
            side = vertical + ('Right' if right else 'Left') if vertical else ('Right' if right else 'Left')
        ch.comps.append(edge_anchor(panel, side, at, u))
        return True

    walk(top, None, (0.0, 0.0), (1.0, 1.0))


def float_clip(pid, name, curves, length, wrap=1):
    """A legacy AnimationClip object: float curves [(attribute, classID, [(time, value, in, out), ...])] on
    the animated object itself, `length` seconds long, with the neutral muscle block of a legacy clip."""
    out = ['object %d AnimationClip' % pid, '  string m_Name "%s"' % name, '  int32 m_AnimationType 1',
           '  bool m_Compressed 0', '  bool m_UseHighQualityCurve 1', '  align', '  int32 m_RotationCurves 0',
           '  int32 m_CompressedRotationCurves 0', '  int32 m_PositionCurves 0', '  int32 m_ScaleCurves 0',
           '  int32 m_FloatCurves %d' % len(curves)]
    for attribute, class_id, keys in curves:
        out.append('  int32 m_Curve %d' % len(keys))
        out.extend('  color key%d %s' % (i, ' '.join(fmtf(float(v)) for v in k)) for i, k in enumerate(keys))
        out.extend(['  int32 m_PreInfinity 2', '  int32 m_PostInfinity 2', '  string attribute "%s"' % attribute,
                    '  string path ""', '  int32 classID %d' % class_id, '  pptr script 0 0'])
    xform = ['  color t 0 0 0 0', '  color q 0 0 0 1', '  color s 1 1 1 1']
    goal = xform + ['  float m_WeightT 0', '  float m_WeightR 0']
    dof = lambda n: ['  uint32 m_DoFArray %d' % n] + ['  color dof 0 0 0 0'] * ((n + 3) // 4)
    out += ['  int32 m_PPtrCurves 0', '  float m_SampleRate 60', '  int32 m_WrapMode %d' % wrap,
            '  vector3 m_Center 0 0 0', '  vector3 m_Extent 0 0 0', '  uint32 m_MuscleClipSize 0']
    out += xform + ['  color m_LookAtPosition 0 0 0 0', '  color m_LookAtWeight 0 0 0 0', '  uint32 m_GoalArray 4']
    out += goal * 4 + xform + dof(20) + ['  color overrideCloseOpenInOutGrab 0 0 0 0'] + xform + dof(20)
    out += ['  color overrideCloseOpenInOutGrab 0 0 0 0'] + dof(52) + xform * 5 + ['  color m_AverageSpeed 0 0 0 0']
    out += ['  uint32 data 0', '  uint32 curveCount 0', '  int32 m_FrameCount 0', '  uint32 m_CurveCount 0',
            '  float m_SampleRate 0', '  float m_BeginTime 0', '  uint32 m_SampleArray 0', '  uint32 data 0',
            '  uint32 m_ValueArray 0', '  float m_StartTime 0', '  float m_StopTime %s' % fmtf(float(length)),
            '  float m_OrientationOffsetY 0', '  float m_Level 0', '  float m_CycleOffset 0',
            '  float m_AverageAngularSpeed 0', '  uint32 m_IndexArray 134']
    out += ['  bytes indices ' + ' '.join(['ffffffff'] * 10)] * 13 + ['  bytes indices ' + ' '.join(['ffffffff'] * 4)]
    out += ['  uint32 m_ValueArrayDelta 0', '  bool m_Mirror 0', '  bool m_LoopTime 0', '  bool m_LoopBlend 0',
            '  bool m_LoopBlendOrientation 0', '  bool m_LoopBlendPositionY 0', '  bool m_LoopBlendPositionXZ 0',
            '  bool m_KeepOriginalOrientation 0', '  bool m_KeepOriginalPositionY 1', '  bool m_KeepOriginalPositionXZ 0',
            '  bool m_HeightFromFeet 0', '  align', '  int32 genericBindings 0', '  int32 pptrCurveMapping 0',
            '  int32 m_Events 0']
    return '\n'.join(out)


# Scripts and shared objects of resources.txt.
S_PANEL, S_SPRITE, S_SLICED, S_ATLAS, S_LABEL, S_ROOT, S_CAMERA, S_TEXTURE = 120, 121, 122, 123, 125, 126, 127, 128
S_BUTTONACTION, S_BUTTONSOUND = 141, 154
WIDGET_SHADER, FONT = 100, 212


class Kit:
    """Widget builders for one file (res: the file id of resources.assets objects; atlas: the
    path id of the file's own atlas)."""

    def __init__(self, res, atlas):
        self.res, self.atlas = res, atlas

    def sprite(self, name, sprite, pos, size, depth, color=(1, 1, 1, 1), own=True, active=True, behind=3):
        # The atlas's sprites lie a little behind the labels of their panel (the font is
        # another draw call, ordered by distance); backdrops further still. Shades belong on
        # the file's own atlas: in the font's draw call they would pull it behind the windows.
        # `own`: the file's atlas, else the interface atlas of resources.assets (202).
        pos = (pos[0], pos[1], pos[2] + behind)
        n = Node(name, pos, (size[0], size[1], 1), active)
        atlas = self.atlas if own else 202
        f = ('  pptr mMat 0 0\n  color mColor %s\n  int32 mPivot 4\n  int32 mDepth %d\n  pptr mAtlas %d %d\n'
             '  string mSpriteName "%s"\n  bool mFillCenter 1\n  align' %
             (' '.join(fmtf(float(c)) for c in color), depth, self.res, atlas, sprite))
        n.comp(Comp('Behaviour', (self.res, S_SLICED), f))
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
        n = Node(name, pos, (size[0], size[1], 1))
        n.comp(Comp('Behaviour', (self.res, S_TEXTURE),
                    '  pptr mMat 0 0\n  color mColor 1 1 1 1\n  int32 mPivot 4\n  int32 mDepth %d\n'
                    '  color mRect 0 0 1 1\n  pptr mShader 0 %d\n  pptr mTexture 0 0' % (depth, WIDGET_SHADER)))
        return n

    def button(self, name, pos, size, target, function, active=True, sound=True):
        n = Node(name, pos, (1, 1, 1), active)
        n.comp(Comp('BoxCollider', fields=size))
        n.comp(Comp('Behaviour', (self.res, S_BUTTONACTION),
                    lambda: '  pptr m_target 0 %d\n  string m_functionName "%s"\n  int32 m_trigger 0\n'
                            '  bool m_includeChildren 0\n  align' % (target.id, function)))
        if sound:
            n.comp(Comp('Behaviour', (self.res, S_BUTTONSOUND),
                        '  string m_soundName ""\n  int32 trigger 0\n  float volume 1\n  float pitch 1'))
        return n



def camera_fields(clear, depth, bits):
    return ('  uint8 m_Enabled 1\n  align\n  uint32 m_ClearFlags %d\n  float r 0.12\n  float g 0.14\n  float b 0.26\n'
            '  float a 1\n  float x 0\n  float y 0\n  float width 1\n  float height 1\n  float near 0.3\n  float far 1000\n'
            '  float fieldOfView 60\n  bool orthographic 1\n  align\n  float orthographicSize 1\n  float m_Depth %s\n'
            '  uint32 m_Bits %d\n  int32 m_RenderingPath -1\n  pptr m_TargetTexture 0 0\n  uint32 m_TargetDisplay 0\n'
            '  bool m_HDR 0\n  bool m_OcclusionCulling 0\n  align\n  float m_StereoConvergence 10\n'
            '  float m_StereoSeparation 0.022' % (clear, fmtf(float(depth)), bits))


UICAMERA_FIELDS = ('  bool debug 0\n  align\n  bool useMouse 0\n  align\n  bool useTouch 1\n  align\n  bool allowMultiTouch 0\n'
                   '  align\n  bool useKeyboard 0\n  align\n  bool useController 0\n  align\n  bool stickyPress 1\n  align\n'
                   '  int32 eventReceiverMask -1\n  bool clipRaycasts 1\n  align\n  float tooltipDelay 1\n'
                   '  bool stickyTooltip 1\n  align\n  float mouseDragThreshold 4\n  float mouseClickThreshold 10\n'
                   '  float touchDragThreshold 40\n  float touchClickThreshold 40\n  float rangeDistance -1\n'
                   '  string scrollAxisName ""\n  string verticalAxisName ""\n  string horizontalAxisName ""\n'
                   '  int32 submitKey0 0\n  int32 submitKey1 0\n  int32 cancelKey0 0\n  int32 cancelKey1 0')


def panel_fields(clipping=0, clip=(0, 0, 0, 0)):
    return ('  bool showInPanelTool 1\n  align\n  bool generateNormals 0\n  align\n  bool depthPass 0\n  align\n'
            '  bool widgetsAreStatic 0\n  align\n  float mAlpha 1\n  int32 mDebugInfo 1\n  int32 mClipping %d\n'
            '  color mClipRange %s\n  float x 4\n  float y 4' % (clipping, ' '.join(fmtf(float(v)) for v in clip)))


def refs(pairs):
    """Handler fields in order: (kind, name, value); value a Node, a Comp, a list or a number."""
    def text():
        lines = []
        for kind, name, v in pairs:
            if kind in ('go', 'comp'):
                lines.append('  pptr %s 0 %d' % (name, v.id if v is not None else 0))
            elif kind in ('complist', 'golist'):
                lines.append('  int32 %s %d' % (name, len(v)))
                lines.extend('  pptr data 0 %d' % x.id for x in v)
            elif kind == 'float':
                lines.append('  float %s %s' % (name, fmtf(float(v))))
            elif kind == 'double':
                lines.append('  double %s %s' % (name, fmtf(float(v))))
            elif kind == 'int':
                lines.append('  int32 %s %d' % (name, v))
            elif kind == 'bool':
                lines.append('  bool %s %d' % (name, 1 if v else 0))
                lines.append('  align')
            elif kind == 'vec3':
                lines.append('  vector3 %s %s' % (name, ' '.join(fmtf(float(x)) for x in v)))
        return '\n'.join(lines)
    return text


def script(pid, name, folder='Screens', assembly='Morva.dll'):
    """A script object of the resource file: its class in Assets/Scripts/<folder>/."""
    return '\n'.join([
        'object %d RiziScript' % pid, '  string m_Name "%s"' % name, '  string m_Script ""',
        '  string m_PathName "Assets/Scripts/%s/%s.cs"' % (folder, name), '  int32 m_ExecutionOrder 0',
        '  uint32 m_PropertiesHash 0', '  string m_ClassName "%s"' % name, '  string m_Namespace ""',
        '  string m_AssemblyName "%s"' % assembly, '  bool m_IsEditorScript 0', '  align'])


def vp(x, y, z=0, u=1.0):
    """A point of the 568 x 320 view (origin top left) under a root 320 / u units high."""
    return ((x - 284) * u, (160 - y) * u, z)


def layer(name, handler_script, handler_fields, build):
    """A layer prefab: its root with the handler, the camera with its event camera and a
    UI Root 320 units high holding a panel that `build(panel, root)` fills."""
    root = Node(name)
    camera = root.add(Node('Camera', (0, 0, -5)))
    camera.comp(Comp('Camera', fields=camera_fields(3, 0, 4294967295)))
    camera.comp(Comp('Behaviour', (0, S_CAMERA), UICAMERA_FIELDS))
    uiroot = root.add(Node('UI Root'))
    uiroot.comp(Comp('Behaviour', (0, S_ROOT), '  int32 scalingStyle 1\n  bool automatic 0\n  align\n'
                                               '  int32 manualHeight 320\n  int32 minimumHeight 320\n'
                                               '  int32 maximumHeight 1536'))
    panel = uiroot.add(Node('Panel'))
    panel.comp(Comp('Behaviour', (0, S_PANEL), panel_fields()))
    refs_of = build(panel, root)
    root.comps.insert(0, Comp('Behaviour', (0, handler_script), refs(refs_of) if handler_fields else ''))
    return root


def write_prefab(root, base, header, last=None):
    w = Writer(base)
    w.assign(root)
    assert last is None or w.next <= last + 1, 'path ids past the block: %d' % w.next
    out = list(header)
    w.emit(root, out)
    return '\n'.join(out) + '\n'
