#pragma once
// Many agents moving over one navigation mesh: each a cylinder with a corridor toward its
// target; every update finds neighbours and walls, plans a desired velocity, samples a
// collision-free one, integrates, pushes overlapping agents apart, advances the
// corridors and carries agents across off-mesh links. Path searches are queued and
// sliced over frames. Per-agent work runs as jobs over contiguous slices of the active
// agents; every step reads the state the previous step left and publishes its own
// writes when it ends, so the result does not depend on the job count.
#include "runtime/navigation/CrowdAvoidance.h"
#include "runtime/navigation/CrowdCorridor.h"
#include "runtime/navigation/CrowdPathQueue.h"

class JobScheduler;

constexpr uint8_t AGENT_AVOIDANCE = 1;
constexpr uint8_t AGENT_AUTO_TRAVERSE_LINK = 2;
constexpr uint8_t AGENT_AUTO_BRAKE = 4;

enum : uint8_t
{
    AGENT_STATE_IDLE = 0,
    AGENT_STATE_WALKING = 1,
    AGENT_STATE_ON_LINK = 2,
    AGENT_STATE_WAITING_FOR_LINK = 3,
};

enum : uint8_t
{
    REQUEST_NONE = 0,
    REQUEST_APPLIED = 1,
    REQUEST_TO_SUBMIT = 2,
    REQUEST_IN_QUEUE = 3,
    REQUEST_ADJUST_ONLY = 4,
};

constexpr int kCrowdMaxNeighbours = 8;
constexpr int kCrowdMaxCorners = 4;
constexpr int kCrowdAvoidanceSets = 5;
constexpr int kCrowdMaxJobs = 16;
constexpr int kCrowdPathCapacity = 256;

struct dtCrowdAgentSettings
{
    float radius = 0.5f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    int priority = 49;
    uint8_t updateFlags = 0;
    uint8_t avoidanceLevel = 0;
    uint32_t areaMask = 0xffffffffu;
};

struct dtCrowdNeighbour
{
    int index;
    float time;
};

struct dtCrowdAgent
{
    dtAgentCorridor corridor;
    dtWallBoundary boundary;
    dtCrowdAgentSettings settings;
    dtCrowdNeighbour neis[kCrowdMaxNeighbours];
    int nneis = 0;  // the next free slot while the slot is free
    dtPolyRef cornerPolys[kCrowdMaxCorners];
    float cornerVerts[kCrowdMaxCorners * 3];
    uint8_t cornerFlags[kCrowdMaxCorners];
    int ncorners = 0;
    float pos[3] = {0, 0, 0};
    float disp[3] = {0, 0, 0};
    float dvel[3] = {0, 0, 0};
    float vel[3] = {0, 0, 0};
    float nvel[3] = {0, 0, 0};
    float prevPos[3] = {0, 0, 0};  // the measured velocity once the update ends
    // The integrated position and velocities, published once every slice has sampled
    // (other agents' sampling reads this agent's position and velocities).
    float stagedPos[3] = {0, 0, 0};
    float stagedVel[3] = {0, 0, 0};
    float stagedDvel[3] = {0, 0, 0};
    float remainingDistance = -1.0f;
    float topologyOptTime = 0;
    float desiredSpeed = 0;
    uint8_t state = AGENT_STATE_IDLE;
    uint8_t active = 0;
    uint8_t stopped = 0;
    uint8_t braking = 0;
    uint8_t hasMoveRequest = 0;
    uint8_t pendingArrival = 0;  // arrived this update: its position goes onto the target after planning
};

struct dtLinkTraversal
{
    float beginPos[3];
    float startPos[3];
    float endPos[3];
    dtPolyRef ref;
    float progress;
    float length;
};

struct dtCrowdObstacle
{
    float pos[3];
    float vel[3];
    float radius;
    float height;
};

struct dtMoveRequest
{
    static constexpr int kMaxPath = 32;
    uint8_t state = REQUEST_NONE;
    int agent = -1;
    dtPolyRef targetRef = 0;
    float targetPos[3] = {0, 0, 0};
    int queueHandle = 0;
    dtPolyRef adjustRef = 0;
    float adjustPos[3] = {0, 0, 0};
    dtPolyRef path[kMaxPath];
    int npath = 0;
};

