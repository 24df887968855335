/*
 * Runs the crowd's path searches one after another on a single query object and records the nodes
 * they visited. A request fills a free slot; update takes the slot at the queue head through
 * begin, step and end, spending one budget, and leaves the head there when the budget runs out.
 * The caller polls the status by handle and collects the result, which frees the slot; an
 * uncollected one expires after some more visits. A snapshot is owned through its holder, a plain
 * pointer that is null when empty.
 */
#include "runtime/navigation/CrowdPathQueue.h"

#include "runtime/navigation/CrowdMath.h"

#include <cstring>
#include <new>

using namespace crowdmath;

// Takes the holder by reference to null it, so a second clear finds nothing to free. The object
// was made by placement new in dtAlloc memory, hence the explicit destructor call and dtFree
// instead of delete.
void dtSnapshotClear(dtSnapshotHolder& holder)
{
    if (!holder)
        return;
    dtFree(holder->parents);
    dtFree(holder->positions);
    holder->~dtSearchSnapshot();
    dtFree(holder);
    holder = nullptr;
}

namespace
{
dtSearchSnapshot* NewSnapshot()
{
    void* memory = dtAlloc(sizeof(dtSearchSnapshot));
    return memory ? new (memory) dtSearchSnapshot() : nullptr;
}
} // namespace

void dtSnapshotCapture(dtSnapshotHolder& holder, dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                       const float* endPos, const dtNavMeshQuery* query)
{
    // The agent number outlives the old snapshot, so a holder that is refilled keeps its owner.
    const int agent = holder ? holder->agent : 0;
    dtSnapshotClear(holder);
    holder = NewSnapshot();
    if (!holder)
        return;
    holder->agent = agent;
    holder->startRef = startRef;
    holder->endRef = endRef;
    vcopy(holder->startPos, startPos);
    vcopy(holder->endPos, endPos);
    const dtSearchNodePool* pool = query ? query->nodePool() : nullptr;
    if (!pool || pool->count() == 0)
        return;
    const int n = pool->count();
    // Looked up by pool index and thus sized for maxNodes, while the two result arrays have one
    // entry per visited node.
    int* numbers = static_cast<int*>(dtAlloc(sizeof(int) * size_t(pool->maxNodes())));
    holder->parents = static_cast<int*>(dtAlloc(sizeof(int) * size_t(n)));
    holder->positions = static_cast<float*>(dtAlloc(sizeof(float) * 3 * size_t(n)));
    if (!numbers || !holder->parents || !holder->positions)
    {
        dtFree(numbers);
        dtFree(holder->parents);
        dtFree(holder->positions);
        holder->parents = nullptr;
        holder->positions = nullptr;
        return;
    }
    // Number the nodes in bucket order, chain order within a bucket.
    int next = 0;
    // All numbers are given before parents are translated, as a parent may sit in a later bucket
    // than its child.
    for (int b = 0; b < pool->hashSize(); ++b)
        for (uint16_t i = pool->firstInBucket(b); i != kNullNodeIndex && next < n; i = pool->nextInChain(i))
            numbers[i] = next++;
    int k = 0;
    for (int b = 0; b < pool->hashSize(); ++b)
        for (uint16_t i = pool->firstInBucket(b); i != kNullNodeIndex && k < next; i = pool->nextInChain(i), ++k)
        {
            const dtSearchNode* node = pool->nodeAtIndex(i);
            vcopy(&holder->positions[k * 3], node->pos);
            const uint32_t parent = node->parent();
            // The parent is stored as index + 1, with 0 for none: parent 5 looks up numbers[4].
            holder->parents[k] = parent && parent - 1 < uint32_t(pool->count()) ? numbers[parent - 1] : -1;
        }
    holder->count = next;
    dtFree(numbers);
}

