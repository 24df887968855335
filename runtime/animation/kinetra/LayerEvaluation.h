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
// The next pivot weight from the feet's linear speeds: equal speeds give 0.5, a faster
// left foot moves the pivot toward the right foot.
float FeetPivotWeight(float leftSpeed, float rightSpeed);
// Where the avatar stands after this frame's step, the step's translation in human scale.
xform AvatarTransformAfterMotion(const xform& avatarX, const xform& dx, float humanScale);
}
