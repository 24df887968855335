/*
 * Declares the working parts of a graph search over navigation polygons. A dtQueryFilter decides
 * which polygons count and what crossing them costs, dtSearchNodePool keeps the nodes of a search,
 * and dtOpenHeap queues pointers to such nodes. A path search is spread over calls:
 * beginPathSearch, then stepPathSearch while the status is in progress, then endPathSearch, with
 * PathSearchState carrying the progress between them. There is one such state per query, so two
 * interleaved searches need two queries. The other queries take all their input in a single call.
 */
#pragma once
// Queries on a dtNavMesh: the filter, the search node pools and open heap, nearest
// polygons and heights, portals, the sliced A* path search, corner paths, sliding
// along the surface, local neighbourhoods, wall segments and the two ray traces.
#include "runtime/navigation/NavMesh.h"

struct dtQueryFilter
{
    // Indexed by polygon area and multiplied by the distance crossed. A ray 3 units long with 2 of
    // them in an area of cost 2 costs 0.5 + 2 * 2 + 0.5 = 5.
    float areaCost[kNavMaxAreas];
    // Checked against a polygon's flags: ~(1u << 2) shuts out polygons that carry only bit 2, and
    // a mask of 0 refuses even the start, so beginPathSearch fails.
    uint32_t includeMask;

    dtQueryFilter() : includeMask(0xffffffffu)
    {
        for (float& c : areaCost)
            c = 1.0f;
    }
};

// One 32-bit word holds both parent and state: the low 30 bits are the parent's index plus one,
// the top two bits are open and closed. The masks must stay disjoint; 0x40000005 is an open node
// whose parent is node 4.
constexpr uint32_t kNodeParentMask = 0x3fffffffu;
constexpr uint32_t kNodeOpen = 0x40000000u;
constexpr uint32_t kNodeClosed = 0x80000000u;

struct dtSearchNode
{
    float pos[3];
    float cost;
    float total;
    // A parent part of 0 means no parent, which is where a walk back along the chain ends.
    uint32_t parentAndState;
    dtPolyRef ref;

    uint32_t parent() const { return parentAndState & kNodeParentMask; }
    // Replaces the parent only: with 0x80000005 stored, setParent(7) gives 0x80000007 and the node
    // stays closed.
    void setParent(uint32_t p) { parentAndState = (parentAndState & ~kNodeParentMask) | (p & kNodeParentMask); }
    bool isOpen() const { return (parentAndState & kNodeOpen) != 0; }
    bool isClosed() const { return (parentAndState & kNodeClosed) != 0; }
};

// Reserved as the end mark, so it can't be a node index. With kMaxQueryNodes nodes the highest
// index is 65534, which just leaves it free.
constexpr uint16_t kNullNodeIndex = 0xffff;

class dtSearchNodePool
{
public:
    dtSearchNodePool() = default;
    ~dtSearchNodePool();
    bool init(int maxNodes, int hashSize);
    void clear();
    dtSearchNode* find(dtPolyRef ref);
    dtSearchNode* acquire(dtPolyRef ref);
    // The index comes from the address, so the node must belong to this pool. Null gives 0 and the
    // first node gives 1.
    uint32_t indexPlusOne(const dtSearchNode* node) const { return node ? uint32_t(node - m_nodes) + 1 : 0; }
    // Inverse of indexPlusOne: 0 gives null. Other values aren't range-checked and must have come
    // from this pool.
    dtSearchNode* nodeAt(uint32_t indexPlusOne) { return indexPlusOne ? &m_nodes[indexPlusOne - 1] : nullptr; }
    int maxNodes() const { return m_maxNodes; }
    int hashSize() const { return m_hashSize; }
    int count() const { return m_count; }
    // The node chains: the first node index of a bucket and the next of a node
    // (kNullNodeIndex ends a chain), and a node by index.
    uint16_t firstInBucket(int bucket) const { return m_first[bucket]; }
    uint16_t nextInChain(uint16_t index) const { return m_next[index]; }
    const dtSearchNode* nodeAtIndex(int index) const { return &m_nodes[index]; }

private:
    dtSearchNode* m_nodes = nullptr;
    uint16_t* m_first = nullptr;
    uint16_t* m_next = nullptr;
    int m_maxNodes = 0;
    int m_hashSize = 0;
    int m_count = 0;
};

