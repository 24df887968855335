#!/usr/bin/env python3
"""The particle test level and its effect prefabs, path ids 35700-35939 (40 a file):
prefabs/Explosions/Explosion_Amber and Explosion_Red (a one-shot burst of 1 s),
prefabs/Flares/Flare_Blue and Flare_White and prefabs/Directional/Flame_Orange and
Flame_Green (looping), each a seeded particle system of the demo level's kind in a colour
of its own, standing alone (its own shader and material); and ParticleTestScene.txt (a
camera over the origin and the ParticleTester, its script in the cheat menu's block,
34593); FacebookTestScene.txt (a camera and the FacebookTest, script 34594, over the social
network's stand-in). Run from anywhere: python3 content/game/layout/particles_layout.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from battle_fx_layout import game_object, packed, transform  # noqa: E402
from terrain_prefabs import ROOT, demo_object  # noqa: E402

PREFABS = os.path.join(ROOT, "content", "game", "prefabs")
GAME = os.path.join(ROOT, "content", "game")
FIRST_ID, IDS_PER_FILE = 35700, 40
S_PARTICLE_TESTER, S_FACEBOOK_TEST = 34593, 34594
# (folder, name, colour, looping).
EFFECTS = [("Explosions", "Explosion_Amber", (250, 180, 60), False), ("Explosions", "Explosion_Red", (240, 60, 40), False),
           ("Flares", "Flare_Blue", (80, 140, 250), True), ("Flares", "Flare_White", (240, 240, 250), True),
           ("Directional", "Flame_Orange", (250, 130, 30), True), ("Directional", "Flame_Green", (90, 230, 90), True)]


def effect(index, name, rgb, looping):
    first = FIRST_ID + IDS_PER_FILE * index
    go, tr, ps, psr, shader, material = range(first, first + 6)
    kind = "a looping effect" if looping else "a one-shot burst of 1 s"
    lines = ["# The particle test level's effect %s (path ids %d-%d): %s in its own colour, seeded."
             % (name, first, first + IDS_PER_FILE - 1, kind),
             "# Written by content/game/layout/particles_layout.py."]
    lines += game_object(go, name, 0, [(4, tr), (198, ps), (199, psr)])
    lines += transform(tr, go, rotation=(-0.70710677, 0, 0, 0.70710677), scale=(2, 2, 2))
    replaced = {"float lengthInSec": "  float lengthInSec %s" % ("2" if looping else "1"),
                "uint32 randomSeed": "  uint32 randomSeed %d" % (1200 + index),
                "bool looping": "  bool looping %d" % looping, "bool prewarm": "  bool prewarm %d" % looping,
                "bool playOnAwake": "  bool playOnAwake 1"}
    colour_done = False
    out = []
    for line in demo_object("object 632 ParticleSystem"):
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
    particle_shader[0] = '  string m_Name "TestParticle.shader"'
    particle_shader[1] = particle_shader[1].replace('Shader \\"Demo/Particle\\"', 'Shader \\"Morva/Test Particle\\"')
    lines += ["object %d Shader" % shader] + particle_shader
    lines += ["object %d Material" % material, '  string m_Name "%s"' % name, "  pptr m_Shader 0 %d" % shader,
              "  int32 m_ShaderKeywords 0", "  int32 m_CustomRenderQueue -1", "  int32 m_TexEnvs 0", "  int32 m_Floats 0",
              "  int32 m_Colors 0"]
    return "\n".join(lines) + "\n"


def level(head, name, script):
    return "\n".join(head + [
        "version 9", 'engine "4.6.4p4"', "# The engine's built-in resource file (file 1).",
        'external "library/vanta default resources"', "# The resource file (file 2).", 'external "resources.assets"',
        "object 100 GameObject", "  int32 m_Component 2", "  int32 first 4", "  pptr second 0 101",
        "  int32 first 20", "  pptr second 0 102", "  uint32 m_Layer 0", '  string m_Name "Camera"', "  uint16 m_Tag 0",
        "  bool m_IsActive 1",
        "object 101 Transform", "  pptr m_GameObject 0 100", "  quaternion m_LocalRotation 0 0 0 1",
        "  vector3 m_LocalPosition 0 2 -14", "  vector3 m_LocalScale 1 1 1", "  int32 m_Children 0",
        "  pptr m_Father 0 0",
        "object 102 Camera", "  pptr m_GameObject 0 100", "  uint8 m_Enabled 1", "  align", "  uint32 m_ClearFlags 2",
        "  float r 0.16", "  float g 0.1", "  float b 0.24", "  float a 1", "  float x 0", "  float y 0", "  float width 1",
        "  float height 1", "  float near 0.3", "  float far 1000", "  float fieldOfView 60", "  bool orthographic 0",
        "  align", "  float orthographicSize 5", "  float m_Depth 0", "  uint32 m_Bits 4294967295",
        "  int32 m_RenderingPath -1", "  pptr m_TargetTexture 0 0", "  uint32 m_TargetDisplay 0", "  bool m_HDR 0",
        "  bool m_OcclusionCulling 0", "  align", "  float m_StereoConvergence 10", "  float m_StereoSeparation 0.022",
        "object 110 GameObject", "  int32 m_Component 2", "  int32 first 4", "  pptr second 0 111", "  int32 first 114",
        "  pptr second 0 112", "  uint32 m_Layer 0", '  string m_Name "%s"' % name, "  uint16 m_Tag 0",
        "  bool m_IsActive 1",
        "object 111 Transform", "  pptr m_GameObject 0 110", "  quaternion m_LocalRotation 0 0 0 1",
        "  vector3 m_LocalPosition 0 0 0", "  vector3 m_LocalScale 1 1 1", "  int32 m_Children 0",
        "  pptr m_Father 0 0",
        "object 112 RiziBehaviour", "  pptr m_GameObject 0 110", "  uint8 m_Enabled 1", "  align",
        "  pptr m_Script 2 %d" % script, '  string m_Name ""'] + (["  int32 systemType 0"] if name == "ParticleTester" else [])) + "\n"


def main():
    for index, (folder, name, rgb, looping) in enumerate(EFFECTS):
        os.makedirs(os.path.join(PREFABS, folder), exist_ok=True)
        with open(os.path.join(PREFABS, folder, name + ".txt"), "w") as f:
            f.write(effect(index, name, rgb, looping))
    with open(os.path.join(GAME, "ParticleTestScene.txt"), "w") as f:
        f.write(level(["# The particle test level (ParticleTestScene): a camera over the origin clearing to a dark",
                       "# violet, and the ParticleTester that loads the folders Explosions, Flares and Directional.",
                       "# Written by content/game/layout/particles_layout.py."], "ParticleTester", S_PARTICLE_TESTER))
    with open(os.path.join(GAME, "FacebookTestScene.txt"), "w") as f:
        f.write(level(["# The social-network login test level (FacebookTestScene): a camera clearing to a dark violet",
                       "# and the FacebookTest with its labels and login button.",
                       "# Written by content/game/layout/particles_layout.py."], "FacebookTest", S_FACEBOOK_TEST))


if __name__ == "__main__":
    main()