void dtSnapshotCopyFrom(dtSnapshotHolder& holder, const dtSnapshotHolder& other)
{
    dtSnapshotClear(holder);
    if (!other)
        return;
    holder = NewSnapshot();
    if (!holder)
        return;
    holder->startRef = other->startRef;
    holder->endRef = other->endRef;
    vcopy(holder->startPos, other->startPos);
    vcopy(holder->endPos, other->endPos);
    if (other->count > 0)
    {
        holder->parents = static_cast<int*>(dtAlloc(sizeof(int) * size_t(other->count)));
        holder->positions = static_cast<float*>(dtAlloc(sizeof(float) * 3 * size_t(other->count)));
        if (holder->parents && holder->positions)
        {
            std::memcpy(holder->parents, other->parents, sizeof(int) * size_t(other->count));
            std::memcpy(holder->positions, other->positions, sizeof(float) * 3 * size_t(other->count));
            // Set last, so after a failed allocation count stays 0 and tells readers there are no
            // entries.
            holder->count = other->count;
        }
    }
}

void dtSnapshotSetAgent(dtSnapshotHolder& holder, int agent)
{
    if (holder)
        holder->agent = agent;
}

dtPathRequestQueue::~dtPathRequestQueue()
{
    purge();
    for (Slot& slot : m_slots)
        dtSnapshotClear(slot.snap);
}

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
                                const dtQueryFilter* filter, bool snapshot)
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
    // Adds as unsigned, since signed overflow is undefined, and then skips 0, which marks a free
    // slot and a refused request.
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
    free->snapshot = snapshot;
    // A result collected without a holder, or one that expired, leaves its snapshot in the slot
    // until here.
    dtSnapshotClear(free->snap);
    return handle;
}

void dtPathRequestQueue::update(int maxIterations)
{
    if (!m_query)
        return;
    int budget = maxIterations;
    // At most one visit per slot and update. With a budget of 100, a search of 151 iterations
    // takes all of the first update; the second spends 51 on it and offers 49 to the next slot.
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
            // Two visits raise keepAlive to 2 and the third frees the slot. Visits count, not
            // updates: a slot the budget does not reach does not age.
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
            // Taken as the search begins, so a mesh change while it runs leaves the path with an
            // older stamp than the mesh.
            q.stamp = m_query->navMesh() ? m_query->navMesh()->changeCounter() : 0;
        }
        if (dtStatusInProgress(q.status))
        {
            int done = 0;
            q.status = m_query->stepPathSearch(budget, &done);
            budget -= done;
        }
        if (dtStatusSucceed(q.status))
        {
            q.status = m_query->endPathSearch(q.path, &q.npath, m_maxPathSize);
            // Has to happen before the next search begins on the shared query, whose node pool it
            // reads.
            if (q.snapshot)
                dtSnapshotCapture(q.snap, q.startRef, q.endRef, q.startPos, q.endPos, m_query);
        }
        // Breaking before the head moves makes the next update resume with this slot.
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

dtStatus dtPathRequestQueue::getPathResult(int handle, dtPolyRef* path, int* pathSize, uint32_t* stamp,
                                           dtSnapshotHolder* holder, int maxPath)
{
    for (Slot& slot : m_slots)
        if (handle != 0 && slot.handle == handle)
        {
            const int n = slot.npath < maxPath ? slot.npath : maxPath;
            if (n > 0)
                std::memcpy(path, slot.path, sizeof(dtPolyRef) * size_t(n));
            *pathSize = n;
            *stamp = slot.stamp;
            if (holder)
            {
                dtSnapshotClear(*holder);
                *holder = slot.snap;
                // The caller's holder owns the snapshot now; left here, the slot's next clear
                // would free it a second time.
                slot.snap = nullptr;
            }
            slot.handle = 0;
            slot.status = 0;
            return QUERY_SUCCESS;
        }
    return QUERY_FAILURE;
}

void dtPathRequestQueue::invalidateRequest(int handle)
{
    // Stamp 0 reads as stale in dtAgentCorridor::isStale. A search not yet begun is passed over,
    // as beginning it sets a fresh stamp anyway.
    for (Slot& slot : m_slots)
        if (slot.handle == handle && dtStatusInProgress(slot.status))
            slot.stamp = 0;
}
