// Humanoid clips: pose operations, the ground projection, loop-pose blending, the
// target transform and EvaluateHumanClip's step, pose and mirror.
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/animator_sampling_tests/SamplingTestSupport.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/HumanClip.h"
#include "runtime/animation/kinetra/RootMotion.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace kinetra;
using namespace sampling_test;
using animator_eval::CountingAllocator;

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kDegrees = kPi / 180;

// Gives the goals, the body muscles and the fingers values that change with the index, so a
// skipped or exchanged entry shows. The goal weights run from 0.1 to 0.4 for translation and from
// 0.2 to 0.8 for rotation. The right hand has the opposite sign to the left; its entry 0 is -0,
// which still equals 0.
void FillPose(HumanPose& pose)
{
    InitHumanPose(pose);
    pose.m_RootX = Xf(0.3f, 1, -0.2f, math::QuatNormalize(float4(0.1f, 0.3f, -0.2f, 1)));
    for (uint32_t g = 0; g < 4; ++g)
    {
        pose.m_GoalArray[g].m_X = Xf(0.1f * g + 0.05f, -0.5f, 0.2f, math::QuatNormalize(float4(0.2f, -0.1f * g, 0.3f, 1)));
        pose.m_GoalArray[g].m_WeightT = 0.1f * static_cast<float>(g + 1);
        pose.m_GoalArray[g].m_WeightR = 0.2f * static_cast<float>(g + 1);
    }
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        pose.m_DoFArray[i] = 0.01f * static_cast<float>(i) - 0.2f;
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = 0.02f * static_cast<float>(i);
        pose.m_RightHandPose.m_DoFArray[i] = -0.03f * static_cast<float>(i);
    }
}
}

TEST(HumanPoseOps, FromClipValuesAndStartPose)
{
    TestClip c;
    c.deltas = {{0.6f, 0}, {0.61f, 0}, {0.62f, 0}, {0.25f, 0}};
    c.Link(0, 0, 0, 0, 0);
    // Three of the root rotation's four channels are mapped. w has no curve, so the expected
    // rotation takes 1 for it before normalising: (0.6, 0.61, 0.62, 1) has length about 1.455,
    // which leaves w near 0.687.
    c.muscle.m_IndexArray[kRootChannel + 3] = 0;
    c.muscle.m_IndexArray[kRootChannel + 4] = 1;
    c.muscle.m_IndexArray[kRootChannel + 5] = 2;
    // Curve 3 feeds a body muscle and a right finger, so one curve may drive several channels.
    c.muscle.m_IndexArray[kBodyMuscleChannel + 51] = 3;
    c.muscle.m_IndexArray[kRightFingerChannel + 19] = 3;
    c.muscle.m_IndexArray[kGoalChannel + 7 * 3] = 40; // past the start values: 0
    const float values[4] = {0.6f, 0.61f, 0.62f, 0.25f};
    const float4 expected = math::QuatNormalize(float4(0.6f, 0.61f, 0.62f, 1));
    HumanPose pose;
    InitHumanPose(pose);
    // A weight and a scale have no channel of their own. These two are set beforehand to show that
    // reading the clip's values leaves them alone.
    pose.m_GoalArray[1].m_WeightT = 0.7f;
    pose.m_GoalArray[1].m_X.s = float4(2, 2, 2, 1);
    // Root, muscle, finger and goal channels are mapped at this point, and none of them counts as
    // a motion curve.
    EXPECT_FALSE(HasMotionCurves(c.muscle));
    // The goal channel mapped to 40 is read from this buffer, so it needs 41 entries although the
    // clip has four curves. Its first four values equal the clip's start values, so both ways of
    // filling the pose expect the same rotation.
    std::vector<float> buffer(41, 0);
    std::copy(values, values + 4, buffer.begin());
    HumanPoseFromClipValues(c.muscle, buffer.data(), pose);
    EXPECT_QUAT_NEAR(pose.m_RootX.q, expected, 1e-6f);
    EXPECT_EQ(pose.m_DoFArray[51], 0.25f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[19], 0.25f);
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, 0.7f);
    EXPECT_EQ(pose.m_GoalArray[1].m_X.s, float4(2, 2, 2, 1));
    // Cleared so that what the first reading left behind can't satisfy the checks on the start
    // pose.
    InitHumanPose(pose);
    ClipStartHumanPose(c.muscle, c.muscle.m_ValueArrayDelta, pose);
    EXPECT_QUAT_NEAR(pose.m_RootX.q, expected, 1e-6f);
    EXPECT_EQ(pose.m_GoalArray[3].m_X.t.x, 0.0f);
    // Only "MotionQ.w" animated still counts as motion curves.
    c.muscle.m_IndexArray[6] = 0;
    EXPECT_TRUE(HasMotionCurves(c.muscle));
}

