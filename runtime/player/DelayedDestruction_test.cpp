/*
 * Checks delayed destruction against the player's clock and against single passes of the
 * delayed-call manager. Whole frames show that the object outlives its delay and then dies with
 * its child, while direct updates with chosen mode flags show which passes run the call. Objects
 * are followed by instance ID, since a pointer to a destroyed one can't be used.
 */
#include "runtime/player/DelayedDestruction.h"

#include "runtime/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

using namespace player_test;

namespace
{
class DelayedDestructionTest : public ::testing::Test, public PlayerFixture
{
protected:
    // Runs before the PlayerFixture base is destroyed, so calls a failed test left queued are
    // dropped first.
    ~DelayedDestructionTest() override { delayedCalls->Clear(); }

    static bool Alive(InstanceID id) { return Object::FindByInstanceID(id) != nullptr; }
};

TEST_F(DelayedDestructionTest, FiresAfterThePlayerTimeHasPassedNotBefore)
{
    Frame(8); // the clock running
    GameObject* doomed = objects_test::NewGameObjectWithTransform("doomed");
    GameObject* child = objects_test::NewGameObjectWithTransform("child", doomed);
    const InstanceID id = doomed->GetInstanceID();
    const InstanceID childID = child->GetInstanceID();
    const double due = time->GetCurTime() + 0.25;

    DestroyObjectDelayed(doomed, 0.25f);
    ASSERT_TRUE(Alive(id));
    double lastAlive = time->GetCurTime();
    double died = -1.0;
    // Brackets the moment of death between the last frame that saw the object alive and the first
    // that did not; 120 frames bound the wait.
    for (int frame = 0; frame < 120 && died < 0.0; ++frame)
    {
        Frame();
        if (Alive(id))
            lastAlive = time->GetCurTime();
        else
            died = time->GetCurTime();
    }
    ASSERT_GE(died, 0.0) << "never destroyed";
    EXPECT_LT(lastAlive, due);
    EXPECT_GE(died, due - 1e-4); // the due time is kept as a float
    EXPECT_FALSE(Alive(childID)); // destroyed with its hierarchy, as at once
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 0);
}

TEST_F(DelayedDestructionTest, ZeroDelayWaitsForTheNextPass)
{
    Frame();
    GameObject* doomed = objects_test::NewGameObject("doomed");
    const InstanceID id = doomed->GetInstanceID();
    DestroyObjectDelayed(doomed, 0.0f);
    EXPECT_TRUE(Alive(id));
    delayedCalls->Update(kRunStartupFrame | kEndOfFrame); // passes of other modes leave it
    EXPECT_TRUE(Alive(id));
    delayedCalls->Update(kRunDynamicFrameRate);
    EXPECT_FALSE(Alive(id));

    // A second object is needed because the first call is used up; this one shows the fixed-step
    // flag alone is enough.
    doomed = objects_test::NewGameObject("doomed in a fixed step");
    const InstanceID fixedID = doomed->GetInstanceID();
    DestroyObjectDelayed(doomed, 0.0f);
    delayedCalls->Update(kRunFixedFrameRate);
    EXPECT_FALSE(Alive(fixedID));
}

TEST_F(DelayedDestructionTest, ObjectsGoneMeanwhileAndNullAreLeftAlone)
{
    Frame();
    GameObject* early = objects_test::NewGameObject("destroyed early");
    DestroyObjectDelayed(early, 0.1f);
    DestroyObjectDelayed(nullptr, 0.1f);
    DestroyObjectNow(early);
    GameObject* bystander = objects_test::NewGameObject("bystander");
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    // Both calls must have left the queue although neither had an object to destroy.
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 0);
    EXPECT_TRUE(Alive(bystander->GetInstanceID()));
    DestroyObjectNow(bystander);
}
}
