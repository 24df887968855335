#!/usr/bin/env python3
"""Writes the terrain bundle's placeholder textures into its main data.

    terrain_textures.py content/terrain/mainData.txt

Objects 400-449 are replaced, or added before the "# The terrain asset." line:
400 "Grass" and 401 "Rock", the two splats (32 x 32 RGBA32 with a little deterministic
noise); 410 "SplatAlpha 0", the alphamap (32 x 32 ARGB32): the rock's weight in G
rising from 0 at height 11 to 1 at height 13 of the hill (2 + 16 * max(0, 1 - r*r)) and
on its steepest rim, the grass's in R the rest; 420 "GrassBlade", the grass detail
texture (16 x 16 RGBA32, a green-yellow tuft over transparent texels). All readable,
without mip maps.
"""
import math
import re
import sys

ALPHA_SIZE = 32


def hill(u, v):
    r2 = (2 * u - 1) ** 2 + (2 * v - 1) ** 2
    return 2 + 16 * max(0.0, 1 - r2)


def noise(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 144665) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFF) / 255.0


def splat(base, seed):
    out = bytearray()
    for y in range(32):
        for x in range(32):
            f = 0.85 + 0.3 * noise(x, y, seed)
            out += bytes(min(255, int(c * f)) for c in base) + b"\xff"
    return bytes(out)


def alphamap():
    out = bytearray()
    step = 1.0 / (ALPHA_SIZE - 1)
    for y in range(ALPHA_SIZE):
        for x in range(ALPHA_SIZE):
            u, v = x * step, y * step
            h = hill(u, v)
            # Slope per world unit over the 64-unit terrain.
            dh = math.hypot(hill(u + 0.01, v) - hill(u - 0.01, v), hill(u, v + 0.01) - hill(u, v - 0.01)) / (
                0.02 * 64)
            rock = max(min(max((h - 11) / 2, 0), 1), min(max((dh - 0.9) / 0.1, 0), 1))
            g = int(round(rock * 255))
            out += bytes([0, 255 - g, g, 0])  # A, R, G, B: splats 2 and 3 weigh nothing
    return bytes(out)


def grass_blade():
    out = bytearray()
    for y in range(16):
        for x in range(16):
            # Three blades from the bottom row up, thinning towards the top.
            inside = False
            for cx, lean in ((4, 0.15), (8, -0.05), (12, -0.2)):
                centre = cx + lean * y
                width = 1.8 * (1 - y / 16.0) + 0.3
                if abs(x + 0.5 - centre) < width:
                    inside = True
            t = y / 15.0
            colour = (int(120 + 90 * t), int(200 + 30 * t), int(40 + 20 * t))
            out += bytes(colour) + (b"\xff" if inside else b"\x00")
    return bytes(out)


def texture_row(path_id, name, size, fmt, data):
    return "".join([
        "object %d Texture2D\n" % path_id,
        '  string m_Name "%s"\n' % name,
        "  int32 m_Width %d\n" % size,
        "  int32 m_Height %d\n" % size,
        "  int32 m_CompleteImageSize %d\n" % len(data),
        "  int32 m_TextureFormat %d\n" % fmt,
        "  bool m_MipMap 0\n",
        "  bool m_IsReadable 1\n",
        "  bool m_ReadAllowed 1\n",
        "  align\n",
        "  int32 m_ImageCount 1\n",
        "  int32 m_TextureDimension 2\n",
        "  int32 m_FilterMode 1\n",
        "  int32 m_Aniso 1\n",
        "  float m_MipBias 0\n",
        "  int32 m_WrapMode %d\n" % (1 if name.startswith("SplatAlpha") or name == "GrassBlade" else 0),
        "  int32 m_LightmapFormat 0\n",
        "  int32 m_ColorSpace 0\n",
        "  int32 imageData %d\n" % len(data),
        "  bytes imageBytes %s\n" % data.hex(),
        "  align\n",
    ])


def main():
    path = sys.argv[1]
    lines = open(path).read().splitlines(keepends=True)
    kept, skipping = [], False
    for line in lines:
        m = re.match(r"object (\d+) ", line)
        if m:
            skipping = 400 <= int(m.group(1)) < 450
        elif line.startswith("#") or line.startswith("terraindata"):
            skipping = False
        if not skipping:
            kept.append(line)
    rows = ("# The splats, the alphamap and the grass texture (terrain_textures.py writes these rows).\n" +
            texture_row(400, "Grass", 32, 4, splat((70, 140, 45), 1)) +
            texture_row(401, "Rock", 32, 4, splat((125, 92, 62), 2)) +
            texture_row(410, "SplatAlpha 0", ALPHA_SIZE, 5, alphamap()) +
            texture_row(420, "GrassBlade", 16, 4, grass_blade()))
    kept = [line for line in kept if not line.startswith("# The splats, the alphamap")]
    at = next(i for i, line in enumerate(kept) if line.startswith("# The terrain asset."))
    kept[at:at] = [rows]
    open(path, "w").write("".join(kept))


if __name__ == "__main__":
    main()
