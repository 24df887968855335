#!/usr/bin/env python3
"""Writes the battle terrain prefabs under content/game/prefabs/Terrains/.

A quest terrain (one file per terrain name the development server's dungeons use)
has four stop points 20 units apart along x; each carries six player, six opponent
and one camera action point. The player points of stop point 1 lead to stop point 2
through two waypoints, so that march is a run, a short hop and a run on (a "fall" leg). A
ground strip and a back wall show where the units stand, composed from the art set's
terrain tiles by zone (two flat colours with the generated art). The
arena map has one stop point. Run from the repository root:

    python3 content/game/layout/terrain_prefabs.py
"""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
OUT = os.path.join(ROOT, "content", "game", "prefabs", "Terrains")
DEMO = os.path.join(ROOT, "content", "demo", "mainData.txt")

# Class ids of the serialized components.
TRANSFORM, MESH_FILTER, MESH_RENDERER, BEHAVIOUR = 4, 33, 23, 114
# Leg kinds of a waypoint (the leg that leaves it).
HOP, RUN, FALL = 0, 1, 2
# The battle scene's render layer.
LAYER = 28
STOP_SPACING = 20.0
# The formation's columns and rows (world units) and the camera's point beside each
# stop point. The units are the art set's figures (about 1.25 x 1.4 units, the widest 1.45
# with a naga's tail), drawn so that no two of them at their places share a drawn pixel
# with any of the player's units on any place (tests/look2/FigureFormation_test.cpp): the
# back row stands as deep as the front one and so much higher that its feet are drawn
# just above the front row's heads and still on the ground band, and the columns of a row
# stand a figure's width and a little apart. The squad's front unit and the enemies'
# front unit stand apart by more than twice the distance an attacker keeps from its
# target, so that one striking the other's front unit does not stand on its own front
# unit. The camera stands far enough away that five units against three fit across the
# narrowest screen the game runs on (1024 x 768, landscape), a figure of 1.25 units about
# 56 of the HUD's 320 points tall, and toward the player's side, which has more units.
COLUMN_FRONT, COLUMN_SPACING, ROW_SHIFT, ROW_RISE = 1.4, 1.6, 0.0, 1.5
# The enemies' back row stands about a column further out than their front row: a boss (half as
# large again) in the front row reaches up into it.
ROOM = {("opponent", 1): 1.5, ("opponent", 3): 1.5, ("opponent", 5): 1.5}
ROW_DEPTH = (0.0, 0.3)
CAMERA_POINT = (-0.875, 2.0, -8.5)
# The arena map hosts the arena's battles (up to six units a side) and the prologue's boss
# fight: five against two bats (at three quarters of a unit's size) and the boss in the
# enemies' last column of the back row at its boss scale (half as large again). Its front
# units stand nearer each other and its camera further away, so that six against six fit
# a 4:3 view; the boss's place stands further out by the room its scale needs beside the
# bat in the next column.
FORMATIONS = {"Arena_Map": {"column_front": 0.8, "column_spacing": 1.55, "row_shift": 0.0, "row_rise": 1.5,
                            "row_depth": (0.0, 0.3), "room": {("opponent", 5): 0.0}}}
CAMERA_POINTS = {"Arena_Map": (0.0, 2.1, -9.0)}
WALL_Z = 40.0


def demo_object(first_line):
    """The lines of one object of the demo level, from its header to the next."""
    with open(DEMO) as f:
        lines = f.read().split("\n")
    start = lines.index(first_line)
    end = start + 1
    while end < len(lines) and not lines[end].startswith("object ") and not lines[end].startswith("#"):
        end += 1
    return lines[start + 1:end]


