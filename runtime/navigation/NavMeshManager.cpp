/*
 * Owns the crowd and keeps the lists of agents, obstacles and links that follow it. Loading a mesh
 * binds the crowd and makes the registered elements rejoin; releasing it detaches them first but
 * leaves them registered for the next load. Each element stores its own list index, which
 * registration and swap removal keep in step. The frame step, reached through a player loop hook,
 * must save link crossings before carving and restore them only after the links are rebuilt.
 */
#include "runtime/navigation/NavMeshManager.h"

#include <algorithm>

#include "runtime/navigation/NavMeshAgent.h"
#include "runtime/navigation/NavMeshAsset.h"
#include "runtime/navigation/NavMeshCarving.h"
#include "runtime/navigation/NavMeshObstacle.h"
#include "runtime/navigation/NavMeshSettings.h"
#include "runtime/navigation/OffMeshLink.h"
#include "runtime/objects/Object.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/TimeManager.h"

#include <new>

namespace
{
NavMeshManager* g_Manager = nullptr;

void UpdateNavigation()
{
    if (g_Manager)
        g_Manager->Update();
}

void OnNavMeshReleased(const dtNavMesh* mesh)
{
    if (g_Manager)
        g_Manager->OnMeshDestroyed(mesh);
}

// Swap removal: the last element takes the freed place and learns its new index.
template <class T>
void SwapRemove(std::vector<T*>& list, int& index)
{
    // An index of -1 is refused here, so unregistering twice does no harm.
    if (index < 0 || index >= int(list.size()))
        return;
    T* last = list.back();
    list[size_t(index)] = last;
    // This must precede the reset below: when the removed element is itself the last, index refers
    // to the same field and has to end as -1. Removing index 0 of three elements moves element 2
    // to index 0.
    last->ManagerIndex() = index;
    list.pop_back();
    index = -1;
}

// Runs a step on every element registered when the walk starts and still registered
// when its turn comes. A step may unregister or destroy elements (a transform message
// reaching physics and scripts, say): swap removal moves the last element into the freed
// place, which a walk by index would then skip. Destroyed elements stay readable until
// the walk ends (deferred deletion).
template <class T, class Step>
void WalkRegistered(const std::vector<T*>& list, std::vector<T*>& scratch, Step step)
{
    ObjectDeletionDeferral deferral;
    std::vector<T*> local;
    std::vector<T*>& walk = scratch.empty() ? scratch : local; // a nested walk takes its own
    walk.assign(list.begin(), list.end());
    // Swap removal leaves -1 in an unregistered element, which is how it is skipped here. Elements
    // registered during the walk are not in the copy and wait for the next one.
    for (T* element : walk)
        if (IsObjectAlive(element) && element->ManagerIndex() >= 0)
            step(*element);
    // Emptying the scratch list marks it free for the next walk while keeping its storage.
    walk.clear();
}
} // namespace

NavMeshManager* GetNavMeshManager()
{
    return g_Manager;
}

void CreateNavMeshManager()
{
    if (g_Manager)
        return;
    g_Manager = new NavMeshManager();
    GetPlayerLoopHooks()[kHookNavigationUpdate] = &UpdateNavigation;
    SetNavMeshReleaseHook(&OnNavMeshReleased);
}

void DestroyNavMeshManager()
{
    // The global pointer is cleared only after the delete, because obstacles leaving the crowd in
    // the destructor still find the crowd through it.
    delete g_Manager;
    g_Manager = nullptr;
    if (GetPlayerLoopHooks()[kHookNavigationUpdate] == &UpdateNavigation)
        GetPlayerLoopHooks()[kHookNavigationUpdate] = nullptr;
    SetNavMeshReleaseHook(nullptr);
}