// Holds pointers to pool nodes, not copies, so changing a queued node's ordering value doesn't
// move it; reposition has to follow such a change.
class dtOpenHeap
{
public:
    ~dtOpenHeap();
    bool init(int capacity);
    // Forgets the entries without touching the nodes, whose open bits stay set until the pool or
    // the caller resets them.
    void clear() { m_size = 0; }
    void push(dtSearchNode* node);
    dtSearchNode* pop();
    void reposition(dtSearchNode* node);
    bool empty() const { return m_size == 0; }
    int size() const { return m_size; }

private:
    void bubbleUp(int i, dtSearchNode* node);
    void trickleDown(int i, dtSearchNode* node);
    dtSearchNode** m_heap = nullptr;
    int m_capacity = 0;
    int m_size = 0;
};

// Supplies polygon heights in place of the tile's detail triangles.
class dtHeightQuery
{
public:
    virtual ~dtHeightQuery() = default;
    virtual dtStatus sampleHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const = 0;
    // Around work that samples from several threads at once (the crowd's jobs): the
    // query may look up what it needs once on the calling thread and use that until
    // the end call; nothing it refers to is destroyed in between.
    virtual void beginConcurrentUse() const {}
    // Both calls do nothing by default, so a provider with nothing to look up ahead overrides only
    // sampleHeight.
    virtual void endConcurrentUse() const {}
};

// Corner flags of buildCornerPath.
constexpr uint8_t CORNER_START = 1;
constexpr uint8_t CORNER_END = 2;
// The three flags are separate bits, so test them with a mask; a plain bend has 0. At an off-mesh
// corner the reference is that of the connection itself, while the end corner's is 0.
constexpr uint8_t CORNER_OFFMESH = 4;

// The limits are 16-bit although insertEdgeInterval takes int, so values passed there must fit in
// int16_t.
struct EdgeInterval
{
    dtPolyRef ref;
    int16_t tmin;
    int16_t tmax;
};

// The largest node pool a query can index with 16-bit chains.
constexpr int kMaxQueryNodes = 65535;

class dtNavMeshQuery
{
public:
    dtNavMeshQuery();
    ~dtNavMeshQuery();
    // A copy would share the pools and the heap, and its lastBestNode would point into the other
    // query's nodes.
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    dtStatus setup(const dtNavMesh* mesh, int maxNodes);
    const dtNavMesh* navMesh() const { return m_navMesh; }
    // Keeps the bare pointer, so the height query must outlive its use here.
    void setHeightQuery(const dtHeightQuery* heightQuery) { m_heightQuery = heightQuery; }
    const dtHeightQuery* heightQuery() const { return m_heightQuery; }
    const dtSearchNodePool* nodePool() const { return m_nodePool; }
    const dtOpenHeap* openHeap() const { return m_openHeap; }
    const dtSearchNodePool* smallPool() const { return m_smallPool; }

    bool isTraversable(dtPolyRef ref, const dtQueryFilter* filter) const;

    // Point queries and portals.
    dtStatus findNearestPoly(const float* center, const float* extents, const dtQueryFilter* filter,
                             dtPolyRef* nearestRef, float* nearestPt) const;
    dtStatus nearestPointOnPoly(dtPolyRef ref, const float* pos, float* closest) const;
    dtStatus nearestPointInTilePoly(const dtMeshTile* tile, const dtPoly* poly, dtPolyRef ref, const float* pos,
                                    float* closest) const;
    dtStatus nearestPointOnPolyEdge(dtPolyRef ref, const float* pos, float* closest) const;
    dtStatus samplePolyHeight(dtPolyRef ref, const float* pos, float* height) const;
    dtStatus samplePolyHeightInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const;
    dtStatus sampleDetailHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const;
    dtStatus samplePolyFanHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const;
    dtStatus portalBetween(dtPolyRef from, dtPolyRef to, float* left, float* right, unsigned char* fromType,
                           unsigned char* toType) const;
    dtStatus portalBetweenPolys(dtPolyRef from, const dtPoly* fromPoly, const dtMeshTile* fromTile, dtPolyRef to,
                                const dtPoly* toPoly, const dtMeshTile* toTile, float* left, float* right) const;

