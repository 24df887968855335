#!/usr/bin/env python3
"""Writes the tile map bundle's scenes.

    tilemap_layout.py content/tilemap

In mainData.txt everything after the line "# Objects below are written by
tilemap_layout.py." is replaced: the kit's shader, the tile atlas with its texture,
material and collection, the scripts, the camera, the data asset and the two maps of
level 0, whose layer stores and colour chunks are written cell by cell here (a
chunk's tiles row by row, -1 for an empty cell; a colour chunk's points row by row
with the points on its far edges). level1.txt (level 1, the colliders' scene) and
resources.txt (the resource file with the coin prefab and the props collection)
are written whole.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scene_text import game_object, ortho_camera, script  # noqa: E402

MARKER = "# Objects below are written by tilemap_layout.py."
FLIP_X, FLIP_Y, ROT_90 = 0x01000000, 0x02000000, 0x04000000
BRICK, WATER, GLYPH = 0, 1, 2
HASH_GROUND, HASH_DECOR = 1001, 1002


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


def tile_map(path_id, go, name, width, height, div, stores, colors, edit_mode, data=220, collection=212):
    lines = [f"object {path_id} RiziBehaviour", f"  pptr m_GameObject 0 {go}", "  uint8 m_Enabled 1", "  align",
             "  pptr m_Script 0 121", '  string m_Name ""', '  string editorDataGUID ""', f"  pptr data 0 {data}",
             "  pptr renderData 0 0", f"  pptr spriteCollection 0 {collection}", "  int32 spriteCollectionKey 1",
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


def camera():
    parts = []
    parts.append("# The camera: orthographic, size 4, at (5.5, 3.5), clearing to black.\n")
    parts.append(game_object(200, "Camera", [(4, 201), (20, 202)]))
    parts.append(transform(201, 200, (5.5, 3.5, -10)))
    parts.append(ortho_camera(202, 200, -1))
    return "".join(parts)


CAMERA = None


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
    parts.append(CAMERA)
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


SHADER = """object 100 Shader
  string m_Name "BlendVertexColor.shader"
  file m_Script "../sprites/shaders/BlendVertexColor.shader"
  string m_PathName ""
  int32 m_Dependencies 0
  bool m_ShaderIsBaked 0
  align
"""


def material(path_id, name, texture):
    return f"""object {path_id - 1} Texture2D
  string m_Name "{name}"
  atlastexture {texture}
object {path_id} Material
  string m_Name "{name}"
  pptr m_Shader 0 100
  int32 m_ShaderKeywords 0
  int32 m_CustomRenderQueue -1
  int32 m_TexEnvs 1
  string first "_MainTex"
  pptr m_Texture 0 {path_id - 1}
  float x 1
  float y 1
  float x 0
  float y 0
  int32 m_Floats 0
  int32 m_Colors 0
"""


def collection(path_id, go, atlas, ppm, mat, name, extra=""):
    return game_object(go, name, [(4, go + 1), (114, path_id)]) + transform(go + 1, go, (0, 0, 0)) + f"""object {path_id} RiziBehaviour
  pptr m_GameObject 0 {go}
  uint8 m_Enabled 1
  align
  pptr m_Script 0 120
  string m_Name ""
  int32 version 3
  bool materialIdsValid 0
  align
  bool needMaterialInstance 0
  align
  spritedefinitions {atlas} {ppm} 0 {mat}{extra}
  bool premultipliedAlpha 0
  align
  pptr material 0 {mat}
  int32 materials 1
  pptr data 0 {mat}
  int32 textures 1
  pptr data 0 {mat - 1}
  int32 pngTextures 0
  int32 materialPngTextureId 0
  int32 textureFilterMode 0
  bool textureMipMaps 0
  align
  bool allowMultipleAtlases 0
  align
  string spriteCollectionGUID ""
  string spriteCollectionName "{name}"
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
"""


def sprite(path_id, go, coll_file, coll, sprite_id, script=121):
    return f"""object {path_id} RiziBehaviour
  pptr m_GameObject 0 {go}
  uint8 m_Enabled 1
  align
  pptr m_Script 0 {script}
  string m_Name ""
  pptr collection {coll_file} {coll}
  color _color 1 1 1 1
  vector3 _scale 1 1 1
  int32 _spriteId {sprite_id}
  pptr boxCollider2D 0 0
  int32 polygonCollider2D 0
  int32 edgeCollider2D 0
  pptr boxCollider 0 0
  pptr meshCollider 0 0
  int32 meshColliderPositions 0
  pptr meshColliderMesh 0 0
  int32 renderLayer 0
