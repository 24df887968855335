#pragma once
// The rigid body: a kit actor with a body that the colliders on its game object and
// below it put their shapes on. Here the body follows its transform (it is not
// simulated); the simulated body builds on this actor.
#include "runtime/objects/Component.h"
#include "runtime/physics/kit/PhysicsKit.h"

class Collider;
class Transform;

class Rigidbody : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 54;

    Rigidbody(MemoryLabel label, int mode);
    ~Rigidbody() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void Deactivate(int mode) override;

    // The actor in the physics scene, made when the game object is active; null otherwise.
    kit::Actor* GetActor() const { return m_Actor; }
    kit::Actor* EnsureActor();
    float GetMass() const { return m_Mass; }
    // The actor moves to the transform's pose.
    void TransformChanged(uint32_t mask);
    // The mass from the shapes (no simulation uses it yet).
    void UpdateMassDistribution() {}

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
    static void InitializeClass();

private:
    void ReleaseActor();
    // The colliders here and below that should be on this body and are not.
    void AttachColliders();
    Transform* GetTransformPtr() const;

    kit::Actor* m_Actor = nullptr;
    float m_Mass = 1.0f;
};