def fmt(v):
    text = ("%.4f" % v).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Prefab:
    def __init__(self, first_id, header):
        self.next_id = first_id
        self.lines = ["# " + line if line else "#" for line in header]
        self.objects = []

    def take(self):
        self.next_id += 1
        return self.next_id - 1

    def emit(self, text):
        self.lines.extend(text)

    # A game object with its transform and the components given as
    # (class id, path id, lines after m_GameObject).
    def game_object(self, name, position, parent, components=(), rotation=(0, 0, 0, 1), scale=(1, 1, 1),
                    layer=0):
        go, tr = self.take(), self.take()
        comps = [(cid, self.take(), body) for cid, body in components]
        node = {"go": go, "tr": tr, "comps": comps, "children": [], "name": name, "position": position,
                "rotation": rotation, "scale": scale, "layer": layer, "parent": parent}
        if parent:
            parent["children"].append(node)
        self.objects.append(node)
        return node

    def component(self, node, class_id):
        for cid, pid, _ in node["comps"]:
            if cid == class_id:
                return pid
        raise KeyError(class_id)

    def write(self, path):
        out = list(self.lines)
        for node in self.objects:
            out.append("object %d GameObject" % node["go"])
            out.append("  int32 m_Component %d" % (1 + len(node["comps"])))
            out.append("  int32 first %d" % TRANSFORM)
            out.append("  pptr second 0 %d" % node["tr"])
            for cid, pid, _ in node["comps"]:
                out.append("  int32 first %d" % cid)
                out.append("  pptr second 0 %d" % pid)
            out.append("  uint32 m_Layer %d" % node["layer"])
            out.append('  string m_Name "%s"' % node["name"])
            out.append("  uint16 m_Tag 0")
            out.append("  bool m_IsActive 1")
            out.append("object %d Transform" % node["tr"])
            out.append("  pptr m_GameObject 0 %d" % node["go"])
            out.append("  quaternion m_LocalRotation %s" % " ".join(fmt(v) for v in node["rotation"]))
            out.append("  vector3 m_LocalPosition %s" % " ".join(fmt(v) for v in node["position"]))
            out.append("  vector3 m_LocalScale %s" % " ".join(fmt(v) for v in node["scale"]))
            out.append("  int32 m_Children %d" % len(node["children"]))
            for child in node["children"]:
                out.append("  pptr data 0 %d" % child["tr"])
            out.append("  pptr m_Father 0 %d" % (node["parent"]["tr"] if node["parent"] else 0))
            for cid, pid, body in node["comps"]:
                kind = {MESH_FILTER: "MeshFilter", MESH_RENDERER: "MeshRenderer", BEHAVIOUR: "RiziBehaviour"}[cid]
                out.append("object %d %s" % (pid, kind))
                out.append("  pptr m_GameObject 0 %d" % node["go"])
                out.extend(body() if callable(body) else body)
        with open(path, "w") as f:
            f.write("\n".join(out) + "\n")


def behaviour(script, fields):
    return lambda: ["  uint8 m_Enabled 1", "  align", "  pptr m_Script 0 %d" % script, '  string m_Name ""'] + fields()


def pptr_list(name, ids):
    return ["  int32 %s %d" % (name, len(ids))] + ["  pptr data 0 %d" % i for i in ids]


def renderer(material):
    return ["  bool m_Enabled 1", "  bool m_CastShadows 0", "  bool m_ReceiveShadows 0", "  uint8 m_LightmapIndex 255",
            "  float x 1", "  float y 1", "  float z 0", "  float w 0", "  int32 m_Materials 1",
            "  pptr data 0 %d" % material, "  int32 m_SubsetIndices 0", "  pptr m_StaticBatchRoot 0 0",
            "  bool m_UseLightProbes 0", "  align", "  pptr m_LightProbeAnchor 0 0", "  align",
            "  uint32 m_SortingLayerID 0", "  int16 m_SortingOrder 0", "  align"]


