// Animation states: fades, wrapping, stopping at either end, invalid wrap modes.
#include "runtime/animation/legacy/tests/LegacyAnimationTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using legacy_animation_test::LegacyFixture;
using vanta::test::LogCapture;

// The states under test are locals initialised from the shared clip. They take owner only as an
// argument of their update, so no player frame moves them.
class AnimationStateTest : public ::testing::Test
{
protected:
    LegacyFixture fixture;
    // A one-second clip (x from 0 to 1).
    AnimationClip* clip = fixture.SlideClip("Clip", 0.0f, 1.0f);
    Animation* owner = fixture.MakeAnimation({clip});
};

TEST_F(AnimationStateTest, AFadeTowardTheCurrentWeightEndsAtOnceAndASlowerFadeKeepsTheFasterOne)
{
    AnimationState state;
    state.Init("Clip", clip, 0.0, kWrapLoop, false);
    state.SetWeightImmediate(0.5f, false);
    state.SetWeightTarget(0.5f, 1.0f, false);
    // The weight is already at its target, so the speed is a large constant, not a distance over a
    // length, and one tiny update ends the fade.
    EXPECT_EQ(state.GetFadeSpeed(), 100000.0f);
    state.UpdateFading(0.001f, false);
    EXPECT_FALSE(state.HasFlag(AnimationState::kFading));
    EXPECT_EQ(state.GetWeight(), 0.5f);

    state.SetWeightImmediate(0.0f, false);
    state.SetWeightTarget(1.0f, 0.1f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 10.0f);
    state.SetWeightTarget(1.0f, 1.0f, false);
    // The first fade covers 1.0 in 0.1 s, a speed of 10. The second would need only 1, so 10
    // stays.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 10.0f);
    // Toward another target the new speed applies.
    state.SetWeightTarget(0.5f, 1.0f, false);
    // The weight is still 0, as no update ran: 0.5 in 1 s gives 0.5.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 0.5f);
}

TEST_F(AnimationStateTest, SetTimePastTheEndWrapsByMode)
{
    const struct
    {
        int mode;
        // At 2.5 in a one-second clip, a loop is half way through its third lap, ping-pong runs
        // forwards again, and the default mode leaves the time unwrapped.
        float expected;
    } cases[] = {{kWrapLoop, 0.5f}, {kWrapOnce, 1.0f}, {kWrapDefault, 2.5f}, {kWrapPingPong, 0.5f},
                 {kWrapClampForever, 1.0f}};
    for (const auto& c : cases)
    {
        AnimationState state;
        state.Init("Clip", clip, 0.0, c.mode, false);
        state.SetTime(2.5f);
        EXPECT_FLOAT_EQ(state.GetWrappedTime(), c.expected) << c.mode;
        EXPECT_EQ(state.GetTime(), 2.5) << c.mode;
    }
}

TEST_F(AnimationStateTest, AReversedOnceStateStopsAtTheStart)
{
    AnimationState state;
    state.Init("Clip", clip, 0.0, kWrapOnce, false);
    state.SetEnabled(true);
    state.SetWeightImmediate(1.0f, false);
    state.SetTime(0.5f);
    state.SetSpeed(-1.0f);
    EXPECT_EQ(state.GetStopTime(), 0.0f);
    EXPECT_EQ(state.UpdateAnimationState(0.25, *owner), 0);
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.25f);
    // The 0.5 s since the last update would take the time from 0.25 to -0.25. That passes the
    // start, so the state stops there with time and weight 0.
    EXPECT_EQ(state.UpdateAnimationState(0.75, *owner), 1);
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_EQ(state.GetTime(), 0.0);
    EXPECT_EQ(state.StopWrappedTime(), 0.0f);
}

TEST_F(AnimationStateTest, AnInvalidWrapModeLogsOnlyWhileTimeMovesAndAdvancesAsDefault)
{
    LogCapture log;
    AnimationState state;
    state.Init("Clip", clip, 0.0, 3, false);
    state.SetEnabled(true);
    state.UpdateAnimationState(0.25, *owner);
    state.UpdateAnimationState(0.5, *owner);
    EXPECT_EQ(log.CountMessages("Unknown wrapMode"), 2);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5f);
    state.SetSpeed(0.0f);
    state.UpdateAnimationState(1.0, *owner);
    // With speed 0 the time stands still, so the third update adds no message.
    EXPECT_EQ(log.CountMessages("Unknown wrapMode"), 2);
}

TEST_F(AnimationStateTest, StopKeepsTheWeightAndAClipChangeAsksForARebind)
{
    AnimationState state;
    state.Init("Clip", clip, 0.0, kWrapLoop, false);
    // Taking the dirty bits clears them, so the later check sees only what the clip change set.
    EXPECT_EQ(state.TakeDirty(), 3);
    state.SetEnabled(true);
    state.SetWeightImmediate(0.7f, false);
    state.SetTime(0.4f);
    state.Stop();
    EXPECT_EQ(state.GetWeight(), 0.7f);
    EXPECT_EQ(state.GetTime(), 0.0);
    // The clip's post-load tells its users.
    LegacyFixture::AddFloat(*clip, "", 4, "m_LocalScale.x", legacy_animation_test::FloatKeys({{0, 1}, {2, 2}}));
    EXPECT_EQ(state.TakeDirty(), AnimationState::kDirtyRebind);
    EXPECT_FLOAT_EQ(state.GetClipEnd(), 2.0f);
}
}
