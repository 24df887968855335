#!/usr/bin/env python3
"""Writes the effect-pack bundle's scene texts: mainData.txt (the managers and level 0,
the EFX3_Demo scene with water, combined rocks, a gate trigger and the effect pool),
level1.txt (EFX_Demo_New with its GUI-texture buttons and labels), level2.txt (EFX_Demo
on the ground) and level3.txt (EFX2_Demo on the ground). The managers are the joints
bundle's; the particle systems are the demo bundle's Sparks system with their own
length, loop, rate, lifetime, colour and seed. Run from this folder:
python3 effect_pack_layout.py"""
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "mobile"))
import mobile_layout as ml  # noqa: E402  (the scene writer and the managers' source)

JOINTS = ml.JOINTS
DEMO = os.path.join(HERE, "..", "demo", "mainData.txt")
CUBE, SPHERE = ml.CUBE, ml.SPHERE
SA = ml.SA
GAME = ml.GAME
fmt = ml.fmt

LEVELS = ["EffectPack3.scene", "EffectPackNew.scene", "EffectPack1.scene", "EffectPack2.scene"]


def managers():
    """Objects 1-17 of the joints bundle with this bundle's assemblies and four levels."""
    lines = open(JOINTS).read().split("\n")
    start = next(i for i, l in enumerate(lines) if l.startswith("object 1 PlayerSettings"))
    end = next(i for i, l in enumerate(lines) if l.startswith("object 17 Physics2DSettings"))
    after = next(i for i in range(end + 1, len(lines)) if lines[i].startswith("object ") or lines[i].startswith("#"))
    text = "\n".join(lines[start:after])
    old_scripts = text[text.index("object 6 RiziManager"):text.index("object 7 GraphicsSettings")]
    text = text.replace(old_scripts, "\n".join([
        "object 6 RiziManager", "  int32 m_Scripts 0", "  int32 m_AssemblyNames 4", '  string data "VantaEngine.dll"',
        '  string data "VantaEngine.UI.dll"', '  string data "%s"' % SA, '  string data "%s"' % GAME]) + "\n")
    levels = "  int32 levels %d\n" % len(LEVELS) + "".join('  string data "Assets/Scenes/%s"\n' % l for l in LEVELS)
    text = text.replace('  int32 levels 1\n  string data "Assets/Scenes/Joints.scene"\n', levels)
    assert "EffectPackNew" in text
    return text


def block(path, header):
    """The lines of one object of a scene text, from its header to the next object or comment."""
    lines = open(path).read().split("\n")
    start = lines.index(header)
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("object ") or lines[i].startswith("#"))
    return lines[start:end]


PARTICLES = block(DEMO, "object 472 ParticleSystem")
PARTICLE_SHADER = block(DEMO, "object 540 Shader")


def rgba32(c):
    r, g, b, a = (int(round(255 * v)) for v in c)
    return (a << 24) | (b << 16) | (g << 8) | r