class Shared:
    """The scripts, quad mesh, tiled shader and the two materials of a terrain,
    written into its own block so that each file also stands alone in a bundle."""

    def __init__(self, prefab, prefab_name, art, tiling):
        self.scripts = {}
        for name in ("TerrainInfo", "TerrainStopPoint", "UnitStopPoint", "ActionPointInfo"):
            pid = prefab.take()
            self.scripts[name] = pid
            prefab.emit(["object %d RiziScript" % pid, '  string m_Name "%s"' % name, '  string m_Script ""',
                         '  string m_PathName "Assets/Scripts/Battle/%s.cs"' % name, "  int32 m_ExecutionOrder 0",
                         "  uint32 m_PropertiesHash 0", '  string m_ClassName "%s"' % name,
                         '  string m_Namespace ""', '  string m_AssemblyName "Morva.dll"',
                         "  bool m_IsEditorScript 0", "  align"])
        self.mesh = prefab.take()
        mesh = demo_object("object 100 Mesh")
        mesh[0] = '  string m_Name "TerrainQuad"'
        prefab.emit(["object %d Mesh" % self.mesh] + mesh)
        # The ground and the wall wear the terrain's pictures (TILED_SHADER, one texture
        # each, repeated over the quad as _Tiling says); with the generated art those
        # textures are the two flat colours. They are the backdrop: drawn first and
        # writing no depth, so that no unit is ever cut by the ground it stands on (a unit
        # scaled or moved below it in a heroic rush, an attacker at a lower point).
        self.tiled_shader = prefab.take()
        prefab.emit(["object %d Shader" % self.tiled_shader, '  string m_Name "TerrainTiled.shader"',
                     '  string m_Script "%s"' % escape(TILED_SHADER), '  string m_PathName ""',
                     "  int32 m_Dependencies 0", "  bool m_ShaderIsBaked 0", "  align"])
        self.materials = {}
        for name, colour in (("TerrainGround", GROUND_COLOUR), ("TerrainWall", WALL_COLOUR)):
            pid, texture = prefab.take(), prefab.take()
            self.materials[name] = pid
            kind = "ground" if name == "TerrainGround" else "wall"
            w, h = TILE_TEXTURE
            pictures = art[kind]
            prefab.emit(['atlas %s_%s "%d %d; picture 0 0 %d %d %s 255 flat %s"' % (
                             prefab_name, kind, w, h, w, h, " ".join(str(round(v * 255)) for v in colour[:3]), pictures),
                         "object %d Texture2D" % texture, '  string m_Name "%s_%s"' % (prefab_name, kind),
                         "  atlastexture %s_%s" % (prefab_name, kind)])
            prefab.emit(["object %d Material" % pid, '  string m_Name "%s"' % name,
                         "  pptr m_Shader 0 %d" % self.tiled_shader,
                         "  int32 m_ShaderKeywords 0", "  int32 m_CustomRenderQueue -1", "  int32 m_TexEnvs 1",
                         '  string first "_MainTex"', "  pptr m_Texture 0 %d" % texture, "  float x 1", "  float y 1",
                         "  float x 0", "  float y 0",
                         "  int32 m_Floats 0", "  int32 m_Colors 2", '  string first "_Color"', "  color second 1 1 1 1",
                         '  string first "_Tiling"', "  color second %s" % " ".join(fmt(v) for v in tiling[kind])])


def escape(text):
    return text.replace('"', '\\"').replace("\n", "\\n")


GROUND_COLOUR = (0.46, 0.38, 0.24, 1)
WALL_COLOUR = (0.30, 0.40, 0.55, 1)
# A terrain texture: a whole number of hex periods (108 x 72 pixels), so that it repeats
# without a seam.
TILE_TEXTURE = (432, 288)
# World units one repeat of a terrain texture covers (the wall's, further from the
# cameras, larger).
TILE_UNITS = {"ground": 8.0, "wall": 24.0}


def hexes(base, overlays=()):
    """A hex map of the art set's terrain tile `base` with pictures over some hexes
    (clear of the texture's edges, so that its repeats meet)."""
    return "hex terrain/%s pad 0" % base + "".join(" over terrain/%s %d %d" % o for o in overlays)


# The ground and the back wall of each battle terrain, by zone: a grassland with a wood
# behind it (the prologue's), a cave, a crypt and the arena's sand before a castle wall.
TERRAIN_ART = {
    "OldharthTerrain0001": {
        "ground": hexes("grass/green.png", (("embellishments/flowers-mixed.png", 1, 1),
                                            ("embellishments/flowers-mixed2.png", 5, 2))),
        "wall": hexes("grass/green.png", tuple(("forest/pine-tile.png", c, r) for c in range(1, 7) for r in (1, 2))),
    },
    "terrain_cave": {
        "ground": hexes("cave/floor6.png", (("cave/earthy-hills-variation.png", 2, 1),)),
        "wall": hexes("cave/earthy-floor.png", tuple(("cave/earthy-hills-variation2.png", c, r)
                                                     for c in range(1, 7) for r in (1, 2))),
    },
    "terrain_crypt": {
        "ground": hexes("interior/stone-ancient.png", (("interior/stone-ancient3.png", 2, 1),
                                                       ("interior/stone-ancient5.png", 5, 2))),
        "wall": hexes("interior/stone-ancient2.png", (("interior/stone-ancient4.png", 2, 1),
                                                      ("interior/stone-ancient6.png", 4, 2))),
    },
    "Arena_Map": {
        "ground": hexes("sand/beach.png", (("embellishments/rocks.png", 2, 1),)),
        "wall": hexes("hills/dry.png", (("mountains/dry-tile.png", 1, 1), ("hills/desert.png", 3, 1),
                                        ("mountains/dry-tile.png", 5, 2), ("hills/desert.png", 2, 2))),
    },
}

