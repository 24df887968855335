/*
 * Answers spatial questions about a navigation mesh: nearest points, heights, portals between
 * neighbours, paths, corner strings, surface slides, neighbourhoods, walls and ray traces. A path
 * search runs in slices: begin it once, step it until its status is no longer in progress, then
 * collect the path with one of the two ending calls. Its state sits in m_search, m_nodePool and
 * m_openHeap, so an object carries one search at a time. The slide and neighbourhood queries are
 * const yet rebuild m_smallPool on entry, so two threads must not share an object for them.
 * Results come back in caller arrays, with status bits telling of partial or truncated output.
 */
#include "runtime/navigation/NavMeshQuery.h"

#include "runtime/navigation/CrowdMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Keeps the straight-line estimate slightly under the measured distance, so that rounding does not
// push it above the real one: 100 units are estimated as 99.9.
constexpr float kHeuristicScale = 0.999f;
// Squared, so that vequal can compare it with a squared distance and needs no square root.
constexpr float kEqualEpsSqr = 1.0f / (16384.0f * 16384.0f);
// Length of the first-in, first-out queue in the two local searches. Once it is full,
// slideAlongSurface passes over further neighbours, while collectLocalPolys still reports them but
// does not expand them.
constexpr int kMaxLocalStack = 48;
// Neighbours gathered across one tile-border edge by slideAlongSurface; further ones are ignored.
constexpr int kMaxEdgeNeighbours = 8;
// Counts the two end markers that collectWallSegments adds, so 14 neighbours on one edge fit
// together with both markers.
constexpr int kMaxEdgeIntervals = 16;

using crowdmath::sqr;
using crowdmath::vcopy;
using crowdmath::vdist;
using crowdmath::vdistSqr;
using crowdmath::vdot;
using crowdmath::vlerp;
using crowdmath::vsub;
// Equal within a 16384th of a unit (the library's weld tolerance).
inline bool vequal(const float* a, const float* b) { return vdistSqr(a, b) < kEqualEpsSqr; }
// Twice the signed area of the triangle on the xz plane; height is ignored. The sign tells on
// which side of the line a to b the point c lies: with a at the origin, b at z = 1 and c at x = 1
// the result is +1, and with c at x = -1 it is -1. It is 0 when a and b coincide, which the funnel
// code has to allow for.
inline float triArea2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}

// Mixes the bits of a reference so that its low bits depend on the high ones too. The pool keeps
// just the low bits as the bucket number, and references from one tile would otherwise cluster.
// The arithmetic is unsigned, so wrapping round is well defined.
uint32_t hashRef(uint32_t a)
{
    a = ~(a << 15) + a;
    a ^= a >> 10;
    a += a << 3;
    a ^= a >> 6;
    a += ~(a << 11);
    a ^= a >> 16;
    return a;
}

// Takes memory from the library's allocator and constructs the object in place. Gives null when
// the allocation fails, and the result must go back through deleteInLibrary, not through delete.
template <typename T>
T* newInLibrary()
{
    void* mem = dtAlloc(sizeof(T));
    return mem ? new (mem) T() : nullptr;
}

// Counterpart of newInLibrary. The destructor has to be run by hand because dtFree just releases
// memory; a null pointer is accepted, so callers can pass members that were not created.
template <typename T>
void deleteInLibrary(T* p)
{
    if (!p)
        return;
    p->~T();
    dtFree(p);
}

// Copies the polygon's vertices out of the tile's shared vertex array into one packed xyz run, the
// form the 2D geometry helpers take. The buffer needs three floats per vertex; callers size it
// with kNavMaxPolyVerts.
int gatherPolyVerts(const dtMeshTile* tile, const dtPoly* poly, float* verts)
{
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        vcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    return nv;
}

// Collects the nearest polygon while the mesh hands over batches of candidates. The best result
// lives in the public members and carries over from batch to batch, so one instance serves one
// search. nearestRef stays 0 if no polygon passes the filter.
class NearestQuery : public dtQueryCallback
{
public:
    NearestQuery(const dtNavMeshQuery* query, const dtQueryFilter* filter, const float* center)
        : m_query(query), m_filter(filter)
    {
        vcopy(m_center, center);
    }
    void visitPolys(const dtMeshTile* tile, const dtPolyRef* refs, const dtPoly* const* polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            // One flag in common with the include mask is enough to pass.
            if (!(polys[i]->flags & m_filter->includeMask))
                continue;
            float closest[3];
            m_query->nearestPointInTilePoly(tile, polys[i], refs[i], m_center, closest);
            const float d = vdistSqr(m_center, closest);
            // The strict comparison keeps the first polygon found when two are equally near, for
            // example where the centre lies on their shared edge.
            if (d < nearestDistanceSqr)
            {
                vcopy(nearestPoint, closest);
                nearestDistanceSqr = d;
                nearestRef = refs[i];
            }
        }
    }

    dtPolyRef nearestRef = 0;
    float nearestDistanceSqr = kNavFloatMax;
    float nearestPoint[3] = {0, 0, 0};

private:
    const dtNavMeshQuery* m_query;
    const dtQueryFilter* m_filter;
    float m_center[3];
};
} // namespace

// ---------------------------------------------------------------------------
// Node pool and open heap

dtSearchNodePool::~dtSearchNodePool()
{
    dtFree(m_nodes);
    dtFree(m_first);
    dtFree(m_next);
}

// Allocates the node array and the two index arrays of a chained hash table: m_first holds the
// head of a bucket's chain, m_next the node after a given one. hashSize must be a power of two,
// because buckets are picked by masking with hashSize - 1. On false the pool must not be used; the
// destructor releases the arrays that were obtained.
bool dtSearchNodePool::init(int maxNodes, int hashSize)
{
    m_maxNodes = maxNodes;
    m_hashSize = hashSize;
    m_nodes = static_cast<dtSearchNode*>(dtAlloc(sizeof(dtSearchNode) * size_t(maxNodes)));
    m_next = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * size_t(maxNodes)));
    m_first = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * size_t(hashSize)));
    if (!m_nodes || !m_next || !m_first)
        return false;
    // Bytes of 0xff make 65535 out of a 16-bit entry, so the chain walks rely on kNullNodeIndex
    // having that value.
    std::memset(m_first, 0xff, sizeof(uint16_t) * size_t(hashSize));
    std::memset(m_next, 0xff, sizeof(uint16_t) * size_t(maxNodes));
    m_count = 0;
    return true;
}

// Resetting the bucket heads is enough, since acquire overwrites a node's chain entry and fields
// when it hands the node out again. Node pointers obtained before this call then refer to slots
// that will be reused.
void dtSearchNodePool::clear()
{
    std::memset(m_first, 0xff, sizeof(uint16_t) * size_t(m_hashSize));
    m_count = 0;
}

// Looks a node up without creating one, so null means that the search has not touched this
// polygon.
dtSearchNode* dtSearchNodePool::find(dtPolyRef ref)
{
    const uint32_t bucket = hashRef(ref) & uint32_t(m_hashSize - 1);
    uint16_t i = m_first[bucket];
    while (i != kNullNodeIndex)
    {
        if (m_nodes[i].ref == ref)
            return &m_nodes[i];
        i = m_next[i];
    }
    return nullptr;
}

// Returns the polygon's existing node or takes the next unused one; null means the pool is full. A
// new node has no open or closed flag, and that is how callers tell a first visit from a repeated
// one. Its position is not set here.
dtSearchNode* dtSearchNodePool::acquire(dtPolyRef ref)
{
    const uint32_t bucket = hashRef(ref) & uint32_t(m_hashSize - 1);
    uint16_t i = m_first[bucket];
    while (i != kNullNodeIndex)
    {
        if (m_nodes[i].ref == ref)
            return &m_nodes[i];
        i = m_next[i];
    }
    if (m_count >= m_maxNodes)
        return nullptr;
    // The index fits in 16 bits because setup limits the number of nodes.
    i = uint16_t(m_count);
    ++m_count;
    dtSearchNode* node = &m_nodes[i];
    node->cost = 0;
    node->total = 0;
    node->parentAndState = 0;
    node->ref = ref;
    // The new node goes to the front of its chain. It must take over the old head before the head
    // is replaced, or the rest of the chain would be lost.
    m_next[i] = m_first[bucket];
    m_first[bucket] = i;
    return node;
}

dtOpenHeap::~dtOpenHeap()
{
    dtFree(m_heap);
}

bool dtOpenHeap::init(int capacity)
{
    m_capacity = capacity;
    m_size = 0;
    m_heap = static_cast<dtSearchNode**>(dtAlloc(sizeof(dtSearchNode*) * size_t(capacity + 1)));
    return m_heap != nullptr;
}

// There is no capacity check. The heap holds a node at most once and is created with as many
// places as the node pool has nodes, which keeps it within bounds; pushing an open node a second
// time would break that.
void dtOpenHeap::push(dtSearchNode* node)
{
    ++m_size;
    bubbleUp(m_size - 1, node);
}

// Takes the node with the lowest total. The heap must not be empty. The last entry fills the gap
// at the root, and trickleDown finds its new place.
dtSearchNode* dtOpenHeap::pop()
{
    dtSearchNode* result = m_heap[0];
    --m_size;
    trickleDown(0, m_heap[m_size]);
    return result;
}

// Restores the order after an open node's total has dropped. It moves the node towards the root
// and not downwards, so it must not be used after an increase. Nodes do not know their heap
// position, hence the linear search.
void dtOpenHeap::reposition(dtSearchNode* node)
{
    for (int i = 0; i < m_size; ++i)
    {
        if (m_heap[i] == node)
        {
            bubbleUp(i, node);
            return;
        }
    }
}

