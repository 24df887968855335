// The batch and lockstep forms of the limb stages on the humanoid rig give the bits of
// the one-by-one forms (a stage reordered across limbs must not read another limb's
// half-done values), and a second IK and pose-write pass without new input repeats the
// first pose exactly (the update skips that pass when no "OnAnimatorIK" handler ran).
#include "runtime/animation/animator_ik_tests/HumanoidRigFixture.h"
#include "runtime/animation/animator_sampling_tests/SamplingTestSupport.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/AvatarPasses.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/HumanIK.h"
#include "runtime/animation/kinetra/LimbTwist.h"
#include "runtime/animation/kinetra/Muscles.h"
#include "runtime/animation/kinetra/Retarget.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace kinetra;

namespace
{
struct Lockstep : animator_ik::HumanoidRigFixture
{
    void SetUp() override
    {
        HumanoidRigFixture::SetUp();
        if (HasFatalFailure())
            return;
        InitHumanPose(Pose());
        Bend();
        Pose().m_RootX = Local().m_X[0];
    }
    const Skeleton& Rig() { return *human->m_Skeleton; }
    SkeletonPose& Global() { return *workspace->m_BodySkeletonPoseGlobal; }
    SkeletonPose& Work() { return *workspace->m_BodySkeletonPoseScratch; }

    // Every body bone turned on all three axes by different amounts, twist included.
    void Bend()
    {
        CopySkeletonPoseXforms(*human->m_SkeletonPose, Local());
        for (uint32_t b = 1; b < kHumanBoneCount; ++b)
            if (Node(b) >= 0)
            {
                const float f = static_cast<float>(b);
                MusclesToBoneRotation(Rig(), Local(), float4(0.5f - 0.04f * f, 0.3f * std::sin(f), 0.2f + 0.01f * f, 0),
                                      Node(b));
            }
        UnitLocalPoseToGlobal(Rig(), Local(), Global());
    }
    std::vector<xform> Saved(const SkeletonPose& pose) { return {pose.m_X.begin(), pose.m_X.end()}; }
    void Restore(SkeletonPose& pose, const std::vector<xform>& saved)
    {
        std::copy(saved.begin(), saved.end(), pose.m_X.begin());
    }
    // The twists distributed one limb at a time, with the fractions the human's twist
    // settings give (arm 0.3, forearm 0.6, upper leg 0.8, leg 0.45): the pose after.
    std::vector<xform> TwistLimbByLimb()
    {
        static const struct
        {
            uint32_t a, b;
            float fraction;
        } kLimbByLimb[] = {
            {kLeftLowerArm, kLeftHand, 0.6f},   {kLeftUpperArm, kLeftLowerArm, 0.3f},
            {kRightLowerArm, kRightHand, 0.6f}, {kRightUpperArm, kRightLowerArm, 0.3f},
            {kLeftLowerLeg, kLeftFoot, 0.45f},  {kLeftUpperLeg, kLeftLowerLeg, 0.8f},
            {kRightLowerLeg, kRightFoot, 0.45f}, {kRightUpperLeg, kRightLowerLeg, 0.8f},
        };
        for (const auto& p : kLimbByLimb)
            DistributeLimbTwist(*human, Local(), Work(), p.a, p.b, float4(p.fraction, p.fraction, p.fraction, p.fraction));
        return Saved(Local());
    }
};

void ExpectSameBits(const SkeletonPose& pose, const std::vector<xform>& expected)
{
    ASSERT_EQ(pose.m_X.count, expected.size());
    for (uint32_t i = 0; i < pose.m_X.count; ++i)
        EXPECT_EQ(std::memcmp(&pose.m_X[i], &expected[i], sizeof(xform)), 0) << "node " << i;
}
}

TEST_F(Lockstep, BatchedMuscleConversionsAndRealignmentEqualTheSingleForms)
{
    std::vector<int32_t> nodes;
    std::vector<float4> muscles;
    for (uint32_t b = 1; b < kHumanBoneCount; ++b)
        if (Node(b) >= 0)
        {
            nodes.push_back(Node(b));
            const float f = static_cast<float>(b);
            muscles.push_back(float4(-0.6f + 0.05f * f, 0.4f * std::cos(f), -0.3f + 0.02f * f, 0));
        }
    const uint32_t n = static_cast<uint32_t>(nodes.size());
    ASSERT_GT(n, 8u); // more than one batch
    const std::vector<xform> start = Saved(Local());

    for (uint32_t k = 0; k < n; ++k)
        MusclesToBoneRotation(Rig(), Local(), muscles[k], nodes[k]);
    const std::vector<xform> single = Saved(Local());
    Restore(Local(), start);
    MusclesToBoneRotations(Rig(), Local(), muscles.data(), nodes.data(), n);
    ExpectSameBits(Local(), single);

    std::vector<float4> one(n), batch(n);
    for (uint32_t k = 0; k < n; ++k)
        BoneRotationToMuscles(one[k], Rig(), Local(), nodes[k]);
    BoneRotationsToMuscles(batch.data(), Rig(), Local(), nodes.data(), n);
    for (uint32_t k = 0; k < n; ++k)
        EXPECT_EQ(std::memcmp(&one[k], &batch[k], sizeof(float4)), 0) << "node " << nodes[k];

    std::vector<float4> toward(n);
    for (uint32_t k = 0; k < n; ++k)
        toward[k] = start[static_cast<uint32_t>(nodes[k])].q;
    const std::vector<xform> bent = Saved(Local());
    for (uint32_t k = 0; k < n; ++k)
        RealignBoneDirection(Rig(), toward[k], Local().m_X[static_cast<uint32_t>(nodes[k])].q, nodes[k]);
    const std::vector<xform> realigned = Saved(Local());
    Restore(Local(), bent);
    RealignBoneDirections(Rig(), toward.data(), Local(), nodes.data(), n);
    ExpectSameBits(Local(), realigned);
}

TEST_F(Lockstep, AllLimbTwistsEqualLimbAfterLimb)
{
    human->m_ArmTwist = 0.3f, human->m_ForeArmTwist = 0.6f, human->m_UpperLegTwist = 0.8f, human->m_LegTwist = 0.45f;
    const std::vector<xform> start = Saved(Local());
    const std::vector<xform> expected = TwistLimbByLimb();
    Restore(Local(), start);
    DistributeAllLimbTwists(*human, Local(), Work());
    ExpectSameBits(Local(), expected);
}

