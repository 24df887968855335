#include "runtime/physics2d/Physics2DWorld.h"

#include "runtime/physics2d/Physics2DTestSupport.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/PlayerLoop.h"

#include <gtest/gtest.h>

using physics2d_test::Physics2DFixture;

namespace
{
class Physics2DWorldTest : public Physics2DFixture
{
};

TEST_F(Physics2DWorldTest, TheFixedStepHookAdvancesTheWorld)
{
    b2World* world = GetPhysics2DWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(GetPhysics2DGroundBody(), nullptr);
    b2Body* box = CreateBox2DDynamicBox(world, Vector2f(0.0f, 3.0f), Vector2f(1.0f, 1.0f));
    ASSERT_NE(GetPlayerLoopHooks()[kHookFixedPhysics2D], nullptr);
    ASSERT_NE(GetPlayerLoopHooks()[kHookPhysics2DAfterFixedSteps], nullptr);
    for (int i = 0; i < 10; ++i)
        GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
    GetPlayerLoopHooks().Call(kHookPhysics2DAfterFixedSteps);
    EXPECT_EQ(GetPhysics2DManager()->GetFixedStepCount(), 10);
    EXPECT_LT(GetBox2DBodyPosition(box).y, 3.0f);
    EXPECT_EQ(GetBox2DBodyPosition(box).x, 0.0f);
}

TEST_F(Physics2DWorldTest, ALevelLoadReplacesOnlyAnEmptyWorld)
{
    b2World* world = GetPhysics2DWorld();
    // Anything besides the empty ground body keeps the world.
    CreateBox2DDynamicBox(world, Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f));
    GetEngineCallbackTable()[kLevelObjectsDestroyedCallbacks].InvokeAll();
    EXPECT_EQ(GetPhysics2DWorld(), world);

    StopPhysics2DModule();
    StartPhysics2DModule();
    world = GetPhysics2DWorld();
    settings->SetGravity(Vector2f(2.0f, 1.0f));
    GetEngineCallbackTable()[kLevelObjectsDestroyedCallbacks].InvokeAll();
    ASSERT_NE(GetPhysics2DWorld(), nullptr);
    EXPECT_EQ(GetBox2DBodyCount(GetPhysics2DWorld()), 1);
    EXPECT_EQ(GetBox2DGravity(GetPhysics2DWorld()), Vector2f(2.0f, 1.0f));
}

TEST_F(Physics2DWorldTest, StoppingRemovesTheHooksAndTheWorld)
{
    StopPhysics2DModule();
    EXPECT_EQ(GetPhysics2DWorld(), nullptr);
    EXPECT_EQ(GetPhysics2DManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopHooks()[kHookFixedPhysics2D], nullptr);
    StartPhysics2DModule();
    EXPECT_NE(GetPhysics2DWorld(), nullptr);
}
}
