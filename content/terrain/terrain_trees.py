#!/usr/bin/env python3
"""Writes the terrain bundle's tree prototype and wind into its main data.

    terrain_trees.py content/terrain/mainData.txt

Objects 500-549 are replaced, or added before the "# The terrain asset." line:
500 "Pine", the tree mesh (positions and normals; sub-mesh 0 a dark-green cone from
height 0.8 to 4.6 of radius 0.9, sub-mesh 1 a brown trunk from 0 to 0.8 of radius 0.18, both
12-sided); 501 "Pine Needles" and 502 "Pine Bark", its two materials on the built-in
"Nature/Tree Simple Lit" shader (file 1, object 10808); 510 the "Pine" prefab (inactive:
the terrain draws it) with its mesh filter, renderer, Tree component and a capsule
collider round the trunk; 520 "Wind", a directional wind zone turned to blow along +x.
"""
import math
import re
import struct
import sys

SIDES = 12


def cone():
    """Side triangles of the cone: apex and base ring, outward normals."""
    vertices, normals, indices = [], [], []
    radius, low, high = 0.9, 0.8, 4.6
    slope = radius / (high - low)
    for i in range(SIDES):
        a0 = 2 * math.pi * i / SIDES
        a1 = 2 * math.pi * (i + 1) / SIDES
        am = (a0 + a1) / 2
        n = (math.cos(am), slope, math.sin(am))
        length = math.sqrt(sum(c * c for c in n))
        n = tuple(c / length for c in n)
        base = len(vertices)
        vertices += [(radius * math.cos(a0), low, radius * math.sin(a0)), (0.0, high, 0.0),
                     (radius * math.cos(a1), low, radius * math.sin(a1))]
        normals += [n, n, n]
        indices += [base, base + 1, base + 2]
    # The underside.
    centre = len(vertices)
    vertices.append((0.0, low, 0.0))
    normals.append((0.0, -1.0, 0.0))
    ring = len(vertices)
    for i in range(SIDES):
        a = 2 * math.pi * i / SIDES
        vertices.append((radius * math.cos(a), low, radius * math.sin(a)))
        normals.append((0.0, -1.0, 0.0))
    for i in range(SIDES):
        indices += [centre, ring + (i + 1) % SIDES, ring + i]
    return vertices, normals, indices


def trunk(first):
    vertices, normals, indices = [], [], []
    radius, low, high = 0.18, 0.0, 0.8
    for i in range(SIDES):
        a = 2 * math.pi * i / SIDES
        n = (math.cos(a), 0.0, math.sin(a))
        vertices += [(radius * n[0], low, radius * n[2]), (radius * n[0], high, radius * n[2])]
        normals += [n, n]
    for i in range(SIDES):
        b0, b1 = 2 * i, 2 * ((i + 1) % SIDES)
        indices += [first + b0, first + b0 + 1, first + b1 + 1, first + b0, first + b1 + 1, first + b1]
    return vertices, normals, indices


def box(points):
    low = [min(p[i] for p in points) for i in range(3)]
    high = [max(p[i] for p in points) for i in range(3)]
    return [(low[i] + high[i]) / 2 for i in range(3)], [(high[i] - low[i]) / 2 for i in range(3)]


def fmt(v):
    return ("%.6f" % v).rstrip("0").rstrip(".") if v != int(v) else str(int(v))


def floats(values):
    return "".join(("  float %s %s\n" % (n, fmt(v))) for n, v in zip("xyz", values))


def mesh_row():
    cv, cn, ci = cone()
    tv, tn, ti = trunk(len(cv))
    vertices, normals = cv + tv, cn + tn
    subs = [(0, len(ci), 0, len(cv), box(cv)), (len(ci) * 2, len(ti), len(cv), len(tv), box(tv))]
    index_bytes = struct.pack("<%dH" % (len(ci) + len(ti)), *(ci + ti))
    vertex_bytes = b"".join(struct.pack("<6f", *(v + n)) for v, n in zip(vertices, normals))
    centre, extent = box(vertices)
    out = ["object 500 Mesh\n", '  string m_Name "Pine"\n', "  uint32 m_SubMeshes 2\n"]
    for first_byte, count, first_vertex, vertex_count, (c, e) in subs:
        out += ["  uint32 firstByte %d\n" % first_byte, "  uint32 indexCount %d\n" % count, "  int32 topology 0\n",
                "  uint32 firstVertex %d\n" % first_vertex, "  uint32 vertexCount %d\n" % vertex_count]
        out += [floats(c), floats(e)]
    out += ["  uint32 vertices 0\n", "  uint32 shapes 0\n", "  uint32 channels 0\n", "  uint32 fullWeights 0\n",
            "  uint32 m_BindPose 0\n", "  uint32 m_BoneNameHashes 0\n", "  uint32 m_RootBoneNameHash 0\n",
            "  uint8 m_MeshCompression 0\n", "  uint8 m_StreamCompression 0\n", "  bool m_IsReadable 1\n",
            "  bool m_KeepVertices 0\n", "  bool m_KeepIndices 0\n", "  align\n",
            "  uint32 m_IndexBuffer %d\n" % len(index_bytes), "  bytes data %s\n" % index_bytes.hex(), "  align\n",
            "  uint32 m_Skin 0\n", "  uint32 m_CurrentChannels 3\n", "  uint32 m_VertexCount %d\n" % len(vertices),
            "  uint32 m_Channels 6\n", "  bytes position 00000003\n", "  bytes normal 000c0003\n",
            "  bytes color 00000000\n", "  bytes uv0 00000000\n", "  bytes uv1 00000000\n",
            "  bytes tangent 00000000\n", "  uint32 m_Streams 4\n",
            "  uint32 channelMask 3\n", "  uint32 offset 0\n", "  uint8 stride 24\n", "  uint8 dividerOp 0\n",
            "  uint16 frequency 0\n"]
    for _ in range(3):
        out += ["  uint32 channelMask 0\n", "  uint32 offset 0\n", "  uint8 stride 0\n", "  uint8 dividerOp 0\n",
                "  uint16 frequency 0\n"]
    out += ["  uint32 m_DataSize %d\n" % len(vertex_bytes), "  bytes data %s\n" % vertex_bytes.hex(), "  align\n"]
    for _ in range(5):
        out += ["  uint32 m_NumItems 0\n", "  float m_Range 0\n", "  float m_Start 0\n", "  uint32 m_Data 0\n",
                "  uint8 m_BitSize 0\n", "  align\n"]
    for _ in range(6):
        out += ["  uint32 m_NumItems 0\n", "  uint32 m_Data 0\n", "  uint8 m_BitSize 0\n", "  align\n"]
    out += [floats(centre), floats(extent), "  int32 m_MeshUsageFlags 0\n"]
    return "".join(out)