NavMeshManager::~NavMeshManager()
{
    ReleaseMesh();
    // Whatever stays registered no longer is.
    for (NavMeshAgent* agent : m_Agents)
        agent->ManagerIndex() = -1;
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->ManagerIndex() = -1;
    for (OffMeshLink* link : m_Links)
        link->ManagerIndex() = -1;
    // Carving records point at their obstacles, which forget their handles with it.
    if (m_Carving)
        for (const CarveObstacleRecord& record : m_Carving->GetRecords())
            record.owner->CarvingHandle() = -1;
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index)
{
    // An index already set means the element is in the list, so a second registration adds no
    // duplicate.
    if (index >= 0)
        return;
    index = int(m_Agents.size());
    m_Agents.push_back(&agent);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    SwapRemove(m_Agents, index);
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& index)
{
    if (index >= 0)
        return;
    index = int(m_Obstacles.size());
    m_Obstacles.push_back(&obstacle);
}

void NavMeshManager::UnregisterObstacle(int& index)
{
    SwapRemove(m_Obstacles, index);
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& index)
{
    if (index >= 0)
        return;
    index = int(m_Links.size());
    m_Links.push_back(&link);
}

void NavMeshManager::UnregisterOffMeshLink(int& index)
{
    SwapRemove(m_Links, index);
}

void NavMeshManager::LoadMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery)
{
    // Made before the obstacles rejoin below, since carving ones can register only once the
    // service exists. It is made even if the binding then fails.
    if (!m_Carving)
        m_Carving = std::make_unique<NavMeshCarving>();
    const dtMeshHeader* header = mesh && mesh->tileCount() > 0 ? mesh->tileInSlot(0)->header : nullptr;
    bool bound = false;
    if (header)
    {
        if (!m_Crowd)
        {
            m_Crowd = new dtCrowd();
            if (m_SchedulerSet)
                m_Crowd->setJobScheduler(m_Scheduler);
            if (!m_Crowd->init(4, 100))
            {
                delete m_Crowd;
                m_Crowd = nullptr;
            }
        }
        if (m_Crowd && m_Crowd->setNavMesh(mesh, 10.0f * header->walkableRadius))
        {
            m_Crowd->setHeightQuery(heightQuery);
            bound = true;
        }
    }
    if (!bound)
    {
        ReleaseMesh();
        return;
    }
    // Slots 1 to 4 are copies of slot 0 with three fields replaced; slot 1, for example, gets 5
    // divisions, 2 rings and depth 1. Slot 0 itself is unchanged.
    dtAvoidanceSettings preset = m_Crowd->getAvoidanceSettings(0);
    const uint8_t presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i)
    {
        preset.divisions = presets[i][0];
        preset.rings = presets[i][1];
        preset.depth = presets[i][2];
        m_Crowd->setAvoidanceSettings(i + 1, preset);
    }
    // Everything rejoins.
    WalkRegistered(m_Agents, m_AgentWalk, [](NavMeshAgent& agent) { agent.OnNavMeshChanged(); });
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->Rejoin();
    for (OffMeshLink* link : m_Links)
        link->MarkForRecreation();
}

void NavMeshManager::ReleaseMesh()
{
    if (!m_Crowd)
        return;
    // Everyone leaves while the crowd still exists, because leaving calls into it; the delete
    // comes last.
    for (NavMeshAgent* agent : m_Agents)
        agent->RemoveFromCrowd();
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->LeaveCrowd();
    for (OffMeshLink* link : m_Links)
        link->ForgetDynamicLink();
    delete m_Crowd;
    m_Crowd = nullptr;
}

void NavMeshManager::OnMeshDestroyed(const dtNavMesh* mesh)
{
    if (mesh && mesh == GetCurrentMesh())
        ReleaseMesh();
}