// Shifts larger parents down until the node fits, and writes the node once at the end. The parent
// of entry i is (i - 1) / 2, so entry 5 is compared with entry 2 and then with entry 0.
void dtOpenHeap::bubbleUp(int i, dtSearchNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && m_heap[parent]->total > node->total)
    {
        m_heap[i] = m_heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_heap[i] = node;
}

// Moves the gap down to a leaf along the smaller children, then lets bubbleUp lift the node as far
// as needed. Popping from totals 1, 3, 2, 7 leaves three entries and the node 7: child 2 moves to
// the root, 7 lands in entry 2, and the heap reads 2, 3, 7.
void dtOpenHeap::trickleDown(int i, dtSearchNode* node)
{
    int child = i * 2 + 1;
    while (child < m_size)
    {
        if (child + 1 < m_size && m_heap[child]->total > m_heap[child + 1]->total)
            ++child;
        m_heap[i] = m_heap[child];
        i = child;
        child = i * 2 + 1;
    }
    bubbleUp(i, node);
}

// ---------------------------------------------------------------------------
// Query object

dtNavMeshQuery* createNavMeshQuery(const dtNavMesh* mesh, int maxNodes)
{
    // The caller owns the result and gives it back with destroyNavMeshQuery. Null stands for a
    // failed allocation as well as for a node count that setup rejects.
    dtNavMeshQuery* query = newInLibrary<dtNavMeshQuery>();
    if (!query)
        return nullptr;
    if (dtStatusFailed(query->setup(mesh, maxNodes)))
    {
        deleteInLibrary(query);
        return nullptr;
    }
    return query;
}

void destroyNavMeshQuery(dtNavMeshQuery* query)
{
    deleteInLibrary(query);
}

dtNavMeshQuery::dtNavMeshQuery()
{
    std::memset(&m_search, 0, sizeof m_search);
}

dtNavMeshQuery::~dtNavMeshQuery()
{
    deleteInLibrary(m_smallPool);
    deleteInLibrary(m_nodePool);
    deleteInLibrary(m_openHeap);
}

// Prepares the object for a mesh and can be called again, as it first drops the pools of an
// earlier call. With maxNodes 0 just the small pool is made: point, slide and ray queries work,
// but beginPathSearch fails.
dtStatus dtNavMeshQuery::setup(const dtNavMesh* mesh, int maxNodes)
{
    // 1 to 3 nodes give no hash bucket, more than 65535 overflow the 16-bit chains.
    if (maxNodes < 0 || (maxNodes > 0 && maxNodes < 4) || maxNodes > kMaxQueryNodes)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    // The mesh is referenced, not copied, so it has to outlive the query.
    m_navMesh = mesh;
    deleteInLibrary(m_smallPool);
    deleteInLibrary(m_nodePool);
    deleteInLibrary(m_openHeap);
    // Cleared at once, so that an early return below leaves no pointer to a deleted pool for the
    // destructor or the next setup.
    m_smallPool = nullptr;
    m_nodePool = nullptr;
    m_openHeap = nullptr;

    // A small pool for the local searches: 64 nodes in 32 buckets. Neighbours beyond the 64th node
    // are left out of those searches.
    m_smallPool = newInLibrary<dtSearchNodePool>();
    if (!m_smallPool || !m_smallPool->init(64, 32))
    {
        deleteInLibrary(m_smallPool);
        m_smallPool = nullptr;
        return QUERY_FAILURE | QUERY_OUT_OF_MEMORY;
    }
    if (maxNodes == 0)
        return QUERY_SUCCESS;
    // Rounds a quarter of the node count up to a power of two. For 1000 nodes: 250 - 1 = 249, the
    // shifts fill all lower bits to give 255, and adding one makes 256 buckets. Starting from one
    // less keeps exact powers unchanged, so 2048 nodes give 512.
    uint32_t h = uint32_t(maxNodes / 4 - 1);
    h |= h >> 1;
    h |= h >> 2;
    h |= h >> 4;
    h |= h >> 8;
    h |= h >> 16;
    h += 1;
    m_nodePool = newInLibrary<dtSearchNodePool>();
    if (!m_nodePool || !m_nodePool->init(maxNodes, int(h)))
    {
        deleteInLibrary(m_nodePool);
        m_nodePool = nullptr;
        return QUERY_FAILURE | QUERY_OUT_OF_MEMORY;
    }
    m_openHeap = newInLibrary<dtOpenHeap>();
    if (!m_openHeap || !m_openHeap->init(maxNodes))
    {
        deleteInLibrary(m_openHeap);
        m_openHeap = nullptr;
        return QUERY_FAILURE | QUERY_OUT_OF_MEMORY;
    }
    return QUERY_SUCCESS;
}

bool dtNavMeshQuery::isTraversable(dtPolyRef ref, const dtQueryFilter* filter) const
{
    // A dynamic link has no polygon flags. Its area number picks one bit of the include mask
    // instead; the test against 32 comes first because a larger shift is undefined. A link whose
    // chain is empty is not attached to the mesh and cannot be entered.
    if (const dtDynamicOffMeshLink* link = m_navMesh->dynamicOffMeshLinkOf(ref))
        return link->area < 32 && (filter->includeMask & (1u << link->area)) && link->firstLink != kNavNullLink;
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(ref, &tile, &poly)))
        return false;
    return (filter->includeMask & poly->flags) != 0;
}

// Cost per unit of length for crossing a polygon or link, used as a multiplier: 3 units through an
// area of cost 2 come to 6. A connection's own cost override replaces the area cost unless it is
// -1. A reference that resolves to nothing costs kNavFloatMax.
float traversalCost(const dtNavMesh* mesh, const dtQueryFilter* filter, dtPolyRef ref)
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusSucceed(mesh->tileAndPolyOfRef(ref, &tile, &poly)))
    {
        if (poly->type() == kNavPolyTypeOffMesh)
        {
            // Off-mesh polygons lie together in the tile's polygon array from offMeshBase on, so
            // the offset from there is the connection's index: polygon 110 with base 100 is
            // connection 10.
            const int idx = int(poly - tile->polys) - tile->header->offMeshBase;
            if (idx >= 0 && idx < tile->header->offMeshConCount && tile->offMeshCons[idx].costOverride != -1.0f)
                return tile->offMeshCons[idx].costOverride;
        }
        return filter->areaCost[poly->area() & 31];
    }
    if (const dtDynamicOffMeshLink* link = mesh->dynamicOffMeshLinkOf(ref))
    {
        if (link->costOverride != -1.0f)
            return link->costOverride;
        return filter->areaCost[link->area & 31];
    }
    return kNavFloatMax;
}

// Walks all tile slots, including unused ones, which have no header. The ray traces use the sum as
// an upper bound for their steps, so each trace pays for this walk once.
int dtNavMeshQuery::totalPolygonCount() const
{
    int total = 0;
    for (int i = 0; i < m_navMesh->tileCapacity(); ++i)
    {
        const dtMeshTile* tile = m_navMesh->tileInSlot(i);
        if (tile->header)
            total += tile->header->polyCount;
    }
    return total;
}

// ---------------------------------------------------------------------------
// Point queries and portals

dtStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* extents, const dtQueryFilter* filter,
                                         dtPolyRef* nearestRef, float* nearestPt) const
{
    // Distances are measured in 3D, so on stacked floors the height of the centre decides. If no
    // polygon in the box passes the filter, the reference is 0 and the point is the origin; test
    // the reference before using the point.
    NearestQuery query(this, filter, center);
    const dtStatus status = m_navMesh->visitPolysInBox(center, extents, query);
    if (nearestRef)
        *nearestRef = query.nearestRef;
    if (nearestPt)
        vcopy(nearestPt, query.nearestPoint);
    return status;
}

// Nearest point with the surface height applied. An off-mesh connection is two points without an
// area, so the answer there is the nearer end point.
dtStatus dtNavMeshQuery::nearestPointOnPoly(dtPolyRef ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(ref, &tile, &poly)))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    if (poly->type() == kNavPolyTypeOffMesh)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        vcopy(closest, vdistSqr(pos, v0) < vdistSqr(pos, v1) ? v0 : v1);
        return QUERY_SUCCESS;
    }
    nearestPointInTilePoly(tile, poly, ref, pos, closest);
    return QUERY_SUCCESS;
}

// Works on the xz plane first: a position inside the polygon keeps its x and z, one outside moves
// to the nearest edge. The height is then sampled at that point. If sampling fails, the height
// stays as it was, which is the input's own y inside and the edge's height outside. The result is
// a success in either case.
dtStatus dtNavMeshQuery::nearestPointInTilePoly(const dtMeshTile* tile, const dtPoly* poly, dtPolyRef ref,
                                                const float* pos, float* closest) const
{
    (void)ref;
    float verts[kNavMaxPolyVerts * 3];
    float edged[kNavMaxPolyVerts];
    float edget[kNavMaxPolyVerts];
    const int nv = gatherPolyVerts(tile, poly, verts);
    if (distanceToPolygonEdges2D(pos, verts, nv, edged, edget))
        vcopy(closest, pos);
    else
    {
        // Picks the edge with the least distance; edget holds how far along that edge the nearest
        // point lies, from 0 at its first vertex to 1 at the next.
        float dmin = edged[0];
        int imin = 0;
        for (int i = 1; i < nv; ++i)
        {
            if (edged[i] < dmin)
            {
                dmin = edged[i];
                imin = i;
            }
        }
        const float* va = &verts[imin * 3];
        const float* vb = &verts[((imin + 1) % nv) * 3];
        vlerp(closest, va, vb, edget[imin]);
    }
    float h = closest[1];
    const dtStatus s = samplePolyHeightInTile(tile, poly, closest, &h);
    // Compared for equality, so a success that carries extra detail bits goes on to the fallback
    // below.
    if (s == QUERY_SUCCESS)
        closest[1] = h;
    else if (tile->header->flags & kNavTileHeightMesh)
    {
        if (dtStatusSucceed(samplePolyFanHeight(tile, poly, closest, &h)))
            closest[1] = h;
    }
    return QUERY_SUCCESS;
}

