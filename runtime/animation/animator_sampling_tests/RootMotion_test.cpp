// Root motion from a clip's motion curves, with the wrap rule and the clip's settings,
// and the rebasing of a generic avatar's root-motion bone.
#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/animator_sampling_tests/SamplingTestSupport.h"
#include "runtime/animation/kinetra/ControllerBlocks.h"
#include "runtime/animation/kinetra/RootMotion.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <gtest/gtest.h>

using namespace kinetra;
using namespace sampling_test;
using animator_eval::CountingAllocator;

namespace
{
// T(t) = (t + 0.1, 0.3 t + 0.2, 0.5 t + 0.3), Q(t) = (t + 0.1) rad about Y, as dense
// curves at 1000 frames a second on "MotionT.x" .. "MotionQ.w".
xform M(float t)
{
    // Near t = 0 the yaw is already 0.1 rad, so a start pose mistaken for the identity shows up in
    // the checks.
    return Xf(t + 0.1f, 0.3f * t + 0.2f, 0.5f * t + 0.3f, AboutY(t + 0.1f));
}

// Settings changed on the fixture's muscle clip stay on for later calls in the same test until
// they are cleared; SetUp builds a new clip for the next test.
struct MotionClip : ::testing::Test
{
    std::unique_ptr<TestClip> clip;
    CountingAllocator allocator;
    ClipSamplingState* state = nullptr;
    MotionOutput motion;
    void SetUp() override
    {
        clip = MakeDenseClip(7, 1000, [](uint32_t k, float t) {
            const xform m = M(t);
            const float v[7] = {m.t.x, m.t.y, m.t.z, m.q.x, m.q.y, m.q.z, m.q.w};
            return v[k];
        });
        // Channels 0 to 6 are the motion's own, and each reads the curve of the same number; -1
        // unbinds a channel.
        for (uint32_t i = 0; i < 7; ++i)
            clip->muscle.m_IndexArray[i] = static_cast<int32_t>(i);
        // The end poses are stored apart from the curves, so they must come from the same M: yaw
        // 0.1 at the start, 1.1 at the stop.
        clip->muscle.m_MotionStartX = M(0);
        clip->muscle.m_MotionStopX = M(1);
        state = CreateClipSamplingState(clip->clip, ClipCurveCount(clip->muscle), allocator);
    }
    void TearDown() override { DestroyClipSamplingState(state, allocator); }
    // Resets the shared output first, so nothing survives from an earlier call. The result refers
    // to that one member, so a second call overwrites what the first returned.
    const MotionOutput& Evaluate(float previous, float current)
    {
        ClipLeafInput in;
        in.m_PreviousTime = previous;
        in.m_Time = current;
        InitMotionOutput(motion);
        EvaluateClipMotion(clip->muscle, in, motion, *state);
        return motion;
    }
};
}

TEST_F(MotionClip, StepBetweenTwoTimesInThePreviousFrame)
{
    const MotionOutput& m = Evaluate(0.5f, 0.7f);
    // The raw difference M(0.7) - M(0.5) is (0.2, 0.06, 0.1). Turned by -0.6, the yaw at 0.5, its
    // x becomes 0.2 * 0.8253 - 0.1 * 0.5646 = 0.1086 and its z 0.2 * 0.5646 + 0.1 * 0.8253 =
    // 0.1955.
    EXPECT_VEC3_NEAR(m.m_DX.t, 0.1086f, 0.06f, 0.19546f, 1e-5f);
    EXPECT_NEAR(YAngle(m.m_DX.q), 0.2f, 1e-5f);
    EXPECT_VEC3_NEAR(m.m_MotionX.t, 0.8f, 0.41f, 0.65f, 1e-5f);
    EXPECT_NEAR(YAngle(m.m_MotionX.q), 0.8f, 1e-5f);
    EXPECT_NEAR(YAngle(m.m_MotionStopX.q), 1.1f, 1e-5f);
    EXPECT_EQ(m.m_DX.s, float4(1, 1, 1, 1));
    // Equal times: no step.
    EXPECT_EQ(Evaluate(0.4f, 0.4f).m_DX, xform());
    // Without the "MotionT.x" curve nothing but identities.
    clip->muscle.m_IndexArray[0] = -1;
    // A marker that must survive. Evaluate would reset it, so the clip is evaluated directly
    // below; m_MotionX still holds M(0.4) from the call before and must turn into the identity.
    motion.m_MotionStartX = Xf(5, 5, 5);
    ClipLeafInput in;
    in.m_PreviousTime = 0.5f, in.m_Time = 0.7f;
    EvaluateClipMotion(clip->muscle, in, motion, *state);
    EXPECT_EQ(motion.m_DX, xform());
    EXPECT_EQ(motion.m_MotionX, xform());
    EXPECT_EQ(motion.m_MotionStartX, Xf(5, 5, 5));
}

