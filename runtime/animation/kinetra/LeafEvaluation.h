#pragma once
// One state's weighted leaves evaluated into the layer's clip output slots: each clip is
// sampled at the clip time of the state's normalized time and bound into the slot's
// values; the slot gets the clip's root motion (generic avatars with a root-motion bone)
// or its humanoid pose and motion (human avatars), the additive and loop-pose
// corrections and the gravity weight, and the leaf's effective weight; one leaf record
// per clip tells the event dispatch which clip times the frame covered.
#include <cstdint>

struct ControllerBindingConstant;

namespace kinetra
{
struct AvatarInput;
struct AvatarWorkspace;
struct ClipSamplingSet;
struct ValueArray;

// `slot` is the next free clip output slot of the layer, advanced per evaluated leaf; a
// leaf whose clip is missing takes none. With `firstSlotValues` the leaf landing in slot 0
// writes into that array instead of the slot's own.
void EvaluateStateLeaves(const ControllerBindingConstant& bindings, const AvatarInput& input, uint32_t layerIndex,
                         bool additive, bool current, int32_t& slot, AvatarWorkspace& workspace,
                         ValueArray** firstSlotValues, ClipSamplingSet& sampling, float* leafWeights,
                         float layerWeight);
}
