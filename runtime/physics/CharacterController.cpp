/*
 * Keeps one kit capsule controller in step with the component's stored dimensions and its
 * transform. Create builds the kit object, Move slides it and writes the result back into the
 * transform, and TransformChanged carries outside edits of the transform the other way. Hits found
 * while the kit moves are gathered in one list shared by the controllers and delivered to the game
 * object's components after the kit call has returned. Root motion arrives as an animator message
 * and ends in the same Move, with gravity added through the fall speed. s_MovingTransform brackets
 * the write-back, so that it does not return as an outside edit.
 */
#include "runtime/physics/CharacterController.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/GameObjectBounds.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/player/AnimatorMoveArgs.h"
#include "runtime/player/TimeManager.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
ControllerHitObjectMaker g_HitObjectMaker = nullptr;

// The one hit report of every kit controller: it keeps the hits of the move under way for
// game objects that listen to them.
class ControllerHitList : public kit::ControllerHitReport
{
public:
    void OnShapeHit(kit::Controller& controller, const kit::ControllerShapeHit& hit) override
    {
        // Create stores the component in the descriptor's userData, which is how a kit callback
        // finds its way back to it.
        auto* own = static_cast<CharacterController*>(controller.userData);
        GameObject* gameObject = own ? own->GetGameObjectPtr() : nullptr;
        if (!gameObject || !hit.shape)
            return;
        auto* collider = static_cast<Collider*>(hit.shape->userData);
        // Controllers meeting controllers are not reported.
        if (!collider || collider->GetClassID() == CharacterController::kClassID)
            return;
        // Without a listening component no record is kept, which spares Move the making of script
        // objects nobody would receive.
        if (!GameObject::AnyComponentHandles(gameObject->GetComponentContainer(), kOnControllerColliderHit))
            return;
        // The hit is only recorded here because the kit is still inside its move. Scripts called
        // now could release the controller under it.
        hits.push_back({collider, hit.point, hit.normal, hit.direction, hit.length});
    }

    std::vector<ControllerHitRecord> hits;
};
ControllerHitList g_HitList;

void OnAnimatorMoveMessage(Object* receiver, int, MessageData& data)
{
    // The answer of AnimatorMove is dropped. The sender learns of it through the record's handled
    // field.
    if (auto* move = data.GetPointer<AnimatorMoveArgs>())
        static_cast<CharacterController*>(receiver)->AnimatorMove(*move);
}
} // namespace

void SetControllerHitObjectMaker(ControllerHitObjectMaker maker)
{
    g_HitObjectMaker = maker;
}

CharacterController::CharacterController(MemoryLabel label, int mode) : Collider(label, mode)
{
}

void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CharacterController::ResetWithContext()
{
    Super::ResetWithContext();
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && GetGameObjectLocalAABB(*gameObject, bounds))
    {
        // The size is the reach from the local origin, not the box's own extent: a centre x of 0.1
        // with an extent of 0.4 gives a radius of 0.5. In the same way the height is twice the
        // distance from the origin to the top of the box.
        SetRadius(std::max(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.z + bounds.m_Extent.z));
        SetHeight((bounds.m_Center.y + bounds.m_Extent.y) * 2.0f);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}

bool CharacterController::s_MovingTransform = false;

// Create starts with Cleanup, so a second load of a live object replaces its kit controller by one
// with the newly loaded values.
void CharacterController::PostLoad(int mode)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && gameObject->IsActiveInHierarchy())
        Create(nullptr);
    Super::PostLoad(mode);
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", this);
    Super::SetIsTrigger(false);
}

Vector3f CharacterController::GetWorldCenter() const
{
    Transform* transform = GetTransformPtr();
    return transform ? transform->TransformPoint(m_Center) : m_Center;
}

void CharacterController::GetScaledDimensions(float& radius, float& height) const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = transform ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    const float widest = std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float r = m_Radius * widest;
    radius = std::max(1e-5f, r);
    height = std::max(1e-5f, std::max(1e-5f, std::fabs(m_Height * scale.y)) - 2.0f * r);
}