void NavMeshManager::Update()
{
    if (!m_Crowd || !m_Crowd->query())
        return;
    // Carving may renew polygon references, so crossings are noted first in a form that survives
    // it.
    RecordTraversals();
    if (m_Carving && m_Carving->Update())
    {
        // The old dynamic links go all at once; the marked links are then remade by the upkeep
        // walk below.
        if (dtNavMesh* mesh = GetSceneNavMesh())
            mesh->resetAllDynamicLinks();
        for (OffMeshLink* link : m_Links)
            link->MarkForRecreation();
        WalkRegistered(m_Agents, m_AgentWalk, [](NavMeshAgent& agent) { agent.OnNavMeshChanged(); });
    }
    // Link upkeep.
    const bool playing = IsPlayModeActive();
    WalkRegistered(m_Links, m_LinkWalk, [playing](OffMeshLink& link) {
        if (playing)
            link.CheckForChanges();
        else
            link.UpdateDynamicLink();
    });
    // Needs the upkeep walk to be finished, as it reads the links' new references.
    RestoreTraversals();
    TimeManager* time = GetTimeManager();
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    // With no time passing, carving and link upkeep are already done, but the crowd and the
    // agents' transforms stay put.
    if (dt == 0.0f)
        return;
    m_Crowd->update(dt, &m_Profiler);
    // Braking and re-planning finish for all agents before the first transform is written.
    WalkRegistered(m_Agents, m_AgentWalk, [](NavMeshAgent& agent) { agent.UpdateStopAndRepath(); });
    WalkRegistered(m_Agents, m_AgentWalk, [dt](NavMeshAgent& agent) { agent.SyncTransform(dt); });
}

void NavMeshManager::RecordTraversals()
{
    m_LinkRecords.clear();
    const dtNavMesh* mesh = GetCurrentMesh();
    if (!mesh)
        return;
    for (size_t i = 0; i < m_Agents.size(); ++i)
    {
        const dtPolyRef ref = m_Agents[i]->GetTraversedLinkRef();
        const dtMeshTile* tile = ref ? mesh->tileOfRef(ref) : nullptr;
        if (!tile)
            continue;
        // The tile's distance from slot 0 in the tile array gives its slot number.
        const int slot = int(tile - mesh->tileInSlot(0));
        const int connection = mesh->offMeshConnectionIndex(ref);
        // A baked connection is identified by tile slot and connection index, a run-time link by
        // its user id. An id of 0 is not recorded, since restoring takes 0 to mean there is no
        // owning link.
        if (connection >= 0)
        {
            m_LinkRecords.push_back(LinkRecord{m_Agents[i], m_Agents[i]->GetInstanceID(), slot, connection, 0});
            continue;
        }
        uint32_t userId = 0;
        if (dtStatusSucceed(mesh->offMeshUserId(ref, &userId)) && userId != 0)
            m_LinkRecords.push_back(LinkRecord{m_Agents[i], m_Agents[i]->GetInstanceID(), slot, -1, userId});
    }
}

void NavMeshManager::RestoreTraversals()
{
    const dtNavMesh* mesh = GetCurrentMesh();
    if (!mesh)
        return;
    for (const LinkRecord& record : m_LinkRecords)
    {
        // The walks in between may have unregistered agents (and moved the others in
        // the list): a record goes back only to its own agent, while it is registered.
        if (std::find(m_Agents.begin(), m_Agents.end(), record.agent) == m_Agents.end() ||
            record.agent->GetInstanceID() != record.agentID)
            continue;
        dtPolyRef ref = 0;
        // The user id is the instance ID of the link component, whose current reference replaces
        // the old one. If neither lookup yields a reference, the agent is left as it is.
        OffMeshLink* owner =
            record.userId ? PPtr<OffMeshLink>::FromInstanceID(InstanceID(record.userId)).Get() : nullptr;
        if (owner)
            ref = owner->GetDynamicRef();
        else if (record.connection >= 0)
            ref = mesh->offMeshConnectionRef(record.slot, record.connection);
        if (ref)
            record.agent->SetTraversedLinkRef(ref);
    }
    m_LinkRecords.clear();
}
