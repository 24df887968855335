// Skeleton pose chains and the muscle conversions, on hand-made skeletons and on the
// content tool's humanoid rig.
#include "runtime/animation/Avatar.h"
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/animator_sampling_tests/SamplingTestSupport.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/Muscles.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kinetra;
using namespace sampling_test;
using animator_eval::CountingAllocator;

namespace
{
constexpr float kMusclePi = 3.14159265f;

// A chain skeleton 0 <- 1 <- 2 <- 3 with a second root 4, poses of five nodes.
struct ChainFixture
{
    std::vector<Node> nodes{{-1, -1}, {0, 0}, {1, -1}, {2, -1}, {-1, -1}};
    std::vector<Axes> axes{Axes()};
    std::vector<xform> localX, globalX;
    Skeleton skeleton;
    SkeletonPose local, global;
    ChainFixture()
    {
        skeleton.m_Node.count = static_cast<uint32_t>(nodes.size());
        skeleton.m_Node.data.Set(nodes.data());
        skeleton.m_AxesArray.count = 1;
        skeleton.m_AxesArray.data.Set(axes.data());
        localX = {Xf(1, 2, 3, AboutY(0.4f)), Xf(0.5f, 0, 0, AboutX(0.3f)), Xf(0, 1, 0, AboutZ(-0.7f)),
                  Xf(0.2f, 0.1f, 0, AboutY(1.1f)), Xf(9, 9, 9, AboutX(1))};
        localX[1].s = float4(2, 1, 0.5f, 1);
        globalX.assign(localX.size(), xform());
        Link(local, localX);
        Link(global, globalX);
    }
    static void Link(SkeletonPose& pose, std::vector<xform>& x)
    {
        pose.m_X.count = static_cast<uint32_t>(x.size());
        pose.m_X.data.Set(x.data());
    }
};

void ExpectXformNear(const xform& a, const xform& b, float tolerance)
{
    EXPECT_VEC3_NEAR(a.t, b.t.x, b.t.y, b.t.z, tolerance);
    EXPECT_QUAT_NEAR(a.q, b.q, tolerance);
    EXPECT_VEC3_NEAR(a.s, b.s.x, b.s.y, b.s.z, tolerance);
}
}

