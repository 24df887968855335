#!/usr/bin/env python3
"""Writes the heroic-rush effect prefabs under content/game/prefabs/BattleFX/.

One aura and one speed-line prefab per element, in the element's colour:
- SayanEffect_<ELEMENT>: a one-shot burst of 1.5 s (a particle system with a fixed
  seed, started by the heroic-rush handler, not on awake) on the battle effects' layer;
- SpeedLine_<ELEMENT>: a quad showing the texture HeroicRush_<n> (n the element's
  value, 3 for earth up to 8 for light) that the handler hangs before the 3D camera
  and whose TextureAnimation scrolls it, on the floating numbers' layer that camera
  draws.
Each file stands alone (its own scripts, mesh, shader and materials). The battle
level's HeroicRushCameraHandler lists the roots, earth first. Path ids 55000-55479,
40 a file.

With the art set the auras play halo frames instead: content/game/CMakeLists.txt writes
each SayanEffect_<ELEMENT> from prefabs/SayanEffectArt.txt.in (also written here), in the
same path ids, its particle system and renderer from prefabs/UnitParticleEffect.txt.in:

    @AURA_NAME@              the element's name (EARTH, ...)
    @A0@-@A7@                the path ids: root, its transform, the halo's game object and
                             transform, particle system, renderer, sheet and material
    @AURA_ATLAS@, @AURA_SHEET@  the element's sheet (its halo frames in one row) and its name
    @AURA_EFFECT@            the particle system and renderer

Run from the repository root:

    python3 content/game/layout/battle_fx_layout.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terrain_prefabs import ROOT, demo_object, fmt  # noqa: E402

OUT = os.path.join(ROOT, "content", "game", "prefabs", "BattleFX")
FIRST_ID = 55000
IDS_PER_FILE = 40
# The effects' layer (auras) and the floating numbers' layer the 3D camera draws.
FX_LAYER, NUMBERS_LAYER = 26, 25
# Elements by value, with their colours.
ELEMENTS = [("EARTH", 3, (170, 120, 60)), ("AIR", 4, (130, 220, 200)), ("FIRE", 5, (240, 80, 40)),
            ("WATER", 6, (60, 120, 240)), ("DARK", 7, (140, 60, 190)), ("LIGHT", 8, (250, 230, 120))]
# The resource file's widget shader (Unlit/Transparent Colored), shared by the prefabs.
WIDGET_SHADER = 100


class Ids:
    def __init__(self, first):
        self.next = first
        self.last = first + IDS_PER_FILE

    def take(self):
        assert self.next < self.last, "path ids of the file exhausted"
        self.next += 1
        return self.next - 1


def script(pid, name):
    return ["object %d RiziScript" % pid, '  string m_Name "%s"' % name, '  string m_Script ""',
            '  string m_PathName "Assets/Scripts/Battle/%s.cs"' % name, "  int32 m_ExecutionOrder 0",
            "  uint32 m_PropertiesHash 0", '  string m_ClassName "%s"' % name, '  string m_Namespace ""',
            '  string m_AssemblyName "Morva.dll"', "  bool m_IsEditorScript 0", "  align"]


def game_object(go, name, layer, components):
    out = ["object %s GameObject" % go, "  int32 m_Component %d" % len(components)]
    for cid, pid in components:
        out += ["  int32 first %d" % cid, "  pptr second 0 %s" % pid]
    return out + ["  uint32 m_Layer %d" % layer, '  string m_Name "%s"' % name, "  uint16 m_Tag 0",
                  "  bool m_IsActive 1"]


def transform(tr, go, rotation=(0, 0, 0, 1), scale=(1, 1, 1)):
    return ["object %d Transform" % tr, "  pptr m_GameObject 0 %d" % go,
            "  quaternion m_LocalRotation %s" % " ".join(fmt(v) for v in rotation),
            "  vector3 m_LocalPosition 0 0 0", "  vector3 m_LocalScale %s" % " ".join(fmt(v) for v in scale),
            "  int32 m_Children 0", "  pptr m_Father 0 0"]


def packed(rgb, alpha=255):
    r, g, b = rgb
    return r | g << 8 | b << 16 | alpha << 24


def aura(name, value, rgb, first):
    ids = Ids(first)
    go, tr, ps, psr, shader, material = (ids.take() for _ in range(6))
    lines = ["# The heroic-rush aura of the %s element (BattleFX/SayanEffect_%s, path ids %d-%d): a burst"
             % (name.lower(), name, first, first + IDS_PER_FILE - 1),
             "# of 1.5 s rising from the unit's feet in the element's colour, started by the heroic-rush",
             "# handler (not on awake), seeded; written by scripts/battle_fx_layout.py."]
    lines += game_object(go, "SayanEffect_" + name, FX_LAYER, [(4, tr), (198, ps), (199, psr)])
    lines += transform(tr, go, rotation=(-0.70710677, 0, 0, 0.70710677))
    body = demo_object("object 632 ParticleSystem")
    replaced = {"float lengthInSec": "  float lengthInSec 1.5", "uint32 randomSeed": "  uint32 randomSeed %d" % (900 + value),
                "bool looping": "  bool looping 0", "bool prewarm": "  bool prewarm 0",
                "bool playOnAwake": "  bool playOnAwake 0"}
    colour_done = False
    out = []
    for line in body:
        key = " ".join(line.split()[:2])
        if line.startswith("  pptr m_GameObject"):
            line = "  pptr m_GameObject 0 %d" % go
        elif key in replaced:
            line = replaced.pop(key)
        elif key == "uint32 maxColor" and not colour_done:
            line = "  uint32 maxColor %d" % packed(rgb)
            colour_done = True
        elif key == "uint32 minColor" and not colour_done:
            line = "  uint32 minColor %d" % packed(rgb)
        out.append(line)
    assert not replaced and colour_done
    lines += ["object %d ParticleSystem" % ps] + out
    renderer = demo_object("object 633 ParticleSystemRenderer")
    renderer = ["  pptr m_GameObject 0 %d" % go if l.startswith("  pptr m_GameObject") else
                ("  pptr data 0 %d" % material if l.startswith("  pptr data 0") else l) for l in renderer]
    lines += ["object %d ParticleSystemRenderer" % psr] + renderer
    particle_shader = demo_object("object 540 Shader")
    particle_shader[0] = '  string m_Name "BattleFXParticle.shader"'
    particle_shader[1] = particle_shader[1].replace('Shader \\"Demo/Particle\\"', 'Shader \\"Morva/Battle FX Particle\\"')
    lines += ["object %d Shader" % shader] + particle_shader
    lines += ["object %d Material" % material, '  string m_Name "SayanEffect_%s"' % name,
              "  pptr m_Shader 0 %d" % shader, "  int32 m_ShaderKeywords 0", "  int32 m_CustomRenderQueue -1",
              "  int32 m_TexEnvs 0", "  int32 m_Floats 0", "  int32 m_Colors 0"]
    return lines


def speed_line(name, value, rgb, first):
    ids = Ids(first)
    go, tr, mf, mr, anim, mesh, texture, material, anim_script = (ids.take() for _ in range(9))
    texture_name = "HeroicRush_%d" % value
    atlas = "heroicrush%d" % value
    lines = ["# The heroic-rush speed lines of the %s element (BattleFX/SpeedLine_%s, path ids %d-%d): a"
             % (name.lower(), name, first, first + IDS_PER_FILE - 1),
             "# quad of the texture %s (streaks in the element's colour) that the heroic-rush handler" % texture_name,
             "# hangs before the 3D camera and its TextureAnimation scrolls, on the layer that camera draws;",
             "# written by scripts/battle_fx_layout.py."]
    r, g, b = rgb
    cells = ["%s_%d 0 %d 128 8 %d %d %d 160" % (texture_name, i, 16 * i + 4, r, g, b) for i in range(8)]
    lines.append('atlas %s "128 128; %s"' % (atlas, "; ".join(cells)))
    lines += game_object(go, "SpeedLine_" + name, NUMBERS_LAYER, [(4, tr), (33, mf), (23, mr), (114, anim)])
    lines += transform(tr, go)
    lines += ["object %d MeshFilter" % mf, "  pptr m_GameObject 0 %d" % go, "  pptr m_Mesh 0 %d" % mesh]
    lines += ["object %d MeshRenderer" % mr, "  pptr m_GameObject 0 %d" % go, "  bool m_Enabled 1",
              "  bool m_CastShadows 0", "  bool m_ReceiveShadows 0", "  uint8 m_LightmapIndex 255", "  float x 1",
              "  float y 1", "  float z 0", "  float w 0", "  int32 m_Materials 1", "  pptr data 0 %d" % material,
              "  int32 m_SubsetIndices 0", "  pptr m_StaticBatchRoot 0 0", "  bool m_UseLightProbes 0", "  align",
              "  pptr m_LightProbeAnchor 0 0", "  align", "  uint32 m_SortingLayerID 0", "  int16 m_SortingOrder 0",
              "  align"]
    lines += ["object %d RiziBehaviour" % anim, "  pptr m_GameObject 0 %d" % go, "  uint8 m_Enabled 1", "  align",
              "  pptr m_Script 0 %d" % anim_script, '  string m_Name ""', "  float m_scrollSpeed 0.5"]
    quad = demo_object("object 100 Mesh")
    quad[0] = '  string m_Name "SpeedLineQuad"'
    lines += ["object %d Mesh" % mesh] + quad
    lines += ["object %d Texture2D" % texture, '  string m_Name "%s"' % texture_name, "  atlastexture %s" % atlas]
    lines += ["object %d Material" % material, '  string m_Name "%s"' % texture_name,
              "  pptr m_Shader 0 %d" % WIDGET_SHADER, "  int32 m_ShaderKeywords 0", "  int32 m_CustomRenderQueue -1",
              "  int32 m_TexEnvs 1", '  string first "_MainTex"', "  pptr m_Texture 0 %d" % texture, "  float x 1",
              "  float y 1", "  float x 0", "  float y 0", "  int32 m_Floats 0", "  int32 m_Colors 0"]
    lines += script(anim_script, "TextureAnimation")
    return lines


def art_template():
    """The aura with the art set: a root under which the halo, a particle of the element's
    sheet, rises to the unit's waist just behind its sprite."""
    lines = ["# The heroic-rush aura of the @AURA_NAME@ element with the art set (BattleFX/SayanEffect_@AURA_NAME@,",
             "# path ids @A0@-@A7@): the element's halo frames played by one particle over the aura's",
             "# time, started by the heroic-rush handler; written by content/game/CMakeLists.txt from",
             "# content/game/prefabs/SayanEffectArt.txt.in (layout/battle_fx_layout.py).",
             "@AURA_ATLAS@"]
    lines += game_object("@A0@", "SayanEffect_@AURA_NAME@", FX_LAYER, [(4, "@A1@")])
    lines += ["object @A1@ Transform", "  pptr m_GameObject 0 @A0@", "  quaternion m_LocalRotation 0 0 0 1",
              "  vector3 m_LocalPosition 0 0 0", "  vector3 m_LocalScale 1 1 1", "  int32 m_Children 1",
              "  pptr data 0 @A3@", "  pptr m_Father 0 0"]
    lines += game_object("@A2@", "Halo", FX_LAYER, [(4, "@A3@"), (198, "@A4@"), (199, "@A5@")])
    lines += ["object @A3@ Transform", "  pptr m_GameObject 0 @A2@", "  quaternion m_LocalRotation 0 0 0 1",
              "  vector3 m_LocalPosition 0 0.75 0.05", "  vector3 m_LocalScale 1 1 1", "  int32 m_Children 0",
              "  pptr m_Father 0 @A1@"]
    lines += ["object @A6@ Texture2D", '  string m_Name "SayanEffect_@AURA_NAME@"',
              "  atlastexture @AURA_SHEET@"]
    lines += ["object @A7@ Material", '  string m_Name "SayanEffect_@AURA_NAME@"', "  pptr m_Shader 0 960",
              "  int32 m_ShaderKeywords 0", "  int32 m_CustomRenderQueue -1", "  int32 m_TexEnvs 1",
              '  string first "_MainTex"', "  pptr m_Texture 0 @A6@", "  float x 1", "  float y 1", "  float x 0",
              "  float y 0", "  int32 m_Floats 0", "  int32 m_Colors 0"]
    return lines + ["@AURA_EFFECT@"]


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(ROOT, "content", "game", "prefabs", "SayanEffectArt.txt.in"), "w") as f:
        f.write("\n".join(art_template()) + "\n")
    roots = {"aura": [], "lines": []}
    for index, (name, value, rgb) in enumerate(ELEMENTS):
        first = FIRST_ID + 2 * index * IDS_PER_FILE
        for kind, make, base in (("aura", aura, first), ("lines", speed_line, first + IDS_PER_FILE)):
            prefix = "SayanEffect_" if kind == "aura" else "SpeedLine_"
            with open(os.path.join(OUT, prefix + name + ".txt"), "w") as f:
                f.write("\n".join(make(name, value, rgb, base)) + "\n")
            roots[kind].append(base)
    print("aura roots", roots["aura"])
    print("speed-line roots", roots["lines"])


if __name__ == "__main__":
    main()
