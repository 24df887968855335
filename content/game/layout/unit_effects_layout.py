#!/usr/bin/env python3
"""Writes content/game/prefabs/UnitParticleEffect.txt.in, the particle system and its
renderer that a battle unit's prefab carries for each of its flashes and effects (the
impact, heroic impact and heroic backdrop flashes, the death and vanish effects).

One particle, born at the emitter when the system is played, standing still for its life
and drawn as a camera-facing quad of the unit's effect sheet: its texture-sheet animation
runs through one row of the sheet (a row per effect), the first FRAMES of its tiles over
the particle's life (once, or as many times as the prefab says), so that the effect shows
its frames and then ends. Not played on awake and not looping unless the prefab says so.
content/game/CMakeLists.txt configures the template once per effect (string(CONFIGURE)
with @ONLY):

    @FX_PS@, @FX_PSR@        the path ids of the particle system and its renderer
    @FX_GO@                  the game object carrying them
    @FX_MATERIAL@            the material of the unit's effect sheet
    @FX_LIFETIME@            seconds: the system's length and the particle's life
    @FX_LOOP@                1 for a looping effect, else 0
    @FX_SIZE@                the quad's side in units
    @FX_COLOUR@              the particle's colour, packed r | g << 8 | b << 16 | a << 24
    @FX_TILES_X@, @FX_TILES_Y@  the sheet's tiles per row and rows
    @FX_ROW@                 the effect's row
    @FX_FRAMES@              the share of the row its frames take (frames / tiles per row)
    @FX_CYCLES@              how many times the frames play over the particle's life
    @FX_ORDER@               the renderer's sorting order

The modules the effects do not use are taken switched off from the demo level's particle
system. Run from the repository root:

    python3 content/game/layout/unit_effects_layout.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terrain_prefabs import ROOT, demo_object  # noqa: E402

OUT = os.path.join(ROOT, "content", "game", "prefabs", "UnitParticleEffect.txt.in")


def curve(keys):
    out = ["  int32 m_Curve %d" % len(keys)]
    for time, value, slope in keys:
        out += ["  float time %s" % time, "  float value %s" % value, "  float inSlope %s" % slope,
                "  float outSlope %s" % slope]
    return out + ["  int32 m_PreInfinity 2", "  int32 m_PostInfinity 2"]


def min_max_curve(scalar, state=0, max_keys=((0, 1, 0), (1, 1, 0)), min_keys=((0, 0, 0), (1, 0, 0))):
    return ["  float scalar %s" % scalar] + curve(max_keys) + curve(min_keys) + \
        ["  int16 minMaxState %d" % state, "  align"]


def gradient():
    out = ["  uint32 key%d 4294967295" % i for i in range(8)]
    out += ["  uint16 ctime%d %d" % (i, 65535 if i == 1 else 0) for i in range(8)]
    out += ["  uint16 atime%d %d" % (i, 65535 if i == 1 else 0) for i in range(8)]
    return out + ["  uint8 m_NumColorKeys 2", "  uint8 m_NumAlphaKeys 2", "  align"]


def enabled_indices(body):
    return [i for i, line in enumerate(body) if line.startswith("  bool enabled ")]


def particle_system():
    demo = demo_object("object 632 ParticleSystem")
    modules = enabled_indices(demo)
    # Initial, shape, emission, size, rotation, colour, texture sheet, velocity, force,
    # external forces, clamp velocity, size by speed, rotation by speed, colour by speed,
    # collision, sub-emitters.
    assert len(modules) == 16, "the demo's particle system has 16 modules"
    out = ["object @FX_PS@ ParticleSystem", "  pptr m_GameObject 0 @FX_GO@", "  float lengthInSec @FX_LIFETIME@",
           "  float startDelay 0", "  float speed 1", "  uint32 randomSeed 205", "  bool looping @FX_LOOP@",
           "  bool prewarm 0", "  bool playOnAwake @FX_LOOP@", "  bool moveWithTransform 1"]
    # Initial: one particle of the effect's life, still, in the effect's colour and size.
    out += ["  bool enabled 1", "  align"]
    out += min_max_curve("@FX_LIFETIME@") + min_max_curve(0)
    out += gradient() + gradient() + ["  uint32 minColor @FX_COLOUR@", "  uint32 maxColor @FX_COLOUR@",
                                      "  int16 minMaxState 0", "  align"]
    out += min_max_curve("@FX_SIZE@") + min_max_curve(0)
    out += ["  float gravityModifier 0", "  float inheritVelocity 0", "  int32 maxNumParticles 1"]
    # Shape: off (the particle is born at the emitter).
    shape = demo[modules[1]:modules[2]]
    out += ["  bool enabled 0"] + shape[1:]
    # Emission: no rate, a burst of one at the start.
    out += ["  bool enabled 1", "  align", "  int32 m_Type 0"] + min_max_curve(0)
    out += ["  uint16 cnt0 1", "  uint16 cnt1 0", "  uint16 cnt2 0", "  uint16 cnt3 0", "  float time0 0",
            "  float time1 0", "  float time2 0", "  float time3 0", "  uint8 m_BurstCount 1", "  align"]
    # Size, rotation and colour over the life: off.
    for first, end in zip(modules[3:6], modules[4:7]):
        out += ["  bool enabled 0"] + demo[first + 1:end]
    # Texture sheet: the effect's row, its frames over the particle's life.
    out += ["  bool enabled 1", "  align"]
    out += min_max_curve("@FX_FRAMES@", 1, max_keys=((0, 0, 1), (1, 1, 1)), min_keys=((0, 0, 0), (1, 0, 0)))
    out += ["  int32 tilesX @FX_TILES_X@", "  int32 tilesY @FX_TILES_Y@", "  int32 animationType 1",
            "  int32 rowIndex @FX_ROW@", "  float cycles @FX_CYCLES@", "  bool randomRow 0", "  align"]
    # The rest: off, and no sub-emitters.
    rest = demo[modules[7]:]
    for index in enabled_indices(rest):
        rest[index] = "  bool enabled 0"
    rest = ["  " + " ".join(line.split()[:2]) + " 0 0" if line.startswith("  pptr subEmitter") else line
            for line in rest]
    return out + rest


def renderer():
    demo = demo_object("object 633 ParticleSystemRenderer")
    replaced = {"pptr m_GameObject": "  pptr m_GameObject 0 @FX_GO@", "pptr data": "  pptr data 0 @FX_MATERIAL@",
                "int16 m_SortingOrder": "  int16 m_SortingOrder @FX_ORDER@",
                "float m_MaxParticleSize": "  float m_MaxParticleSize 1"}
    out = ["object @FX_PSR@ ParticleSystemRenderer"]
    for line in demo:
        key = " ".join(line.split()[:2])
        out.append(replaced.pop(key, line))
    assert not replaced, replaced
    return out


def main():
    lines = ["# A battle unit's flash or effect: its particle system and renderer, configured per",
             "# effect by content/game/CMakeLists.txt; written by content/game/layout/unit_effects_layout.py."]
    lines += particle_system() + renderer()
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
