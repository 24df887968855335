/*
 * Turns joint components into Box2D joints and takes them down again. Each joint's CreateJoint
 * fills a Box2DJointSettings between BeginCreateJoint, which checks activity and scales the
 * anchors, and FinishCreateJoint, which finds the bodies and makes the joint. ReCreate destroys
 * before it builds, so a component holds at most one joint, in m_Joint. m_WorldGeneration tells
 * whether the world that joint was made in is still the current one, and hinge and slider carry
 * their reference angle from the old joint to the new. The free functions near the end go the
 * other way, from a body to its joints, through the owner pointer in the settings.
 */
#include "runtime/physics2d/Joint2D.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/serialize/TransferUtility.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

// NaN fails both comparisons and would come out unchanged, so it is caught first and becomes the
// low bound.
float Clamp(float value, float low, float high)
{
    if (std::isnan(value))
        return low;
    return value < low ? low : (value > high ? high : value);
}

void ClampMotor(JointMotor2D& motor)
{
    motor.m_MotorSpeed = Clamp(motor.m_MotorSpeed, -1000000.0f, 1000000.0f);
    motor.m_MaximumMotorForce = Clamp(motor.m_MaximumMotorForce, 0.0f, 1000000.0f);
}

// Null without a game object or without a component of exactly this class; GetBodyA hands that
// null on and FinishCreateJoint then gives up without a message.
Rigidbody2D* RigidbodyOn(GameObject* gameObject)
{
    return gameObject ? static_cast<Rigidbody2D*>(gameObject->FindComponentOfExactClass(Rigidbody2D::kClassID))
                      : nullptr;
}

bool ActiveInHierarchy(GameObject* gameObject)
{
    return gameObject && gameObject->IsActiveInHierarchy();
}
}

// ---------------------------------------------------------------------------
// Joint2D

Joint2D::Joint2D(MemoryLabel label, int mode) : Behaviour(label, mode)
{
}

Joint2D::~Joint2D()
{
    // Inside this destructor a virtual call no longer reaches a subclass, so the hinge and slider
    // overrides do not run and only the library's joint is released.
    Joint2D::DestroyJoint(true);
}

void Joint2D::Reset()
{
    Super::Reset();
    // A virtual call: for a hinge or slider it also invalidates the cached angle, which is why
    // their own Reset does not touch m_Reference.
    DestroyJoint(true);
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_CollideConnected = false;
}

void Joint2D::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (mode == 0)
        ReCreate(false);
}

void Joint2D::Deactivate(int mode)
{
    // Modes 2 and 3 forget the reference angle; any other mode keeps it for the next ReCreate.
    DestroyJoint(mode == 2 || mode == 3);
    Super::Deactivate(mode);
}

void Joint2D::EnterActiveState()
{
    ReCreate(false);
}

void Joint2D::LeaveActiveState()
{
    DestroyJoint(false);
}

void Joint2D::ReCreate(bool forgetReferenceAngle)
{
    // Runs even when nothing is built afterwards, so a disabled or inactive joint ends with
    // m_Joint null. It must come first, as hinge and slider read their angle from the old joint.
    DestroyJoint(forgetReferenceAngle);
    if (ActiveInHierarchy(GetGameObjectPtr()) && GetEnabled())
        CreateJoint();
}

// The base ignores the flag, which matters only to the hinge and slider overrides. A second call
// finds m_Joint null and does nothing.
void Joint2D::DestroyJoint(bool)
{
    if (!m_Joint)
        return;
    // A joint of a world that is gone went with it.
    if (GetPhysics2DWorld() && m_WorldGeneration == GetPhysics2DWorldGeneration())
        DestroyBox2DJoint(GetPhysics2DWorld(), m_Joint);
    // Cleared in both cases, so no pointer into a vanished world remains.
    m_Joint = nullptr;
}

Rigidbody2D* Joint2D::ConnectedRigidbody() const
{
    return m_ConnectedRigidBody.Get();
}

b2Body* Joint2D::GetBodyA()
{
    Rigidbody2D* own = RigidbodyOn(GetGameObjectPtr());
    return own ? own->CreateBody() : nullptr;
}

// With nothing connected the ground stands in, so null here means that a connected rigid body gave
// no body.
b2Body* Joint2D::GetBodyB()
{
    Rigidbody2D* connected = ConnectedRigidbody();
    if (!connected)
        return GetPhysics2DGroundBody();
    return connected->CreateBody();
}

