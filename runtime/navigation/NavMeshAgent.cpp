/*
 * Ties one game object to one agent of the Detour crowd, with data flowing both ways. Fields and
 * Transform scale become crowd settings, and a destination becomes a path request.
 * UpdateStopAndRepath then brakes or plans again, and SyncTransform copies the crowd's position
 * and heading back to the Transform. m_CrowdHandle decides whether most of these calls do
 * anything: it is negative while the agent is out of the crowd. Registration with the manager is
 * separate and comes first, so an agent that found no mesh can still join later through
 * OnNavMeshChanged.
 */
#include "runtime/navigation/NavMeshAgent.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/navigation/NavMeshLayers.h"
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
// The handler is registered under NavMeshAgent::kClassID, which is what makes the static_cast
// valid.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(data.GetInt());
}

// Null without a manager or before the manager has a crowd, so callers test the result together
// with InCrowd().
dtCrowd* Crowd()
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetCrowd() : nullptr;
}

// A NaN fails the comparison too and comes back as 1e-5.
float AtLeast(float value)
{
    return value > 1e-5f ? value : 1e-5f;
}

// The receive bit of (agent class, "OnTransformChanged") in the class-by-message
// matrix: while an agent writes its crowd position back the bit is cleared, so no
// agent (that one, or one on an object below it) takes the write-back for a move by
// other code. The message still reaches every other receiver. Returns the bit's
// previous value; nothing without a table.
bool SetAgentTransformBit(bool on)
{
    MessageHandlerTable* table = GetMessageHandlerTable();
    const int messageID = kOnTransformChanged.messageID;
    if (!table || table->classCount <= NavMeshAgent::kClassID || messageID < 0 || messageID >= table->messageCount)
        return false;
    // One row of classCount bits per message. With 200 classes and message 3, the bit is 195 + 3 *
    // 200 = 795, which is bit 27 of word 24.
    const size_t bit = static_cast<size_t>(NavMeshAgent::kClassID) +
                       static_cast<size_t>(messageID) * static_cast<size_t>(table->classCount);
    uint32_t& word = table->receiveBits[bit >> 5];
    const uint32_t mask = 1u << (bit & 31);
    const bool was = (word & mask) != 0;
    word = on ? (word | mask) : (word & ~mask);
    return was;
}
} // namespace

NavMeshAgent::NavMeshAgent(MemoryLabel label, int mode) : Behaviour(label, mode)
{
    // Restores the serialized fields only; the crowd handle, manager index and state flags keep
    // their member initialisers.
    NavMeshAgent::Reset();
}

NavMeshAgent::~NavMeshAgent()
{
    // Normally gone already (leaving the active state); an agent destroyed while still
    // registered must not stay in the manager's list.
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnregisterAgent(m_ManagerIndex);
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

void NavMeshAgent::RegisterClass()
{
    RegisterClassRecordOf<NavMeshAgent>("NavMeshAgent", false);
}

void NavMeshAgent::InitializeClass()
{
    // The parameter kind must match the handler, which reads the change mask with GetInt().
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
}

void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_Speed = 3.5f;
    m_AngularSpeed = 120.0f;
    m_Acceleration = 8.0f;
    m_StoppingDistance = 0.0f;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xffffffffu;
    avoidancePriority = 50;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
}

void NavMeshAgent::PostLoad(int mode)
{
    Super::PostLoad(mode);
    UpdateCrowdSettings();
}

// Runs before settings are pushed to the crowd, so BuildCrowdSettings can rely on these ranges.
void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    // Keeps 99 - avoidancePriority within 0 to 99 as well: 120 becomes 99 here and 0 in the crowd.
    avoidancePriority = std::clamp(avoidancePriority, 0, 99);
    m_Speed = m_Speed < 0.0f ? 0.0f : std::min(m_Speed, 1e15f);
    // The negated comparison catches NaN as well as negative values; the next two checks work the
    // same way.
    if (!(m_StoppingDistance > 0.0f))
        m_StoppingDistance = 0.0f;
    if (!(m_Acceleration > 0.0f))
        m_Acceleration = 0.0f;
    if (!(m_AngularSpeed > 0.0f))
        m_AngularSpeed = 0.0f;
    m_Height = AtLeast(m_Height);
    m_Radius = AtLeast(m_Radius);
}

