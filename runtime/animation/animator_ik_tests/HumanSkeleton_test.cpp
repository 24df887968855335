// The humanoid rig's avatar from the content tool's rows: twist distribution, goal
// roll, the human pose written into the avatar skeleton, the avatar's placement and the
// generic pose write.
#include "runtime/animation/Avatar.h"
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/animator_sampling_tests/SamplingTestSupport.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/AvatarPasses.h"
#include "runtime/animation/kinetra/LimbTwist.h"
#include "runtime/animation/kinetra/Muscles.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <gtest/gtest.h>

using namespace kinetra;
using animator_eval::CountingAllocator;

namespace
{
// The pose tests start from the human's m_SkeletonPose copied into Local(), bend bones through
// muscle values, run one pass and compare the result as rotations or positions. Local(), Work()
// and the global pose are buffers of one workspace, so a step that needs an earlier global pose
// has to save it first. SetUp builds the asset and its blocks anew for each test, which lets tests
// edit the avatar and human in place.
struct Humanoid : ::testing::Test
{
    // avatar and human are borrowed from this asset; memory, input, workspace and output come from
    // the allocator and must go back to it.
    Avatar* asset = nullptr;
    AvatarConstant* avatar = nullptr;
    Human* human = nullptr;
    CountingAllocator allocator;
    AvatarRuntimeMemory* memory = nullptr;
    AvatarInput* input = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;

    void SetUp() override
    {
        asset = animator_test::Produce<Avatar>();
        animator_test::Read(*asset, animator_test::HumanoidAvatarStream("HumanoidAvatar"));
        avatar = const_cast<AvatarConstant*>(asset->GetAsset());
        // A fatal failure ends SetUp and gtest skips the test body but still runs TearDown, which
        // can then meet pointers that are still nullptr.
        ASSERT_NE(avatar, nullptr);
        ASSERT_TRUE(avatar->IsHuman());
        human = avatar->m_Human.Get();
        memory = CreateAvatarMemory(*avatar, allocator);
        input = CreateAvatarInput(*avatar, allocator);
        workspace = CreateAvatarWorkspace(*avatar, allocator);
        output = CreateAvatarOutput(*avatar, true, allocator);
        ASSERT_NE(workspace->m_BodySkeletonPoseLocal, nullptr);
        ASSERT_NE(output->m_SkeletonPose, nullptr);
        // Local() dereferences the workspace pose, so this copy has to follow the check on it.
        CopySkeletonPoseXforms(*human->m_SkeletonPose, Local());
    }
    void TearDown() override
    {
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarInput(input, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        // Meaningful only after all four blocks are destroyed; a non-fatal check, so the asset is
        // still released when it fails.
        EXPECT_TRUE(allocator.live.empty());
        if (asset)
            DestroyObjectNow(asset);
    }
    SkeletonPose& Local() { return *workspace->m_BodySkeletonPoseLocal; }
    SkeletonPose& Work() { return *workspace->m_BodySkeletonPoseScratch; }
    int32_t Node(uint32_t bone) { return human->m_HumanBoneIndex[bone]; }
    // Converts the bone's current local rotation back to muscle values, so a test can measure what
    // a pass did in the units it used as input.
    float4 Muscles(uint32_t bone)
    {
        float4 m;
        BoneRotationToMuscles(m, *human->m_Skeleton, Local(), Node(bone));
        return m;
    }
    // Recomputes the whole global pose from Local() on each call. The result reflects the latest
    // local edits, but whatever m_BodySkeletonPoseGlobal held before is lost.
    float4 Global(uint32_t bone)
    {
        SkeletonPose& global = *workspace->m_BodySkeletonPoseGlobal;
        LocalPoseToGlobal(*human->m_Skeleton, Local(), global);
        return global.m_X[static_cast<uint32_t>(Node(bone))].q;
    }
};

// q and -q are the same rotation, hence the absolute value of the dot product. For unit
// quaternions the dot is the cosine of half the angle between them, so 1e-4 lets through about
// 0.028 radians.
void ExpectSameRotation(const float4& a, const float4& b, float tolerance = 1e-4f)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, tolerance) << a.x << " " << a.y << " " << a.z << " " << a.w << " / " << b.x
                                                 << " " << b.y << " " << b.z << " " << b.w;
}
}

