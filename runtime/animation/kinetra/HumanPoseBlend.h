#pragma once
// Blends of muscle-space human poses: the leaves of one layer into the layer pose and
// each layer into the evaluation's root pose and full pose, as copy, override or
// additive blend under the layer's body mask. Only the root, the four goal transforms,
// the body muscles and the finger values take part; look-at, goal weights and the
// hands' other fields are left as they are.
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"

#include <cstdint>

namespace kinetra
{
struct Human;

// Bits 0 .. 58.
constexpr HumanPoseMask kFullHumanPoseMask{0xFFFFFFFFu, 0x07FFFFFFu};

// Root and goals identity, muscles and finger values 0.
void ClearHumanPose(HumanPose& pose);
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool skipRootAndGoals);
// Parts outside the mask get their rest values.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// The weighted sum; the missing weight goes to the identity rotation of the root and goals.
void BlendHumanPoses(HumanPose& destination, const HumanPose* const* sources, const float* weights, uint32_t count);
// Override blend of the masked parts at a weight above 0 (copy at 1 or more).
void LerpHumanPose(HumanPose& destination, const HumanPose& source, float weight, const HumanPoseMask& mask);
// Additive blend of the masked parts at a weight above 0.
void AddHumanPose(HumanPose& destination, const HumanPose& source, float weight, const HumanPoseMask& mask);
void BlendLayerHumanPose(const HumanPose* const* leaves, const float* weights, uint32_t count, HumanPose& layerPose,
                         HumanPose* snapshot);
// Layer 0 is copied under its mask into both poses; layers above blend at a weight above
// 0 into the full pose, and into the root pose when the mask holds the root; a hand bit
// counts only when the human has that hand.
void AccumulateLayerHumanPose(const Human& human, const HumanPose& layerPose, const HumanPoseMask& bodyMask,
                              uint32_t layerIndex, float weight, bool additive, HumanPose& fullPose,
                              HumanPose& rootPose);
}
