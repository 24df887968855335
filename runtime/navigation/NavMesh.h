#pragma once
// The tiled navigation mesh: tile-set and tile-data blobs, tile slots, polygon
// references with salts, tile linking, polygon visits and the geometric helpers the
// queries share. Tile data is used in place; every count and index of a blob is
// checked before the mesh points into it.
#include <cstddef>
#include <cstdint>
#include <vector>

typedef uint32_t dtPolyRef;
typedef uint32_t dtStatus;

// Status word.
constexpr dtStatus QUERY_FAILURE = 0x80000000u;
constexpr dtStatus QUERY_SUCCESS = 0x40000000u;
constexpr dtStatus QUERY_IN_PROGRESS = 0x20000000u;
constexpr dtStatus QUERY_STATUS_MASK = 0xff000000u;
constexpr dtStatus QUERY_WRONG_MAGIC = 0x01u;
constexpr dtStatus QUERY_WRONG_VERSION = 0x02u;
constexpr dtStatus QUERY_OUT_OF_MEMORY = 0x04u;
constexpr dtStatus QUERY_INVALID_PARAM = 0x08u;
constexpr dtStatus QUERY_BUFFER_TOO_SMALL = 0x10u;
constexpr dtStatus QUERY_OUT_OF_NODES = 0x20u;
constexpr dtStatus QUERY_PARTIAL_RESULT = 0x40u;

inline bool dtStatusFailed(dtStatus s) { return (s & QUERY_FAILURE) != 0; }
inline bool dtStatusSucceed(dtStatus s) { return (s & QUERY_SUCCESS) != 0; }
inline bool dtStatusInProgress(dtStatus s) { return (s & QUERY_IN_PROGRESS) != 0; }
inline bool dtStatusDetail(dtStatus s, dtStatus detail) { return (s & detail) != 0; }

constexpr uint32_t kNavTileSetMagic = 0x4D534554u;  // 'MSET'
constexpr int32_t kNavTileSetVersion = 1;
constexpr uint32_t kNavTileMagic = 0x444E4156u;  // 'DNAV'
constexpr int32_t kNavTileVersion = 13;
constexpr int kNavMaxPolyVerts = 6;
constexpr uint16_t kNavExternalLink = 0x8000;
constexpr uint32_t kNavNullLink = 0xffffffffu;
constexpr uint8_t kNavNoSide = 0xff;
constexpr int kNavPolyTypeGround = 0;
constexpr int kNavPolyTypeOffMesh = 1;
constexpr int kNavMaxAreas = 32;
constexpr uint32_t kNavTileHeightMesh = 1;  // tile header flags bit 0
constexpr int kNavTileFreeData = 1;         // slot flags bit 0: the slot owns its data
constexpr float kNavFloatMax = 3.4028235e38f;

struct dtNavMeshParams
{
    float orig[3];
    float tileWidth;
    float tileHeight;
    int32_t maxTiles;
    int32_t maxPolys;
};
static_assert(sizeof(dtNavMeshParams) == 28);

struct dtMeshHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;
    int32_t y;
    int32_t layer;
    uint32_t userId;
    int32_t polyCount;
    int32_t vertCount;
    int32_t maxLinkCount;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t bvNodeCount;
    int32_t offMeshConCount;
    int32_t offMeshBase;
    uint32_t flags;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};
static_assert(sizeof(dtMeshHeader) == 104);

struct dtPoly
{
    uint32_t firstLink;
    uint16_t verts[kNavMaxPolyVerts];
    uint16_t neis[kNavMaxPolyVerts];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t areaAndType;
    uint8_t pad[2];

    int area() const { return areaAndType & 0x3f; }
    int type() const { return areaAndType >> 6; }
    void setArea(int a) { areaAndType = uint8_t((areaAndType & 0xc0) | (a & 0x3f)); }
    void setType(int t) { areaAndType = uint8_t((areaAndType & 0x3f) | (t << 6)); }
};
static_assert(sizeof(dtPoly) == 36);

struct dtLink
{
    dtPolyRef ref;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t bmin;
    uint8_t bmax;
};
static_assert(sizeof(dtLink) == 12);

struct dtPolyDetail
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};
static_assert(sizeof(dtPolyDetail) == 12);