void NavMeshAgent::EnterActiveState()
{
    // Registration does not depend on joining the crowd: if AddToCrowd fails, the agent stays
    // registered and OnNavMeshChanged tries again.
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterAgent(*this, m_ManagerIndex);
    AddToCrowd();
}

void NavMeshAgent::LeaveActiveState()
{
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnregisterAgent(m_ManagerIndex);
}

// The point m_BaseOffset below the pivot in local space, taken to world space, so the offset
// follows the object's scale and rotation. This is the point that stands on the mesh;
// SyncTransform and SetBaseOffset place the same local point on the crowd position.
Vector3f NavMeshAgent::BasePoint()
{
    Transform* transform = GetGameObjectPtr() ? GetGameObjectPtr()->GetTransformComponent() : nullptr;
    return transform ? transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0)) : Vector3f(0, 0, 0);
}

dtCrowdAgentSettings NavMeshAgent::BuildCrowdSettings()
{
    Vector3f scale(1, 1, 1);
    if (GetGameObjectPtr())
        if (Transform* transform = GetGameObjectPtr()->GetTransformComponent())
            scale = transform->GetLossyScale();
    // The crowd agent is round, so the larger horizontal scale wins. A radius of 0.5 under scale
    // (2, 1, 3) gives 1.5. Absolute values keep mirrored objects positive.
    const float sxz = std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float sy = std::fabs(scale.y);
    dtCrowdAgentSettings s;
    // Limited again after scaling, because a scale of zero would otherwise produce a zero radius
    // or height.
    s.radius = AtLeast(m_Radius * sxz);
    s.height = AtLeast(m_Height * sy);
    s.maxAcceleration = m_Acceleration;
    s.maxSpeed = m_Speed;
    // The crowd's order runs opposite to the field's: 0 becomes 99 and the default 50 becomes 49.
    s.priority = 99 - avoidancePriority;
    s.updateFlags = uint8_t((m_ObstacleAvoidanceType != 0 ? AGENT_AVOIDANCE : 0) |
                            (m_AutoTraverseOffMeshLink ? AGENT_AUTO_TRAVERSE_LINK : 0) |
                            (m_AutoBraking ? AGENT_AUTO_BRAKE : 0));
    s.avoidanceLevel = uint8_t(m_ObstacleAvoidanceType & 0xff);
    s.areaMask = m_WalkableMask;
    return s;
}

void NavMeshAgent::AddToCrowd()
{
    if (!IsPlayModeActive())
        return;
    NavMeshManager* manager = GetNavMeshManager();
    dtCrowd* crowd = manager ? manager->GetCrowd() : nullptr;
    if (!crowd || !crowd->query())
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    const Vector3f base = BasePoint();
    const float pos[3] = {base.x, base.y, base.z};
    // addAgent fills in m_CrowdHandle, and everything below needs that handle.
    if (!crowd->addAgent(&m_CrowdHandle, pos, BuildCrowdSettings()))
    {
        LogEngineMessage("Failed to create agent because it is not close enough to the NavMesh", 0, "", __LINE__,
                         kLogScriptingWarning, this, 0);
        return;
    }
    const dtCrowdAgent* agent = crowd->getAgent(m_CrowdHandle);
    // The agent starts with its own position as its goal. A first destination in the same polygon
    // can therefore be a mere adjustment, and a request made before leaving the crowd is not
    // resumed on rejoining.
    m_TargetPolygon = int(agent->corridor.firstPoly());
    const float* at = agent->corridor.pos();
    m_Destination = Vector3f(at[0], at[1], at[2]);
    m_RequestedDestination = m_Destination;
    // Infinity means "unknown": UpdateHeading reads the yaw from the Transform the next time it
    // runs.
    m_Heading = kInfinity;
    // Each layer costs 1 when there is no layer manager.
    float costs[NavMeshLayers::kLayerCount];
    NavMeshLayers* layers = GetNavMeshLayers();
    for (int i = 0; i < NavMeshLayers::kLayerCount; ++i)
        costs[i] = layers ? layers->GetLayerCost(unsigned(i)) : 1.0f;
    crowd->setAgentAreaCosts(m_CrowdHandle, costs, NavMeshLayers::kLayerCount);
}

