// Motion and human-pose blends: weighted, override and additive, under the generic and
// humanoid flags and body masks.
#include "runtime/animation/animator_sampling_tests/SamplingTestSupport.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/HumanPoseBlend.h"
#include "runtime/animation/kinetra/MotionBlend.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace sampling_test;

namespace
{
// Leaves w uncompared, so the same helper serves translations, scales and the vector part of a
// quaternion.
void ExpectNear(const float4& v, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}
// Compares component by component, so the sign counts: q and -q are the same rotation, but only
// the one written in the expectation passes.
void ExpectQuat(const float4& q, float x, float y, float z, float w)
{
    ExpectNear(q, x, y, z);
    EXPECT_NEAR(q.w, w, 1e-4f);
}
xform Scaled(xform x, float s)
{
    x.s = float4(s, s, s, 1);
    return x;
}
// Bit 0 of the first word selects the root. The masks further down place muscle k at bit k + 1 and
// the left and right hands at bits 57 and 58, counted across both words.
constexpr HumanPoseMask kRootOnly{1u, 0u};
constexpr HumanPoseMask kNoMask{0u, 0u};
// A quarter turn in radians. Its half angle has sine and cosine 0.7071, which keeps the expected
// quaternions easy to work out by hand.
const float kQuarter = 1.5707964f;
}

TEST(MotionBlend, WeightedLeavesGiveTheMissingWeightToIdentityAndAverageGravity)
{
    MotionOutput a, b, out;
    a.m_DX = Xf(1, 0, 0, AboutY(0.2f));
    b.m_DX = Xf(0, 1, 0, AboutY(0.4f));
    a.m_PrevLeftFootX = b.m_PrevLeftFootX = Xf(5, 5, 5);
    a.m_GravityWeight = 1;
    b.m_GravityWeight = 3;
    const MotionOutput* leaves[] = {&a, &b};
    const float weights[] = {0.25f, 0.5f};
    BlendMotionOutputs(out, leaves, weights, 2, true, false, kNoMask);
    ExpectNear(out.m_DX.t, 0.25f, 0.5f, 0);
    // Summing 0.25 and 0.5 of the two rotations plus 0.25 of identity gives y = 0.1243 and w =
    // 0.9888, which normalises to 0.1247 and 0.9922.
    ExpectQuat(out.m_DX.q, 0, 0.1247f, 0, 0.9922f);
    ExpectNear(out.m_DX.s, 1, 1, 1);
    // Gravity is divided by the weight actually present: (0.25 * 1 + 0.5 * 3) / 0.75 = 2.3333.
    EXPECT_NEAR(out.m_GravityWeight, 2.3333f, 1e-4f);
    // The feet group is disabled without the humanoid flag: cleared, not blended.
    ExpectQuat(out.m_PrevLeftFootX.q, 0, 0, 0, 0);
    ExpectNear(out.m_PrevLeftFootX.t, 0, 0, 0);
}

