#pragma once
// Up to 8 path searches of the crowd at a time, sliced over frames with one shared
// iteration budget per update; a result is collected once by its handle.
#include "runtime/navigation/NavMeshQuery.h"

// The visited nodes of one search, for diagnostics: the agent, the search's ends, and
// per node its position and the number of its parent (-1 for none), nodes numbered in
// bucket order and chain order within a bucket. A holder owns at most one.
struct dtSearchSnapshot
{
    int agent = 0;
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float startPos[3] = {0, 0, 0};
    float endPos[3] = {0, 0, 0};
    int* parents = nullptr;
    float* positions = nullptr;
    int count = 0;
};
using dtSnapshotHolder = dtSearchSnapshot*;

void dtSnapshotCapture(dtSnapshotHolder& holder, dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                       const float* endPos, const dtNavMeshQuery* query);
void dtSnapshotCopyFrom(dtSnapshotHolder& holder, const dtSnapshotHolder& other);
void dtSnapshotSetAgent(dtSnapshotHolder& holder, int agent);
void dtSnapshotClear(dtSnapshotHolder& holder);

class dtPathRequestQueue
{
public:
    static constexpr int kSlotCount = 8;

    dtPathRequestQueue() = default;
    ~dtPathRequestQueue();
    dtPathRequestQueue(const dtPathRequestQueue&) = delete;
    dtPathRequestQueue& operator=(const dtPathRequestQueue&) = delete;

    int init(int maxPathSize, int maxSearchNodes, const dtNavMesh* mesh);
    void purge();
    int request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                const dtQueryFilter* filter, bool snapshot = false);
    void update(int maxIterations);
    dtStatus getRequestStatus(int handle) const;
    // Copies the path and its stamp, moves the slot's snapshot into the holder (when
    // given) and frees the slot.
    dtStatus getPathResult(int handle, dtPolyRef* path, int* pathSize, uint32_t* stamp, dtSnapshotHolder* holder,
                           int maxPath);
    void invalidateRequest(int handle);
    dtNavMeshQuery* query() const { return m_query; }

private:
    struct Slot
    {
        int handle = 0;
        float startPos[3] = {0, 0, 0};
        float endPos[3] = {0, 0, 0};
        dtPolyRef startRef = 0;
        dtPolyRef endRef = 0;
        dtPolyRef* path = nullptr;
        int npath = 0;
        dtStatus status = 0;
        int keepAlive = 0;
        uint32_t stamp = 0;
        dtQueryFilter filter;
        bool snapshot = false;
        dtSnapshotHolder snap = nullptr;
    };
    Slot m_slots[kSlotCount];
    int m_nextHandle = 1;
    int m_maxPathSize = 0;
    int m_queueHead = 0;
    dtNavMeshQuery* m_query = nullptr;
};
