#!/usr/bin/env python3
"""Writes the tile map bundle's scene into its main data.

    tilemap_layout.py content/tilemap/mainData.txt

Everything after the line "# Objects below are written by tilemap_layout.py." is
replaced: the kit's shader, the tile atlas with its texture, material and collection,
the scripts, the camera, the data asset and the two maps, whose layer stores and
colour chunks are written cell by cell here (a chunk's tiles row by row, -1 for an
empty cell; a colour chunk's points row by row with the points on its far edges).
"""
import sys

MARKER = "# Objects below are written by tilemap_layout.py."
FLIP_X, FLIP_Y, ROT_90 = 0x01000000, 0x02000000, 0x04000000
BRICK, WATER, GLYPH = 0, 1, 2
HASH_GROUND, HASH_DECOR = 1001, 1002


def script(path_id, name, assembly, path):
    return f"""object {path_id} RiziScript
  string m_Name "{name}"
  string m_Script ""
  string m_PathName "{path}"
  int32 m_ExecutionOrder 0
  uint32 m_PropertiesHash 0
  string m_ClassName "{name}"
  string m_Namespace ""
  string m_AssemblyName "{assembly}"
  bool m_IsEditorScript 0
  align
"""


def game_object(path_id, name, components, active=1):
    lines = [f"object {path_id} GameObject", f"  int32 m_Component {len(components)}"]
    for class_id, pid in components:
        lines += [f"  int32 first {class_id}", f"  pptr second 0 {pid}"]
    lines += ["  uint32 m_Layer 0", f'  string m_Name "{name}"', "  uint16 m_Tag 0", f"  bool m_IsActive {active}"]
    return "\n".join(lines) + "\n"


def transform(path_id, go, position):
    return f"""object {path_id} Transform
  pptr m_GameObject 0 {go}
  quaternion m_LocalRotation 0 0 0 1
  vector3 m_LocalPosition {position[0]} {position[1]} {position[2]}
  vector3 m_LocalScale 1 1 1
  int32 m_Children 0
  pptr m_Father 0 0
"""


def layer_store(hash_, width, height, div, cells):
    """One stored layer: cells maps (x, y) to a raw tile."""
    cols, rows = (width + div - 1) // div, (height + div - 1) // div
    out = [f"  int32 hash {hash_}", f"  int32 chunks {cols * rows}"]
    for cy in range(rows):
        for cx in range(cols):
            ids = []
            for ly in range(div):
                for lx in range(div):
                    ids.append(cells.get((cx * div + lx, cy * div + ly), -1))
            if all(v == -1 for v in ids):
                ids = []
            out.append(f"  int32 spriteIds {len(ids)}")
            out += [f"  int32 data {v}" for v in ids]
            out += ["  pptr gameObject 0 0", "  pptr mesh 0 0", "  pptr meshCollider 0 0",
                    "  pptr colliderMesh 0 0", "  int32 edgeColliders 0"]
    out += [f"  int32 width {width}", f"  int32 height {height}", f"  int32 numColumns {cols}",
            f"  int32 numRows {rows}", f"  int32 divX {div}", f"  int32 divY {div}", "  pptr gameObject 0 0"]
    return out


def color_channel(width, height, div, points, clear=(1, 1, 1, 1)):
    """The colour grid: points maps (x, y) to 8-bit RGBA; every chunk holding a painted
    point gets all its points, the others none (as painting point by point leaves them)."""
    cols, rows = (width + div - 1) // div, (height + div - 1) // div
    clear8 = tuple(round(c * 255) for c in clear)
    out = [f"  color clearColor {' '.join(str(c) for c in clear)}"]
    if not points:
        out.append("  int32 chunks 0")
    else:
        out.append(f"  int32 chunks {cols * rows}")
        for cy in range(rows):
            for cx in range(cols):
                mine = [points.get((cx * div + lx, cy * div + ly)) for ly in range(div + 1) for lx in range(div + 1)]
                if all(p is None for p in mine):
                    out.append("  int32 colors 0")
                    continue
                out.append(f"  int32 colors {len(mine)}")
                for p in mine:
                    r, g, b, a = p if p is not None else clear8
                    out += [f"  uint8 r {r}", f"  uint8 g {g}", f"  uint8 b {b}", f"  uint8 a {a}"]
    out += [f"  int32 numColumns {cols}", f"  int32 numRows {rows}", f"  int32 divX {div}", f"  int32 divY {div}"]
    return out


