#pragma once
// The rigid body component: one Box2D body in the 2D world while its game object is
// active, made from its settings and its transform's pose, with a mass that is always
// its own m_Mass. The 2D physics manager writes the body's pose back after each step.
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Component.h"

#include <cstdint>

class b2Body;

class Rigidbody2D : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 50;
    static constexpr int kMaxDepth = 63;

    Rigidbody2D(MemoryLabel label, int mode);
    ~Rigidbody2D() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    void PostLoad(int mode) override;
    void Deactivate(int mode) override;

    // The body, made when there is none (null without an active game object or world).
    b2Body* CreateBody();
    void DestroyBody(int mode);
    b2Body* GetBody() const { return m_Body; }

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetGravityScale() const { return m_GravityScale; }
    // Clamped; a body is told and, for a value other than 0, woken.
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    bool GetFixedAngle() const { return m_FixedAngle; }
    // The body's mass data from m_Mass (after every recomputation of Box2D's own).
    void UpdateMass();

    bool IsSleeping() const;
    // Hierarchy depth of the transform (ancestors), at most 63.
    int GetDepth() const { return m_Depth; }
    // The body's pose into the transform: x and y from the body, the transform's z kept,
    // its turn about z replaced by the body's angle and its tilt kept.
    void WritePoseToTransform();

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_LinearDrag, "m_LinearDrag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_GravityScale, "m_GravityScale");
        transfer.Transfer(m_FixedAngle, "m_FixedAngle");
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        transfer.Transfer(m_SleepingMode, "m_SleepingMode");
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
        transfer.Align();
    }

    static void RegisterClass();
    static void InitializeClass();
    // Moved or turned by something other than physics: the body follows (a teleport).
    void TransformChanged(uint32_t mask);

    // Public for the tests that set fields directly.
    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_FixedAngle = false;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    uint8_t m_SleepingMode = 1;
    uint8_t m_CollisionDetection = 0;

private:
    // Hierarchy depth of the transform, clamped.
    int ComputeDepth() const;

    b2Body* m_Body = nullptr;
    int m_Depth = 0;
    bool m_WritingTransform = false;
};
