/*
 * Ties a component to one Box2D body: CreateBody builds it from the stored fields and the
 * transform's pose, setters push later changes to it, and DestroyBody takes it away. Fields are
 * stored whether or not a body exists, so CreateBody can hand them over later. Poses flow both
 * ways: WritePoseToTransform copies the body's pose out, while TransformChanged carries outside
 * moves in, with m_WritingTransform marking the component's own writes. RotateTowards borrows the
 * angular velocity and damping for a turn, and ApplyPendingAngularVelocity must follow to put both
 * back.
 */
#include "runtime/physics2d/Rigidbody2D.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/ConvexPolygon.h"
#include "runtime/physics2d/Joint2D.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/player/AnimatorMoveArgs.h"
#include "runtime/player/TimeManager.h"
#include "runtime/serialize/TransferUtility.h"

#include <cmath>

namespace
{
// Both range tests are false for a NaN, so it would pass through unchanged; it is caught first and
// becomes the fallback. Infinities end at low or high.
float Clamp(float value, float low, float high, float fallback)
{
    if (std::isnan(value))
        return fallback;
    return value < low ? low : (value > high ? high : value);
}

Transform* TransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}

// Takes the part of a rotation that turns about z, in radians. A pure turn of 0.2 has z = sin(0.1)
// and w = cos(0.1), so atan2 gives 0.1 and doubling gives 0.2. A tilt about x applied before the
// turn scales z and w alike, which leaves the result the same.
float AngleOf(const Quaternionf& q)
{
    return 2.0f * std::atan2(q.z, q.w);
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    // The cast holds because InitializeClass registers this handler under Rigidbody2D's own class
    // ID.
    static_cast<Rigidbody2D*>(receiver)->TransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void OnAnimatorMoveMessage(Object* receiver, int, MessageData& data)
{
    if (auto* move = data.GetPointer<AnimatorMoveArgs>())
        static_cast<Rigidbody2D*>(receiver)->ApplyRootMotion(*move);
}

Quaternionf TurnAboutZ(float radians)
{
    // A quaternion stores half the angle, hence the counterpart of the doubling in AngleOf.
    return Quaternionf(0.0f, 0.0f, std::sin(radians * 0.5f), std::cos(radians * 0.5f));
}

constexpr float kRadiansToDegrees = 57.29578f;

// RotateTowards divides by this length, so a missing manager or a step that is not positive gives
// 0.02 seconds instead.
float FixedStepLength()
{
    TimeManager* time = GetTimeManager();
    const float step = time ? time->GetFixedDeltaTime() : 0.02f;
    return step > 0.0f ? step : 0.02f;
}
}

Rigidbody2D::Rigidbody2D(MemoryLabel label, int mode) : Component(label, mode)
{
}

Rigidbody2D::~Rigidbody2D()
{
    if (m_Body)
        DestroyBody(0);
}

// Restores fields only. A body that already exists is not told here; PostLoad is what pushes
// changed fields to it.
void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = 0;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The lower bound keeps the mass positive, so the inverse mass that AddForce multiplies by
    // stays finite.
    m_Mass = Clamp(m_Mass, 0.0001f, 1000000.0f, 0.0001f);
    m_LinearDrag = Clamp(m_LinearDrag, 0.0f, 1000000.0f, 0.0f);
    m_AngularDrag = Clamp(m_AngularDrag, 0.0f, 1000000.0f, 0.0f);
    m_GravityScale = Clamp(m_GravityScale, -1000000.0f, 1000000.0f, 1.0f);
    // An unknown choice goes back to the value Reset gives, not to the nearest valid one: a
    // sleeping mode of 7 becomes 1, not 2.
    if (m_Interpolate > 2)
        m_Interpolate = 0;
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

