#pragma once
// Blends of root-motion records: the leaves of one layer into the layer's motion and
// each layer into the evaluation's output, as copy, override or additive blend. Three
// flags pick the fields that take part, so generic avatars, humanoids and body masks
// share one path: the root group (m_DX and the gravity weight) with the generic flag
// or with the humanoid flag and the mask's root bit, the motion group (m_MotionX and the
// clip's start and stop frames) with the generic flag, the feet group (previous root and
// feet) with the humanoid flag and every leg muscle in the mask, and the target with the
// humanoid flag and the root bit. Weights are not clamped.
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"

#include <cstdint>

namespace kinetra
{
// Bit 0 of a body mask is the root, bits 1 .. 52 the body muscles, 53 .. 56 the goals,
// 57 and 58 the hands.
inline bool MaskBit(const HumanPoseMask& mask, uint32_t bit)
{
    return (((bit < 32) ? mask.word0 : mask.word1) >> (bit & 31)) & 1u;
}
// Every leg muscle (bits 19 .. 34) is in the mask.
bool MaskHasAllLegs(const HumanPoseMask& mask);

// t = a.t + w (b.t - a.t); q = normalize(a.q + w (b.q - a.q)) along the shorter arc; s likewise.
void BlendXform(xform& out, const xform& a, const xform& b, float weight);

void CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, bool generic, bool human,
                      const HumanPoseMask& mask);
// The weighted sum of the sources' enabled groups; the missing weight goes to the identity
// rotation, the gravity weight is the weighted average and scales stay 1. Disabled groups
// end cleared (rotations (0, 0, 0, 0)).
void BlendMotionOutputs(MotionOutput& destination, const MotionOutput* const* sources, const float* weights,
                        uint32_t count, bool generic, bool human, const HumanPoseMask& mask);
// Override blend; a weight of 1 or more copies.
void LerpMotionOutput(MotionOutput& destination, const MotionOutput& source, float weight, bool generic, bool human,
                      const HumanPoseMask& mask);
// Each enabled xform becomes destination after the source weighted toward the identity.
void AddMotionOutput(MotionOutput& destination, const MotionOutput& source, float weight, bool generic, bool human,
                     const HumanPoseMask& mask);
// A single leaf of weight 1 is copied, no leaf leaves the layer motion alone; with a
// snapshot the result is also kept there.
void BlendLayerMotion(const MotionOutput* const* leaves, const float* weights, uint32_t count,
                      MotionOutput& layerMotion, MotionOutput* snapshot, bool generic, bool human,
                      const HumanPoseMask& mask);
// Layer 0 is copied whole; layers above blend only at a weight above 0.
void AccumulateLayerMotion(const MotionOutput& layerMotion, uint32_t layerIndex, float weight, bool additive,
                           MotionOutput& output, bool generic, bool human, const HumanPoseMask& mask);
}
