#pragma once
// Inverse kinematics on the human skeleton after retargeting: the look-at of the spine,
// chest, neck, head and eyes, then the four limb goals by position (an optional stretch
// and an analytic two-bone solve) and by rotation (the end bone takes the goal, its mid
// bone rolls). `local` and `global` are the human skeleton's local and global poses,
// `global` current on entry (while the look-at weights for body, head and eyes are 0,
// on the chains from each goal's end bone to the root suffice); `work` is scratch.
#include "runtime/animation/kinetra/AvatarConstant.h"

#include <cstdint>

namespace kinetra
{
struct BodyMuscleLanes;
// The weighted shortest-arc rotation about `bone` that turns the point straight ahead
// of the frame (along -axis, at the target's distance from `origin`) onto the target.
float4 PartialLookRotation(const float4& bone, const float4& origin, const float4& frame, const float4& axis,
                           const float4& target, const float4& weight);
float4 AxesFrameRotation(const Human& human, int32_t node, const float4& q);
float4 AxesFrameRotationInverse(const Human& human, int32_t node, const float4& q);
// The look-at target after the clamp weight pulls it toward the head's look ray.
float4 ClampLookAtTarget(const float4& target, const float4& eyes, const float4& headFrame, float clampWeight);
void SolveLookAt(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global);
// True when it lengthened the limb (its local pose changed).
bool StretchLimb(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& target,
                 const float4& stretch, SkeletonPose& local, SkeletonPose& global);
void SolveLimbIK(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const xform& goal, float weight,
                 SkeletonPose& local, SkeletonPose& global);
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& work);
// The same with `separate` = HumanLimbsSeparate(human), which depends only on the human's
// skeleton: a caller that keeps it does not walk the limbs' chains every pass. `lanes`,
// the human's MakeBodyMuscleLanes, gives the limbs' mid bones their muscle rows.
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& work, bool separate, const BodyMuscleLanes* lanes = nullptr);
// Whether the four limbs are plain top-mid-end chains, none on another's chain up to the
// hips, so that they can be solved in lockstep.
bool HumanLimbsSeparate(const Human& human);
}