void Rigidbody2D::PostLoad(int mode)
{
    Super::PostLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    // A body made here already carries the current fields; the pushes below matter for one that
    // existed before.
    if (gameObject && gameObject->IsActiveInHierarchy() && !m_Body)
        CreateBody();
    if (!(mode & 1) && !(mode & 4))
    {
        // Fields changed in place reach the body.
        m_Mass = Clamp(m_Mass, 0.0001f, 1000000.0f, 0.0001f);
        UpdateMass();
        m_LinearDrag = Clamp(m_LinearDrag, 0.0f, 1000000.0f, 0.0f);
        if (m_Body)
            SetBox2DBodyLinearDamping(m_Body, m_LinearDrag);
        m_AngularDrag = Clamp(m_AngularDrag, 0.0f, 1000000.0f, 0.0f);
        // While a turn is pending the damping is held at 0. ApplyPendingAngularVelocity sets
        // m_AngularDrag afterwards, so a new value is not lost by waiting.
        if (m_Body && !m_AngularOverridePending)
            SetBox2DBodyAngularDamping(m_Body, m_AngularDrag);
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        if (m_Body)
        {
            SetBox2DBodyFixedRotation(m_Body, m_FixedAngle);
            SetBox2DBodyBullet(m_Body, m_CollisionDetection == 1);
            // Box2D recomputes its mass data when fixed rotation changes, so m_Mass has to be
            // written over it once more.
            UpdateMass();
        }
        // Interpolation has no pose to start from until SavePreviousPose runs again.
        m_HasPreviousPose = false;
        SetSleepingMode(m_SleepingMode);
    }
}

void Rigidbody2D::Deactivate(int mode)
{
    DestroyBody(mode);
    Super::Deactivate(mode);
}

b2Body* Rigidbody2D::CreateBody()
{
    if (m_Body)
        return m_Body;
    b2World* world = GetPhysics2DWorld();
    Transform* transform = TransformOf(*this);
    if (!world || !transform)
        return nullptr;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    Box2DBodySettings settings;
    settings.kinematic = m_IsKinematic;
    // The body lives in the plane. The transform keeps z and the tilt, and WritePoseToTransform
    // reads them back from there.
    settings.position = Vector2f(position.x, position.y);
    settings.angle = AngleOf(rotation);
    // A pose Box2D cannot hold starts at the origin, unturned.
    if (!IsWithinWorldRange(settings.position) || !std::isfinite(settings.angle))
    {
        settings.position = Vector2f(0.0f, 0.0f);
        settings.angle = 0.0f;
    }
    settings.linearDamping = m_LinearDrag;
    settings.angularDamping = m_AngularDrag;
    settings.gravityScale = m_GravityScale;
    settings.fixedRotation = m_FixedAngle;
    settings.bullet = m_CollisionDetection == 1;
    settings.allowSleep = m_SleepingMode != 0;
    // Mode 2 differs from mode 1 only here, by starting the body asleep; SetSleepingMode treats
    // the two alike.
    settings.awake = m_SleepingMode != 2;
    settings.owner = this;
    m_Body = CreateBox2DBody(world, settings);
    // The settings carry no mass, so it is written as soon as the body exists.
    UpdateMass();
    // The tracked poses take the transform's pose even when the body had to start at the origin.
    m_CurrentPose.position = position;
    m_CurrentPose.rotation = rotation;
    m_TargetPose = m_CurrentPose;
    m_HasPreviousPose = false;

    GetPhysics2DManager()->AddRigidbody(this);
    // The colliders of the game object and below move onto the new body.
    RecreateColliders2DInHierarchy(GetGameObjectPtr(), nullptr);
    return m_Body;
}

void Rigidbody2D::DestroyBody(int mode)
{
    if (!m_Body)
        return;
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveRigidbody(this);
        manager->RemoveRigidbodyContacts(this);
    }
    // A b2World frees its bodies when it goes, so without a world only the pointer is left to
    // clear.
    if (GetPhysics2DWorld())
    {
        // Colliders on the body move to the next body up, or the ground; its joints go.
        b2Body* body = m_Body;
        DetachColliders2DFromRigidbody(this);
        DestroyJoints2DOnBody(body, mode);
        // The pointer is cleared before the body is freed, so nothing reached during the
        // destruction can pick up a dying body through GetBody.
        m_Body = nullptr;
        DestroyBox2DBody(body);
    }
    m_Body = nullptr;
}

