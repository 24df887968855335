#include "runtime/physics/Collider.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

Transform* TransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}
}

Collider::Collider(MemoryLabel label, int mode) : Component(label, mode)
{
    AddLiveCollider(this);
}

Collider::~Collider()
{
    RemoveLiveCollider(this);
}

void Collider::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
}

bool Collider::HasShape() const
{
    if (!m_Enabled)
        return false;
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject && gameObject->IsActiveInHierarchy();
}

AABB Collider::GetBounds()
{
    Transform* transform = TransformOf(*this);
    return AABB(transform ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

bool Collider::RaycastShape(const Ray&, float, RaycastHitRecord&)
{
    return false;
}

void Collider::RegisterClass()
{
    RegisterClassRecordOf<Collider>("Collider", true);
}

// ---------------------------------------------------------------------------
// BoxCollider

BoxCollider::BoxCollider(MemoryLabel label, int mode) : Collider(label, mode)
{
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
}

void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
}

Vector3f BoxCollider::GetWorldExtents()
{
    Transform* transform = TransformOf(*this);
    const Vector3f scale = transform ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    return Vector3f(std::fabs(scale.x * m_Size.x * 0.5f), std::fabs(scale.y * m_Size.y * 0.5f),
                    std::fabs(scale.z * m_Size.z * 0.5f));
}

bool BoxCollider::GetWorldBox(Vector3f& center, Quaternionf& rotation, Vector3f& extents)
{
    Transform* transform = TransformOf(*this);
    if (!transform)
        return false;
    center = transform->TransformPoint(m_Center);
    rotation = transform->GetRotation();
    extents = GetWorldExtents();
    if (!IsFinite(center) || !IsFinite(rotation) || !IsFinite(extents))
        return false;
    const float length = Magnitude(rotation);
    if (!(length > 1e-6f))
        return false;
    rotation = Quaternionf(rotation.x / length, rotation.y / length, rotation.z / length, rotation.w / length);
    return true;
}

AABB BoxCollider::GetBounds()
{
    Vector3f center, extents;
    Quaternionf rotation;
    if (!HasShape() || !GetWorldBox(center, rotation, extents))
        return Collider::GetBounds();
    // The world box around the oriented box: each world axis gathers the rotated axes' reach.
    const Vector3f ax = RotateVectorByQuat(rotation, Vector3f(extents.x, 0.0f, 0.0f));
    const Vector3f ay = RotateVectorByQuat(rotation, Vector3f(0.0f, extents.y, 0.0f));
    const Vector3f az = RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, extents.z));
    return AABB(center, Vector3f(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                                 std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                                 std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)));
}

bool BoxCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHitRecord& hit)
{
    if (!HasShape() || !IsFinite(ray.origin) || !IsFinite(ray.direction) || std::isnan(maxDistance))
        return false;
    Vector3f center, extents;
    Quaternionf rotation;
    if (!GetWorldBox(center, rotation, extents))
        return false;
    // The slab test in the box's frame; a flat box (one extent 0) is hit on its plane.
    const Quaternionf toLocal = Conjugate(rotation);
    const Vector3f origin = RotateVectorByQuat(toLocal, ray.origin - center);
    const Vector3f direction = RotateVectorByQuat(toLocal, ray.direction);
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float e[3] = {extents.x, extents.y, extents.z};
    float tNear = -FLT_MAX, tFar = FLT_MAX;
    int nearAxis = -1;
    float nearSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(d[axis]) < 1e-12f)
        {
            if (o[axis] < -e[axis] || o[axis] > e[axis])
                return false;
            continue;
        }
        const float inverse = 1.0f / d[axis];
        float t0 = (-e[axis] - o[axis]) * inverse;
        float t1 = (e[axis] - o[axis]) * inverse;
        // Entering through the face that looks against the ray.
        float sign = d[axis] > 0.0f ? -1.0f : 1.0f;
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > tNear)
        {
            tNear = t0;
            nearAxis = axis;
            nearSign = sign;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar)
            return false;
    }
    if (tFar < 0.0f)
        return false;
    // A ray that starts inside the box hits it where it starts.
    const bool inside = tNear < 0.0f || nearAxis < 0;
    const float t = inside ? 0.0f : tNear;
    if (t > maxDistance)
        return false;
    Vector3f localNormal(0.0f, 0.0f, 0.0f);
    if (inside)
        localNormal = -direction;
    else if (nearAxis == 0)
        localNormal.x = nearSign;
    else if (nearAxis == 1)
        localNormal.y = nearSign;
    else
        localNormal.z = nearSign;
    hit.point = ray.origin + ray.direction * t;
    hit.normal = RotateVectorByQuat(rotation, localNormal);
    hit.faceID = 0;
    hit.distance = t;
    hit.uv = Vector2f(0.0f, 0.0f);
    hit.collider = this;
    return true;
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

void BoxCollider::RegisterClass()
{
    RegisterClassRecordOf<BoxCollider>("BoxCollider", false);
}

void RegisterPhysicsClasses()
{
    RegisterClassCallbacks(Collider::kClassID, &Collider::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(BoxCollider::kClassID, &BoxCollider::RegisterClass, nullptr, nullptr, nullptr);
}
