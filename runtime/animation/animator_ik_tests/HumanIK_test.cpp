// Limb IK, look-at and the IK pass on the humanoid rig from the content tool's rows.
#include "runtime/animation/animator_ik_tests/HumanoidRigFixture.h"
#include "runtime/animation/animator_sampling_tests/SamplingTestSupport.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/AvatarPasses.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/kinetra/ClipSampling.h"
#include "runtime/animation/kinetra/HumanIK.h"
#include "runtime/animation/kinetra/LayerEvaluation.h"
#include "runtime/animation/kinetra/ControllerBlocks.h"
#include "runtime/animation/kinetra/Muscles.h"
#include "runtime/animation/kinetra/Retarget.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <gtest/gtest.h>

using namespace kinetra;

namespace
{
struct RigIK : animator_ik::HumanoidRigFixture
{
    void SetUp() override
    {
        HumanoidRigFixture::SetUp();
        if (HasFatalFailure())
            return;
        human->m_ArmStretch = human->m_LegStretch = 0;
        Reset();
    }
    void Reset()
    {
        CopySkeletonPoseXforms(*human->m_SkeletonPose, Local());
        InitHumanPose(Pose());
        Pose().m_RootX = Local().m_X[0];
    }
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

// At IK weight 0.5 the mid joint goes half way and the top bone 1 - 0.5^4 = 93.75 % of
// the way to the swing the same solve computes: the top bone's local rotation is the
// nlerp of its rest rotation and the full swing at that fraction.
TEST_F(RigIK, HalfWeightTurnsTheTopBoneNinetyThreeAndThreeQuarterPercent)
{
    MusclesToBoneRotation(*human->m_Skeleton, Local(), float4(0, 0, 0.4f, 0), Node(kLeftLowerArm));
    const xform hand = Global(kLeftHand);
    const xform shoulder = Global(kLeftUpperArm);
    const float4 target = math::Add(math::Scale(math::Add(hand.t, shoulder.t), 0.5f), float4(0, 0.1f, 0.1f, 0));
    const uint32_t top = static_cast<uint32_t>(Node(kLeftUpperArm));
    const uint32_t mid = static_cast<uint32_t>(Node(kLeftLowerArm));
    const uint32_t end = static_cast<uint32_t>(Node(kLeftHand));
    const float4 rest = Local().m_X[top].q;
    // The same solve at weight 0.5, but the top bone's share taken whole: what the swing
    // alone gives.
    SkeletonPose& global = *workspace->m_BodySkeletonPoseGlobal;
    LocalPoseToGlobal(*human->m_Skeleton, Local(), global);
    SkeletonPose* swungPose = CreateSkeletonPose(*human->m_Skeleton, allocator);
    SkeletonPose* halfPose = CreateSkeletonPose(*human->m_Skeleton, allocator);
    SkeletonPose& swung = *swungPose;
    CopySkeletonPoseXforms(Local(), swung);
    xform goal;
    goal.t = target;
    SolveLimbIK(*human->m_Skeleton, static_cast<int32_t>(top), static_cast<int32_t>(mid),
                static_cast<int32_t>(end), goal, 0.5f, swung, global);
    const float4 solved = swung.m_X[top].q;
    // Undo the 93.75 % nlerp toward the full swing: rest + (full - rest) * 0.9375,
    // normalized, came out as `solved`; the full swing lies on the same great arc.
    const float4 sign = math::Dot3(rest, solved) + rest.w * solved.w >= 0 ? solved : math::Scale(solved, -1.0f);
    EXPECT_GT(QuatDistance(sign, rest), 1e-5f);
    // Redo the solve at weight 1 for the swing with the mid joint where 0.5 left it, and
    // check the nlerp at 0.9375 against it.
    SkeletonPose& half = *halfPose;
    CopySkeletonPoseXforms(Local(), half);
    half.m_X[mid].q = swung.m_X[mid].q;
    LocalPoseToGlobal(*human->m_Skeleton, half, global);
    const float4 u = math::Sub(global.m_X[end].t, global.m_X[top].t);
    const float4 v = math::Sub(target, global.m_X[top].t);
    const float4 axis = math::Cross(u, v);
    const float4 arc = math::QuatNormalize(float4(axis.x, axis.y, axis.z,
                                                  math::Dot3(u, v) + std::sqrt(math::Dot3(u, u) * math::Dot3(v, v))));
    const float4 fullGlobal = math::QuatNormalize(math::QuatMul(arc, global.m_X[top].q));
    // Back to the top bone's local frame: its parent's global rotation is unchanged.
    const int32_t parent = human->m_Skeleton->m_Node[top].m_ParentId;
    const float4 full = math::QuatNormalize(
        math::QuatMul(math::QuatConj(global.m_X[static_cast<uint32_t>(parent)].q), fullGlobal));
    const float4 fullSigned = math::Dot3(rest, full) + rest.w * full.w >= 0 ? full : math::Scale(full, -1.0f);
    const float4 expected = math::QuatNormalize(math::Add(rest, math::Scale(math::Sub(fullSigned, rest), 0.9375f)));
    EXPECT_LT(QuatDistance(solved, expected), 1e-5f);
    // Not the plain half way that the mid joint takes.
    const float4 halfWay = math::QuatNormalize(math::Add(rest, math::Scale(math::Sub(fullSigned, rest), 0.5f)));
    EXPECT_GT(QuatDistance(solved, halfWay), 10 * QuatDistance(solved, expected));
    DestroySkeletonPose(halfPose, allocator);
    DestroySkeletonPose(swungPose, allocator);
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

// Head weight 0.8: the neck turns with 0.4 and each of the three head passes with
// 0.64, each measured from the head (the rig's eyes left out, so the look starts there).
TEST_F(RigIK, HeadLookWeightSplitsIntoHalfForTheNeckAndItsSquareForTheHead)
{
    human->m_HumanBoneIndex[kLeftEye] = -1;
    human->m_HumanBoneIndex[kRightEye] = -1;
    const xform head = Global(kHead);
    const float4 target = math::Add(head.t, float4(1, 0.5f, 2, 0));
    const float4 axis(0, 1, 0, 0);
    auto weight = [](float w) { return float4(w, w, w, w); };
    for (bool withNeck : {true, false})
    {
        SCOPED_TRACE(withNeck ? "with the neck" : "without the neck");
        Reset();
        const int32_t neckIndex = human->m_HumanBoneIndex[kNeck];
        const xform neck0 = Global(kNeck);
        const xform head0 = Global(kHead);
        if (!withNeck)
            human->m_HumanBoneIndex[kNeck] = -1;
        Pose().m_LookAtPosition = target;
        Pose().m_LookAtWeight = float4(0, 0, 0.8f, 0);
        Pass();
        if (withNeck)
        {
            const float4 o = PartialLookRotation(neck0.t, head0.t, AxesFrameRotation(*human, Node(kHead), head0.q),
                                                 axis, target, weight(0.4f));
            EXPECT_LT(QuatDistance(Global(kNeck).q, math::QuatNormalize(math::QuatMul(o, neck0.q))), 1e-6f);
        }
        else
        {
            // Three passes turning the head about its own place with 0.64 each.
            float4 q = head0.q;
            for (int pass = 0; pass < 3; ++pass)
            {
                const float4 o = PartialLookRotation(head0.t, head0.t, AxesFrameRotation(*human, Node(kHead), q),
                                                     axis, target, weight(0.64f));
                q = math::QuatNormalize(math::QuatMul(o, q));
            }
            EXPECT_LT(QuatDistance(Global(kHead).q, q), 1e-6f);
            // Weighted 0.8 in each pass instead, the head would turn farther.
            float4 linear = head0.q;
            for (int pass = 0; pass < 3; ++pass)
                linear = math::QuatNormalize(math::QuatMul(
                    PartialLookRotation(head0.t, head0.t, AxesFrameRotation(*human, Node(kHead), linear), axis,
                                        target, weight(0.8f)),
                    linear));
            EXPECT_GT(QuatDistance(linear, q), 1e-4f);
        }
        human->m_HumanBoneIndex[kNeck] = neckIndex;
    }
}

namespace
{
float FootLength(const Human& human, uint32_t bone)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t axes = skeleton.m_Node[static_cast<uint32_t>(human.m_HumanBoneIndex[bone])].m_AxesId;
    return skeleton.m_AxesArray[static_cast<uint32_t>(axes)].m_Length;
}
}

TEST_F(RigIK, RetargetingScalesTheRootAndGoalsAndBacksTheFeetOff)
{
    human->m_Scale = 2;
    HumanPose source;
    InitHumanPose(source);
    source.m_RootX = sampling_test::Xf(0.1f, 0.9f, 0.2f);
    source.m_GoalArray[0].m_X = sampling_test::Xf(0.1f, 0.05f, 0.3f);
    source.m_GoalArray[2].m_X = sampling_test::Xf(0.4f, 1.0f, 0.1f);
    for (float& m : source.m_DoFArray)
        m = 0.1f;
    RetargetHumanPose(*human, source, nullptr, xform(), Pose(), Local(), *workspace->m_BodySkeletonPoseGlobal);
    EXPECT_NEAR(Pose().m_RootX.t.y, 1.8f, 1e-5f);
    EXPECT_NEAR(Pose().m_GoalArray[2].m_X.t.x, 0.8f, 1e-5f);
    EXPECT_NEAR(Pose().m_GoalArray[0].m_X.t.x, 0.2f - FootLength(*human, kLeftFoot), 1e-5f);
    EXPECT_NEAR(Pose().m_GoalArray[0].m_X.t.z, 0.6f, 1e-5f);
    EXPECT_EQ(Pose().m_DoFArray[20], 0.1f);
    EXPECT_EQ(Local().m_X[0].t.y, Pose().m_RootX.t.y);
}

TEST_F(RigIK, APlacementTurnsTheWholeBody)
{
    HumanPose source;
    InitHumanPose(source);
    source.m_RootX = sampling_test::Xf(0, 1, 0);
    for (float& m : source.m_DoFArray)
        m = 0.2f;
    RetargetHumanPose(*human, source, nullptr, xform(), Pose(), Local(), *workspace->m_BodySkeletonPoseGlobal);
    const float4 straight = math::Sub(Global(kLeftHand).t, Pose().m_RootX.t);
    const xform turn = sampling_test::Xf(0, 0, 0, sampling_test::AboutY(1.5707964f));
    RetargetHumanPose(*human, source, nullptr, turn, Pose(), Local(), *workspace->m_BodySkeletonPoseGlobal);
    const float4 turned = math::Sub(Global(kLeftHand).t, Pose().m_RootX.t);
    const float4 expected = math::Rotate(turn.q, straight);
    EXPECT_NEAR(turned.x, expected.x, 1e-4f);
    EXPECT_NEAR(turned.y, expected.y, 1e-4f);
    EXPECT_NEAR(turned.z, expected.z, 1e-4f);
    EXPECT_EQ(Pose().m_DoFArray[5], 0.2f);
}

TEST_F(RigIK, MusclesOfMissingBonesFoldIntoTheBonesStandingIn)
{
    HumanPose pose;
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        pose.m_DoFArray[i] = 1.0f;
    human->m_HumanBoneIndex[kNeck] = -1;
    human->m_HumanBoneIndex[kLeftShoulder] = -1;
    human->m_HumanBoneIndex[kChest] = -1;
    FoldMissingBoneMuscles(*human, pose);
    EXPECT_EQ(pose.m_DoFArray[9], 2);
    EXPECT_EQ(pose.m_DoFArray[6], 0);
    EXPECT_EQ(pose.m_DoFArray[0], 2);
    EXPECT_EQ(pose.m_DoFArray[3], 0);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[36], 1.15f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[37], 1.28125f);
    EXPECT_EQ(pose.m_DoFArray[34], 0);
    EXPECT_EQ(pose.m_DoFArray[45], 1); // the right shoulder is there
}

TEST_F(RigIK, FootStabilizationLimitsTheFeetToTheAllowedSpeed)
{
    human->m_Scale = 1;
    human->m_FeetSpacing = 0.1f;
    struct Case
    {
        bool stabilize;
        float extraSpeed; // units a second of root motion beyond the blend
        float dt;
        float moved; // expected distance of the left goal from its stored foot along x
    };
    // The goal asks for 1 unit of motion; the stored foot is at the origin.
    const Case cases[] = {
        {false, 0, 0.1f, 1.0f},     // not stabilized: the goal as posed
        {true, 0, 0.1f, 0.0f},      // planted feet, root as blended: snaps to the stored foot
        {true, 0.5f, 0.1f, 0.05f},  // 0.5 units a second
        {true, 1.5f, 0.1f, 0.3f},   // above 1 unit a second the allowance doubles
        {true, 1.5f, 0.0f, 1.0f},   // no time: no stabilization this frame
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extraSpeed);
        memory->m_FirstEval = false;
        memory->m_AvatarX = xform();
        memory->m_LeftFootX = xform();
        workspace->m_AvatarXAfterMotion = sampling_test::Xf(c.extraSpeed * c.dt, 0, 0);
        workspace->m_FootSpeeds = float4(0, 0, 0, 0);
        input->m_StabilizeFeet = c.stabilize;
        input->m_DeltaTime = c.dt;
        Pose().m_GoalArray[0].m_X = sampling_test::Xf(1, 0, 0);
        Pose().m_GoalArray[0].m_WeightT = 0;
        StabilizeFootGoal(1, *avatar, *input, *memory, *workspace, *output);
        const HumanGoal& goal = Pose().m_GoalArray[0];
        EXPECT_EQ(goal.m_WeightT, 1);
        EXPECT_EQ(goal.m_WeightR, 1);
        EXPECT_NEAR(goal.m_X.t.x, c.moved, 1e-5f);
        EXPECT_NEAR(goal.m_X.t.z, -0.1f, 1e-6f); // the left foot's spacing
        if (!c.stabilize || c.dt == 0)
        {
            EXPECT_EQ(memory->m_LeftFootX.t.x, 0);
        }
    }
    // The right foot goes the other way; a goal turned 90 degrees about x puts the
    // spacing on the dropped y axis.
    Pose().m_GoalArray[1].m_X = sampling_test::Xf(0, 0, 0, sampling_test::AboutX(1.5707964f));
    input->m_StabilizeFeet = false;
    StabilizeFootGoal(0, *avatar, *input, *memory, *workspace, *output);
    EXPECT_NEAR(Pose().m_GoalArray[1].m_X.t.z, 0, 1e-6f);
    Pose().m_GoalArray[1].m_X = xform();
    StabilizeFootGoal(0, *avatar, *input, *memory, *workspace, *output);
    EXPECT_NEAR(Pose().m_GoalArray[1].m_X.t.z, 0.1f, 1e-6f);
}