// The cheaper variant without height sampling. A position inside the polygon comes back unchanged,
// y included; one outside is moved to the nearest edge and gets that edge's interpolated height.
dtStatus dtNavMeshQuery::nearestPointOnPolyEdge(dtPolyRef ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(ref, &tile, &poly)))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    float verts[kNavMaxPolyVerts * 3];
    float edged[kNavMaxPolyVerts];
    float edget[kNavMaxPolyVerts];
    const int nv = gatherPolyVerts(tile, poly, verts);
    if (distanceToPolygonEdges2D(pos, verts, nv, edged, edget))
    {
        vcopy(closest, pos);
        return QUERY_SUCCESS;
    }
    float dmin = edged[0];
    int imin = 0;
    for (int i = 1; i < nv; ++i)
    {
        if (edged[i] < dmin)
        {
            dmin = edged[i];
            imin = i;
        }
    }
    vlerp(closest, &verts[imin * 3], &verts[((imin + 1) % nv) * 3], edget[imin]);
    return QUERY_SUCCESS;
}

dtStatus dtNavMeshQuery::samplePolyHeight(dtPolyRef ref, const float* pos, float* height) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(ref, &tile, &poly)))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    return samplePolyHeightInTile(tile, poly, pos, height);
}

dtStatus dtNavMeshQuery::samplePolyHeightInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                                                float* height) const
{
    if (poly->type() == kNavPolyTypeOffMesh)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        // The height along a connection follows the ratio of the distances to its ends. With ends
        // at heights 0 and 4 and distances 1 and 3, the result is 4 * 1 / (1 + 3) = 1.
        const float d0 = vdist(pos, v0);
        const float d1 = vdist(pos, v1);
        if (height)
            *height = v0[1] + (v1[1] - v0[1]) * (d0 / (d0 + d1));
        return QUERY_SUCCESS;
    }
    // A height query attached to this object takes the place of the built-in detail triangles.
    if (m_heightQuery)
        return m_heightQuery->sampleHeight(tile, poly, pos, height);
    return sampleDetailHeight(tile, poly, pos, height);
}

dtStatus dtNavMeshQuery::sampleDetailHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                                            float* height) const
{
    // Tiles with a height mesh are not answered from detail triangles. This failure is what sends
    // nearestPointInTilePoly on to the polygon fan.
    if (tile->header->flags & kNavTileHeightMesh)
        return QUERY_FAILURE;
    // The detail array runs parallel to the polygon array, so a polygon's position in its tile is
    // also the index of its detail mesh.
    const uint32_t ip = uint32_t(poly - tile->polys);
    const dtPolyDetail* pd = &tile->detailMeshes[ip];
    if (pd->triCount == 0)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    // Triangles are tried in stored order, and the first one that holds the position on the xz
    // plane supplies the height. A position outside all of them is a failure and leaves *height
    // untouched.
    for (int j = 0; j < pd->triCount; ++j)
    {
        const float* v[3];
        detailTriangleVertices(tile, poly, *pd, j, v);
        float h;
        if (triangleHeightAt(pos, v[0], v[1], v[2], h))
        {
            if (height)
                *height = h;
            return QUERY_SUCCESS;
        }
    }
    return QUERY_FAILURE | QUERY_INVALID_PARAM;
}

// Coarse height from the polygon's own vertices. It splits the polygon into a fan around vertex 0,
// so a quad becomes the triangles 0, 1, 2 and 0, 2, 3; this covers the whole polygon because it is
// convex.
dtStatus dtNavMeshQuery::samplePolyFanHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                                             float* height) const
{
    if (!height)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    if (poly->vertCount < 3)
        return QUERY_FAILURE;
    const float* v0 = &tile->verts[poly->verts[0] * 3];
    for (int i = 2; i < poly->vertCount; ++i)
    {
        const float* v1 = &tile->verts[poly->verts[i - 1] * 3];
        const float* v2 = &tile->verts[poly->verts[i] * 3];
        float h;
        if (triangleHeightAt(pos, v0, v1, v2, h))
        {
            *height = h;
            return QUERY_SUCCESS;
        }
    }
    return QUERY_FAILURE;
}

// Finds the opening through which one passes from one polygon to the next. A dynamic link has a
// tile but no polygon, so a null polygon pointer stands for it from here on, and its type is
// reported as off-mesh. Read left and right after a success only.
dtStatus dtNavMeshQuery::portalBetween(dtPolyRef from, dtPolyRef to, float* left, float* right,
                                       unsigned char* fromType, unsigned char* toType) const
{
    const dtMeshTile* fromTile = nullptr;
    const dtPoly* fromPoly = nullptr;
    if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(from, &fromTile, &fromPoly)))
    {
        fromPoly = nullptr;
        fromTile = m_navMesh->dynamicOffMeshLinkOf(from) ? m_navMesh->tileOfRef(from) : nullptr;
        if (!fromTile)
            return QUERY_FAILURE | QUERY_INVALID_PARAM;
    }
    const dtMeshTile* toTile = nullptr;
    const dtPoly* toPoly = nullptr;
    if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(to, &toTile, &toPoly)))
    {
        toPoly = nullptr;
        toTile = m_navMesh->dynamicOffMeshLinkOf(to) ? m_navMesh->tileOfRef(to) : nullptr;
        if (!toTile)
            return QUERY_FAILURE | QUERY_INVALID_PARAM;
    }
    if (fromType)
        *fromType = fromPoly ? (unsigned char)fromPoly->type() : (unsigned char)kNavPolyTypeOffMesh;
    if (toType)
        *toType = toPoly ? (unsigned char)toPoly->type() : (unsigned char)kNavPolyTypeOffMesh;
    return portalBetweenPolys(from, fromPoly, fromTile, to, toPoly, toTile, left, right);
}

dtStatus dtNavMeshQuery::portalBetweenPolys(dtPolyRef from, const dtPoly* fromPoly, const dtMeshTile* fromTile,
                                            dtPolyRef to, const dtPoly* toPoly, const dtMeshTile* toTile, float* left,
                                            float* right) const
{
    // At least one side is a dynamic link. The connection is looked up in the chain that belongs
    // to the side being left, and the link's record may belong to either side. The portal is a
    // single point, so left and right are equal.
    if (!fromPoly || !toPoly)
    {
        const dtLink* found = nullptr;
        for (const dtLink* l = m_navMesh->firstDynamicLink(fromTile, from); l; l = m_navMesh->nextDynamicLink(fromTile, l))
        {
            if (l->ref == to)
            {
                found = l;
                break;
            }
        }
        if (!found)
            return QUERY_FAILURE;
        const dtDynamicOffMeshLink* record = m_navMesh->dynamicOffMeshLinkOf(from);
        if (!record)
            record = m_navMesh->dynamicOffMeshLinkOf(to);
        if (!record)
            return QUERY_FAILURE;
        // snappedEndPoints holds two xyz triples: edge 0 picks the first, which starts at float 0,
        // any other edge the second, which starts at float 3.
        const float* p = &record->snappedEndPoints[found->edge == 0 ? 0 : 3];
        vcopy(left, p);
        vcopy(right, p);
        return QUERY_SUCCESS;
    }
    const dtLink* link = nullptr;
    for (uint32_t i = fromPoly->firstLink; i != kNavNullLink; i = fromTile->links[i].next)
    {
        if (fromTile->links[i].ref == to)
        {
            link = &fromTile->links[i];
            break;
        }
    }
    if (!link)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    // When leaving an off-mesh connection, the link's edge field names the end point it is
    // attached to; a value beyond the vertex count falls back to the first end.
    if (fromPoly->type() == kNavPolyTypeOffMesh)
    {
        const int v = link->edge < fromPoly->vertCount ? link->edge : 0;
        vcopy(left, &fromTile->verts[fromPoly->verts[v] * 3]);
        vcopy(right, &fromTile->verts[fromPoly->verts[v] * 3]);
        return QUERY_SUCCESS;
    }
    // When entering an off-mesh connection, the link from the ground polygon does not tell which
    // end it meets. The link going back does, so that one is searched for; without it there is no
    // portal.
    if (toPoly->type() == kNavPolyTypeOffMesh)
    {
        for (uint32_t i = toPoly->firstLink; i != kNavNullLink; i = toTile->links[i].next)
        {
            if (toTile->links[i].ref == from)
            {
                const int v = toTile->links[i].edge < toPoly->vertCount ? toTile->links[i].edge : 0;
                vcopy(left, &toTile->verts[toPoly->verts[v] * 3]);
                vcopy(right, &toTile->verts[toPoly->verts[v] * 3]);
                return QUERY_SUCCESS;
            }
        }
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    }
    const int v0 = link->edge < fromPoly->vertCount ? link->edge : 0;
    const int v1 = (v0 + 1) % fromPoly->vertCount;
    const float* va = &fromTile->verts[fromPoly->verts[v0] * 3];
    const float* vb = &fromTile->verts[fromPoly->verts[v1] * 3];
    vcopy(left, va);
    vcopy(right, vb);
    // On a tile border a neighbour may share just part of the edge. bmin and bmax give that part
    // in 255ths of the edge: 51 and 204 mean 0.2 to 0.8, so on an edge from x = 0 to x = 10 the
    // portal runs from 2 to 8.
    if (link->side != kNavNoSide && !(link->bmin == 0 && link->bmax == 255))
    {
        const float s = 1.0f / 255.0f;
        const float tmin = std::max(0.0f, link->bmin * s);
        const float tmax = std::min(1.0f, link->bmax * s);
        vlerp(left, va, vb, tmin);
        vlerp(right, va, vb, tmax);
    }
    return QUERY_SUCCESS;
}