void NavMeshAgent::RemoveFromCrowd()
{
    // Makes repeated calls harmless, as when the destructor follows LeaveActiveState.
    if (!InCrowd())
        return;
    if (dtCrowd* crowd = Crowd())
        crowd->removeAgent(&m_CrowdHandle);
    // Cleared even when the crowd itself is gone. FollowingPath relies on both being reset
    // together: a target polygon other than -1 implies a valid handle.
    m_CrowdHandle = -1;
    m_TargetPolygon = -1;
}

dtPolyRef NavMeshAgent::GetTraversedLinkRef() const
{
    dtCrowd* crowd = Crowd();
    const dtLinkTraversal* traversal = InCrowd() && crowd ? crowd->getLinkTraversal(m_CrowdHandle) : nullptr;
    return traversal ? traversal->ref : 0;
}

void NavMeshAgent::SetTraversedLinkRef(dtPolyRef ref)
{
    if (dtCrowd* crowd = Crowd(); crowd && InCrowd())
        crowd->setLinkTraversalRef(m_CrowdHandle, ref);
}

void NavMeshAgent::OnNavMeshChanged()
{
    // Covers agents that were enabled before a mesh existed or stood too far from the old one.
    if (!InCrowd())
        AddToCrowd();
    else
        ReattachToCrowd();
}

void NavMeshAgent::ReattachToCrowd()
{
    dtCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd)
        return;
    // The stored reference belongs to the mesh as it was. With -1, the next SetDestination has to
    // request a full path instead of comparing against it.
    m_TargetPolygon = -1;
    if (!crowd->reattachAgent(m_CrowdHandle))
    {
        // No place on the new mesh: the agent leaves the crowd but stays registered, so a later
        // mesh change can add it again.
        RemoveFromCrowd();
        return;
    }
    if (m_AutoRepath && (m_StateFlags & kStateDestinationRequested))
        SetDestination(m_RequestedDestination);
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    dtCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd)
    {
        ErrorStringObject("\"SetDestination\" can only be called on an active agent that has been placed on a "
                          "NavMesh.",
                          this);
        return false;
    }
    // Stored before the target is looked up, so automatic re-planning aims at the caller's point
    // even if this call returns false. m_Destination, the point found on the mesh, changes only on
    // success.
    m_RequestedDestination = target;
    m_StateFlags |= kStateDestinationRequested;
    const float pos[3] = {target.x, target.y, target.z};
    dtPolyRef ref = 0;
    float nearest[3];
    crowd->query()->findNearestPoly(pos, crowd->queryExtents(), crowd->getAgentFilter(m_CrowdHandle), &ref, nearest);
    if (!ref)
        return false;
    bool ok;
    // A new polygon needs a path search. Within the same polygon, moving the end of the path is
    // enough, unless the corridor is stale and must be searched again. Going from (1.75, 0, -3) to
    // (1.8, 0, -3.05) in one polygon only adjusts.
    if (m_TargetPolygon == -1 || dtPolyRef(m_TargetPolygon) != ref)
    {
        ok = crowd->requestPathTo(m_CrowdHandle, ref, nearest) != 0;
        if (ok)
            m_TargetPolygon = int(ref);
    }
    else if (crowd->getAgent(m_CrowdHandle)->corridor.isStale())
        ok = crowd->requestPathTo(m_CrowdHandle, ref, nearest) != 0;
    else
        ok = crowd->adjustPathTarget(m_CrowdHandle, ref, nearest) != 0;
    if (!ok)
        return false;
    m_Destination = Vector3f(nearest[0], nearest[1], nearest[2]);
    return true;
}

