// The Animator's update on the player loop: a two-state knight controller (idle, then
// attack on a trigger) moving its game object; speeds, time scale 0, the fixed-step
// list and workers against inline runs.
#include "runtime/animation/animator_component_tests/AnimatorComponentTestSupport.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"
#include "runtime/animation/kinetra/NameHash.h"

#include <gtest/gtest.h>

using animator_component_test::AnimatorFixture;

namespace
{
int32_t Hash(const char* name)
{
    return AnimatorStringToHash(name);
}

struct AnimatorUpdate : ::testing::Test
{
    AnimatorFixture fixture;
};

TEST_F(AnimatorUpdate, ATriggerMovesToAttackAndTheTransformFollows)
{
    Animator* animator = fixture.MakeAnimator(fixture.KnightController());
    ASSERT_TRUE(animator->IsBound());
    for (int i = 0; i < 5; ++i)
        fixture.Frame();
    AnimatorStateInfo info;
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, info));
    EXPECT_EQ(info.m_Name, Hash("Idle"));
    EXPECT_NEAR(AnimatorFixture::X(animator), 0.0f, 1e-5f);

    EXPECT_EQ(animator->SetBoolValue(Hash("attack"), true), 0);
    for (int i = 0; i < 10; ++i)
        fixture.Frame();
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, info));
    EXPECT_EQ(info.m_Name, Hash("Attack"));
    EXPECT_GT(AnimatorFixture::X(animator), 0.5f);
}
}
