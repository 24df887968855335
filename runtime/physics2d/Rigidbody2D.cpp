#include "runtime/physics2d/Rigidbody2D.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/ConvexPolygon.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/serialize/TransferUtility.h"

#include <cmath>

namespace
{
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

float AngleOf(const Quaternionf& q)
{
    return 2.0f * std::atan2(q.z, q.w);
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->TransformChanged(static_cast<uint32_t>(data.GetInt()));
}

Quaternionf TurnAboutZ(float radians)
{
    return Quaternionf(0.0f, 0.0f, std::sin(radians * 0.5f), std::cos(radians * 0.5f));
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
    m_Mass = Clamp(m_Mass, 0.0001f, 1000000.0f, 0.0001f);
    m_LinearDrag = Clamp(m_LinearDrag, 0.0f, 1000000.0f, 0.0f);
    m_AngularDrag = Clamp(m_AngularDrag, 0.0f, 1000000.0f, 0.0f);
    m_GravityScale = Clamp(m_GravityScale, -1000000.0f, 1000000.0f, 1.0f);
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
    if (gameObject && gameObject->IsActiveInHierarchy())
        CreateBody();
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
    settings.awake = m_SleepingMode != 2;
    settings.owner = this;
    m_Body = CreateBox2DBody(world, settings);
    UpdateMass();

    m_Depth = ComputeDepth();
    GetPhysics2DManager()->AddRigidbody(this);
    // The colliders of the game object and below move onto the new body.
    RecreateColliders2DInHierarchy(GetGameObjectPtr(), nullptr);
    return m_Body;
}

void Rigidbody2D::DestroyBody(int)
{
    if (!m_Body)
        return;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(this);
    if (GetPhysics2DWorld())
    {
        // Colliders on the body move to the next body up, or the ground.
        b2Body* body = m_Body;
        DetachColliders2DFromRigidbody(this);
        m_Body = nullptr;
        DestroyBox2DBody(body);
    }
    m_Body = nullptr;
}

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
    return m_Body && !IsBox2DBodyAwake(m_Body);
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
    const float turn = GetBox2DBodyAngle(m_Body) - AngleOf(rotation);
    position.x = bodyPosition.x;
    position.y = bodyPosition.y;
    if (turn != 0.0f)
        rotation = NormalizeOrIdentity(TurnAboutZ(turn) * rotation);
    m_WritingTransform = true;
    transform->SetPositionAndRotation(position, rotation);
    m_WritingTransform = false;
}

int Rigidbody2D::ComputeDepth() const
{
    Transform* transform = TransformOf(*this);
    int depth = 0;
    for (Transform* parent = transform ? transform->GetParent() : nullptr; parent && depth < kMaxDepth;
         parent = parent->GetParent())
        ++depth;
    return depth;
}

void Rigidbody2D::TransformChanged(uint32_t mask)
{
    constexpr uint32_t kPosition = 0x1, kRotation = 0x2, kParent = 0x20;
    Physics2DManager* manager = GetPhysics2DManager();
    Transform* transform = TransformOf(*this);
    if (!m_Body || !manager || !transform)
        return;
    if (!manager->GetTransformMessagesEnabled())
    {
        // During the write-back: a child body whose parent moved follows only when it is
        // kinematic or asleep.
        if (m_WritingTransform || (!m_IsKinematic && IsBox2DBodyAwake(m_Body)))
            return;
    }
    if (mask & kParent)
    {
        manager->RemoveRigidbody(this);
        m_Depth = ComputeDepth();
        manager->AddRigidbody(this);
    }
    if (!(mask & (kPosition | kRotation)))
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    Vector2f target = GetBox2DBodyPosition(m_Body);
    if (mask & kPosition)
        target = Vector2f(position.x, position.y);
    const float angle = (mask & kRotation) ? AngleOf(rotation) : GetBox2DBodyAngle(m_Body);
    // A pose Box2D cannot hold leaves the body where it is.
    if (!IsWithinWorldRange(target) || !std::isfinite(angle))
        return;
    SetBox2DBodyTransform(m_Body, target, angle);
    SetBox2DBodyAwake(m_Body, true);
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

void Rigidbody2D::RegisterClass()
{
    RegisterClassRecordOf<Rigidbody2D>("Rigidbody2D", false);
}

void Rigidbody2D::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
}