void CharacterController::Create(Rigidbody*)
{
    Cleanup();
    kit::Scene* scene = GetPhysicsScene();
    GameObject* gameObject = GetGameObjectPtr();
    if (!scene || !gameObject)
        return;
    kit::ControllerDesc desc;
    desc.position = GetWorldCenter();
    // The kit takes the limit as a cosine: 45 degrees become about 0.707. Above 90 degrees the
    // cosine turns negative and is held at 0.
    desc.slopeLimit = std::max(0.0f, std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.14159265358979323846f));
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.userData = this;
    desc.report = &g_HitList;
    desc.group = static_cast<uint16_t>(gameObject->GetLayer() & 31);
    GetScaledDimensions(desc.radius, desc.height);
    kit::ControllerManager* controllers = GetControllerManager();
    m_KitController = controllers ? controllers->CreateController(*scene, desc) : nullptr;
    if (!m_KitController)
        return;
    kit::Actor* actor = m_KitController->GetActor();
    m_Shape = actor && actor->GetShapeCount() ? actor->GetShape(0) : nullptr;
    // The back pointer lets OnShapeHit of another controller recognise this shape's owner by its
    // class and leave the hit out.
    if (m_Shape)
        m_Shape->userData = this;
    m_KitController->SetCollision(m_DetectCollisions);
}

void CharacterController::Cleanup()
{
    if (!m_KitController)
        return;
    // The controller's actor goes with it: the base must not release the shape again.
    m_Shape = nullptr;
    if (kit::ControllerManager* controllers = GetControllerManager())
        controllers->ReleaseController(*m_KitController);
    m_KitController = nullptr;
}

// Both dimensions are passed on together, because the cylinder's height depends on the radius too.
// Without a kit controller nothing is lost: the next Create reads the fields.
void CharacterController::ScaleChanged()
{
    if (!m_KitController)
        return;
    float radius, height;
    GetScaledDimensions(radius, height);
    m_KitController->SetRadius(radius);
    m_KitController->SetHeight(height);
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ScaleChanged();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ScaleChanged();
}

void CharacterController::TransformChanged(uint32_t mask)
{
    // The physics write-back switches off the transform handling of every collider class,
    // this one among them: a controller under a body is not moved with it then.
    if (!m_KitController || s_MovingTransform || IsWritingPhysicsPoses())
        return;
    if (mask & 0x8)
        ScaleChanged();
    if (mask & 0x1)
    {
        m_KitController->SetPosition(GetWorldCenter());
        // A position set from outside starts a new fall, or the controller would go on dropping at
        // the speed it had gained at the old place.
        m_FallSpeed = 0.0f;
    }
}

AABB CharacterController::GetBounds()
{
    if (!m_Shape)
        return Super::GetBounds();
    float radius, height;
    GetScaledDimensions(radius, height);
    // The caps are added back to the half height: 1.4 * 0.5 + 0.3 = 1.0 for a capsule 2 high.
    return AABB(GetWorldCenter(), Vector3f(radius, height * 0.5f + radius, radius));
}