// ---------------------------------------------------------------------------
// Sliced path search

void dtNavMeshQuery::clearSearch()
{
    std::memset(&m_search, 0, sizeof m_search);
}

// Starts a search and pushes the start node; stepPathSearch does the rest. The filter is kept by
// pointer, so it has to live until the search has ended. A new call discards a search that is
// still running.
dtStatus dtNavMeshQuery::beginPathSearch(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                                         const float* endPos, const dtQueryFilter* filter)
{
    clearSearch();
    // Set before the checks, so that after an early return both stepping and ending report a
    // failure.
    m_search.status = QUERY_FAILURE;
    m_search.startRef = startRef;
    m_search.endRef = endRef;
    vcopy(m_search.startPos, startPos);
    vcopy(m_search.endPos, endPos);
    m_search.filter = filter;
    if (!m_nodePool || !m_openHeap)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    if (!startRef || !endRef || !m_navMesh->isPolyRefValid(startRef) || !m_navMesh->isPolyRefValid(endRef))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    const dtMeshTile* tile;
    const dtPoly* poly;
    m_navMesh->tileAndPolyOfRefUnchecked(startRef, &tile, &poly);
    // Here just the start is tested against the filter. An end polygon that fails it is not
    // entered while stepping, and the search then yields a partial path.
    if (!(poly->flags & filter->includeMask))
        return QUERY_FAILURE;
    if (startRef == endRef)
    {
        m_search.status = QUERY_SUCCESS;
        return QUERY_SUCCESS;
    }
    // Both must be emptied together, since the heap points into the pool's nodes.
    m_nodePool->clear();
    m_openHeap->clear();
    float nearest[3];
    nearestPointOnPoly(startRef, endPos, nearest);
    const float h0 = kHeuristicScale * vdist(endPos, nearest);
    dtSearchNode* startNode = m_nodePool->acquire(startRef);
    vcopy(startNode->pos, startPos);
    startNode->cost = 0;
    startNode->total = h0;
    startNode->parentAndState = kNodeOpen;
    startNode->ref = startRef;
    m_openHeap->push(startNode);
    // The start counts as the best node so far, so a path can be written even if no neighbour can
    // be entered.
    m_search.lastBestNode = startNode;
    m_search.lastBestNodeCost = h0;
    m_search.status = QUERY_IN_PROGRESS;
    return QUERY_IN_PROGRESS;
}

// Closes up to maxIterations nodes, lowest total first, and updates their neighbours. Call it
// until the status is no longer in progress; after that it returns the final status without
// further work. doneIterations is written when a step has worked on the heap, not on the early
// returns at the top.
dtStatus dtNavMeshQuery::stepPathSearch(int maxIterations, int* doneIterations)
{
    if (!dtStatusInProgress(m_search.status))
        return m_search.status;
    // Checked again for each slice, because the mesh may have changed since the last one and the
    // nodes refer to its polygons.
    if (!m_navMesh->isPolyRefValid(m_search.startRef) || !m_navMesh->isPolyRefValid(m_search.endRef))
    {
        m_search.status = QUERY_FAILURE;
        return m_search.status;
    }
    int iter = 0;
    while (iter < maxIterations && !m_openHeap->empty())
    {
        dtSearchNode* bestNode = m_openHeap->pop();
        bestNode->parentAndState &= ~kNodeOpen;
        bestNode->parentAndState |= kNodeClosed;
        ++iter;
        const dtPolyRef bestRef = bestNode->ref;
        if (bestRef == m_search.endRef)
        {
            m_search.lastBestNode = bestNode;
            // Replaces the state bits alone, so details such as QUERY_OUT_OF_NODES survive to the
            // end of the search.
            m_search.status = (m_search.status & ~QUERY_STATUS_MASK) | QUERY_SUCCESS;
            if (doneIterations)
                *doneIterations = iter;
            return m_search.status;
        }
        const dtMeshTile* bestTile = nullptr;
        const dtPoly* bestPoly = nullptr;
        if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(bestRef, &bestTile, &bestPoly)))
        {
            // A dynamic link has no polygon. The search goes on with its tile, and just the
            // dynamic chain below is followed.
            bestPoly = nullptr;
            bestTile = m_navMesh->tileOfRef(bestRef);
        }
        if (!bestTile)
        {
            m_search.status = QUERY_FAILURE;
            if (doneIterations)
                *doneIterations = iter;
            return m_search.status;
        }
        dtPolyRef parentRef = 0;
        // Parents are stored as an index plus one, so 0 means that there is none, as for the start
        // node. The parent's reference lets relaxNeighbour refuse to step straight back.
        if (bestNode->parent())
        {
            parentRef = m_nodePool->nodeAt(bestNode->parent())->ref;
            const dtMeshTile* parentTile = m_navMesh->tileOfRef(parentRef);
            const dtMeshTile* pt;
            const dtPoly* pp;
            const bool dynamicParent = m_navMesh->dynamicOffMeshLinkOf(parentRef) != nullptr;
            if (!parentTile || (!dynamicParent && dtStatusFailed(m_navMesh->tileAndPolyOfRef(parentRef, &pt, &pp))))
            {
                m_search.status = QUERY_FAILURE;
                if (doneIterations)
                    *doneIterations = iter;
                return m_search.status;
            }
        }
        for (const dtLink* l = m_navMesh->firstDynamicLink(bestTile, bestRef); l; l = m_navMesh->nextDynamicLink(bestTile, l))
            relaxNeighbour(l, parentRef, bestRef, bestNode);
        if (bestPoly)
        {
            for (uint32_t i = bestPoly->firstLink; i != kNavNullLink; i = bestTile->links[i].next)
                relaxNeighbour(&bestTile->links[i], parentRef, bestRef, bestNode);
        }
    }
    // An empty heap ends the search with success even if the goal was not reached; endPathSearch
    // then marks the path as partial.
    if (m_openHeap->empty())
        m_search.status = (m_search.status & ~QUERY_STATUS_MASK) | QUERY_SUCCESS;
    if (doneIterations)
        *doneIterations = iter;
    return m_search.status;
}

// Handles one link out of the node just closed: skips what the filter forbids, fixes the
// neighbour's entry point on a first visit, works out its cost and estimate, and opens or moves
// its node if the new way is cheaper.
void dtNavMeshQuery::relaxNeighbour(const dtLink* link, dtPolyRef parentRef, dtPolyRef bestRef, dtSearchNode* bestNode)
{
    const dtPolyRef neighbourRef = link->ref;
    if (!neighbourRef || neighbourRef == parentRef)
        return;
    const dtQueryFilter* filter = m_search.filter;
    if (!isTraversable(neighbourRef, filter))
        return;
    dtSearchNode* node = m_nodePool->acquire(neighbourRef);
    // A full pool does not stop the search. It goes on with the nodes it has, and the bit tells
    // the caller that the path may not be the best.
    if (!node)
    {
        m_search.status |= QUERY_OUT_OF_NODES;
        return;
    }
    // The entry point is chosen on the first visit and kept. A cheaper way found later changes
    // cost and parent, while the position stays where the first way put it.
    if (!(node->parentAndState & (kNodeOpen | kNodeClosed)))
    {
        float left[3], right[3];
        if (dtStatusFailed(portalBetween(bestRef, neighbourRef, left, right, nullptr, nullptr)))
            return;
        float d[3];
        vsub(d, right, left);
        const float len2 = vdot(d, d);
        if (len2 > 0.0001f)
        {
            float diff[3];
            vsub(diff, bestNode->pos, left);
            // Projects the previous position onto the portal and keeps 5 percent clear of either
            // end. On a portal 10 units long, a projection at 0.2 units is moved to 0.5. Portals
            // no longer than 0.01 units use their left end, which also avoids dividing by a length
            // near zero.
            float t = vdot(diff, d) / len2;
            if (t < 0.05f)
                t = 0.05f;
            else if (t > 0.95f)
                t = 0.95f;
            node->pos[0] = left[0] + d[0] * t;
            node->pos[1] = left[1] + d[1] * t;
            node->pos[2] = left[2] + d[2] * t;
        }
        else
            vcopy(node->pos, left);
    }
    // The stretch lies inside the polygon being left, so that polygon's area cost applies: 4 units
    // at cost 2 add 8.
    float cost = bestNode->cost + vdist(node->pos, bestNode->pos) * traversalCost(m_navMesh, filter, bestRef);
    float heuristic = 0;
    if (neighbourRef == m_search.endRef)
    {
        // For the goal the last leg to the exact end position is part of the cost and the estimate
        // is 0, so its total is the cost of the full path.
        cost += vdist(m_search.endPos, node->pos) * traversalCost(m_navMesh, filter, m_search.endRef);
    }
    else
    {
        const dtMeshTile* nt;
        const dtPoly* np;
        if (dtStatusSucceed(m_navMesh->tileAndPolyOfRef(neighbourRef, &nt, &np)))
        {
            float nearest[3];
            nearestPointOnPoly(neighbourRef, m_search.endPos, nearest);
            heuristic = kHeuristicScale * vdist(m_search.endPos, nearest);
        }
        else if (const dtDynamicOffMeshLink* r = m_navMesh->dynamicOffMeshLinkOf(neighbourRef))
        {
            // A dynamic link has no surface to measure from, so the nearer of its two ends gives
            // the estimate.
            heuristic = std::min(vdist(m_search.endPos, &r->endPoints[0]), vdist(m_search.endPos, &r->endPoints[3]));
        }
    }
    // Remembers the node with the lowest estimate, that is the one nearest to the goal whatever it
    // cost to get there. A partial path leads to it.
    if (heuristic < m_search.lastBestNodeCost)
    {
        m_search.lastBestNodeCost = heuristic;
        m_search.lastBestNode = node;
    }
    const float total = cost + heuristic;
    // A way that is just as expensive is refused too, which stops equal ways from replacing each
    // other without end.
    if ((node->parentAndState & kNodeOpen) && total >= node->total)
        return;
    if ((node->parentAndState & kNodeClosed) && total >= node->total)
        return;
    const bool wasOpen = (node->parentAndState & kNodeOpen) != 0;
    node->setParent(m_nodePool->indexPlusOne(bestNode));
    // A closed node that is reached more cheaply is opened again.
    node->parentAndState &= ~kNodeClosed;
    node->ref = neighbourRef;
    node->cost = cost;
    node->total = total;
    // An open node is already in the heap and its total has just dropped, so it is moved up;
    // pushing it would put it there twice.
    if (wasOpen)
        m_openHeap->reposition(node);
    else
    {
        node->parentAndState |= kNodeOpen;
        m_openHeap->push(node);
    }
}

