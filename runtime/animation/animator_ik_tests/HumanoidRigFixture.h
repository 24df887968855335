/*
 * Prepares a humanoid for evaluation tests: SetUp reads the asset, borrows the avatar and human
 * from it and creates the blocks to fit that avatar. Tests then work on Local() and Pose()
 * directly. SetUp writes no starting pose, so a test has to fill in what it reads. TearDown
 * releases the blocks, checks the allocator and destroys the asset last, because avatar and human
 * belong to it.
 */
#pragma once
// The humanoid rig read from its avatar asset, with the runtime memory, input,
// workspace and output of one evaluation made on a counting allocator that must
// end empty.
#include "runtime/animation/Avatar.h"
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ControllerConstant.h"

#include <gtest/gtest.h>

namespace animator_ik
{
struct HumanoidRigFixture : ::testing::Test
{
    Avatar* asset = nullptr;
    kinetra::AvatarConstant* avatar = nullptr;
    kinetra::Human* human = nullptr;
    animator_eval::CountingAllocator allocator;
    kinetra::AvatarRuntimeMemory* memory = nullptr;
    kinetra::AvatarInput* input = nullptr;
    kinetra::AvatarWorkspace* workspace = nullptr;
    kinetra::AvatarOutput* output = nullptr;
    // Held by value and left default constructed by SetUp; it takes no part in the allocator
    // check.
    kinetra::ControllerConstant controller;

    void SetUp() override
    {
        asset = animator_test::Produce<Avatar>();
        animator_test::Read(*asset, animator_test::HumanoidAvatarStream("HumanoidAvatar"));
        // Dropping const lets tests change the avatar's constants; each test reads a new asset, so
        // edits do not carry over.
        avatar = const_cast<kinetra::AvatarConstant*>(asset->GetAsset());
        ASSERT_NE(avatar, nullptr);
        human = avatar->m_Human.Get();
        memory = kinetra::CreateAvatarMemory(*avatar, allocator);
        input = kinetra::CreateAvatarInput(*avatar, allocator);
        workspace = kinetra::CreateAvatarWorkspace(*avatar, allocator);
        output = kinetra::CreateAvatarOutput(*avatar, true, allocator);
    }
    void TearDown() override
    {
        kinetra::DestroyAvatarOutput(output, allocator);
        kinetra::DestroyAvatarInput(input, allocator);
        kinetra::DestroyAvatarMemory(memory, allocator);
        kinetra::DestroyAvatarWorkspace(workspace, allocator);
        EXPECT_TRUE(allocator.live.empty());
        DestroyObjectNow(asset);
    }
    kinetra::SkeletonPose& Local() { return *workspace->m_BodySkeletonPoseLocal; }
    // Valid only while the output has a full pose, as it is dereferenced unchecked.
    kinetra::HumanPose& Pose() { return *output->m_FullPose; }
    int32_t Node(uint32_t bone) { return human->m_HumanBoneIndex[bone]; }
};
} // namespace animator_ik