TEST_F(MotionClip, KeepFlagsOffsetAndBakes)
{
    clip->muscle.m_KeepOriginalOrientation = true;
    {
        const MotionOutput& m = Evaluate(0.5f, 0.7f);
        // The start yaw of 0.1 is taken off: 0.8 - 0.1 = 0.7 here, and 0 for the start itself. The
        // step is then read in a frame of yaw 0.5 instead of 0.6, which alters its x and z but not
        // its y.
        EXPECT_NEAR(YAngle(m.m_MotionX.q), 0.7f, 1e-5f);
        EXPECT_QUAT_NEAR(m.m_MotionStartX.q, float4(0, 0, 0, 1), 1e-6f);
        EXPECT_VEC3_NEAR(m.m_DX.t, 0.12757f, 0.06f, 0.18364f, 1e-5f);
    }
    clip->muscle.m_KeepOriginalOrientation = false;
    // In degrees, while the checks below use radians.
    clip->muscle.m_OrientationOffsetY = 90;
    {
        const MotionOutput& m = Evaluate(0.5f, 0.7f);
        // Both frames get the extra quarter turn, so the turn between them stays 0.2, but the
        // step's x and z, (0.1086, 0.19546) without the offset, now read (-0.19546, 0.1086).
        EXPECT_VEC3_NEAR(m.m_DX.t, -0.19546f, 0.06f, 0.1086f, 1e-5f);
        EXPECT_NEAR(YAngle(m.m_DX.q), 0.2f, 1e-5f);
        EXPECT_NEAR(YAngle(m.m_MotionX.q), 0.8f + 1.5707964f, 1e-5f);
    }
    clip->muscle.m_OrientationOffsetY = 0;
    clip->muscle.m_LoopBlendOrientation = true;
    {
        const MotionOutput& m = Evaluate(0.5f, 0.7f);
        EXPECT_QUAT_NEAR(m.m_DX.q, float4(0, 0, 0, 1), 1e-6f);
        for (const xform* x : {&m.m_MotionX, &m.m_MotionStartX, &m.m_MotionStopX})
            EXPECT_NEAR(YAngle(x->q), 0.1f, 1e-5f);
    }
    clip->muscle.m_LoopBlendOrientation = false;
    clip->muscle.m_LoopBlendPositionY = true;
    {
        const MotionOutput& m = Evaluate(0.5f, 0.7f);
        // Both heights are the start's 0.2, so the difference is exactly 0 and needs no tolerance.
        EXPECT_EQ(m.m_DX.t.y, 0.0f);
        for (const xform* x : {&m.m_MotionX, &m.m_MotionStartX, &m.m_MotionStopX})
            EXPECT_NEAR(x->t.y, 0.2f, 1e-6f);
    }
    // A tilted motion rotation gives only its yaw.
    clip->muscle.m_LoopBlendPositionY = false;
    // Dropping x and z and normalising the rest leaves y / w = 0.4 / 0.8, a yaw of 2 * atan(0.5),
    // about 0.93 rad.
    const float4 tilted = math::QuatNormalize(float4(0.3f, 0.4f, -0.2f, 0.8f));
    EXPECT_QUAT_NEAR(MotionFrame(clip->muscle, Xf(0, 0, 0, tilted)).q, math::QuatNormalize(float4(0, 0.4f, 0, 0.8f)),
                     1e-6f);
}

TEST_F(MotionClip, WrapAcrossTheLoopSeam)
{
    clip->muscle.m_LoopTime = true;
    {
        const MotionOutput& m = Evaluate(0.9f, 1.1f);
        // The step has two legs, M(0.9) to M(1) and M(0) to M(0.1), as 1.1 lies 0.1 into the next
        // pass. The first gives x 0.01196 and z 0.11116 in the frame of yaw 1.0; the second,
        // turned by the first leg's 0.1, adds 0.1 and 0.05.
        EXPECT_VEC3_NEAR(m.m_DX.t, 0.11196f, 0.06f, 0.16116f, 1e-5f);
        EXPECT_NEAR(YAngle(m.m_DX.q), 0.2f, 1e-5f);
    }
    // Exactly 0.5 apart is no wrap; a little more is.
    EXPECT_NEAR(YAngle(Evaluate(0.8f, 0.3f).m_DX.q), -0.5f, 1e-5f);
    // A gap of 0.51 counts as forward motion over the seam: 0.2 up to the end plus 0.29 from the
    // start is 0.49, not -0.51.
    EXPECT_NEAR(YAngle(Evaluate(0.8f, 0.29f).m_DX.q), 0.49f, 1e-4f);
    // Backward across the start: the reverse of the forward step.
    EXPECT_NEAR(YAngle(Evaluate(1.1f, 0.9f).m_DX.q), -0.2f, 1e-5f);
}