// Turns the parent links round in place and then writes the path from the start onwards: a chain
// goal, B, start becomes start, B, goal. The links stay reversed, so this can be done once per
// search. If the buffer is short, the part next to the start is kept.
dtStatus dtNavMeshQuery::writeReversedChain(dtSearchNode* last, dtPolyRef* path, int* pathCount, int maxPath)
{
    // Reverse the parent chain so that it runs from the start node.
    dtSearchNode* prev = nullptr;
    dtSearchNode* node = last;
    // A chain cannot be longer than the number of nodes in use, so this bound ends the walk even
    // if the links form a loop.
    int guard = m_nodePool->count() + 1;
    do
    {
        dtSearchNode* next = m_nodePool->nodeAt(node->parent());
        node->setParent(m_nodePool->indexPlusOne(prev));
        prev = node;
        node = next;
    } while (node && --guard > 0);
    node = prev;
    int n = 0;
    guard = m_nodePool->count() + 1;
    do
    {
        path[n++] = node->ref;
        // Tested right after storing, so the bit is set as well when the path fills the buffer
        // exactly.
        if (n >= maxPath)
        {
            m_search.status |= QUERY_BUFFER_TOO_SMALL;
            break;
        }
        node = m_nodePool->nodeAt(node->parent());
    } while (node && --guard > 0);
    *pathCount = n;
    return QUERY_SUCCESS;
}

// Writes the path and clears the search. It may be called while the search is still in progress
// and then gives the way to the best node so far. The detail bits gathered while stepping are
// returned along with the success.
dtStatus dtNavMeshQuery::endPathSearch(dtPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (dtStatusFailed(m_search.status) || maxPath < 1)
    {
        clearSearch();
        return QUERY_FAILURE;
    }
    int n = 0;
    if (m_search.startRef == m_search.endRef)
    {
        path[n++] = m_search.startRef;
    }
    else
    {
        // The best node is not the goal, so the path leads just to the polygon nearest to it.
        if (m_search.lastBestNode->ref != m_search.endRef)
            m_search.status |= QUERY_PARTIAL_RESULT;
        writeReversedChain(m_search.lastBestNode, path, &n, maxPath);
    }
    const dtStatus details = m_search.status & ~QUERY_STATUS_MASK;
    clearSearch();
    *pathCount = n;
    return QUERY_SUCCESS | details;
}

// Ends the search with a path towards an existing corridor instead of the goal. An empty corridor
// is refused before the search is touched, so it can still be ended in another way.
// QUERY_PARTIAL_RESULT is not added here, so compare the last polygon with the goal where that
// matters.
dtStatus dtNavMeshQuery::endPathSearchTowards(const dtPolyRef* existing, int existingSize, dtPolyRef* path,
                                              int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (existingSize == 0)
        return QUERY_FAILURE;
    if (dtStatusFailed(m_search.status) || maxPath < 1)
    {
        clearSearch();
        return QUERY_FAILURE;
    }
    int n = 0;
    if (m_search.startRef == m_search.endRef)
    {
        path[n++] = m_search.startRef;
    }
    else
    {
        dtSearchNode* node = nullptr;
        // Runs from the far end of the corridor backwards, so the path reaches the last corridor
        // polygon that the search has visited.
        for (int i = existingSize - 1; i >= 0; --i)
        {
            node = m_nodePool->find(existing[i]);
            if (node)
                break;
        }
        if (!node)
            return QUERY_FAILURE;
        writeReversedChain(node, path, &n, maxPath);
    }
    const dtStatus details = m_search.status & ~QUERY_STATUS_MASK;
    clearSearch();
    *pathCount = n;
    return QUERY_SUCCESS | details;
}

// ---------------------------------------------------------------------------
// Corridor queries

