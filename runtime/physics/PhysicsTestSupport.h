/*
 * Gives tests a scene in which physics objects can be made and queried from code. The suite set-up
 * registers the physics classes, the per-test set-up restarts the kit and puts a fresh manager in
 * its slot, and the tear-down undoes this in turn. Helpers then build colliders and rays.
 */
#pragma once
// A scene with the physics classes, the kit restarted for every test and a physics
// manager made from code in its slot.
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/player/EngineModules.h"
#include "runtime/render/SceneTestFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using vanta::test::LogCapture;
using vanta::test::LoggedMessage;

namespace physics_test
{
class PhysicsFixture : public render_test::SceneFixture
{
protected:
    static void SetUpTestSuite()
    {
        // Several suites may share this fixture and the set-up runs for each, so the flag keeps
        // the registration from being added twice in one process.
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterPhysicsClasses);
        s_Added = true;
        SceneFixture::SetUpTestSuite();
    }
    void SetUp() override
    {
        SceneFixture::SetUp();
        SetPhysicsKitStartFailsForTesting(false);
        RestartPhysicsForTesting();
        manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, manager);
        manager->PostLoad(0);
    }
    void TearDown() override
    {
        // The base tears down while the manager is still in its slot; the slot is emptied before
        // the manager is destroyed, so it does not keep a dead pointer.
        SceneFixture::TearDown();
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DestroyObjectNow(manager);
        SetPhysicsKitStartFailsForTesting(false);
        RestartPhysicsForTesting();
    }

    // An active object at the position with a collider of the class.
    template <class T>
    T* Collide(const char* name, const Vector3f& position, int layer = 0, GameObject* parent = nullptr)
    {
        GameObject* gameObject = NewObject(name, position, layer);
        if (parent)
            gameObject->GetTransformComponent()->SetParent(parent->GetTransformComponent(), true);
        T* collider = Add<T>(*gameObject);
        // Activation comes last, with parent and collider already in place.
        gameObject->Activate();
        return collider;
    }
    BoxCollider* Box(const char* name, const Vector3f& position, const Vector3f& size = Vector3f(1, 1, 1),
                     int layer = 0)
    {
        BoxCollider* box = Collide<BoxCollider>(name, position, layer);
        box->SetSize(size);
        return box;
    }
    // Looks along +z from z = -10: a unit box centred on the origin is hit at z = -0.5, 9.5 away.
    static Ray Forward(float x = 0.0f, float y = 0.0f) { return Ray{Vector3f(x, y, -10.0f), Vector3f(0, 0, 1)}; }

    PhysicsManager* manager = nullptr;
};
}