TEST(HumanPoseOps, MultiplyWeightDifference)
{
    HumanPose a, b, out;
    FillPose(a);
    InitHumanPose(b);
    // A freshly initialised pose is the neutral right operand: the product gives back the left
    // one.
    HumanPoseMultiply(out, a, b);
    EXPECT_VEC3_NEAR(out.m_RootX.t, a.m_RootX.t.x, a.m_RootX.t.y, a.m_RootX.t.z, 1e-6f);
    EXPECT_EQ(out.m_DoFArray[7], a.m_DoFArray[7]);
    // Shows order and scale together. b's step (1, 0, 0) is doubled by a's scale, turned by a's
    // quarter turn about Y to (0, 0, -2), then added to a's position, giving (1, 0, -2). Without
    // the scale z would be -1.
    a.m_RootX = Xf(1, 0, 0, AboutY(kPi / 2));
    a.m_RootX.s = float4(2, 2, 2, 1);
    b.m_RootX = Xf(1, 0, 0);
    HumanPoseMultiply(out, a, b);
    EXPECT_VEC3_NEAR(out.m_RootX.t, 1, 0, -2, 1e-5f);

    FillPose(a);
    // A scale of 3 goes in and 1 comes out even at full weight, so weighting drops the scale
    // instead of passing it on.
    a.m_RootX.s = float4(3, 3, 3, 1);
    HumanPoseWeight(out, a, 0);
    EXPECT_EQ(out.m_RootX.t, float4(0, 0, 0, 0));
    EXPECT_QUAT_NEAR(out.m_GoalArray[2].m_X.q, float4(0, 0, 0, 1), 1e-6f);
    EXPECT_EQ(out.m_DoFArray[10], 0.0f);
    HumanPoseWeight(out, a, 1);
    EXPECT_EQ(out.m_RootX.s, float4(1, 1, 1, 1));
    EXPECT_QUAT_NEAR(out.m_RootX.q, a.m_RootX.q, 1e-6f);

    // The output starts full of other values, so a field the difference fails to write would show.
    // The goal weight is the exception: 0.9 has to survive, because the difference doesn't touch
    // weights.
    FillPose(out);
    out.m_GoalArray[0].m_WeightR = 0.9f;
    HumanPoseDifference(out, a, a);
    EXPECT_VEC3_NEAR(out.m_RootX.t, 0, 0, 0, 1e-6f);
    EXPECT_QUAT_NEAR(out.m_GoalArray[3].m_X.q, float4(0, 0, 0, 1), 1e-6f);
    EXPECT_EQ(out.m_LeftHandPose.m_DoFArray[5], 0.0f);
    EXPECT_EQ(out.m_GoalArray[0].m_WeightR, 0.9f);
    // The difference is inverse(b) followed by a. The positions differ by (0.8, 0.7, 0.6), which
    // is then turned by -0.1 into b's axes, and the yaw left over is 0.5 - 0.1 = 0.4.
    a.m_RootX = Xf(1, 1, 1, AboutY(0.5f));
    b.m_RootX = Xf(0.2f, 0.3f, 0.4f, AboutY(0.1f));
    HumanPoseDifference(out, a, b);
    const float4 t = math::Rotate(AboutY(-0.1f), float4(0.8f, 0.7f, 0.6f, 0));
    EXPECT_VEC3_NEAR(out.m_RootX.t, t.x, t.y, t.z, 1e-5f);
    EXPECT_NEAR(YAngle(out.m_RootX.q), 0.4f, 1e-5f);

    xform x = Xf(1, 2, 3, AboutY(kPi / 2));
    x.s = float4(2, 3, 4, 1);
    xform w;
    WeightXform(w, x, float4(0.25f, 0.25f, 0.25f, 0.25f));
    EXPECT_VEC3_NEAR(w.t, 0.25f, 0.5f, 0.75f, 1e-6f);
    EXPECT_EQ(w.s, float4(1, 1, 1, 1));
    // Half the weight of a quarter turn is 2 atan(0.5), about 53.1 degrees.
    WeightXform(w, x, float4(0.5f, 0.5f, 0.5f, 0.5f));
    // The weight acts on the tangent of the half angle. For a quarter turn that is tan 45 degrees
    // = 1, so half the weight leaves 0.5. An even interpolation of the angle would give 45 degrees
    // instead.
    EXPECT_NEAR(YAngle(w.q), 2 * std::atan(0.5f), 1e-5f);
    EXPECT_NEAR(YAngle(w.q) / kDegrees, 53.13f, 0.01f);
}

TEST(HumanPoseOps, MirrorSwapsSidesAndTwiceRestores)
{
    HumanPose pose, original;
    FillPose(pose);
    // Mirroring works in place, so the values to compare with are copied first.
    original = pose;
    MirrorHumanPose(pose);
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, original.m_GoalArray[0].m_WeightT);
    EXPECT_EQ(pose.m_GoalArray[1].m_X.t.x, -original.m_GoalArray[0].m_X.t.x);
    // The two sides lie at different distances in the muscle array: 18 pairs with 26, eight apart,
    // and 34 with 43, nine apart. A single fixed offset between the sides would miss one of these
    // pairs.
    EXPECT_EQ(pose.m_DoFArray[26], original.m_DoFArray[18]);
    EXPECT_EQ(pose.m_DoFArray[43], original.m_DoFArray[34]);
    // Muscles on the body's midline are not exchanged. Some change sign, as 1 does, and others
    // such as 3 keep it.
    EXPECT_EQ(pose.m_DoFArray[1], -original.m_DoFArray[1]);
    EXPECT_EQ(pose.m_DoFArray[3], original.m_DoFArray[3]);
    EXPECT_EQ(pose.m_DoFArray[12], original.m_DoFArray[12]); // the eyes are not exchanged
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[4], original.m_RightHandPose.m_DoFArray[4]);
    EXPECT_EQ(pose.m_RootX.t.x, -original.m_RootX.t.x);
    // The comparisons after this are exact, without a tolerance. Mirroring must therefore stay a
    // matter of exchanges and sign changes, as arithmetic that rounds would break the way back.
    MirrorHumanPose(pose);
    // Field by field (a zero may come back with the other sign).
    EXPECT_EQ(pose.m_RootX, original.m_RootX);
    for (uint32_t g = 0; g < 4; ++g)
    {
        EXPECT_EQ(pose.m_GoalArray[g].m_X, original.m_GoalArray[g].m_X) << g;
        EXPECT_EQ(pose.m_GoalArray[g].m_WeightT, original.m_GoalArray[g].m_WeightT) << g;
        EXPECT_EQ(pose.m_GoalArray[g].m_WeightR, original.m_GoalArray[g].m_WeightR) << g;
    }
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        EXPECT_EQ(pose.m_DoFArray[i], original.m_DoFArray[i]) << i;
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
    {
        EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[i], original.m_LeftHandPose.m_DoFArray[i]) << i;
        EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[i], original.m_RightHandPose.m_DoFArray[i]) << i;
    }
}