TEST_F(Humanoid, TwistFractionKeepsItsShareAndTheChildKeepsItsOrientation)
{
    // The fraction is the share of twist the forearm keeps: a twist of 0.4 before the pass would
    // read 0.4, 0 and 0.2 after it.
    for (float fraction : {1.0f, 0.0f, 0.5f})
    {
        SCOPED_TRACE(fraction);
        // The previous fraction left its twist in the pose, so each round starts again from the
        // stored one.
        CopySkeletonPoseXforms(*human->m_SkeletonPose, Local());
        MusclesToBoneRotation(*human->m_Skeleton, Local(), float4(0.4f, 0.2f, 0.1f, 0), Node(kLeftLowerArm));
        // Both readings must come before the pass, which changes Local() in place.
        const float4 hand = Global(kLeftHand);
        const float4 before = Muscles(kLeftLowerArm);
        DistributeLimbTwist(*human, Local(), Work(), kLeftLowerArm, kLeftHand,
                            float4(fraction, fraction, fraction, fraction));
        const float4 after = Muscles(kLeftLowerArm);
        EXPECT_NEAR(after.x, before.x * fraction, 2e-3f);
        // Twist taken off the forearm has to reappear in the hand's local rotation, otherwise the
        // hand would turn in global space.
        ExpectSameRotation(Global(kLeftHand), hand);
    }
}

TEST_F(Humanoid, GoalRotationTurnsTheHandAndKeepsTheForearmDirection)
{
    MusclesToBoneRotation(*human->m_Skeleton, Local(), float4(0.3f, 0.2f, 0.4f, 0), Node(kLeftLowerArm));
    SkeletonPose& model = *workspace->m_BodySkeletonPoseGlobal;
    LocalPoseToGlobal(*human->m_Skeleton, Local(), model);
    // A copy is needed because the Global() calls below overwrite the buffer behind model.
    const std::vector<xform> saved(model.m_X.begin(), model.m_X.end());
    SkeletonPose frozen;
    frozen.m_X.count = static_cast<uint32_t>(saved.size());
    // frozen only points at the storage of saved, so saved must outlive it and keep its size.
    frozen.m_X.data.Set(const_cast<xform*>(saved.data()));
    const uint32_t forearm = static_cast<uint32_t>(Node(kLeftLowerArm));
    const float4 goal = sampling_test::AboutZ(0.7f);
    // Goal 2 is the left hand, as the next check shows. The goal is a model space rotation, since
    // it is compared with the hand's global one.
    ApplyLimbGoalRotation(*human, goal, 2, Local(), frozen, Work());
    ExpectSameRotation(Global(kLeftHand), goal);
    // The forearm only rolls: its bone axis points where it did.
    const int32_t axes = human->m_Skeleton->m_Node[forearm].m_AxesId;
    // The id indexes m_AxesArray after a cast to unsigned, so a negative one must stop the test
    // here.
    ASSERT_GE(axes, 0);
    const float4 post = human->m_Skeleton->m_AxesArray[static_cast<uint32_t>(axes)].m_PostQ;
    // The post rotation leads from the bone's frame to its axes frame, whose X is the roll axis. A
    // pure roll changes the quaternion but leaves this direction alone, so the two directions have
    // a dot product of 1.
    const float4 axisBefore = math::Rotate(math::QuatMul(saved[forearm].q, post), float4(1, 0, 0, 0));
    const float4 axisAfter = math::Rotate(math::QuatMul(Global(kLeftLowerArm), post), float4(1, 0, 0, 0));
    EXPECT_NEAR(math::Dot3(axisBefore, axisAfter), 1.0f, 1e-4f);
}