TEST_F(MotionClip, PreviousRootAndFeetAtThePreviousTime)
{
    // Root channel x, goal 1 (right foot) z from the motion's curves 0 and 2.
    clip->muscle.m_IndexArray[kRootChannel] = 0;
    // A goal takes seven channels, three of translation and four of rotation, so goal 1 starts 7
    // after goal 0 and its z is 2 further on.
    clip->muscle.m_IndexArray[kGoalChannel + 7 + 2] = 2;
    ClipLeafInput in;
    in.m_PreviousTime = 0.25f;
    in.m_Time = 0.5f;
    EvaluatePreviousRootAndFeet(clip->muscle, in, motion, *state);
    // Curve 0 gives 0.25 + 0.1 = 0.35 at the previous time; at m_Time it would be 0.6. Unmapped
    // channels read as the identity.
    EXPECT_VEC3_NEAR(motion.m_PrevRootX.t, 0.35f, 0, 0, 1e-5f);
    EXPECT_EQ(motion.m_PrevRootX.q, float4(0, 0, 0, 1));
    EXPECT_EQ(motion.m_PrevLeftFootX, xform());
    EXPECT_VEC3_NEAR(motion.m_PrevRightFootX.t, 0, 0, 0.425f, 1e-5f);
}

namespace
{
// A generic avatar whose root-motion chain is top (0), optional middle, bone; avatar
// node i stands for chain node i.
struct RebaseFixture
{
    CountingAllocator allocator;
    std::vector<Node> nodes;
    std::vector<int32_t> indexArray;
    std::vector<xform> rest;
    std::vector<SkeletonValueIndices> slots;
    Skeleton skeleton;
    SkeletonPose restPose;
    AvatarConstant avatar;
    ControllerBindingConstant bindings;
    ValueArrayConstant* constant = nullptr;
    ValueArray *values = nullptr, *start = nullptr, *stop = nullptr;
    ControllerWorkspace controller;
    AvatarWorkspace workspace;

    // Wires the avatar, bindings and workspace to this object's members and vectors by address, so
    // the fixture must not be copied or moved, nor its vectors resized, once built.
    explicit RebaseFixture(bool middle)
    {
        nodes = middle ? std::vector<Node>{{-1, -1}, {0, -1}, {1, -1}} : std::vector<Node>{{-1, -1}, {0, -1}};
        const uint32_t count = static_cast<uint32_t>(nodes.size());
        for (uint32_t i = 0; i < count; ++i)
            indexArray.push_back(static_cast<int32_t>(i));
        rest.assign(count, xform());
        // The middle node has no bound value, so its pose comes from here; the quarter turn makes
        // a skipped ancestor visible in the bone's result.
        if (middle)
            rest[1] = Xf(0, 0, 2, AboutY(1.5707964f));
        slots.assign(count, SkeletonValueIndices());
        // Only the bone is bound, to entry 0 of the position, rotation and scale values; the nodes
        // above it keep the default slots, which count as unbound.
        slots[count - 1] = {0, 0, 0};
        skeleton.m_Node.count = count;
        skeleton.m_Node.data.Set(nodes.data());
        restPose.m_X.count = count;
        restPose.m_X.data.Set(rest.data());
        avatar.m_RootMotionSkeleton.Set(&skeleton);
        avatar.m_AvatarSkeletonPose.Set(&restPose);
        avatar.m_RootMotionSkeletonIndexArray.count = count;
        avatar.m_RootMotionSkeletonIndexArray.data.Set(indexArray.data());
        avatar.m_RootMotionBoneIndex = static_cast<int32_t>(count - 1);
        bindings.avatar = &avatar;
        bindings.skeletonValueIndices = slots.data();
        constant = animator_eval::MakeConstant({kPositionType, kQuaternionType, kScaleType}, allocator);
        values = CreateValueArray(*constant, allocator);
        start = CreateValueArray(*constant, allocator);
        stop = CreateValueArray(*constant, allocator);
        controller.m_ClipStartValues = start;
        controller.m_ClipStopValues = stop;
        workspace.m_ControllerWorkspace = &controller;
        workspace.m_RootMotionSkeletonPoseLocal = CreateSkeletonPose(skeleton, allocator);
        workspace.m_RootMotionSkeletonPoseGlobal = CreateSkeletonPose(skeleton, allocator);
        // All three sets begin alike, so a difference after a call comes from the motion applied
        // to each.
        for (ValueArray* v : {values, start, stop})
        {
            v->m_PositionValues[0] = float4(3, 1, 0.5f, 0);
            v->m_QuaternionValues[0] = AboutX(0.3f);
            v->m_ScaleValues[0] = float4(1, 2, 1, 1);
        }
    }
    ~RebaseFixture()
    {
        for (ValueArray* v : {values, start, stop})
            DestroyValueArray(v, allocator);
        DestroyValueArrayConstant(constant, allocator);
        DestroySkeletonPose(workspace.m_RootMotionSkeletonPoseLocal, allocator);
        DestroySkeletonPose(workspace.m_RootMotionSkeletonPoseGlobal, allocator);
    }
};
}

