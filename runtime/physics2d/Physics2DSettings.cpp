/*
 * Holds the project-wide 2D physics settings and the 2D surface material, and hands the module's
 * classes to the class registry. The settings object is the editable source, while the solver
 * reads a separate global block of variables in its own units. Construction, Reset and PostLoad
 * copy the members into that block, so changing a member alone does not reach it. PostLoad also
 * passes gravity to the world if there is one. The layer matrix is read directly from the object
 * whenever a layer pair is checked, and the class callbacks start and stop the physics module.
 */
#include "runtime/physics2d/Physics2DSettings.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/Joint2D.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Angles are held in degrees in the settings and in radians in the solver block; 8 degrees becomes
// about 0.14.
constexpr float kDegreesToRadians = 0.017453292f;

// The range, with NaN taken to the lower end.
float Clamp(float value, float low, float high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

// The defaults' values until a settings object writes its own (a world may be stepped
// without one).
Physics2DSolverVariables g_SolverVariables = {
    0.01f, 1.0f, 0.2f, 8.0f * kDegreesToRadians, 100.0f, 10000.0f, 360.0f * kDegreesToRadians,
    (360.0f * kDegreesToRadians) * (360.0f * kDegreesToRadians), 0.2f, 0.75f, 0.5f, 0.01f, 2.0f * kDegreesToRadians};
}

// Gives out the shared block itself, not a copy. Anything written through the reference lasts
// until the next ApplySolverSettings, which assigns these fields again.
Physics2DSolverVariables& GetPhysics2DSolverVariables()
{
    return g_SolverVariables;
}

// ---------------------------------------------------------------------------
// PhysicsMaterial2D

PhysicsMaterial2D::PhysicsMaterial2D(MemoryLabel label, int mode) : NamedObject(label, mode)
{
}

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    m_Friction = 0.4f;
    m_Bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Negative or NaN values become 0. Bounciness has the same wide upper limit, so values above 1
    // are kept.
    m_Friction = Clamp(m_Friction, 0.0f, 100000.0f);
    m_Bounciness = Clamp(m_Bounciness, 0.0f, 100000.0f);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

void PhysicsMaterial2D::RegisterClass()
{
    RegisterClassRecordOf<PhysicsMaterial2D>("PhysicsMaterial2D", false);
}

// ---------------------------------------------------------------------------
// Physics2DSettings

Physics2DSettings::Physics2DSettings(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
    // The defaults must be set first, because ApplySolverSettings copies the members into the
    // global block. Constructing any settings object therefore replaces the solver values in use.
    SetDefaults();
    ApplySolverSettings();
    FillLayerCollisionMatrix();
}

// The solver-related numbers are repeated, already converted, in the initial value of
// g_SolverVariables. Change both together, or a world stepped without a settings object will
// behave differently from one with default settings.
void Physics2DSettings::SetDefaults()
{
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_RaycastsHitTriggers = true;
    m_RaycastsStartInColliders = true;
    m_ChangeStopsCallbacks = false;
}

void Physics2DSettings::FillLayerCollisionMatrix()
{
    // Rows already present keep their bits.
    m_LayerCollisionMatrix.Resize(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    SetDefaults();
    ApplySolverSettings();
    FillLayerCollisionMatrix();
}

// Loaded values become effective here, since reading them into the members changes neither the
// world nor the solver block.
void Physics2DSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    ApplyGravity();
    ApplySolverSettings();
}

// Brings the members into range but does not publish them; ApplySolverSettings has to run
// afterwards for the solver to see the corrected values.
void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // At least one iteration of each kind is kept, so zero or negative counts become 1.
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    m_MinPenetrationForPenalty = Clamp(m_MinPenetrationForPenalty, 0.0001f, 1.0f);
    // The lower bound keeps these values positive: 0, a negative number or NaN becomes 0.0001. The
    // angles are limited here while still in degrees.
    for (float* value : {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed,
                         &m_MaxRotationSpeed, &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,
                         &m_LinearSleepTolerance, &m_AngularSleepTolerance})
        *value = Clamp(*value, 0.0001f, 1000000.0f);
}

void Physics2DSettings::ApplyGravity()
{
    // Does nothing without a world. The value stays in m_Gravity and can be applied by a later
    // call.
    if (b2World* world = GetPhysics2DWorld())
        SetBox2DGravity(world, m_Gravity);
}