# The tiled backdrop: the texture repeated _Tiling.xy times over the quad (by its texture
# coordinates, which batching keeps), drawn first and writing no depth (as the flat-colour one).
TILED_SHADER = """Shader "Morva/Terrain Tiled" {
    Properties {
        _MainTex ("Base (RGB)", 2D) = "white" {}
        _Color ("Color", Color) = (1, 1, 1, 1)
        _Tiling ("Tiling", Vector) = (1, 1, 0, 0)
    }
    SubShader {
        Tags { "RenderType" = "Opaque" "Queue" = "Background" }
        Pass {
            ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _Tiling;
varying highp vec2 xlv_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _Tiling.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying highp vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = texture2D(_MainTex, fract(xlv_TEXCOORD0)) * _Color; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _Tiling;
out highp vec2 xlv_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _Tiling.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
in highp vec2 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = texture(_MainTex, fract(xlv_TEXCOORD0)) * _Color; }
#endif
"
                }
            }
        }
    }
    Fallback Off
}
"""


def slot_offset(side, slot, name=""):
    """A formation slot's place beside its stop point: three columns (front nearest
    the other side) of two rows. The odd row stands behind the even one, higher on
    the screen and further out, so that no unit of a full side hides another (the
    cameras look along z: a place that differed in depth alone would draw its unit
    over its neighbour's); a terrain may set its own rows and give a place more room."""
    own = FORMATIONS.get(name, {})
    shift, rise = own.get("row_shift", ROW_SHIFT), own.get("row_rise", ROW_RISE)
    depth = own.get("row_depth", ROW_DEPTH)
    front, spacing = own.get("column_front", COLUMN_FRONT), own.get("column_spacing", COLUMN_SPACING)
    column, row = slot // 2, slot % 2
    reach = front + spacing * column + shift * row + own.get("room", ROOM).get((side, slot), 0.0)
    x = -reach if side == "player" else reach
    return (x, rise * row, depth[row])