// Without a body the value is only stored; CreateBody applies it later through UpdateMass.
void Rigidbody2D::SetMass(float mass)
{
    m_Mass = Clamp(mass, 0.0001f, 1000000.0f, 0.0001f);
    UpdateMass();
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = Clamp(scale, -1000000.0f, 1000000.0f, scale);
    if (!m_Body)
        return;
    SetBox2DBodyGravityScale(m_Body, m_GravityScale);
    // A scale of 0 adds no pull, so a sleeping body may stay asleep.
    if (m_GravityScale != 0.0f && !std::isnan(m_GravityScale))
        SetBox2DBodyAwake(m_Body, true);
}

void Rigidbody2D::UpdateMass()
{
    if (m_Body)
        OverrideBox2DBodyMass(m_Body, m_Mass, m_FixedAngle);
}

bool Rigidbody2D::IsSleeping() const
{
    // False also covers the case of no body, so it does not prove that an awake one exists.
    return m_Body && !IsBox2DBodyAwake(m_Body);
}

bool Rigidbody2D::IsBodyActive() const
{
    return m_Body && IsBox2DBodyActive(m_Body);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (!m_Body)
        return;
    // Box2D recomputes the mass data on a type change, so UpdateMass must come after it. An
    // unchanged type skips both but still wakes the body below.
    if (IsBox2DBodyKinematic(m_Body) != kinematic)
    {
        SetBox2DBodyKinematic(m_Body, kinematic);
        UpdateMass();
    }
    SetBox2DBodyAwake(m_Body, true);
    if (!kinematic)
        return;
    if (m_AngularOverridePending)
    {
        // This is the velocity put back when the pending turn ends, so the body stops turning
        // then.
        m_SavedAngularVelocity = 0.0f;
        return;
    }
    SetBox2DBodyLinearVelocity(m_Body, Vector2f(0.0f, 0.0f));
    SetBox2DBodyAngularVelocity(m_Body, 0.0f);
}

void Rigidbody2D::SetSleepingMode(uint8_t mode)
{
    m_SleepingMode = mode > 2 ? 1 : mode;
    if (!m_Body)
        return;
    SetBox2DBodySleepingAllowed(m_Body, m_SleepingMode != 0);
    if (m_SleepingMode == 0)
        SetBox2DBodyAwake(m_Body, true);
}

void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    // A NaN or an infinity would enter the velocity and from there the pose, so such a force is
    // dropped whole.
    if (!m_Body || !IsBox2DBodyDynamic(m_Body) || !std::isfinite(force.x) || !std::isfinite(force.y))
        return;
    SetBox2DBodyAwake(m_Body, true);
    // For a mass of 2 and a force of (4, 0), mode 0 adds about 4 / 2 * 0.02 = 0.04 to the x
    // velocity over a step of 0.02 seconds, while any other mode adds 4 / 2 = 2 at once.
    if (mode == 0)
        ApplyBox2DForceToCenter(m_Body, force);
    else
        SetBox2DBodyLinearVelocity(m_Body, GetBox2DBodyLinearVelocity(m_Body) + force * GetBox2DBodyInverseMass(m_Body));
}

