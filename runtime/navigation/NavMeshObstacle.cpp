/*
 * Keeps an obstacle component in step with either the crowd, which steers agents around it, or the
 * carving service, which cuts it out of the mesh. The carve flag decides which one, and two
 * handles, negative when unused, record the actual membership. Transform messages update the crowd
 * entry at once and also collect change flags. Carving tests those flags against the pose stored
 * by the last snapshot, and a new snapshot clears them.
 */
#include "runtime/navigation/NavMeshObstacle.h"

#include "runtime/core/math/Bounds.h"
#include "runtime/navigation/NavMeshCarving.h"
#include "runtime/navigation/NavMeshManager.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/GameObjectBounds.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(data.GetInt());
}

void OnDidVelocityChangeMessage(Object* receiver, int, MessageData& data)
{
    if (const auto* velocity = reinterpret_cast<const Vector3f*>(data.data))
        static_cast<NavMeshObstacle*>(receiver)->OnVelocityChanged(*velocity);
}

dtCrowd* Crowd()
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetCrowd() : nullptr;
}

NavMeshCarving* Carving()
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetCarving() : nullptr;
}

float AtLeast(float value)
{
    // The comparison is false for NaN too, so NaN also becomes 1e-5.
    return value > 1e-5f ? value : 1e-5f;
}
} // namespace

NavMeshObstacle::NavMeshObstacle(MemoryLabel label, int mode) : Behaviour(label, mode)
{
}

NavMeshObstacle::~NavMeshObstacle()
{
    // Normally gone already (leaving the active state).
    LeaveCrowd();
    if (NavMeshManager* manager = GetNavMeshManager())
    {
        manager->UnregisterObstacle(m_ManagerIndex);
        if (m_CarvingHandle >= 0 && manager->GetCarving())
            manager->GetCarving()->RemoveObstacle(m_CarvingHandle);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)

void NavMeshObstacle::RegisterClass()
{
    RegisterClassRecordOf<NavMeshObstacle>("NavMeshObstacle", false);
}

void NavMeshObstacle::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnDidVelocityChange, &OnDidVelocityChangeMessage, kMessageParameterVector3);
}

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_MoveThreshold = 0.0f;
    m_Carve = false;
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = AtLeast(m_Radius);
    m_Height = AtLeast(m_Height);
    // The threshold is squared before use, so a negative one would otherwise act like its positive
    // counterpart.
    m_MoveThreshold = std::max(m_MoveThreshold, 0.0f);
}

uint32_t NavMeshObstacle::GetMessageInterest()
{
    return kInterestDidVelocityChange;
}

Transform* NavMeshObstacle::GetTransform()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}

void NavMeshObstacle::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // The loaded carve flag may differ from the current membership. This settles it first, so the
    // check below sees whether the obstacle is in the crowd now.
    if (m_ManagerIndex >= 0)
        RefreshCarving();
    if (Crowd() && InCrowd())
    {
        WriteCrowdPosition();
        WriteCrowdSize();
    }
}

void NavMeshObstacle::EnterActiveState()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterObstacle(*this, m_ManagerIndex);
    // Joining comes first because the refresh takes a carving obstacle out again once it is
    // registered with the carving service.
    JoinCrowd();
    RefreshCarving();
}

void NavMeshObstacle::LeaveActiveState()
{
    LeaveCrowd();
    NavMeshManager* manager = GetNavMeshManager();
    if (!manager)
        return;
    manager->UnregisterObstacle(m_ManagerIndex);
    if (m_CarvingHandle >= 0 && manager->GetCarving())
        manager->GetCarving()->RemoveObstacle(m_CarvingHandle);
}

void NavMeshObstacle::JoinCrowd()
{
    dtCrowd* crowd = Crowd();
    // Outside play mode, or before a mesh is bound, nothing happens; a later mesh load calls this
    // again through the rejoin.
    if (InCrowd() || !IsPlayModeActive() || !crowd || !crowd->query())
        return;
    if (!crowd->addObstacle(&m_CrowdHandle))
        return;
    WriteCrowdPosition();
    WriteCrowdSize();
}

void NavMeshObstacle::LeaveCrowd()
{
    if (!InCrowd())
        return;
    if (dtCrowd* crowd = Crowd())
        crowd->removeObstacle(&m_CrowdHandle);
    // Reset even when the crowd is gone, so the obstacle can join the next one.
    m_CrowdHandle = -1;
}

void NavMeshObstacle::Rejoin()
{
    // A carving obstacle stays out of the crowd (and registers with the carving service
    // if it could not before the first mesh); the others join it.
    if (m_Carve)
        RefreshCarving();
    else
        JoinCrowd();
    // Makes the next carving check succeed however little the obstacle has moved, as a newly
    // loaded mesh may not have its hole yet.
    m_ChangeFlags |= kChangedForce;
}

void NavMeshObstacle::RefreshCarving()
{
    NavMeshCarving* carving = Carving();
    if (!carving)
        return;
    // Comparing the flag with the handle makes repeated calls harmless: an obstacle is added or
    // removed only when the two disagree.
    if (m_Carve && m_CarvingHandle < 0)
    {
        carving->AddObstacle(*this, m_CarvingHandle);
        LeaveCrowd();
    }
    else if (!m_Carve && m_CarvingHandle >= 0)
    {
        carving->RemoveObstacle(m_CarvingHandle);
        JoinCrowd();
    }
    m_ChangeFlags |= kChangedForce;
}

void NavMeshObstacle::SetCarving(bool carve)
{
    m_Carve = carve;
    // An unregistered obstacle only stores the flag; entering the active state applies it.
    if (m_ManagerIndex >= 0)
        RefreshCarving();
}