class dtOccupiedLinkSet
{
public:
    dtOccupiedLinkSet() = default;
    ~dtOccupiedLinkSet();
    dtOccupiedLinkSet(const dtOccupiedLinkSet&) = delete;
    dtOccupiedLinkSet& operator=(const dtOccupiedLinkSet&) = delete;
    void clearAndReserve(int n);
    void insert(dtPolyRef ref);
    bool contains(dtPolyRef ref) const;
    void remove(dtPolyRef ref);
    int count() const { return m_count; }

private:
    dtPolyRef* m_refs = nullptr;
    int m_capacity = 0;
    int m_count = 0;
};

// The job count of an update: 1 without workers or under 50 agents, else
// min(min(4 × workers + 4, 16), agents / 50).
int crowdJobCount(int workers, int agents);
// Slice sizes of the active list, smaller first (they differ by at most one).
void splitCrowdSlices(int agents, int jobs, int* firstIndex, int* counts);

// The profiling context a crowd update is given: logging and timer entry points, each
// answering nothing here (a context of this system records no profile).
class dtContext
{
public:
    virtual ~dtContext() = default;
    virtual void doResetLog() {}
    virtual void doLog(int /*category*/, const char* /*message*/, int /*length*/) {}
    virtual void doResetTimers() {}
    virtual void doStartTimer(int /*label*/) {}
    virtual void doStopTimer(int /*label*/) {}
    virtual int doGetAccumulatedTime(int /*label*/) const { return -1; }

    // The timer entry points as the crowd calls them: nothing while timing is off.
    void startTimer(int label)
    {
        if (timerEnabled)
            doStartTimer(label);
    }
    void stopTimer(int label)
    {
        if (timerEnabled)
            doStopTimer(label);
    }

    bool logEnabled = true;
    bool timerEnabled = true;
};

// The profiling labels of a crowd update's preparation.
constexpr int kCrowdTimerNeighbourGrid = 4;
constexpr int kCrowdTimerPathRequests = 6;

class dtCrowd
{
public:
    dtCrowd();
    ~dtCrowd();
    dtCrowd(const dtCrowd&) = delete;
    dtCrowd& operator=(const dtCrowd&) = delete;

    int init(int maxAgents, int maxPathIterations);
    int setNavMesh(const dtNavMesh* mesh, float scale);
    void setHeightQuery(const dtHeightQuery* heightQuery);
    void purge();
    // The job system the update spreads over (the engine's by default).
    void setJobScheduler(JobScheduler* scheduler) { m_scheduler = scheduler; m_schedulerSet = true; }

    int addAgent(int* handle, const float* pos, const dtCrowdAgentSettings& settings);
    void removeAgent(int* handle);
    const dtCrowdAgent* getAgent(int handle) const;
    const dtQueryFilter* getAgentFilter(int slot) const;
    void updateAgentSettings(int handle, const dtCrowdAgentSettings& settings);
    void setAgentAreaCosts(int handle, const float* costs, int count);
    void setAgentPosition(int handle, const float* pos);
    void stopAgent(int handle);
    void resumeAgent(int handle);
    void resetAgent(int slot);
    int reattachAgent(int handle);
    float remainingDistance(int handle);
    int requestPathTo(int handle, dtPolyRef ref, const float* pos);
    int adjustPathTarget(int handle, dtPolyRef ref, const float* pos);

    // Cylinders that are not agents (obstacle components): they take part in neighbour
    // finding, avoidance and collisions and are never moved by the crowd.
    int addObstacle(int* handle);
    void removeObstacle(int* handle);
    void setObstaclePosition(int handle, const float* pos);
    void setObstacleVelocity(int handle, const float* vel);
    void setObstacleSize(int handle, float radius, float height);
    const dtCrowdObstacle* getObstacle(int handle) const;
    int obstacleCount() const { return m_obstacleCount; }

    const dtLinkTraversal* getLinkTraversal(int handle) const;
    // Carries a traversal across a change of the mesh (carving renews link references).
    void setLinkTraversalRef(int handle, dtPolyRef ref);
    void completeLinkTraversal(int slot);
    bool isLinkOccupied(dtPolyRef ref) const { return m_occupiedLinks.contains(ref); }
    // Holds a link for one agent until the next update rebuilds the set.
    void markLinkOccupied(dtPolyRef ref) { m_occupiedLinks.insert(ref); }

