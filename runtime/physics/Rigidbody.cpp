#include "runtime/physics/Rigidbody.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/serialize/TransferUtility.h"

#include <cmath>
#include <vector>

namespace
{
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(static_cast<uint32_t>(data.GetInt()));
}

kit::Pose PoseOf(Transform& transform)
{
    kit::Pose pose;
    pose.position = transform.GetPosition();
    Quaternionf q = transform.GetRotation();
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    pose.rotation = length > 1e-5f && std::isfinite(length) ? q / length : Quaternionf::identity();
    return pose;
}

// The colliders of the game object and of every descendant, depth first.
void CollectColliders(Transform& transform, std::vector<Collider*>& out)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentAtIndex(i);
            if (component && Object::IsDerivedFrom(component->GetClassID(), Collider::kClassID))
                out.push_back(static_cast<Collider*>(component));
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectColliders(*child, out);
}
}

Rigidbody::Rigidbody(MemoryLabel label, int mode) : Component(label, mode)
{
}

Rigidbody::~Rigidbody()
{
    ReleaseActor();
}

Transform* Rigidbody::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}

kit::Actor* Rigidbody::EnsureActor()
{
    if (m_Actor)
        return m_Actor;
    kit::Scene* scene = GetPhysicsScene();
    Transform* transform = GetTransformPtr();
    GameObject* gameObject = GetGameObjectPtr();
    if (!scene || !transform || !gameObject || !gameObject->IsActiveInHierarchy())
        return nullptr;
    kit::BodyDesc body;
    body.mass = m_Mass;
    kit::ActorDesc desc;
    desc.globalPose = PoseOf(*transform);
    desc.body = &body;
    desc.userData = this;
    m_Actor = scene->CreateActor(desc);
    return m_Actor;
}

void Rigidbody::AttachColliders()
{
    Transform* transform = GetTransformPtr();
    if (!transform)
        return;
    std::vector<Collider*> colliders;
    CollectColliders(*transform, colliders);
    for (Collider* collider : colliders)
        if (collider->HasShape() && collider->GetRigidbody() != this && collider->FindNewAttachedRigidbody(nullptr) == this)
            collider->Recreate();
}

void Rigidbody::PostLoad(int mode)
{
    Super::PostLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && gameObject->IsActiveInHierarchy() && EnsureActor())
        AttachColliders();
}

void Rigidbody::Deactivate(int mode)
{
    ReleaseActor();
    Super::Deactivate(mode);
}

void Rigidbody::ReleaseActor()
{
    if (!m_Actor)
        return;
    // The colliders of the actor's shapes move to the next body up, or to static actors.
    std::vector<Collider*> moved;
    for (int i = 0; i < m_Actor->GetShapeCount(); ++i)
        if (auto* collider = static_cast<Collider*>(m_Actor->GetShape(i)->userData))
            moved.push_back(collider);
    for (Collider* collider : moved)
        collider->Cleanup();
    kit::Actor* actor = m_Actor;
    m_Actor = nullptr;
    actor->GetScene().ReleaseActor(*actor);
    for (Collider* collider : moved)
        collider->CreateIgnoring(this);
}

void Rigidbody::TransformChanged(uint32_t)
{
    Transform* transform = GetTransformPtr();
    if (!m_Actor || !transform)
        return;
    const kit::Pose pose = PoseOf(*transform);
    if (std::isfinite(pose.position.x) && std::isfinite(pose.position.y) && std::isfinite(pose.position.z))
        m_Actor->SetGlobalPose(pose);
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::RegisterClass()
{
    RegisterClassRecordOf<Rigidbody>("Rigidbody", false);
}

void Rigidbody::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
}
