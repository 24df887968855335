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
struct BodyMuscleLanes;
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
// The same with `separate` = LimbTwistsSeparate(human), which depends only on the human's
// skeleton: a caller that keeps it does not walk the limbs' bones every frame.
void DistributeAllLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& work, bool separate);
// The same with `turnDirectly` = LimbTwistsTurnDirectly(human) as well (of this human: the
// bones' axes are not looked at again).
void DistributeAllLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& work, bool separate,
                             bool turnDirectly);
// Whether each limb's twist bones are parent and child and no limb touches another's bones,
// so that the four limbs can be worked on in lockstep.
bool LimbTwistsSeparate(const Human& human);
// Whether every limb's twist bone has axes whose muscle round trip only scales its twist,
// its child under it, so that the twists are turned about the bones' axes directly.
bool LimbTwistsTurnDirectly(const Human& human);
void RollMidBoneToGoal(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t midBone,
                       uint32_t endBone);
// The same for several limbs at once (the same values as one by one); the limbs share no
// bone.
void RollMidBonesToGoals(const Human& human, SkeletonPose& local, SkeletonPose& work, const uint32_t* midBones,
                         const uint32_t* endBones, uint32_t count);
// The same with each limb's rest rotations kept for the rig (BodyMuscleLanes'
// limbRestRotations row of the limb, each end directly under its mid) or, for null, worked out.
void RollMidBonesToGoals(const Human& human, SkeletonPose& local, SkeletonPose& work, const uint32_t* midBones,
                         const uint32_t* endBones, uint32_t count, const float4 (*const* rest)[3]);
// RollMidBonesToGoals for the limbs in `limbs` (bit k for limb k, kLimbGoalTable's rows) in
// lanes, from the human's kept rows (`lanes.limbRoll`): the same bits.
void RollLimbMidBonesInLanes(const BodyMuscleLanes& lanes, SkeletonPose& local, SkeletonPose& work, uint32_t limbs);
// `modelSpace` holds model-space rotations of the end bone's parent.
void ApplyLimbGoalRotation(const Human& human, const float4& goalRotation, uint32_t goal, SkeletonPose& local,
                           const SkeletonPose& modelSpace, SkeletonPose& work);
// Several goals of different limbs at once; `lanes`, the human's MakeBodyMuscleLanes, gives
// the limbs' rest rotations.
void ApplyLimbGoalRotations(const Human& human, const float4* goalRotations, const uint32_t* goals, uint32_t count,
                            SkeletonPose& local, const SkeletonPose& modelSpace, SkeletonPose& work,
                            const BodyMuscleLanes* lanes = nullptr);
}
