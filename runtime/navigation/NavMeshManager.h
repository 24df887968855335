#pragma once
// The navigation module's runtime: the lists of live agents and off-mesh links, the
// crowd bound to the scene's mesh, and the per-frame step the player loop calls before
// the behaviours' Update (link upkeep, the crowd update, the agents' braking, re-planning
// and write-back).
#include "runtime/navigation/Crowd.h"

#include <vector>

class NavMeshAgent;
class OffMeshLink;

class NavMeshManager
{
public:
    NavMeshManager() = default;
    virtual ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    virtual void Update();

    void RegisterAgent(NavMeshAgent& agent, int& index);
    void UnregisterAgent(int& index);
    void RegisterOffMeshLink(OffMeshLink& link, int& index);
    void UnregisterOffMeshLink(int& index);
    const std::vector<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const std::vector<OffMeshLink*>& GetOffMeshLinks() const { return m_Links; }

    // Binds the crowd to the mesh (a crowd of 4 agents that grows, 100 search
    // iterations an update); a mesh without tiles, or a failed binding, releases it.
    void LoadMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery);
    // Takes every agent out of the crowd and destroys it.
    void ReleaseMesh();
    // The release hook of mesh assets: drops the crowd when the destroyed mesh is bound.
    void OnMeshDestroyed(const dtNavMesh* mesh);

    dtCrowd* GetCrowd() const { return m_Crowd; }
    const dtNavMesh* GetCurrentMesh() const { return m_Crowd ? m_Crowd->navMesh() : nullptr; }
    dtNavMeshQuery* GetCrowdQuery() const { return m_Crowd ? m_Crowd->query() : nullptr; }
    // The job system of the crowds this manager makes (the engine's unless set; tests).
    void SetJobScheduler(JobScheduler* scheduler)
    {
        m_Scheduler = scheduler;
        m_SchedulerSet = true;
    }

private:
    std::vector<NavMeshAgent*> m_Agents;
    std::vector<OffMeshLink*> m_Links;
    // The walks' copies of the lists (kept to spare a per-frame allocation).
    std::vector<NavMeshAgent*> m_AgentWalk;
    std::vector<OffMeshLink*> m_LinkWalk;
    dtCrowd* m_Crowd = nullptr;
    JobScheduler* m_Scheduler = nullptr;
    bool m_SchedulerSet = false;
};

NavMeshManager* GetNavMeshManager();
// Made by NavMeshSettings' class initialisation, destroyed by its clean-up.
void CreateNavMeshManager();
void DestroyNavMeshManager();
