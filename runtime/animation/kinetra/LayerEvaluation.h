#pragma once
// The per-frame blend of a controller's layers: each layer's current and next state (or
// its interrupted-transition snapshot and the new destination) blended into the layer's
// values, motion and human pose, then each layer into the evaluation output; curve-driven
// parameters written back, and for humanoids the feet pivot, the foot speeds and the
// avatar transform after this frame's motion.
#include "runtime/animation/BlobTransfer.h"

#include <cstdint>

struct ControllerBindingConstant;

namespace kinetra
{
struct AvatarInput;
struct AvatarOutput;
struct AvatarWorkspace;
struct ClipOutputArrays;
struct ClipSamplingSet;
struct ValueArray;
using AvatarMemory = struct AvatarRuntimeMemory;

// One layer into the workspace's layer values, motion and pose; the answer is the number
// of leaves blended. With `directOutput` (layer 0) the first leaf writes straight into
// that array, and `direct` tells whether the layer's values are already there.
uint32_t EvaluateLayer(const ControllerBindingConstant& bindings, const AvatarInput& input, uint32_t layerIndex,
                       AvatarMemory& memory, AvatarWorkspace& workspace, ValueArray** directOutput,
                       ClipSamplingSet& sampling, bool& direct);
void EvaluateControllerLayers(const ControllerBindingConstant& bindings, const AvatarInput& input,
                              AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace,
                              ClipSamplingSet& sampling);
// The largest linear and angular speeds (left x, y; right z, w) of the feet over the
// leaves, from each leaf's step and foot goals against its previous feet, kept in `speeds`.
void UpdateFootSpeeds(const ClipOutputArrays& outputs, uint32_t count, float dt, float4& speeds);
// The point between the feet the weight gives (0 the left foot, 1 the right), at w 0.
float4 FeetPivot(const float4& left, const float4& right, float weight);
// The next pivot weight from the feet's linear speeds: equal speeds give 0.5, a faster
// left foot moves the pivot toward the right foot.
float FeetPivotWeight(float leftSpeed, float rightSpeed);
// Where the avatar stands after this frame's step, the step's translation in human scale.
xform AvatarTransformAfterMotion(const xform& avatarX, const xform& dx, float humanScale);
}