// After false the settings are not filled in, and the caller must return without calling
// FinishCreateJoint.
bool Joint2D::BeginCreateJoint(Box2DJointSettings& settings)
{
    if (!ActiveInHierarchy(GetGameObjectPtr()) || !GetPhysics2DWorld())
        return false;
    Rigidbody2D* connected = ConnectedRigidbody();
    if (connected && !ActiveInHierarchy(connected->GetGameObjectPtr()))
        return false;
    const Vector3f scaleA = GetGameObject().GetTransformComponent()->GetLossyScale();
    // The ground is given scale 1, so its anchor passes unchanged: (4, 5) stays (4, 5), while an
    // own anchor of (1, 1) at scale (2, 3) becomes (2, 3).
    Vector3f scaleB(1.0f, 1.0f, 1.0f);
    if (connected)
        scaleB = connected->GetGameObject().GetTransformComponent()->GetLossyScale();
    // The cast is unchecked: only subclasses of AnchoredJoint2D may call this method, as the five
    // joints below do.
    const auto& anchored = static_cast<const AnchoredJoint2D&>(*this);
    settings.localAnchorA = Vector2f(anchored.m_Anchor.x * scaleA.x, anchored.m_Anchor.y * scaleA.y);
    settings.localAnchorB = Vector2f(anchored.m_ConnectedAnchor.x * scaleB.x, anchored.m_ConnectedAnchor.y * scaleB.y);
    return true;
}

void Joint2D::FinishCreateJoint(Box2DJointSettings& settings)
{
    if (!ActiveInHierarchy(GetGameObjectPtr()))
        return;
    b2Body* bodyA = GetBodyA();
    b2Body* bodyB = GetBodyB();
    // A joint needs the rigid body of its own game object.
    if (!bodyA || !bodyB)
        return;
    // The case when the connected rigid body is the joint's own. A long name is cut by snprintf to
    // fit the buffer.
    if (bodyA == bodyB)
    {
        char message[512];
        std::snprintf(message, sizeof message, "Cannot create 2D joint on '%s' as it connects to itself.\n",
                      GetGameObject().GetName());
        LogEngineMessage(message, 0, "", __LINE__, kLogScriptingWarning, this, 0);
        return;
    }
    settings.bodyA = bodyA;
    settings.bodyB = bodyB;
    settings.collideConnected = m_CollideConnected;
    // Read back as a void pointer and cast to Joint2D by RecreateJoints2DOnBody and
    // DestroyJoints2DOnBody, so it has to be set from a Joint2D pointer.
    settings.owner = this;
    // Recorded together with the joint; DestroyJoint compares it with the current generation
    // before handing m_Joint to the library.
    m_WorldGeneration = GetPhysics2DWorldGeneration();
    m_Joint = CreateBox2DJoint(GetPhysics2DWorld(), settings);
    // Box2D does not simulate sleeping bodies, so without this a resting pair would ignore its new
    // joint until something else woke it.
    SetBox2DBodyAwake(bodyA, true);
    SetBox2DBodyAwake(bodyB, true);
}

// The flag is true for the two base classes and false for the five joints that can be built.
void Joint2D::RegisterClass()
{
    RegisterClassRecordOf<Joint2D>("Joint2D", true);
}

// ---------------------------------------------------------------------------
// AnchoredJoint2D

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

// One bad coordinate drops that whole anchor; the other anchor is kept.
void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!std::isfinite(m_Anchor.x) || !std::isfinite(m_Anchor.y))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!std::isfinite(m_ConnectedAnchor.x) || !std::isfinite(m_ConnectedAnchor.y))
        m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    // Without a joint the value waits for the next CreateJoint, so a joint that was refused
    // earlier is not tried again here.
    if (m_Joint)
        ReCreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (m_Joint)
        ReCreate(false);
}

void AnchoredJoint2D::RegisterClass()
{
    RegisterClassRecordOf<AnchoredJoint2D>("AnchoredJoint2D", true);
}

// ---------------------------------------------------------------------------
// DistanceJoint2D, SpringJoint2D

void DistanceJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // A distance of 0 becomes 0.005, and so does NaN.
    m_Distance = Clamp(m_Distance, 0.005f, 1000000.0f);
}

void DistanceJoint2D::CreateJoint()
{
    Box2DJointSettings settings;
    if (!BeginCreateJoint(settings))
        return;
    // A rope allows any shorter distance; otherwise a rigid rod.
    settings.kind = m_MaxDistanceOnly ? Box2DJointSettings::kRope : Box2DJointSettings::kDistance;
    settings.length = m_Distance;
    // Frequency 0 means no spring, which holds the rod at exactly m_Distance.
    settings.frequency = 0.0f;
    settings.dampingRatio = 1.0f;
    FinishCreateJoint(settings);
}

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = Clamp(m_Distance, 0.005f, 1000000.0f);
    m_Frequency = Clamp(m_Frequency, 0.0f, 1000000.0f);
    // A ratio of 1.5 becomes 1, the critically damped case.
    m_DampingRatio = Clamp(m_DampingRatio, 0.0f, 1.0f);
}

