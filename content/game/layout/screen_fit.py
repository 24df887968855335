#!/usr/bin/env python3
"""Where the buttons of the game's scenes and layer prefabs land on screens of other
shapes: every control that takes taps (an object active in its file with a box collider,
under an interface root) must lie inside the screen and under no other such control, on
screens from 4:3 to 16:9. A screen is as high as the game's 568 x 320 view and as wide as
its shape makes it, centred on the view's middle, as the interface roots lay it out; an
anchored object (UIAnchor on an unclipped panel) is placed as the toolkit places it, a
stretched one (UIStretch) is scaled to the screen.

Reads the content texts (what the generators write and the build compiles), so it runs
without a build: python3 content/game/layout/screen_fit.py [content/game] lists what
does not fit; screen_fit_test.py holds the checks."""
import os
import re
import sys

# Scripts of resources.assets that place objects.
S_ROOT, S_PANEL, S_ANCHOR, S_STRETCH = 126, 120, 193, 963
# The screens checked: 4:3, 3:2 and 16:9, each 320 points high.
ASPECTS = {'4:3': 320 * 4 / 3.0, '3:2': 480.0, '16:9': 568.0}
VIEW_H = 320.0
BACKDROP_WIDTH = 400
SIDES = ['BottomLeft', 'Left', 'TopLeft', 'Top', 'TopRight', 'Right', 'BottomRight', 'Bottom', 'Center']


class Obj:
    def __init__(self, pid, kind):
        self.pid, self.kind, self.lines = pid, kind, []


def read_file(path):
    """The file's objects by path id, and which file index is resources.assets."""
    objs, externals = {}, []
    cur = None
    with open(path) as f:
        for line in f:
            line = line.rstrip('\n')
            if line.startswith('object '):
                _, pid, kind = line.split()[:3]
                cur = objs[int(pid)] = Obj(int(pid), kind)
            elif line.startswith('external '):
                externals.append(line.split('"')[1])
                cur = None
            elif line.startswith('  ') and cur is not None:
                cur.lines.append(line.strip())
    resources = externals.index('resources.assets') + 1 if 'resources.assets' in externals else 0
    return objs, resources


def field(o, name, default=None):
    for line in o.lines:
        words = line.split()
        if len(words) >= 3 and words[1] == name:
            return words[2:]
    return default


def floats_after(o, name, count):
    """`count` floats that follow the field `name` (vector2 fields are written as x and y)."""
    for i, line in enumerate(o.lines):
        words = line.split()
        if len(words) >= 3 and words[1] == name:
            if words[0] == 'float':
                return [float(o.lines[i + k].split()[2]) for k in range(count)]
            return [float(v) for v in words[2:2 + count]]
    return None


class Node:
    pass


def build(objs, resources):
    nodes = {}
    for o in objs.values():
        if o.kind != 'GameObject':
            continue
        n = Node()
        n.pid, n.name = o.pid, ' '.join(field(o, 'm_Name', ['""'])).strip('"')
        n.active = field(o, 'm_IsActive', ['1'])[0] == '1'
        n.comps, n.transform = [], None
        for line in o.lines:
            words = line.split()
            if words[:2] == ['pptr', 'second']:
                n.comps.append(int(words[3]))
        nodes[o.pid] = n
    by_transform = {}
    for n in nodes.values():
        for c in n.comps:
            if c in objs and objs[c].kind == 'Transform':
                n.transform = objs[c]
                by_transform[c] = n
    for n in nodes.values():
        t = n.transform
        n.pos = floats_after(t, 'm_LocalPosition', 3) if t else [0, 0, 0]
        n.scale = floats_after(t, 'm_LocalScale', 3) if t else [1, 1, 1]
        father = int(field(t, 'm_Father', ['0', '0'])[1]) if t else 0
        n.parent = by_transform.get(father)
        n.collider = n.root = n.anchor = n.stretch = n.panel = None
        for c in n.comps:
            o = objs.get(c)
            if o is None:
                continue
            if o.kind == 'BoxCollider' and field(o, 'm_Enabled', ['1'])[0] == '1':
                n.collider = (floats_after(o, 'm_Size', 2), floats_after(o, 'm_Center', 2))
            if o.kind != 'RiziBehaviour' or field(o, 'm_Enabled', ['1'])[0] != '1':
                continue
            sfile, spid = [int(v) for v in field(o, 'm_Script')]
            if sfile != (0 if resources == 0 else resources):
                continue
            if spid == S_ROOT:
                n.root = float(field(o, 'manualHeight')[0])
            elif spid == S_PANEL:
                n.panel = (int(field(o, 'mClipping', ['0'])[0]), floats_after(o, 'mClipRange', 4))
            elif spid == S_ANCHOR:
                # The two vectors follow runOnlyOnce as x and y each: the relative offset, the pixel one.
                vec = [float(l.split()[2]) for l in o.lines if l.startswith('float ')]
                n.anchor = dict(panel=int(field(o, 'panelContainer')[1]), side=int(field(o, 'side')[0]),
                                camera=int(field(o, 'uiCamera')[1]),
                                rel=vec[0:2], px=vec[2:4])
            elif spid == S_STRETCH:
                vec = [float(l.split()[2]) for l in o.lines if l.startswith('float ')]
                n.stretch = dict(style=int(field(o, 'style')[0]), rel=vec[0:2])
    # The panel component's path id -> its object.
    panel_of = {}
    for n in nodes.values():
        for c in n.comps:
            panel_of[c] = n
    return nodes, panel_of