// With the look-at off the lockstep solve also skips recomputing the still-current chains.
TEST_F(Lockstep, FourLimbGoalsEqualGoalAfterGoalWithAndWithoutLookAt)
{
    human->m_ArmStretch = 0.05f, human->m_LegStretch = 0.1f;
    const uint32_t hips = static_cast<uint32_t>(Node(kHips));
    // Goals near each end: one reachable, one beyond reach (stretched), two with half weights.
    const float weights[4] = {1.0f, 1.0f, 0.5f, 0.7f};
    const float4 offsets[4] = {float4(0.05f, 0.1f, 0.02f, 0), float4(0.1f, -1.5f, 0.3f, 0),
                               float4(-0.1f, 0.05f, 0.1f, 0), float4(0.02f, 0.2f, -0.15f, 0)};
    for (uint32_t k = 0; k < 4; ++k)
    {
        HumanGoal& goal = Pose().m_GoalArray[k];
        goal.m_X = Global().m_X[static_cast<uint32_t>(Node(kLimbGoalTable[k].end))];
        goal.m_X.t = math::Add(goal.m_X.t, offsets[k]);
        goal.m_X.q = math::QuatNormalize(math::QuatMul(sampling_test::AboutZ(0.3f * (k + 1)), goal.m_X.q));
        goal.m_WeightT = weights[k];
        goal.m_WeightR = 1.0f - 0.2f * static_cast<float>(k);
    }
    Pose().m_LookAtPosition = math::Add(Global().m_X[static_cast<uint32_t>(Node(kHead))].t, float4(1, 0.5f, 2, 0));
    const std::vector<xform> startLocal = Saved(Local()), startGlobal = Saved(Global());

    for (const float4 lookAt : {float4(0, 0, 0, 0), float4(0.5f, 0.6f, 0.8f, 0)})
    {
        SCOPED_TRACE(lookAt.y);
        Pose().m_LookAtWeight = lookAt;
        Restore(Local(), startLocal);
        Restore(Global(), startGlobal);
        // The solve goal after goal, from the single-limb operations.
        SolveLookAt(*human, Pose(), Local(), Global());
        for (uint32_t k = 0; k < 4; ++k)
        {
            const HumanGoal& goal = Pose().m_GoalArray[k];
            const LimbGoalBones& row = kLimbGoalTable[k];
            const int32_t t = Node(row.top), m = Node(row.mid), e = Node(row.end);
            UnitPoseChainToGlobal(Rig(), Local(), Global(), e, static_cast<int32_t>(hips));
            const float w = goal.m_WeightT;
            const float4 at = Global().m_X[static_cast<uint32_t>(e)].t;
            const float4 target = math::Add(at, math::Scale(math::Sub(goal.m_X.t, at), w));
            const float s = w * (k < 2 ? human->m_LegStretch : human->m_ArmStretch);
            StretchLimb(Rig(), t, m, e, target, float4(s, s, s, s), Local(), Global());
            UnitPoseChainToGlobal(Rig(), Local(), Global(), e, t);
            SolveLimbIK(Rig(), t, m, e, goal.m_X, w, Local(), Global());
        }
        for (uint32_t k = 0; k < 4; ++k)
        {
            const HumanGoal& goal = Pose().m_GoalArray[k];
            const int32_t e = Node(kLimbGoalTable[k].end);
            UnitPoseChainToGlobal(Rig(), Local(), Global(), e, static_cast<int32_t>(hips));
            const float4 c = AxesFrameRotation(*human, e, Global().m_X[static_cast<uint32_t>(e)].q);
            float4 g = goal.m_X.q;
            if (c.x * g.x + c.y * g.y + c.z * g.z + c.w * g.w < 0)
                g = math::Scale(g, -1.0f);
            const float4 q = math::QuatNormalize(math::Add(c, math::Scale(math::Sub(g, c), goal.m_WeightR)));
            ApplyLimbGoalRotation(*human, AxesFrameRotationInverse(*human, e, q), k, Local(), Global(), Work());
        }
        const std::vector<xform> expected = Saved(Local());
        EXPECT_NE(std::memcmp(expected.data(), startLocal.data(), expected.size() * sizeof(xform)), 0);

        Restore(Local(), startLocal);
        Restore(Global(), startGlobal);
        SolveHumanIK(*human, Pose(), Local(), Global(), Work());
        ExpectSameBits(Local(), expected);
    }
}

TEST_F(Lockstep, ASecondPassWithoutNewInputRepeatsThePoseBitForBit)
{
    for (uint32_t k = 0; k < 2; ++k)
    {
        HumanGoal& goal = Pose().m_GoalArray[k];
        goal.m_X = Global().m_X[static_cast<uint32_t>(Node(kLimbGoalTable[k].end))];
        goal.m_X.t = math::Add(goal.m_X.t, float4(0.05f, 0.08f, 0.0f, 0));
        goal.m_WeightT = goal.m_WeightR = 1;
    }
    memory->m_AvatarX = sampling_test::Xf(0.5f, 0, -1);
    auto pass = [this]() {
        IKPass(*avatar, *input, *output, *memory, *workspace, &controller);
        WriteHumanPoseToAvatarSkeleton(*avatar, *input, *output, *memory, *workspace);
        return Saved(*output->m_SkeletonPose);
    };
    const std::vector<xform> first = pass();
    const xform leftFoot = memory->m_LeftFootX;
    EXPECT_EQ(Pose().m_GoalArray[0].m_WeightT, 0); // the first pass used the goals
    pass();
    ExpectSameBits(*output->m_SkeletonPose, first);
    EXPECT_EQ(std::memcmp(&leftFoot, &memory->m_LeftFootX, sizeof(xform)), 0);
}

// Without the look-at the pass brings only the goal limbs' chains up to date: the solve
// must come out as from a whole current global pose, for feet, for hands, for all four.
TEST_F(Lockstep, ThePassWithGoalChainsOnlyEqualsTheSolveOnTheWholeGlobalPose)
{
    human->m_LegStretch = 0.1f;
    const std::vector<xform> start = Saved(Local());
    for (const uint32_t mask : {0x3u, 0xcu, 0xfu, 0x5u})
    {
        SCOPED_TRACE(mask);
        Restore(Local(), start);
        UnitLocalPoseToGlobal(Rig(), Local(), Global());
        for (uint32_t k = 0; k < 4; ++k)
        {
            HumanGoal& goal = Pose().m_GoalArray[k];
            goal.m_X = Global().m_X[static_cast<uint32_t>(Node(kLimbGoalTable[k].end))];
            goal.m_X.t = math::Add(goal.m_X.t, float4(0.04f * k, -0.08f, 0.05f, 0));
            goal.m_WeightT = (mask >> k) & 1 ? 1.0f : 0.0f;
            goal.m_WeightR = (mask >> k) & 1 ? 0.6f : 0.0f;
        }
        const HumanPose goals = Pose();
        SolveHumanIK(*human, Pose(), Local(), Global(), Work());
        const std::vector<xform> expected = Saved(Local());

        Restore(Local(), start);
        // Stale values everywhere the pass does not bring up to date.
        for (xform& x : Global().m_X)
            x = sampling_test::Xf(9, 9, 9);
        Pose() = goals;
        IKPass(*avatar, *input, *output, *memory, *workspace, &controller);
        ExpectSameBits(Local(), expected);
    }
}