TEST_F(RigIK, AHumanLackingABoneTheStagesReadIsNamed)
{
    EXPECT_EQ(MissingHumanStageBone(*avatar), nullptr);
    human->m_HumanBoneIndex[kChest] = -1; // optional: the stages test for it
    EXPECT_EQ(MissingHumanStageBone(*avatar), nullptr);
    human->m_HumanBoneIndex[kLeftHand] = -1;
    EXPECT_STREQ(MissingHumanStageBone(*avatar), "LeftHand");
}

// A left foot moving at 1 m/s and a still right foot give the pivot weight
// 1.25 / 1.5 = 0.8333: with the feet at (-1, 0, 0) and (1, 0, 0) the pivot lies at
// (0.6667, 0, 0), near the still foot.
TEST_F(RigIK, AMovingFootMovesThePivotTowardTheStillOne)
{
    MotionOutput motion;
    InitMotionOutput(motion);
    motion.m_PrevLeftFootX = sampling_test::Xf(-1.1f, 0, 0);
    motion.m_PrevRightFootX = sampling_test::Xf(1, 0, 0);
    HumanPose leaf;
    InitHumanPose(leaf);
    leaf.m_GoalArray[0].m_X = sampling_test::Xf(-1, 0, 0);
    leaf.m_GoalArray[1].m_X = sampling_test::Xf(1, 0, 0);
    MotionOutput* motions[] = {&motion};
    HumanPose* poses[] = {&leaf};
    float weights[] = {1};
    ClipOutputArrays outputs;
    outputs.m_Motions = motions;
    outputs.m_HumanPoses = poses;
    outputs.m_Weights = weights;
    outputs.m_Count = 1;
    float4 speeds(0, 0, 0, 0);
    UpdateFootSpeeds(outputs, 1, 0.1f, speeds);
    EXPECT_NEAR(speeds.x, 1.0f, 1e-4f);
    EXPECT_EQ(speeds.z, 0.0f);
    const float weight = FeetPivotWeight(speeds.x, speeds.z);
    EXPECT_NEAR(weight, 0.8333f, 1e-4f);
    const float4 pivot = FeetPivot(leaf.m_GoalArray[0].m_X.t, leaf.m_GoalArray[1].m_X.t, weight);
    EXPECT_NEAR(pivot.x, 0.6667f, 1e-4f);
    EXPECT_EQ(pivot.y, 0.0f);
    EXPECT_EQ(pivot.z, 0.0f);
}