def active(n):
    while n is not None:
        if not n.active:
            return False
        n = n.parent
    return True


def root_of(n):
    while n is not None:
        if n.root is not None:
            return n
        n = n.parent
    return None


def place(n, root, width, panel_of, memo):
    """The object's position and scale in its root's units on a screen `width` points wide."""
    key = n.pid
    if key in memo:
        return memo[key]
    if n is root:
        memo[key] = ([0.0, 0.0, 0.0], [1.0, 1.0, 1.0])
        return memo[key]
    ppos, pscale = place(n.parent, root, width, panel_of, memo)
    pos = [ppos[i] + n.pos[i] * pscale[i] for i in range(3)]
    scale = [pscale[i] * n.scale[i] for i in range(3)]
    units = root.root / VIEW_H
    if n.stretch is not None:
        w, h = width * units, root.root
        s = n.stretch
        if s['style'] == 4:
            scale[0], scale[1] = s['rel'][0] * h * pscale[0], s['rel'][1] * h * pscale[1]
        else:
            if s['style'] in (1, 3):
                scale[0] = s['rel'][0] * w * pscale[0]
            if s['style'] in (2, 3):
                scale[1] = s['rel'][1] * h * pscale[1]
    a = n.anchor
    on_panel = a is not None and a['panel'] in panel_of and panel_of[a['panel']].panel is not None \
        and panel_of[a['panel']].panel[0] == 0
    # Without a panel, an anchor on the interface camera holds the object on the screen's
    # own sides (the camera draws the whole screen around the root's middle).
    on_camera = a is not None and not a['panel'] and a['camera']
    if on_panel or on_camera:
        ppanel = place(panel_of[a['panel']], root, width, panel_of, memo)[0] if on_panel else [0.0, 0.0, 0.0]
        half_w, half_h = width * units / 2.0, root.root / 2.0
        side = SIDES[a['side']]
        x = -half_w if 'Left' in side else half_w if 'Right' in side else 0.0
        y = half_h if 'Top' in side else -half_h if 'Bottom' in side else 0.0
        x += a['rel'][0] * 2 * half_w
        y += a['rel'][1] * 2 * half_h
        rnd = lambda v: float(int(v + 0.5)) if v >= 0 else -float(int(-v + 0.5))
        pos[0] = ppanel[0] + rnd(x) + a['px'][0]
        pos[1] = ppanel[1] + rnd(y) + a['px'][1]
    memo[key] = (pos, scale)
    return memo[key]


def clipped_out(n, root, width, panel_of, memo, point):
    """Whether a clipping panel above the object leaves the point outside its area."""
    up = n
    while up is not None and up is not root:
        if up.panel is not None and up.panel[0] != 0 and up.panel[1]:
            ppos, pscale = place(up, root, width, panel_of, memo)
            cx, cy, cw, ch = up.panel[1]
            x0 = ppos[0] + (cx - cw / 2.0) * pscale[0]
            x1 = ppos[0] + (cx + cw / 2.0) * pscale[0]
            y0 = ppos[1] + (cy - ch / 2.0) * pscale[1]
            y1 = ppos[1] + (cy + ch / 2.0) * pscale[1]
            if not (x0 <= point[0] <= x1 and y0 <= point[1] <= y1):
                return True
        up = up.parent
    return False