float NavMeshAgent::GetRemainingDistance()
{
    dtCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd)
    {
        ErrorStringObject("\"GetRemainingDistance\" can only be called on an active agent that has been placed on a "
                          "NavMesh.",
                          this);
        // Infinity cannot be mistaken for having arrived.
        return kInfinity;
    }
    return crowd->remainingDistance(m_CrowdHandle);
}

bool NavMeshAgent::FollowingPath() const
{
    const dtCrowd* crowd = Crowd();
    if (m_TargetPolygon == -1 || !crowd)
        return false;
    const dtCrowdAgent* agent = crowd->getAgent(m_CrowdHandle);
    // A walking agent counts only while it has corners left to steer to; crossing or waiting for a
    // link counts without any.
    return agent->state == AGENT_STATE_ON_LINK || agent->state == AGENT_STATE_WAITING_FOR_LINK ||
           (agent->state == AGENT_STATE_WALKING && agent->ncorners > 0);
}

void NavMeshAgent::UpdateStopAndRepath()
{
    dtCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd)
        return;
    const float d = GetRemainingDistance();
    // Decided afresh on each call, so an agent that was stopped resumes once its goal moves beyond
    // the stopping distance.
    const bool braking = d < m_StoppingDistance && FollowingPath();
    m_StateFlags = braking ? uint8_t(m_StateFlags | kStateBraking) : uint8_t(m_StateFlags & ~kStateBraking);
    if (braking)
        crowd->stopAgent(m_CrowdHandle);
    else
        crowd->resumeAgent(m_CrowdHandle);
    if (!m_AutoRepath || !(m_StateFlags & kStateDestinationRequested))
        return;
    const dtCrowdAgent* agent = crowd->getAgent(m_CrowdHandle);
    const dtAgentCorridor& corridor = agent->corridor;
    // An invalid corridor is re-planned at once. A partial one is followed to its end first: with
    // radius 0.5, a stale partial path is kept at 0.7 remaining and re-planned at 0.4. An agent on
    // a link finishes crossing before the partial case applies.
    const bool replan = !corridor.isValid() || (agent->state != AGENT_STATE_ON_LINK && corridor.isPartial() &&
                                                corridor.isStale() && d <= agent->settings.radius);
    if (replan)
    {
        // Without this, a target in the same polygon could be treated as an adjustment and no new
        // search would start.
        m_TargetPolygon = -1;
        SetDestination(m_RequestedDestination);
    }
}

void NavMeshAgent::UpdateHeading(float dt)
{
    Transform* transform = GetGameObjectPtr()->GetTransformComponent();
    if (std::isinf(m_Heading))
        m_Heading = QuaternionToEulerRadians(transform->GetRotation()).y;
    const dtCrowdAgent* agent = Crowd()->getAgent(m_CrowdHandle);
    const float vx = agent->vel[0], vz = agent->vel[2];
    const float s2 = vx * vx + vz * vz;
    // Below about 0.03 units per second the direction of the velocity means little, so the heading
    // is kept.
    if (s2 > 0.001f)
    {
        const float twoPi = 6.28318531f;
        const float target = std::atan2(vx, vz);
        float delta = target - m_Heading;
        // Wraps the difference so the agent turns the short way round. From heading 3.0 to target
        // -3.0 the raw -6.0 becomes about +0.28.
        delta -= std::floor(delta / twoPi) * twoPi;
        if (delta > 3.14159265f)
            delta -= twoPi;
        // The turn slows as it nears the target. At 120 degrees per second the cap is 2.09 rad/s,
        // but with 0.1 rad left at speed 3.5 the rate is 0.1 * 4.5 = 0.45 rad/s. The step below
        // never exceeds the remaining angle, so a long frame cannot overshoot.
        const float rate = std::min(m_AngularSpeed / 360.0f * twoPi, std::fabs(delta) * (std::sqrt(s2) + 1.0f));
        const float step = std::min(rate * dt, std::fabs(delta));
        m_Heading += delta >= 0.0f ? step : -step;
    }
    // Yaw only: any tilt on the Transform is replaced. SyncTransform sends the notification
    // afterwards.
    transform->SetRotationWithoutNotification(
        Quaternionf{0.0f, std::sin(m_Heading * 0.5f), 0.0f, std::cos(m_Heading * 0.5f)});
}