// Copies the members to the solver block, converting angles to radians and storing the squared
// limits beside the plain ones. A new solver setting needs a line here as well as a default.
void Physics2DSettings::ApplySolverSettings()
{
    Physics2DSolverVariables& v = g_SolverVariables;
    v.linearSlop = m_MinPenetrationForPenalty;
    v.velocityThreshold = m_VelocityThreshold;
    v.maxLinearCorrection = m_MaxLinearCorrection;
    v.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians;
    v.maxTranslation = m_MaxTranslationSpeed;
    v.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    v.maxRotation = m_MaxRotationSpeed * kDegreesToRadians;
    // Squares the converted value, so it is in radians: 360 degrees gives about 6.283, and the
    // square is about 39.48.
    v.maxRotationSquared = v.maxRotation * v.maxRotation;
    v.baumgarte = m_BaumgarteScale;
    v.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    v.timeToSleep = m_TimeToSleep;
    v.linearSleepTolerance = m_LinearSleepTolerance;
    v.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians;
}

// A clear bit means that the pair is ignored. Only row a is read, so both rows must be kept alike:
// to separate layers 8 and 9, clear bit 9 in row 8 and bit 8 in row 9. Otherwise the answer
// depends on the argument order.
bool Physics2DSettings::GetIgnoreLayerCollision(int a, int b) const
{
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount)
    {
        char message[96];
        std::snprintf(message, sizeof message, "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d",
                      kLayerCount - 1);
        ErrorString(message);
        // A layer number out of range is logged and treated as not ignored, so the pair may still
        // collide.
        return false;
    }
    // The matrix can have fewer rows than there are layers; a layer without a row collides with
    // everything.
    if (static_cast<uint32_t>(a) >= m_LayerCollisionMatrix.Size())
        return false;
    return (m_LayerCollisionMatrix[a] & (1u << b)) == 0;
}

IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

void Physics2DSettings::RegisterClass()
{
    RegisterClassRecordOf<Physics2DSettings>("Physics2DSettings", false);
}

void Physics2DSettings::InitializeClass()
{
    // Links the field name m_DeleteStopsCallbacks to the member m_ChangeStopsCallbacks for this
    // class's serialized data.
    RegisterRenamedField("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    StartPhysics2DModule();
}

// Counterpart of InitializeClass, which started the module.
void Physics2DSettings::CleanupClass()
{
    StopPhysics2DModule();
}

Physics2DSettings* GetPhysics2DSettings()
{
    // The result can be null when the slot is empty, so callers must check it, as the queries do.
    // The cast is unchecked and relies on this slot holding nothing but a Physics2DSettings.
    return static_cast<Physics2DSettings*>(GetManagerInSlot(kPhysics2DSettingsSlot));
}

// Hands each class's callbacks to the registry under its class ID. A new 2D class needs its own
// entry here. Only the settings class supplies a cleanup callback, since it starts and stops the
// module for all of them.
void RegisterPhysics2DClasses()
{
    RegisterClassCallbacks(Physics2DSettings::kClassID, &Physics2DSettings::RegisterClass,
                           &Physics2DSettings::InitializeClass, nullptr, &Physics2DSettings::CleanupClass);
    RegisterClassCallbacks(Rigidbody2D::kClassID, &Rigidbody2D::RegisterClass, &Rigidbody2D::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(Collider2D::kClassID, &Collider2D::RegisterClass, &Collider2D::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(CircleCollider2D::kClassID, &CircleCollider2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(PolygonCollider2D::kClassID, &PolygonCollider2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(PolygonColliderBase2D::kClassID, &PolygonColliderBase2D::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(BoxCollider2D::kClassID, &BoxCollider2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(EdgeCollider2D::kClassID, &EdgeCollider2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Joint2D::kClassID, &Joint2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AnchoredJoint2D::kClassID, &AnchoredJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(SpringJoint2D::kClassID, &SpringJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(DistanceJoint2D::kClassID, &DistanceJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(HingeJoint2D::kClassID, &HingeJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(SliderJoint2D::kClassID, &SliderJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(WheelJoint2D::kClassID, &WheelJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(PhysicsMaterial2D::kClassID, &PhysicsMaterial2D::RegisterClass, nullptr, nullptr, nullptr);
}