class Scene(ml.Scene):
    def tagged_object(self, gid, name, components, tag, active=True):
        self.game_object(gid, name, components, active=active)
        self.out[-2] = "  uint16 m_Tag %d" % tag

    def particles(self, pid, gid, length, loop, rate, lifetime, colour, seed):
        out = []
        for i, line in enumerate(PARTICLES):
            if i == 0:
                line = "object %d ParticleSystem" % pid
            elif line.startswith("  pptr m_GameObject"):
                line = "  pptr m_GameObject 0 %d" % gid
            elif line.startswith("  float lengthInSec"):
                line = "  float lengthInSec %s" % fmt(length)
            elif line.startswith("  uint32 randomSeed"):
                line = "  uint32 randomSeed %d" % seed
            elif line.startswith("  bool looping"):
                line = "  bool looping %d" % (1 if loop else 0)
            elif line.startswith("  bool playOnAwake"):
                line = "  bool playOnAwake 1"
            elif line.startswith("  uint32 maxColor 4288676095"):
                line = "  uint32 maxColor %d" % rgba32(colour)
            out.append(line)
        # The first scalar is the start lifetime; the emission rate follows "int32 m_Type 0".
        text = "\n".join(out)
        text = text.replace("  align\n  float scalar 2\n", "  align\n  float scalar %s\n" % fmt(lifetime), 1)
        text = re.sub(r"(  int32 m_Type 0\n  float scalar )20\n", r"\g<1>%s\n" % fmt(rate), text, count=1)
        text = text.replace("  uint16 cnt0 10\n", "  uint16 cnt0 %d\n" % (0 if loop else 20), 1)
        self.out.append(text)

    def particle_renderer(self, rid, gid):
        self.w("object %d ParticleSystemRenderer" % rid, "  pptr m_GameObject 0 %d" % gid, "  bool m_Enabled 1",
               "  bool m_CastShadows 0", "  bool m_ReceiveShadows 0", "  uint8 m_LightmapIndex 255", "  float x 1",
               "  float y 1", "  float z 0", "  float w 0", "  int32 m_Materials 1", "  pptr data 0 151",
               "  int32 m_SubsetIndices 0", "  pptr m_StaticBatchRoot 0 0", "  bool m_UseLightProbes 0", "  align",
               "  pptr m_LightProbeAnchor 0 0", "  align", "  uint32 m_SortingLayerID 0", "  int16 m_SortingOrder 0",
               "  align", "  int32 m_RenderMode 0", "  float m_MaxParticleSize 0.5", "  float m_CameraVelocityScale 0",
               "  float m_VelocityScale 0", "  float m_LengthScale 2", "  float m_SortingFudge 0",
               "  float m_NormalDirection 1", "  int32 m_SortMode 0", "  pptr m_Mesh 0 0", "  pptr m_Mesh1 0 0",
               "  pptr m_Mesh2 0 0", "  pptr m_Mesh3 0 0")

    def light(self, lid, gid, intensity, colour=(1, 0.7, 0.3)):
        self.w("object %d Light" % lid, "  pptr m_GameObject 0 %d" % gid, "  uint8 m_Enabled 1", "  align",
               "  int32 m_Type 2", "  float r %s" % fmt(colour[0]), "  float g %s" % fmt(colour[1]),
               "  float b %s" % fmt(colour[2]), "  float a 1", "  float m_Intensity %s" % fmt(intensity),
               "  float m_Range 6", "  float m_SpotAngle 30", "  float m_CookieSize 10", "  int32 m_Type 0",
               "  int32 m_Resolution -1", "  float m_Strength 1", "  float m_Bias 0.05", "  float m_Softness 4",
               "  float m_SoftnessFade 1", "  pptr m_Cookie 0 0", "  bool m_DrawHalo 0",
               "  bool m_ActuallyLightmapped 0", "  align", "  pptr m_Flare 0 0", "  int32 m_RenderMode 0",
               "  uint32 m_Bits 4294967295", "  int32 m_Lightmapping 1")

    def gui_text(self, tid, gid, text, anchor=0, offset=(0, 0)):
        self.w("object %d GUIText" % tid, "  pptr m_GameObject 0 %d" % gid, "  uint8 m_Enabled 1", "  align",
               '  string m_Text "%s"' % text, "  align", "  int16 m_Anchor %d" % anchor, "  int16 m_Alignment 0",
               "  float x %s" % fmt(offset[0]), "  float y %s" % fmt(offset[1]), "  float m_LineSpacing 1", "  float m_TabSize 4", "  pptr m_Font 0 0",
               "  pptr m_Material 0 0", "  int32 m_FontSize 16", "  int32 m_FontStyle 0", "  uint32 rgba 4294967295",
               "  bool m_PixelCorrect 1", "  bool m_RichText 1")

    def trigger_box(self, cid, gid, size):
        self.box(cid, gid, size)
        i = max(k for k, l in enumerate(self.out) if l == "  bool m_IsTrigger 0")
        self.out[i] = "  bool m_IsTrigger 1"