    // Sliced path search.
    dtStatus beginPathSearch(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                             const dtQueryFilter* filter);
    // Each iteration pops one node, and doneIterations may be null. Polygons can vanish between
    // steps: removing the goal's tile makes the next step return QUERY_FAILURE.
    dtStatus stepPathSearch(int maxIterations, int* doneIterations);
    // Success can carry detail bits. QUERY_PARTIAL_RESULT means the path ends at the polygon found
    // nearest to the goal; QUERY_BUFFER_TOO_SMALL means that only the first maxPath polygons from
    // the start were written.
    dtStatus endPathSearch(dtPolyRef* path, int* pathCount, int maxPath);
    dtStatus endPathSearchTowards(const dtPolyRef* existing, int existingSize, dtPolyRef* path, int* pathCount,
                                  int maxPath);

    // Corridor queries.
    dtStatus buildCornerPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                             float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerRefs, int* cornerCount,
                             int maxCorners) const;
    // Movement stops at walls instead of failing: going from z 0.6 towards 2.0 with a wall face at
    // 1.0 ends at z 1.0.
    dtStatus slideAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                               const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited, int* visitedCount,
                               int maxVisitedSize) const;
    dtStatus collectLocalPolys(dtPolyRef startRef, const float* centerPos, float radius, const dtQueryFilter* filter,
                               dtPolyRef* resultRef, dtPolyRef* resultParent, int* resultCount, int maxResult) const;
    // Writes six floats per segment, two end points. With segmentRefs null only walls are
    // reported; otherwise passable edges come too, marked by a nonzero reference.
    dtStatus collectWallSegments(dtPolyRef ref, const dtQueryFilter* filter, float* segmentVerts,
                                 dtPolyRef* segmentRefs, int* segmentCount, int maxSegments) const;

    // Ray traces.
    dtStatus traceRayToWall(dtPolyRef startRef, const float* startPos, const float* endPos,
                            const dtQueryFilter* filter, float* t, float* hitPos, float* hitNormal, dtPolyRef* path,
                            int* pathCount, int maxPath) const;
    // A ray that reaches its end gives t 1, unlike traceRayToWall, which gives kNavFloatMax. A
    // blocked one gives the fraction travelled, a cost of kNavFloatMax and the flags of the
    // polygon that refused it: from x -1.5 to 1.5, blocked at -1, t is 0.5 / 3. A refused start
    // gives t 0 and a zero normal. The height pointer may be null.
    dtStatus traceRayWithCost(dtPolyRef startRef, const float* startPos, const float* endPos,
                              const dtQueryFilter* filter, float* t, float* hitNormal, uint32_t* flags, float* cost,
                              float* height) const;

private:
    struct PathSearchState
    {
        dtStatus status;
        // Points into the node pool, so it is meaningless once the pool is cleared.
        dtSearchNode* lastBestNode;
        float lastBestNodeCost;
        dtPolyRef startRef;
        dtPolyRef endRef;
        float startPos[3];
        float endPos[3];
        // Kept as a pointer between calls, so the filter has to stay alive and unchanged until the
        // search ends.
        const dtQueryFilter* filter;
    };

    void relaxNeighbour(const dtLink* link, dtPolyRef parentRef, dtPolyRef bestRef, dtSearchNode* bestNode);
    // Parent links lead from the last node back to the start, while the path must list the start
    // first.
    dtStatus writeReversedChain(dtSearchNode* last, dtPolyRef* path, int* pathCount, int maxPath);
    void clearSearch();
    int totalPolygonCount() const;

    const dtNavMesh* m_navMesh = nullptr;
    const dtHeightQuery* m_heightQuery = nullptr;
    PathSearchState m_search;
    dtSearchNodePool* m_smallPool = nullptr;
    dtSearchNodePool* m_nodePool = nullptr;
    dtOpenHeap* m_openHeap = nullptr;
};

// Too few nodes don't make a search fail: it succeeds with QUERY_OUT_OF_NODES and a partial path.
// Pair with destroyNavMeshQuery.
dtNavMeshQuery* createNavMeshQuery(const dtNavMesh* mesh, int maxNodes);
void destroyNavMeshQuery(dtNavMeshQuery* query);

float traversalCost(const dtNavMesh* mesh, const dtQueryFilter* filter, dtPolyRef ref);
// nints is both the current count and the updated one; maxInts is the capacity of ints.
void insertEdgeInterval(EdgeInterval* ints, int& nints, int maxInts, int tmin, int tmax, dtPolyRef ref);
