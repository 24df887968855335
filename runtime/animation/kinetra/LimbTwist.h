#pragma once
// Rotation corrections on the limbs of a human skeleton pose: twist distribution (a
// limb bone keeps a fraction of its twist about the bone axis and hands the rest to its
// child, whose orientation stays) and goal roll (a hand or foot takes a model-space goal
// orientation and its forearm or lower leg rolls about its own axis to match). Only
// rotations change. Bones are human bone indices; the work pose is scratch.
#include "runtime/animation/kinetra/AvatarConstant.h"

#include <cstdint>

namespace kinetra
{
struct LimbGoalBones
{
    uint32_t end, top, mid;
};
// Per goal (left foot, right foot, left hand, right hand) its end, top and mid bones.
extern const LimbGoalBones kLimbGoalTable[4];

void DistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t boneA,
                         uint32_t boneB, const float4& fraction);
// The lower bone of each limb before the upper one, with the human's twist settings.
void DistributeAllLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& work);
void RollMidBoneToGoal(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t midBone,
                       uint32_t endBone);
// `modelSpace` holds model-space rotations of the end bone's parent.
void ApplyLimbGoalRotation(const Human& human, const float4& goalRotation, uint32_t goal, SkeletonPose& local,
                           const SkeletonPose& modelSpace, SkeletonPose& work);
}
