#pragma once
// Humanoid retargeting: the layers' normalized human pose placed in the world by the
// human's size and the avatar's placement, its foot goals moved back by the foot length,
// its muscles turned into the human skeleton's local rotations and the hips placed so
// that the body's mass centre and frame land where the pose's root says; and the foot
// stabilization that keeps IK feet from sliding faster than the animation and the extra
// root motion allow.
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/kinetra/AvatarConstant.h"

#include <cstdint>

namespace kinetra
{
struct AvatarInput;
struct AvatarOutput;
struct AvatarRuntimeMemory;
struct AvatarWorkspace;

// Muscles of bones the human lacks (neck, chest, shoulders) go to the bones that stand in.
void FoldMissingBoneMuscles(const Human& human, HumanPose& pose);
struct BodyMuscleLanes;

// Bones 1 .. 23 and the hands the human has; the hips are left alone. `lanes`, when given,
// the human's MakeBodyMuscleLanes (the same rotations).
void HumanPoseToSkeletonRotations(const Human& human, const HumanPose& pose, SkeletonPose& local,
                                  const BodyMuscleLanes* lanes = nullptr);
float4 BoneCenter(const Human& human, const SkeletonPose& global, uint32_t bone);
float4 BodyMassCenter(const Human& human, const SkeletonPose& global);
// The mass centre as one weighted sum of bone positions: weights (kHumanBoneCount) from
// BodyMassCenterWeights, which depend only on the human, so a caller can keep them.
void BodyMassCenterWeights(const Human& human, float* weights);
float4 BodyMassCenter(const Human& human, const SkeletonPose& global, const float* weights);
float4 BodyFrameRotation(const Human& human, const SkeletonPose& global);
// `destination` takes the source's root, goals and values (the reference pose's values
// when given) in the world; `local` the human skeleton's pose, `global` is scratch;
// `massWeights` the human's BodyMassCenterWeights and `muscleLanes` its MakeBodyMuscleLanes
// when the caller keeps them.
void RetargetHumanPose(const Human& human, const HumanPose& source, const HumanPose* reference, const xform& avatarX,
                       HumanPose& destination, SkeletonPose& local, SkeletonPose& global,
                       const float* massWeights = nullptr, const BodyMuscleLanes* muscleLanes = nullptr);
// Side 1 the left foot (goal 0), side 0 the right foot (goal 1).
void StabilizeFootGoal(int side, const AvatarConstant& avatar, const AvatarInput& input,
                       AvatarRuntimeMemory& memory, AvatarWorkspace& workspace, AvatarOutput& output);
}