// The workspace keeps whether the rig's limbs can be twisted and solved in lockstep (the
// passes no longer ask every frame); a rig whose foot is no longer the lower leg's child
// gets a workspace that works limb after limb.
TEST_F(Lockstep, AWorkspaceKeepsWhetherTheRigsLimbsGoInLockstep)
{
    EXPECT_TRUE(workspace->m_LimbTwistsSeparate);
    EXPECT_TRUE(workspace->m_IKLimbsSeparate);
    const int32_t foot = Node(kLeftFoot);
    ASSERT_GE(Node(kLeftToes), 0);
    human->m_HumanBoneIndex[kLeftFoot] = Node(kLeftToes);
    AvatarWorkspace* other = CreateAvatarWorkspace(*avatar, allocator);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->m_LimbTwistsSeparate);
    EXPECT_FALSE(other->m_IKLimbsSeparate);
    DestroyAvatarWorkspace(other, allocator);
    human->m_HumanBoneIndex[kLeftFoot] = foot;
}

// A bone whose muscles only scale its twist turns about its own axis directly: the same
// rotations as the muscle round trip (muscles, twist scaled, rotation, direction realigned,
// the child held), within float rounding; a zero range (which drops an angle in the round
// trip) keeps the round trip itself.
TEST_F(Lockstep, ATwistTurnedAboutTheBoneAxisEqualsTheMuscleRoundTrip)
{
    const struct
    {
        uint32_t a, b;
        float fraction;
    } pairs[] = {{kLeftLowerArm, kLeftHand, 0.6f},  {kRightUpperArm, kRightLowerArm, 0.3f},
                 {kLeftLowerLeg, kLeftFoot, 0.0f},  {kRightUpperLeg, kRightLowerLeg, 1.0f},
                 {kRightLowerLeg, kRightFoot, 0.45f}};
    auto roundTrip = [this](uint32_t boneA, uint32_t boneB, float fraction) {
        const uint32_t a = static_cast<uint32_t>(Node(boneA)), b = static_cast<uint32_t>(Node(boneB));
        const float4 a0 = Local().m_X[a].q;
        const float4 held = math::QuatNormalize(math::QuatMul(a0, Local().m_X[b].q));
        float4 m;
        BoneRotationToMuscles(m, Rig(), Local(), Node(boneA));
        m.x *= fraction;
        MusclesToBoneRotation(Rig(), Local(), m, Node(boneA));
        RealignBoneDirection(Rig(), a0, Local().m_X[a].q, Node(boneA));
        Local().m_X[b].q = math::QuatNormalize(math::QuatMul(math::QuatConj(Local().m_X[a].q), held));
    };
    const std::vector<xform> start = Saved(Local());
    for (const auto& p : pairs)
    {
        SCOPED_TRACE(p.a);
        Restore(Local(), start);
        roundTrip(p.a, p.b, p.fraction);
        const std::vector<xform> expected = Saved(Local());
        Restore(Local(), start);
        DistributeLimbTwist(*human, Local(), Work(), p.a, p.b, float4(p.fraction, p.fraction, p.fraction, p.fraction));
        if (p.fraction != 1.0f)
        {
            EXPECT_NE(std::memcmp(&Local().m_X[static_cast<uint32_t>(Node(p.a))],
                                  &start[static_cast<uint32_t>(Node(p.a))], sizeof(xform)),
                      0);
        }
        for (const uint32_t bone : {p.a, p.b})
        {
            const float4 q = Local().m_X[static_cast<uint32_t>(Node(bone))].q;
            const float4 e = expected[static_cast<uint32_t>(Node(bone))].q;
            EXPECT_GT(q.w * e.w, 0.0f) << "the joint's hemisphere";
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR((&q.x)[i], (&e.x)[i], 2e-6f) << "bone " << bone << " lane " << i;
        }
    }
    // A zero range on the forearm's swing: the round trip, bit for bit.
    const uint32_t forearm = static_cast<uint32_t>(Rig().m_Node[static_cast<uint32_t>(Node(kLeftLowerArm))].m_AxesId);
    Axes& axes = human->m_Skeleton->m_AxesArray[forearm];
    const Limit saved = axes.m_Limit;
    axes.m_Limit.m_Min.y = 0;
    Restore(Local(), start);
    roundTrip(kLeftLowerArm, kLeftHand, 0.6f);
    const std::vector<xform> expected = Saved(Local());
    Restore(Local(), start);
    DistributeLimbTwist(*human, Local(), Work(), kLeftLowerArm, kLeftHand, float4(0.6f, 0.6f, 0.6f, 0.6f));
    axes.m_Limit = saved;
    for (const uint32_t bone : {kLeftLowerArm, kLeftHand})
        EXPECT_EQ(std::memcmp(&Local().m_X[static_cast<uint32_t>(Node(bone))].q,
                              &expected[static_cast<uint32_t>(Node(bone))].q, sizeof(float4)),
                  0)
            << bone;
}

