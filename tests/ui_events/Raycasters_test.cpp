// The physics raycasters on a test physics service: the cast through the event camera,
// hits nearest first, the camera's culling mask, the depth, and the sprite sorting of
// 2D hits in the event system's order.
#include "api/Camera.h"
#include "api/CommonClasses.h"
#include "api/Renderer.h"
#include "objrt/gc.h"
#include "objrt/reflection.h"
#include "tests/ui_events/UIEventsProbes.h"

#include <vector>

namespace ui_test
{
namespace
{
class PhysicsRaycasterTest : public UIEventsTest
{
protected:
    void SetUp() override
    {
        UIEventsTest::SetUp();
        m_System = Add<ES::EventSystem>(NewObject("system"));
        m_Physics = objrt::New<TestPhysics>();
        ES::PhysicsQueries::Install(m_Physics);
        m_Results = objrt::New<ES::EventSystem::ResultList>();
        m_Pointer = objrt::New<ES::PointerEventData>(m_System);
        // The fixture is native memory the collector does not scan: handles keep these alive.
        m_Roots = {objrt::Handle<System::Object>(m_Physics), objrt::Handle<System::Object>(m_Results),
                   objrt::Handle<System::Object>(m_Pointer)};
        m_Pointer->set_position(VE::Vector2{320, 480});
    }
    void TearDown() override
    {
        m_Roots.clear();
        UIEventsTest::TearDown();
    }
    Ref<VE::GameObject> Collider(const char* name, float distance, int layer = 0)
    {
        Ref<VE::GameObject> go = Script(NewObject(name));
        go->set_layer(layer);
        ES::PhysicsHit hit{};
        hit.gameObject = go;
        hit.distance = distance;
        m_Physics->m_Colliders->Add(hit);
        return go;
    }
    std::vector<std::string> Hits()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < m_Results->get_Count(); ++i)
            names.push_back(m_Results->get_Item(i).m_GameObject->get_name()->ToUtf8() + "@" +
                            std::to_string(static_cast<int>(m_Results->get_Item(i).index)));
        return names;
    }

    Ref<ES::EventSystem> m_System;
    Ref<TestPhysics> m_Physics;
    Ref<ES::EventSystem::ResultList> m_Results;
    Ref<ES::PointerEventData> m_Pointer;
    std::vector<objrt::Handle<System::Object>> m_Roots;
};

TEST_F(PhysicsRaycasterTest, HitsComeNearestFirstWithConsecutiveIndexes)
{
    ::GameObject* eye = NewObject("eye");
    Ref<VE::Camera> camera = Script(eye)->AddComponent<VE::Camera>();
    ASSERT_TRUE(camera);
    Ref<ES::PhysicsRaycaster> raycaster = Add<ES::PhysicsRaycaster>(eye);
    Collider("far", 3);
    Collider("near", 1);
    Collider("middle", 2);
    raycaster->Raycast(m_Pointer, m_Results);
    EXPECT_EQ(Hits(), (std::vector<std::string>{"near@0", "middle@1", "far@2"}));
    EXPECT_EQ(m_Results->get_Item(0).module, raycaster);
    EXPECT_EQ(m_Results->get_Item(0).distance, 1.0f);
}

TEST_F(PhysicsRaycasterTest, TheCameraDecidesTheDepthAndTheLayersThatCanBeHit)
{
    // No camera on the object and no main camera: no cast, the greatest depth.
    ::GameObject* blind = NewObject("blind");
    Ref<ES::PhysicsRaycaster> raycaster = Add<ES::PhysicsRaycaster>(blind);
    Collider("box", 1);
    EXPECT_EQ(raycaster->get_depth(), 16777215);
    EXPECT_EQ(raycaster->get_finalEventMask(), -1);
    raycaster->Raycast(m_Pointer, m_Results);
    EXPECT_TRUE(Hits().empty());

    // The main camera serves a raycaster without a camera of its own.
    ::GameObject* mainObject = NewObject("main");
    mainObject->SetTag(kMainCameraTag);
    Ref<VE::Camera> mainCamera = Script(mainObject)->AddComponent<VE::Camera>();
    ASSERT_TRUE(mainCamera);
    mainCamera->set_depth(-1.5f);
    EXPECT_EQ(raycaster->get_eventCamera(), mainCamera);
    EXPECT_EQ(raycaster->get_depth(), -1);

    // A layer outside the camera's culling mask is never hit, whatever the event mask.
    Collider("hidden", 1, 8);
    mainCamera->set_cullingMask(~(1 << 8));
    raycaster->set_eventMask(VE::LayerMask{-1});
    raycaster->Raycast(m_Pointer, m_Results);
    EXPECT_EQ(Hits(), std::vector<std::string>{"box@0"});
    EXPECT_EQ(m_Physics->m_LastMask, ~(1 << 8));
    raycaster->set_eventMask(VE::LayerMask{1 << 8});
    m_Results->Clear();
    raycaster->Raycast(m_Pointer, m_Results);
    EXPECT_TRUE(Hits().empty());
}

TEST_F(PhysicsRaycasterTest, ASpriteSortedInFrontGoesFirstWhateverTheDistance)
{
    ::GameObject* eye = NewObject("eye");
    Ref<VE::Camera> camera = Script(eye)->AddComponent<VE::Camera>();
    ASSERT_TRUE(camera);
    Add<ES::Physics2DRaycaster>(eye);
    Ref<VE::GameObject> front = Collider("front", 1);
    Ref<VE::GameObject> back = Collider("back", 1);
    front->get_transform()->set_position(VE::Vector3{0, 0, 9});
    back->get_transform()->set_position(VE::Vector3{0, 0, 1});
    Ref<VE::SpriteRenderer> sprite = front->AddComponent<VE::SpriteRenderer>();
    ASSERT_TRUE(sprite);
    sprite->set_sortingOrder(3);
    m_System->RaycastAll(m_Pointer, m_Results);
    EXPECT_EQ(Hits(), (std::vector<std::string>{"front@0", "back@1"}));
    // The distance is the camera's to the hit object's position.
    EXPECT_EQ(m_Results->get_Item(0).distance, 9.0f);
    EXPECT_EQ(m_Results->get_Item(0).sortingOrder, 3);

    // A disabled raycaster is not asked.
    for (int32_t i = 0; i < ES::RaycasterManager::GetRaycasters()->get_Count(); ++i)
        ES::RaycasterManager::GetRaycasters()->get_Item(i)->set_enabled(false);
    m_System->RaycastAll(m_Pointer, m_Results);
    EXPECT_TRUE(Hits().empty());
}

class PhysicsRaycasterMaskTest : public PhysicsRaycasterTest
{
};

// The event mask is a stored layer mask setting, every layer until it is set.
TEST_F(PhysicsRaycasterMaskTest, TheEventMaskIsAStoredLayerMaskOfEveryLayer)
{
    const objrt::FieldInfo* field =
        objrt::reflection::FindFieldInHierarchy(objrt::ClassOf<ES::PhysicsRaycaster>(), "m_EventMask");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type.klass, objrt::ClassOf<VE::LayerMask>());
    EXPECT_TRUE(field->HasAttribute(objrt::ClassOf<VE::SerializeField>()));
    Ref<ES::PhysicsRaycaster> raycaster = Add<ES::PhysicsRaycaster>(NewObject("caster"));
    EXPECT_EQ(raycaster->get_eventMask().get_value(), -1);
}
} // namespace
} // namespace ui_test