dtStatus dtNavMeshQuery::buildCornerPath(const float* startPos, const float* endPos, const dtPolyRef* path,
                                         int pathSize, float* cornerVerts, unsigned char* cornerFlags,
                                         dtPolyRef* cornerRefs, int* cornerCount, int maxCorners) const
{
    *cornerCount = 0;
    // The start position takes up the first place, so with maxCorners 1 the result is the start
    // alone, marked as truncated.
    if (pathSize < 1 || !path[0] || maxCorners < 1)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    int n = 0;
    vcopy(&cornerVerts[0], startPos);
    if (cornerFlags)
        cornerFlags[0] = CORNER_START;
    if (cornerRefs)
        cornerRefs[0] = path[0];
    n = 1;
    float e[3];
    vcopy(e, endPos);

    // Returns true when the path is complete (end corner or capacity reached).
    auto append = [&](const float* pos, unsigned char flags, dtPolyRef ref, dtStatus& status) {
        // A corner on the same spot as the last one is merged into it, and the newer flags and
        // reference win. This is how the start corner can turn into an off-mesh corner when a
        // connection begins right there.
        if (n > 0 && vequal(&cornerVerts[(n - 1) * 3], pos))
        {
            if (cornerFlags)
                cornerFlags[n - 1] = flags;
            if (cornerRefs)
                cornerRefs[n - 1] = ref;
            return false;
        }
        vcopy(&cornerVerts[n * 3], pos);
        if (cornerFlags)
            cornerFlags[n] = flags;
        if (cornerRefs)
            cornerRefs[n] = ref;
        ++n;
        if (flags == CORNER_END || n >= maxCorners)
        {
            status = QUERY_SUCCESS | (n >= maxCorners ? QUERY_BUFFER_TOO_SMALL : 0);
            return true;
        }
        return false;
    };

    if (n >= maxCorners)
    {
        *cornerCount = n;
        return QUERY_SUCCESS | QUERY_BUFFER_TOO_SMALL;
    }

    // Pulls the path tight like a string. From the apex, a left and a right side form a funnel
    // that narrows portal by portal. When one side crosses the other, the crossed side's point
    // becomes a corner and the new apex, and the scan resumes behind the portal that point came
    // from.
    if (pathSize > 1)
    {
        float apex[3], left[3], right[3];
        vcopy(apex, startPos);
        vcopy(left, startPos);
        vcopy(right, startPos);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        unsigned char leftType = 0, rightType = 0;
        dtPolyRef leftRef = path[0], rightRef = path[0];
        // Each restart appends a corner or moves the apex on; the bound only guards
        // against corridors that loop on themselves.
        long long guard = 4ll * pathSize * pathSize + 64;
        for (int i = 0; i < pathSize && guard-- > 0; ++i)
        {
            float L[3], R[3];
            unsigned char fromType = 0, toType = 0;
            if (i + 1 < pathSize)
            {
                // The corridor is broken between these two polygons. The path ends at the point of
                // the last good polygon nearest to the end position and is reported as partial.
                if (dtStatusFailed(portalBetween(path[i], path[i + 1], L, R, &fromType, &toType)))
                {
                    float closest[3];
                    if (dtStatusFailed(nearestPointOnPolyEdge(path[i], endPos, closest)))
                        return QUERY_FAILURE | QUERY_INVALID_PARAM;
                    vcopy(&cornerVerts[n * 3], closest);
                    if (cornerFlags)
                        cornerFlags[n] = 0;
                    if (cornerRefs)
                        cornerRefs[n] = path[i];
                    ++n;
                    *cornerCount = n;
                    return QUERY_SUCCESS | QUERY_PARTIAL_RESULT | (n >= maxCorners ? QUERY_BUFFER_TOO_SMALL : 0);
                }
                // A start lying on the first portal, within 0.001 units, has already passed it.
                // Using that portal would open a funnel with almost no depth, whose sides have no
                // clear direction.
                if (i == 0)
                {
                    float t;
                    if (distanceToSegment2DSqr(apex, L, R, t) < sqr(0.001f))
                        continue;
                }
            }
            else
            {
                // The last step treats the end position as a portal without width, which closes
                // the funnel.
                vcopy(L, e);
                vcopy(R, e);
                fromType = toType = 0;
            }

            // Right side. With the apex at the origin, left at (-1, 2) and right at (2, 2) in x
            // and z, a new point (1, 3) gives -4 against the right side and 5 against the left, so
            // the funnel narrows. A new point (-3, 3) gives -3 against the left side: it has
            // crossed over, and left becomes a corner.
            if (triArea2D(apex, right, R) <= 0.0f)
            {
                // Just after a restart the side coincides with the apex and its area is 0, so the
                // new point has to be accepted without comparing sides.
                if (vequal(apex, right) || triArea2D(apex, left, R) > 0.0f)
                {
                    vcopy(right, R);
                    // The polygon entered through this portal. It is 0 for the end position, and a
                    // corner made from it is therefore marked CORNER_END.
                    rightRef = i + 1 < pathSize ? path[i + 1] : 0;
                    rightType = toType;
                    rightIndex = i;
                }
                else
                {
                    vcopy(apex, left);
                    apexIndex = leftIndex;
                    const unsigned char flags = !leftRef ? CORNER_END : leftType == kNavPolyTypeOffMesh ? CORNER_OFFMESH : 0;
                    dtStatus status = 0;
                    if (append(apex, flags, leftRef, status))
                    {
                        *cornerCount = n;
                        return status;
                    }
                    vcopy(left, apex);
                    vcopy(right, apex);
                    leftIndex = apexIndex;
                    rightIndex = apexIndex;
                    // Goes back to the portal of the new apex, and the loop's increment moves on
                    // to the next one. Portals already seen from the old apex are examined again
                    // from the new one.
                    i = apexIndex;
                    continue;
                }
            }
            // Left side, the mirror image of the right with the signs exchanged.
            if (triArea2D(apex, left, L) >= 0.0f)
            {
                if (vequal(apex, left) || triArea2D(apex, right, L) < 0.0f)
                {
                    vcopy(left, L);
                    leftRef = i + 1 < pathSize ? path[i + 1] : 0;
                    leftType = toType;
                    leftIndex = i;
                }
                else
                {
                    vcopy(apex, right);
                    apexIndex = rightIndex;
                    const unsigned char flags = !rightRef ? CORNER_END : rightType == kNavPolyTypeOffMesh ? CORNER_OFFMESH : 0;
                    dtStatus status = 0;
                    if (append(apex, flags, rightRef, status))
                    {
                        *cornerCount = n;
                        return status;
                    }
                    vcopy(left, apex);
                    vcopy(right, apex);
                    leftIndex = apexIndex;
                    rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    // If the last corner already lies on the end position, it is taken back and written again
    // below, so that it carries the end flag and the reference 0.
    if (n >= 1 && vequal(&cornerVerts[(n - 1) * 3], e))
        --n;
    if (n < maxCorners)
    {
        vcopy(&cornerVerts[n * 3], e);
        if (cornerFlags)
            cornerFlags[n] = CORNER_END;
        if (cornerRefs)
            cornerRefs[n] = 0;
        ++n;
    }
    *cornerCount = n;
    return QUERY_SUCCESS | (n >= maxCorners ? QUERY_BUFFER_TOO_SMALL : 0);
}

// Moves a point towards endPos without leaving the surface. A breadth-first search from the start
// polygon looks for one that contains endPos; if none can be reached, the nearest edge point seen
// is the result. visited receives the chain of polygons from the start to the one chosen. The
// height is not sampled: it is that of endPos or of the edge.
dtStatus dtNavMeshQuery::slideAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                                           const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited,
                                           int* visitedCount, int maxVisitedSize) const
{
    *visitedCount = 0;
    if (!startRef || !m_navMesh->isPolyRefValid(startRef))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    {
        const dtMeshTile* t;
        const dtPoly* p;
        m_navMesh->tileAndPolyOfRefUnchecked(startRef, &t, &p);
        if (!(p->flags & filter->includeMask))
            return QUERY_FAILURE;
    }
    dtStatus status = QUERY_SUCCESS;
    dtSearchNodePool* pool = m_smallPool;
    pool->clear();
    dtSearchNode* startNode = pool->acquire(startRef);
    startNode->cost = 0;
    startNode->total = 0;
    startNode->parentAndState = kNodeClosed;
    startNode->ref = startRef;
    dtSearchNode* stack[kMaxLocalStack];
    int nstack = 0;
    stack[nstack++] = startNode;

    float bestPos[3];
    vcopy(bestPos, startPos);
    float bestDist = kNavFloatMax;
    dtSearchNode* bestNode = nullptr;

    float searchPos[3];
    // Limits the search to a circle spanning both points: for a move of 10 units the centre is 5
    // units along and the radius is 5.001. The small extra keeps edges that the points touch from
    // dropping out through rounding.
    vlerp(searchPos, startPos, endPos, 0.5f);
    const float searchRadSqr = sqr(vdist(startPos, endPos) / 2.0f + 0.001f);

    float verts[kNavMaxPolyVerts * 3];
    while (nstack)
    {
        // Taken from the front, so polygons are visited in order of their number of steps from the
        // start.
        dtSearchNode* cur = stack[0];
        for (int i = 0; i < nstack - 1; ++i)
            stack[i] = stack[i + 1];
        --nstack;
        const dtMeshTile* curTile;
        const dtPoly* curPoly;
        m_navMesh->tileAndPolyOfRefUnchecked(cur->ref, &curTile, &curPoly);
        const int nverts = gatherPolyVerts(curTile, curPoly, verts);
        if (isInsideConvexPolygon2D(endPos, verts, nverts))
        {
            bestNode = cur;
            vcopy(bestPos, endPos);
            break;
        }
        // j trails i by one, so edge j runs from vertex j to vertex i, and the first round handles
        // the closing edge.
        for (int i = 0, j = nverts - 1; i < nverts; j = i++)
        {
            dtPolyRef neis[kMaxEdgeNeighbours];
            int nneis = 0;
            // An edge on a tile border can have several neighbours, which are found through the
            // links; an inner edge has one at most, stored in the polygon itself.
            if (curPoly->neis[j] & kNavExternalLink)
            {
                for (uint32_t k = curPoly->firstLink; k != kNavNullLink; k = curTile->links[k].next)
                {
                    const dtLink* link = &curTile->links[k];
                    if (link->edge != j || !link->ref)
                        continue;
                    const dtMeshTile* nt;
                    const dtPoly* np;
                    if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(link->ref, &nt, &np)))
                        continue;
                    if (np->flags & filter->includeMask)
                    {
                        if (nneis < kMaxEdgeNeighbours)
                            neis[nneis++] = link->ref;
                    }
                }
            }
            else if (curPoly->neis[j])
            {
                // Inner neighbours are stored as an index plus one, so that 0 can mean a wall: a
                // value of 5 is polygon 4 of the same tile.
                const uint32_t idx = uint32_t(curPoly->neis[j] - 1);
                const dtPolyRef ref = m_navMesh->polyRefBase(curTile) | idx;
                if (curTile->polys[idx].flags & filter->includeMask)
                    neis[nneis++] = ref;
            }
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float tseg;
            const float distSqr = distanceToSegment2DSqr(endPos, vj, vi, tseg);
            // Edges that lead to a neighbour count as well as walls, so a stopping point exists
            // even if the search ends early for lack of nodes or queue space.
            if (distSqr < bestDist)
            {
                vlerp(bestPos, vj, vi, tseg);
                bestDist = distSqr;
                bestNode = cur;
            }
            for (int k = 0; k < nneis; ++k)
            {
                dtSearchNode* neighbourNode = pool->acquire(neis[k]);
                if (!neighbourNode || neighbourNode->isClosed())
                    continue;
                float tt;
                if (distanceToSegment2DSqr(searchPos, vj, vi, tt) > searchRadSqr)
                    continue;
                // Comes before the node is closed, so a neighbour dropped here can still be
                // reached from another polygon later.
                if (nstack >= kMaxLocalStack)
                    continue;
                neighbourNode->setParent(pool->indexPlusOne(cur));
                neighbourNode->parentAndState |= kNodeClosed;
                stack[nstack++] = neighbourNode;
            }
        }
    }
    int n = 0;
    if (bestNode)
    {
        // Reverses the parent chain and writes it from the start, as writeReversedChain does for
        // the path search. The first entry is stored before the size is tested, so visited needs
        // room for at least one.
        dtSearchNode* prev = nullptr;
        dtSearchNode* node = bestNode;
        int guard = pool->count() + 1;
        do
        {
            dtSearchNode* next = pool->nodeAt(node->parent());
            node->setParent(pool->indexPlusOne(prev));
            prev = node;
            node = next;
        } while (node && --guard > 0);
        node = prev;
        guard = pool->count() + 1;
        do
        {
            visited[n++] = node->ref;
            if (n >= maxVisitedSize)
            {
                status |= QUERY_BUFFER_TOO_SMALL;
                break;
            }
            node = pool->nodeAt(node->parent());
        } while (node && --guard > 0);
    }
    vcopy(resultPos, bestPos);
    *visitedCount = n;
    return status;
}

// Gathers the polygons around a point that can be reached through portals touching the circle.
// Polygons overlapping one already taken on the xz plane are left out, so the result can be
// treated as a flat patch even where floors are stacked. The start polygon is taken without a
// filter test, and its parent is 0.
dtStatus dtNavMeshQuery::collectLocalPolys(dtPolyRef startRef, const float* centerPos, float radius,
                                           const dtQueryFilter* filter, dtPolyRef* resultRef,
                                           dtPolyRef* resultParent, int* resultCount, int maxResult) const
{
    *resultCount = 0;
    if (!startRef || !m_navMesh->isPolyRefValid(startRef))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    dtSearchNodePool* pool = m_smallPool;
    pool->clear();
    dtSearchNode* startNode = pool->acquire(startRef);
    startNode->parentAndState = kNodeClosed;
    startNode->ref = startRef;
    dtSearchNode* stack[kMaxLocalStack];
    int nstack = 0;
    stack[nstack++] = startNode;
    dtStatus status = QUERY_SUCCESS;
    int n = 0;
    if (n < maxResult)
    {
        resultRef[n] = startNode->ref;
        if (resultParent)
            resultParent[n] = 0;
        ++n;
    }
    else
        status |= QUERY_BUFFER_TOO_SMALL;

    const float radiusSqr = sqr(radius);
    float pa[kNavMaxPolyVerts * 3];
    float pb[kNavMaxPolyVerts * 3];
    while (nstack)
    {
        dtSearchNode* cur = stack[0];
        for (int i = 0; i < nstack - 1; ++i)
            stack[i] = stack[i + 1];
        --nstack;
        const dtPolyRef curRef = cur->ref;
        const dtMeshTile* curTile;
        const dtPoly* curPoly;
        m_navMesh->tileAndPolyOfRefUnchecked(curRef, &curTile, &curPoly);
        for (uint32_t i = curPoly->firstLink; i != kNavNullLink; i = curTile->links[i].next)
        {
            const dtLink* link = &curTile->links[i];
            const dtPolyRef neighbourRef = link->ref;
            if (!neighbourRef)
                continue;
            const dtMeshTile* nt;
            const dtPoly* np;
            if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(neighbourRef, &nt, &np)))
                continue;
            // The node is taken before the remaining tests, so neighbours that are refused below
            // use up places in the small pool too.
            dtSearchNode* neighbourNode = pool->acquire(neighbourRef);
            if (!neighbourNode || neighbourNode->isClosed())
                continue;
            if (np->type() == kNavPolyTypeOffMesh)
                continue;
            if (!(np->flags & filter->includeMask))
                continue;
            float va[3], vb[3];
            if (dtStatusFailed(portalBetweenPolys(curRef, curPoly, curTile, neighbourRef, np, nt, va, vb)))
                continue;
            float tseg;
            // It is the shared edge, not the polygon, that must touch the circle; a near polygon
            // behind a far portal is not entered from here.
            if (distanceToSegment2DSqr(centerPos, va, vb, tseg) > radiusSqr)
                continue;
            // Closed before the overlap test, so a polygon refused there is not tried again from
            // another side.
            neighbourNode->parentAndState |= kNodeClosed;
            neighbourNode->setParent(pool->indexPlusOne(cur));
            const int npa = gatherPolyVerts(nt, np, pa);
            bool overlap = false;
            for (int j = 0; j < n; ++j)
            {
                const dtPolyRef pastRef = resultRef[j];
                bool connected = false;
                // Polygons linked to the current one are exempt from the overlap test. They meet
                // around the same edges and corners, and rounding there could pass for an overlap.
                for (uint32_t k = curPoly->firstLink; k != kNavNullLink; k = curTile->links[k].next)
                {
                    if (curTile->links[k].ref == pastRef)
                    {
                        connected = true;
                        break;
                    }
                }
                if (connected)
                    continue;
                const dtMeshTile* pt;
                const dtPoly* pp;
                if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(pastRef, &pt, &pp)))
                    continue;
                const int npb = gatherPolyVerts(pt, pp, pb);
                if (convexPolygonsOverlap2D(pa, npa, pb, npb))
                {
                    overlap = true;
                    break;
                }
            }
            if (overlap)
                continue;
            if (n < maxResult)
            {
                resultRef[n] = neighbourRef;
                if (resultParent)
                    resultParent[n] = curRef;
                ++n;
            }
            else
                status |= QUERY_BUFFER_TOO_SMALL;
            if (nstack < kMaxLocalStack)
                stack[nstack++] = neighbourNode;
        }
    }
    *resultCount = n;
    return status;
}