TEST(GroundProjection, YawLevelHeightAndFlags)
{
    ClipMuscleConstant clip;
    clip.m_KeepOriginalPositionY = false;
    // Yaw 30 after pitch 20 degrees. In this product y / w is tan 15 degrees, whatever the pitch,
    // so a rotation that keeps y and w and has x = z = 0 turns by exactly 30 degrees.
    const xform root = Xf(0.5f, 1.0f, 2, math::QuatMul(AboutY(30 * kDegrees), AboutX(20 * kDegrees)));
    xform p = ProjectBodyRoot(clip, root, xform(), xform());
    EXPECT_NEAR(YAngle(p.q), 30 * kDegrees, 1e-5f);
    EXPECT_EQ(p.q.x, 0.0f);
    EXPECT_EQ(p.q.z, 0.0f);
    EXPECT_VEC3_NEAR(p.t, 0.5f, 1.0f, 2, 1e-6f);
    clip.m_OrientationOffsetY = 90;
    EXPECT_NEAR(YAngle(ProjectBodyRoot(clip, root, xform(), xform()).q), 120 * kDegrees, 1e-5f);
    // 180 and -180 stop at the clamp: a half angle of 1.5707954.
    for (float degrees : {180.0f, -180.0f, 270.0f})
    {
        // The half angle is held just under pi/2, which keeps w positive, about 1e-6. Thus 180 and
        // -180 give opposite signs of y, and 270, whose half angle would be 135 degrees, ends at
        // the same rotation as 180.
        const float4 o = OrientationOffset(degrees);
        const float tangent = std::tan(1.5707954f);
        EXPECT_NEAR(o.y, (degrees < 0 ? -tangent : tangent) / std::sqrt(1 + tangent * tangent), 1e-6f);
        EXPECT_GT(o.w, 0.0f);
    }
    EXPECT_EQ(OrientationOffset(0), float4(0, 0, 0, 1));
    clip.m_OrientationOffsetY = 0;
    clip.m_Level = 0.1f;
    EXPECT_NEAR(ProjectBodyRoot(clip, root, xform(), xform()).t.y, 1.1f, 1e-6f);
    clip.m_KeepOriginalPositionY = true;
    // Keeping the original height subtracts the start root's: 1.0 - 0.9 + 0.1 = 0.2. Once the
    // loop-blend flag is set as well, the body's height drops out and the level of 0.1 is what
    // remains.
    clip.m_StartX = Xf(0, 0.9f, 0);
    EXPECT_NEAR(ProjectBodyRoot(clip, root, xform(), xform()).t.y, 0.2f, 1e-6f); // level after the subtraction
    clip.m_LoopBlendPositionY = true;
    EXPECT_NEAR(ProjectBodyRoot(clip, root, xform(), xform()).t.y, 0.1f, 1e-6f);
    clip = ClipMuscleConstant();
    clip.m_KeepOriginalPositionY = false;
    clip.m_HeightFromFeet = true;
    const xform level = Xf(0, 1.0f, 0);
    // Foot positions are relative to the body root. The feet are at 1.0 - 0.95 = 0.05 and 1.0 -
    // 0.88 = 0.12, and the lower one gives the height. In the next check both feet are above the
    // body, so the body's own 1.0 is taken.
    EXPECT_NEAR(ProjectBodyRoot(clip, level, Xf(0.1f, -0.95f, 0), Xf(-0.1f, -0.88f, 0)).t.y, 0.05f, 1e-6f);
    EXPECT_NEAR(ProjectBodyRoot(clip, level, Xf(0, 0.3f, 0), Xf(0, 0.2f, 0)).t.y, 1.0f, 1e-6f);
    clip.m_StartX = Xf(3, 0, 4);
    // With both flags the projection stays at x = z = 0. Subtracting the start would have given 7
    // - 3 = 4 and 9 - 4 = 5.
    clip.m_LoopBlendPositionXZ = clip.m_KeepOriginalPositionXZ = true;
    p = ProjectBodyRoot(clip, Xf(7, 1, 9), xform(), xform());
    EXPECT_EQ(p.t.x, 0.0f);
    EXPECT_EQ(p.t.z, 0.0f);
}