WATER_SHADER = r'''Shader "Demo/Simple Water" {
    Properties { _WaveScale ("Wave scale", Float) = 0.118 WaveSpeed ("Wave speed", Vector) = (19, 9, -16, -7)
        _BumpMap ("Waves", 2D) = "white" {} _Color ("Colour", Color) = (0.1, 0.35, 0.6, 1) }
    SubShader {
        Pass {
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    SetTexture [_BumpMap] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _WaveMatrix;
uniform highp mat4 _WaveMatrix2;
out highp vec2 wave1;
out highp vec2 wave2;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 at = vec4(_glesVertex.x, _glesVertex.z, 0.0, 1.0);
    wave1 = (_WaveMatrix * at).xy;
    wave2 = (_WaveMatrix2 * at).xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _BumpMap;
uniform lowp vec4 _Color;
in highp vec2 wave1;
in highp vec2 wave2;
out mediump vec4 _glesFragColor;
void main() {
    mediump float w = 0.5 * (texture(_BumpMap, wave1).r + texture(_BumpMap, wave2).r);
    _glesFragColor = vec4(_Color.rgb * (0.7 + 0.6 * w), 1.0);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
'''


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def look_down(eye, target):
    """The rotation turning +z from eye toward target with +y up."""
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.atan2(dx, dz)
    pitch = -math.atan2(dy, math.hypot(dx, dz))
    cy, sy = math.cos(yaw / 2), math.sin(yaw / 2)
    cp, sp = math.cos(pitch / 2), math.sin(pitch / 2)
    return tuple(round(v, 7) for v in (cy * sp, sy * cp, -sy * sp, cy * cp))


MATERIALS = ((111, "Ground", (0.45, 0.42, 0.38, 1)), (112, "Rock A", (0.5, 0.3, 0.2, 1)),
             (113, "Rock B", (0.3, 0.35, 0.4, 1)), (114, "Ball", (0.9, 0.1, 0.1, 1)),
             (115, "Lamp", (1, 0.9, 0.2, 1)), (117, "Gate", (0.2, 0.8, 0.3, 1)),
             (118, "Button", (1, 1, 1, 1)))


def common(s):
    """Shaders, materials, textures, the camera orbiting the origin and the ground."""
    unlit = open(JOINTS).read()
    start = unlit.index("object 110 Shader")
    end = unlit.index("object 111 Material")
    s.out.append(unlit[start:end].rstrip("\n"))
    for mid, name, color in MATERIALS:
        s.w("object %d Material" % mid, '  string m_Name "%s"' % name, "  pptr m_Shader 0 110",
            "  int32 m_ShaderKeywords 0", "  int32 m_CustomRenderQueue -1", "  int32 m_TexEnvs 0",
            "  int32 m_Floats 0", "  int32 m_Colors 1", '  string first "_Color"',
            "  color second %s" % " ".join(fmt(float(v)) for v in color))
    s.comment("A 4 x 4 dark slate face for the on-screen controls (their captions are light); 16 x 16 waves for "
              "the water.")
    s.w("object 116 Texture2D", '  string m_Name "ButtonFace"', "  int32 m_Width 4", "  int32 m_Height 4",
        "  int32 m_CompleteImageSize 64", "  int32 m_TextureFormat 4", "  bool m_MipMap 0", "  bool m_IsReadable 0",
        "  bool m_ReadAllowed 1", "  align", "  int32 m_ImageCount 1", "  int32 m_TextureDimension 2",
        "  int32 m_FilterMode 1", "  int32 m_Aniso 1", "  float m_MipBias 0", "  int32 m_WrapMode 1",
        "  int32 m_LightmapFormat 0", "  int32 m_ColorSpace 0", "  int32 imageData 64",
        "  bytes imageBytes " + "3a4a60ff" * 16, "  align")
    waves = "".join("%02x%02x%02x%02x" % ((v,) * 3 + (255,)) for v in
                    (int(127 + 120 * math.sin(x * 0.785) * math.cos(y * 0.39)) for y in range(16) for x in range(16)))
    s.w("object 162 Texture2D", '  string m_Name "Waves"', "  int32 m_Width 16", "  int32 m_Height 16",
        "  int32 m_CompleteImageSize 1024", "  int32 m_TextureFormat 4", "  bool m_MipMap 0", "  bool m_IsReadable 0",
        "  bool m_ReadAllowed 1", "  align", "  int32 m_ImageCount 1", "  int32 m_TextureDimension 2",
        "  int32 m_FilterMode 1", "  int32 m_Aniso 1", "  float m_MipBias 0", "  int32 m_WrapMode 0",
        "  int32 m_LightmapFormat 0", "  int32 m_ColorSpace 0", "  int32 imageData 1024",
        "  bytes imageBytes " + waves, "  align")
    s.out += PARTICLE_SHADER[:1] and ["object 150 Shader"] + PARTICLE_SHADER[1:]
    s.w("object 151 Material", '  string m_Name "Particles"', "  pptr m_Shader 0 150", "  int32 m_ShaderKeywords 0",
        "  int32 m_CustomRenderQueue -1", "  int32 m_TexEnvs 0", "  int32 m_Floats 0", "  int32 m_Colors 0")
    s.w("object 160 Shader", '  string m_Name "Demo-SimpleWater.shader"', "  string m_Script " + quoted(WATER_SHADER),
        '  string m_PathName ""', "  int32 m_Dependencies 0", "  bool m_ShaderIsBaked 0", "  align")
    s.w("object 161 Material", '  string m_Name "Water"', "  pptr m_Shader 0 160", "  int32 m_ShaderKeywords 0",
        "  int32 m_CustomRenderQueue -1", "  int32 m_TexEnvs 1", '  string first "_BumpMap"', "  pptr m_Texture 0 162",
        "  float x 1", "  float y 1", "  float x 0", "  float y 0", "  int32 m_Floats 1",
        '  string first "_WaveScale"', "  float second 0.118", "  int32 m_Colors 2", '  string first "WaveSpeed"',
        "  color second 19 9 -16 -7", '  string first "_Color"', "  color second 0.1 0.35 0.6 1")