"""


def mesh_parts(go, filter_id):
    return f"""object {filter_id} MeshFilter
  pptr m_GameObject 0 {go}
  pptr m_Mesh 0 0
object {filter_id + 1} MeshRenderer
  pptr m_GameObject 0 {go}
  bool m_Enabled 1
  bool m_CastShadows 0
  bool m_ReceiveShadows 0
  uint8 m_LightmapIndex 255
  float x 1
  float y 1
  float z 0
  float w 0
  int32 m_Materials 0
  int32 m_SubsetIndices 0
  pptr m_StaticBatchRoot 0 0
  bool m_UseLightProbes 0
  align
  pptr m_LightProbeAnchor 0 0
  align
  uint32 m_SortingLayerID 0
  int16 m_SortingOrder 0
  align
"""


def resources():
    parts = ["""# The tile map bundle's resource file (Data/resources.assets): the props collection (a
# red 32-texel crate and a yellow 24-texel coin face at 40 pixels per metre: 0.8 and
# 0.6 wide) and the prefab "Coin", a sprite of the coin face without a collider, placed
# by level 1's map on its coin tile.
version 9
engine "4.6.4p4"
""", SHADER,
             'atlas props "64 32; crate 0 0 32 32 220 30 30 255 flat; coinface 32 0 24 24 255 220 0 255 flat"\n',
             material(111, "PropsAtlas", "props"),
             script(120, "sk2dSpriteCollectionData", "MorvaKits.dll", "Assets/Sprites/sk2dSpriteCollectionData.cs"),
             script(121, "sk2dSprite", "MorvaKits.dll", "Assets/Sprites/sk2dSprite.cs"),
             "# The props collection (crate 0, coinface 1).\n",
             collection(202, 200, "props", 40, 111, "Props"),
             "# The coin prefab.\n",
             game_object(300, "Coin", [(4, 301), (33, 302), (23, 303), (114, 304)]),
             transform(301, 300, (0, 0, 0)), mesh_parts(300, 302), sprite(304, 300, 0, 202, 1)]
    return "".join(parts)


def level1():
    walls = {(x, 0): 0 for x in range(12)}
    walls.update({(11, y): 0 for y in range(1, 4)})
    walls[(3, 2)] = 1
    parts = ["""# The tile map bundle, level 1 (file level0, named TileColliders): level 0's camera over
