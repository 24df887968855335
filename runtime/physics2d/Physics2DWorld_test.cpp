/*
 * Drives the running 2D physics module through the player-loop hooks and the engine callback
 * table, then checks the world, the manager and the message handler table for the effects. The
 * test bodies expect the module to be started before they begin, and those that stop it start it
 * again before they end. World and manager are reached through global getters, so a pointer taken
 * before a stop or a level load has to be fetched anew afterwards.
 */
#include "runtime/physics2d/Physics2DWorld.h"

#include "runtime/objects/MessageRegistry.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DTestSupport.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/PlayerLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
    // Only the direction of the fall is checked, so the result does not hang on the length of a
    // step.
    for (int i = 0; i < 10; ++i)
        GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
    // The pose pass must not count as a step: the count stays at 10, not 11.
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

    // The restart drops the box along with its world, leaving the ground body alone as the
    // replacement requires.
    StopPhysics2DModule();
    StartPhysics2DModule();
    world = GetPhysics2DWorld();
    // Set after the world was made, so the replacement has to read the settings as they are now.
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

namespace
{
using ColliderTransformMessagesTest = Physics2DWorldTest;

// The write-back switches the collider classes' transform handlers off in the message
// table and on again; the rigid body keeps its own, and a fixed step leaves them all on.
TEST_F(ColliderTransformMessagesTest, TheColliderClassesStopHearingTransformChangesAndHearThemAgain)
{
    Physics2DManager* manager = GetPhysics2DManager();
    ASSERT_NE(manager, nullptr);
    // A copy, since the getter returns a const reference and sorting makes the check independent
    // of collection order.
    std::vector<int> ids = manager->GetColliderClassIDs();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{58, 60, 61, 68}));
    MessageHandlerTable* table = GetMessageHandlerTable();
    ASSERT_NE(table, nullptr);
    const int message = kOnTransformChanged.messageID;
    // Reads the table at each call, so the same lambda serves before and after a switch.
    auto hears = [&](int classID) { return table->HasReceiveBit(classID, message); };
    for (int id : ids)
        ASSERT_TRUE(hears(id)) << id;
    ASSERT_TRUE(hears(Rigidbody2D::kClassID));

    manager->SetColliderTransformMessages(false);
    EXPECT_FALSE(manager->GetTransformMessagesEnabled());
    for (int id : ids)
        EXPECT_FALSE(hears(id)) << id;
    EXPECT_TRUE(hears(Rigidbody2D::kClassID));
    manager->SetColliderTransformMessages(true);
    EXPECT_TRUE(manager->GetTransformMessagesEnabled());
    for (int id : ids)
        EXPECT_TRUE(hears(id)) << id;

    // A class without a handler for the message is never made to hear it.
    constexpr int kGameObjectClass = 1;
    SetMessageHandlerEnabled(table, kGameObjectClass, message, true);
    EXPECT_FALSE(hears(kGameObjectClass));
    // 1 << 20 is 1048576, an id outside the table; the call has to return without touching it.
    SetMessageHandlerEnabled(table, 1 << 20, message, false);

    GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
    for (int id : ids)
        EXPECT_TRUE(hears(id)) << id;
}
}