// The mass centre's weights are worked out once: they sum to one (the whole pose moved
// moves the centre as much), and the workspace keeps the human's.
TEST_F(Lockstep, TheMassCentreMovesWithTheWholePose)
{
    float weights[kHumanBoneCount];
    BodyMassCenterWeights(*human, weights);
    EXPECT_EQ(std::memcmp(weights, workspace->m_MassCenterWeights, sizeof weights), 0);
    const float4 centre = BodyMassCenter(*human, Global(), weights);
    for (xform& x : Global().m_X)
        x.t = math::Add(x.t, float4(0.5f, -2, 3, 0));
    const float4 moved = BodyMassCenter(*human, Global(), weights);
    EXPECT_NEAR(moved.x - centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(moved.y - centre.y, -2.0f, 1e-5f);
    EXPECT_NEAR(moved.z - centre.z, 3.0f, 1e-5f);
}

// The kept weights give the mass centre as the bones' centres weighed by their masses
// (sum of mass BoneCenter over sum of mass), on a pose far from the rest and the walk and
// with bones missing (whose centre terms change).
TEST_F(Lockstep, TheMassCentreWeighsEachBoneCentreByItsMass)
{
    for (uint32_t b = 1; b < kHumanBoneCount; ++b)
        if (Node(b) >= 0)
        {
            const float f = static_cast<float>(b);
            MusclesToBoneRotation(Rig(), Local(), float4(-0.7f + 0.06f * f, 0.8f * std::cos(2 * f), -0.5f + 0.04f * f, 0),
                                  Node(b));
        }
    Local().m_X[0] = sampling_test::Xf(1.5f, -0.4f, 2.0f);
    Local().m_X[0].q = math::QuatNormalize(float4(0.3f, -0.5f, 0.2f, 0.8f));
    UnitLocalPoseToGlobal(Rig(), Local(), Global());
    const uint32_t none = kHumanBoneCount;
    for (const uint32_t missing : {none, uint32_t{kNeck}, uint32_t{kChest}, uint32_t{kLeftShoulder}})
    {
        SCOPED_TRACE(missing);
        const int32_t node = missing < kHumanBoneCount ? Node(missing) : -1;
        if (missing < kHumanBoneCount)
        {
            ASSERT_GE(node, 0);
            human->m_HumanBoneIndex[missing] = -1;
        }
        double sum[3] = {0, 0, 0}, mass = 0;
        for (uint32_t b = 0; b < kHumanBoneCount; ++b)
            if (Node(b) >= 0)
            {
                const float4 c = BoneCenter(*human, Global(), b);
                const double m = human->m_HumanBoneMass[b];
                sum[0] += m * c.x, sum[1] += m * c.y, sum[2] += m * c.z;
                mass += m;
            }
        ASSERT_GT(mass, 0.0);
        float weights[kHumanBoneCount];
        BodyMassCenterWeights(*human, weights);
        for (const float4 centre : {BodyMassCenter(*human, Global(), weights), BodyMassCenter(*human, Global())})
        {
            EXPECT_NEAR(centre.x, sum[0] / mass, 2e-5);
            EXPECT_NEAR(centre.y, sum[1] / mass, 2e-5);
            EXPECT_NEAR(centre.z, sum[2] / mass, 2e-5);
        }
        if (missing < kHumanBoneCount)
            human->m_HumanBoneIndex[missing] = node;
    }
}

// The human skeleton's chains skip normalising each rotation product: from unit locals
// they stay within float steps of the normalised chain; the general chain still
// normalises (a pose from blended values may hold locals that are not unit).
TEST_F(Lockstep, UnitChainsStayWithinFloatStepsOfTheNormalisedOnes)
{
    std::vector<xform> unit(Local().m_X.count), normalised(Local().m_X.count);
    UnitLocalPoseToGlobal(Rig(), Local(), Global());
    unit = Saved(Global());
    LocalPoseToGlobal(Rig(), Local(), Global());
    normalised = Saved(Global());
    for (uint32_t i = 0; i < unit.size(); ++i)
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR((&unit[i].q.x)[c], (&normalised[i].q.x)[c], 1e-6f) << "node " << i;
            EXPECT_NEAR((&unit[i].t.x)[c], (&normalised[i].t.x)[c], 1e-6f) << "node " << i;
        }
    const uint32_t spine = static_cast<uint32_t>(Node(kSpine));
    Local().m_X[spine].q = math::Scale(Local().m_X[spine].q, 0.5f);
    LocalPoseToGlobal(Rig(), Local(), Global());
    const float4 q = Global().m_X[static_cast<uint32_t>(Node(kHead))].q;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
}

// A twist bone B that is not A's direct child (a bone between them) keeps its orientation
// relative to A's parent on every path, also when the caller says the limbs are separate:
// the direct turn, which holds B as A's child, must not be taken.
TEST_F(Lockstep, ATwistChildBelowAnotherBoneKeepsItsOrientationOnEveryPath)
{
    human->m_LegTwist = 0.45f, human->m_UpperLegTwist = 0.8f;
    const int32_t foot = Node(kLeftFoot), toes = Node(kLeftToes), shin = Node(kLeftLowerLeg);
    ASSERT_GE(toes, 0);
    ASSERT_EQ(Rig().m_Node[static_cast<uint32_t>(toes)].m_ParentId, foot);
    // The toes' rotation relative to `above`: the single pair holds it for the lower leg's
    // parent, the whole limb for the upper leg's.
    auto relative = [this](int32_t node, int32_t above) {
        float4 q = float4(0, 0, 0, 1);
        for (int32_t n = node; n != above; n = Rig().m_Node[static_cast<uint32_t>(n)].m_ParentId)
            q = math::QuatMul(Local().m_X[static_cast<uint32_t>(n)].q, q);
        return math::QuatNormalize(q);
    };
    human->m_HumanBoneIndex[kLeftFoot] = toes;
    const std::vector<xform> start = Saved(Local());
    DistributeAllLimbTwists(*human, Local(), Work(), false);
    const std::vector<xform> limbByLimb = Saved(Local());
    for (const bool separate : {true, false})
    {
        SCOPED_TRACE(separate);
        Restore(Local(), start);
        const int32_t above =
            Rig().m_Node[static_cast<uint32_t>(separate ? Node(kLeftUpperLeg) : shin)].m_ParentId;
        const float4 held = relative(toes, above);
        if (separate)
        {
            DistributeAllLimbTwists(*human, Local(), Work(), true);
            ExpectSameBits(Local(), limbByLimb);
        }
        else
        {
            DistributeLimbTwist(*human, Local(), Work(), kLeftLowerLeg, kLeftFoot, float4(0.45f, 0.45f, 0.45f, 0.45f));
        }
        EXPECT_NE(std::memcmp(&Local().m_X[static_cast<uint32_t>(shin)], &start[static_cast<uint32_t>(shin)],
                              sizeof(xform)),
                  0);
        const float4 q = relative(toes, above);
        const float sameWay = q.x * held.x + q.y * held.y + q.z * held.z + q.w * held.w;
        EXPECT_NEAR(std::fabs(sameWay), 1.0f, 1e-5f);
    }
    human->m_HumanBoneIndex[kLeftFoot] = foot;
}

// A human lacking a twist pair's bone leaves that pair alone (its index is -1, never read
// as a node) and twists the rest as before, whichever path the caller names.
TEST_F(Lockstep, AMissingTwistBoneLeavesItsPairAlone)
{
    human->m_ArmTwist = 0.3f, human->m_ForeArmTwist = 0.6f, human->m_UpperLegTwist = 0.8f, human->m_LegTwist = 0.45f;
    const std::vector<xform> start = Saved(Local());
    DistributeAllLimbTwists(*human, Local(), Work(), false);
    const std::vector<xform> whole = Saved(Local());
    const int32_t hand = Node(kLeftHand), forearm = Node(kLeftLowerArm), upperArm = Node(kLeftUpperArm);
    for (const uint32_t missing : {kLeftHand, kLeftLowerArm})
        for (const bool separate : {true, false})
        {
            SCOPED_TRACE(testing::Message() << missing << " " << separate);
            const int32_t node = Node(missing);
            human->m_HumanBoneIndex[missing] = -1;
            Restore(Local(), start);
            DistributeAllLimbTwists(*human, Local(), Work(), separate);
            DistributeLimbTwist(*human, Local(), Work(), missing, kLeftHand, float4(0.6f, 0.6f, 0.6f, 0.6f));
            DistributeLimbTwist(*human, Local(), Work(), kLeftLowerArm, missing, float4(0.6f, 0.6f, 0.6f, 0.6f));
            human->m_HumanBoneIndex[missing] = node;
            for (uint32_t i = 0; i < Local().m_X.count; ++i)
            {
                const int32_t n = static_cast<int32_t>(i);
                // The left arm: the missing bone's pairs keep the start; the right arm and legs
                // twist as on the whole human.
                const bool leftArm = n == hand || n == forearm || n == upperArm;
                if (leftArm)
                    continue;
                EXPECT_EQ(std::memcmp(&Local().m_X[i], &whole[i], sizeof(xform)), 0) << "node " << i;
            }
            EXPECT_EQ(std::memcmp(&Local().m_X[static_cast<uint32_t>(hand)], &start[static_cast<uint32_t>(hand)],
                                  sizeof(xform)),
                      0);
            if (missing == kLeftLowerArm)
            {
                EXPECT_EQ(std::memcmp(&Local().m_X[static_cast<uint32_t>(upperArm)],
                                      &start[static_cast<uint32_t>(upperArm)], sizeof(xform)),
                          0);
            }
        }
}

