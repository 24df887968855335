#!/usr/bin/env python3
"""Writes the UI kit bundle's scene.

    uikit_layout.py content/uikit

In mainData.txt everything after the line "# Objects below are written by
uikit_layout.py." is replaced (the kit's shader, the atlas of flat cells with its
texture, material and collection, the scripts, the camera and the widgets of
level 0), the ScriptMapper names the kit's shader and the RiziManager's script
list is rewritten to name the scripts.
View (x, y) of the 480 x 320 screen is world ((x - 240) / 40, (160 - y) / 40).
"""
import re
import sys

MARKER = "# Objects below are written by uikit_layout.py."
TRANSFORM, CAMERA, MESH_FILTER, MESH_RENDERER, BOX, SCRIPT = 4, 20, 33, 23, 65, 114
# Sprite ids in the atlas's order.
GREY, CYAN, DARK, GREEN, BLUE, MAGENTA, RED = range(7)
ATLAS = ("224 32; grey 0 0 32 32 128 128 128 255 flat; cyan 32 0 32 32 0 255 255 255 flat; "
         "dark 64 0 32 32 48 48 48 255 flat; green 96 0 32 32 0 200 0 255 flat; "
         "blue 128 0 32 32 0 0 255 255 flat; magenta 160 0 32 32 255 0 255 255 flat; "
         "red 192 0 32 32 255 0 0 255 flat")
COLLECTION = 210
MATERIAL = 111

