// Limb IK, look-at and the IK pass on the humanoid rig from the content tool's rows.
#include "runtime/animation/Avatar.h"
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/animator_sampling_tests/SamplingTestSupport.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/AvatarPasses.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/HumanIK.h"
#include "runtime/animation/kinetra/Muscles.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <gtest/gtest.h>

using namespace kinetra;
using animator_eval::CountingAllocator;

namespace
{
struct RigIK : ::testing::Test
{
    Avatar* asset = nullptr;
    AvatarConstant* avatar = nullptr;
    Human* human = nullptr;
    CountingAllocator allocator;
    AvatarRuntimeMemory* memory = nullptr;
    AvatarInput* input = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    ControllerConstant controller;

    void SetUp() override
    {
        asset = animator_test::Produce<Avatar>();
        animator_test::Read(*asset, animator_test::HumanoidAvatarStream("HumanoidAvatar"));
        avatar = const_cast<AvatarConstant*>(asset->GetAsset());
        ASSERT_NE(avatar, nullptr);
        human = avatar->m_Human.Get();
        memory = CreateAvatarMemory(*avatar, allocator);
        input = CreateAvatarInput(*avatar, allocator);
        workspace = CreateAvatarWorkspace(*avatar, allocator);
        output = CreateAvatarOutput(*avatar, true, allocator);
        human->m_ArmStretch = human->m_LegStretch = 0;
        Reset();
    }
    void Reset()
    {
        CopySkeletonPoseXforms(*human->m_SkeletonPose, Local());
        InitHumanPose(Pose());
        Pose().m_RootX = Local().m_X[0];
    }
    void TearDown() override
    {
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarInput(input, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        EXPECT_TRUE(allocator.live.empty());
        DestroyObjectNow(asset);
    }
    SkeletonPose& Local() { return *workspace->m_BodySkeletonPoseLocal; }
    HumanPose& Pose() { return *output->m_FullPose; }
    int32_t Node(uint32_t bone) { return human->m_HumanBoneIndex[bone]; }
    xform Global(uint32_t bone)
    {
        SkeletonPose& global = *workspace->m_BodySkeletonPoseGlobal;
        LocalPoseToGlobal(*human->m_Skeleton, Local(), global);
        return global.m_X[static_cast<uint32_t>(Node(bone))];
    }
    void Pass() { IKPass(*avatar, *input, *output, *memory, *workspace, &controller); }
    float Distance(const float4& a, const float4& b) { return std::sqrt(math::Dot3(math::Sub(a, b), math::Sub(a, b))); }
};

float QuatDistance(const float4& a, const float4& b)
{
    return 1.0f - std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}
}

TEST_F(RigIK, WithoutWeightsThePassOnlyStoresTheFeetAndTheRoot)
{
    const std::vector<xform> before(Local().m_X.begin(), Local().m_X.end());
    Pose().m_GoalArray[0].m_X = sampling_test::Xf(0.1f, 0, 0);
    Pose().m_GoalArray[1].m_X = sampling_test::Xf(-0.1f, 0, 0);
    Pose().m_GoalArray[2].m_X = sampling_test::Xf(5, 5, 5);
    Pose().m_RootX = sampling_test::Xf(0, 1.5f, 0);
    Pass();
    EXPECT_EQ(memory->m_LeftFootX.t.x, 0.1f);
    EXPECT_EQ(memory->m_RightFootX.t.x, -0.1f);
    EXPECT_EQ(Local().m_X[0].t.y, 1.5f);
    for (uint32_t i = 1; i < before.size(); ++i)
        EXPECT_EQ(QuatDistance(Local().m_X[i].q, before[i].q), 0.0f) << i;
}

TEST_F(RigIK, AReachableHandGoalIsReachedAndASecondPassDoesNoIK)
{
    // A bent elbow gives the solve its bend axis (a straight limb keeps its mid joint).
    MusclesToBoneRotation(*human->m_Skeleton, Local(), float4(0, 0, 0.4f, 0), Node(kLeftLowerArm));
    const xform hand = Global(kLeftHand);
    const xform shoulder = Global(kLeftUpperArm);
    HumanGoal& goal = Pose().m_GoalArray[2];
    goal.m_X = hand;
    goal.m_X.t = math::Add(math::Scale(math::Add(hand.t, shoulder.t), 0.5f), float4(0, 0, 0.15f, 0));
    goal.m_WeightT = 1;
    Pass();
    EXPECT_LT(Distance(Global(kLeftHand).t, goal.m_X.t), 1e-4f);
    EXPECT_EQ(goal.m_WeightT, 0);
    const float4 reached = Global(kLeftHand).t;
    goal.m_X.t = math::Add(goal.m_X.t, float4(0, 0.1f, 0, 0));
    Pass();
    EXPECT_EQ(Distance(Global(kLeftHand).t, reached), 0.0f);
}

TEST_F(RigIK, AGoalBeyondReachStretchesTheLimbThenStraightensIt)
{
    human->m_ArmStretch = 0.05f;
    const float4 top = Global(kLeftUpperArm).t;
    const float length = Distance(Global(kLeftLowerArm).t, top) + Distance(Global(kLeftHand).t, Global(kLeftLowerArm).t);
    HumanGoal& goal = Pose().m_GoalArray[2];
    goal.m_X.t = math::Add(top, float4(2 * length, -0.3f * length, 0.2f * length, 0));
    goal.m_WeightT = 1.5f; // acts as 1
    Pass();
    const float reach = Distance(Global(kLeftHand).t, top);
    EXPECT_NEAR(reach, 1.05f * length, 1e-3f);
    // Straight toward the goal.
    const float4 toGoal = math::Sub(goal.m_X.t, top);
    const float4 toHand = math::Sub(Global(kLeftHand).t, top);
    EXPECT_NEAR(math::Dot3(toGoal, toHand) / (Distance(goal.m_X.t, top) * reach), 1.0f, 1e-4f);
}

TEST_F(RigIK, HalfWeightTurnsTheMidJointHalfWay)
{
    auto bend = [this]() {
        MusclesToBoneRotation(*human->m_Skeleton, Local(), float4(0, 0, 0.4f, 0), Node(kLeftLowerArm));
    };
    bend();
    const xform hand = Global(kLeftHand);
    const xform shoulder = Global(kLeftUpperArm);
    const float4 target = math::Add(math::Scale(math::Add(hand.t, shoulder.t), 0.5f), float4(0, 0.1f, 0.1f, 0));
    const uint32_t mid = static_cast<uint32_t>(Node(kLeftLowerArm));
    const float4 rest = Local().m_X[mid].q;
    float4 full;
    for (float w : {1.0f, 0.5f})
    {
        Reset();
        bend();
        Pose().m_GoalArray[2].m_X.t = target;
        Pose().m_GoalArray[2].m_WeightT = w;
        Pass();
        if (w == 1.0f)
            full = Local().m_X[mid].q;
    }
    const float4 sign = math::Dot3(rest, full) + rest.w * full.w >= 0 ? full : math::Scale(full, -1.0f);
    const float4 half = math::QuatNormalize(math::Add(rest, math::Scale(math::Sub(sign, rest), 0.5f)));
    EXPECT_GT(QuatDistance(full, rest), 1e-4f);
    EXPECT_LT(QuatDistance(Local().m_X[mid].q, half), 1e-5f);
}

TEST_F(RigIK, RotationGoalGivesTheHandTheGoalInItsAxesFrame)
{
    for (float sign : {1.0f, -1.0f})
    {
        Reset();
        const float4 q = sampling_test::AboutZ(0.6f);
        Pose().m_GoalArray[3].m_X.q = math::Scale(q, sign);
        Pose().m_GoalArray[3].m_WeightR = 1;
        Pass();
        const float4 got = AxesFrameRotation(*human, Node(kRightHand), Global(kRightHand).q);
        EXPECT_LT(QuatDistance(got, q), 1e-5f) << sign;
    }
}

TEST_F(RigIK, LookAtClampPullsTheTargetHalfWayToTheLookRay)
{
    // Looking down -y from the origin; a target at 90 degrees on +x.
    const float4 clamped = ClampLookAtTarget(float4(1, 0, 0, 0), float4(0, 0, 0, 0), float4(0, 0, 0, 1), 1.0f);
    EXPECT_NEAR(clamped.x, 1, 1e-4f);
    EXPECT_NEAR(clamped.y, -1, 1e-4f);
    EXPECT_NEAR(clamped.z, 0, 1e-4f);
    const float4 kept = ClampLookAtTarget(float4(1, 0, 0, 0), float4(0, 0, 0, 0), float4(0, 0, 0, 1), 0.5f);
    EXPECT_NEAR(kept.x, 1, 1e-4f);
    EXPECT_NEAR(kept.y, 0, 1e-4f);
}

TEST_F(RigIK, LookAtTurnsTheHeadTowardTheTargetByItsWeight)
{
    const xform head = Global(kHead);
    const float4 target = math::Add(head.t, float4(1, 0, 2, 0));
    auto angleToTarget = [&]() {
        const xform h = Global(kHead);
        const float4 look = math::Scale(math::Rotate(AxesFrameRotation(*human, Node(kHead), h.q), float4(0, 1, 0, 0)), -1);
        const float4 to = math::Sub(target, h.t);
        return std::acos(std::clamp(math::Dot3(look, to) / std::sqrt(math::Dot3(to, to) * math::Dot3(look, look)), -1.0f, 1.0f));
    };
    const float before = angleToTarget();
    Pose().m_LookAtPosition = target;
    Pose().m_LookAtWeight = float4(0, 0, 1, 0);
    Pass();
    const float after = angleToTarget();
    EXPECT_LT(after, before * 0.25f);
    // The same target at the head's own position turns nothing.
    Reset();
    const std::vector<xform> still(Local().m_X.begin(), Local().m_X.end());
    Pose().m_LookAtPosition = Global(kHead).t;
    Pose().m_LookAtWeight = float4(0, 1, 1, 1);
    Pass();
    for (uint32_t i = 1; i < still.size(); ++i)
        EXPECT_EQ(QuatDistance(Local().m_X[i].q, still[i].q), 0.0f) << i;
}