def camera_and_ground(s, rotate, demo_script=None, demo_fields=(), ground_behaviours=()):
    eye, target = (0, 7, -11), (0, 0, 0)
    s.comment("The camera (tag MainCamera) at (0, 7, -11) looking at the origin, orbiting it at 6 degrees a second.")
    s.game_object(205, "Center", [(4, 206)])
    s.transform(206, 205)
    s.tagged_object(200, "Main Camera", [(4, 201), (20, 202), (92, 203), (114, 204), (114, 207)], 5)
    s.transform(201, 200, position=eye, rotation=look_down(eye, target))
    s.camera(202, 200)
    s.gui_layer(203, 200)
    s.behaviour(204, 200, rotate, ["float speed 6", "pptr rotationCenter 0 206"])
    s.comment("The ground: the cube scaled to 20 x 0.2 x 20 with its box collider, its top at y 0.")
    comps = [(4, 211), (33, 212), (23, 213), (65, 214)] + [(114, b) for b, _, _ in ground_behaviours]
    s.game_object(210, "Ground", comps)
    s.transform(211, 210, position=(0, -0.1, 0), scale=(20, 0.2, 20))
    s.mesh(212, 213, 210, CUBE, 111)
    s.box(214, 210)
    for bid, script, fields in ground_behaviours:
        s.behaviour(bid, 210, script, fields)


# The five effects, in order: (name, length, loop, rate, lifetime, colour, y).
EFFECTS = [("EFX_Explosion", 0.3, False, 120, 1.0, (1, 0.55, 0.1, 1), 0.0),
           ("EFX_Flame", 1.0, True, 40, 0.8, (1, 0.35, 0.05, 1), 0.0),
           ("EFX_Splash", 0.3, False, 80, 0.6, (0.6, 0.8, 1, 1), 0.0),
           ("EFX_Fountain", 1.0, True, 50, 1.2, (0.5, 0.7, 1, 1), 0.0),
           ("EFX_Virus", 1.0, True, 30, 1.0, (0.5, 1, 0.2, 1), 0.5)]


