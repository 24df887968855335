#include "runtime/objects/ManagerSlots.h"

#include "runtime/objects/ObjectModelTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(ManagerSlots, ExpectedClassesComeFromTheRegistryAndDestroyedManagersLeaveTheirSlots)
{
    objects_test::StartObjectModel();
    InitManagerSlotClassIDs();
    const ManagerSlotTable& table = GetManagerSlotTable();
    EXPECT_EQ(table.classIDs[kPlayerSettingsSlot], 129);
    EXPECT_EQ(table.classIDs[kInputManagerSlot], 13);
    EXPECT_EQ(table.classIDs[kTimeManagerSlot], 5);
    EXPECT_EQ(table.classIDs[kDelayedCallManagerSlot], 98);
    EXPECT_EQ(table.classIDs[kNavMeshSettingsSlot], 196);
    EXPECT_STREQ(GetManagerSlotClassName(kScriptManagerSlot), "RiziManager");

    // One manager held in two slots: its destruction empties both and nothing else.
    Object* manager = Object::Produce(13, 0, kMemBaseObject, kCreateObjectDefault);
    Object* other = Object::Produce(5, 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerInSlot(kInputManagerSlot, manager);
    SetManagerInSlot(kTagManagerSlot, manager);
    SetManagerInSlot(kTimeManagerSlot, other);
    EXPECT_TRUE(IsManagerSlotFilled(kTagManagerSlot));
    DestroyObjectNow(manager);
    EXPECT_EQ(GetManagerInSlot(kInputManagerSlot), nullptr);
    EXPECT_FALSE(IsManagerSlotFilled(kTagManagerSlot));
    EXPECT_EQ(GetManagerInSlot(kTimeManagerSlot), other);
    DestroyObjectNow(other);
    EXPECT_EQ(GetManagerInSlot(kTimeManagerSlot), nullptr);
}
}