def controls(nodes, panel_of, width):
    """The active controls of a file: (node, root, rect in view points (x0, y0, x1, y1) around
    the view's middle, y up, z)."""
    out = []
    for n in nodes.values():
        if n.collider is None or not active(n):
            continue
        root = root_of(n)
        if root is None:
            continue
        memo = {}
        pos, scale = place(n, root, width, panel_of, memo)
        size, centre = n.collider
        cx, cy = pos[0] + centre[0] * scale[0], pos[1] + centre[1] * scale[1]
        if clipped_out(n, root, width, panel_of, memo, (cx, cy)):
            continue
        w, h = abs(size[0] * scale[0]), abs(size[1] * scale[1])
        if w <= 0 or h <= 0:
            continue
        u = root.root / VIEW_H
        out.append((n, root, ((cx - w / 2) / u, (cy - h / 2) / u, (cx + w / 2) / u, (cy + h / 2) / u), pos[2]))
    return out


def within(a, b):
    """Whether node a is b or lies under it."""
    while a is not None:
        if a is b:
            return True
        a = a.parent
    return False


def path(n):
    """The object's names from below its file's top object down to it."""
    names = []
    while n is not None:
        names.append(n.name)
        n = n.parent
    return '/'.join(reversed(names[:-1])) or names[0]


def overlapping_at(n, m, width, nodes, panel_of):
    """Whether n's middle lies in m's collider on a screen `width` points wide."""
    rects = {c[0].pid: c[2] for c in controls(nodes, panel_of, width)}
    if n.pid not in rects or m.pid not in rects:
        return False
    x0, y0, x1, y1 = rects[n.pid]
    a0, b0, a1, b1 = rects[m.pid]
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    return a0 < mx < a1 and b0 < my < b1


def faults(path_name, width):
    objs, resources = read_file(path_name)
    nodes, panel_of = build(objs, resources)
    found = []
    half = width / 2.0
    tol = 0.5
    ctl = controls(nodes, panel_of, width)
    # A collider as wide as the narrowest screen is a backdrop that catches the taps around
    # a popup, not a control; it may lie past the screen's sides, and a control may lie over it.
    ctl = [c for c in ctl if c[2][2] - c[2][0] < BACKDROP_WIDTH] + \
        [c + ('backdrop',) for c in ctl if c[2][2] - c[2][0] >= BACKDROP_WIDTH]
    for n, root, (x0, y0, x1, y1), z, *backdrop in ctl:
        if backdrop:
            continue
        if x0 < -half - tol or x1 > half + tol or y0 < -VIEW_H / 2 - tol or y1 > VIEW_H / 2 + tol:
            found.append('%s lies outside the screen (view x %.0f-%.0f of %.0f-%.0f)' %
                         (path(n), x0 + 284, x1 + 284, 284 - half, 284 + half))
    for n, root, (x0, y0, x1, y1), z, *backdrop in ctl:
        if backdrop:
            continue
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        for m, mroot, (a0, b0, a1, b1), mz, *_ in ctl:
            if m is n or within(n, m) or within(m, n) or mroot is not root:
                continue
            # The nearer collider takes the tap (the cameras look along +z). Of two at one
            # depth either may; such a pair is a fault where the screen's shape brought them
            # together (at the view's own 568 points they are a screen's alternatives, one
            # shown at a time).
            same_depth = abs(mz - z) <= 1e-4 and width != ASPECTS['16:9'] and \
                not overlapping_at(n, m, ASPECTS['16:9'], nodes, panel_of)
            if a0 < mx < a1 and b0 < my < b1 and (mz < z - 1e-4 or same_depth):
                found.append('%s lies under %s' % (path(n), path(m)))
                break
    return found


def shipped(content):
    """The scenes and the layer prefabs a player opens."""
    files = []
    for name in sorted(os.listdir(content)):
        p = os.path.join(content, name)
        if name.endswith('.txt') and os.path.isfile(p):
            with open(p) as f:
                head = f.read(4096)
            if re.search(r'^version 9$', head, re.M):
                files.append(p)
    for folder in ('prefabs/UiLayers', 'prefabs/Persistent'):
        d = os.path.join(content, folder)
        files += [os.path.join(d, n) for n in sorted(os.listdir(d)) if n.endswith('.txt')]
    return files


def all_faults(content):
    out = []
    for p in shipped(content):
        rel = os.path.relpath(p, content)
        for aspect, width in ASPECTS.items():
            out += ['%s at %s: %s' % (rel, aspect, f) for f in faults(p, width)]
    return out


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(here)
    found = all_faults(content)
    print('\n'.join(found))
    print('%d faults' % len(found))
    sys.exit(1 if found else 0)