SCRIPTS = [  # path id, class, assembly, path
    (120, "sk2dSpriteCollectionData", "MorvaKits.dll", "Assets/Sprites/sk2dSpriteCollectionData.cs"),
    (121, "sk2dSprite", "MorvaKits.dll", "Assets/Sprites/sk2dSprite.cs"),
    (122, "sk2dClippedSprite", "MorvaKits.dll", "Assets/Sprites/sk2dClippedSprite.cs"),
    (123, "sk2dUICamera", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUICamera.cs"),
    (124, "sk2dUIItem", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIItem.cs"),
    (125, "sk2dUIUpDownButton", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIUpDownButton.cs"),
    (126, "sk2dUITweenItem", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUITweenItem.cs"),
    (127, "sk2dUISoundItem", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUISoundItem.cs"),
    (128, "sk2dUIToggleButton", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIToggleButton.cs"),
    (129, "sk2dUIToggleButtonGroup", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIToggleButtonGroup.cs"),
    (130, "sk2dUIProgressBar", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIProgressBar.cs"),
    (131, "sk2dUIDragItem", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIDragItem.cs"),
    (132, "sk2dUIMultiStateToggleButton", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIMultiStateToggleButton.cs"),
    (133, "UIKitDemo", "Morva.dll", "Assets/Scripts/Demo/UIKitDemo.cs"),
]
S = {name: pid for pid, name, _, _ in SCRIPTS}
DEMO_GO, DEMO = 220, 222
CLICK_TONE = 140


def world(vx, vy):
    return ((vx - 240) / 40, (160 - vy) / 40)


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


def transform(path_id, go, position, children=(), father=0):
    lines = [f"object {path_id} Transform", f"  pptr m_GameObject 0 {go}", "  quaternion m_LocalRotation 0 0 0 1",
             f"  vector3 m_LocalPosition {position[0]} {position[1]} {position[2]}", "  vector3 m_LocalScale 1 1 1",
             f"  int32 m_Children {len(children)}"]
    lines += [f"  pptr data 0 {c}" for c in children]
    lines.append(f"  pptr m_Father 0 {father}")
    return "\n".join(lines) + "\n"


def behaviour(path_id, go, script_name, fields):
    lines = [f"object {path_id} RiziBehaviour", f"  pptr m_GameObject 0 {go}", "  uint8 m_Enabled 1", "  align",
             f"  pptr m_Script 0 {S[script_name]}", '  string m_Name ""']
    return "\n".join(lines + ["  " + f for f in fields]) + "\n"


def box(path_id, go, size):
    return f"""object {path_id} BoxCollider
  pptr m_GameObject 0 {go}
  pptr m_Material 0 0
  bool m_IsTrigger 0
  bool m_Enabled 1
  align
  align
  vector3 m_Size {size[0]} {size[1]} 0.2
  vector3 m_Center 0 0 0
"""


def renderer(path_id, go):
    return f"""object {path_id} MeshFilter
  pptr m_GameObject 0 {go}
  pptr m_Mesh 0 0
object {path_id + 1} MeshRenderer
  pptr m_GameObject 0 {go}
  bool m_Enabled 1
  bool m_CastShadows 0
  bool m_ReceiveShadows 0
  uint8 m_LightmapIndex 255
  float x 1
  float y 1
  float z 0
  float w 0
  int32 m_Materials 1
  pptr data 0 {MATERIAL}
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


def sprite_fields(sprite_id, scale):
    return ["pptr collection 0 212", "color _color 1 1 1 1", f"vector3 _scale {scale[0]} {scale[1]} 1",
            f"int32 _spriteId {sprite_id}", "pptr boxCollider2D 0 0", "int32 polygonCollider2D 0",
            "int32 edgeCollider2D 0", "pptr boxCollider 0 0", "pptr meshCollider 0 0",
            "int32 meshColliderPositions 0", "pptr meshColliderMesh 0 0", "int32 renderLayer 0"]


def sprite_object(pid, name, father, sprite_id, scale, position=(0, 0, 0), active=1, clipped=False):
    """A sprite at pid: game object, transform pid+1, mesh filter and renderer pid+2, pid+3,
    the sprite pid+4."""
    fields = sprite_fields(sprite_id, scale)
    kind = "sk2dSprite"
    if clipped:
        kind = "sk2dClippedSprite"
        fields += ["float x 0", "float y 0", "float x 0", "float y 1", "bool _createBoxCollider 0", "align"]
    return (game_object(pid, name, [(TRANSFORM, pid + 1), (MESH_FILTER, pid + 2), (MESH_RENDERER, pid + 3),
                                    (SCRIPT, pid + 4)], active) +
            transform(pid + 1, pid, position, father=father) + renderer(pid + 2, pid) +
            behaviour(pid + 4, pid, kind, fields))


def item_fields(message_target=0, click=""):
    return [f"pptr sendMessageTarget 0 {message_target}", 'string SendMessageOnDownMethodName ""',
            'string SendMessageOnUpMethodName ""', f'string SendMessageOnClickMethodName "{click}"',
            'string SendMessageOnReleaseMethodName ""', "bool registerPressFromChildren 0", "align",
            "bool isHoverEnabled 0", "align", "int32 editorExtraBounds 0", "int32 editorIgnoreBounds 0"]


def camera():
    return (game_object(200, "UICamera", [(TRANSFORM, 201), (CAMERA, 202), (SCRIPT, 203)]) +
            transform(201, 200, (0, 0, -10)) + """object 202 Camera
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
  float m_Depth 0
  uint32 m_Bits 4294967295
  int32 m_RenderingPath -1
  pptr m_TargetTexture 0 0
  uint32 m_TargetDisplay 0
  bool m_HDR 0
  bool m_OcclusionCulling 0
  align
  float m_StereoConvergence 10
  float m_StereoSeparation 0.022
""" + behaviour(203, 200, "sk2dUICamera", []))


def collection():
    return (game_object(COLLECTION, "UIAtlas", [(TRANSFORM, 211), (SCRIPT, 212)]) +
            transform(211, COLLECTION, (0, 0, 0)) + f"""object 212 RiziBehaviour
  pptr m_GameObject 0 {COLLECTION}
  uint8 m_Enabled 1
  align
  pptr m_Script 0 120
  string m_Name ""
  int32 version 3
  bool materialIdsValid 0
  align
  bool needMaterialInstance 0
  align
  spritedefinitions ui 32 0 {MATERIAL}
  bool premultipliedAlpha 0
  align
  pptr material 0 {MATERIAL}
  int32 materials 1
  pptr data 0 {MATERIAL}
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
  string spriteCollectionName "UIAtlas"
  string assetName ""
  bool loadable 0
  align
  float invOrthoSize 0.25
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


def button():
    """The button at 300: item, up/down states, tween, click tone; children Up 310, Down 320."""
    x, y = world(80, 60)
    parts = ["# The button: 2 x 1 at view (80, 60), grey up and cyan down, shrinking while pressed, a\n"
             "# tone on click, its click message to the demo.\n"]
    parts.append(game_object(300, "Button", [(TRANSFORM, 301), (BOX, 302), (SCRIPT, 303), (SCRIPT, 304),
                                             (SCRIPT, 305), (SCRIPT, 306)]))
    parts.append(transform(301, 300, (x, y, 0), children=(311, 321)))
    parts.append(box(302, 300, (2, 1)))
    parts.append(behaviour(303, 300, "sk2dUIItem", item_fields(DEMO_GO, "OnButtonClick")))
    parts.append(behaviour(304, 300, "sk2dUIUpDownButton", ["pptr uiItem 0 303", "pptr upStateGO 0 310",
                                                            "pptr downStateGO 0 320"]))
    parts.append(behaviour(305, 300, "sk2dUITweenItem", ["pptr uiItem 0 303", "vector3 onDownScale 0.9 0.9 0.9",
                                                         "float tweenDuration 0.1", "bool canButtonBeHeldDown 1",
                                                         "align"]))
    parts.append(behaviour(306, 300, "sk2dUISoundItem", ["pptr uiItem 0 303", "pptr downButtonSound 0 0",
                                                         "pptr upButtonSound 0 0",
                                                         f"pptr clickButtonSound 0 {CLICK_TONE}",
                                                         "pptr releaseButtonSound 0 0"]))
    parts.append(sprite_object(310, "Up", 301, GREY, (2, 1)))
    parts.append(sprite_object(320, "Down", 301, CYAN, (2, 1), active=0))
    return "".join(parts)


def toggles():
    """Toggles at 400, 420, 440 (children Off +10, On +15), the group at 460."""
    parts = ["# The toggles: 1 x 1 at view (200, 60), (260, 60), (320, 60), dark off and green on, in a\n"
             "# group that starts at index 0 and sends \"OnGroupChange\" to the demo.\n"]
    buttons = []
    for i, vx in enumerate((200, 260, 320)):
        pid = 400 + 20 * i
        x, y = world(vx, 60)
        parts.append(game_object(pid, f"Toggle{i}", [(TRANSFORM, pid + 1), (BOX, pid + 2), (SCRIPT, pid + 3),
                                                      (SCRIPT, pid + 4)]))
        parts.append(transform(pid + 1, pid, (x, y, 0), children=(pid + 6, pid + 11)))
        parts.append(box(pid + 2, pid, (1, 1)))
        parts.append(behaviour(pid + 3, pid, "sk2dUIItem", item_fields()))
        parts.append(behaviour(pid + 4, pid, "sk2dUIToggleButton",
                               ["pptr uiItem 0 %d" % (pid + 3), f"pptr offStateGO 0 {pid + 5}",
                                f"pptr onStateGO 0 {pid + 10}", "bool activateOnPress 0", "align",
                                'string SendMessageOnToggleMethodName ""']))
        parts.append(sprite_object(pid + 5, "Off", pid + 1, DARK, (1, 1)))
        parts.append(sprite_object(pid + 10, "On", pid + 1, GREEN, (1, 1)))
        buttons.append(pid + 4)
    parts.append(game_object(460, "ToggleGroup", [(TRANSFORM, 461), (SCRIPT, 462)]))
    parts.append(transform(461, 460, (0, 0, 0)))
    parts.append(behaviour(462, 460, "sk2dUIToggleButtonGroup",
                           [f"int32 toggleBtns {len(buttons)}"] + [f"pptr data 0 {b}" for b in buttons] +
                           [f"pptr sendMessageTarget 0 {DEMO_GO}", "int32 selectedIndex 0",
                            'string SendMessageOnChangeMethodName "OnGroupChange"']))
    return "".join(parts)


def progress():
    x, y = world(240, 160)
    return ("# The progress bar: a blue 8 x 0.5 clipped sprite centred at view (240, 160), clipped to\n"
            "# its fraction from the left; its completion message \"OnProgressDone\" goes to the demo.\n" +
            sprite_object(500, "ProgressBar", 0, BLUE, (8, 0.5), position=(x, y, 0), clipped=True).replace(
                "int32 m_Component 4\n", "int32 m_Component 5\n").replace(
                "  pptr second 0 504\n", "  pptr second 0 504\n  int32 first 114\n  pptr second 0 505\n", 1) +
            behaviour(505, 500, "sk2dUIProgressBar", ["pptr scalableBar 0 0", "pptr clippedSpriteBar 0 504",
                                                      "pptr slicedSpriteBar 0 0", f"pptr sendMessageTarget 0 {DEMO_GO}",
                                                      'string SendMessageOnProgressCompleteMethodName "OnProgressDone"']))


def handle():
    x, y = world(80, 250)
    return ("# The handle: a magenta 1 x 1 square at view (80, 250) that follows the finger pressing it.\n" +
            game_object(600, "Handle", [(TRANSFORM, 601), (BOX, 602), (SCRIPT, 603), (SCRIPT, 604)]) +
            transform(601, 600, (x, y, 0), children=(611,)) + box(602, 600, (1, 1)) +
            behaviour(603, 600, "sk2dUIItem", item_fields()) +
            behaviour(604, 600, "sk2dUIDragItem", ["pptr uiItem 0 603", "pptr uiManager 0 0"]) +
            sprite_object(610, "HandleSprite", 601, MAGENTA, (1, 1)))


def multi_state():
    x, y = world(420, 60)
    parts = ["# The multi-state button: 1 x 1 at view (420, 60), each click showing the next of red,\n"
             "# green and blue.\n"]
    parts.append(game_object(700, "MultiState", [(TRANSFORM, 701), (BOX, 702), (SCRIPT, 703), (SCRIPT, 704)]))
    parts.append(transform(701, 700, (x, y, 0), children=(711, 721, 731)))
    parts.append(box(702, 700, (1, 1)))
    parts.append(behaviour(703, 700, "sk2dUIItem", item_fields()))
    parts.append(behaviour(704, 700, "sk2dUIMultiStateToggleButton",
                           ["pptr uiItem 0 703", "int32 states 3", "pptr data 0 710", "pptr data 0 720",
                            "pptr data 0 730", "bool activateOnPress 0", "align",
                            'string SendMessageOnStateToggleMethodName ""']))
    for i, (sprite, name) in enumerate(((RED, "Red"), (GREEN, "Green"), (BLUE, "Blue"))):
        parts.append(sprite_object(710 + 10 * i, name, 701, sprite, (1, 1), active=1 if i == 0 else 0))
    return "".join(parts)


def scene():
    parts = ["""# The kit's shader.
object 100 Shader
  string m_Name "BlendVertexColor.shader"
  file m_Script "../sprites/shaders/BlendVertexColor.shader"
  string m_PathName ""
  int32 m_Dependencies 0
  bool m_ShaderIsBaked 0
  align
# The widgets' atlas: flat 32-texel cells, point-filtered.
""", f'atlas ui "{ATLAS}"\n', """object 110 Texture2D
  string m_Name "UIAtlas"
  atlastexture ui
object 111 Material
  string m_Name "UIAtlas"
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
# The button's click tone.
object 140 AudioClip
  string m_Name "ClickTone"
  int32 m_Format 2
  int32 m_Type 20
  bool m_3D 0
  bool m_UseHardware 0
  align
  int32 m_Stream 0
  sinewav m_AudioData 0.1 22050 880 0.5
  align
# The scripts.
"""]
    parts += [script(*s) for s in SCRIPTS]
    parts.append("# The UI camera: orthographic, size 4, at the origin, clearing to black.\n")
    parts.append(camera())
    parts.append("# The collection: one centred 1 x 1 quad per atlas cell (ids in the atlas's order).\n")
    parts.append(collection())
    parts.append("# The demo script that receives the widgets' messages.\n")
    parts.append(game_object(DEMO_GO, "UIKitDemo", [(TRANSFORM, 221), (SCRIPT, DEMO)]))
    parts.append(transform(221, DEMO_GO, (0, 0, 0)))
    parts.append(behaviour(DEMO, DEMO_GO, "UIKitDemo", ["pptr progressBar 0 505"]))
    parts += [button(), toggles(), progress(), handle(), multi_state()]
    return "".join(parts)


def main():
    folder = sys.argv[1]
    path = f"{folder}/mainData.txt"
    text = open(path).read()
    head = text[: text.index(MARKER) + len(MARKER) + 1]
    manager = ["object 6 RiziManager", f"  int32 m_Scripts {len(SCRIPTS)}"]
    manager += [f"  pptr data 0 {pid}" for pid, _, _, _ in SCRIPTS]
    manager += ["  int32 m_AssemblyNames 3", '  string data "VantaEngine.dll"', '  string data "MorvaKits.dll"',
                '  string data "Morva.dll"']
    head = re.sub(r"object 5 ScriptMapper\n(  .*\n)*", "object 5 ScriptMapper\n  int32 m_Shaders 1\n  pptr first 0 100\n"
                  '  string second "sk2d/BlendVertexColor"\n', head)
    head = re.sub(r"object 6 RiziManager\n(  .*\n)*", "\n".join(manager) + "\n", head)
    open(path, "w").write(head + scene())


if __name__ == "__main__":
    main()