TEST(MotionBlend, GroupsFollowTheFlagsAndMask)
{
    struct Case
    {
        bool generic, human;
        HumanPoseMask mask;
        bool root, motion, feet, target;
    };
    // The generic flag brings root and motion even with an empty mask. The humanoid flag brings
    // root and target through bit 0, and the feet through bits beyond it. With neither flag, a
    // full mask copies none of the four.
    const Case cases[] = {
        {true, false, kNoMask, true, true, false, false},
        {false, true, kRootOnly, true, false, false, true},
        {false, true, kFullHumanPoseMask, true, false, true, true},
        {false, true, HumanPoseMask{0xFFFFFFFEu, 0x07FFFFFFu}, false, false, true, false},
        {false, false, kFullHumanPoseMask, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        MotionOutput source, destination;
        // One transform from each group is marked with x = 2, so a comparison with 2 tells a
        // copied group from one that was not.
        for (xform* x : {&source.m_DX, &source.m_MotionX, &source.m_PrevRootX, &source.m_TargetX})
            *x = Xf(2, 0, 0);
        CopyMotionOutput(destination, source, c.generic, c.human, c.mask);
        EXPECT_EQ(destination.m_DX.t.x == 2, c.root);
        EXPECT_EQ(destination.m_MotionX.t.x == 2, c.motion);
        EXPECT_EQ(destination.m_PrevRootX.t.x == 2, c.feet);
        EXPECT_EQ(destination.m_TargetX.t.x == 2, c.target);
    }
}

TEST(MotionBlend, OverrideAndAdditive)
{
    MotionOutput destination, source;
    destination.m_DX = Scaled(Xf(1, 0, 0, AboutX(0.5f)), 1);
    destination.m_GravityWeight = 1;
    source.m_DX = Scaled(Xf(3, 0, 0, AboutX(1.0f)), 3);
    source.m_GravityWeight = 3;
    // At weight 0.5 each result is the midpoint: translation and scale (1 + 3) / 2 = 2, gravity 2,
    // and a rotation of 0.75 rad about X, whose half angle gives 0.3663 and 0.9305.
    LerpMotionOutput(destination, source, 0.5f, true, false, kNoMask);
    ExpectNear(destination.m_DX.t, 2, 0, 0);
    ExpectQuat(destination.m_DX.q, 0.3663f, 0, 0, 0.9305f);
    ExpectNear(destination.m_DX.s, 2, 2, 2);
    EXPECT_NEAR(destination.m_GravityWeight, 2, 1e-5f);

    MotionOutput base, layer;
    base.m_DX = Scaled(Xf(1, 0, 0, AboutY(kQuarter)), 2);
    base.m_GravityWeight = 1;
    layer.m_DX = Xf(1, 0, 0, AboutX(kQuarter));
    layer.m_GravityWeight = 3;
    AddMotionOutput(base, layer, 0.5f, true, false, kNoMask);
    // The layer's offset is applied in the base's space: (1, 0, 0) turned a quarter about Y is (0,
    // 0, -1), times base scale 2 and weight 0.5 is still (0, 0, -1), added to the base's (1, 0,
    // 0).
    ExpectNear(base.m_DX.t, 1, 0, -1);
    // The weight scales the vector part of the layer's quaternion before normalising: (0.3536, 0,
    // 0, 0.7071) becomes (0.4472, 0, 0, 0.8944), and the base is multiplied by that on the left. A
    // slerp to half the angle would give x = 0.2706 instead.
    ExpectQuat(base.m_DX.q, 0.3162f, 0.6325f, -0.3162f, 0.6325f);
    ExpectNear(base.m_DX.s, 2, 2, 2);
    EXPECT_NEAR(base.m_GravityWeight, 2.5f, 1e-5f);
}

TEST(MotionBlend, LayerZeroCopiesEverythingAndAWeightlessLayerNothing)
{
    MotionOutput layer, output;
    layer.m_PrevRootX = Xf(4, 0, 0);
    layer.m_GravityWeight = 0.5f;
    // Layer 0 ignores its weight of 0, both cleared flags and the empty mask, so the feet group
    // arrives too.
    AccumulateLayerMotion(layer, 0, 0.0f, false, output, false, false, kNoMask);
    EXPECT_EQ(output.m_PrevRootX.t.x, 4);
    EXPECT_EQ(output.m_GravityWeight, 0.5f);
    MotionOutput other;
    other.m_DX = Xf(9, 0, 0);
    // Here the flags and mask would let the whole motion through, so the zero weight alone has to
    // stop it. The 0 checked below is what layer 0 left in the output.
    AccumulateLayerMotion(other, 1, 0.0f, false, output, true, true, kFullHumanPoseMask);
    EXPECT_EQ(output.m_DX.t.x, 0);
}

namespace
{
// Gives body and finger muscles one shared value, so checking a single element of each array shows
// which pose it came from. Goals and look-at keep their defaults.
HumanPose Pose(const xform& root, float muscles)
{
    HumanPose pose;
    pose.m_RootX = root;
    for (float& m : pose.m_DoFArray)
        m = muscles;
    for (float& m : pose.m_LeftHandPose.m_DoFArray)
        m = muscles;
    for (float& m : pose.m_RightHandPose.m_DoFArray)
        m = muscles;
    return pose;
}
}

TEST(HumanPoseBlend, WeightedPosesLeaveLookAtAndGoalWeightsAlone)
{
    const HumanPose a = Pose(Scaled(Xf(1, 0, 0, AboutY(0.2f)), 2), 1);
    const HumanPose b = Pose(Scaled(Xf(0, 1, 0, AboutY(0.4f)), 3), 3);
    HumanPose out;
    // Preset with values that neither leaf holds, so that a write by the blend would show.
    out.m_LookAtWeight = float4(0.1f, 0.2f, 0.3f, 0.4f);
    out.m_GoalArray[1].m_WeightT = 0.7f;
    const HumanPose* leaves[] = {&a, &b};
    const float weights[] = {0.25f, 0.5f};
    BlendHumanPoses(out, leaves, weights, 2);
    ExpectNear(out.m_RootX.t, 0.25f, 0.5f, 0);
    ExpectQuat(out.m_RootX.q, 0, 0.1247f, 0, 0.9922f);
    // The scale is 0.25 * 2 + 0.5 * 3 = 2, with no share of 1 for the missing weight.
    ExpectNear(out.m_RootX.s, 2, 2, 2);
    // Muscles are summed without dividing by the total weight: 0.25 * 1 + 0.5 * 3 = 1.75, for body
    // and fingers alike.
    EXPECT_NEAR(out.m_DoFArray[17], 1.75f, 1e-5f);
    EXPECT_NEAR(out.m_RightHandPose.m_DoFArray[19], 1.75f, 1e-5f);
    EXPECT_EQ(out.m_LookAtWeight.z, 0.3f);
    EXPECT_EQ(out.m_GoalArray[1].m_WeightT, 0.7f);
}

TEST(HumanPoseBlend, OverrideAndAdditiveUnderTheFullMask)
{
    const HumanPose source = Pose(Scaled(Xf(1, 0, 0, AboutX(kQuarter)), 3), 3);
    const HumanPose base = Pose(Scaled(Xf(1, 0, 0, AboutY(kQuarter)), 2), 1);
    struct Case
    {
        bool additive;
        float weight;
        float t[3];
        float q[4];
        float s, muscles;
    };
    // Adding keeps the base scale of 2 although the source has 3, and gives muscles 1 + 0.5 * 3 =
    // 2.5. Overriding at 0.5 averages them to 2 and normalises the sum of both quaternions to
    // (0.4082, 0.4082, 0, 0.8165). Weight 1 yields the source and weight 0 the base.
    const Case cases[] = {
        {true, 0.5f, {1, 0, -1}, {0.3162f, 0.6325f, -0.3162f, 0.6325f}, 2, 2.5f},
        {false, 0.5f, {1, 0, 0}, {0.4082f, 0.4082f, 0, 0.8165f}, 2.5f, 2},
        {false, 1.0f, {1, 0, 0}, {0.7071f, 0, 0, 0.7071f}, 3, 3},
        {false, 0.0f, {1, 0, 0}, {0, 0.7071f, 0, 0.7071f}, 2, 1},
    };
    for (const Case& c : cases)
    {
        // Both functions modify the pose in place, so each case starts from a fresh copy of the
        // base.
        HumanPose pose = base;
        (c.additive ? AddHumanPose : LerpHumanPose)(pose, source, c.weight, kFullHumanPoseMask);
        ExpectNear(pose.m_RootX.t, c.t[0], c.t[1], c.t[2]);
        ExpectQuat(pose.m_RootX.q, c.q[0], c.q[1], c.q[2], c.q[3]);
        ExpectNear(pose.m_RootX.s, c.s, c.s, c.s);
        EXPECT_NEAR(pose.m_DoFArray[30], c.muscles, 1e-5f);
        EXPECT_NEAR(pose.m_LeftHandPose.m_DoFArray[3], c.muscles, 1e-5f);
    }
}

TEST(HumanPoseBlend, MaskedCopyRestsWhatTheMaskLeavesOut)
{
    HumanPose source = Pose(Xf(1, 2, 3), 5);
    source.m_GoalArray[2].m_X = Xf(7, 0, 0);
    HumanPose destination = Pose(Xf(9, 9, 9), 9);
    // Mask 3 holds the root bit and the bit of muscle 0. The destination starts at 9 throughout,
    // so the zeros below show that unselected parts are reset, not kept.
    CopyHumanPoseMasked(destination, source, HumanPoseMask{3u, 0u});
    ExpectNear(destination.m_RootX.t, 1, 2, 3);
    EXPECT_EQ(destination.m_DoFArray[0], 5);
    EXPECT_EQ(destination.m_DoFArray[1], 0);
    EXPECT_EQ(destination.m_DoFArray[51], 0);
    EXPECT_EQ(destination.m_GoalArray[2].m_X.t.x, 0);
    EXPECT_EQ(destination.m_LeftHandPose.m_DoFArray[0], 0);
}

// Every muscle and one hand, without the root and goals: whole arrays copied, the rest reset.
TEST(HumanPoseBlend, MaskedCopyOfEveryMuscleTakesTheArraysAndRestsTheRest)
{
    HumanPose source = Pose(Xf(1, 2, 3), 5);
    // Minus zero compares equal to zero, so only its sign bit can show that the value was copied
    // unchanged.
    source.m_DoFArray[51] = -0.0f;
    source.m_GoalArray[1].m_X = Xf(7, 0, 0);
    HumanPose destination = Pose(Xf(9, 9, 9), 9);
    // Bits 1 to 31 cover muscles 0 to 30 and the low 21 bits of the second word cover muscles 31
    // to 51, which makes 52. Bit 58 adds the right hand.
    CopyHumanPoseMasked(destination, source, HumanPoseMask{0xfffffffeu, 0x1fffffu | (1u << (58 - 32))});
    ExpectNear(destination.m_RootX.t, 0, 0, 0);
    for (uint32_t k = 0; k < 51; ++k)
        EXPECT_EQ(destination.m_DoFArray[k], 5) << k;
    EXPECT_TRUE(std::signbit(destination.m_DoFArray[51]));
    EXPECT_EQ(destination.m_LeftHandPose.m_DoFArray[0], 0);
    EXPECT_EQ(destination.m_RightHandPose.m_DoFArray[19], 5);
    EXPECT_EQ(destination.m_GoalArray[1].m_X.t.x, 0);
}

TEST(HumanPoseBlend, HandBitsCountOnlyForHandsTheHumanHasAboveLayerZero)
{
    Human human;
    human.m_HasLeftHand = false;
    human.m_HasRightHand = true;
    const HumanPoseMask hands{0u, (1u << (57 - 32)) | (1u << (58 - 32))};
    const HumanPose layer = Pose(Xf(1, 0, 0), 4);
    HumanPose full = Pose(xform(), 0), root = Pose(xform(), 0);
    // Layer 1 has both hand bits set, but this human has no left hand, so only the right fingers
    // take the value 4.
    AccumulateLayerHumanPose(human, layer, hands, 1, 1.0f, false, full, root);
    EXPECT_EQ(full.m_LeftHandPose.m_DoFArray[0], 0);
    EXPECT_EQ(full.m_RightHandPose.m_DoFArray[0], 4);
    // Without the root bit the root pose is untouched.
    EXPECT_EQ(root.m_RightHandPose.m_DoFArray[0], 0);
    // Layer 0 passes over both the missing left hand and the missing root bit: the left fingers
    // reach the full pose and the root pose.
    AccumulateLayerHumanPose(human, layer, hands, 0, 1.0f, false, full, root);
    EXPECT_EQ(full.m_LeftHandPose.m_DoFArray[0], 4);
    EXPECT_EQ(root.m_LeftHandPose.m_DoFArray[0], 4);
}