TEST(SkeletonPoseChain, LocalToGlobalAndBack)
{
    ChainFixture f;
    PoseChainToGlobal(f.skeleton, f.local, f.global, 3, 0);
    // Node 3 by hand: each parent after its own parent.
    xform expected = math::Compose(math::Compose(math::Compose(f.localX[0], f.localX[1]), f.localX[2]), f.localX[3]);
    ExpectXformNear(f.globalX[3], expected, 1e-5f);
    std::vector<xform> back(f.globalX.size());
    SkeletonPose backPose;
    ChainFixture::Link(backPose, back);
    PoseChainToLocal(f.skeleton, f.global, backPose, 3, 0);
    for (int i = 0; i < 4; ++i)
        ExpectXformNear(back[i], f.localX[i], 1e-5f);
    // In place, rotation only: the chain's rotations come back too.
    std::vector<xform> same = f.localX;
    SkeletonPose samePose;
    ChainFixture::Link(samePose, same);
    PoseChainRotationToGlobal(f.skeleton, samePose, samePose, 3, 0);
    EXPECT_QUAT_NEAR(same[3].q, expected.q, 1e-5f);
    EXPECT_EQ(same[3].t, f.localX[3].t);
    PoseChainRotationToLocal(f.skeleton, samePose, samePose, 3, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_QUAT_NEAR(same[i].q, f.localX[i].q, 1e-5f);
    // The whole pose in index order matches the chain.
    LocalPoseToGlobal(f.skeleton, f.local, f.global);
    ExpectXformNear(f.globalX[3], expected, 1e-5f);
    EXPECT_EQ(f.globalX[4], f.localX[4]);
}

TEST(SkeletonPoseChain, RootsAndStopsAndZeroScale)
{
    ChainFixture f;
    // A root is copied whatever the stop, by all four operations.
    for (int32_t stop : {4, 0, 2})
    {
        f.globalX[4] = xform();
        PoseChainToGlobal(f.skeleton, f.local, f.global, 4, stop);
        EXPECT_EQ(f.globalX[4], f.localX[4]);
        f.globalX[4] = xform();
        PoseChainToLocal(f.skeleton, f.local, f.global, 4, stop);
        EXPECT_EQ(f.globalX[4], f.localX[4]);
        f.globalX[4] = xform();
        PoseChainRotationToGlobal(f.skeleton, f.local, f.global, 4, stop);
        EXPECT_EQ(f.globalX[4].q, f.localX[4].q);
        f.globalX[4] = xform();
        PoseChainRotationToLocal(f.skeleton, f.local, f.global, 4, stop);
        EXPECT_EQ(f.globalX[4].q, f.localX[4].q);
    }
    // Stop at the node: only it, against the parent's current global.
    f.globalX.assign(f.globalX.size(), xform());
    f.globalX[1] = Xf(0, 5, 0);
    PoseChainToGlobal(f.skeleton, f.local, f.global, 2, 2);
    EXPECT_VEC3_NEAR(f.globalX[2].t, 0, 6, 0, 1e-6f);
    EXPECT_EQ(f.globalX[0], xform());
    // A parent scale lane of 0 is not guarded: infinite t and s lanes.
    f.globalX[1] = Xf(0, 0, 0);
    f.globalX[1].s = float4(0, 1, 1, 1);
    f.globalX[2] = Xf(1, 1, 1);
    PoseChainToLocal(f.skeleton, f.global, f.local, 2, 2);
    EXPECT_TRUE(std::isinf(f.localX[2].t.x));
    EXPECT_TRUE(std::isinf(f.localX[2].s.x));
    EXPECT_NEAR(f.localX[2].t.y, 1, 1e-6f);
}

TEST(SkeletonPoseChain, CopiesScatterAndRealign)
{
    std::vector<xform> ten(10), six(6, Xf(1, 1, 1));
    for (int i = 0; i < 10; ++i)
        ten[i] = Xf(static_cast<float>(i), 0, 0);
    SkeletonPose a, b;
    ChainFixture::Link(a, ten);
    ChainFixture::Link(b, six);
    CopySkeletonPoseXforms(a, b);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(six[i].t.x, static_cast<float>(i));
    std::fill(six.begin(), six.end(), xform());
    const int32_t map[3] = {4, -1, 0};
    ScatterPoseByIndex(a, b, 3, map);
    EXPECT_EQ(six[4].t.x, 0.0f);
    EXPECT_EQ(six[0].t.x, 2.0f);
    EXPECT_EQ(six[1], xform()); // -1 skipped

    ChainFixture f;
    // Node 2 has no axes: x is left bit for bit.
    float4 x = AboutZ(0.3f);
    const float4 before = x;
    RealignBoneDirection(f.skeleton, AboutY(1), x, 2);
    EXPECT_EQ(x, before);
    // Node 1: x twisted about the bone (x axis) and pointing elsewhere takes a's
    // direction and keeps its twist.
    x = math::QuatMul(AboutZ(0.5f), AboutX(0.4f));
    RealignBoneDirection(f.skeleton, AboutY(0.3f), x, 1);
    const float4 direction = math::Rotate(x, float4(1, 0, 0, 0));
    const float4 wanted = math::Rotate(AboutY(0.3f), float4(1, 0, 0, 0));
    EXPECT_VEC3_NEAR(direction, wanted.x, wanted.y, wanted.z, 1e-5f);
    // Opposite directions turn half about an axis perpendicular to the bone.
    x = float4(0, 0, 0, 1);
    RealignBoneDirection(f.skeleton, AboutY(kMusclePi), x, 1);
    const float4 flipped = math::Rotate(x, float4(1, 0, 0, 0));
    EXPECT_VEC3_NEAR(flipped, -1, 0, 0, 1e-5f);
}

namespace
{
Axes MakeAxes(uint32_t type, float4 low = float4(-1, -1, -1, -1), float4 high = float4(1, 1, 1, 1))
{
    Axes axes;
    axes.m_Type = type;
    axes.m_Limit.m_Min = low;
    axes.m_Limit.m_Max = high;
    axes.m_PreQ = math::QuatNormalize(float4(0.1f, 0.2f, -0.1f, 1));
    axes.m_PostQ = math::QuatNormalize(float4(-0.2f, 0.1f, 0.3f, 1));
    return axes;
}
}

TEST(Muscles, LimitsAndTheHalfTurn)
{
    Limit limit;
    limit.m_Min = float4(-2, 0, 0.5f, -1);
    limit.m_Max = float4(4, 0, -0.5f, 1);
    const float4 muscles = AngleToMuscle(limit, float4(-1, 0.3f, 0.3f, 0));
    EXPECT_NEAR(muscles.x, -0.5f, 1e-6f); // scaled by the negative end
    EXPECT_EQ(muscles.y, 0.0f);           // a zero limit maps to 0
    EXPECT_EQ(muscles.z, 0.3f);           // a wrong-sign limit passes through
    const float4 angles = MuscleToAngle(limit, float4(0.5f, -0.3f, -0.3f, 0));
    EXPECT_NEAR(angles.x, 2.0f, 1e-6f);
    EXPECT_EQ(angles.y, 0.0f);
    EXPECT_EQ(angles.z, -0.3f);
    // Exactly half a turn about the twist axis: w is 0, the angle pi.
    Axes twist;
    twist.m_Type = 1;
    twist.m_Limit.m_Min = float4(-1, -1, -1, -1);
    twist.m_Limit.m_Max = float4(1, 1, 1, 1);
    EXPECT_NEAR(RotationToMuscles(twist, float4(1, 0, 0, 0)).x, kMusclePi, 1e-5f);
    // The tangent approximation against the library one.
    for (float a : {-2.5f, -1.0f, 0.0f, 0.3f, 1.7f, 3.0f})
        EXPECT_NEAR(TanHalfApprox(float4(a, 0, 0, 0)).x, std::tan(a / 2), 2e-4f * (1 + std::tan(a / 2) * std::tan(a / 2)))
            << a;
}

TEST(Muscles, RestRotationRoundTripsAndSigns)
{
    const float4 muscles(0.3f, -0.4f, 0.5f, 0);
    for (uint32_t type : {0u, 1u, 2u, 3u, 7u})
    {
        Axes axes = MakeAxes(type, float4(-1.1f, -0.9f, -1.3f, -1), float4(0.8f, 0.9f, 1.0f, 1));
        const float4 rest = math::QuatNormalize(math::QuatMul(axes.m_PreQ, math::QuatConj(axes.m_PostQ)));
        EXPECT_QUAT_NEAR(MusclesToRotation(axes, float4(0, 0, 0, 0)), rest, 1e-6f);
        const float4 q = MusclesToRotation(axes, muscles);
        const float4 back = RotationToMuscles(axes, q);
        EXPECT_VEC3_NEAR(back, muscles.x, muscles.y, muscles.z, 2e-4f);
        // The sign of y flips the y muscle for types 0 to 2 and not for type 3.
        axes.m_Sgn = float4(1, -1, 1, 1);
        const float4 signedBack = RotationToMuscles(axes, q);
        EXPECT_NEAR(signedBack.y, type == 3 ? back.y : -back.y, 2e-4f)
            << type;
    }
}

TEST(Muscles, EulerGimbalThreshold)
{
    Axes axes;
    axes.m_Type = 3;
    axes.m_Limit.m_Min = float4(-1, -1, -1, -1);
    axes.m_Limit.m_Max = float4(1, 1, 1, 1);
    // A rotation of -pi/2 about Y puts k at +1/2; beyond K the y angle is exactly -pi/2.
    for (float sign : {1.0f, -1.0f})
    {
        const float4 q = math::QuatMul(AboutY(-sign * kMusclePi / 2), AboutX(0.2f));
        const float4 a = RotationToMuscles(axes, q);
        EXPECT_FLOAT_EQ(a.y, -sign * 1.57079632679f);
        EXPECT_EQ(a.z, 0.0f);
    }
    // k = 0.4999985 (inside K): the regular formulas, z from its own atan2.
    const float k = 0.4999985f;
    const float half = static_cast<float>(std::asin(2.0 * k)) / 2;
    const float4 q(0, -std::sin(half), 0, std::cos(half));
    const float4 a = RotationToMuscles(axes, q);
    EXPECT_NEAR(a.y, -2 * half, 1e-4f);
    EXPECT_GT(a.y, -1.5705f);
}

TEST(Muscles, NodeWithoutAxesUsesHalfAngleTangents)
{
    ChainFixture f;
    const float4 q = math::QuatNormalize(float4(0.3f, 0.2f, 0.1f, 1));
    f.localX[2].q = q;
    float4 m;
    BoneRotationToMuscles(m, f.skeleton, f.local, 2);
    EXPECT_VEC3_NEAR(m, 0.3f, 0.2f, 0.1f, 1e-5f);
    EXPECT_EQ(m.w, 0.0f);
    f.localX[2].q = float4(0, 0, 0, 1);
    MusclesToBoneRotation(f.skeleton, f.local, m, 2);
    EXPECT_QUAT_NEAR(f.localX[2].q, q, 1e-5f);
}

namespace
{
struct HumanoidRig : ::testing::Test
{
    Avatar* avatar = nullptr;
    const Human* human = nullptr;
    void SetUp() override
    {
        avatar = animator_test::Produce<Avatar>();
        animator_test::Read(*avatar, animator_test::HumanoidAvatarStream("Rig"));
        ASSERT_NE(avatar->GetAsset(), nullptr);
        human = avatar->GetAsset()->m_Human.Get();
        ASSERT_NE(human, nullptr);
    }
    void TearDown() override { DestroyObjectNow(avatar); }
};
}

TEST_F(HumanoidRig, MusclesDriveTheirBonesAndRoundTrip)
{
    CountingAllocator allocator;
    const Skeleton& skeleton = *human->m_Skeleton;
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    CopySkeletonPose(*human->m_SkeletonPose, *pose);
    HumanPose humanPose;
    InitHumanPose(humanPose);
    // All zero: every bone at its joint's rest rotation (the rig's frames are identity).
    for (uint32_t bone = 1; bone < kHumanBoneCount; ++bone)
        ApplyBodyBoneMuscles(*human, humanPose, *pose, bone);
    for (uint32_t node = 0; node < pose->m_X.count; ++node)
        EXPECT_QUAT_NEAR(pose->m_X[node].q, float4(0, 0, 0, 1), 1e-6f);
    // Each muscle lands on its bone's axis and nowhere else; reading back gives it again.
    for (uint32_t muscle = 0; muscle < HumanPose::kDoFCount; ++muscle)
    {
        InitHumanPose(humanPose);
        humanPose.m_DoFArray[muscle] = 0.4f;
        uint32_t found = 0;
        for (uint32_t bone = 1; bone < kHumanBoneCount; ++bone)
        {
            const int32_t node = human->m_HumanBoneIndex[bone];
            pose->m_X[node].q = float4(0, 0, 0, 1);
            ApplyBodyBoneMuscles(*human, humanPose, *pose, bone);
            float4 back;
            BoneRotationToMuscles(back, skeleton, *pose, node);
            for (int axis = 0; axis < 3; ++axis)
            {
                const bool driven = kBodyMuscleTable[bone][2 - axis] == static_cast<int32_t>(muscle);
                found += driven;
                EXPECT_NEAR((&back.x)[axis], driven ? 0.4f : 0.0f, 2e-4f) << muscle << " bone " << bone;
            }
        }
        EXPECT_EQ(found, 1u) << muscle;
    }
    DestroySkeletonPose(pose, allocator);
}

TEST(Muscles, HandsTakeSpreadOnlyOnTheProximalPhalanx)
{
    std::vector<Node> nodes(16, Node{-1, 0});
    std::vector<Axes> axes{MakeAxes(1)};
    axes[0].m_PreQ = axes[0].m_PostQ = float4(0, 0, 0, 1);
    Skeleton skeleton;
    skeleton.m_Node.count = 16;
    skeleton.m_Node.data.Set(nodes.data());
    skeleton.m_AxesArray.count = 1;
    skeleton.m_AxesArray.data.Set(axes.data());
    std::vector<xform> x(16);
    SkeletonPose pose;
    pose.m_X.count = 16;
    pose.m_X.data.Set(x.data());
    Hand hand;
    for (uint32_t i = 0; i < Hand::kBoneCount; ++i)
        hand.m_HandBoneIndex[i] = static_cast<int32_t>(i + 1);
    hand.m_HandBoneIndex[14] = -1; // the little finger's distal phalanx is missing
    HandPose handPose;
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
        handPose.m_DoFArray[i] = 0.1f * static_cast<float>(i % 4 + 1);
    ApplyHandMuscles(hand, skeleton, handPose, pose);
    for (uint32_t finger = 0; finger < 5; ++finger)
        for (uint32_t phalanx = 0; phalanx < 3; ++phalanx)
        {
            const uint32_t node = 3 * finger + phalanx + 1;
            if (node == 15)
            {
                EXPECT_EQ(x[node].q, float4(0, 0, 0, 1));
                continue;
            }
            float4 m;
            BoneRotationToMuscles(m, skeleton, pose, static_cast<int32_t>(node));
            EXPECT_NEAR(m.x, 0, 1e-5f);
            EXPECT_NEAR(m.y, phalanx == 0 ? 0.2f : 0.0f, 2e-4f) << node;
            EXPECT_NEAR(m.z, phalanx == 0 ? 0.1f : phalanx == 1 ? 0.3f : 0.4f, 2e-4f) << node;
        }
}