def terrain(name, first_id, stops, quest=True):
    header = [
        "The battle terrain %s (Terrains/%s, TerrainInfo), written by scripts/terrain_prefabs.py:" % (name, name),
        "%d stop point%s %g units apart along x, each with six player, six opponent and one camera" % (
            stops, "s" if stops > 1 else "", STOP_SPACING),
        "action point; %s" % ("the player points of stop point 1 reach stop point 2 by a run, a short hop and a fall;"
                              if quest and stops > 2 else "no waypoints;"),
        "a ground strip and a back wall wearing the art set's terrain tiles (two flat colours with",
        "the generated art). Path ids %d-%d." % (first_id, first_id + 299),
    ]
    p = Prefab(first_id, header)
    # The wall stands far enough behind the back row that the row's raised units
    # still stand on the ground, and reaches past the screen's edges (and above its
    # top) at the first and the last stop point.
    left, right = -45.0, STOP_SPACING * (stops - 1) + 45.0
    half = (right - left) / 2.0
    near, back = -20.0, WALL_Z
    wall_half_height = 11.05
    ground_scale = (half, (back - near) / 2.0, 1)
    wall_scale = (half, wall_half_height, 1)
    # The quad spans -1..1 in its own space (texture coordinates 0..1): one repeat every
    # TILE_UNITS world units.
    tiling = {kind: (2 * scale[0] / TILE_UNITS[kind], 2 * scale[1] / TILE_UNITS[kind], 0, 0)
              for kind, scale in (("ground", ground_scale), ("wall", wall_scale))}
    shared = Shared(p, name, TERRAIN_ART[name], tiling)
    stop_nodes = []
    root = p.game_object(name, (0, 0, 0), None, [(BEHAVIOUR, lambda: [])])
    for s in range(stops):
        x = STOP_SPACING * s
        stop = p.game_object("StopPoint%d" % s, (x, 0, 0), root, [(BEHAVIOUR, lambda: [])])
        stop_nodes.append(stop)
        stop["points"] = {"player": [], "opponent": []}
        for side in ("player", "opponent"):
            for slot in range(6):
                dx, dy, dz = slot_offset(side, slot, name)
                point = p.game_object("%s%d" % ("Player" if side == "player" else "Opponent", slot), (dx, dy, dz),
                                      stop, [(BEHAVIOUR, lambda: [])])
                point["waypoints"] = []
                if quest and side == "player" and s == 1 and stops > 2:
                    # Through (6, 0) where a short hop over a stone starts, landing at
                    # (8, 0), then on to stop point 2. The hop's arc (at the march speed
                    # under the terrain control's gravity) stays low enough that the back
                    # row's feet stay on the ground band: units walk on the ground.
                    for k, (wx, wy, kind) in enumerate(((6.0, 0.0, HOP), (8.0, 0.0, FALL))):
                        w = p.game_object("Waypoint%d" % k, (wx, wy, 0), point, [(BEHAVIOUR, lambda: [])])
                        w["kind"] = kind
                        point["waypoints"].append(w)
                stop["points"][side].append(point)
        camera = p.game_object("Camera", CAMERA_POINTS.get(name, CAMERA_POINT), stop, [(BEHAVIOUR, lambda: [])])
        camera["waypoints"] = []
        stop["camera"] = camera

    # The ground strip (a quad turned flat) and the back wall behind the units. The
    # ground reaches from the wall (WALL_Z) well in front of the cameras (z -20), so a
    # camera that closes in on a unit still sees ground below it, not the void.
    flat = (math.sin(math.pi / 4), 0, 0, math.cos(math.pi / 4))
    for label, position, rotation, scale, material in (
            ("Ground", (left + half, -0.05, (near + back) / 2.0), flat, ground_scale, "TerrainGround"),
            ("BackWall", (left + half, wall_half_height - 0.05, back), (0, 0, 0, 1), wall_scale, "TerrainWall")):
        p.game_object(label, position, root,
                      [(MESH_FILTER, ["  pptr m_Mesh 0 %d" % shared.mesh]),
                       (MESH_RENDERER, renderer(shared.materials[material]))],
                      rotation=rotation, scale=scale, layer=LAYER)

    # The scripts' fields, now that every path id is known.
    def set_body(node, script, fields):
        cid, pid, _ = node["comps"][0]
        node["comps"][0] = (cid, pid, behaviour(shared.scripts[script], fields))

    set_body(root, "TerrainInfo", lambda: pptr_list("m_unitStopPoints", [n["go"] for n in stop_nodes]) +
             ["  pptr m_FxParent 0 0", "  pptr m_shopPeddlerWaypoint 0 0"])
    for s, stop in enumerate(stop_nodes):
        stop_component = stop["comps"][0][1]
        following = stop_nodes[s + 1]["comps"][0][1] if s + 1 < len(stop_nodes) else 0
        set_body(stop, "TerrainStopPoint",
                 lambda stop=stop, following=following:
                 ["  pptr m_cameraActionPoints 0 %d" % stop["camera"]["go"],
                  "  pptr m_nextTerrainStopPoint 0 %d" % following] +
                 pptr_list("m_playerActionPoints", [n["go"] for n in stop["points"]["player"]]) +
                 pptr_list("m_opponentActionPoints", [n["go"] for n in stop["points"]["opponent"]]))
        for point in stop["points"]["player"] + stop["points"]["opponent"] + [stop["camera"]]:
            set_body(point, "UnitStopPoint",
                     lambda point=point: pptr_list("m_actionPointList", [w["go"] for w in point["waypoints"]]))
            for w in point["waypoints"]:
                set_body(w, "ActionPointInfo",
                         lambda w=w, sc=stop_component: ["  pptr m_terrainStopPoint 0 %d" % sc,
                                                         "  int32 m_terrainActionType %d" % w["kind"]])
    assert p.next_id < first_id + 300, name
    p.write(os.path.join(OUT, name + ".txt"))


def main():
    os.makedirs(OUT, exist_ok=True)
    # The quest terrains of the development server's dungeons, the default terrain
    # and the arena map.
    terrain("terrain_cave", 38000, 4)
    terrain("terrain_crypt", 38300, 4)
    terrain("OldharthTerrain0001", 38600, 4)
    terrain("Arena_Map", 38900, 1, quest=False)


if __name__ == "__main__":
    main()
