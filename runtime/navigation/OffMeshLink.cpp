/*
 * Keeps at most one run-time link, held in m_DynamicRef, in step with two transforms. Loading
 * either takes over a baked connection or registers with the manager and sets m_NeedsUpdate;
 * CheckForChanges then decides whether UpdateDynamicLink drops the old link and builds a new one.
 * A missing manager, mesh or transform ends the step concerned without an error.
 */
#include "runtime/navigation/OffMeshLink.h"

#include "runtime/navigation/NavMeshManager.h"
#include "runtime/navigation/NavMeshSettings.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/serialize/TransferUtility.h"

OffMeshLink::OffMeshLink(MemoryLabel label, int mode) : Behaviour(label, mode)
{
}

OffMeshLink::~OffMeshLink()
{
    Remove(true);
}

IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

void OffMeshLink::RegisterClass()
{
    RegisterClassRecordOf<OffMeshLink>("OffMeshLink", false);
}

Transform* OffMeshLink::StartTransform() const
{
    return m_Start.Get();
}

Transform* OffMeshLink::EndTransform() const
{
    return m_End.Get();
}

void OffMeshLink::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // With no baked connection, or with ends that may move, the link is only marked here, and a
    // later CheckForChanges creates it.
    if (m_DtPolyRef == 0 || m_AutoUpdatePositions)
    {
        m_NeedsUpdate = true;
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->RegisterOffMeshLink(*this, m_ManagerIndex);
        return;
    }
    Remove(true);
    // Cost and activation are applied only if the baked reference still accepts this object's id.
    if (SetOffMeshUserId(m_DtPolyRef, uint32_t(GetInstanceID())))
    {
        SetOffMeshCostOverride(m_DtPolyRef, m_CostOverride);
        SetOffMeshActive(m_DtPolyRef, m_Activated);
    }
}

void OffMeshLink::EnterActiveState()
{
    if (m_DtPolyRef)
        SetOffMeshActive(m_DtPolyRef, m_Activated);
    else
        UpdateDynamicLink();
}

void OffMeshLink::LeaveActiveState()
{
    if (m_DtPolyRef)
        SetOffMeshActive(m_DtPolyRef, m_Activated);
    Remove(true);
}

// Passing false keeps the manager's registration, which a rebuild still needs. The reference is
// cleared even without a mesh, so it never outlives this call.
void OffMeshLink::Remove(bool unregister)
{
    if (unregister && m_ManagerIndex >= 0)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->UnregisterOffMeshLink(m_ManagerIndex);
    if (m_DynamicRef)
        if (dtNavMesh* mesh = GetSceneNavMesh())
            mesh->removeDynamicOffMeshLink(m_DynamicRef);
    m_DynamicRef = 0;
}

void OffMeshLink::UpdateDynamicLink()
{
    GameObject* gameObject = GetGameObjectPtr();
    // Returns before m_NeedsUpdate is cleared, so an inactive object stays marked and is tried
    // again later.
    if (!gameObject || !gameObject->IsActiveInHierarchy())
        return;
    SetOffMeshActive(m_DtPolyRef, false);
    Remove(false);
    AddDynamicLink();
    m_NeedsUpdate = false;
}

void OffMeshLink::AddDynamicLink()
{
    // Registers ahead of the tests below, so a component that cannot have a link yet is still
    // known to the manager.
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterOffMeshLink(*this, m_ManagerIndex);
    Transform* start = StartTransform();
    Transform* end = EndTransform();
    dtNavMesh* mesh = GetSceneNavMesh();
    if (m_DynamicRef || !m_Activated || !start || !end || m_NavMeshLayer == 1 || !mesh)
        return;
    const Vector3f a = start->GetPosition(), b = end->GetPosition();
    const float p[3] = {a.x, a.y, a.z}, q[3] = {b.x, b.y, b.z};
    m_DynamicRef = mesh->addDynamicOffMeshLink(p, q, uint32_t(GetInstanceID()), m_BiDirectional,
                                               uint8_t(m_NavMeshLayer & 0xff));
    if (m_DynamicRef)
        mesh->setOffMeshCostOverride(m_DynamicRef, m_CostOverride);
}

bool OffMeshLink::EndpointsMoved() const
{
    Transform* start = StartTransform();
    Transform* end = EndTransform();
    if (!start || !end)
        return false;
    // No link although both ends exist counts as moved, which makes automatic updating try again.
    // A link that found no ground to attach to, below, is treated alike.
    if (!m_DynamicRef)
        return true;
    dtNavMesh* mesh = GetSceneNavMesh();
    if (!mesh)
        return false;
    const dtDynamicOffMeshLink* record = mesh->dynamicOffMeshLinkOf(m_DynamicRef);
    if (!record || record->firstLink == kNavNullLink)
        return true;
    const Vector3f a = start->GetPosition(), b = end->GetPosition();
    const Vector3f ra(record->endPoints[0], record->endPoints[1], record->endPoints[2]);
    const Vector3f rb(record->endPoints[3], record->endPoints[4], record->endPoints[5]);
    // Compares squares to avoid a root. With a radius of 0.5 the limit is 0.25: a shift of 0.3
    // gives 0.09 and keeps the link, a shift of 0.5 rebuilds it.
    const float r2 = record->radius * record->radius;
    return SqrMagnitude(a - ra) >= r2 || SqrMagnitude(b - rb) >= r2;
}

void OffMeshLink::CheckForChanges()
{
    if (!m_NeedsUpdate)
    {
        if (!m_AutoUpdatePositions)
            return;
        m_NeedsUpdate = EndpointsMoved();
    }
    if (m_NeedsUpdate)
        UpdateDynamicLink();
}