uint32_t CharacterController::Move(const Vector3f& displacement)
{
    if (!m_KitController)
        return 0;
    // The velocity compares the raw position before the move with the filtered one after.
    const kit::ExtendedVector3 before = m_KitController->GetRawPosition();
    // What is around the controller may have moved since its last move.
    m_KitController->ReportSceneChanged();
    // With no physics manager, or no matrix row for the layer, the controller collides with all
    // groups.
    uint32_t groups = 0xFFFFFFFFu;
    PhysicsManager* manager = GetPhysicsManager();
    const int layer = GetGameObject().GetLayer() & 31;
    if (manager && manager->GetLayerCollisionMatrix().Size() > static_cast<uint32_t>(layer))
        groups = manager->GetLayerCollisionMatrix()[layer];
    // The list holds only this move's hits, also when a receiver moves again.
    g_HitList.hits.clear();
    const uint32_t flags = m_KitController->Move(displacement, groups, m_MinMoveDistance);
    std::vector<ControllerHitRecord> hits;
    // The records leave the shared list before scripts run, since a receiver that calls Move on a
    // controller clears that list while this loop is still going through its hits.
    hits.swap(g_HitList.hits);
    // The former value is kept and put back on both ways out, so a Move nested in a receiver does
    // not lift the ban of the outer one.
    const uint8_t forbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(1);
    {
        // Receivers run scripts: what they destroy keeps its memory until the deferral
        // ends, so this controller and the colliders met can be checked after each call.
        ObjectDeletionDeferral deferral;
        for (const ControllerHitRecord& hit : hits)
        {
            // A receiver may destroy the collider met: only live ones are delivered.
            if (!g_HitObjectMaker || !IsObjectAlive(hit.collider))
                continue;
            GameObject* gameObject = GetGameObjectPtr();
            ScriptingObjectPtr object = gameObject ? g_HitObjectMaker(*this, hit) : nullptr;
            if (!object)
                continue;
            MessageData data = MessageData::ScriptObject(object);
            gameObject->BroadcastToComponents(kOnControllerColliderHit, data);
            // After this point the members may belong to a dead or disabled controller, so the
            // early exit leaves flags, velocity and transform as they were and answers from the
            // local copy.
            if (!IsObjectAlive(this) || !m_KitController)
            {
                SetImmediateDestroyForbidden(forbidden);
                return flags;
            }
        }
    }
    SetImmediateDestroyForbidden(forbidden);
    m_CollisionFlags = flags;
    if ((flags & kit::kControllerBelow) && m_FallSpeed < 0.0f)
        m_FallSpeed = 0.0f;
    const Vector3f after = m_KitController->GetFilteredPosition().ToFloat();
    TimeManager* time = GetTimeManager();
    const float inverse = time ? time->GetInvDeltaTime() : 1.0f;
    // Displacement over the frame time: 0.1 units in a step of 0.02 s, an inverse of 50, give 5
    // units per second.
    m_Velocity = (after - before.ToFloat()) * inverse;
    // The transform follows without the controller reacting to its own move.
    if (Transform* transform = GetTransformPtr())
    {
        const bool moving = s_MovingTransform;
        s_MovingTransform = true;
        // The kit tracks the capsule's centre, not the transform's origin, so it is the local
        // point m_Center that must land on the new position.
        transform->MoveLocalPointTo(m_Center, after);
        s_MovingTransform = moving;
    }
    return flags;
}

bool CharacterController::AnimatorMove(AnimatorMoveArgs& move)
{
    if (!GetEnabled())
        return false;
    TimeManager* time = GetTimeManager();
    const float step = time ? time->GetDeltaTime() : 0.0f;
    PhysicsManager* manager = GetPhysicsManager();
    const Vector3f gravity = manager ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
    m_FallSpeed += gravity.y * step;
    Vector3f d = move.deltaPosition;
    const float w = std::clamp(move.gravityWeight, 0.0f, 1.0f);
    // The weight blends two vertical moves. With a gravity of -9.81, a step of 0.02 and a start at
    // rest, the fall speed becomes about -0.196 and a weight of 1 moves by about -0.0039, while a
    // weight of 0 keeps the animation's own y.
    d.y = m_FallSpeed * step * w + d.y * (1.0f - w);
    Move(d);
    if (Transform* transform = GetTransformPtr())
        transform->SetRotationUnnormalized(move.targetRotation);
    move.handled = true;
    return true;
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void CharacterController::RegisterClass()
{
    RegisterClassRecordOf<CharacterController>("CharacterController", false);
}

void CharacterController::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnAnimatorMoveBuiltin, &OnAnimatorMoveMessage, kMessageParameterAnimatorMove);
}

void CharacterController::CleanupClass()
{
}