// Keeps the intervals of one edge in order by inserting before the first one that starts at or
// after tmax. With 0 to 100 stored, 100 to 200 goes behind it and -1 to 0 in front. The order
// holds as long as the intervals do not overlap. When the list is full, the new interval is
// dropped.
void insertEdgeInterval(EdgeInterval* ints, int& nints, int maxInts, int tmin, int tmax, dtPolyRef ref)
{
    if (nints + 1 > maxInts)
        return;
    int idx = 0;
    while (idx < nints)
    {
        if (tmax <= ints[idx].tmin)
            break;
        ++idx;
    }
    if (nints - idx)
        std::memmove(ints + idx + 1, ints + idx, sizeof(EdgeInterval) * size_t(nints - idx));
    ints[idx].ref = ref;
    ints[idx].tmin = int16_t(tmin);
    ints[idx].tmax = int16_t(tmax);
    ++nints;
}

// Lists the polygon's edges as segments. Without segmentRefs just the walls are given; with it the
// portals appear as well, each with its neighbour's reference, while walls have 0. A tile-border
// edge may be split into several segments.
dtStatus dtNavMeshQuery::collectWallSegments(dtPolyRef ref, const dtQueryFilter* filter, float* segmentVerts,
                                             dtPolyRef* segmentRefs, int* segmentCount, int maxSegments) const
{
    *segmentCount = 0;
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(ref, &tile, &poly)))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    int n = 0;
    dtStatus status = QUERY_SUCCESS;
    const bool storePortals = segmentRefs != nullptr;
    auto output = [&](const float* a, const float* b, dtPolyRef r) {
        if (n >= maxSegments)
        {
            status |= QUERY_BUFFER_TOO_SMALL;
            return;
        }
        vcopy(&segmentVerts[n * 6], a);
        vcopy(&segmentVerts[n * 6 + 3], b);
        if (segmentRefs)
            segmentRefs[n] = r;
        ++n;
    };
    for (int i = 0, j = poly->vertCount - 1; i < poly->vertCount; j = i++)
    {
        const float* vj = &tile->verts[poly->verts[j] * 3];
        const float* vi = &tile->verts[poly->verts[i] * 3];
        if (poly->neis[j] & kNavExternalLink)
        {
            EdgeInterval ints[kMaxEdgeIntervals];
            int nints = 0;
            for (uint32_t k = poly->firstLink; k != kNavNullLink; k = tile->links[k].next)
            {
                const dtLink* link = &tile->links[k];
                if (link->edge != j || !link->ref)
                    continue;
                const dtMeshTile* nt;
                const dtPoly* np;
                if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(link->ref, &nt, &np)))
                    continue;
                if (np->flags & filter->includeMask)
                    insertEdgeInterval(ints, nints, kMaxEdgeIntervals, link->bmin, link->bmax, link->ref);
            }
            // Markers for both ends of the edge, so that the gaps before the first and after the
            // last neighbour are found like those in between. A neighbour covering 51 to 204 gives
            // the list -1 to 0, 51 to 204, 255 to 256; the gaps 0 to 51 and 204 to 255 are then
            // written as walls.
            insertEdgeInterval(ints, nints, kMaxEdgeIntervals, -1, 0, 0);
            insertEdgeInterval(ints, nints, kMaxEdgeIntervals, 255, 256, 0);
            if (nints < 2)
                continue;
            for (int k = 1; k < nints; ++k)
            {
                if (storePortals && ints[k].ref)
                {
                    float a[3], b[3];
                    vlerp(a, vj, vi, ints[k].tmin / 255.0f);
                    vlerp(b, vj, vi, ints[k].tmax / 255.0f);
                    output(a, b, ints[k].ref);
                }
                const int imin = ints[k - 1].tmax;
                const int imax = ints[k].tmin;
                if (imin != imax)
                {
                    float a[3], b[3];
                    vlerp(a, vj, vi, imin / 255.0f);
                    vlerp(b, vj, vi, imax / 255.0f);
                    output(a, b, 0);
                }
            }
        }
        else
        {
            dtPolyRef neiRef = 0;
            bool passes = false;
            if (poly->neis[j])
            {
                const uint32_t idx = uint32_t(poly->neis[j] - 1);
                neiRef = m_navMesh->polyRefBase(tile) | idx;
                passes = (tile->polys[idx].flags & filter->includeMask) != 0;
            }
            // With references wanted, an inner edge is written with its neighbour even when the
            // filter refuses that neighbour. Without them, such an edge counts as a wall.
            if (storePortals)
                output(vj, vi, neiRef);
            else if (!neiRef || !passes)
                output(vj, vi, 0);
        }
    }
    *segmentCount = n;
    return status;
}

// ---------------------------------------------------------------------------
// Ray traces

