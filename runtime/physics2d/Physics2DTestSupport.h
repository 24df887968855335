#pragma once
// The object model started with the 2D physics classes, the settings made from code in
// their slot, and a world emptied for every test.
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/player/PlayerStartup.h"

#include <gtest/gtest.h>

namespace physics2d_test
{
class Physics2DFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static bool s_Added = false;
        if (!s_Added)
        {
            AddClassRegistration(&RegisterPhysics2DClasses);
            s_Added = true;
        }
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        // A fresh world for every test: the module restarted.
        StopPhysics2DModule();
        StartPhysics2DModule();
        settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        settings->PostLoad(0);
        SetManagerInSlot(kPhysics2DSettingsSlot, settings);
    }
    void TearDown() override
    {
        DestroyObjectNow(settings);
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        StopPhysics2DModule();
        StartPhysics2DModule();
    }

    Physics2DSettings* settings = nullptr;
};
}