// The direct twist turn on joint rotations with no twist to measure: a swing of about half
// a turn (x and w of the joint rotation near zero) and a rotation that is not finite leave
// A and B as they were, and the other limbs' lanes twist as usual; a joint rotation with
// a w too small to divide by still gives the muscle round trip.
TEST_F(Lockstep, TheTwistTurnKeepsRotationsWithNoTwistToMeasure)
{
    human->m_ArmTwist = 0.3f, human->m_ForeArmTwist = 0.6f, human->m_UpperLegTwist = 0.8f, human->m_LegTwist = 0.45f;
    const uint32_t forearm = static_cast<uint32_t>(Node(kLeftLowerArm)), hand = static_cast<uint32_t>(Node(kLeftHand));
    const Axes& axes = Rig().m_AxesArray[static_cast<uint32_t>(Rig().m_Node[forearm].m_AxesId)];
    // The bone rotation whose joint rotation conj(pre) q post is p.
    auto fromJoint = [&axes](const float4& p) { return math::QuatMul(math::QuatMul(axes.m_PreQ, p), math::QuatConj(axes.m_PostQ)); };
    const std::vector<xform> start = Saved(Local());
    DistributeAllLimbTwists(*human, Local(), Work());
    const std::vector<xform> whole = Saved(Local());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        float4 joint;
        bool kept;
    } cases[] = {
        {"half a turn", float4(0, 0.6f, 0.8f, 0), true},
        {"near half a turn", float4(1e-6f, 0.6f, 0.8f, 1e-6f), true},
        {"not finite", float4(nan, 0, 0, 1), true},
        {"tiny w", float4(0.8f, 0.36f, 0.48f, 1e-39f), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restore(Local(), start);
        Local().m_X[forearm].q = c.joint.x != c.joint.x ? c.joint : fromJoint(c.joint);
        const std::vector<xform> before = Saved(Local());
        DistributeLimbTwist(*human, Local(), Work(), kLeftLowerArm, kLeftHand, float4(0.6f, 0.6f, 0.6f, 0.6f));
        if (c.kept)
        {
            ExpectSameBits(Local(), before);
        }
        else
        {
            const std::vector<xform> turned = Saved(Local());
            Restore(Local(), before);
            const float4 a0 = Local().m_X[forearm].q;
            const float4 held = math::QuatNormalize(math::QuatMul(a0, Local().m_X[hand].q));
            float4 m;
            BoneRotationToMuscles(m, Rig(), Local(), Node(kLeftLowerArm));
            m.x *= 0.6f;
            MusclesToBoneRotation(Rig(), Local(), m, Node(kLeftLowerArm));
            RealignBoneDirection(Rig(), a0, Local().m_X[forearm].q, Node(kLeftLowerArm));
            Local().m_X[hand].q = math::QuatNormalize(math::QuatMul(math::QuatConj(Local().m_X[forearm].q), held));
            for (const uint32_t node : {forearm, hand})
            {
                const float4 q = turned[node].q, e = Local().m_X[node].q;
                const float sameWay = q.x * e.x + q.y * e.y + q.z * e.z + q.w * e.w;
                EXPECT_NEAR(std::fabs(sameWay), 1.0f, 1e-5f) << "node " << node;
            }
        }
        // All limbs in lanes: the others as on the sound pose, no value that is not finite
        // reaches the hand.
        Restore(Local(), before);
        DistributeAllLimbTwists(*human, Local(), Work());
        const float4 h = Local().m_X[hand].q;
        EXPECT_TRUE(std::isfinite(h.x + h.y + h.z + h.w));
        const int32_t upperArm = Node(kLeftUpperArm);
        for (uint32_t i = 0; i < Local().m_X.count; ++i)
            if (i != forearm && i != hand && static_cast<int32_t>(i) != upperArm)
            {
                EXPECT_EQ(std::memcmp(&Local().m_X[i], &whole[i], sizeof(xform)), 0) << "node " << i;
            }
    }
}

// The body bones' muscle constants kept in rows for the rig give the bits of the general
// conversion for every bone (the last group is short), whatever side of zero the muscles
// are on and beyond the ranges; a bone with a zero range on one side or a flipped sign
// keeps the same bits, and a rig with an Euler body bone gets no rows (the general path).
TEST_F(Lockstep, TheBodyMuscleRowsGiveTheBitsOfTheGeneralConversion)
{
    ASSERT_NE(workspace->m_BodyMuscleLanes, nullptr);
    ASSERT_GT(workspace->m_BodyMuscleLanes->count, 20u);
    const std::vector<xform> start = Saved(Local());
    Axes& elbow = human->m_Skeleton->m_AxesArray[static_cast<uint32_t>(
        Rig().m_Node[static_cast<uint32_t>(Node(kLeftLowerArm))].m_AxesId)];
    const Axes saved = elbow;
    const struct
    {
        const char* name;
        void (*change)(Axes&);
    } rigs[] = {
        {"as made", [](Axes&) {}},
        {"a zero range below", [](Axes& a) { a.m_Limit.m_Min.z = 0; }},
        {"a zero range above and a flipped sign", [](Axes& a) { a.m_Limit.m_Max.x = 0, a.m_Sgn.y = -1; }},
    };
    for (const auto& rig : rigs)
    {
        SCOPED_TRACE(rig.name);
        elbow = saved;
        rig.change(elbow);
        BodyMuscleLanes lanes;
        MakeBodyMuscleLanes(*human, lanes);
        ASSERT_EQ(lanes.count, workspace->m_BodyMuscleLanes->count);
        for (const float scale : {0.7f, -1.3f, 2.5f, 0.0f})
        {
            SCOPED_TRACE(scale);
            for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
                Pose().m_DoFArray[i] = scale * std::sin(1.7f * static_cast<float>(i) + 0.3f);
            Restore(Local(), start);
            HumanPoseToSkeletonRotations(*human, Pose(), Local());
            const std::vector<xform> expected = Saved(Local());
            Restore(Local(), start);
            HumanPoseToSkeletonRotations(*human, Pose(), Local(), &lanes);
            ExpectSameBits(Local(), expected);
            // And each bone as the one-bone conversion gives it.
            for (uint32_t bone = 1; bone < kHumanBoneCount; ++bone)
                if (Node(bone) >= 0)
                {
                    const float4 rows = Local().m_X[static_cast<uint32_t>(Node(bone))].q;
                    MusclesToBoneRotation(Rig(), Local(), BodyBoneMuscles(Pose(), bone), Node(bone));
                    EXPECT_EQ(std::memcmp(&rows, &Local().m_X[static_cast<uint32_t>(Node(bone))].q, sizeof(float4)), 0)
                        << "bone " << bone;
                }
        }
    }
    elbow = saved;
    elbow.m_Type = 3;
    BodyMuscleLanes euler;
    MakeBodyMuscleLanes(*human, euler);
    EXPECT_EQ(euler.count, 0u);
    elbow = saved;
}