Vector2f Rigidbody2D::GetVelocity() const
{
    return m_Body ? GetBox2DBodyLinearVelocity(m_Body) : Vector2f(0.0f, 0.0f);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (!m_Body || !std::isfinite(velocity.x) || !std::isfinite(velocity.y))
        return;
    SetBox2DBodyLinearVelocity(m_Body, velocity);
    // Setting a zero velocity does not wake a sleeping body.
    if (velocity.x != 0.0f || velocity.y != 0.0f)
        SetBox2DBodyAwake(m_Body, true);
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (!m_Body)
        return 0.0f;
    // During a turn the body's own velocity is the one RotateTowards chose, so the saved one is
    // reported. One radian per second reads as 57.29578.
    return (m_AngularOverridePending ? m_SavedAngularVelocity : GetBox2DBodyAngularVelocity(m_Body)) *
           kRadiansToDegrees;
}

void Rigidbody2D::ApplyRootMotion(AnimatorMoveArgs& move)
{
    // A move that is already handled is left alone, so it is not applied twice.
    if (!m_Body || move.handled)
        return;
    const float targetAngle = AngleOf(move.targetRotation);
    if (IsBox2DBodyKinematic(m_Body))
    {
        // The position is relative to the body but the angle is absolute. If either result is not
        // usable, the body keeps its whole pose.
        const Vector2f position = GetBox2DBodyPosition(m_Body) + Vector2f(move.deltaPosition.x, move.deltaPosition.y);
        if (IsWithinWorldRange(position) && std::isfinite(targetAngle))
            SetBox2DBodyTransform(m_Body, position, targetAngle);
    }
    else if (IsBox2DBodyDynamic(m_Body))
    {
        Transform* transform = TransformOf(*this);
        const Quaternionf r = transform ? transform->GetRotation() : Quaternionf::identity();
        TimeManager* time = GetTimeManager();
        const float frame = time ? time->GetDeltaTime() : 0.0f;
        // Without a frame time the animator's motion counts as zero instead of dividing by zero.
        const float inverseFrame = frame > 0.0f ? 1.0f / frame : 0.0f;
        const Vector3f d = move.deltaPosition * inverseFrame;
        const Vector2f v2 = GetBox2DBodyLinearVelocity(m_Body);
        // The blend works in the transform's own axes, so the gravity weight acts along its up
        // direction even when it is turned.
        const Quaternionf inverse = Conjugate(r);
        const Vector3f dl = RotateVectorByQuat(inverse, d);
        const Vector3f vl = RotateVectorByQuat(inverse, Vector3f(v2.x, v2.y, 0.0f));
        const float w = move.gravityWeight;
        // Unturned, with a delta of (0.1, 0.2) in a frame of 0.02 seconds, d is (5, 10). With w =
        // 0.25 and a current y velocity of -4, y becomes 0.75 * 10 + 0.25 * -4 = 6.5, and x is
        // simply 5.
        const Vector3f velocity = RotateVectorByQuat(r, Vector3f(dl.x, (1.0f - w) * dl.y + w * vl.y, dl.z));
        SetVelocity(Vector2f(velocity.x, velocity.y));
        if (m_GravityScale > 0.0f)
        {
            Physics2DSettings* settings = GetPhysics2DSettings();
            const Vector2f gravity = settings ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
            // Cancels the share of gravity that the animation replaces. With w = 0.25, mass 2,
            // scale 1 and gravity -9.81, the force is 0.75 * 2 * 9.81 = 14.715 upwards against a
            // weight of 19.62, so a quarter of the pull remains. At w = 1 nothing is cancelled.
            AddForce(gravity * (-(1.0f - w) * m_GravityScale * m_Mass), 0);
        }
        if (std::isfinite(targetAngle))
            RotateTowards(targetAngle);
    }
    SetBox2DBodyAwake(m_Body, true);
    // Set even when the new pose was refused or the body is static.
    move.handled = true;
}