# the map "Walls" (12 x 8 tiles in chunks of 4, tile origin (-0.5, -0.5)) of the
# collection "Walls2D", whose sprites carry boxes filling their cells on 2D physics: grey
# walls along row 0 and in column 11, rows 1 to 3, and at (3, 2) the "coin" sprite, whose
# prefab "Coin" (the resource file's yellow quad, 0.6 wide) stands there instead. A red
# 0.8 "Crate" with a 2D body and box falls from (5.5, 6) onto the floor. The map
# "Walls3D" at (0, -20), out of sight, is one row of four walls of a collection on 3D
# physics (boxes half a unit deep). TileCollidersDemo on Walls logs the instances under
# its chunks and, one second in, what a ray cast down from (1, -10, 0) hits; on the crate
# it logs the contacts that begin.
version 9
engine "4.6.4p4"
# The resource file (file 1): the props collection and the coin prefab.
external "resources.assets"
""", SHADER,
             'atlas walls "64 32; wall 0 0 32 32 128 128 128 255 flat; coin 32 0 32 32 255 220 0 255 flat"\n',
             material(111, "WallsAtlas", "walls"),
             script(120, "sk2dSpriteCollectionData", "MorvaKits.dll", "Assets/Sprites/sk2dSpriteCollectionData.cs"),
             script(121, "sk2dTileMap", "MorvaKits.dll", "Assets/Sprites/TileMap/sk2dTileMap.cs"),
             script(122, "sk2dTileMapData", "MorvaKits.dll", "Assets/Sprites/TileMap/sk2dTileMapData.cs"),
             script(123, "TileCollidersDemo", "Morva.dll", "Assets/Scripts/Demo/TileCollidersDemo.cs"),
             script(124, "sk2dSprite", "MorvaKits.dll", "Assets/Sprites/sk2dSprite.cs"),
             CAMERA,
             "# The two collections: wall 0 and coin 1, with 2D boxes and with 3D boxes.\n",
             collection(212, 210, "walls", 32, 111, "Walls2D", " box2d"),
             collection(217, 215, "walls", 32, 111, "Walls3D", " box3d")]
    for path_id, name, prefab in ((220, "Walls2DData", "1 300"), (221, "Walls3DData", "0 0")):
        data = [f"object {path_id} RiziBehaviour", "  pptr m_GameObject 0 0", "  uint8 m_Enabled 1", "  align",
                "  pptr m_Script 0 122", f'  string m_Name "{name}"', "  vector3 tileSize 1 1 0",
                "  vector3 tileOrigin -0.5 -0.5 0", "  int32 tileType 0", "  int32 sortMethod 0",
                "  bool layersFixedZ 0", "  align", "  bool useSortingLayers 0", "  align", "  int32 tilePrefabs 2",
                "  pptr data 0 0", f"  pptr data {prefab}", "  int32 tileInfo 0", "  int32 tileMapLayers 1"]
        data += layer_info("Ground", HASH_GROUND, 0.1)
        parts.append("\n".join(data) + "\n")
    parts.append("# The 2D map with the demo.\n")
    parts.append(game_object(300, "Walls", [(4, 301), (114, 302), (114, 303)]))
    parts.append(transform(301, 300, (0, 0, 0)))
    parts.append(tile_map(302, 300, "Walls", 12, 8, 4, [(HASH_GROUND, walls)], {}, 0, data=220, collection=212))
    parts.append("""object 303 RiziBehaviour
  pptr m_GameObject 0 300
  uint8 m_Enabled 1
  align
  pptr m_Script 0 123
  string m_Name ""
""")
    parts.append("# The 3D map: one row of four walls at (0, -20).\n")
    parts.append(game_object(310, "Walls3D", [(4, 311), (114, 312)]))
    parts.append(transform(311, 310, (0, -20, 0)))
    parts.append(tile_map(312, 310, "Walls3D", 4, 4, 4, [(HASH_GROUND, {(x, 0): 0 for x in range(4)})], {}, 0,
                          data=221, collection=217))
    parts.append("# The crate: the props' red sprite with a 0.8 box and a 2D body, and the demo.\n")
    parts.append(game_object(320, "Crate", [(4, 321), (33, 322), (23, 323), (114, 324), (61, 325), (50, 326),
                                            (114, 327)]))
    parts.append(transform(321, 320, (5.5, 6, 0)))
    parts.append(mesh_parts(320, 322))
    parts.append(sprite(324, 320, 1, 202, 0, script=124))
    parts.append("""object 325 BoxCollider2D
  pptr m_GameObject 0 320
  uint8 m_Enabled 1
  align
  pptr m_Material 0 0
  bool m_IsTrigger 0
  align
  float x 0.8
  float y 0.8
  float x 0
  float y 0
object 326 Rigidbody2D
  pptr m_GameObject 0 320
  float m_Mass 1
  float m_LinearDrag 0
  float m_AngularDrag 0.05
  float m_GravityScale 1
  bool m_FixedAngle 1
  bool m_IsKinematic 0
  uint8 m_Interpolate 0
  uint8 m_SleepingMode 1
  uint8 m_CollisionDetection 0
  align
object 327 RiziBehaviour
  pptr m_GameObject 0 320
  uint8 m_Enabled 1
  align
  pptr m_Script 0 123
  string m_Name ""
""")
    return "".join(parts)


def main():
    global CAMERA
    CAMERA = camera()
    folder = sys.argv[1]
    path = folder + "/mainData.txt"
    with open(path) as f:
        text = f.read()
    head = text.split(MARKER)[0]
    with open(path, "w") as f:
        f.write(head + MARKER + "\n" + scene())
    with open(folder + "/level1.txt", "w") as f:
        f.write(level1())
    with open(folder + "/resources.txt", "w") as f:
        f.write(resources())


if __name__ == "__main__":
    main()