def material_row(path_id, name, colour):
    return "".join([
        "object %d Material\n" % path_id, '  string m_Name "%s"\n' % name, "  pptr m_Shader 1 10808\n",
        "  int32 m_ShaderKeywords 0\n", "  int32 m_CustomRenderQueue -1\n", "  int32 m_TexEnvs 0\n",
        "  int32 m_Floats 1\n", '  string first "_Cutoff"\n', "  float second 0.5\n",
        "  int32 m_Colors 1\n", '  string first "_Color"\n', "  color second %s 1\n" % " ".join(map(fmt, colour))])


PREFAB = """object 510 GameObject
  int32 m_Component 5
  int32 first 4
  pptr second 0 511
  int32 first 33
  pptr second 0 512
  int32 first 23
  pptr second 0 513
  int32 first 193
  pptr second 0 514
  int32 first 136
  pptr second 0 515
  uint32 m_Layer 0
  string m_Name "Pine"
  uint16 m_Tag 0
  bool m_IsActive 0
object 511 Transform
  pptr m_GameObject 0 510
  quaternion m_LocalRotation 0 0 0 1
  vector3 m_LocalPosition 0 0 0
  vector3 m_LocalScale 1 1 1
  int32 m_Children 0
  pptr m_Father 0 0
object 512 MeshFilter
  pptr m_GameObject 0 510
  pptr m_Mesh 0 500
object 513 MeshRenderer
  pptr m_GameObject 0 510
  bool m_Enabled 1
  bool m_CastShadows 1
  bool m_ReceiveShadows 1
  uint8 m_LightmapIndex 255
  float x 1
  float y 1
  float z 0
  float w 0
  int32 m_Materials 2
  pptr data 0 501
  pptr data 0 502
  int32 m_SubsetIndices 0
  pptr m_StaticBatchRoot 0 0
  bool m_UseLightProbes 0
  align
  pptr m_LightProbeAnchor 0 0
  align
  uint32 m_SortingLayerID 0
  int16 m_SortingOrder 0
  align
object 514 Tree
  pptr m_GameObject 0 510
object 515 CapsuleCollider
  pptr m_GameObject 0 510
  pptr m_Material 0 0
  bool m_IsTrigger 0
  bool m_Enabled 1
  align
  float m_Radius 0.25
  float m_Height 5
  int32 m_Direction 1
  vector3 m_Center 0 2.5 0
object 520 GameObject
  int32 m_Component 2
  int32 first 4
  pptr second 0 521
  int32 first 182
  pptr second 0 522
  uint32 m_Layer 0
  string m_Name "Wind"
  uint16 m_Tag 0
  bool m_IsActive 1
object 521 Transform
  pptr m_GameObject 0 520
  quaternion m_LocalRotation 0 0.7071068 0 0.7071068
  vector3 m_LocalPosition 32 20 32
  vector3 m_LocalScale 1 1 1
  int32 m_Children 0
  pptr m_Father 0 0
object 522 WindZone
  pptr m_GameObject 0 520
  uint8 m_Enabled 1
  align
  int32 m_Mode 0
  float m_Radius 20
  float m_WindMain 1
  float m_WindTurbulence 0.3
  float m_WindPulseMagnitude 0.5
  float m_WindPulseFrequency 0.05
"""


def main():
    path = sys.argv[1]
    lines = open(path).read().splitlines(keepends=True)
    kept, skipping = [], False
    for line in lines:
        m = re.match(r"object (\d+) ", line)
        if m:
            skipping = 500 <= int(m.group(1)) < 550
        elif line.startswith("#") or line.startswith("terraindata"):
            skipping = False
        if not skipping:
            kept.append(line)
    kept = [line for line in kept if not line.startswith("# The pine tree prototype")]
    rows = ("# The pine tree prototype and the wind (terrain_trees.py writes these rows).\n" + mesh_row() +
            material_row(501, "Pine Needles", (0.12, 0.32, 0.12)) + material_row(502, "Pine Bark", (0.4, 0.26, 0.14)) +
            PREFAB)
    at = next(i for i, line in enumerate(kept) if line.startswith("# The terrain asset."))
    kept[at:at] = [rows]
    open(path, "w").write("".join(kept))


if __name__ == "__main__":
    main()