// The workspace keeps whether the rig's twists are turned directly; the kept answer gives
// the bits of asking every frame, and a twist bone whose round trip does more than scale
// its twist (Euler axes) makes the answer no.
TEST_F(Lockstep, TheTwistTurnKeptForTheRigEqualsAskingEveryFrame)
{
    human->m_ArmTwist = 0.3f, human->m_ForeArmTwist = 0.6f, human->m_UpperLegTwist = 0.8f, human->m_LegTwist = 0.45f;
    EXPECT_TRUE(workspace->m_LimbTwistsTurnDirectly);
    const std::vector<xform> start = Saved(Local());
    DistributeAllLimbTwists(*human, Local(), Work(), true);
    const std::vector<xform> expected = Saved(Local());
    Restore(Local(), start);
    DistributeAllLimbTwists(*human, Local(), Work(), true, workspace->m_LimbTwistsTurnDirectly);
    ExpectSameBits(Local(), expected);

    Axes& knee = human->m_Skeleton->m_AxesArray[static_cast<uint32_t>(
        Rig().m_Node[static_cast<uint32_t>(Node(kRightLowerLeg))].m_AxesId)];
    const uint32_t type = knee.m_Type;
    knee.m_Type = 3;
    EXPECT_FALSE(LimbTwistsTurnDirectly(*human));
    Restore(Local(), start);
    DistributeAllLimbTwists(*human, Local(), Work(), true);
    const std::vector<xform> roundTrip = Saved(Local());
    Restore(Local(), start);
    DistributeAllLimbTwists(*human, Local(), Work(), true, false);
    ExpectSameBits(Local(), roundTrip);
    knee.m_Type = type;
}

// The IK's mid-bone step in lanes (the four limbs' knees and elbows at once, from rows
// made for the call or kept for the rig) gives the bits of the one-bone round trip
// (muscles, scaled, rotation) for every lane: swing-after-twist, twist-after-swing and
// full axes, zero ranges, flipped signs, rotations with a zero w or no twist to measure,
// beyond the ranges; lanes outside the limbs asked for are left alone, and a mid bone
// with Euler axes or none gets no lanes (the general path).
TEST_F(Lockstep, TheMidBoneMuscleLanesGiveTheBitsOfTheOneBoneRoundTrip)
{
    const uint32_t midBones[4] = {kLeftLowerLeg, kRightLowerLeg, kLeftLowerArm, kRightLowerArm};
    int32_t mids[4];
    for (uint32_t k = 0; k < 4; ++k)
    {
        mids[k] = Node(midBones[k]);
        ASSERT_EQ(mids[k], Node(kLimbGoalTable[k].mid));
    }
    auto axesOf = [this](int32_t node) -> Axes& {
        return human->m_Skeleton
            ->m_AxesArray[static_cast<uint32_t>(Rig().m_Node[static_cast<uint32_t>(node)].m_AxesId)];
    };
    std::vector<Axes> saved;
    for (const int32_t node : mids)
        saved.push_back(axesOf(node));
    const float4 scale(1, 0, 0.9f, 0);
    auto oneByOne = [&](uint32_t limbs) {
        for (uint32_t k = 0; k < 4; ++k)
            if ((limbs >> k) & 1)
            {
                float4 m;
                BoneRotationToMuscles(m, Rig(), Local(), mids[k]);
                MusclesToBoneRotation(Rig(), Local(), float4(m.x, 0, 0.9f * m.z, 0), mids[k]);
            }
    };
    const struct
    {
        const char* name;
        void (*change)(Axes* knees, Axes* elbows);
    } rigs[] = {
        {"as made", [](Axes*, Axes*) {}},
        {"twist after swing and full axes", [](Axes* k, Axes* e) { k[1].m_Type = 2, e[0].m_Type = 0; }},
        {"zero ranges and flipped signs",
         [](Axes* k, Axes* e) {
             k[0].m_Limit.m_Min.z = 0, k[1].m_Limit.m_Max.x = 0;
             e[1].m_Sgn.z = -1, e[0].m_Sgn.x = -1;
         }},
        {"joint frames of the identity", [](Axes* k, Axes* e) {
             for (Axes* a : {&k[0], &k[1], &e[0], &e[1]})
                 a->m_PreQ = a->m_PostQ = float4(0, 0, 0, 1);
             e[1].m_Type = 2, k[1].m_Type = 0;
         }},
    };
    // Local rotations: the bent pose's, a half turn (w exactly 0 on the identity frames),
    // a swing with no twist, a large twist, a turn with a negative w.
    const float4 rotations[] = {float4(0, 1, 0, 0), float4(0, 0.6f, 0.8f, 0),
                                math::QuatNormalize(float4(0.9f, 0.1f, -0.2f, 0.3f)),
                                math::QuatNormalize(float4(-0.3f, 0.5f, 0.4f, -0.7f))};
    const std::vector<xform> start = Saved(Local());
    for (const auto& rig : rigs)
    {
        SCOPED_TRACE(rig.name);
        Axes knees[2] = {saved[0], saved[1]}, elbows[2] = {saved[2], saved[3]};
        rig.change(knees, elbows);
        axesOf(mids[0]) = knees[0], axesOf(mids[1]) = knees[1];
        axesOf(mids[2]) = elbows[0], axesOf(mids[3]) = elbows[1];
        BodyMuscleLanes lanes;
        MakeBodyMuscleLanes(*human, lanes);
        ASSERT_TRUE(lanes.limbMids);
        // Case 0 the bent pose; case c the rotations from the c-th on, one lane unturned.
        for (uint32_t c = 0; c <= std::size(rotations); ++c)
        {
            SCOPED_TRACE(c);
            Restore(Local(), start);
            if (c > 0)
                for (uint32_t k = 0; k < 4; ++k)
                    Local().m_X[static_cast<uint32_t>(mids[k])].q =
                        k == c % 4 ? float4(0, 0, 0, 1) : rotations[(c - 1 + k) % std::size(rotations)];
            const std::vector<xform> before = Saved(Local());
            for (const uint32_t limbs : {0xfu, 0x3u, 0xau, 0x4u})
            {
                SCOPED_TRACE(limbs);
                Restore(Local(), before);
                oneByOne(limbs);
                const std::vector<xform> expected = Saved(Local());
                Restore(Local(), before);
                ScaleLimbMidMuscles(lanes, Local(), limbs, scale);
                ExpectSameBits(Local(), expected);
                // Rows made for the call, the limbs' mid bones packed from the first lane.
                int32_t packed[4];
                uint32_t n = 0;
                for (uint32_t k = 0; k < 4; ++k)
                    if ((limbs >> k) & 1)
                        packed[n++] = mids[k];
                Restore(Local(), before);
                ASSERT_TRUE(ScaleBoneMuscles(Rig(), Local(), packed, n, scale));
                ExpectSameBits(Local(), expected);
            }
        }
    }
    for (uint32_t k = 0; k < 4; ++k)
        axesOf(mids[k]) = saved[k];
    axesOf(mids[3]).m_Type = 3;
    BodyMuscleLanes euler;
    MakeBodyMuscleLanes(*human, euler);
    EXPECT_FALSE(euler.limbMids);
    Restore(Local(), start);
    EXPECT_FALSE(ScaleBoneMuscles(Rig(), Local(), mids, 4, scale));
    ExpectSameBits(Local(), start);
    axesOf(mids[3]) = saved[3];
}

