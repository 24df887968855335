#pragma once
// The 2D physics settings (manager slot 16): gravity, the default surface material, the
// solver's iteration counts and tuning values, the query flags and the layer collision
// matrix; and the surface material asset of 2D colliders.
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/GameManager.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>

// Friction and bounciness of the 2D colliders that use it.
class PhysicsMaterial2D : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 62;

    PhysicsMaterial2D(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;

    float GetFriction() const { return m_Friction; }
    float GetBounciness() const { return m_Bounciness; }
    void SetFriction(float friction) { m_Friction = friction; }
    void SetBounciness(float bounciness) { m_Bounciness = bounciness; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Friction, "friction", 0x800);
        transfer.Transfer(m_Bounciness, "bounciness", 0x800);
    }

    static void RegisterClass();

private:
    float m_Friction = 0.4f;
    float m_Bounciness = 0.0f;
};

// The process-wide solver variables, written from the settings. Degrees are radians here.
struct Physics2DSolverVariables
{
    float linearSlop;
    float velocityThreshold;
    float maxLinearCorrection;
    float maxAngularCorrection;
    float maxTranslation;
    float maxTranslationSquared;
    float maxRotation;
    float maxRotationSquared;
    float baumgarte;
    float toiBaumgarte;
    float timeToSleep;
    float linearSleepTolerance;
    float angularSleepTolerance;
};
Physics2DSolverVariables& GetPhysics2DSolverVariables();

class Physics2DSettings : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 19;
    static constexpr int kLayerCount = 32;

    Physics2DSettings(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    void PostLoad(int mode) override;

    // The world's gravity := m_Gravity; a gravity other than (0, 0) wakes every dynamic
    // body that gravity moves.
    void ApplyGravity();
    // The thirteen solver variables from the fields.
    void ApplySolverSettings();
    // True when layers a and b do not collide; layers outside 0..31 log and collide.
    bool GetIgnoreLayerCollision(int a, int b) const;

    const Vector2f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector2f& gravity) { m_Gravity = gravity; }
    const PPtr<PhysicsMaterial2D>& GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(const PPtr<PhysicsMaterial2D>& material) { m_DefaultMaterial = material; }
    int GetVelocityIterations() const { return m_VelocityIterations; }
    int GetPositionIterations() const { return m_PositionIterations; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    bool GetRaycastsStartInColliders() const { return m_RaycastsStartInColliders; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    DynamicArray<uint32_t>& GetLayerCollisionMatrix() { return m_LayerCollisionMatrix; }

    static constexpr uint32_t kMetaVector = 0x200000;
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Gravity, "m_Gravity", kMetaVector);
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
        transfer.Transfer(m_PositionIterations, "m_PositionIterations");
        transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
        transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
        transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
        transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
        transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
        transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
        transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
        transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
        transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
        transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
        transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
        transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
        transfer.Transfer(m_RaycastsStartInColliders, "m_RaycastsStartInColliders");
        transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    }

    static void RegisterClass();
    // The module's start (and the field's old name), and its stop.
    static void InitializeClass();
    static void CleanupClass();

    // Public for the tests that set fields directly.
    DynamicArray<uint32_t> m_LayerCollisionMatrix{kMemPhysics};
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    Vector2f m_Gravity{0.0f, -9.81f};
    int m_VelocityIterations = 8;
    int m_PositionIterations = 3;
    float m_VelocityThreshold = 1.0f;
    float m_MaxLinearCorrection = 0.2f;
    float m_MaxAngularCorrection = 8.0f;
    float m_MaxTranslationSpeed = 100.0f;
    float m_MaxRotationSpeed = 360.0f;
    float m_MinPenetrationForPenalty = 0.01f;
    float m_BaumgarteScale = 0.2f;
    float m_BaumgarteTimeOfImpactScale = 0.75f;
    float m_TimeToSleep = 0.5f;
    float m_LinearSleepTolerance = 0.01f;
    float m_AngularSleepTolerance = 2.0f;
    bool m_RaycastsHitTriggers = true;
    bool m_RaycastsStartInColliders = true;
    bool m_ChangeStopsCallbacks = false;

private:
    void SetDefaults();
    void FillLayerCollisionMatrix();
};

// The settings in manager slot 16, or null.
Physics2DSettings* GetPhysics2DSettings();

// The module's classes, in registration order (settings, material; the components are
// placeholders until they are built).
void RegisterPhysics2DClasses();