    const dtAvoidanceSettings& getAvoidanceSettings(int index) const { return m_avoidance[index]; }
    void setAvoidanceSettings(int index, const dtAvoidanceSettings& settings);

    // One step of every agent; `context` is the profiling context (may be null).
    void update(float dt, dtContext* context = nullptr);

    int agentCapacity() const { return m_maxAgents; }
    int obstacleCapacity() const { return m_maxObstacles; }
    int activeAgentCount() const { return m_nactive; }
    int lastJobCount() const { return m_lastJobCount; }
    // The profiling context of the last update.
    dtContext* lastContext() const { return m_context; }
    const float* queryExtents() const { return m_ext; }
    dtNavMeshQuery* query() const { return m_navquery; }
    const dtNavMesh* navMesh() const { return m_navquery ? m_navquery->navMesh() : nullptr; }
    const dtNeighbourGrid* grid() const { return m_grid; }
    int moveRequestCount() const { return m_nmoveRequests; }
    const dtMoveRequest* moveRequest(int i) const { return i >= 0 && i < m_nmoveRequests ? &m_moveRequests[i] : nullptr; }
    const dtPathRequestQueue& pathQueue() const { return m_pathq; }
    // Snapshots of the searches the crowd runs for its agents (a diagnostic; off unless set).
    void setSnapshotSwitch(bool on) { m_snapshotSwitch = on; }
    int snapshotCount() const { return m_nsnapshots; }
    const dtSearchSnapshot* snapshot(int i) const { return i >= 0 && i < m_nsnapshots ? m_snapshots[i] : nullptr; }

    // The per-agent steps (Crowd.cpp), over one slice with its job query.
    struct Slice
    {
        dtCrowd* crowd;
        int first;
        int count;
        int job;
    };

private:
    friend struct CrowdSteps;
    bool growAgents(int n);
    bool growObstacles(int n);
    void resizeNeighbourGrid();
    void invalidateForAreaMask(int slot);
    dtMoveRequest* findOrAppendRequest(int slot, uint8_t initialState);
    void prepareUpdate(float dt);
    void updateMoveRequests();
    void shortenOldestPath(float dt);
    void rebuildNeighbourGrid();
    void rebuildOccupiedLinks();
    void triggerLinkTraversals();
    void animateLinkTraversals(float dt);
    void resolveCollisions();
    void runJobStep(int step);
    float agentPriority(int index) const;
    dtSnapshotHolder* snapshotOf(int slot);
    void storeSnapshot(dtSnapshotHolder& holder, int slot);

    int m_maxAgents = 0;
    int m_freeHead = 0;
    int m_maxPathIterations = 0;
    dtCrowdAgent* m_agents = nullptr;
    dtLinkTraversal* m_traversals = nullptr;
    dtQueryFilter* m_filters = nullptr;
    dtPathRequestQueue m_pathq;
    dtAvoidanceSettings m_avoidance[kCrowdAvoidanceSets];
    dtNeighbourGrid* m_grid = nullptr;
    dtPolyRef* m_tempPath = nullptr;
    dtOccupiedLinkSet m_occupiedLinks;
    int* m_activeAgents = nullptr;
    int* m_activeObstacles = nullptr;
    int m_nactive = 0;
    int m_nactiveObstacles = 0;
    int m_maxObstacles = 0;
    int m_obstacleCount = 0;
    uint8_t* m_obstacleInUse = nullptr;
    dtCrowdObstacle* m_obstacles = nullptr;
    float m_ext[3] = {0, 0, 0};
    dtMoveRequest* m_moveRequests = nullptr;
    int m_nmoveRequests = 0;
    dtNavMeshQuery* m_navquery = nullptr;
    const dtHeightQuery* m_heightQuery = nullptr;
    dtNavMeshQuery* m_jobQueries[kCrowdMaxJobs] = {};
    Slice m_slices[kCrowdMaxJobs];
    int m_jobCount = 1;
    int m_lastJobCount = 0;
    dtContext* m_context = nullptr;
    float m_dt = 0;
    JobScheduler* m_scheduler = nullptr;
    bool m_schedulerSet = false;
    bool m_snapshotSwitch = false;
    dtSnapshotHolder* m_snapshots = nullptr;
    int m_nsnapshots = 0;
};