struct dtBVNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t i;
};
static_assert(sizeof(dtBVNode) == 16);

struct dtOffMeshConnection
{
    float pos[6];
    float rad;
    float costOverride;
    uint16_t poly;
    uint8_t flags;
    uint8_t side;
    uint32_t userId;
};
static_assert(sizeof(dtOffMeshConnection) == 40);

struct dtMeshTile
{
    uint32_t salt;
    uint32_t linksFreeList;
    dtMeshHeader* header;
    dtPoly* polys;
    float* verts;
    dtLink* links;
    dtPolyDetail* detailMeshes;
    float* detailVerts;
    uint16_t* detailTris;
    dtBVNode* bvTree;
    dtOffMeshConnection* offMeshCons;
    unsigned char* data;
    int dataSize;
    int flags;
    dtMeshTile* next;
};

// The corners of detail triangle j of a polygon's detail mesh: an index below the
// polygon's vertex count names a polygon vertex, the others the detail mesh's own.
inline void detailTriangleVertices(const dtMeshTile* tile, const dtPoly* poly, const dtPolyDetail& pd, int j,
                                   const float* v[3])
{
    const uint16_t* t = &tile->detailTris[(pd.triBase + uint32_t(j)) * 4];
    for (int k = 0; k < 3; ++k)
    {
        if (t[k] < poly->vertCount)
            v[k] = &tile->verts[poly->verts[t[k]] * 3];
        else
            v[k] = &tile->detailVerts[(pd.vertBase + (t[k] - poly->vertCount)) * 3];
    }
}

// A run-time off-mesh link of one tile slot (an off-mesh link component's connection).
struct dtDynamicOffMeshLink
{
    float endPoints[6];
    float radius;
    float costOverride;
    uint8_t bidirectional;
    uint8_t side;
    uint32_t userId;
    uint32_t firstLink;
    float snappedEndPoints[6];
    uint32_t areaBit;
    uint8_t area;
    uint32_t next;
};

struct dtDynamicLinkTable
{
    int polygonCount;
    uint32_t* firstLinks;
    uint32_t freeLink;
    int linkCapacity;
    dtLink* links;
    uint32_t freeRecord;
    int recordCapacity;
    dtDynamicOffMeshLink* records;
    uint32_t firstRecord;

    // Pools: the head of the free list, growing the pool to twice its capacity (4 from
    // none) when the list is empty; -1 when it still is. The entry's `next` becomes 0.
    uint32_t acquireRecord();
    uint32_t acquireLink();
    // Grows a pool to the capacity (nothing when it is as large already or the
    // reallocation fails), the new entries chained in order as the free list.
    void growRecords(int newCapacity);
    void growLinks(int newCapacity);
    // No polygons, no chains, no records in use; the pools' arrays freed.
    void release();
};

// Receives the polygons of one tile that a visit found, at most 32 at a time.
class dtQueryCallback
{
public:
    virtual ~dtQueryCallback() = default;
    virtual void visitPolys(const dtMeshTile* tile, const dtPolyRef* refs, const dtPoly* const* polys, int count) = 0;
};

// Memory of the navigation library: 16-byte aligned, under the navigation label.
void* dtAlloc(size_t size);
void dtFree(void* pointer);

class dtNavMesh
{
public:
    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    dtStatus initTiles(const dtNavMeshParams& params, int capacity);
    dtStatus loadTileSet(const unsigned char* data, size_t size);
    // Puts the slot's tile of the set back. `recordOffset` (from tileSetRecordOffsets)
    // reads the slot's record at once; 0 walks the records before it.
    dtStatus reloadTileFromSet(const unsigned char* data, size_t size, int slotIndex, size_t recordOffset = 0);
    // The byte offset of each tile record of a set, in slot order; false (and empty)
    // for a set that does not read.
    static bool tileSetRecordOffsets(const unsigned char* data, size_t size, std::vector<size_t>& offsets);
    dtStatus insertTile(unsigned char* data, int dataSize, int flags, dtPolyRef lastRef, dtPolyRef* result);
    dtStatus eraseTile(dtPolyRef ref, unsigned char** data, int* dataSize);