void SpringJoint2D::CreateJoint()
{
    Box2DJointSettings settings;
    if (!BeginCreateJoint(settings))
        return;
    // The same library joint as the rigid rod of DistanceJoint2D; a frequency above 0 is what lets
    // it stretch.
    settings.kind = Box2DJointSettings::kDistance;
    settings.length = m_Distance;
    settings.frequency = m_Frequency;
    settings.dampingRatio = m_DampingRatio;
    FinishCreateJoint(settings);
}

// ---------------------------------------------------------------------------
// HingeJoint2D, SliderJoint2D

namespace
{
// The angle of body B minus that of body A, in radians, unless one was kept from an earlier joint.
// With B turned 30 degrees and A at 0 it is about 0.524; if A then turns by 1 radian, a rebuilt
// joint still uses 0.524 while a new one measures about -0.476. The measured value is not cached
// here: KeepOrForget does that when the joint goes.
float ReferenceAngle(CachedReferenceAngle& cache, Joint2D& joint)
{
    if (cache.valid)
        return cache.angle;
    b2Body* b = joint.GetBodyB();
    b2Body* a = joint.GetBodyA();
    return (b ? GetBox2DBodyAngle(b) : 0.0f) - (a ? GetBox2DBodyAngle(a) : 0.0f);
}

// With neither a joint nor the forget flag the cache stays as it is, so destroying twice does not
// lose a kept angle.
void KeepOrForget(CachedReferenceAngle& cache, b2Joint* joint, bool forget)
{
    if (forget)
        cache.valid = false;
    else if (joint)
    {
        cache.angle = GetBox2DJointReferenceAngle(joint);
        cache.valid = true;
    }
}
}

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_UseMotor = false;
    m_UseLimits = false;
    m_Motor = JointMotor2D();
    m_AngleLimits = JointAngleLimit2D();
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor(m_Motor);
    m_AngleLimits.m_LowerAngle = Clamp(m_AngleLimits.m_LowerAngle, -1000000.0f, 1000000.0f);
    m_AngleLimits.m_UpperAngle = Clamp(m_AngleLimits.m_UpperAngle, -1000000.0f, 1000000.0f);
}

void HingeJoint2D::DestroyJoint(bool forgetReferenceAngle)
{
    // Must precede the base call, which destroys the joint the angle is read from and clears
    // m_Joint.
    KeepOrForget(m_Reference, m_Joint, forgetReferenceAngle);
    Super::DestroyJoint(forgetReferenceAngle);
}

void HingeJoint2D::CreateJoint()
{
    Box2DJointSettings settings;
    if (!BeginCreateJoint(settings))
        return;
    settings.kind = Box2DJointSettings::kRevolute;
    // Measuring may create both bodies, so it waits until BeginCreateJoint has found the game
    // objects active.
    settings.referenceAngle = ReferenceAngle(m_Reference, *this);
    settings.enableLimit = m_UseLimits;
    float lower = m_AngleLimits.m_LowerAngle * kDegreesToRadians;
    float upper = m_AngleLimits.m_UpperAngle * kDegreesToRadians;
    // CheckConsistency limits the range of each angle but not their order, so they are sorted
    // here: 90 and -45 degrees give about -0.785 to 1.571 radians. The stored fields keep their
    // order.
    if (lower > upper)
        std::swap(lower, upper);
    settings.lower = lower;
    settings.upper = upper;
    settings.enableMotor = m_UseMotor;
    settings.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    settings.maxMotor = m_Motor.m_MaximumMotorForce;
    FinishCreateJoint(settings);
}

void SliderJoint2D::Reset()
{
    Super::Reset();
    m_Angle = 0.0f;
    m_UseMotor = false;
    m_UseLimits = false;
    m_Motor = JointMotor2D();
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor(m_Motor);
    JointTranslationLimits2D& limits = m_TranslationLimits;
    limits.m_LowerTranslation = Clamp(limits.m_LowerTranslation, -1000000.0f, 1000000.0f);
    limits.m_UpperTranslation = Clamp(limits.m_UpperTranslation, -1000000.0f, 1000000.0f);
    // Unlike the hinge's angles, reversed limits are not swapped but collapsed onto the lower one:
    // 5 and 2 become 5 and 5.
    if (limits.m_UpperTranslation < limits.m_LowerTranslation)
        limits.m_UpperTranslation = limits.m_LowerTranslation;
    m_Angle = Clamp(m_Angle, -1000000.0f, 1000000.0f);
}