void Rigidbody2D::RotateTowards(float angle)
{
    if (!m_Body)
        return;
    const float delta = angle - GetBox2DBodyAngle(m_Body);
    // Wraps the difference so that the body takes the short way round. From 3.0 to -3.0 the
    // difference is -6.0, which wraps to about 0.283; over a step of 0.02 seconds that is about
    // 14.16 radians per second.
    const float wrapped = std::atan2(std::sin(delta), std::cos(delta));
    // Only the first call of a pending turn saves. A second one would otherwise store the turn's
    // own velocity and lose the body's real one.
    if (!m_AngularOverridePending)
        m_SavedAngularVelocity = GetBox2DBodyAngularVelocity(m_Body);
    if (!IsBox2DBodyStatic(m_Body))
    {
        const float velocity = wrapped / FixedStepLength();
        SetBox2DBodyAngularVelocity(m_Body, velocity);
        if (velocity != 0.0f)
            SetBox2DBodyAwake(m_Body, true);
    }
    // Damping would slow the body during the step and leave it short of the angle.
    SetBox2DBodyAngularDamping(m_Body, 0.0f);
    m_AngularOverridePending = true;
}

void Rigidbody2D::ApplyPendingAngularVelocity()
{
    if (!m_AngularOverridePending)
        return;
    // Cleared even without a body, so a body made later does not inherit an old turn.
    m_AngularOverridePending = false;
    if (!m_Body)
        return;
    if (!IsBox2DBodyStatic(m_Body))
    {
        SetBox2DBodyAngularVelocity(m_Body, m_SavedAngularVelocity);
        if (m_SavedAngularVelocity != 0.0f)
            SetBox2DBodyAwake(m_Body, true);
    }
    // Takes the field's present value, so a drag changed during the turn counts from here on.
    SetBox2DBodyAngularDamping(m_Body, m_AngularDrag);
}

void Rigidbody2D::ResetBodyPose()
{
    if (!m_Body)
        return;
    SetBox2DBodyTransform(m_Body, Vector2f(0.0f, 0.0f), 0.0f);
    if (!IsBox2DBodyStatic(m_Body))
    {
        SetBox2DBodyLinearVelocity(m_Body, Vector2f(0.0f, 0.0f));
        SetBox2DBodyAngularVelocity(m_Body, 0.0f);
    }
    // The joints are made again to fit the new pose.
    RecreateJoints2DOnBody(m_Body);
}

void Rigidbody2D::SavePreviousPose()
{
    // Copies the pose of the last step, not m_CurrentPose, which WriteInterpolatedPose overwrites
    // with poses that lie between steps.
    m_PreviousPose = m_TargetPose;
    m_HasPreviousPose = true;
}

void Rigidbody2D::WriteInterpolatedPose(const Vector3f& position, const Quaternionf& rotation)
{
    Transform* transform = TransformOf(*this);
    if (!transform)
        return;
    m_WritingTransform = true;
    transform->SetPositionAndRotation(position, rotation);
    m_WritingTransform = false;
    // m_TargetPose is left alone: it still holds the step's pose, which SavePreviousPose needs.
    m_CurrentPose.position = position;
    m_CurrentPose.rotation = rotation;
}

void Rigidbody2D::WriteStepPoseToTransform()
{
    if (!m_Body)
        return;
    const Vector2f p = GetBox2DBodyPosition(m_Body);
    const float a = GetBox2DBodyAngle(m_Body);
    // The reset must come before the write, or the non-finite pose would reach the transform.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(a))
        ResetBodyPose();
    WritePoseToTransform();
}

void Rigidbody2D::WritePoseToTransform()
{
    Transform* transform = TransformOf(*this);
    if (!m_Body || !transform)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const Vector2f bodyPosition = GetBox2DBodyPosition(m_Body);
    // Only the difference about z is applied, in front of the existing rotation, which keeps the
    // tilt. With the transform at 0.2 and the body at 0.5, a turn of 0.3 brings it to 0.5.
    const float turn = GetBox2DBodyAngle(m_Body) - AngleOf(rotation);
    position.x = bodyPosition.x;
    position.y = bodyPosition.y;
    // Without a turn the rotation is written back exactly as read, so rounding does not build up.
    if (turn != 0.0f)
        rotation = NormalizeOrIdentity(TurnAboutZ(turn) * rotation);
    m_WritingTransform = true;
    transform->SetPositionAndRotation(position, rotation);
    m_WritingTransform = false;
    m_CurrentPose.position = position;
    m_CurrentPose.rotation = rotation;
    m_TargetPose = m_CurrentPose;
}

