#!/usr/bin/env python3
"""Writes the UI kit bundle's scenes.

    uikit_layout.py content/uikit

In mainData.txt everything after the line "# Objects below are written by
uikit_layout.py." is replaced (the kit's shader, the atlas of flat cells with its
texture, material and collection, the scripts, the camera and the widgets of
level 0), the ScriptMapper names the kit's shader and the RiziManager's script
list is rewritten to name the scripts. level1.txt (level 1: the scrollable list,
its masks and scroll bar, the drop-down and the text field) is written whole.
View (x, y) of the 480 x 320 screen is world ((x - 240) / 40, (160 - y) / 40).
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scene_text import game_object, ortho_camera, script  # noqa: E402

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
            transform(201, 200, (0, 0, -10)) + ortho_camera(202, 200, 0) + behaviour(203, 200, "sk2dUICamera", []))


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
    parts.append(behaviour(DEMO, DEMO_GO, "UIKitDemo", ["pptr progressBar 0 505", "pptr scrollArea 0 0",
                                                        "pptr textInput 0 0"]))
    parts += [button(), toggles(), progress(), handle(), multi_state()]
    return "".join(parts)


# ---- Level 1 ----

SCRIPTS1 = [  # path id, class, assembly, path
    (120, "sk2dSpriteCollectionData", "MorvaKits.dll", "Assets/Sprites/sk2dSpriteCollectionData.cs"),
    (121, "sk2dSprite", "MorvaKits.dll", "Assets/Sprites/sk2dSprite.cs"),
    (122, "sk2dSlicedSprite", "MorvaKits.dll", "Assets/Sprites/sk2dSlicedSprite.cs"),
    (123, "sk2dUICamera", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUICamera.cs"),
    (124, "sk2dUIItem", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIItem.cs"),
    (125, "sk2dFontData", "MorvaKits.dll", "Assets/Sprites/sk2dFontData.cs"),
    (126, "sk2dTextMesh", "MorvaKits.dll", "Assets/Sprites/sk2dTextMesh.cs"),
    (127, "sk2dUIMask", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIMask.cs"),
    (128, "sk2dUILayout", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUILayout.cs"),
    (129, "sk2dUILayoutContainerSizer", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUILayoutContainerSizer.cs"),
    (130, "sk2dUIScrollableArea", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIScrollableArea.cs"),
    (131, "sk2dUIScrollbar", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIScrollbar.cs"),
    (132, "sk2dUIDropDownMenu", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIDropDownMenu.cs"),
    (133, "sk2dUIDropDownItem", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIDropDownItem.cs"),
    (134, "sk2dUIUpDownHoverButton", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUIUpDownHoverButton.cs"),
    (135, "sk2dUITextInput", "MorvaKits.dll", "Assets/Sprites/UI/sk2dUITextInput.cs"),
    (136, "UIKitDemo", "Morva.dll", "Assets/Scripts/Demo/UIKitDemo.cs"),
]
S1 = {name: pid for pid, name, _, _ in SCRIPTS1}
# Sprite ids of level 1's atlas, in its order.
L1_GREY, L1_CYAN, L1_DARK, L1_TEAL, L1_PURPLE, L1_WHITE, L1_LIGHT = range(7)
ATLAS1 = ("512 512; grey 0 0 32 32 128 128 128 255 flat; cyan 32 0 32 32 0 255 255 255 flat; "
          "dark 64 0 32 32 40 40 40 255 flat; teal 96 0 32 32 0 150 150 255 edge 3; "
          "purple 128 0 32 32 150 0 150 255 edge 3; white 160 0 32 32 255 255 255 255 flat; "
          "light 192 0 32 32 200 200 200 255 flat; "
          "font text /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 0 128 512 384 48")
FONT = 222
MASK_MATERIAL = 112
ROWS = 12


def b1(path_id, go, script_name, fields):
    lines = [f"object {path_id} RiziBehaviour", f"  pptr m_GameObject 0 {go}", "  uint8 m_Enabled 1", "  align",
             f"  pptr m_Script 0 {S1[script_name]}", '  string m_Name ""']
    return "\n".join(lines + ["  " + f for f in fields]) + "\n"


def renderer1(path_id, go, material=MATERIAL):
    return renderer(path_id, go).replace(f"pptr data 0 {MATERIAL}", f"pptr data 0 {material}")


def sprite1(pid, name, father, sprite_id, scale, position=(0, 0, 0), active=1, extra=()):
    """A plain sprite: object pid, transform +1, filter and renderer +2, +3, sprite +4;
    `extra` are further (class id, path id) components."""
    comps = [(TRANSFORM, pid + 1), (MESH_FILTER, pid + 2), (MESH_RENDERER, pid + 3), (SCRIPT, pid + 4)] + list(extra)
    fields = sprite_fields(sprite_id, scale)
    return (game_object(pid, name, comps, active) + transform(pid + 1, pid, position, father=father) +
            renderer1(pid + 2, pid) + b1(pid + 4, pid, "sk2dSprite", fields))


def sliced1(pid, name, father, sprite_id, dims, position, anchor=6, border=0.1):
    fields = sprite_fields(sprite_id, (1, 1)) + [f"float x {dims[0]}", f"float y {dims[1]}", f"int32 _anchor {anchor}",
                                                 "bool _borderOnly 0", "align", "bool legacyMode 0", "align",
                                                 f"float borderTop {border}", f"float borderBottom {border}",
                                                 f"float borderLeft {border}", f"float borderRight {border}",
                                                 "bool _createBoxCollider 0", "align"]
    comps = [(TRANSFORM, pid + 1), (MESH_FILTER, pid + 2), (MESH_RENDERER, pid + 3), (SCRIPT, pid + 4)]
    return (game_object(pid, name, comps) + transform(pid + 1, pid, position, father=father) +
            renderer1(pid + 2, pid) + b1(pid + 4, pid, "sk2dSlicedSprite", fields))


def text1(pid, name, father, text, position, anchor=3, colour=(1, 1, 1, 1), scale=0.8, max_chars=16, active=1):
    """A text mesh: object pid, transform +1, filter and renderer +2, +3, the text +4."""
    c = " ".join(str(v) for v in colour)
    fields = ["pptr _font 0 0", 'string _text ""', "color _color 1 1 1 1", "color _color2 1 1 1 1",
              "bool _useGradient 0", "align", "int32 _textureGradient 0", "int32 _anchor 6", "vector3 _scale 1 1 1",
              "bool _kerning 0", "align", "int32 _maxChars 16", "bool _inlineStyling 0", "align",
              "bool _formatting 0", "align", "int32 _wordWrapWidth 0", "float spacing 0", "float lineSpacing 0",
              "int32 version 1", f"pptr font 0 {FONT}", f'string text "{text}"', f"color color {c}",
              f"color color2 {c}", "bool useGradient 0", "align", "int32 textureGradient 0", f"int32 anchor {anchor}",
              "int32 renderLayer 0", f"vector3 scale {scale} {scale} 1", "bool kerning 1", "align",
              f"int32 maxChars {max_chars}", "bool inlineStyling 0", "align", "bool formatting 0", "align",
              "int32 wordWrapWidth 0", "float spacing 0", "float lineSpacing 0"]
    comps = [(TRANSFORM, pid + 1), (MESH_FILTER, pid + 2), (MESH_RENDERER, pid + 3), (SCRIPT, pid + 4)]
    return (game_object(pid, name, comps, active) + transform(pid + 1, pid, position, father=father) +
            renderer1(pid + 2, pid) + b1(pid + 4, pid, "sk2dTextMesh", fields))


def item1(pid, go, target=0, down="", click=""):
    fields = item_fields(target, click)
    fields[1] = f'string SendMessageOnDownMethodName "{down}"'
    return b1(pid, go, "sk2dUIItem", fields)


def layout_item(sprite=0, layout=0, game_obj=0, snaps=(0, 0, 0, 0)):
    out = [f"pptr sprite 0 {sprite}", "pptr UIMask 0 0", f"pptr layout 0 {layout}", f"pptr gameObj 0 {game_obj}"]
    for name, v in zip(("snapLeft", "snapRight", "snapTop", "snapBottom"), snaps):
        out += [f"bool {name} {v}", "align"]
    out += ["bool fixedSize 0", "align", "float fillPercentage -1", "float sizeProportion 1", "bool inLayoutList 0",
            "align", "int32 childDepth 0", "vector3 oldPos 0 0 0"]
    return out


def layout_fields(bmin, bmax, items):
    out = [f"vector3 bMin {bmin[0]} {bmin[1]} 0", f"vector3 bMax {bmax[0]} {bmax[1]} 0", f"int32 layoutItems {len(items)}"]
    for it in items:
        out += it
    return out + ["bool autoResizeCollider 0", "align"]


def mask1(pid, name, position, anchor):
    """A depth-only 6 x 2 mask quad one unit in front of its object."""
    comps = [(TRANSFORM, pid + 1), (MESH_FILTER, pid + 2), (MESH_RENDERER, pid + 3), (SCRIPT, pid + 4)]
    return (game_object(pid, name, comps) + transform(pid + 1, pid, position) + renderer1(pid + 2, pid, MASK_MATERIAL) +
            b1(pid + 4, pid, "sk2dUIMask", [f"int32 anchor {anchor}", "float x 6", "float y 2", "float depth 1",
                                            "bool createBoxCollider 0", "align"]))


def list_area():
    """The scrollable list: the area at 300 (the window's top-left corner, view (40, 40)),
    its background 310, the content sizer 320, rows from 1000 (20 ids each), the masks 340
    and 350, the scroll bar from 360."""
    ax, ay = world(40, 40)
    parts = ["# The scrollable area: its 6 x 6 window from view (40, 40) to (280, 280) over a dark background\n"
             "# item; its content a vertical sizer of twelve 6 x 1 rows (a sliced panel and a text each).\n"]
    parts.append(game_object(300, "ScrollArea", [(TRANSFORM, 301), (SCRIPT, 302)]))
    parts.append(transform(301, 300, (ax, ay, 0), children=(311, 321)))
    parts.append(b1(302, 300, "sk2dUIScrollableArea",
                    ["float contentLength 12", "float visibleAreaLength 6", "pptr contentContainer 0 320",
                     "pptr scrollBar 0 366", "pptr backgroundUIItem 0 316", "int32 scrollAxes 1",
                     "bool allowSwipeScrolling 1", "align", "bool allowScrollWheel 1", "align",
                     "pptr backgroundLayoutItem 0 0", "pptr contentLayoutContainer 0 322",
                     'string SendMessageOnScrollMethodName ""']))
    # The background: a dark 6 x 6 sprite with the item's collider, behind the rows.
    parts.append(sprite1(310, "Window", 301, L1_DARK, (6, 6), position=(3, -3, 0.5),
                         extra=[(BOX, 315), (SCRIPT, 316)]))
    parts.append(item1(316, 310))
    parts.append(box(315, 310, (6, 6)))
    rows = [1000 + 20 * i for i in range(ROWS)]
    sizer_items = [layout_item(layout=r + 2, game_obj=r) for r in rows]
    parts.append(game_object(320, "Content", [(TRANSFORM, 321), (SCRIPT, 322)]))
    parts.append(transform(321, 320, (0, 0, 0), children=[r + 1 for r in rows], father=301))
    parts.append(b1(322, 320, "sk2dUILayoutContainerSizer",
                    layout_fields((0, -ROWS), (6, 0), sizer_items) +
                    ["bool horizontal 0", "align", "bool expand 1", "align", "float x 0", "float y 0", "float spacing 0"]))
    for i, r in enumerate(rows):
        sprite = L1_TEAL if i % 2 == 0 else L1_PURPLE
        parts.append(game_object(r, f"Row{i + 1}", [(TRANSFORM, r + 1), (SCRIPT, r + 2)]))
        parts.append(transform(r + 1, r, (0, -i, 0), children=(r + 6, r + 11), father=321))
        parts.append(b1(r + 2, r, "sk2dUILayout",
                        layout_fields((0, -1), (6, 0), [layout_item(sprite=r + 9, game_obj=r + 5, snaps=(1, 1, 1, 1))])))
        parts.append(sliced1(r + 5, "Panel", r + 1, sprite, (192, 30), (0, 0, 0)))
        parts.append(text1(r + 10, "Label", r + 1, f"Row {i + 1}", (0.3, -0.5, -0.1)))
    parts.append("# The masks: depth-only quads one unit in front of the list, above and below the window, so\n"
                 "# rows scrolled out of it are hidden (the rows' shader tests depth).\n")
    parts.append(mask1(340, "MaskAbove", (ax, ay, 0), 0))
    parts.append(mask1(350, "MaskBelow", (ax, ay - 6, 0), 6))
    # The scroll bar: track 6 at view x 300 from the window's top, thumb 1.5.
    bx, _ = world(300, 40)
    parts.append("# The scroll bar on view x 300: a grey track 6 long, a light thumb 1.5 long, linked to the area.\n")
    parts.append(game_object(360, "ScrollBar", [(TRANSFORM, 361), (SCRIPT, 366)]))
    parts.append(transform(361, 360, (bx, ay, 0), children=(371, 381)))
    parts.append(b1(366, 360, "sk2dUIScrollbar",
                    ["pptr barUIItem 0 376", "float scrollBarLength 6", "pptr thumbBtn 0 384",
                     "pptr thumbTransform 0 381", "float thumbLength 1.5", "pptr upButton 0 0", "pptr downButton 0 0",
                     "float buttonUpDownScrollDistance 1", "bool allowScrollWheel 1", "align", "int32 scrollAxes 1",
                     "pptr highlightProgressBar 0 0", "pptr barLayoutItem 0 0", 'string SendMessageOnScrollMethodName ""']))
    parts.append(sprite1(370, "Track", 361, L1_GREY, (0.4, 6), position=(0, -3, 0.5), extra=[(BOX, 375), (SCRIPT, 376)]))
    parts.append(item1(376, 370))
    parts.append(box(375, 370, (0.4, 6)))
    parts.append(game_object(380, "Thumb", [(TRANSFORM, 381), (BOX, 385), (SCRIPT, 384)]))
    parts.append(transform(381, 380, (0, 0, 0), children=(391,), father=361))
    parts.append(item1(384, 380))
    parts.append(box(385, 380, (0.4, 1.5)).replace("vector3 m_Center 0 0 0", "vector3 m_Center 0 -0.75 0"))
    parts.append(sprite1(390, "ThumbSprite", 381, L1_LIGHT, (0.4, 1.5), position=(0, -0.75, 0)))
    return "".join(parts)


def drop_down(demo_go):
    """The drop-down at view (400, 60): the menu 500, its button sprite 510, the shown text 520,
    the template row 530 (its up sprite 540, hover sprite 550, label 560)."""
    x, y = world(400, 60)
    parts = ["# The drop-down at view (400, 60): entries Red, Green, Blue in rows 1 high below it (view y 100,\n"
             "# 140, 180), its message \"OnColourChange\" to the demo.\n"]
    parts.append(game_object(500, "DropDown", [(TRANSFORM, 501), (BOX, 502), (SCRIPT, 503), (SCRIPT, 504)]))
    parts.append(transform(501, 500, (x, y, 0), children=(511, 521, 531)))
    parts.append(box(502, 500, (2, 0.8)))
    parts.append(item1(503, 500, target=demo_go))
    parts.append(b1(504, 500, "sk2dUIDropDownMenu",
                    ["pptr dropDownButton 0 503", "pptr selectedTextMesh 0 524", "float height 1",
                     "pptr dropDownItemTemplate 0 534", "int32 startingItemList 3", 'string data "Red"',
                     'string data "Green"', 'string data "Blue"', "int32 startingIndex 0",
                     'string SendMessageOnSelectedItemChangeMethodName "OnColourChange"', "pptr menuLayoutItem 0 0",
                     "pptr templateLayoutItem 0 0"]))
    parts.append(sprite1(510, "MenuBack", 501, L1_GREY, (2, 0.8), position=(0, 0, 0.1)))
    parts.append(text1(520, "Selected", 501, "", (0, 0, -0.1), anchor=4))
    parts.append(game_object(530, "Row", [(TRANSFORM, 531), (BOX, 532), (SCRIPT, 533), (SCRIPT, 534), (SCRIPT, 535)],
                             active=0))
    parts.append(transform(531, 530, (0, -1, 0), children=(541, 551, 561), father=501))
    parts.append(box(532, 530, (2, 0.8)))
    parts.append(item1(533, 530))
    parts.append(b1(534, 530, "sk2dUIDropDownItem", ["pptr uiItem 0 533", "pptr label 0 564", "float height 1",
                                                      "pptr upDownHoverBtn 0 535"]))
    parts.append(b1(535, 530, "sk2dUIUpDownHoverButton", ["pptr uiItem 0 533", "pptr upStateGO 0 540",
                                                           "pptr downStateGO 0 550", "pptr hoverOverStateGO 0 550",
                                                           'string SendMessageOnToggleOverMethodName ""']))
    parts.append(sprite1(540, "RowUp", 531, L1_GREY, (2, 0.8), position=(0, 0, 0.1)))
    parts.append(sprite1(550, "RowOver", 531, L1_CYAN, (2, 0.8), position=(0, 0, 0.1), active=0))
    parts.append(text1(560, "Label", 531, "", (0, 0, -0.1), anchor=4))
    return "".join(parts)


def text_field():
    """The text field at view (400, 260): 600, its back 610, input label 620, placeholder 630,
    cursor 640."""
    x, y = world(400, 260)
    parts = ["# The text field at view (400, 260): at most 12 characters, the placeholder \"Your name\".\n"]
    parts.append(game_object(600, "NameField", [(TRANSFORM, 601), (BOX, 602), (SCRIPT, 603), (SCRIPT, 604)]))
    parts.append(transform(601, 600, (x, y, 0), children=(611, 621, 631, 641)))
    parts.append(box(602, 600, (3, 0.8)))
    parts.append(item1(603, 600))
    parts.append(b1(604, 600, "sk2dUITextInput",
                    ["pptr selectionBtn 0 603", "pptr inputLabel 0 624", "pptr emptyDisplayLabel 0 634",
                     "pptr unSelectedStateGO 0 0", "pptr selectedStateGO 0 0", "pptr cursor 0 640",
                     "float fieldLength 2.8", "int32 maxCharacterLength 12", 'string emptyDisplayText "Your name"',
                     "bool isPasswordField 0", "align", 'string passwordChar "*"',
                     'string SendMessageOnTextChangeMethodName ""']))
    parts.append(sprite1(610, "FieldBack", 601, L1_DARK, (3, 0.8), position=(0, 0, 0.1)))
    parts.append(text1(620, "Input", 601, "", (-1.4, 0, -0.1)))
    parts.append(text1(630, "Placeholder", 601, "", (-1.4, 0, -0.1), colour=(0.6, 0.6, 0.6, 1)))
    parts.append(sprite1(640, "Cursor", 601, L1_WHITE, (0.05, 0.5), position=(-1.4, 0, -0.1), active=0))
    return "".join(parts)


def level1():
    parts = ["""# The UI kit bundle, level 1 (file level0, named UIKitLists): the camera of level 0 over a
# scrollable list of twelve rows behind depth masks with its scroll bar, a drop-down and a
# text field; UIKitDemo logs the drop-down's selection, the field's name when it loses
# focus and the scroll value at 2 s. Written by uikit_layout.py. The level carries its own
# copies of the kit's shaders and scripts.
version 9
engine "4.6.4p4"
# The kit's shader (the rows' and widgets', testing depth) and the masks' depth-only shader.
object 100 Shader
  string m_Name "BlendVertexColor.shader"
  file m_Script "../sprites/shaders/BlendVertexColor.shader"
  string m_PathName ""
  int32 m_Dependencies 0
  bool m_ShaderIsBaked 0
  align
object 101 Shader
  string m_Name "DepthMask.shader"
  file m_Script "shaders/DepthMask.shader"
  string m_PathName ""
  int32 m_Dependencies 0
  bool m_ShaderIsBaked 0
  align
# The atlas: flat cells, two panels with a three-texel edge, and DejaVu Sans at 48 pixels.
""", f'atlas lists "{ATLAS1}"\n', """object 110 Texture2D
  string m_Name "ListAtlas"
  atlastexture lists
object 111 Material
  string m_Name "ListAtlas"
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
object 112 Material
  string m_Name "DepthMask"
  pptr m_Shader 0 101
  int32 m_ShaderKeywords 0
  int32 m_CustomRenderQueue -1
  int32 m_TexEnvs 0
  int32 m_Floats 0
  int32 m_Colors 0
# The scripts.
"""]
    parts += [script(*s) for s in SCRIPTS1]
    parts.append("# The UI camera: orthographic, size 4, at the origin, clearing to black.\n")
    parts.append(camera().replace(f"pptr m_Script 0 {S['sk2dUICamera']}", f"pptr m_Script 0 {S1['sk2dUICamera']}"))
    parts.append("# The collection: one centred 1 x 1 quad per atlas cell (ids in the atlas's order).\n")
    parts.append(collection().replace("spritedefinitions ui 32", "spritedefinitions lists 32")
                 .replace('"UIAtlas"', '"ListAtlas"'))
    parts.append(f"""# The font: DejaVu Sans at 48 pixels from the atlas's font cell, drawn with the atlas material.
object 220 GameObject
  int32 m_Component 2
  int32 first 4
  pptr second 0 221
  int32 first 114
  pptr second 0 {FONT}
  uint32 m_Layer 0
  string m_Name "Font"
  uint16 m_Tag 0
  bool m_IsActive 1
""" + transform(221, 220, (0, 0, 0)) + f"""object {FONT} RiziBehaviour
  pptr m_GameObject 0 220
  uint8 m_Enabled 1
  align
  pptr m_Script 0 {S1['sk2dFontData']}
  string m_Name ""
  int32 version 2
  spritefont lists text 100
  int32 charDictKeys 0
  int32 charDictValues 0
  int32 fontPlatforms 0
  int32 fontPlatformGUIDs 0
  bool hasPlatformData 0
  align
  bool managedFont 0
  align
  bool needMaterialInstance 0
  align
  bool isPacked 0
  align
  bool premultipliedAlpha 0
  align
  pptr spriteCollection 0 0
  bool useDictionary 0
  align
  spritefontkerning lists text 100
  float largestWidth 0
  pptr material 0 {MATERIAL}
  pptr gradientTexture 0 0
  bool textureGradients 0
  align
  int32 gradientCount 1
  float x 0.01
  float y 0.01
  float invOrthoSize 1
  float halfTargetHeight 1
""")
    parts.append("# The demo script that receives the widgets' messages.\n")
    parts.append(game_object(230, "UIKitDemo", [(TRANSFORM, 231), (SCRIPT, 232)]))
    parts.append(transform(231, 230, (0, 0, 0)))
    parts.append(b1(232, 230, "UIKitDemo", ["pptr progressBar 0 0", "pptr scrollArea 0 302", "pptr textInput 0 604"]))
    parts += [list_area(), drop_down(230), text_field()]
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
    head = head.replace('  int32 levels 1\n  string data "Assets/Scenes/UIKit.scene"\n',
                        '  int32 levels 2\n  string data "Assets/Scenes/UIKit.scene"\n'
                        '  string data "Assets/Scenes/UIKitLists.scene"\n')
    open(path, "w").write(head + scene())
    open(f"{folder}/level1.txt", "w").write(level1())


if __name__ == "__main__":
    main()