// The solve with the rig's kept rows (the mid bones' muscle lanes, the limbs' rest
// rotations) gives the bits of the solve that works them out, for every set of goals,
// with and without the look-at; a rig whose foot does not hang under its knee keeps no
// rest rotations.
TEST_F(Lockstep, TheSolveWithTheRigsKeptRowsEqualsWorkingThemOut)
{
    ASSERT_NE(workspace->m_BodyMuscleLanes, nullptr);
    ASSERT_TRUE(workspace->m_BodyMuscleLanes->limbMids);
    ASSERT_TRUE(workspace->m_BodyMuscleLanes->limbRest);
    human->m_ArmStretch = 0.05f, human->m_LegStretch = 0.1f;
    const std::vector<xform> startLocal = Saved(Local()), startGlobal = Saved(Global());
    Pose().m_LookAtPosition = math::Add(Global().m_X[static_cast<uint32_t>(Node(kHead))].t, float4(1, 0.5f, 2, 0));
    auto axesOf = [this](uint32_t bone) -> Axes& {
        return human->m_Skeleton
            ->m_AxesArray[static_cast<uint32_t>(Rig().m_Node[static_cast<uint32_t>(Node(bone))].m_AxesId)];
    };
    // The rig as made, and with joint frames turned on different axes at a knee, a foot,
    // an elbow and a hand (rest rotations that do not commute).
    const uint32_t turned[4] = {kLeftLowerLeg, kLeftFoot, kRightLowerArm, kRightHand};
    std::vector<Axes> saved;
    for (const uint32_t bone : turned)
        saved.push_back(axesOf(bone));
    for (const bool turn : {false, true})
    {
        SCOPED_TRACE(turn);
        for (uint32_t i = 0; turn && i < 4; ++i)
        {
            Axes& a = axesOf(turned[i]);
            const float4 about = i % 2 ? float4(0.3f, 0, 0.2f, 0) : float4(0, 0.4f, 0, 0);
            const float4 turn = math::QuatNormalize(float4(about.x, about.y, about.z, 1));
            a.m_PreQ = math::QuatNormalize(math::QuatMul(turn, a.m_PreQ));
        }
        BodyMuscleLanes lanes;
        MakeBodyMuscleLanes(*human, lanes);
        ASSERT_TRUE(lanes.limbRest);
        for (const uint32_t mask : {0xfu, 0x3u, 0x6u, 0x8u})
            for (const float4 lookAt : {float4(0, 0, 0, 0), float4(0.5f, 0.6f, 0.8f, 0)})
            {
                SCOPED_TRACE(mask);
                SCOPED_TRACE(lookAt.y);
                for (uint32_t k = 0; k < 4; ++k)
                {
                    HumanGoal& goal = Pose().m_GoalArray[k];
                    goal.m_X = startGlobal[static_cast<uint32_t>(Node(kLimbGoalTable[k].end))];
                    goal.m_X.t = math::Add(goal.m_X.t, float4(0.06f * k - 0.1f, k == 1 ? -1.5f : 0.1f, 0.05f, 0));
                    goal.m_X.q = math::QuatNormalize(math::QuatMul(sampling_test::AboutZ(0.4f * (k + 1)), goal.m_X.q));
                    goal.m_WeightT = (mask >> k) & 1 ? 1.0f - 0.15f * k : 0.0f;
                    goal.m_WeightR = (mask >> k) & 1 ? 0.5f + 0.1f * k : 0.0f;
                }
                Pose().m_LookAtWeight = lookAt;
                Restore(Local(), startLocal);
                Restore(Global(), startGlobal);
                SolveHumanIK(*human, Pose(), Local(), Global(), Work(), true);
                const std::vector<xform> expected = Saved(Local());
                EXPECT_NE(std::memcmp(expected.data(), startLocal.data(), expected.size() * sizeof(xform)), 0);
                Restore(Local(), startLocal);
                Restore(Global(), startGlobal);
                SolveHumanIK(*human, Pose(), Local(), Global(), Work(), true, &lanes);
                ExpectSameBits(Local(), expected);
            }
    }
    for (uint32_t i = 0; i < 4; ++i)
        axesOf(turned[i]) = saved[i];
    // An Euler knee: no mid lanes and no roll in lanes; the solve handed the rows takes the
    // general path and gives its bits.
    axesOf(kLeftLowerLeg).m_Type = 3;
    {
        BodyMuscleLanes euler;
        MakeBodyMuscleLanes(*human, euler);
        EXPECT_FALSE(euler.limbMids);
        EXPECT_FALSE(euler.limbRoll);
        for (uint32_t k = 0; k < 4; ++k)
        {
            HumanGoal& goal = Pose().m_GoalArray[k];
            goal.m_X = startGlobal[static_cast<uint32_t>(Node(kLimbGoalTable[k].end))];
            goal.m_X.t = math::Add(goal.m_X.t, float4(0.05f, 0.1f - 0.05f * k, 0.02f, 0));
            goal.m_WeightT = goal.m_WeightR = 0.8f;
        }
        Pose().m_LookAtWeight = float4(0, 0, 0, 0);
        Restore(Local(), startLocal);
        Restore(Global(), startGlobal);
        SolveHumanIK(*human, Pose(), Local(), Global(), Work(), true);
        const std::vector<xform> expected = Saved(Local());
        Restore(Local(), startLocal);
        Restore(Global(), startGlobal);
        SolveHumanIK(*human, Pose(), Local(), Global(), Work(), true, &euler);
        ExpectSameBits(Local(), expected);
    }
    axesOf(kLeftLowerLeg) = saved[0];
    const int32_t foot = Node(kRightFoot);
    ASSERT_GE(Node(kRightToes), 0);
    human->m_HumanBoneIndex[kRightFoot] = Node(kRightToes);
    BodyMuscleLanes other;
    MakeBodyMuscleLanes(*human, other);
    EXPECT_FALSE(other.limbRest);
    EXPECT_TRUE(other.limbMids);
    human->m_HumanBoneIndex[kRightFoot] = foot;
}