def tile_map(path_id, go, name, width, height, div, stores, colors, edit_mode):
    lines = [f"object {path_id} RiziBehaviour", f"  pptr m_GameObject 0 {go}", "  uint8 m_Enabled 1", "  align",
             "  pptr m_Script 0 121", '  string m_Name ""', '  string editorDataGUID ""', "  pptr data 0 220",
             "  pptr renderData 0 0", "  pptr spriteCollection 0 212", "  int32 spriteCollectionKey 1",
             f"  int32 width {width}", f"  int32 height {height}", f"  int32 partitionSizeX {div}",
             f"  int32 partitionSizeY {div}", f"  int32 layers {len(stores)}"]
    for hash_, cells in stores:
        lines += layer_store(hash_, width, height, div, cells)
    lines += color_channel(width, height, div, colors)
    lines += ["  pptr prefabsRoot 0 0", "  int32 tilePrefabsList 0", f"  bool _inEditMode {edit_mode}", "  align",
              '  string serializedMeshPath ""']
    return "\n".join(lines) + "\n"


def layer_info(name, hash_, z):
    return [f'  string name "{name}"', f"  int32 hash {hash_}", "  bool useColor 1", "  align",
            "  bool generateCollider 1", "  align", f"  float z {z}", "  int32 vantaLayer 0",
            '  string sortingLayerName ""', "  int32 sortingOrder 0", "  bool skipMeshGeneration 0", "  align",
            "  pptr physicMaterial 0 0", "  pptr physicsMaterial2D 0 0"]


