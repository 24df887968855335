#pragma once
// Humanoid clips: the pose read from a clip's sampled curves, pose products, weights,
// differences and the left/right mirror, the ground projection that gives clips
// without motion curves their motion frame, the loop-pose offset of looping clips and
// EvaluateHumanClip, which turns one sampled clip into a leaf's human pose (relative to
// the clip's current motion frame) and root motion (step, motion frame, previous feet
// and target transform).
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/kinetra/ClipSampling.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"

namespace kinetra
{
// Any of the seven "MotionT.x" .. "MotionQ.w" channels is animated.
bool HasMotionCurves(const ClipMuscleConstant& clip);
// Root, goal transforms and muscles from the curve values; goal scales and weights,
// look-at and the hands' grab fields are left as they are.
void HumanPoseFromClipValues(const ClipMuscleConstant& clip, const float* values, HumanPose& pose);
// out = A then B: root and goals composed, muscles added. out may be A or B.
void HumanPoseMultiply(HumanPose& out, const HumanPose& a, const HumanPose& b);
// Root and goals weighted (WeightXform), muscles scaled.
void HumanPoseWeight(HumanPose& out, const HumanPose& pose, float weight);
// The pose of the clip's first frame from its per-curve start values; a curve past them
// reads 0.
void ClipStartHumanPose(const ClipMuscleConstant& clip, const BlobArray<ValueDelta>& startValues, HumanPose& pose);
// A relative to B; out may be A.
void HumanPoseDifference(HumanPose& out, const HumanPose& a, const HumanPose& b);
// Left for right across the plane x = 0, in place; twice restores the pose.
void MirrorHumanPose(HumanPose& pose);
// {t w, normalize(q.xyz w, q.w), unit scale}: at 1 the rotation, at 0 the identity.
void WeightXform(xform& out, const xform& x, const float4& weight);

// The rotation about Y left when the tilt of q is taken away.
float4 YawRotation(const float4& q);
// The body root's frame on the ground under it (feet f0, f1 relative to the root).
xform ProjectBodyRoot(const ClipMuscleConstant& clip, const xform& root, const xform& leftFoot,
                      const xform& rightFoot);
// The loop offset L = inverse(B) after A, A the start root in the start frame, B the
// stop root in the stop frame (rotation and translation only).
xform LoopPoseOffset(const xform& startRoot, const xform& stopRoot, const xform& startFrame, const xform& stopFrame);

// `values` holds every curve of the clip sampled at the input's current time; the
// sampling state serves the other times. On entry the motion's previous root and feet
// hold the previous time's (EvaluatePreviousRootAndFeet). With a key, `values` are what
// SampleClipCurves wrote: the motion at the previous time is taken from the state's
// kept reading when it is the key's, and the current one is kept in its place.
void EvaluateHumanClip(const ClipMuscleConstant& clip, const ClipLeafInput& in, const float* values,
                       MotionOutput& motion, HumanPose& pose, ClipSamplingState& state,
                       const RootAndFeetKey* key = nullptr);
}