TEST(LoopPose, OffsetAndItsWeights)
{
    const xform startFrame, stopFrame = Xf(0, 0, 10);
    const xform startRoot = Xf(0, 1, 0), stopRoot = Xf(0.2f, 1, 10);
    // Relative to its frame the stop root is at (0.2, 1, 0) and the start root at (0, 1, 0), so
    // the correction is -0.2 in x. The 10 units travelled belong to the frames and cancel out.
    const xform l = LoopPoseOffset(startRoot, stopRoot, startFrame, stopFrame);
    EXPECT_VEC3_NEAR(l.t, -0.2f, 0, 0, 1e-6f);
    xform w;
    WeightXform(w, l, float4(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_VEC3_NEAR(w.t, -0.1f, 0, 0, 1e-6f);
    // With turns: at position 1 the stop root relative to its frame, corrected, is the start's.
    const xform turnedStart = Xf(0.3f, 1, 0.1f, AboutY(0.4f)), turnedStop = Xf(1, 1.1f, 9, AboutY(1.3f));
    const xform frameB = Xf(0.5f, 0, 9.5f, AboutY(0.9f)), frameA = Xf(0, 0, 0, AboutY(0.2f));
    const xform offset = LoopPoseOffset(turnedStart, turnedStop, frameA, frameB);
    const xform a = math::RelativeRT(frameA, turnedStart);
    // The offset is composed on the right, in the body's own axes. The case without turns gives
    // the same result in either order; this one tells them apart.
    const xform bl = math::ComposeRT(math::RelativeRT(frameB, turnedStop), offset);
    EXPECT_VEC3_NEAR(bl.t, a.t.x, a.t.y, a.t.z, 1e-5f);
    EXPECT_QUAT_NEAR(bl.q, a.q, 1e-5f);
}

namespace
{
// A humanoid clip over [0, 1] sampled at 1000 frames a second from a function of the
// curve number and time; channels are mapped by the test.
struct HumanClip : ::testing::Test
{
    std::unique_ptr<TestClip> clip;
    CountingAllocator allocator;
    ClipSamplingState* state = nullptr;
    std::vector<float> buffer;
    MotionOutput motion;
    HumanPose pose;

    // Maps the channels before asking for the buffer size, since the size is worked out from the
    // muscle data. Call it once per test: TearDown destroys the one state held here, so a second
    // call would lose the first.
    void Make(uint32_t curves, std::function<float(uint32_t, float)> f, std::vector<std::pair<uint32_t, uint32_t>> map,
              float rate = 1000)
    {
        clip = MakeDenseClip(curves, rate, f);
        for (auto [channel, curve] : map)
            clip->muscle.m_IndexArray[channel] = static_cast<int32_t>(curve);
        state = CreateClipSamplingState(clip->clip, curves, allocator);
        buffer.assign(ClipCurveBufferSize(clip->muscle, curves), 0);
    }
    void TearDown() override { DestroyClipSamplingState(state, allocator); }
    // Motion transform curves 0..6 of M(t): translation t.. and yaw.
    void MakeMotion(std::function<xform(float)> m)
    {
        // Reads the transform as consecutive floats, relying on q following t directly. Curves 0
        // to 2 are t.x to t.z; from curve 3 on the index moves up by one to step over t.w, so
        // curve 3 reads q.x at 4 and curve 6 reads q.w at 7.
        Make(7, [m](uint32_t k, float t) { const xform x = m(t); return (&x.t.x)[k < 3 ? k : k + 1]; },
             {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
        // A step over the seam is built from these two ends and not from the curves, so they must
        // agree with m at 0 and 1.
        clip->muscle.m_MotionStartX = m(0);
        clip->muscle.m_MotionStopX = m(1);
    }
    // Runs one leaf evaluation in its required order: the root and feet at the previous time
    // first, then the curves at the current time, then the step and pose from both. Motion and
    // pose are reset on entry, so nothing carries over. The result refers to the fixture's own
    // motion, which the next Run overwrites; copy it to compare two runs.
    const MotionOutput& Run(float previous, float current, ClipLeafInput in = ClipLeafInput())
    {
        in.m_PreviousTime = previous;
        in.m_Time = current;
        InitMotionOutput(motion);
        InitHumanPose(pose);
        EvaluatePreviousRootAndFeet(clip->muscle, in, motion, *state);
        float position, cycles;
        const float t = ComputeClipTime(current, clip->muscle.m_StartTime, clip->muscle.m_StopTime,
                                        clip->muscle.m_CycleOffset + in.m_CycleOffset, clip->muscle.m_LoopTime,
                                        in.m_Reverse, position, cycles);
        SampleClipCurves(clip->clip, t, *state, buffer.data());
        EvaluateHumanClip(clip->muscle, in, buffer.data(), motion, pose, *state);
        return motion;
    }
};

// Ten units along z over the clip, so the expected distances below are ten times the time covered.
xform Forward(float x)
{
    return Xf(0, 0, 10 * x);
}
}

TEST_F(HumanClip, StepIsInThePreviousMotionFrame)
{
    // The motion goes 0.5 along world x while facing that way after its quarter turn about Y. Seen
    // from the previous frame this is 0.5 straight ahead, along z.
    MakeMotion([](float t) { return Xf(1 + 0.5f * t, 0, 2, AboutY(kPi / 2)); });
    const MotionOutput& m = Run(0, 1);
    EXPECT_VEC3_NEAR(m.m_DX.t, 0, 0, 0.5f, 1e-5f);
    EXPECT_QUAT_NEAR(m.m_DX.q, float4(0, 0, 0, 1), 1e-6f);
    EXPECT_EQ(Run(0.4f, 0.4f).m_DX, xform());
    // Both clamped to the end: the identity too.
    const MotionOutput& clamped = Run(1.5f, 1.2f);
    EXPECT_VEC3_NEAR(clamped.m_DX.t, 0, 0, 0, 1e-6f);
}

TEST_F(HumanClip, WrapRuleAcrossTheSeam)
{
    MakeMotion(Forward);
    // Positions more than half a cycle apart count as crossing the seam. From 0.95 to 0.05 the
    // step is 0.5 up to the stop plus 0.5 from the start, 1.0 together; the plain difference would
    // be -9.
    clip->muscle.m_LoopTime = true;
    EXPECT_VEC3_NEAR(Run(0.95f, 0.05f).m_DX.t, 0, 0, 1.0f, 1e-4f); // not -9
    EXPECT_VEC3_NEAR(Run(0.9f, 0.05f).m_DX.t, 0, 0, 1.5f, 1e-4f);
    ClipLeafInput reverse;
    reverse.m_Reverse = true;
    EXPECT_VEC3_NEAR(Run(0.1f, 0.95f, reverse).m_DX.t, 0, 0, 1.5f, 1e-4f); // positions 0.9 and 0.05
    EXPECT_VEC3_NEAR(Run(0.05f, 0.9f).m_DX.t, 0, 0, -1.5f, 1e-4f);          // backward across the start
    // 0.75 and 0.25 are exact in binary, so the distance is exactly one half and really tests the
    // bound. The step is then the plain difference, 2.5 - 7.5 = -5.
    EXPECT_VEC3_NEAR(Run(0.75f, 0.25f).m_DX.t, 0, 0, -5.0f, 1e-4f);         // exactly 0.5: no wrap
}

TEST_F(HumanClip, StepRotationKeepsWNonNegative)
{
    // At time 1 the curves give y = -0.6 and w = 1 - 1.8 = -0.8, the same rotation as (0, 0.6, 0,
    // 0.8) with the signs reversed. The step must come out in the form with positive w, so w and y
    // are also checked by themselves.
    Make(2, [](uint32_t k, float t) { return k == 0 ? -0.6f * t : 1 - 1.8f * t; }, {{4, 0}, {6, 1}}, 1);
    const MotionOutput& m = Run(0, 1);
    EXPECT_QUAT_NEAR(m.m_DX.q, float4(0, 0.6f, 0, 0.8f), 1e-6f);
    EXPECT_GT(m.m_DX.q.w, 0.0f);
    EXPECT_NEAR(m.m_DX.q.y, 0.6f, 1e-6f);
}

TEST_F(HumanClip, MirrorIsExclusiveOrAndLeavesTheMotionFrame)
{
    // Motion turning and moving sideways, a root and a left foot goal of their own.
    Make(10,
         [](uint32_t k, float t) {
             const float v[10] = {0.3f * t, 0, t, 0, std::sin(0.2f * t), 0, std::cos(0.2f * t), 0.1f, 1, 0.05f};
             return v[k];
         },
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {kRootChannel, 7}, {kRootChannel + 1, 8},
          {kGoalChannel, 9}});
    clip->muscle.m_MotionStopX = Xf(0.3f, 0, 1, AboutY(0.4f));
    Run(0.2f, 0.6f);
    // Copies, because the runs below write into the same motion and pose.
    const MotionOutput plain = motion;
    const HumanPose plainPose = pose;
    clip->muscle.m_Mirror = true;
    // The clip's mirror flag and the leaf's cancel each other: with both set, the results must
    // equal the unmirrored ones exactly. The later run sets the clip's flag alone and does mirror.
    ClipLeafInput both;
    both.m_Mirror = true;
    Run(0.2f, 0.6f, both);
    for (const auto& [a, b] : {std::pair{&motion.m_DX, &plain.m_DX}, {&motion.m_MotionX, &plain.m_MotionX},
                               {&motion.m_PrevLeftFootX, &plain.m_PrevLeftFootX}, {&motion.m_TargetX, &plain.m_TargetX},
                               {&pose.m_RootX, &plainPose.m_RootX},
                               {&pose.m_GoalArray[0].m_X, &plainPose.m_GoalArray[0].m_X}})
        EXPECT_EQ(*a, *b);
    Run(0.2f, 0.6f);
    // The motion transform stays as sampled even when mirrored, while the step taken from it has
    // its x and yaw reversed and the feet change sides.
    EXPECT_EQ(motion.m_MotionX, plain.m_MotionX);
    EXPECT_EQ(motion.m_DX.t.x, -plain.m_DX.t.x);
    EXPECT_EQ(motion.m_DX.q.y, -plain.m_DX.q.y);
    EXPECT_EQ(pose.m_GoalArray[1].m_X.t.x, -plainPose.m_GoalArray[0].m_X.t.x);
    EXPECT_EQ(motion.m_PrevRightFootX.t.x, -plain.m_PrevLeftFootX.t.x);
}

TEST_F(HumanClip, GoalWeightsSurviveAndFeetKeepTheirScale)
{
    MakeMotion(Forward);
    ClipLeafInput in;
    // The calls are written out here because Run would reset the motion and pose, wiping the
    // weight and scales this test plants between them. Time 0.3 lies inside the clip and no offset
    // applies, so it is sampled directly.
    in.m_PreviousTime = 0.1f, in.m_Time = 0.3f;
    InitMotionOutput(motion);
    InitHumanPose(pose);
    pose.m_GoalArray[2].m_WeightT = 0.6f;
    pose.m_GoalArray[2].m_X.s = float4(2, 2, 2, 1);
    EvaluatePreviousRootAndFeet(clip->muscle, in, motion, *state);
    motion.m_PrevLeftFootX.s = float4(3, 3, 3, 1);
    SampleClipCurves(clip->clip, 0.3f, *state, buffer.data());
    EvaluateHumanClip(clip->muscle, in, buffer.data(), motion, pose, *state);
    EXPECT_EQ(pose.m_GoalArray[2].m_WeightT, 0.6f);
    EXPECT_EQ(pose.m_GoalArray[2].m_X.s, float4(2, 2, 2, 1));
    EXPECT_EQ(motion.m_PrevLeftFootX.s, float4(3, 3, 3, 1));
    // The previous body root sits at the origin: the previous foot, in the previous
    // motion frame, is 1 back.
    EXPECT_VEC3_NEAR(motion.m_PrevLeftFootX.t, 0, 0, -1, 1e-4f);
}

TEST_F(HumanClip, TargetTransformAcrossCycles)
{
    MakeMotion(Forward);
    clip->muscle.m_LoopTime = clip->muscle.m_LoopBlend = true;
    ClipLeafInput in;
    in.m_TargetIndex = 0;
    in.m_TargetTime = 2.3f;
    // The target is two cycles ahead of position 0.8: two repetitions of 10, plus 3 at position
    // 0.3, less the current 8, makes 15.
    EXPECT_VEC3_NEAR(Run(0.7f, 0.8f, in).m_TargetX.t, 0, 0, 15, 1e-3f);
    // Same cycle, behind the current time: no repetition.
    in.m_TargetTime = 0.3f;
    EXPECT_VEC3_NEAR(Run(0.7f, 0.8f, in).m_TargetX.t, 0, 0, -5, 1e-3f);
    // An earlier cycle counts as none (position -0.7 reads the first frame); a far one
    // costs no more than a few products.
    in.m_TargetTime = -1.7f;
    EXPECT_VEC3_NEAR(Run(0.7f, 0.8f, in).m_TargetX.t, 0, 0, -8, 1e-3f);
    in.m_TargetTime = 1.0e9f;
    EXPECT_TRUE(std::isfinite(Run(0.7f, 0.8f, in).m_TargetX.t.z));
    // At the end, without loop blending: the stop frame, and for the body the stop root.
    clip->muscle.m_LoopBlend = false;
    // The looping time would fold 1.0 back to the first frame and give 0 - 8 = -8. The stop frame
    // gives 10 - 8 = 2.
    in.m_TargetTime = 1.0f;
    EXPECT_VEC3_NEAR(Run(0.7f, 0.8f, in).m_TargetX.t, 0, 0, 2, 1e-3f);
    clip->muscle.m_StartX = Xf(0, 1, 0);
    // The delta leads from the stop root to the start root, so the stop root is the start root
    // times its inverse: (0, 1, 0) and (0, 0, -3) give (0, 1, 3). Less the current motion's 8, the
    // body target is at z = -5.
    clip->muscle.m_DeltaPose.m_RootX = Xf(0, 0, -3);
    in.m_TargetIndex = 1;
    EXPECT_VEC3_NEAR(Run(0.7f, 0.8f, in).m_TargetX.t, 0, 1, -5, 1e-3f); // inverse(M_c) after X_stop
    // Mirrored, the left foot target samples the right foot goal, mirrors it and turns
    // it half about Y.
    clip->muscle.m_StartX = xform();
    clip->muscle.m_DeltaPose.m_RootX = xform();
    // Curve 2 now drives the motion's z and the right foot's x together. At the stop both are 10:
    // mirroring turns the foot's x into -10, and z is 0 - 8 = -8 from the motion alone.
    clip->muscle.m_IndexArray[kGoalChannel + 7] = 2; // right foot x: 10 at the stop
    clip->muscle.m_Mirror = true;
    in.m_TargetIndex = 2;
    const xform& target = Run(0.7f, 0.8f, in).m_TargetX;
    EXPECT_VEC3_NEAR(target.t, -10, 0, -8, 1e-3f);
    EXPECT_QUAT_NEAR(target.q, float4(0, 1, 0, 0), 1e-6f);
}

TEST_F(HumanClip, FullLoopOfStepsIsTheClipsMotion)
{
    MakeMotion([](float t) { return Xf(t, 0, 10 * t, AboutY(0.6f * t)); });
    clip->muscle.m_LoopTime = true;
    xform total;
    // Each step is relative to the motion frame before it, so the steps are composed on the right
    // in order; adding translations would ignore the turning. The last step ends on the seam and
    // must still add the final tenth, not jump back to the start.
    for (int i = 0; i < 10; ++i)
        total = math::ComposeRT(total, Run(0.1f * i, 0.1f * (i + 1)).m_DX);
    const xform expected = math::RelativeRT(clip->muscle.m_MotionStartX, clip->muscle.m_MotionStopX);
    EXPECT_VEC3_NEAR(total.t, expected.t.x, expected.t.y, expected.t.z, 1e-4f);
    EXPECT_QUAT_NEAR(total.q, expected.q, 1e-5f);
}

TEST_F(HumanClip, WithoutMotionCurvesTheRootIsProjected)
{
    // Root curves only: x forward, y bobbing, turning about Y.
    Make(4, [](uint32_t k, float t) { const float v[4] = {0, 1 + 0.1f * t, 2 * t, std::sin(0.25f * t)}; return k < 3 ? v[k] : v[3]; },
         {{kRootChannel, 0}, {kRootChannel + 1, 1}, {kRootChannel + 2, 2}, {kRootChannel + 4, 3}});
    clip->muscle.m_StartX = Xf(0, 1, 0);
    Run(0.2f, 0.6f);
    // At time 0.6 the root is at y = 1 + 0.06 and z = 1.2. Its rotation has a y curve but no w
    // curve, so w counts as 1 before normalising, as the next check expects.
    EXPECT_VEC3_NEAR(motion.m_MotionX.t, 0, 1.06f, 1.2f, 1e-4f);
    EXPECT_NEAR(YAngle(motion.m_MotionX.q), YAngle(math::QuatNormalize(float4(0, std::sin(0.15f), 0, 1))), 1e-5f);
    // The body root is its own motion frame: the pose's root is the identity.
    EXPECT_VEC3_NEAR(pose.m_RootX.t, 0, 0, 0, 1e-5f);
    EXPECT_QUAT_NEAR(pose.m_RootX.q, float4(0, 0, 0, 1), 1e-5f);
    // The loop-blend Y flag keeps the height in the pose: the step has no y.
    clip->muscle.m_LoopBlendPositionY = true;
    Run(0.2f, 0.6f);
    EXPECT_EQ(motion.m_DX.t.y, 0.0f);
    // The pose keeps the rise above the start root: 1.06 - 1 = 0.06.
    EXPECT_NEAR(pose.m_RootX.t.y, 0.06f, 1e-4f);
    // Across the seam the stop root counts as of unit scale: a start root of scale 2
    // gives the step of scale 1.
    clip->muscle.m_LoopTime = true;
    // Puts the stop root at z = 2, where the z curve ends. Crossing the seam then covers 0.2 up to
    // the stop and 0.2 from the start. The previous frame is turned by about 0.44 radians, so z is
    // near 0.4 * cos 0.44 = 0.36, hence the bound of 0.3.
    clip->muscle.m_DeltaPose.m_RootX = Xf(0, 0, -2);
    const xform unit = Run(0.9f, 0.1f).m_DX;
    EXPECT_GT(unit.t.z, 0.3f); // on to the stop, then from the start: no jump back
    clip->muscle.m_StartX.s = float4(2, 2, 2, 1);
    const xform scaled = Run(0.9f, 0.1f).m_DX;
    EXPECT_VEC3_NEAR(scaled.t, unit.t.x, unit.t.y, unit.t.z, 1e-6f);
}

TEST_F(HumanClip, LoopBlendCorrectsMusclesAndGoals)
{
    // Muscle 5 from 0 to 0.4 over the clip; the delta pose takes it back at the stop.
    Make(1, [](uint32_t, float t) { return 0.4f * t; }, {{kBodyMuscleChannel + 5, 0}});
    clip->muscle.m_LoopTime = clip->muscle.m_LoopBlend = true;
    clip->muscle.m_DeltaPose.m_DoFArray[5] = -0.4f;
    clip->muscle.m_DeltaPose.m_GoalArray[0].m_X = Xf(0, 0, 1);
    Run(0.4f, 0.5f);
    // The delta is weighted by the position in the clip. At 0.5 the curve gives 0.2 and the
    // correction is 0.5 * -0.4 = -0.2, which cancel; the goal, without a curve of its own, gets
    // half of its delta's 1.
    EXPECT_NEAR(pose.m_DoFArray[5], 0.0f, 1e-5f);
    EXPECT_VEC3_NEAR(pose.m_GoalArray[0].m_X.t, 0, 0, 0.5f, 1e-5f);
    // At position 0 nothing is corrected.
    Run(0.9f, 0.0f);
    EXPECT_NEAR(pose.m_DoFArray[5], 0.0f, 1e-6f);
    EXPECT_VEC3_NEAR(pose.m_GoalArray[0].m_X.t, 0, 0, 0, 1e-6f);
}

namespace
{
// 28 dense curves for the motion, root and both foot channels (channel i on curve i),
// each its own wave, so that any reading at another time or of another clip shows.
float KeptReadingCurve(uint32_t k, float t, float phase)
{
    // The seventh channel of each transform is its rotation's w. There k % 7 is 6, so the value is
    // 1.2 plus or minus 0.3, which keeps the quaternions well away from zero length.
    return 0.2f * static_cast<float>(k % 7) + 0.3f * std::sin(3.0f * t + 0.7f * static_cast<float>(k) + phase);
}

struct KeptReadings : ::testing::Test
{
    std::unique_ptr<TestClip> walk = MakeClip(0.0f);
    std::unique_ptr<TestClip> other = MakeClip(1.0f);
    CountingAllocator allocator;
    ClipSamplingState* state = nullptr;
    std::vector<float> buffer;
    // Just the addresses matter: they give the key two distinct identities to compare.
    int avatar = 0, controller = 0;

    static std::unique_ptr<TestClip> MakeClip(float phase)
    {
        auto clip = MakeDenseClip(28, 300, [phase](uint32_t k, float t) { return KeptReadingCurve(k, t, phase); });
        for (uint32_t channel = 0; channel < 28; ++channel)
            clip->muscle.m_IndexArray[channel] = static_cast<int32_t>(channel);
        // The stepping test runs from 0.1 to beyond 1.4, so the clip has to loop for the steps to
        // cross its seam.
        clip->muscle.m_LoopTime = true;
        return clip;
    }
    void SetUp() override
    {
        // Created from walk but also used to sample the other clip, which MakeClip builds with the
        // same curve count, rate and mapping.
        state = CreateClipSamplingState(walk->clip, 28, allocator);
        buffer.assign(ClipCurveBufferSize(walk->muscle, 28), 0);
    }
    void TearDown() override { DestroyClipSamplingState(state, allocator); }
    RootAndFeetKey Key() const
    {
        RootAndFeetKey key;
        key.m_Avatar = &avatar;
        key.m_Controller = &controller;
        key.m_Layer = 1;
        key.m_Leaf = 2;
        return key;
    }
    // One leaf evaluation from `previous` to `current` as the layer evaluation runs it.
    MotionOutput Step(const TestClip& clip, float previous, float current, const RootAndFeetKey* key)
    {
        ClipLeafInput in;
        in.m_PreviousTime = previous;
        in.m_Time = current;
        MotionOutput motion;
        InitMotionOutput(motion);
        HumanPose pose;
        InitHumanPose(pose);
        EvaluatePreviousRootAndFeet(clip.muscle, in, motion, *state, key);
        float position, cycles;
        const float t = ComputeClipTime(current, clip.muscle.m_StartTime, clip.muscle.m_StopTime,
                                        clip.muscle.m_CycleOffset, true, false, position, cycles);
        SampleClipCurves(clip.clip, t, *state, buffer.data());
        EvaluateHumanClip(clip.muscle, in, buffer.data(), motion, pose, *state, key);
        return motion;
    }
};

// Compares bits, so a zero of the other sign or a difference in the last place counts as a change.
// The target transform is not part of the comparison.
bool SameMotion(const MotionOutput& a, const MotionOutput& b)
{
    return std::memcmp(&a.m_DX, &b.m_DX, sizeof(xform)) == 0 &&
           std::memcmp(&a.m_PrevLeftFootX, &b.m_PrevLeftFootX, sizeof(xform)) == 0 &&
           std::memcmp(&a.m_PrevRightFootX, &b.m_PrevRightFootX, sizeof(xform)) == 0 &&
           std::memcmp(&a.m_MotionX, &b.m_MotionX, sizeof(xform)) == 0;
}
}

// Steps that take the previous time's motion, root and feet from the reading kept one
// step earlier give, bit for bit, what sampling them again gives.
TEST_F(KeptReadings, KeptStepsEqualSampledOnes)
{
    const RootAndFeetKey key = Key();
    float time = 0.1f;
    for (int step = 0; step < 40; ++step, time += 1.0f / 30.0f)
    {
        const MotionOutput sampled = Step(*walk, time, time + 1.0f / 30.0f, nullptr);
        // The unkeyed step kept nothing: the keyed one finds no reading of its own first.
        const MotionOutput kept = Step(*walk, time, time + 1.0f / 30.0f, &key);
        ASSERT_TRUE(SameMotion(kept, sampled)) << "step " << step;
        ASSERT_TRUE(state->m_KeptRootAndFeet.m_Valid);
        // The previous time is written with the same expression as the current time of the keyed
        // step above, so the two floats are identical and the kept reading matches. The resampled
        // step has to come after this one, as an unkeyed step leaves no kept reading to use.
        const MotionOutput again = Step(*walk, time + 1.0f / 30.0f, time + 2.0f / 30.0f, &key);
        const MotionOutput resampled = Step(*walk, time + 1.0f / 30.0f, time + 2.0f / 30.0f, nullptr);
        ASSERT_TRUE(SameMotion(again, resampled)) << "step " << step;
    }
}

// A kept reading (spoilt here, so that using it shows) serves the next step only when
// the clip, the previous time, the avatar, the controller and the leaf are the same.
TEST_F(KeptReadings, AKeptReadingServesOnlyItsOwnKey)
{
    const RootAndFeetKey key = Key();
    const float previous = 0.4f, current = 0.45f;
    struct Case
    {
        const char* what;
        std::function<void(RootAndFeetKey&)> change;
        bool otherClip;
        float previousTime;
    };
    // Apart from the first, each case changes a single part of what a reading is kept under, so a
    // failure names the part that was not compared. The address of the key itself serves as a
    // pointer that differs from the original avatar or controller.
    const std::vector<Case> cases = {
        {"the same key", [](RootAndFeetKey&) {}, false, previous},
        {"another clip", [](RootAndFeetKey&) {}, true, previous},
        {"another previous time", [](RootAndFeetKey&) {}, false, previous + 1e-3f},
        {"another avatar", [](RootAndFeetKey& k) { k.m_Avatar = &k; }, false, previous},
        {"another controller", [](RootAndFeetKey& k) { k.m_Controller = &k; }, false, previous},
        {"another layer", [](RootAndFeetKey& k) { k.m_Layer = 0; }, false, previous},
        {"another leaf of the state", [](RootAndFeetKey& k) { k.m_Leaf = 3; }, false, previous},
        {"the next state's leaf", [](RootAndFeetKey& k) { k.m_NextState = true; }, false, previous},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TestClip& clip = c.otherClip ? *other : *walk;
        // The reference is sampled before the keyed step below. Run in between, it would discard
        // the reading that step keeps, and the case would prove nothing.
        const MotionOutput sampled = Step(clip, c.previousTime, current, nullptr);
        Step(*walk, 0.35f, previous, &key);
        ASSERT_TRUE(state->m_KeptRootAndFeet.m_Valid);
        KeptRootAndFeet& kept = state->m_KeptRootAndFeet;
        // Shifts the motion and both feet by a whole unit, far beyond rounding, so a result that
        // used any of them can't match the sampled one.
        kept.m_Motion.t.x += 1;
        kept.m_LeftFoot.t.y += 1;
        kept.m_RightFoot.t.z += 1;
        RootAndFeetKey asked = key;
        c.change(asked);
        const MotionOutput result = Step(clip, c.previousTime, current, &asked);
        // The unchanged key must give the spoilt result. This shows that a reading really is
        // reused; without it the other cases would pass even if nothing were ever kept.
        if (std::string(c.what) == "the same key")
            EXPECT_FALSE(SameMotion(result, sampled));
        else
            EXPECT_TRUE(SameMotion(result, sampled));
    }
}
