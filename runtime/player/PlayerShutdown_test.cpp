// The player's shutdown closes what the persistent manager holds and destroys it.
#include "runtime/player/PlayerStartup.h"

#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/serialize/PersistentManager.h"

#include <gtest/gtest.h>

TEST(PlayerShutdown, DestroysThePersistentManager)
{
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    // Without the settings managers no script is asked; mode 0 leaves the engine's
    // managers alone.
    Object* settings = GetManagerInSlot(0);
    SetManagerInSlot(0, nullptr);
    const int pause = GetPlayerPauseState();
    const InstanceID highest = GetPersistentManager().InstanceIDForPathAndLocalID("shutdown-test-file", 1);

    EXPECT_TRUE(ShutdownPlayer(0, true));
    EXPECT_EQ(GetPersistentManagerIfCreated(), nullptr);

    // A manager made afterwards never repeats an id of the destroyed one.
    EXPECT_GT(GetPersistentManager().InstanceIDForPathAndLocalID("shutdown-test-file", 1), highest);
    ChangePlayerPauseState(pause);
    SetManagerInSlot(0, settings);
}