TEST_F(Humanoid, TheWrittenSkeletonPoseHoldsTheHumanPoseOnHumanNodes)
{
    // At a fraction of 1 the twist stays on its own bone, so the written rotations can be compared
    // directly with Local().
    human->m_ArmTwist = human->m_ForeArmTwist = human->m_UpperLegTwist = human->m_LegTwist = 1.0f;
    for (uint32_t bone : {kLeftUpperArm, kRightLowerLeg, kSpine, kHead})
        MusclesToBoneRotation(*human->m_Skeleton, Local(), float4(0.2f, -0.3f, 0.25f, 0), Node(bone));
    memory->m_AvatarX = sampling_test::Xf(-2, 0, 0);
    WriteHumanPoseToAvatarSkeleton(*avatar, *input, *output, *memory, *workspace);
    const SkeletonPose& out = *output->m_SkeletonPose;
    const BlobArray<int32_t>& index = avatar->m_HumanSkeletonIndexArray;
    // Human nodes 0 and 1 are left out because the root and the re-parented node are placed
    // differently; they get their own checks below. The others keep their local rotation and
    // height.
    for (uint32_t i = 2; i < index.count; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_GE(index[i], 0);
        ExpectSameRotation(out.m_X[static_cast<uint32_t>(index[i])].q, Local().m_X[i].q);
        EXPECT_NEAR(out.m_X[static_cast<uint32_t>(index[i])].t.y, Local().m_X[i].t.y, 1e-5f);
    }
    // Where the human root is not the avatar's root, avatar node 0 carries the placement from
    // m_AvatarX, here x = -2.
    if (index[0] != 0)
    {
        EXPECT_EQ(out.m_X[0].t.x, -2);
    }
    // Human node 1 is re-parented under the avatar node of the human root and keeps the
    // global placement the human pose gives it.
    SkeletonPose& global = *workspace->m_BodySkeletonPoseGlobal;
    LocalPoseToGlobal(*human->m_Skeleton, Local(), global);
    SkeletonPose avatarGlobal;
    // The conversion to global runs in place, so it works on a copy and the output stays in local
    // space. storage must outlive avatarGlobal, which only points at it.
    std::vector<xform> storage(out.m_X.begin(), out.m_X.end());
    avatarGlobal.m_X.count = static_cast<uint32_t>(storage.size());
    avatarGlobal.m_X.data.Set(storage.data());
    LocalPoseToGlobal(*avatar->m_AvatarSkeleton, avatarGlobal, avatarGlobal);
    const xform& placed = avatarGlobal.m_X[static_cast<uint32_t>(index[1])];
    // Built from the human pose alone: the -2 in m_AvatarX has no share in the expected position.
    const xform expected = math::Compose(Local().m_X[0], Local().m_X[1]);
    EXPECT_NEAR(placed.t.x, expected.t.x, 1e-4f);
    EXPECT_NEAR(placed.t.y, expected.t.y, 1e-4f);
    EXPECT_NEAR(placed.t.z, expected.t.z, 1e-4f);
}

// With scale 2 a step of (1, 0, 0.5) moves the avatar by (2, 0, 1), while the rotation of the step
// is applied unscaled.
TEST_F(Humanoid, TheAvatarMovesByTheStepInHumanScale)
{
    human->m_Scale = 2;
    output->m_Motion->m_DX = sampling_test::Xf(1, 0, 0.5f, sampling_test::AboutY(0.3f));
    IntegrateAvatarRoot(*avatar, *input, *output, *memory, *workspace);
    EXPECT_NEAR(memory->m_AvatarX.t.x, 2, 1e-6f);
    EXPECT_NEAR(memory->m_AvatarX.t.z, 1, 1e-6f);
    ExpectSameRotation(memory->m_AvatarX.q, sampling_test::AboutY(0.3f));

    // No human and a root motion bone of -1: integrating such an avatar must leave its position at
    // 0.
    AvatarConstant* generic = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), allocator);
    AvatarRuntimeMemory* genericMemory = CreateAvatarMemory(*generic, allocator);
    AvatarOutput genericOutput;
    IntegrateAvatarRoot(*generic, *input, genericOutput, *genericMemory, *workspace);
    EXPECT_EQ(genericMemory->m_AvatarX.t.x, 0);
    // These come from the fixture's allocator, so they have to be released before TearDown checks
    // that nothing is live.
    DestroyAvatarMemory(genericMemory, allocator);
    DestroyAvatarConstant(generic, allocator);
}
