#include "runtime/navigation/CrowdPathQueue.h"

#include "runtime/navigation/CrowdMath.h"

#include <cstring>

using namespace crowdmath;

void dtPathRequestQueue::purge()
{
    destroyNavMeshQuery(m_query);
    m_query = nullptr;
    for (Slot& slot : m_slots)
    {
        dtFree(slot.path);
        slot.path = nullptr;
    }
}

int dtPathRequestQueue::init(int maxPathSize, int maxSearchNodes, const dtNavMesh* mesh)
{
    purge();
    m_query = createNavMeshQuery(mesh, maxSearchNodes);
    if (!m_query || maxPathSize <= 0)
        return 0;
    m_maxPathSize = maxPathSize;
    for (Slot& slot : m_slots)
    {
        slot.handle = 0;
        slot.status = 0;
        slot.path = static_cast<dtPolyRef*>(dtAlloc(sizeof(dtPolyRef) * size_t(maxPathSize)));
        if (!slot.path)
            return 0;
    }
    m_queueHead = 0;
    return 1;
}

int dtPathRequestQueue::request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                const dtQueryFilter* filter)
{
    Slot* free = nullptr;
    for (Slot& slot : m_slots)
        if (slot.handle == 0)
        {
            free = &slot;
            break;
        }
    if (!free)
        return 0;
    const int handle = m_nextHandle;
    m_nextHandle = int(uint32_t(m_nextHandle) + 1u);
    if (m_nextHandle == 0)
        m_nextHandle = 1;
    free->handle = handle;
    vcopy(free->startPos, startPos);
    vcopy(free->endPos, endPos);
    free->startRef = startRef;
    free->endRef = endRef;
    free->filter = *filter;
    free->status = 0;
    free->npath = 0;
    free->keepAlive = 0;
    return handle;
}

void dtPathRequestQueue::update(int maxIterations)
{
    if (!m_query)
        return;
    int budget = maxIterations;
    for (int visit = 0; visit < kSlotCount; ++visit)
    {
        Slot& q = m_slots[m_queueHead % kSlotCount];
        if (q.handle == 0)
        {
            ++m_queueHead;
            continue;
        }
        if (dtStatusSucceed(q.status) || dtStatusFailed(q.status))
        {
            if (q.keepAlive++ >= 2)
            {
                q.handle = 0;
                q.status = 0;
            }
            ++m_queueHead;
            continue;
        }
        if (q.status == 0)
        {
            q.status = m_query->beginPathSearch(q.startRef, q.endRef, q.startPos, q.endPos, &q.filter);
            q.stamp = m_query->navMesh() ? m_query->navMesh()->changeCounter() : 0;
        }
        if (dtStatusInProgress(q.status))
        {
            int done = 0;
            q.status = m_query->stepPathSearch(budget, &done);
            budget -= done;
        }
        if (dtStatusSucceed(q.status))
            q.status = m_query->endPathSearch(q.path, &q.npath, m_maxPathSize);
        if (budget <= 0)
            break;
        ++m_queueHead;
    }
    m_queueHead %= kSlotCount;
}

dtStatus dtPathRequestQueue::getRequestStatus(int handle) const
{
    for (const Slot& slot : m_slots)
        if (handle != 0 && slot.handle == handle)
            return slot.status;
    return QUERY_FAILURE;
}

dtStatus dtPathRequestQueue::getPathResult(int handle, dtPolyRef* path, int* pathSize, uint32_t* stamp, int maxPath)
{
    for (Slot& slot : m_slots)
        if (handle != 0 && slot.handle == handle)
        {
            const int n = slot.npath < maxPath ? slot.npath : maxPath;
            if (n > 0)
                std::memcpy(path, slot.path, sizeof(dtPolyRef) * size_t(n));
            *pathSize = n;
            *stamp = slot.stamp;
            slot.handle = 0;
            slot.status = 0;
            return QUERY_SUCCESS;
        }
    return QUERY_FAILURE;
}

void dtPathRequestQueue::invalidateRequest(int handle)
{
    for (Slot& slot : m_slots)
        if (slot.handle == handle && dtStatusInProgress(slot.status))
            slot.stamp = 0;
}
