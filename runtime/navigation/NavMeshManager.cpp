#include "runtime/navigation/NavMeshManager.h"

#include "runtime/navigation/NavMeshAgent.h"
#include "runtime/navigation/NavMeshAsset.h"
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
    if (index < 0 || index >= int(list.size()))
        return;
    T* last = list.back();
    list[size_t(index)] = last;
    last->ManagerIndex() = index;
    list.pop_back();
    index = -1;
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
    for (OffMeshLink* link : m_Links)
        link->ManagerIndex() = -1;
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index)
{
    if (index >= 0)
        return;
    index = int(m_Agents.size());
    m_Agents.push_back(&agent);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    SwapRemove(m_Agents, index);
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
    dtAvoidanceSettings preset = m_Crowd->getAvoidanceSettings(0);
    const uint8_t presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i)
    {
        preset.divisions = presets[i][0];
        preset.rings = presets[i][1];
        preset.depth = presets[i][2];
        m_Crowd->setAvoidanceSettings(i + 1, preset);
    }
    // Everything rejoins. An agent's step may unregister others: walk by index.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->OnNavMeshChanged();
    for (OffMeshLink* link : m_Links)
        link->MarkForRecreation();
}

void NavMeshManager::ReleaseMesh()
{
    if (!m_Crowd)
        return;
    for (NavMeshAgent* agent : m_Agents)
        agent->RemoveFromCrowd();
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
    // Link upkeep; a link's check may register or unregister links: walk by index.
    const bool playing = IsPlayModeActive();
    for (size_t i = 0; i < m_Links.size(); ++i)
    {
        if (playing)
            m_Links[i]->CheckForChanges();
        else
            m_Links[i]->UpdateDynamicLink();
    }
    TimeManager* time = GetTimeManager();
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    if (dt == 0.0f)
        return;
    m_Crowd->update(dt);
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateStopAndRepath();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->SyncTransform(dt);
}