void SliderJoint2D::DestroyJoint(bool forgetReferenceAngle)
{
    KeepOrForget(m_Reference, m_Joint, forgetReferenceAngle);
    Super::DestroyJoint(forgetReferenceAngle);
}

void SliderJoint2D::CreateJoint()
{
    Box2DJointSettings settings;
    if (!BeginCreateJoint(settings))
        return;
    settings.kind = Box2DJointSettings::kPrismatic;
    const float theta = m_Angle * kDegreesToRadians;
    // A unit vector in body A's own frame, along which the slider moves: 0 degrees gives (1, 0),
    // 90 degrees gives (0, 1).
    settings.localAxisA = Vector2f(std::cos(theta), std::sin(theta));
    settings.referenceAngle = ReferenceAngle(m_Reference, *this);
    settings.enableLimit = m_UseLimits;
    float lower = m_TranslationLimits.m_LowerTranslation;
    float upper = m_TranslationLimits.m_UpperTranslation;
    // Takes effect only when the public limits were changed after CheckConsistency, which leaves
    // them in order.
    if (lower > upper)
        std::swap(lower, upper);
    settings.lower = lower;
    settings.upper = upper;
    settings.enableMotor = m_UseMotor;
    settings.maxMotor = m_Motor.m_MaximumMotorForce;
    settings.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    FinishCreateJoint(settings);
}

// ---------------------------------------------------------------------------
// WheelJoint2D

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D();
    m_Motor = JointMotor2D();
    m_UseMotor = false;
}

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor(m_Motor);
    m_Suspension.m_DampingRatio = Clamp(m_Suspension.m_DampingRatio, 0.0f, 1.0f);
    m_Suspension.m_Frequency = Clamp(m_Suspension.m_Frequency, 0.0f, 1000000.0f);
    m_Suspension.m_Angle = Clamp(m_Suspension.m_Angle, -1000000.0f, 1000000.0f);
}

// Tested before anything else because GetBodyB would otherwise supply the ground. No reference
// angle is kept, so this class needs no DestroyJoint override.
void WheelJoint2D::CreateJoint()
{
    // A wheel needs a connected rigid body: none to the ground.
    if (!ConnectedRigidbody())
        return;
    Box2DJointSettings settings;
    if (!BeginCreateJoint(settings))
        return;
    settings.kind = Box2DJointSettings::kWheel;
    // Degrees to radians by way of a full turn: the default 90 gives 0.25 * 2 * 3.14159 = 1.571, a
    // suspension axis of (0, 1).
    const float theta = m_Suspension.m_Angle / 360.0f * 2.0f * 3.14159265f;
    settings.localAxisA = Vector2f(std::cos(theta), std::sin(theta));
    settings.enableMotor = m_UseMotor;
    settings.maxMotor = m_Motor.m_MaximumMotorForce;
    settings.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    settings.frequency = m_Suspension.m_Frequency;
    settings.dampingRatio = m_Suspension.m_DampingRatio;
    FinishCreateJoint(settings);
}

// ---------------------------------------------------------------------------

void RecreateJoints2DOnBody(b2Body* body)
{
    // The list is fetched once, before the first ReCreate, and must stay valid while the loop
    // destroys and builds joints on this same body.
    for (void* owner : GetBox2DBodyJointOwners(body))
        if (owner)
            static_cast<Joint2D*>(owner)->ReCreate(false);
}

// Box2D deletes a body's joints along with the body, so this has to run before the body is
// destroyed, while the owners can still be listed and their m_Joint cleared. Nothing is rebuilt
// here; that takes a later ReCreate.
void DestroyJoints2DOnBody(b2Body* body, int mode)
{
    for (void* owner : GetBox2DBodyJointOwners(body))
        if (owner)
            static_cast<Joint2D*>(owner)->DestroyJoint(mode == 2 || mode == 3);
}

// Goes with DECLARE_OBJECT_TRANSFER_SLOTS in each of these classes; a further joint type needs
// both, and a RegisterClass of its own.
IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)

void DistanceJoint2D::RegisterClass()
{
    RegisterClassRecordOf<DistanceJoint2D>("DistanceJoint2D", false);
}
void SpringJoint2D::RegisterClass()
{
    RegisterClassRecordOf<SpringJoint2D>("SpringJoint2D", false);
}
void HingeJoint2D::RegisterClass()
{
    RegisterClassRecordOf<HingeJoint2D>("HingeJoint2D", false);
}
void SliderJoint2D::RegisterClass()
{
    RegisterClassRecordOf<SliderJoint2D>("SliderJoint2D", false);
}
void WheelJoint2D::RegisterClass()
{
    RegisterClassRecordOf<WheelJoint2D>("WheelJoint2D", false);
}