def effects(s, scripts, base, father, active=False):
    """The five effect prefabs under `father` (inactive), at ids base, base + 20, ...;
    returns (game object ids, transform ids)."""
    gids, tids = [], []
    for n, (name, length, loop, rate, lifetime, colour, y) in enumerate(EFFECTS):
        g = base + 20 * n
        extra = []
        children = []
        if name == "EFX_Explosion":
            extra = [(114, g + 4)]
            children = [g + 11]
        elif name == "EFX_Flame":
            extra = [(108, g + 6), (114, g + 4), (114, g + 5)]
        elif name == "EFX_Fountain":
            extra = [(114, g + 4)]
        elif name == "EFX_Virus":
            extra = [(114, g + 4)]
        s.game_object(g, name, [(4, g + 1), (198, g + 2), (199, g + 3)] + extra, active=active)
        s.transform(g + 1, g, position=(0, y, 0), rotation=ml.quat_x(-90), children=children, father=father)
        s.particles(g + 2, g, length, loop, rate, lifetime, colour, 300 + n)
        s.particle_renderer(g + 3, g)
        if name == "EFX_Explosion":
            s.behaviour(g + 4, g, scripts["EFX_AutoDestructParticles"], ["bool OnlyDeactivate 0", "align"])
            s.game_object(g + 10, "Light", [(4, g + 11), (108, g + 12), (114, g + 13)])
            s.transform(g + 11, g + 10, position=(0, 0, 1), father=g + 1)
            s.light(g + 12, g + 10, 2)
            s.behaviour(g + 13, g + 10, scripts["EFX_LightIntensityFade"], [
                "float duration 0.5", "float delay 0", "float finalIntensity 0", "bool autodestruct 0", "align"])
        elif name == "EFX_Flame":
            s.behaviour(g + 4, g, scripts["EFX_LightFlicker"], [
                "bool loop 1", "align", "float smoothFactor 3", "float addIntensity 1"])
            s.behaviour(g + 5, g, scripts["EFX_AutoRotate"], ["vector3 rotation 0 0 45", "int32 space 1"])
            s.light(g + 6, g, 1.2)
        elif name == "EFX_Fountain":
            s.behaviour(g + 4, g, scripts["EFX_ParticleThreadFix"])
        elif name == "EFX_Virus":
            s.behaviour(g + 4, g, scripts["EFX_Demo_RandomDirectionTranslate"], [
                "float speed 1", "vector3 baseDir 0 0 0", "vector3 axis 1 0 1", "bool gravity 0", "align"])
        gids.append(g)
        tids.append(g + 1)
    return gids, tids


def effect_scripts(s):
    names = ["EFX_AutoDestructParticles", "EFX_LightIntensityFade", "EFX_LightFlicker", "EFX_AutoRotate",
             "EFX_ParticleThreadFix", "EFX_Demo_RandomDirectionTranslate", "EFX_Demo_RotateCamera"]
    return {n: s.script(n, SA) for n in names}


def header(s, text, with_managers):
    s.comment(text)
    s.w("version 9", 'engine "4.6.4p4"', "# The engine's built-in resource file (file 1): cube, sphere.",
        'external "library/vanta default resources"')
    if with_managers:
        s.out.append(managers())