void NavMeshAgent::SyncTransform(float dt)
{
    dtCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd || !GetGameObjectPtr())
        return;
    Transform* transform = GetGameObjectPtr()->GetTransformComponent();
    if (!transform)
        return;
    const float* p = crowd->getAgent(m_CrowdHandle)->pos;
    // Solves for the pivot position that puts the base point on the crowd agent's position.
    transform->SetPositionWithoutNotification(
        transform->ComputeMoveLocalPointTo(Vector3f(0, -m_BaseOffset, 0), Vector3f(p[0], p[1], p[2])));
    UpdateHeading(dt);
    const bool was = SetAgentTransformBit(false);
    // One message covers both silent writes. Receivers may deactivate this object while handling
    // it, so nothing after this call uses the crowd agent.
    transform->NotifyChanged(kTransformChangedPosition | kTransformChangedRotation);
    // Restores the earlier value instead of forcing the bit on, leaving the table as it was found.
    SetAgentTransformBit(was);
}

void NavMeshAgent::OnTransformChanged(int mask)
{
    dtCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd)
        return;
    // The mask can carry several changes at once, so each is tested separately.
    if (mask & kTransformChangedPosition)
    {
        const Vector3f base = BasePoint();
        const float pos[3] = {base.x, base.y, base.z};
        crowd->setAgentPosition(m_CrowdHandle, pos);
    }
    // Drops the cached yaw so the rotation set by other code becomes the new starting point.
    if (mask & kTransformChangedRotation)
        m_Heading = kInfinity;
    // Radius and height are multiplied by the scale, so the crowd's copy must be rebuilt.
    if (mask & kTransformChangedScale)
        UpdateCrowdSettings();
}

// Call after changing a field: the values are clamped even outside the crowd, and reach it only
// while the agent is in it.
void NavMeshAgent::UpdateCrowdSettings()
{
    CheckConsistency();
    if (dtCrowd* crowd = Crowd(); crowd && InCrowd())
        crowd->updateAgentSettings(m_CrowdHandle, BuildCrowdSettings());
}

void NavMeshAgent::FitToBounds()
{
    AABB bounds;
    if (GetGameObjectPtr() && GetGameObjectLocalAABB(*GetGameObjectPtr(), bounds))
    {
        // Center plus extent is the reach from the pivot to the positive side. A box centred on
        // the pivot with extent (0.5, 1, 0.3) gives radius 0.5, height 2 and base offset 1.
        const Vector3f& c = bounds.m_Center;
        const Vector3f& e = bounds.m_Extent;
        m_Radius = AtLeast(std::max(c.x + e.x, c.z + e.z));
        UpdateCrowdSettings();
        m_Height = AtLeast(2.0f * (c.y + e.y));
        UpdateCrowdSettings();
        SetBaseOffset(c.y + e.y);
        return;
    }
    m_Radius = 0.5f;
    UpdateCrowdSettings();
    m_Height = 2.0f;
    UpdateCrowdSettings();
    SetBaseOffset(0.0f);
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    dtCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd || !GetGameObjectPtr())
        return;
    const float* p = crowd->getAgent(m_CrowdHandle)->pos;
    // The crowd agent stays where it is and the object moves instead, so that its new base point
    // lands on the agent's position.
    GetGameObjectPtr()->GetTransformComponent()->MoveLocalPointTo(Vector3f(0, -offset, 0), Vector3f(p[0], p[1], p[2]));
}