TEST_F(RigIK, TheFirstFrameAppliesNoPivotCorrection)
{
    ControllerBindingConstant bindings;
    bindings.avatar = avatar;
    ClipSamplingSet sampling;
    human->m_Scale = 2;
    Pose().m_GoalArray[0].m_X = sampling_test::Xf(1, 0, 0);
    Pose().m_GoalArray[1].m_X = sampling_test::Xf(0, 0, 1);
    memory->m_Pivot = float4(5, 0, 5, 0);
    memory->m_FirstEval = true;
    input->m_FeetPivotWeight = 1;
    EvaluateControllerLayers(bindings, *input, *output, *memory, *workspace, sampling);
    EXPECT_EQ(output->m_Motion->m_DX.t.x, 0);
    // Feet still: the pivot sits half way between the feet.
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    EXPECT_NEAR(memory->m_Pivot.x, 0.5f, 1e-6f);
    EXPECT_NEAR(memory->m_Pivot.z, 0.5f, 1e-6f);
    // The next frame moves the step by the pivot's offset from the previous feet (both
    // at the origin here), the height dropped, and the avatar by that in human scale.
    memory->m_FirstEval = false;
    memory->m_Pivot = float4(0.5f, 3, 0.5f, 0);
    EvaluateControllerLayers(bindings, *input, *output, *memory, *workspace, sampling);
    EXPECT_NEAR(output->m_Motion->m_DX.t.x, 0.5f, 1e-6f);
    EXPECT_NEAR(output->m_Motion->m_DX.t.y, 0, 1e-6f);
    EXPECT_NEAR(output->m_Motion->m_DX.t.z, 0.5f, 1e-6f);
    EXPECT_NEAR(workspace->m_AvatarXAfterMotion.t.x, 1.0f, 1e-6f);
}
