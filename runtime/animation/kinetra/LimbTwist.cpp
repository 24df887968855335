#include "runtime/animation/kinetra/LimbTwist.h"

#include "runtime/animation/kinetra/Muscles.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/animation/kinetra/XformMath.h"

namespace kinetra
{
using namespace math;

const LimbGoalBones kLimbGoalTable[4] = {
    {kLeftFoot, kLeftUpperLeg, kLeftLowerLeg},
    {kRightFoot, kRightUpperLeg, kRightLowerLeg},
    {kLeftHand, kLeftUpperArm, kLeftLowerArm},
    {kRightHand, kRightUpperArm, kRightLowerArm},
};

namespace
{
struct Frame
{
    int32_t a, b;
};

// Rotations of A .. B relative to A's parent in the work pose.
Frame CommonFrame(const Human& human, const SkeletonPose& local, SkeletonPose& work, uint32_t boneA, uint32_t boneB)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const Frame f{human.m_HumanBoneIndex[boneA], human.m_HumanBoneIndex[boneB]};
    const int32_t parent = skeleton.m_Node[static_cast<uint32_t>(f.a)].m_ParentId;
    if (parent >= 0)
        work.m_X[static_cast<uint32_t>(parent)].q = float4(0, 0, 0, 1);
    PoseChainRotationToGlobal(skeleton, local, work, f.b, f.a);
    return f;
}

// B keeps the orientation `held` relative to A's parent after A changed.
void HoldChild(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& work, const Frame& f, const float4& held)
{
    PoseChainRotationToGlobal(skeleton, local, work, f.b, f.a);
    work.m_X[static_cast<uint32_t>(f.b)].q = held;
    PoseChainRotationToLocal(skeleton, work, local, f.b, f.b);
}

float4 RestRotation(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId;
    if (axes < 0)
        return float4(0, 0, 0, 1);
    const Axes& a = skeleton.m_AxesArray[static_cast<uint32_t>(axes)];
    return QuatNormalize(QuatMul(a.m_PreQ, QuatConj(a.m_PostQ)));
}
}

void DistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t boneA,
                         uint32_t boneB, const float4& fraction)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const Frame f = CommonFrame(human, local, work, boneA, boneB);
    const float4 a0 = local.m_X[static_cast<uint32_t>(f.a)].q;
    const float4 held = work.m_X[static_cast<uint32_t>(f.b)].q;
    float4 m;
    BoneRotationToMuscles(m, skeleton, local, f.a);
    m.x *= fraction.x;
    MusclesToBoneRotation(skeleton, local, m, f.a);
    RealignBoneDirection(skeleton, a0, local.m_X[static_cast<uint32_t>(f.a)].q, f.a);
    HoldChild(skeleton, local, work, f, held);
}

void DistributeAllLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& work)
{
    struct Pair
    {
        uint32_t a, b;
        float fraction;
    };
    const Pair pairs[] = {
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist},     {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},
        {kRightLowerArm, kRightHand, human.m_ForeArmTwist},   {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist},         {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human.m_LegTwist},       {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist},
    };
    for (const Pair& p : pairs)
        DistributeLimbTwist(human, local, work, p.a, p.b, float4(p.fraction, p.fraction, p.fraction, p.fraction));
}

void RollMidBoneToGoal(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t midBone,
                       uint32_t endBone)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const Frame f = CommonFrame(human, local, work, midBone, endBone);
    const uint32_t a = static_cast<uint32_t>(f.a), b = static_cast<uint32_t>(f.b);
    const float4 a0 = local.m_X[a].q;
    const float4 goal = work.m_X[b].q;
    const float4 restA = RestRotation(skeleton, f.a);
    local.m_X[a].q = restA;
    local.m_X[b].q = RestRotation(skeleton, f.b);
    PoseChainRotationToGlobal(skeleton, local, work, f.b, f.a);
    const float4 atRest = work.m_X[b].q;
    local.m_X[a].q = QuatNormalize(QuatMul(QuatMul(goal, QuatConj(atRest)), restA));
    RealignBoneDirection(skeleton, a0, local.m_X[a].q, f.a);
    HoldChild(skeleton, local, work, f, goal);
}

void ApplyLimbGoalRotation(const Human& human, const float4& goalRotation, uint32_t goal, SkeletonPose& local,
                           const SkeletonPose& modelSpace, SkeletonPose& work)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const LimbGoalBones& row = kLimbGoalTable[goal];
    const uint32_t end = static_cast<uint32_t>(human.m_HumanBoneIndex[row.end]);
    const int32_t parent = skeleton.m_Node[end].m_ParentId;
    const float4 parentQ = parent >= 0 ? modelSpace.m_X[static_cast<uint32_t>(parent)].q : float4(0, 0, 0, 1);
    local.m_X[end].q = QuatNormalize(QuatMul(QuatConj(parentQ), goalRotation));
    RollMidBoneToGoal(human, local, work, row.mid, row.end);
}
}
