#pragma once
// The navigation module's runtime: the lists of live agents, obstacles and off-mesh
// links, the crowd bound to the scene's mesh, the carving service, and the per-frame step
// the player loop calls before the behaviours' Update (carving with the agents kept on
// the links they cross, link upkeep, the crowd update, the agents' braking, re-planning
// and write-back).
#include "runtime/navigation/Crowd.h"

#include <memory>
#include <vector>

class NavMeshAgent;
class NavMeshCarving;
class NavMeshObstacle;
class OffMeshLink;

// The crowd's profiling context: both flags on, every entry point without effect.
class CrowdProfiler final : public dtContext
{
};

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
    void RegisterObstacle(NavMeshObstacle& obstacle, int& index);
    void UnregisterObstacle(int& index);
    void RegisterOffMeshLink(OffMeshLink& link, int& index);
    void UnregisterOffMeshLink(int& index);
    const std::vector<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const std::vector<OffMeshLink*>& GetOffMeshLinks() const { return m_Links; }
    const std::vector<NavMeshObstacle*>& GetObstacles() const { return m_Obstacles; }
    // Made by the first mesh load; lives as long as the manager.
    NavMeshCarving* GetCarving() const { return m_Carving.get(); }

    // Binds the crowd to the mesh (a crowd of 4 agents that grows, 100 search
    // iterations an update); a mesh without tiles, or a failed binding, releases it.
    void LoadMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery);
    // Takes every agent out of the crowd and destroys it.
    void ReleaseMesh();
    // The release hook of mesh assets: drops the crowd when the destroyed mesh is bound.
    void OnMeshDestroyed(const dtNavMesh* mesh);

    dtCrowd* GetCrowd() const { return m_Crowd; }
    CrowdProfiler& GetProfiler() { return m_Profiler; }
    const dtNavMesh* GetCurrentMesh() const { return m_Crowd ? m_Crowd->navMesh() : nullptr; }
    dtNavMeshQuery* GetCrowdQuery() const { return m_Crowd ? m_Crowd->query() : nullptr; }
    // The job system of the crowds this manager makes (the engine's unless set; tests).
    void SetJobScheduler(JobScheduler* scheduler)
    {
        m_Scheduler = scheduler;
        m_SchedulerSet = true;
    }

private:
    // An agent crossing an off-mesh link while carving renews references.
    struct LinkRecord
    {
        NavMeshAgent* agent; // looked up among the registered agents again on restore
        InstanceID agentID;
        int slot;
        int connection;  // of the baked connections of its tile; -1 for a run-time link
        uint32_t userId;
    };
    void RecordTraversals();
    void RestoreTraversals();

    std::vector<NavMeshAgent*> m_Agents;
    std::vector<NavMeshObstacle*> m_Obstacles;
    std::vector<OffMeshLink*> m_Links;
    // The walks' copies of the lists (kept to spare a per-frame allocation).
    std::vector<NavMeshAgent*> m_AgentWalk;
    std::vector<OffMeshLink*> m_LinkWalk;
    std::vector<NavMeshObstacle*> m_ObstacleWalk;
    std::vector<LinkRecord> m_LinkRecords;
    std::unique_ptr<NavMeshCarving> m_Carving;
    dtCrowd* m_Crowd = nullptr;
    CrowdProfiler m_Profiler;
    JobScheduler* m_Scheduler = nullptr;
    bool m_SchedulerSet = false;
};

NavMeshManager* GetNavMeshManager();
// Made by NavMeshSettings' class initialisation, destroyed by its clean-up.
void CreateNavMeshManager();
void DestroyNavMeshManager();