dtStatus dtNavMeshQuery::traceRayToWall(dtPolyRef startRef, const float* startPos, const float* endPos,
                                        const dtQueryFilter* filter, float* t, float* hitPos, float* hitNormal,
                                        dtPolyRef* path, int* pathCount, int maxPath) const
{
    *t = 0;
    // *t and the path count are reset ahead of the checks. hitNormal is cleared after them, and
    // hitPos is written just when a wall is hit.
    if (pathCount)
        *pathCount = 0;
    if (!startRef || !m_navMesh->isPolyRefValid(startRef))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    hitNormal[0] = hitNormal[1] = hitNormal[2] = 0;
    dtStatus status = QUERY_SUCCESS;
    dtPolyRef curRef = startRef;
    float verts[kNavMaxPolyVerts * 3];
    int n = 0;
    // A convex mesh is crossed once per polygon; the bound guards against corrupt links.
    int guard = totalPolygonCount() + 1;
    // Follows the segment from polygon to polygon through the edge by which it leaves. *t ends as
    // the fraction of the way to the wall, or as kNavFloatMax when the end is reached, so test it
    // before using hitPos.
    while (curRef && guard-- > 0)
    {
        const dtMeshTile* tile;
        const dtPoly* poly;
        m_navMesh->tileAndPolyOfRefUnchecked(curRef, &tile, &poly);
        const int nv = gatherPolyVerts(tile, poly, verts);
        float tmin, tmax;
        int segMin, segMax;
        const bool hit = clipSegmentToPolygon2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax);
        if (segMax != -1 && !hit)
        {
            if (pathCount)
                *pathCount = n;
            return status;
        }
        // The fraction may grow but not shrink, so rounding at a shared edge cannot move the hit
        // backwards.
        if (tmax > *t)
            *t = tmax;
        // A full path buffer does not stop the trace; the hit is still worked out and the missing
        // part is reported in the status.
        if (n < maxPath)
            path[n++] = curRef;
        else
            status |= QUERY_BUFFER_TOO_SMALL;
        // The segment leaves through no edge, so its end lies in this polygon and no wall was hit.
        if (segMax == -1)
        {
            *t = kNavFloatMax;
            if (pathCount)
                *pathCount = n;
            return status;
        }
        dtPolyRef nextRef = 0;
        for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
        {
            const dtLink* link = &tile->links[i];
            if (int(link->edge) != segMax)
                continue;
            const dtMeshTile* nt;
            const dtPoly* np;
            if (dtStatusFailed(m_navMesh->tileAndPolyOfRef(link->ref, &nt, &np)))
                continue;
            if (np->type() == kNavPolyTypeOffMesh || !(np->flags & filter->includeMask))
                continue;
            // The neighbour shares the full edge, so there is no need to check where the segment
            // crosses it.
            if (link->side == kNavNoSide || (link->bmin == 0 && link->bmax == 255))
            {
                nextRef = link->ref;
                break;
            }
            const int v0 = poly->verts[link->edge];
            const int v1 = poly->verts[(link->edge + 1) % poly->vertCount];
            const float* left = &tile->verts[v0 * 3];
            const float* right = &tile->verts[v1 * 3];
            const float s = 1.0f / 255.0f;
            int axis;
            // Sides 0 and 4 are compared along z, sides 2 and 6 along x, the direction in which
            // that border runs. Links on other sides are passed over.
            if (link->side == 0 || link->side == 4)
                axis = 2;
            else if (link->side == 2 || link->side == 6)
                axis = 0;
            else
                continue;
            float lmin = left[axis] + (right[axis] - left[axis]) * (link->bmin * s);
            float lmax = left[axis] + (right[axis] - left[axis]) * (link->bmax * s);
            // The edge may run towards smaller coordinates, so the limits are put in order before
            // the crossing point is tested against them.
            if (lmin > lmax)
                std::swap(lmin, lmax);
            const float x = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (x >= lmin && x <= lmax)
            {
                nextRef = link->ref;
                break;
            }
        }
        if (!nextRef)
        {
            // No neighbour takes the segment on, so this edge is the wall. The normal is the
            // edge's direction turned by a quarter on the xz plane: an edge with dx = 4 and dz = 0
            // gives (0, 0, -1).
            const int a = segMax;
            const int b = segMax + 1 < nv ? segMax + 1 : 0;
            const float* va = &verts[a * 3];
            const float* vb = &verts[b * 3];
            const float dx = vb[0] - va[0];
            const float dz = vb[2] - va[2];
            const float len = std::sqrt(dx * dx + dz * dz);
            if (len > 0)
            {
                hitNormal[0] = dz / len;
                hitNormal[1] = 0;
                hitNormal[2] = -dx / len;
            }
            vlerp(hitPos, startPos, endPos, *t);
            const float len2 = dx * dx + dz * dz;
            // The hit height comes from the wall edge instead of the straight line between the two
            // positions: halfway along an edge from height 1 to 3 it is 2.
            const float sfrac = len2 > 0 ? (dx * (hitPos[0] - va[0]) + dz * (hitPos[2] - va[2])) / len2 : 0.0f;
            hitPos[1] = va[1] + (vb[1] - va[1]) * sfrac;
            if (pathCount)
                *pathCount = n;
            return status;
        }
        curRef = nextRef;
    }
    if (pathCount)
        *pathCount = n;
    return status;
}

// A trace that also sums the cost of the way, as length times area cost for each polygon crossed.
// *tOut is 1 when the end is reached. *flagsOut holds the last polygon's flags at the end or at a
// polygon the filter refuses, and 0 at a wall. With an invalid start, no output is written.
dtStatus dtNavMeshQuery::traceRayWithCost(dtPolyRef startRef, const float* startPos, const float* endPos,
                                          const dtQueryFilter* filter, float* tOut, float* hitNormal,
                                          uint32_t* flagsOut, float* costOut, float* heightOut) const
{
    if (!startRef || !m_navMesh->isPolyRefValid(startRef))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    const float dx = endPos[0] - startPos[0];
    const float dz = endPos[2] - startPos[2];
    const float len2 = dx * dx + dz * dz;
    const float len = std::sqrt(len2);
    float t = 0;
    float totalCost = 0;
    float wall[2] = {0, 0};
    uint32_t flags = 0;
    dtPolyRef curRef = startRef;
    int guard = totalPolygonCount() + 1;
    while (guard-- > 0)
    {
        const dtMeshTile* tile;
        const dtPoly* poly;
        m_navMesh->tileAndPolyOfRefUnchecked(curRef, &tile, &poly);
        // Blocked by the filter: t stays where the ray entered this polygon, and the cost becomes
        // kNavFloatMax instead of the sum so far.
        if (!(poly->flags & filter->includeMask))
        {
            totalCost = kNavFloatMax;
            flags = poly->flags;
            break;
        }
        const float tEnter = t;
        // Assumes the ray ends in this polygon; an exit edge found below shortens the stretch.
        float travelled = (1.0f - tEnter) * len;
        float best = 1.0f;
        dtPolyRef next = 0;
        bool bestHasNeighbour = false;
        float rel[kNavMaxPolyVerts * 2];
        float side[kNavMaxPolyVerts];
        const int nv = poly->vertCount;
        for (int k = 0; k < nv; ++k)
        {
            const float* v = &tile->verts[poly->verts[k] * 3];
            rel[k * 2] = v[0] - startPos[0];
            rel[k * 2 + 1] = v[2] - startPos[2];
            // The sign tells on which side of the ray the vertex lies, so an edge whose ends
            // differ in sign is crossed by the ray's line.
            side[k] = dx * rel[k * 2 + 1] - dz * rel[k * 2];
        }
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            const float sj = side[j];
            const float si = side[i];
            // Takes edges going from the positive to the negative side, which are those the ray
            // leaves by; entry edges go the other way. The tolerance lets one end lie on the ray
            // but refuses edges that run along it.
            if (!((sj > 0.0001f && si <= 0) || (sj >= 0 && si < -0.0001f)))
                continue;
            const float di = dx * rel[i * 2] + dz * rel[i * 2 + 1];
            const float dj = dx * rel[j * 2] + dz * rel[j * 2 + 1];
            // Where the ray's line crosses the edge, as a fraction of the ray. For a ray of 10
            // units along x and an edge at x = 4 from z = 1 to z = -1: the sides are 10 and -10,
            // di and dj are 40, so 800 / 20 / 100 = 0.4.
            const float tEdge = (sj * di - si * dj) / (sj - si) / len2;
            // When the ray passes through a corner, two edges cross it at the same fraction; the
            // one with a neighbour is preferred, so the ray is not stopped by the wall beside it.
            if (tEdge < best || (tEdge == best && !bestHasNeighbour))
            {
                best = tEdge;
                next = 0;
                for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
                {
                    if (tile->links[l].edge == j)
                    {
                        next = tile->links[l].ref;
                        break;
                    }
                }
                bestHasNeighbour = next != 0;
                // Just the part inside this polygon counts: entering at 0.2 and leaving at 0.5 of
                // a 10 unit ray is 3 units, and with an area cost of 2 it adds 6.
                travelled = (tEdge - tEnter) * len;
                const float* vj = &tile->verts[poly->verts[j] * 3];
                const float* vi = &tile->verts[poly->verts[i] * 3];
                wall[0] = vj[0] - vi[0];
                wall[1] = vi[2] - vj[2];
            }
        }
        totalCost += travelled * filter->areaCost[poly->area() & 31];
        // Close enough to the end to count as reached. t is set to exactly 1, which the test for
        // the normal below relies on.
        if (best > 0.9999f)
        {
            t = 1.0f;
            flags = poly->flags;
            break;
        }
        t = std::max(0.0f, best);
        if (!next || !m_navMesh->isPolyRefValid(next))
        {
            flags = 0;
            break;
        }
        curRef = next;
    }
    *tOut = t;
    *flagsOut = flags;
    if (hitNormal)
    {
        // The normal belongs to the edge crossed last, which is the wall or the border of the
        // refused polygon. It is zero when the end was reached or no edge was crossed, as when the
        // start polygon itself is refused.
        const float wl = std::sqrt(wall[0] * wall[0] + wall[1] * wall[1]);
        if (t == 1.0f || wl == 0.0f)
            hitNormal[0] = hitNormal[1] = hitNormal[2] = 0;
        else
        {
            hitNormal[0] = wall[1] / wl;
            hitNormal[1] = 0;
            hitNormal[2] = wall[0] / wl;
        }
    }
    if (costOut)
        *costOut = totalCost;
    // Samples the surface in the polygon where the trace stopped. If that fails, the height on the
    // straight line between the two positions is used.
    if (heightOut)
    {
        float p[3];
        vlerp(p, startPos, endPos, t);
        float h = p[1];
        if (dtStatusFailed(samplePolyHeight(curRef, p, &h)))
            h = p[1];
        *heightOut = h;
    }
    return QUERY_SUCCESS;
}
