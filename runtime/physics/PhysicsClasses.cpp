// The physics module's classes, registered in the module's order.
#include "runtime/objects/ClassRegistration.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Cloth.h"
#include "runtime/physics/ClothRenderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/ConfigurableJoint.h"
#include "runtime/physics/ConstantForce.h"
#include "runtime/physics/Joint.h"
#include "runtime/physics/PhysicMaterial.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/TerrainCollider.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/player/EngineModules.h"

namespace
{
// A real function with an empty body, so the module entry can hold a callable pointer for its
// early hook instead of a null one.
void DoNothing()
{
}

// The module's entry in the optional-module list: its classes, and an early hook that
// does nothing.
void RegisterPhysicsModule()
{
    // Building the entry only takes the two addresses and runs neither function. Both have the
    // same signature, so swapping them would still compile; the class registration must stay first
    // and the hook second.
    RegisterOptionalModule(OptionalModuleEntry{&RegisterPhysicsClasses, &DoNothing});
}
} // namespace

// First link of the chain: it passes on the address of RegisterPhysicsModule, which in turn passes
// on RegisterPhysicsClasses, where the class callbacks are finally registered.
void InstallPhysicsModule()
{
    // RegisterPhysicsModule has internal linkage, so code outside this file can reach it only
    // through the pointer given here.
    SetOptionalModuleRegistration(kPhysicsModule, &RegisterPhysicsModule);
}

// Rigidbody's entry stands for the whole list: if it already has a register callback, every call
// below is skipped. An entry without that callback does not count as registered. Registering
// Rigidbody alone elsewhere beforehand would therefore leave the other physics classes out.
void RegisterPhysicsClasses()
{
    // Once: the module list and a direct class registration may both ask.
    if (const ClassCallbacks* known = GetClassCallbacks(Rigidbody::kClassID); known && known->registerClass)
        return;
    // The arguments after the class ID go by position: register, initialize, a slot that is null
    // in every call here, then cleanup. A null says the class supplies no callback for that slot.
    RegisterClassCallbacks(Rigidbody::kClassID, &Rigidbody::RegisterClass, &Rigidbody::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(PhysicsManager::kClassID, &PhysicsManager::RegisterClass, &PhysicsManager::InitializeClass,
                           nullptr, &PhysicsManager::CleanupClass);
    RegisterClassCallbacks(Collider::kClassID, &Collider::RegisterClass, &Collider::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(Joint::kClassID, &Joint::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(HingeJoint::kClassID, &HingeJoint::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MeshCollider::kClassID, &MeshCollider::RegisterClass, &MeshCollider::InitializeClass,
                           nullptr, nullptr);
    // BoxCollider converts to Collider, so if it declares no InitializeClass of its own, naming
    // one here would pick Collider's by inheritance and register that function twice.
    RegisterClassCallbacks(BoxCollider::kClassID, &BoxCollider::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ConstantForce::kClassID, &ConstantForce::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(PhysicMaterial::kClassID, &PhysicMaterial::RegisterClass, &PhysicMaterial::InitializeClass,
                           nullptr, nullptr);
    RegisterClassCallbacks(SphereCollider::kClassID, &SphereCollider::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(CapsuleCollider::kClassID, &CapsuleCollider::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(FixedJoint::kClassID, &FixedJoint::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(RaycastCollider::kClassID, &RaycastCollider::RegisterClass,
                           &RaycastCollider::InitializeClass, nullptr, nullptr);
    // Each class here that gives a cleanup also gives an initialize, but not the reverse: Collider
    // and PhysicMaterial, for example, only initialize.
    RegisterClassCallbacks(CharacterController::kClassID, &CharacterController::RegisterClass,
                           &CharacterController::InitializeClass, nullptr, &CharacterController::CleanupClass);
    RegisterClassCallbacks(CharacterJoint::kClassID, &CharacterJoint::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(SpringJoint::kClassID, &SpringJoint::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(WheelCollider::kClassID, &WheelCollider::RegisterClass, &WheelCollider::InitializeClass,
                           nullptr, &WheelCollider::CleanupClass);
    RegisterClassCallbacks(ConfigurableJoint::kClassID, &ConfigurableJoint::RegisterClass,
                           &ConfigurableJoint::InitializeClass, nullptr, &ConfigurableJoint::CleanupClass);
    RegisterClassCallbacks(Cloth::kClassID, &Cloth::RegisterClass, &Cloth::InitializeClass, nullptr,
                           &Cloth::CleanupClass);
    RegisterClassCallbacks(InteractiveCloth::kClassID, &InteractiveCloth::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ClothRenderer::kClassID, &ClothRenderer::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(SkinnedCloth::kClassID, &SkinnedCloth::RegisterClass, nullptr, nullptr, nullptr);
    // A class added to the list belongs below the guard like this one, so that a second call skips
    // it too.
    RegisterClassCallbacks(TerrainCollider::kClassID, &TerrainCollider::RegisterClass,
                           &TerrainCollider::InitializeClass, nullptr, &TerrainCollider::CleanupClass);
}