// Every twist bone with a joint frame of its own (pre and post turned differently bone by
// bone): the four limbs' twists at once, for the lower and the upper pairs, give the bits
// of the pairs one by one, and so do the IK's mid bones in lanes; a lane that read another
// bone's frame, rotation or fraction would differ.
TEST_F(Lockstep, BonesWithJointFramesOfTheirOwnGiveTheBitsOfOneAtATimeInEveryLane)
{
    human->m_ArmTwist = 0.3f, human->m_ForeArmTwist = 0.6f, human->m_UpperLegTwist = 0.8f, human->m_LegTwist = 0.45f;
    const uint32_t bones[] = {kLeftLowerArm, kRightLowerArm, kLeftLowerLeg, kRightLowerLeg,
                              kLeftUpperArm, kRightUpperArm, kLeftUpperLeg, kRightUpperLeg};
    auto axesOf = [this](uint32_t bone) -> Axes& {
        return human->m_Skeleton
            ->m_AxesArray[static_cast<uint32_t>(Rig().m_Node[static_cast<uint32_t>(Node(bone))].m_AxesId)];
    };
    std::vector<Axes> saved;
    for (uint32_t i = 0; i < std::size(bones); ++i)
    {
        saved.push_back(axesOf(bones[i]));
        Axes& a = axesOf(bones[i]);
        const float f = 0.2f + 0.13f * static_cast<float>(i);
        a.m_PreQ = math::QuatNormalize(math::QuatMul(math::QuatNormalize(float4(f, -0.5f * f, 0.3f, 1)), a.m_PreQ));
        a.m_PostQ = math::QuatNormalize(math::QuatMul(math::QuatNormalize(float4(-0.2f, f, 0.4f * f, 1)), a.m_PostQ));
    }
    ASSERT_TRUE(LimbTwistsTurnDirectly(*human));
    Bend();
    const std::vector<xform> start = Saved(Local());
    const std::vector<xform> expected = TwistLimbByLimb();
    EXPECT_NE(std::memcmp(expected.data(), start.data(), expected.size() * sizeof(xform)), 0);
    Restore(Local(), start);
    DistributeAllLimbTwists(*human, Local(), Work(), true, true);
    ExpectSameBits(Local(), expected);

    // The mid bones (the first four of the lower pairs' A's are the elbows and knees).
    BodyMuscleLanes lanes;
    MakeBodyMuscleLanes(*human, lanes);
    ASSERT_TRUE(lanes.limbMids);
    Restore(Local(), start);
    for (uint32_t k = 0; k < 4; ++k)
    {
        float4 m;
        BoneRotationToMuscles(m, Rig(), Local(), lanes.limbMidNodes[k]);
        MusclesToBoneRotation(Rig(), Local(), float4(m.x, 0, 0.9f * m.z, 0), lanes.limbMidNodes[k]);
    }
    const std::vector<xform> mids = Saved(Local());
    Restore(Local(), start);
    ScaleLimbMidMuscles(lanes, Local(), 0xf, float4(1, 0, 0.9f, 0));
    ExpectSameBits(Local(), mids);
    for (uint32_t i = 0; i < std::size(bones); ++i)
        axesOf(bones[i]) = saved[i];
}

// The roll of the four limbs' mid bones to their goals in lanes gives the bits of the roll
// limb by limb, for any set of limbs, on joint frames of their own and on identity frames
// where an end turned half about a side axis points the mid bone back on itself (the half
// turn about a perpendicular axis).
TEST_F(Lockstep, TheMidBoneRollInLanesEqualsTheRollLimbByLimb)
{
    auto axesOf = [this](uint32_t bone) -> Axes& {
        return human->m_Skeleton
            ->m_AxesArray[static_cast<uint32_t>(Rig().m_Node[static_cast<uint32_t>(Node(bone))].m_AxesId)];
    };
    const uint32_t framed[] = {kLeftLowerLeg, kRightLowerLeg, kLeftLowerArm, kRightLowerArm,
                               kLeftFoot,     kRightFoot,     kLeftHand,     kRightHand};
    std::vector<Axes> saved;
    for (const uint32_t bone : framed)
        saved.push_back(axesOf(bone));
    const std::vector<xform> start = Saved(Local());
    for (const bool identityFrames : {false, true})
    {
        SCOPED_TRACE(identityFrames);
        for (uint32_t i = 0; i < std::size(framed); ++i)
        {
            Axes& a = axesOf(framed[i]);
            const float f = 0.15f + 0.1f * static_cast<float>(i);
            a.m_PreQ = identityFrames ? float4(0, 0, 0, 1) : math::QuatNormalize(float4(f, 0.2f, -f, 1));
            a.m_PostQ = identityFrames ? float4(0, 0, 0, 1) : math::QuatNormalize(float4(-0.3f, f, 0.1f, 1));
        }
        BodyMuscleLanes lanes;
        MakeBodyMuscleLanes(*human, lanes);
        ASSERT_TRUE(lanes.limbRoll);
        Restore(Local(), start);
        // Ends turned differently limb by limb; on identity frames limb 1's end half about y.
        for (uint32_t k = 0; k < 4; ++k)
            Local().m_X[static_cast<uint32_t>(lanes.limbEndNodes[k])].q =
                identityFrames && k == 1 ? float4(0, 1, 0, 0)
                                         : math::QuatNormalize(float4(0.2f * k, -0.3f, 0.1f + 0.1f * k, 1));
        const std::vector<xform> before = Saved(Local()), workBefore = Saved(Work());
        for (const uint32_t limbs : {0xfu, 0x2u, 0x5u, 0xeu})
        {
            SCOPED_TRACE(limbs);
            uint32_t mids[4], ends[4], n = 0;
            for (uint32_t k = 0; k < 4; ++k)
                if ((limbs >> k) & 1)
                    mids[n] = kLimbGoalTable[k].mid, ends[n++] = kLimbGoalTable[k].end;
            Restore(Local(), before);
            Restore(Work(), workBefore);
            RollMidBonesToGoals(*human, Local(), Work(), mids, ends, n);
            const std::vector<xform> expected = Saved(Local()), expectedWork = Saved(Work());
            Restore(Local(), before);
            Restore(Work(), workBefore);
            RollLimbMidBonesInLanes(lanes, Local(), Work(), limbs);
            ExpectSameBits(Local(), expected);
            ExpectSameBits(Work(), expectedWork);
        }
    }
    for (uint32_t i = 0; i < std::size(framed); ++i)
        axesOf(framed[i]) = saved[i];
}