TEST(RootMotionBone, LosesTheMotionOfItsChain)
{
    RebaseFixture f(false);
    MotionOutput motion;
    // Each set of values loses its own motion: the current values m_MotionX (x from 3 to 2), the
    // start values m_MotionStartX (z from 0.5 to -1.5), the stop values m_MotionStopX. Three
    // different motions make a mix-up show.
    motion.m_MotionX = Xf(1, 0, 0);
    motion.m_MotionStartX = Xf(0, 0, 2);
    motion.m_MotionStopX = Xf(0, 0, 0, AboutY(0.5f));
    RebaseRootMotionBone(f.bindings, motion, *f.values, f.workspace);
    EXPECT_VEC3_NEAR(f.values->m_PositionValues[0], 2, 1, 0.5f, 1e-6f);
    EXPECT_QUAT_NEAR(f.values->m_QuaternionValues[0], AboutX(0.3f), 1e-6f);
    EXPECT_VEC3_NEAR(f.values->m_ScaleValues[0], 1, 2, 1, 1e-6f);
    EXPECT_VEC3_NEAR(f.start->m_PositionValues[0], 3, 1, -1.5f, 1e-6f);
    // The stop values lose the turn: the bone keeps its model-space placement.
    const xform placed = math::Compose(motion.m_MotionStopX, Xf(f.stop->m_PositionValues[0].x,
                                                                f.stop->m_PositionValues[0].y,
                                                                f.stop->m_PositionValues[0].z,
                                                                f.stop->m_QuaternionValues[0]));
    EXPECT_VEC3_NEAR(placed.t, 3, 1, 0.5f, 1e-5f);
    EXPECT_QUAT_NEAR(placed.q, AboutX(0.3f), 1e-5f);
    // The motion must not stay behind in the top node of the working pose.
    EXPECT_EQ(f.workspace.m_RootMotionSkeletonPoseLocal->m_X[0], xform());
    // Identity motion leaves the values as they are.
    const float4 before = f.values->m_PositionValues[0];
    // Values are rebased in place: this call starts from x = 2, and passing the earlier motion
    // again would take off another 1.
    RebaseRootMotionBone(f.bindings, MotionOutput(), *f.values, f.workspace);
    EXPECT_VEC3_NEAR(f.values->m_PositionValues[0], before.x, before.y, before.z, 1e-6f);
}

TEST(RootMotionBone, UnboundAncestorComesFromTheRestPoseAndIsNotWritten)
{
    RebaseFixture f(true);
    MotionOutput motion;
    motion.m_MotionX = Xf(1, 0, 0);
    RebaseRootMotionChain(f.avatar, f.slots.data(), motion.m_MotionX, *f.values,
                          *f.workspace.m_RootMotionSkeletonPoseLocal, *f.workspace.m_RootMotionSkeletonPoseGlobal);
    // The middle node turns a quarter about Y: in its frame the step (1, 0, 0) reads
    // (0, 0, 1), which the bone loses.
    EXPECT_VEC3_NEAR(f.values->m_PositionValues[0], 3, 1, -0.5f, 1e-5f);
    // With the bone at the chain's top (index 0) nothing changes.
    RebaseFixture top(false);
    // The bone is now the top node itself, so no ancestor is left to carry the motion.
    top.avatar.m_RootMotionBoneIndex = 0;
    RebaseRootMotionChain(top.avatar, top.slots.data(), motion.m_MotionX, *top.values,
                          *top.workspace.m_RootMotionSkeletonPoseLocal,
                          *top.workspace.m_RootMotionSkeletonPoseGlobal);
    EXPECT_VEC3_NEAR(top.values->m_PositionValues[0], 3, 1, 0.5f, 1e-6f);
}
