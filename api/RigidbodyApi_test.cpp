// Physics reached from scripts: a rigid body while its game object is inactive (its actor
// waits in the inactive scene, so velocities and forces set then are kept for
// reactivation), and a ray against one collider.
#include "api/Physics.h"
#include "objrt/rooted.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using objrt::Ref;
namespace VE = VantaEngine;

// The engine's own script classes and this test's assembly; the registry is given both names
// before its PostLoad.
const std::vector<std::string> kAssemblies = {"VantaEngine.dll", "api-tests.dll"};

class ScriptRigidbodyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown undoes these steps in reverse: game objects first, then the physics manager,
        // the script registry and last the player.
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(kAssemblies);
        m_Registry->PostLoad(0);
        // Physics is restarted here and again in TearDown, so no test starts with scenes or actors
        // left by an earlier one.
        RestartPhysicsForTesting();
        m_Physics = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Physics->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, m_Physics);
        m_Physics->PostLoad(0);
    }
    void TearDown() override
    {
        // Bodies and colliders go while the physics manager still exists. Ids are kept instead of
        // pointers, so an object that is already gone is looked up as null and skipped.
        for (InstanceID id : m_GameObjects)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        // The slot is emptied before the manager is destroyed, so that it never holds a deleted
        // object.
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DestroyObjectNow(m_Physics);
        RestartPhysicsForTesting();
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    // A game object with a body added from code, left inactive.
    Rigidbody* InactiveBody(const char* name)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name, nullptr);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        std::string error;
        auto* body = static_cast<Rigidbody*>(
            AddComponentWithRequirements(*gameObject, Rigidbody::kClassID, nullptr, &error));
        // A fatal ASSERT needs a void function, so a refusal is only recorded here and the caller
        // has to check for null.
        EXPECT_EQ(error, "");
        return body;
    }

    // The wrapper through which script code reaches the body. Calls on it take the script API,
    // calls on the Rigidbody pointer go to the engine directly, and the test mixes both on one
    // body.
    static Ref<VE::Rigidbody> Script(Rigidbody* body)
    {
        return Ref<VE::Rigidbody>::FromRaw(GetScriptingWrapper(body));
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    PhysicsManager* m_Physics = nullptr;
    std::vector<InstanceID> m_GameObjects;
};

// Compares each component by itself with a tolerance of 0.0001; a component that is not a number
// makes it false.
bool Near(const VE::Vector3& v, float x, float y, float z)
{
    return std::abs(v.x - x) < 1e-4f && std::abs(v.y - y) < 1e-4f && std::abs(v.z - z) < 1e-4f;
}

TEST_F(ScriptRigidbodyTest, AnInactiveBodyKeepsWhatScriptsSetAndTakesItBackOnActivation)
{
    Rigidbody* body = InactiveBody("waiting");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_FALSE(body->IsInPhysicsScene());
    Ref<VE::Rigidbody> script = Script(body);
    ASSERT_TRUE(script);
    script->set_velocity(VE::Vector3(1, 2, 3));
    EXPECT_TRUE(Near(script->get_velocity(), 1, 2, 3));
    // An impulse of 2 on the default mass of 1 adds 2 to x.
    VE::Vector3 impulse(2, 0, 0);
    script->AddForce(impulse, VE::ForceMode::Impulse);
    body->SetAngularVelocity(Vector3f(0, 0.5f, 0));

    body->GetGameObject().Activate();
    EXPECT_TRUE(body->IsInPhysicsScene());
    // x is the 1 that was set plus the 2 from the impulse; y and z are as set. The test runs no
    // frames, so gravity gets no step in which to change y.
    EXPECT_TRUE(Near(script->get_velocity(), 3, 2, 3));
    EXPECT_EQ(body->GetAngularVelocity(), Vector3f(0, 0.5f, 0));

    // Deactivated and re-activated, the body keeps its velocity; one set meanwhile wins.
    body->GetGameObject().Deactivate(0);
    EXPECT_FALSE(body->IsInPhysicsScene());
    EXPECT_TRUE(Near(script->get_velocity(), 3, 2, 3));
    script->set_velocity(VE::Vector3(0, 0, -4));
    body->GetGameObject().Activate();
    EXPECT_TRUE(body->IsInPhysicsScene());
    EXPECT_TRUE(Near(script->get_velocity(), 0, 0, -4));
}

TEST_F(ScriptRigidbodyTest, ARayAgainstOneColliderNamesTheColliderCalledOn)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("box", nullptr);
    // Noted before the first ASSERT, so TearDown destroys the object even when the test stops
    // early.
    m_GameObjects.push_back(gameObject->GetInstanceID());
    gameObject->Activate();
    std::string error;
    Component* box = AddComponentWithRequirements(*gameObject, BoxCollider::kClassID, nullptr, &error);
    ASSERT_EQ(error, "");
    auto script = Ref<VE::Collider>::FromRaw(GetScriptingWrapper(box));
    ASSERT_TRUE(script);
    VE::RaycastHit hit{};
    ASSERT_TRUE(script->Raycast(VE::Ray(VE::Vector3(0, 0, -10), VE::Vector3(0, 0, 2)), hit, 100.0f));
    // An engine object has one wrapper, so comparing the raw pointers is enough to show that it is
    // the same collider.
    EXPECT_EQ(hit.get_collider().Raw(), script.Raw());
    // From z = -10 to the near face of the default unit box at z = -0.5 is 9.5. The direction has
    // length 2, so a distance counted in multiples of it would have been 4.75.
    EXPECT_NEAR(hit.m_Distance, 9.5f, 1e-4f);
    // Missing it, or with no direction, leaves the hit without a collider.
    VE::RaycastHit miss{};
    // At x = 5 the ray passes beside the box, which reaches only to x = 0.5.
    EXPECT_FALSE(script->Raycast(VE::Ray(VE::Vector3(5, 0, -10), VE::Vector3(0, 0, 1)), miss, 100.0f));
    EXPECT_FALSE(miss.get_collider());
    VE::Vector3 origin(0, 0, -10), none(0, 0, 0);
    // The internal call is used directly, so the zero direction arrives as it is and not by way of
    // a Ray.
    EXPECT_FALSE(script->INTERNAL_CALL_Internal_Raycast(origin, none, miss, 100.0f));
    EXPECT_FALSE(miss.get_collider());
}
}
