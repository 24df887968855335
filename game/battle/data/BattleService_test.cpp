// The battle's shared context: the manager's pools and cameras looked up on each
// request, none outside a battle or once the manager is destroyed.
#include "api/Camera.h"
#include "api/VantaObject.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/CameraHandler.h"

namespace
{
using namespace game;
using objrt::Ref;
using System::String;

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class BattleServiceTest : public battle_units_test::BattleUnitsFixture
{
};

TEST_F(BattleServiceTest, TheManagersPartsAreFoundOnEachRequest)
{
    // No manager has been set yet, so the four lookups must come back empty instead of failing.
    Ref<BattleService> service = UlviBase::Service::Get<BattleService>();
    EXPECT_FALSE(service->get_battlePrefabPool());
    EXPECT_FALSE(service->get_resourcePool());
    EXPECT_FALSE(service->get_cameraVibrationControl());
    EXPECT_FALSE(service->get_battleCamera());

    Ref<VantaEngine::GameObject> manager = objrt::New<VantaEngine::GameObject>(String::NewUtf8("BattleManager"));
    service->set_battleManager(manager);
    Ref<BattlePrefabPool> pool = manager->AddComponent<BattlePrefabPool>();
    Ref<NonLoopResourcePool> resources = manager->AddComponent<NonLoopResourcePool>();
    // Raw pointers are compared, so the test asks for the very same component, not an equal one.
    EXPECT_EQ(service->get_battlePrefabPool().Get(), pool.Get());
    EXPECT_EQ(service->get_resourcePool().Get(), resources.Get());
    // The pools are found while the CameraHandler is still missing, so the camera lookups fail on
    // their own.
    EXPECT_FALSE(service->get_cameraVibrationControl());
    EXPECT_FALSE(service->get_battleCamera());

    Ref<CameraHandler> cameras = manager->AddComponent<CameraHandler>();
    // The handler exists now but has no 3D camera yet.
    EXPECT_FALSE(service->get_battleCamera());
    Ref<VantaEngine::GameObject> container = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Cameras"));
    cameras->set_cameraContainer(container);
    // The container is set but carries no CameraVibration. Adding one makes the next request
    // succeed, which shows that the earlier miss was not remembered.
    EXPECT_FALSE(service->get_cameraVibrationControl());
    Ref<CameraVibration> shake = container->AddComponent<CameraVibration>();
    EXPECT_EQ(service->get_cameraVibrationControl().Get(), shake.Get());
    // The camera lives on an object of its own, and that object is the expected result.
    Ref<VantaEngine::GameObject> eye = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Camera3D"));
    cameras->set_camera3D(eye->AddComponent<VantaEngine::Camera>());
    EXPECT_EQ(service->get_battleCamera().Get(), eye.Get());

    // The centre of units' stop points, on the manager's terrain.
    manager->AddComponent<TerrainHandler>();
    // Units at x 1 and 3, both at z 2, have their centre at x (1 + 3) / 2 = 2 and z 2.
    Ref<MorvaUtility::Units> units = objrt::New<MorvaUtility::Units>();
    for (float x : {1.0f, 3.0f})
    {
        Ref<VantaEngine::GameObject> unit = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Unit"));
        unit->get_transform()->set_position(VantaEngine::Vector3(x, 0.0f, 2.0f));
        units->Add(unit);
    }
    const VantaEngine::Vector3 centre = MorvaUtility::calculateAOEActionPos(units);
    EXPECT_EQ(centre.x, 2.0f);
    EXPECT_EQ(centre.z, 2.0f);

    // The service still holds its reference to the manager. The lookups must treat the destroyed
    // object as missing although nobody cleared the reference.
    VantaEngine::Object::DestroyImmediate(manager);
    EXPECT_FALSE(service->get_battlePrefabPool());
    EXPECT_FALSE(service->get_resourcePool());
    EXPECT_FALSE(service->get_cameraVibrationControl());
    EXPECT_FALSE(service->get_battleCamera());
}
}