def level0():
    s = Scene()
    header(s, """The effect-pack bundle, level 0: EFX3_Demo on "Demo" with the five effects as its
inactive children (EFX_Explosion, EFX_Flame, EFX_Splash, EFX_Fountain, EFX_Virus); a camera
orbiting the origin; the ground 20 x 0.2 x 20; "Water" (WaterSimple, its shader scrolling
two wave layers by _WaveMatrix and _WaveMatrix2); "Rocks", six child cubes of two
materials merged by CombineChildren; a trigger "Gate" (ActivateTrigger, Activate) that a
falling ball passes, switching on the inactive "Lamp"; "Pool" (EFX_SpawnSystem) preloading
3 EFX_Explosion; EffectPackDemo reporting on the camera.""", True)
    scripts = effect_scripts(s)
    demo3 = s.script("EFX3_Demo", SA)
    water = s.script("WaterSimple", SA)
    combine = s.script("CombineChildren", SA)
    trigger = s.script("ActivateTrigger", SA)
    pool = s.script("EFX_SpawnSystem", SA)
    report = s.script("EffectPackDemo", GAME)
    common(s)
    camera_and_ground(s, scripts["EFX_Demo_RotateCamera"])
    gids, tids = effects(s, scripts, 400, 301)
    s.comment("The demo controller with its effect list.")
    s.game_object(300, "Demo", [(4, 301), (114, 302)])
    s.transform(301, 300, children=tids)
    s.behaviour(302, 300, demo3, ["bool orderedSpawns 1", "align", "float step 1", "float range 5",
                                  "pptr groundRenderer 0 213", "pptr groundCollider 0 214"])
    s.behaviour(207, 200, report, ["int32 level 0", "pptr rocks 0 511", "pptr lamp 0 540",
                                   "pptr explosion 0 %d" % gids[0], "pptr browser 0 0"])
    s.comment("The water: a cube flattened to 6 x 0.05 x 4 at (5, 0.03, 5).")
    s.game_object(500, "Water", [(4, 501), (33, 502), (23, 503), (114, 504)])
    s.transform(501, 500, position=(5, 0.03, 5), scale=(6, 0.05, 4))
    s.mesh(502, 503, 500, CUBE, 161)
    s.behaviour(504, 500, water)
    s.comment("The rocks: six cubes, alternately of Rock A and Rock B, merged at start.")
    rock_ids = [570 + 4 * i for i in range(6)]
    s.game_object(510, "Rocks", [(4, 511), (114, 512)])
    s.transform(511, 510, position=(-5, 0, 4), children=[r + 1 for r in rock_ids])
    s.behaviour(512, 510, combine, ["bool generateTriangleStrips 1", "align"])
    for i, r in enumerate(rock_ids):
        s.game_object(r, "Rock", [(4, r + 1), (33, r + 2), (23, r + 3)])
        s.transform(r + 1, r, position=((i % 3) * 1.2 - 1.2, 0.4 + 0.3 * (i // 3), (i // 3) * 1.1),
                    scale=(0.9, 0.8 + 0.2 * (i % 2), 0.9), father=511)
        s.mesh(r + 2, r + 3, r, CUBE, 112 if i % 2 == 0 else 113)
    s.comment("The gate: a green trigger box at (-4, 1, -2); the inactive lamp above it; a ball dropping through.")
    s.game_object(530, "Gate", [(4, 531), (33, 532), (23, 533), (65, 534), (114, 535)])
    s.transform(531, 530, position=(-4, 1, -2), scale=(1.5, 1.5, 1.5))
    s.mesh(532, 533, 530, CUBE, 117)
    s.trigger_box(534, 530, (1, 1, 1))
    s.behaviour(535, 530, trigger, ["int32 action 2", "pptr target 0 540", "pptr source 0 0", "int32 triggerCount 1",
                                    "bool repeatTrigger 0", "align"])
    s.game_object(540, "Lamp", [(4, 541), (33, 542), (23, 543)], active=False)
    s.transform(541, 540, position=(-4, 3, -2), scale=(0.6, 0.6, 0.6))
    s.mesh(542, 543, 540, SPHERE, 115)
    s.game_object(550, "Ball", [(4, 551), (33, 552), (23, 553), (135, 554), (54, 555)])
    s.transform(551, 550, position=(-4, 6, -2), scale=(0.5, 0.5, 0.5))
    s.mesh(552, 553, 550, SPHERE, 114)
    s.sphere(554, 550, 0.5)
    s.body(555, 550)
    s.comment("The pool: three inactive copies of EFX_Explosion made at start.")
    s.game_object(560, "Pool", [(4, 561), (114, 562)])
    s.transform(561, 560)
    s.behaviour(562, 560, pool, ["int32 objectsToPreload 1", "pptr data 0 %d" % gids[0],
                                 "int32 objectsToPreloadTimes 1", "int32 data 3", "bool hideObjectsInHierarchy 0",
                                 "align"])
    return s.text()


def level1():
    s = Scene()
    header(s, """The effect-pack bundle, level 1 (file level0): EFX_Demo_New on "Demo" with the five
effects; GUI-texture buttons "Prev" and "Next" at the view's lower left (pixels 30-90 and
110-170 across, 10-50 up) calling OnPreviousEffect and OnNextEffect; toggles "Ground",
"Camera" and "SlowMo" beside them; the labels EffectLabel and EffectIndexLabel at the top.""", False)
    scripts = effect_scripts(s)
    demo_new = s.script("EFX_Demo_New", SA)
    button = s.script("EFX_Demo_GTButton", SA)
    toggle = s.script("EFX_Demo_GTToggle", SA)
    report = s.script("EffectPackDemo", GAME)
    common(s)
    camera_and_ground(s, scripts["EFX_Demo_RotateCamera"])
    gids, tids = effects(s, scripts, 400, 301)
    s.game_object(300, "Demo", [(4, 301), (114, 302)])
    s.transform(301, 300, children=tids)
    s.behaviour(302, 300, demo_new, ["pptr EffectLabel 0 602", "pptr EffectIndexLabel 0 612",
                                     "pptr groundRenderer 0 213", "pptr groundCollider 0 214"])
    s.behaviour(207, 200, report, ["int32 level 1", "pptr rocks 0 0", "pptr lamp 0 0", "pptr explosion 0 0",
                                   "pptr browser 0 302"])
    s.comment("The labels, at the view's top left.")
    for gid, name, text, y in ((600, "EffectLabel", "EFX_Explosion", 0.97), (610, "EffectIndexLabel", "01/05", 0.9)):
        s.game_object(gid, name, [(4, gid + 1), (132, gid + 2)])
        s.transform(gid + 1, gid, position=(0.02, y, 0))
        s.gui_text(gid + 2, gid, text)
    s.comment("The buttons and toggles: slate GUI textures along the bottom, each with its caption on a child "
              "(a toggle tints it as its label), drawn over the face.")
    controls = [(620, "Prev", button, 30, "OnPreviousEffect", "< Prev"),
                (630, "Next", button, 110, "OnNextEffect", "Next >"),
                (640, "Ground", toggle, 200, "OnToggleGround", "Ground"),
                (650, "Camera", toggle, 290, "OnToggleCamera", "Camera"),
                (660, "SlowMo", toggle, 380, "OnToggleSlowMo", "Slow Mo")]
    for gid, name, script, x, callback, caption in controls:
        width = 60 if script == button else 80
        s.game_object(gid, name, [(4, gid + 1), (131, gid + 2), (114, gid + 3)])
        s.transform(gid + 1, gid, scale=(0, 0, 1), children=[gid + 5])
        s.gui_texture(gid + 2, gid, 116, (x, 10, width, 40))
        s.game_object(gid + 4, name + " Caption", [(4, gid + 5), (132, gid + 6)])
        s.transform(gid + 5, gid + 4, position=(0, 0, 1), father=gid + 1)
        s.gui_text(gid + 6, gid + 4, caption, anchor=4, offset=(x + width / 2, 30))
        grey = "color NormalColor 0.5019608 0.5019608 0.5019608 0.5019608"
        if script == button:
            s.behaviour(gid + 3, gid, script, [grey, "color HoverColor 0.7 0.7 0.7 0.5019608",
                                               'string Callback "%s"' % callback, "pptr Receiver 0 300"])
        else:
            s.behaviour(gid + 3, gid, script, [
                "pptr Normal 0 116", "pptr Hover 0 116", grey,
                "color DisabledColor 0.5019608 0.5019608 0.5019608 0.1882353", "bool State 1", "align",
                'string Callback "%s"' % callback, "pptr Receiver 0 300"])
    return s.text()


def ground_level(controller, level, skim):
    s = Scene()
    header(s, """The effect-pack bundle, level %d (file level%d): %s on the ground, its effect list
the five effects (inactive, under "Prefabs"); ground and water materials; clicks on the
ground spawn the selected effect.""" % (level, level - 1, controller), False)
    scripts = effect_scripts(s)
    demo = s.script(controller, SA)
    report = s.script("EffectPackDemo", GAME)
    common(s)
    s.game_object(300, "Prefabs", [(4, 301)])
    gids, tids = effects(s, scripts, 400, 301)
    s.transform(301, 300, position=(0, 0, 0), children=tids)
    fields = ["bool orderedSpawns 1", "align", "float step 1", "float range 5", "pptr groundMat 0 111",
              "pptr waterMat 0 161", "int32 ParticleExamples %d" % len(gids)] + ["pptr data 0 %d" % g for g in gids]
    camera_and_ground(s, scripts["EFX_Demo_RotateCamera"], ground_behaviours=[(215, demo, fields)])
    s.behaviour(207, 200, report, ["int32 level %d" % level, "pptr rocks 0 0", "pptr lamp 0 0",
                                   "pptr explosion 0 0", "pptr browser 0 0"])
    return s.text()


def main():
    files = {"mainData.txt": level0(), "level1.txt": level1(), "level2.txt": ground_level("EFX_Demo", 2, False),
             "level3.txt": ground_level("EFX2_Demo", 3, True)}
    for name, text in files.items():
        with open(os.path.join(HERE, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
