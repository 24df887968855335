#include "runtime/physics/Collider.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bit for bit (so a NaN equals itself and the cache holds for it too).
inline bool SameBits(const float* a, const float* b, int count)
{
    uint32_t differ = 0;
    for (int i = 0; i < count; ++i)
    {
        uint32_t x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        differ |= x ^ y;
    }
    return differ == 0;
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(static_cast<uint32_t>(data.GetInt()));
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

void Collider::TransformChanged(uint32_t)
{
}

void Collider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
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

void BoxCollider::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_World.known = false;
}

void BoxCollider::TransformChanged(uint32_t mask)
{
    Super::TransformChanged(mask);
    m_World.known = false;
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

const BoxCollider::WorldBox* BoxCollider::GetWorldBox()
{
    WorldBox& box = m_World;
    if (box.known && SameBits(&m_Center.x, &box.keyCenter.x, 3) && SameBits(&m_Size.x, &box.keySize.x, 3))
        return box.usable ? &box : nullptr;
    Transform* transform = TransformOf(*this);
    if (!transform)
        return nullptr;
    // The transform's matrix: the box is its local box (m_Center, m_Size) mapped by it,
    // which is the box at TransformPoint(m_Center) with the world rotation and
    // |lossy scale x size / 2| half extents for every chain without shear.
    Matrix4x4f m;
    transform->GetLocalToWorldMatrix(m);
    float key[12];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            key[row * 4 + column] = m.Get(row, column);
    box.keyCenter = m_Center;
    box.keySize = m_Size;
    box.known = true;
    box.usable = false;
    for (float value : key)
        if (!std::isfinite(value))
            return nullptr;
    if (!IsFinite(m_Center) || !IsFinite(m_Size))
        return nullptr;
    float(&a)[3][3] = box.linear;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            a[row][column] = key[row * 4 + column];
    box.center = Vector3f(a[0][0] * m_Center.x + a[0][1] * m_Center.y + a[0][2] * m_Center.z + key[3],
                          a[1][0] * m_Center.x + a[1][1] * m_Center.y + a[1][2] * m_Center.z + key[7],
                          a[2][0] * m_Center.x + a[2][1] * m_Center.y + a[2][2] * m_Center.z + key[11]);
    box.halfSize = Vector3f(std::fabs(m_Size.x) * 0.5f, std::fabs(m_Size.y) * 0.5f, std::fabs(m_Size.z) * 0.5f);
    // Each world axis gathers the reach of the three mapped half axes.
    const float h[3] = {box.halfSize.x, box.halfSize.y, box.halfSize.z};
    float reach[3];
    for (int row = 0; row < 3; ++row)
        reach[row] = std::fabs(a[row][0]) * h[0] + std::fabs(a[row][1]) * h[1] + std::fabs(a[row][2]) * h[2];
    box.bounds = AABB(box.center, Vector3f(reach[0], reach[1], reach[2]));
    if (!IsFinite(box.center) || !IsFinite(box.bounds.m_Extent))
        return nullptr;
    // The inverse of the linear part maps rays into the box's frame.
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (!(std::fabs(det) > 1e-30f) || !std::isfinite(det))
        return nullptr;
    const float invDet = 1.0f / det;
    float(&inv)[3][3] = box.inverse;
    inv[0][0] = c00 * invDet;
    inv[1][0] = c01 * invDet;
    inv[2][0] = c02 * invDet;
    inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * invDet;
    inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * invDet;
    inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * invDet;
    inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * invDet;
    inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * invDet;
    inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * invDet;
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(inv[i / 3][i % 3]))
            return nullptr;
    box.usable = true;
    return &box;
}

AABB BoxCollider::GetBounds()
{
    const WorldBox* box = HasShape() ? GetWorldBox() : nullptr;
    return box ? box->bounds : Collider::GetBounds();
}

namespace
{
// The slab test of a ray against a centred box of half size e; the entering distance,
// its axis (-1 when the ray starts inside or runs along every slab) and the sign of that
// face's normal.
[[gnu::always_inline]] inline bool SlabTest(const float o[3], const float d[3], const float e[3], float& tNear,
                                            float& tFar, int& nearAxis, float& nearSign)
{
    tNear = -FLT_MAX;
    tFar = FLT_MAX;
    nearAxis = -1;
    nearSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (d[axis] == 0.0f)
        {
            if (o[axis] < -e[axis] || o[axis] > e[axis])
                return false;
            continue;
        }
        const float inverse = 1.0f / d[axis];
        float t0 = (-e[axis] - o[axis]) * inverse;
        float t1 = (e[axis] - o[axis]) * inverse;
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > tNear)
        {
            tNear = t0;
            nearAxis = axis;
            // Entering through the face that looks against the ray.
            nearSign = d[axis] > 0.0f ? -1.0f : 1.0f;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar)
            return false;
    }
    return tFar >= 0.0f;
}
}

bool BoxCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHitRecord& hit)
{
    if (!HasShape() || !IsFinite(ray.origin) || !IsFinite(ray.direction) || std::isnan(maxDistance))
        return false;
    const WorldBox* box = GetWorldBox();
    if (!box)
        return false;
    float tNear, tFar, sign;
    int axis;
    // The world bounds first: most boxes a ray passes are missed there.
    const Vector3f fromBounds = ray.origin - box->bounds.m_Center;
    const float bo[3] = {fromBounds.x, fromBounds.y, fromBounds.z};
    const float rd[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float be[3] = {box->bounds.m_Extent.x, box->bounds.m_Extent.y, box->bounds.m_Extent.z};
    if (!SlabTest(bo, rd, be, tNear, tFar, axis, sign) || !(tNear <= maxDistance))
        return false;
    // Then the ray in the box's own frame (distances along the ray are kept).
    const Vector3f rel = ray.origin - box->center;
    const float(&inv)[3][3] = box->inverse;
    float o[3], d[3];
    for (int i = 0; i < 3; ++i)
    {
        o[i] = inv[i][0] * rel.x + inv[i][1] * rel.y + inv[i][2] * rel.z;
        d[i] = inv[i][0] * ray.direction.x + inv[i][1] * ray.direction.y + inv[i][2] * ray.direction.z;
    }
    const float e[3] = {box->halfSize.x, box->halfSize.y, box->halfSize.z};
    if (!SlabTest(o, d, e, tNear, tFar, axis, sign))
        return false;
    // A ray that starts inside the box hits it where it starts.
    const bool inside = tNear < 0.0f || axis < 0;
    const float t = inside ? 0.0f : tNear;
    if (!(t <= maxDistance))
        return false;
    Vector3f normal = -ray.direction;
    if (!inside)
    {
        // The face normal maps by the inverse transpose of the linear part.
        normal = Vector3f(inv[axis][0] * sign, inv[axis][1] * sign, inv[axis][2] * sign);
        const float length = Magnitude(normal);
        normal = length > 0.0f ? normal / length : -ray.direction;
    }
    hit.point = ray.origin + ray.direction * t;
    hit.normal = normal;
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

void MeshCollider::Reset()
{
    Super::Reset();
    m_Mesh = PPtr<Mesh>();
    m_Convex = false;
    m_SmoothSphereCollisions = false;
}

IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::RegisterClass()
{
    RegisterClassRecordOf<MeshCollider>("MeshCollider", false);
}

void RegisterPhysicsClasses()
{
    RegisterClassCallbacks(Collider::kClassID, &Collider::RegisterClass, &Collider::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(BoxCollider::kClassID, &BoxCollider::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MeshCollider::kClassID, &MeshCollider::RegisterClass, nullptr, nullptr, nullptr);
}