def scene():
    parts = []
    parts.append("""# The kit's shader.
object 100 Shader
  string m_Name "BlendVertexColor.shader"
  file m_Script "../sprites/shaders/BlendVertexColor.shader"
  string m_PathName ""
  int32 m_Dependencies 0
  bool m_ShaderIsBaked 0
  align
# The tiles' atlas: 32-texel cells, brick and water flat, the glyph blue with a white F.
atlas tiles "96 32; brick 0 0 32 32 200 120 80 255 flat; water 32 0 32 32 0 0 255 255 flat; glyph 64 0 32 32 0 0 255 255 flat label F"
object 110 Texture2D
  string m_Name "TileAtlas"
  atlastexture tiles
object 111 Material
  string m_Name "TileAtlas"
  pptr m_Shader 0 100
  int32 m_ShaderKeywords 0
  int32 m_CustomRenderQueue -1
  int32 m_TexEnvs 1
  string first "_MainTex"
  pptr m_Texture 0 110
  float x 1
  float y 1
  float x 0
  float y 0
  int32 m_Floats 0
  int32 m_Colors 0
# The scripts.
""")
    parts.append(script(120, "sk2dSpriteCollectionData", "MorvaKits.dll", "Assets/Sprites/sk2dSpriteCollectionData.cs"))
    parts.append(script(121, "sk2dTileMap", "MorvaKits.dll", "Assets/Sprites/TileMap/sk2dTileMap.cs"))
    parts.append(script(122, "sk2dTileMapData", "MorvaKits.dll", "Assets/Sprites/TileMap/sk2dTileMapData.cs"))
    parts.append(script(123, "TileMapDemo", "Morva.dll", "Assets/Scripts/Demo/TileMapDemo.cs"))
    parts.append("# The camera: orthographic, size 4, at (5.5, 3.5), clearing to black.\n")
    parts.append(game_object(200, "Camera", [(4, 201), (20, 202)]))
    parts.append(transform(201, 200, (5.5, 3.5, -10)))
    parts.append("""object 202 Camera
  pptr m_GameObject 0 200
  uint8 m_Enabled 1
  align
  uint32 m_ClearFlags 2
  float r 0
  float g 0
  float b 0
  float a 1
  float x 0
  float y 0
  float width 1
  float height 1
  float near 0.3
  float far 1000
  float fieldOfView 60
  bool orthographic 1
  align
  float orthographicSize 4
  float m_Depth -1
  uint32 m_Bits 4294967295
  int32 m_RenderingPath -1
  pptr m_TargetTexture 0 0
  uint32 m_TargetDisplay 0
  bool m_HDR 0
  bool m_OcclusionCulling 0
  align
  float m_StereoConvergence 10
  float m_StereoSeparation 0.022
""")
    parts.append("# The collection: one centred quad per atlas cell at 32 pixels per metre (brick 0, water 1,\n"
                 "# glyph 2), drawn with the atlas material.\n")
    parts.append(game_object(210, "Tiles", [(4, 211), (114, 212)]))
    parts.append(transform(211, 210, (0, 0, 0)))
    parts.append("""object 212 RiziBehaviour
  pptr m_GameObject 0 210
  uint8 m_Enabled 1
  align
  pptr m_Script 0 120
  string m_Name ""
  int32 version 3
  bool materialIdsValid 0
  align
  bool needMaterialInstance 0
  align
  spritedefinitions tiles 32 0 111
  bool premultipliedAlpha 0
  align
  pptr material 0 111
  int32 materials 1
  pptr data 0 111
  int32 textures 1
  pptr data 0 110
  int32 pngTextures 0
  int32 materialPngTextureId 0
  int32 textureFilterMode 0
  bool textureMipMaps 0
  align
  bool allowMultipleAtlases 0
  align
  string spriteCollectionGUID ""
  string spriteCollectionName "Tiles"
  string assetName ""
  bool loadable 0
  align
  float invOrthoSize 1
  float halfTargetHeight 160
  int32 buildKey 1
  string dataGuid ""
  bool managedSpriteCollection 0
  align
  bool hasPlatformData 0
  align
  int32 spriteCollectionPlatforms 0
  int32 spriteCollectionPlatformGUIDs 0
""")
    parts.append("# The data asset: 1 x 1 tiles from (-0.5, -0.5), layers Ground and Decor (0.1 nearer).\n")
    data = ["object 220 RiziBehaviour", "  pptr m_GameObject 0 0", "  uint8 m_Enabled 1", "  align",
            "  pptr m_Script 0 122", '  string m_Name "TileMapData"', "  vector3 tileSize 1 1 0",
            "  vector3 tileOrigin -0.5 -0.5 0", "  int32 tileType 0", "  int32 sortMethod 0", "  bool layersFixedZ 0",
            "  align", "  bool useSortingLayers 0", "  align", "  int32 tilePrefabs 3", "  pptr data 0 0",
            "  pptr data 0 0", "  pptr data 0 0", "  int32 tileInfo 0", "  int32 tileMapLayers 2"]
    data += layer_info("Ground", HASH_GROUND, 0.1) + layer_info("Decor", HASH_DECOR, 0.1)
    parts.append("\n".join(data) + "\n")

    ground = {(x, 0): BRICK for x in range(12)}
    decor = {(2, 4): GLYPH, (4, 4): GLYPH | FLIP_X, (6, 4): GLYPH | FLIP_Y, (8, 4): GLYPH | ROT_90}
    red = {(0, y): (255, 0, 0, 255) for y in range(9)}
    parts.append("# The map with TileMapDemo.\n")
    parts.append(game_object(300, "Map", [(4, 301), (114, 302), (114, 303)]))
    parts.append(transform(301, 300, (0, 0, 0)))
    parts.append(tile_map(302, 300, "Map", 12, 8, 4, [(HASH_GROUND, ground), (HASH_DECOR, decor)], red, 0))
    parts.append("""object 303 RiziBehaviour
  pptr m_GameObject 0 300
  uint8 m_Enabled 1
  align
  pptr m_Script 0 123
  string m_Name ""
""")
    parts.append("# A map stored in edit mode with one brick, out of sight at x 100.\n")
    parts.append(game_object(310, "Legacy", [(4, 311), (114, 312)]))
    parts.append(transform(311, 310, (100, 0, 0)))
    parts.append(tile_map(312, 310, "Legacy", 4, 4, 4, [(HASH_GROUND, {(1, 1): BRICK}), (HASH_DECOR, {})], {}, 1))
    return "".join(parts)


def main():
    path = sys.argv[1]
    with open(path) as f:
        text = f.read()
    head = text.split(MARKER)[0]
    with open(path, "w") as f:
        f.write(head + MARKER + "\n" + scene())


if __name__ == "__main__":
    main()