int Rigidbody2D::ComputeDepth() const
{
    Transform* transform = TransformOf(*this);
    int depth = 0;
    // A root has depth 0. Counting stops at the limit, so 70 ancestors still give 63.
    for (Transform* parent = transform ? transform->GetParent() : nullptr; parent && depth < kMaxDepth;
         parent = parent->GetParent())
        ++depth;
    return depth;
}

void Rigidbody2D::TransformChanged(uint32_t mask)
{
    constexpr uint32_t kPosition = 0x1, kRotation = 0x2, kScale = 0x8, kParent = 0x20;
    Physics2DManager* manager = GetPhysics2DManager();
    Transform* transform = TransformOf(*this);
    if (!m_Body || !manager || !transform)
        return;
    const bool byPhysics = !manager->GetTransformMessagesEnabled();
    if (byPhysics)
    {
        // During the write-back (the interpolation does not reach this handler): a child
        // body whose parent moved follows only when it is kinematic or asleep.
        if (m_WritingTransform || (IsBox2DBodyDynamic(m_Body) && IsBox2DBodyAwake(m_Body)))
            return;
    }
    // Comes before the early return below, because a parent change can arrive without a position
    // or rotation bit.
    if (mask & kParent)
        manager->AddRigidbody(this); // the hierarchy depth may have changed
    if (!(mask & (kPosition | kRotation)))
    {
        // A scale alone leaves the body where it is; anchors follow the new scale.
        if (mask & kScale)
            RecreateJoints2DOnBody(m_Body);
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    bool moved = (mask & kPosition) != 0;
    // With interpolation running, a position within 0.0001 of the last known one on both axes is
    // not a move. A shift of 0.00005 therefore neither teleports the body nor ends its
    // interpolation.
    if (moved && m_HasPreviousPose && m_Interpolate == 1)
        moved = std::fabs(position.x - m_CurrentPose.position.x) >= 0.0001f ||
                std::fabs(position.y - m_CurrentPose.position.y) >= 0.0001f;
    m_CurrentPose.position = position;
    m_CurrentPose.rotation = rotation;
    Vector2f target = GetBox2DBodyPosition(m_Body);
    // A part that is not in the mask comes from the body, since the transform may be showing an
    // interpolated pose.
    if (mask & kPosition)
        target = Vector2f(position.x, position.y);
    const float angle = (mask & kRotation) ? AngleOf(rotation) : GetBox2DBodyAngle(m_Body);
    // A pose Box2D cannot hold leaves the body where it is.
    if (!IsWithinWorldRange(target) || !std::isfinite(angle))
        return;
    if ((mask & kRotation) || moved)
    {
        SetBox2DBodyTransform(m_Body, target, angle);
        SetBox2DBodyAwake(m_Body, true);
        m_TargetPose = m_CurrentPose;
    }
    // Following a parent during the write-back keeps the previous pose and any pending turn. An
    // outside move drops the previous pose, and an outside rotation ends the turn.
    if (!byPhysics)
    {
        if (moved)
            m_HasPreviousPose = false; // no interpolation across a teleport
        if (mask & kRotation)
            ApplyPendingAngularVelocity();
    }
    RecreateJoints2DOnBody(m_Body);
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

void Rigidbody2D::RegisterClass()
{
    RegisterClassRecordOf<Rigidbody2D>("Rigidbody2D", false);
}

void Rigidbody2D::InitializeClass()
{
    // The parameter kinds must match what the two handlers read: an integer mask and a pointer to
    // AnimatorMoveArgs.
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnAnimatorMoveBuiltin, &OnAnimatorMoveMessage, kMessageParameterAnimatorMove);
}