void NavMeshObstacle::WriteCrowdPosition()
{
    dtCrowd* crowd = Crowd();
    Transform* transform = GetTransform();
    if (!crowd || !InCrowd() || !transform)
        return;
    const Vector3f p = transform->GetPosition();
    const float pos[3] = {p.x, p.y, p.z};
    crowd->setObstaclePosition(m_CrowdHandle, pos);
}

void NavMeshObstacle::WriteCrowdSize()
{
    dtCrowd* crowd = Crowd();
    Transform* transform = GetTransform();
    if (!crowd || !InCrowd() || !transform)
        return;
    const Vector3f s = transform->GetLossyScale();
    // The wider horizontal scale wins, and absolute values allow for mirrored objects: scale (2,
    // 1, -3) with radius 0.5 and height 2 gives radius 1.5 and height 2.
    const float radius = std::max(std::fabs(s.x), std::fabs(s.z)) * m_Radius;
    crowd->setObstacleSize(m_CrowdHandle, radius, std::fabs(s.y) * m_Height);
}

void NavMeshObstacle::SetRadius(float radius)
{
    m_Radius = AtLeast(radius);
    WriteCrowdSize();
}

void NavMeshObstacle::SetHeight(float height)
{
    m_Height = AtLeast(height);
    WriteCrowdSize();
}

void NavMeshObstacle::FitToBounds()
{
    AABB bounds;
    if (GetGameObjectPtr() && GetGameObjectLocalAABB(*GetGameObjectPtr(), bounds))
    {
        const Vector3f& c = bounds.m_Center;
        const Vector3f& e = bounds.m_Extent;
        // Measured from the object's origin to the box's positive faces: a centre of 0.25 and an
        // extent of 0.5 along x reach 0.75. The setters raise results that are too small.
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight((c.y + e.y) * 2.0f);
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void NavMeshObstacle::OnTransformChanged(int mask)
{
    // Flags are collected outside the crowd as well, because a carving obstacle is not in it and
    // relies on them alone.
    if (mask & kTransformChangedPosition)
        m_ChangeFlags |= kChangedPosition;
    if (mask & kTransformChangedRotation)
        m_ChangeFlags |= kChangedRotation;
    if (mask & kTransformChangedScale)
        m_ChangeFlags |= kChangedScale;
    if (!InCrowd() || !Crowd())
        return;
    if (mask & kTransformChangedPosition)
        WriteCrowdPosition();
    if (mask & kTransformChangedScale)
        WriteCrowdSize();
}

void NavMeshObstacle::OnVelocityChanged(const Vector3f& velocity)
{
    m_Velocity = velocity;
    if (dtCrowd* crowd = Crowd(); crowd && InCrowd())
    {
        const float v[3] = {velocity.x, velocity.y, velocity.z};
        crowd->setObstacleVelocity(m_CrowdHandle, v);
    }
}

bool NavMeshObstacle::NeedsCarving()
{
    if (m_ChangeFlags == 0)
        return false;
    if (m_ChangeFlags & kChangedForce)
        return true;
    Transform* transform = GetTransform();
    if (!transform)
        return false;
    // All tests below compare squares. With a threshold of 0.5 the limit is 0.25: a move of 0.4
    // gives 0.16 and is ignored, one of 0.6 gives 0.36 and carves. Ignored moves still add up,
    // since the distance is taken from the last carved position and the flags stay set.
    const float threshold2 = m_MoveThreshold * m_MoveThreshold;
    if ((m_ChangeFlags & kChangedPosition) && SqrMagnitude(transform->GetPosition() - m_CarvedPosition) > threshold2)
        return true;
    if (m_ChangeFlags & kChangedRotation)
    {
        // A quaternion and its negative are the same rotation, hence the absolute value; the cap
        // at 1 keeps rounding from making acos return NaN.
        const float angle = 2.0f * std::acos(std::min(std::fabs(Dot(m_CarvedRotation, transform->GetRotation())), 1.0f));
        // Approximates how far the shape's edge swings. The extent length is already squared: with
        // 0.25, unit scale (squared length 3) and a turn of 0.1 radians the result is 0.0075,
        // below the limit of 0.01 for a threshold of 0.1.
        if (angle * angle * m_CarvedExtentLength * SqrMagnitude(m_CarvedScale) > threshold2)
            return true;
    }
    if ((m_ChangeFlags & kChangedScale) &&
        m_CarvedExtentLength * SqrMagnitude(m_CarvedScale - transform->GetLossyScale()) > threshold2)
        return true;
    return false;
}

void NavMeshObstacle::CarveShape(Matrix4x4f& matrix, Vector3f& halfExtents)
{
    Transform* transform = GetTransform();
    if (transform)
        transform->GetLocalToWorldMatrix(matrix);
    else
        matrix = Matrix4x4f::Identity();
    AABB bounds;
    if (GetGameObjectPtr() && GetGameObjectLocalAABB(*GetGameObjectPtr(), bounds))
        halfExtents = bounds.m_Extent;
    else
        halfExtents = Vector3f(m_Radius, m_Height, m_Radius);
}

void NavMeshObstacle::Snapshot(float matrix[16], Vector3f& halfExtents)
{
    // The pose kept here is the baseline that later checks measure against; without a transform
    // the previous one stays.
    if (Transform* transform = GetTransform())
    {
        m_CarvedPosition = transform->GetPosition();
        m_CarvedRotation = transform->GetRotation();
        m_CarvedScale = transform->GetLossyScale();
    }
    Matrix4x4f m;
    CarveShape(m, halfExtents);
    for (int i = 0; i < 16; ++i)
        matrix[i] = m.m_Data[i];
    m_CarvedExtentLength = SqrMagnitude(halfExtents);
    // Cleared last, so the obstacle asks for carving again only after a new change or a forced
    // refresh.
    m_ChangeFlags = 0;
}