    dtPolyRef polyRefBase(const dtMeshTile* tile) const;
    dtPolyRef offMeshConnectionRef(int slot, int connection) const;
    const dtMeshTile* tileInSlot(int slot) const { return &m_tiles[slot]; }
    dtMeshTile* tileInSlot(int slot) { return &m_tiles[slot]; }
    int tileCapacity() const { return m_maxTiles; }
    int tileCount() const { return m_tileCount; }
    const dtMeshTile* tileOfRef(dtPolyRef ref) const;
    dtStatus tileAndPolyOfRef(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    void tileAndPolyOfRefUnchecked(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    bool isPolyRefValid(dtPolyRef ref) const;
    void cellOfPosition(const float* pos, int& tx, int& ty) const;
    int tilesInCell(int x, int y, const dtMeshTile** tiles, int capacity) const;
    const dtMeshTile* tileInCellLayer(int x, int y, int layer) const;
    int neighbourTilesInCell(int x, int y, int side, const dtMeshTile** tiles, int capacity) const;

    // Reference layout.
    dtPolyRef encodePolyId(uint32_t salt, uint32_t slot, uint32_t poly) const
    {
        return (salt << (m_polyBits + m_tileBits)) | (slot << m_polyBits) | poly;
    }
    void decodePolyId(dtPolyRef ref, uint32_t& salt, uint32_t& slot, uint32_t& poly) const
    {
        const uint32_t saltMask = (1u << m_saltBits) - 1;
        const uint32_t tileMask = (1u << m_tileBits) - 1;
        const uint32_t polyMask = (1u << m_polyBits) - 1;
        salt = (ref >> (m_polyBits + m_tileBits)) & saltMask;
        slot = (ref >> m_polyBits) & tileMask;
        poly = ref & polyMask;
    }
    uint32_t decodeSlot(dtPolyRef ref) const { return (ref >> m_polyBits) & ((1u << m_tileBits) - 1); }
    uint32_t decodePoly(dtPolyRef ref) const { return ref & ((1u << m_polyBits) - 1); }
    uint32_t saltBits() const { return m_saltBits; }
    uint32_t tileBits() const { return m_tileBits; }
    uint32_t polyBits() const { return m_polyBits; }
    uint32_t changeCounter() const { return m_changeCounter; }
    void bumpChangeCounter();
    const float* origin() const { return m_orig; }
    float tileWidth() const { return m_tileWidth; }
    float tileHeight() const { return m_tileHeight; }

    // Dynamic off-mesh link tables (one per slot).
    bool decodeDynamicRef(dtPolyRef ref, int& slot, int& record) const;
    const dtDynamicOffMeshLink* dynamicOffMeshLinkOf(dtPolyRef ref) const;
    const dtLink* firstDynamicLink(const dtMeshTile* tile, dtPolyRef ref) const;
    const dtLink* nextDynamicLink(const dtMeshTile* tile, const dtLink* link) const;
    void resetAllDynamicLinks();
    // A link from the polygon nearest the start to the one nearest the end (both ways
    // when bidirectional); 0 when it cannot be placed (or a pool cannot grow).
    dtPolyRef addDynamicOffMeshLink(const float* start, const float* end, uint32_t userId, bool bidirectional,
                                    uint8_t area);
    // Removes the link and every link to it; a reference that names no link in use is ignored.
    void removeDynamicOffMeshLink(dtPolyRef ref);
    // Unhooks every dynamic link of the slot's polygons whose side byte is the side.
    void purgeDynamicLinksOnSide(int slot, int side);
    dtDynamicLinkTable* dynamicLinkTable(int slot) { return &m_dynamicLinks[slot]; }
    const dtDynamicLinkTable* dynamicLinkTable(int slot) const { return &m_dynamicLinks[slot]; }

    // Linking and visits.
    void linkInternalEdges(dtMeshTile* tile);
    void linkOffMeshEndsInTile(dtMeshTile* tile);
    void linkExternalEdges(dtMeshTile* tile, dtMeshTile* target, int side);
    void linkExternalOffMeshEnds(dtMeshTile* tile, dtMeshTile* target, int side);
    void unlinkExternalEdges(dtMeshTile* tile, dtMeshTile* target);
    int findEdgeNeighbours(const float* va, const float* vb, const dtMeshTile* target, int side, dtPolyRef* refs,
                           float* ranges, int capacity) const;
    void visitPolysInTile(const dtMeshTile* tile, const float* center, const float* halfExtents,
                          dtQueryCallback& callback) const;
    dtStatus visitPolysInBox(const float* center, const float* halfExtents, dtQueryCallback& callback) const;
    dtPolyRef findNearestPolyInTile(const dtMeshTile* tile, const float* center, const float* halfExtents,
                                    float* nearestPoint) const;
    void closestPointInPoly(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const;
    dtStatus offMeshEndPoints(dtPolyRef prevRef, dtPolyRef ref, float* startPos, float* endPos) const;
    dtStatus dynamicLinkEndPoints(dtPolyRef prevRef, const dtDynamicOffMeshLink* record, int slot, float* startPos,
                                  float* endPos) const;
    bool offMeshConnectionOfRef(dtPolyRef ref, const dtOffMeshConnection** con, const dtPoly** poly) const;
    dtStatus setOffMeshUserId(dtPolyRef ref, uint32_t userId);
    dtStatus setOffMeshActive(dtPolyRef ref, int active);
    dtStatus setOffMeshCostOverride(dtPolyRef ref, float cost);
    dtStatus offMeshUserId(dtPolyRef ref, uint32_t* userId) const;
    int offMeshConnectionIndex(dtPolyRef ref) const;
    bool hasDynamicLinkTo(dtPolyRef polyRef, dtPolyRef recordRef) const;

    // Inserted cells (widened on insert, never narrowed).
    int minCellX() const { return m_cellMin[0]; }
    int minCellY() const { return m_cellMin[1]; }
    int maxCellX() const { return m_cellMax[0]; }
    int maxCellY() const { return m_cellMax[1]; }

private:
    dtMeshTile* tileAt(int x, int y, int layer);
    int computeTileHash(int x, int y) const;
    void freeArrays();

    dtDynamicLinkTable* m_dynamicLinks = nullptr;
    float m_orig[3] = {0, 0, 0};
    float m_tileWidth = 0;
    float m_tileHeight = 0;
    int m_maxTiles = 0;
    int m_tileLutSize = 0;
    int m_tileLutMask = 0;
    int m_tileCount = 0;
    dtMeshTile** m_posLookup = nullptr;
    dtMeshTile* m_nextFree = nullptr;
    dtMeshTile* m_tiles = nullptr;
    uint32_t m_saltBits = 0;
    uint32_t m_tileBits = 0;
    uint32_t m_polyBits = 0;
    uint32_t m_changeCounter = 1;
    int m_cellMin[2] = {0x7fffffff, 0x7fffffff};
    int m_cellMax[2] = {-0x7fffffff - 1, -0x7fffffff - 1};
};

dtNavMesh* createNavMesh();
void destroyNavMesh(dtNavMesh* mesh);

// Removes every dynamic link from the polygon to the target, returning each to the link
// pool of the polygon's tile slot.
void unlinkDynamicLinksTo(dtNavMesh& mesh, dtPolyRef polygon, dtPolyRef target);

// Checks a tile-data blob: header, section sizes against the blob size, and every
// index the mesh follows. QUERY_SUCCESS, or QUERY_FAILURE with a detail.
dtStatus validateTileData(const unsigned char* data, size_t size, uint32_t polyBits);

// Geometry shared by the mesh and its queries (2D is x and z).
void closestPointOnTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);
bool clipSegmentToPolygon2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
                            float& tmax, int& segMin, int& segMax);
float distanceToSegment2DSqr(const float* pt, const float* p, const float* q, float& t);
bool triangleHeightAt(const float* p, const float* a, const float* b, const float* c, float& h);
bool isInsideConvexPolygon2D(const float* pt, const float* verts, int nverts);
bool distanceToPolygonEdges2D(const float* pt, const float* verts, int nverts, float* ed, float* et);
bool convexPolygonsOverlap2D(const float* polya, int npolya, const float* polyb, int npolyb);
void projectPolygonOnAxis2D(const float* axis, const float* poly, int npoly, float& rmin, float& rmax);
uint8_t classifyOffMeshPoint(const float* pt, const float* bmin, const float* bmax);
