#pragma once
// Root motion of a clip: the motion, body-root and goal transforms read from the clip's
// "MotionT.x" .. "MotionQ.w", "RootT.x" .. "RootQ.w" and goal curves; the step between
// two evaluations (m_DX), where the motion stands (m_MotionX) and where the clip's
// motion starts and stops, turned only about Y and shaped by the clip's bake, keep and
// offset settings, with the wrap rule across the loop seam; and the rebasing of a
// generic avatar's root-motion bone so that the bone does not move twice.
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/kinetra/ClipSampling.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"

struct ControllerBindingConstant;

namespace kinetra
{
struct SkeletonValueIndices;

// Channels of ClipMuscleConstant::m_IndexArray.
enum HumanChannel : uint32_t
{
    kMotionChannel = 0,
    kRootChannel = 7,
    kGoalChannel = 14, // + 7 per goal
    kBodyMuscleChannel = 42,
    kLeftFingerChannel = 94,
    kRightFingerChannel = 114,
};

// The transform of seven channels at a clip time: absent translations read 0, an
// absent rotation w 1; the rotation is normalized and the scale is 1.
void SampleMotionTransform(xform& out, const ClipMuscleConstant& clip, ClipSamplingState& state, float time);
void SampleRootTransform(xform& out, const ClipMuscleConstant& clip, ClipSamplingState& state, float time);
void SampleGoalTransform(xform& out, const ClipMuscleConstant& clip, ClipSamplingState& state, float time,
                         uint32_t goal);

// The rotation of `degrees` about Y, acting fully only inside (-180, 180).
float4 OrientationOffset(float degrees);
// The motion frame of a motion transform: its yaw, the keep flags measured from the
// clip's stored start, the orientation offset, the level and the loop-blend bakes.
xform MotionFrame(const ClipMuscleConstant& clip, const xform& motion);

// Generic root motion between the input's previous and current times; a clip without
// the "MotionT.x" curve gets identity m_DX and m_MotionX and nothing else.
void EvaluateClipMotion(const ClipMuscleConstant& clip, const ClipLeafInput& in, MotionOutput& motion,
                        ClipSamplingState& state);
// The body root and the foot goals at the previous time: the state's kept reading when
// `key` (its time aside) and the previous clip time match it, else sampled.
void EvaluatePreviousRootAndFeet(const ClipMuscleConstant& clip, const ClipLeafInput& in, MotionOutput& motion,
                                 ClipSamplingState& state, const RootAndFeetKey* key = nullptr);
// The state's kept reading when it was kept for `key` at clip time `time`.
const KeptRootAndFeet* FindKeptRootAndFeet(const ClipMuscleConstant& clip, const ClipSamplingState& state,
                                           const RootAndFeetKey& key, float time);
// True when the curves SampleClipCurves writes hold every motion, root and foot channel
// of the clip as sampling that channel alone gives it (remembered in the state per clip).
bool RootAndFeetChannelsSampled(const ClipMuscleConstant& clip, ClipSamplingState& state);
// The transform of seven channel values (translation, then rotation, normalized).
void ChannelTransform(xform& out, const float* values);

// Re-expresses the root-motion bone's local transform in the clip-start, clip-stop and
// leaf values so that the bone keeps its model-space placement under the motion.
void RebaseRootMotionBone(const ControllerBindingConstant& bindings, const MotionOutput& motion, ValueArray& values,
                          AvatarWorkspace& workspace);
void RebaseRootMotionChain(const AvatarConstant& avatar, const SkeletonValueIndices* valueIndices,
                           const xform& motion, ValueArray& values, SkeletonPose& local, SkeletonPose& global);
}
