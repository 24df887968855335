/*
 * Keeps a navigation mesh in a fixed array of tile slots and relinks its polygon graph as tiles
 * come and go. insertTile validates a data block, maps it in place and joins its polygons to each
 * other and to nearby tiles; eraseTile undoes that and changes the slot's salt so old references
 * stop resolving. A hash over cell coordinates finds tiles, and box visits pass polygons in
 * batches to a callback, which the nearest-polygon search for linking also uses. Off-mesh links
 * added at run time live in per-slot tables and take reference indices from the tile's polygon
 * count upward. initTiles must succeed before a tile can be inserted.
 */
#include "runtime/navigation/NavMesh.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/navigation/CrowdMath.h"

#include <cmath>
#include <cstring>
#include <new>

// A zero size becomes 16 bytes, so an empty table still gets a real pointer and callers can read
// null as out of memory. The allocation is allowed to fail, which is why the results are tested.
void* dtAlloc(size_t size)
{
    return AllocateWithLabel(size ? size : 16, 16, kMemNavigation, kAllocateOptionMayFail, __FILE__, __LINE__);
}

// Null is accepted, which lets cleanup paths pass arrays that were not allocated. Memory goes back
// under the label dtAlloc used, so a pointer from another allocator must not be passed in.
void dtFree(void* pointer)
{
    if (pointer)
        FreeWithLabel(pointer, kMemNavigation);
}

namespace
{
// Upper bound on the tiles gathered from one cell; tilesInCell stops storing at this number.
constexpr int kMaxNeighbourTiles = 32;
// Magic, version and tile count take the first 12 bytes of a tile set; the mesh parameters are
// copied from offset 12 and the records begin at 40.
constexpr size_t kTileSetHeaderSize = 40;
// A 4-byte tile reference and a 4-byte data size, with the tile's bytes straight after.
constexpr size_t kTileRecordHeaderSize = 8;

using crowdmath::sqr;
using crowdmath::vcopy;
using crowdmath::vdist2DSqr;
using crowdmath::vdistSqr;
using crowdmath::vdot;
using crowdmath::vsub;
// Cross product on the xz plane; the sign tells on which side of u the vector v lies. u = (0,0,2)
// with v = (1,0,0) gives 2, and positive is the inner side of an edge in the winding the convex
// polygon tests expect.
inline float vperp2D(const float* u, const float* v) { return u[2] * v[0] - u[0] * v[2]; }

// Rounds up to a power of two by spreading the highest set bit of v - 1 downwards and adding one:
// 25 becomes 24, fills to 31 and returns 32. The decrement leaves exact powers unchanged. Zero
// wraps round and returns 0, which initTiles has to correct.
uint32_t nextPow2(uint32_t v)
{
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    v++;
    return v;
}

// Base-2 logarithm rounded down, counted by shifts: 8 gives 3. Both 0 and 1 give 0.
int ilog2(uint32_t v)
{
    int r = 0;
    while (v > 1)
    {
        v >>= 1;
        ++r;
    }
    return r;
}

// Bits needed to index 'count' things: log2 of the next power of two (0 for 0 or 1).
int bitsFor(int32_t count)
{
    if (count <= 1)
        return 0;
    // A result of 32 leaves no bits for the salt, so initTiles refuses such a count. Up to this
    // limit nextPow2 cannot overflow.
    if (count > 0x40000000)
        return 32;
    return ilog2(nextPow2(uint32_t(count)));
}

// Sides advance in eighths of a turn, so half a turn is four steps: 1 becomes 5 and 6 becomes 2.
inline int oppositeSide(int side) { return (side + 4) & 7; }

// Turns a side number into a step between cells. Side 0 is +x and the numbers go on through +z, -x
// and -z, with the diagonals odd. The numbering must match classifyOffMeshPoint and the sides
// stored in border edges. Other values give no step.
void sideOffset(int side, int& dx, int& dy)
{
    static const int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    if (side < 0 || side > 7)
    {
        dx = dy = 0;
        return;
    }
    dx = kDx[side];
    dy = kDy[side];
}

// Bytes are copied because the position in a blob need not be aligned for a direct read. The value
// is taken in the machine's own byte order.
uint32_t readU32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

int32_t readI32(const unsigned char* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Takes the head of a free list threaded through the links' own next fields. The pool is fixed at
// maxLinkCount entries inside the tile data, so callers must expect kNavNullLink and leave that
// connection out.
uint32_t allocLink(dtMeshTile* tile)
{
    if (tile->linksFreeList == kNavNullLink)
        return kNavNullLink;
    const uint32_t link = tile->linksFreeList;
    tile->linksFreeList = tile->links[link].next;
    return link;
}

// This overwrites next, so a caller walking a chain must have read it and unhooked the link
// beforehand.
void freeLink(dtMeshTile* tile, uint32_t link)
{
    tile->links[link].next = tile->linksFreeList;
    tile->linksFreeList = link;
}

// Points a slot's section pointers into its data (sizes already validated).
void mapSections(dtMeshTile* tile, unsigned char* data)
{
    dtMeshHeader* h = reinterpret_cast<dtMeshHeader*>(data);
    // The sections follow the header in a fixed order that validateTileData steps through with the
    // same sizes, so a change has to be made in both. Nothing is copied: the slot's pointers are
    // good only as long as the block exists.
    unsigned char* d = data + sizeof(dtMeshHeader);
    tile->verts = reinterpret_cast<float*>(d);
    d += size_t(h->vertCount) * 12;
    tile->polys = reinterpret_cast<dtPoly*>(d);
    d += size_t(h->polyCount) * sizeof(dtPoly);
    tile->links = reinterpret_cast<dtLink*>(d);
    d += size_t(h->maxLinkCount) * sizeof(dtLink);
    tile->detailMeshes = reinterpret_cast<dtPolyDetail*>(d);
    d += size_t(h->detailMeshCount) * sizeof(dtPolyDetail);
    tile->detailVerts = reinterpret_cast<float*>(d);
    d += size_t(h->detailVertCount) * 12;
    tile->detailTris = reinterpret_cast<uint16_t*>(d);
    d += size_t(h->detailTriCount) * 8;
    // Without a tree, visitPolysInTile falls back to computing the bounds of polygons one by one.
    tile->bvTree = h->bvNodeCount ? reinterpret_cast<dtBVNode*>(d) : nullptr;
    d += size_t(h->bvNodeCount) * sizeof(dtBVNode);
    tile->offMeshCons = reinterpret_cast<dtOffMeshConnection*>(d);
    tile->header = h;
}

// Collects polygons for a callback in batches of 32.
struct VisitBatch
{
    static constexpr int kSize = 32;
    dtPolyRef refs[kSize];
    const dtPoly* polys[kSize];
    int n = 0;
    const dtMeshTile* tile;
    dtQueryCallback& callback;
    VisitBatch(const dtMeshTile* t, dtQueryCallback& cb) : tile(t), callback(cb) {}
    void add(dtPolyRef ref, const dtPoly* poly)
    {
        // A full batch goes out before the new entry is stored, so entries are usually still
        // waiting after the last add and flush must be called. The arrays are reused, so a
        // callback has to copy what it wants to keep.
        if (n == kSize)
        {
            callback.visitPolys(tile, refs, polys, n);
            n = 0;
        }
        refs[n] = ref;
        polys[n] = poly;
        ++n;
    }
    void flush()
    {
        if (n)
            callback.visitPolys(tile, refs, polys, n);
        n = 0;
    }
};

// Keeps the polygon whose surface comes nearest to the centre, measured in three dimensions and
// carried over from batch to batch.
class TileNearestQuery : public dtQueryCallback
{
public:
    TileNearestQuery(const dtNavMesh* mesh, const float* center) : m_mesh(mesh) { vcopy(m_center, center); }
    void visitPolys(const dtMeshTile* tile, const dtPolyRef* refs, const dtPoly* const* polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            float closest[3] = {m_center[0], m_center[1], m_center[2]};
            m_mesh->closestPointInPoly(tile, polys[i], m_center, closest);
            const float d = vdistSqr(m_center, closest);
            // The strict comparison lets the first of several equally near polygons win.
            if (d < m_nearestDistanceSqr)
            {
                vcopy(m_nearestPoint, closest);
                m_nearestDistanceSqr = d;
                m_nearestRef = refs[i];
            }
        }
    }
    dtPolyRef nearestRef() const { return m_nearestRef; }
    const float* nearestPoint() const { return m_nearestPoint; }

private:
    const dtNavMesh* m_mesh;
    dtPolyRef m_nearestRef = 0;
    float m_nearestDistanceSqr = kNavFloatMax;
    float m_center[3];
    float m_nearestPoint[3] = {0, 0, 0};
};

// Reduces a border edge to two points of position along the border and height. The end with the
// smaller position goes to bmin whichever way the edge is wound: an edge from z 8 to z 2 on side 0
// puts 2 in bmin[0] and 8 in bmax[0]. Heights travel with their ends, so bmin[1] may exceed
// bmax[1].
void edgeSlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side)
{
    if (side == 0 || side == 4)
    {
        if (va[2] < vb[2])
        {
            bmin[0] = va[2]; bmin[1] = va[1];
            bmax[0] = vb[2]; bmax[1] = vb[1];
        }
        else
        {
            bmin[0] = vb[2]; bmin[1] = vb[1];
            bmax[0] = va[2]; bmax[1] = va[1];
        }
    }
    else if (side == 2 || side == 6)
    {
        if (va[0] < vb[0])
        {
            bmin[0] = va[0]; bmin[1] = va[1];
            bmax[0] = vb[0]; bmax[1] = vb[1];
        }
        else
        {
            bmin[0] = vb[0]; bmin[1] = vb[1];
            bmax[0] = va[0]; bmax[1] = va[1];
        }
    }
    else
    {
        // Diagonal sides touch at a corner and have no border line to share. The zero-length range
        // set here is then refused by overlapSlabs.
        bmin[0] = bmin[1] = bmax[0] = bmax[1] = 0;
    }
}

// The coordinate at right angles to the border; two edges must agree in it to lie on the same
// border line.
float slabCoord(const float* va, int side)
{
    if (side == 0 || side == 4)
        return va[0];
    if (side == 2 || side == 6)
        return va[2];
    return 0;
}

bool overlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px, float py)
{
    // Shrink the along-edge ranges so that edges meeting only at a corner do not link.
    const float minx = std::max(amin[0] + px, bmin[0] + px);
    // Edges covering 0 to 1 and 1 to 2 with px 0.01 give minx 1.01 and maxx 0.99 and are refused.
    // An edge with no length along the border is refused here too, which keeps zero widths away
    // from the divisions below.
    const float maxx = std::min(amax[0] - px, bmax[0] - px);
    if (minx > maxx)
        return false;
    // Both edges are written as height = slope * position + offset, so that their heights can be
    // compared at the two ends of the shared range.
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float aminy = ad * minx + ak;
    const float amaxy = ad * maxx + ak;
    const float bminy = bd * minx + bk;
    const float bmaxy = bd * maxx + bk;
    const float dmin = bminy - aminy;
    const float dmax = bmaxy - amaxy;
    // Opposite signs mean that the edges cross inside the shared range, so they connect however
    // large the gaps at its ends are.
    if (dmin * dmax < 0)
        return true;
    // Being close at one end is enough. The permitted gap is twice py: a climb of 0.5 accepts a
    // height difference of up to 1.
    const float thr = sqr(py * 2);
    return dmin * dmin <= thr || dmax * dmax <= thr;
}

// A portal end along its edge in 1/255 steps; a degenerate edge (NaN) gives 0.
inline uint8_t portalByte(float t)
{
    // Written as a negated comparison because NaN fails every comparison; a plain test for less
    // than zero would let it through to the conversion.
    if (!(t >= 0.0f))
        return 0;
    if (t > 1.0f)
        return 255;
    return uint8_t(int(t * 255.0f));
}

// The limits are tested before the conversion, since converting a float outside the range of int
// is undefined. NaN fails the first comparison and yields lo.
inline int clampToInt(float v, int lo, int hi)
{
    if (!(v >= float(lo)))
        return lo;
    if (v >= float(hi))
        return hi;
    return int(v);
}
} // namespace

// ---------------------------------------------------------------------------
// Validation of tile data

dtStatus validateTileData(const unsigned char* data, size_t size, uint32_t polyBits)
{
    // Eight bytes are enough to read magic and version, so foreign or outdated data is reported as
    // such even when it is shorter than a header.
    if (!data || size < 8)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    if (readU32(data) != kNavTileMagic)
        return QUERY_FAILURE | QUERY_WRONG_MAGIC;
    if (readI32(data + 4) != kNavTileVersion)
        return QUERY_FAILURE | QUERY_WRONG_VERSION;
    if (size < sizeof(dtMeshHeader))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    const int32_t counts[9] = {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                               h.detailTriCount, h.bvNodeCount, h.offMeshConCount, 0};
    const uint64_t sizes[8] = {12, sizeof(dtPoly), sizeof(dtLink), sizeof(dtPolyDetail), 12, 8, sizeof(dtBVNode),
                               sizeof(dtOffMeshConnection)};
    // Summed in 64 bits, with negative counts refused on the way, so large counts cannot wrap
    // round to a total that seems to fit. Spare bytes after the last section are accepted.
    uint64_t total = sizeof(dtMeshHeader);
    for (int i = 0; i < 8; ++i)
    {
        if (counts[i] < 0)
            return QUERY_FAILURE | QUERY_INVALID_PARAM;
        total += uint64_t(counts[i]) * sizes[i];
    }
    if (total > size)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    // Polygon indices must fit the reference layout and the 16-bit fields that name them.
    if (uint64_t(h.polyCount) > (uint64_t(1) << polyBits) || h.polyCount > 0xffff || h.vertCount > 0xffff)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    // Off-mesh polygons form one unbroken run from offMeshBase. offMeshConnectionOfRef relies on
    // this to turn a polygon index into a connection index by subtraction.
    if (h.offMeshConCount > 0 &&
        (h.offMeshBase < 0 || int64_t(h.offMeshBase) + h.offMeshConCount > h.polyCount))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;

    const unsigned char* d = data + sizeof(dtMeshHeader) + size_t(h.vertCount) * 12;
    const unsigned char* polyBytes = d;
    d += size_t(h.polyCount) * sizeof(dtPoly);
    d += size_t(h.maxLinkCount) * sizeof(dtLink);
    const unsigned char* detailBytes = d;
    d += size_t(h.detailMeshCount) * sizeof(dtPolyDetail);
    d += size_t(h.detailVertCount) * 12;
    const unsigned char* triBytes = d;
    d += size_t(h.detailTriCount) * 8;
    const unsigned char* bvBytes = d;
    d += size_t(h.bvNodeCount) * sizeof(dtBVNode);
    const unsigned char* conBytes = d;

    for (int i = 0; i < h.polyCount; ++i)
    {
        dtPoly p;
        std::memcpy(&p, polyBytes + size_t(i) * sizeof(dtPoly), sizeof p);
        const int type = p.type();
        if (type > kNavPolyTypeOffMesh || p.area() >= kNavMaxAreas || p.vertCount > kNavMaxPolyVerts)
            return QUERY_FAILURE | QUERY_INVALID_PARAM;
        const bool offMesh = type == kNavPolyTypeOffMesh;
        if (offMesh)
        {
            if (p.vertCount != 2 || h.offMeshConCount == 0 || i < h.offMeshBase ||
                i >= h.offMeshBase + h.offMeshConCount)
                return QUERY_FAILURE | QUERY_INVALID_PARAM;
        }
        else if (p.vertCount < 3 || i >= h.detailMeshCount)
            return QUERY_FAILURE | QUERY_INVALID_PARAM;
        for (int k = 0; k < p.vertCount; ++k)
        {
            if (p.verts[k] >= h.vertCount)
                return QUERY_FAILURE | QUERY_INVALID_PARAM;
            // A neighbour is stored as its index plus one, with 0 for none, so polyCount itself is
            // valid: with 5 polygons, 5 names polygon 4. Border edges hold a side instead and are
            // exempt.
            const uint16_t nei = p.neis[k];
            if (!(nei & kNavExternalLink) && nei > h.polyCount)
                return QUERY_FAILURE | QUERY_INVALID_PARAM;
        }
        if (offMesh)
            continue;
        dtPolyDetail dm;
        std::memcpy(&dm, detailBytes + size_t(i) * sizeof(dtPolyDetail), sizeof dm);
        if (uint64_t(dm.vertBase) + dm.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(dm.triBase) + dm.triCount > uint64_t(h.detailTriCount))
            return QUERY_FAILURE | QUERY_INVALID_PARAM;
        // A detail triangle indexes the polygon's vertices and its extra detail vertices as one
        // range: a quad with 3 extra vertices allows 0 to 6.
        const int limit = p.vertCount + dm.vertCount;
        for (int t = 0; t < dm.triCount; ++t)
        {
            uint16_t tri[4];
            std::memcpy(tri, triBytes + (size_t(dm.triBase) + t) * 8, 8);
            if (tri[0] >= limit || tri[1] >= limit || tri[2] >= limit)
                return QUERY_FAILURE | QUERY_INVALID_PARAM;
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i)
    {
        dtBVNode n;
        std::memcpy(&n, bvBytes + size_t(i) * sizeof(dtBVNode), sizeof n);
        // A leaf holds a polygon index; an inner node holds the number of nodes to skip, negated.
        // A skip may land just past the last node: node 2 with -3 reaches 5, accepted when there
        // are 5 nodes. INT32_MIN is refused because visitPolysInTile negates the value, which
        // would overflow.
        if (n.i >= 0 ? n.i >= h.polyCount : (n.i == INT32_MIN || int64_t(i) - n.i > h.bvNodeCount))
            return QUERY_FAILURE | QUERY_INVALID_PARAM;
    }
    for (int i = 0; i < h.offMeshConCount; ++i)
    {
        dtOffMeshConnection c;
        std::memcpy(&c, conBytes + size_t(i) * sizeof(dtOffMeshConnection), sizeof c);
        if (c.poly >= h.polyCount)
            return QUERY_FAILURE | QUERY_INVALID_PARAM;
        dtPoly p;
        std::memcpy(&p, polyBytes + size_t(c.poly) * sizeof(dtPoly), sizeof p);
        // Linking writes to the polygon's two vertices through this index, so it must name an
        // off-mesh polygon; the loop above has made sure those have exactly two.
        if (p.type() != kNavPolyTypeOffMesh)
            return QUERY_FAILURE | QUERY_INVALID_PARAM;
    }
    return QUERY_SUCCESS;
}

// ---------------------------------------------------------------------------
// Creation and storage

dtNavMesh* createNavMesh()
{
    void* mem = dtAlloc(sizeof(dtNavMesh));
    if (!mem)
        return nullptr;
    std::memset(mem, 0, sizeof(dtNavMesh));
    // Built in place in storage from dtAlloc, so the mesh must be given back through
    // destroyNavMesh and not with delete.
    return new (mem) dtNavMesh();
}

void destroyNavMesh(dtNavMesh* mesh)
{
    if (!mesh)
        return;
    // Placement construction calls for an explicit destructor call, which releases the tiles while
    // the object's own storage still exists.
    mesh->~dtNavMesh();
    dtFree(mesh);
}

dtNavMesh::dtNavMesh() = default;

dtNavMesh::~dtNavMesh()
{
    freeArrays();
}

// Takes the mesh back to having no slots. Tile data is freed only where the slot carries
// kNavTileFreeData; other blocks stay with whoever supplied them. The loops need m_maxTiles, so it
// is cleared after them. A second call finds null pointers and frees nothing.
void dtNavMesh::freeArrays()
{
    if (m_tiles)
    {
        for (int i = 0; i < m_maxTiles; ++i)
        {
            if (m_tiles[i].flags & kNavTileFreeData)
                dtFree(m_tiles[i].data);
            m_tiles[i].data = nullptr;
        }
    }
    if (m_dynamicLinks)
    {
        for (int i = 0; i < m_maxTiles; ++i)
            m_dynamicLinks[i].release();
    }
    dtFree(m_dynamicLinks);
    dtFree(m_posLookup);
    dtFree(m_tiles);
    m_dynamicLinks = nullptr;
    m_posLookup = nullptr;
    m_tiles = nullptr;
    m_nextFree = nullptr;
    m_maxTiles = 0;
    m_tileCount = 0;
}

// Sets up empty slots, the cell hash and the split of a 32-bit reference into salt, slot and
// polygon bits. The parameters are judged before freeArrays runs, so a refused set leaves the
// present tiles in place, whereas running out of memory later does not.
dtStatus dtNavMesh::initTiles(const dtNavMeshParams& params, int capacity)
{
    if (capacity < 0)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    const int tileBits = bitsFor(params.maxTiles);
    const int polyBits = bitsFor(params.maxPolys);
    // With 128 tiles and 4096 polygons the indices take 7 and 12 bits, leaving 13 for the salt.
    // The cap of 31 keeps the shift by m_saltBits in eraseTile defined. With fewer than 10 bits a
    // slot's salts would repeat within 511 erasures.
    const int saltBits = std::min(31, 32 - tileBits - polyBits);
    if (saltBits < 10)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    // Every slot must be addressable by a reference.
    if (uint64_t(capacity) > (uint64_t(1) << tileBits))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;

    freeArrays();
    std::memcpy(m_orig, params.orig, sizeof m_orig);
    m_tileWidth = params.tileWidth;
    m_tileHeight = params.tileHeight;
    m_maxTiles = capacity;
    // Roughly one bucket for four slots, rounded to a power of two so that a mask can pick the
    // bucket: 100 slots give 25 and then 32. Below 4 slots the quotient is 0 and nextPow2 returns
    // 0, hence the minimum of one.
    m_tileLutSize = int(nextPow2(uint32_t(capacity / 4)));
    if (m_tileLutSize < 1)
        m_tileLutSize = 1;
    m_tileLutMask = m_tileLutSize - 1;

    m_dynamicLinks = static_cast<dtDynamicLinkTable*>(dtAlloc(sizeof(dtDynamicLinkTable) * size_t(capacity)));
    m_tiles = static_cast<dtMeshTile*>(dtAlloc(sizeof(dtMeshTile) * size_t(capacity)));
    m_posLookup = static_cast<dtMeshTile**>(dtAlloc(sizeof(dtMeshTile*) * size_t(m_tileLutSize)));
    // Whichever arrays were obtained are freed directly. Their contents are still raw memory, and
    // freeArrays would read flags and pointers from it.
    if (!m_dynamicLinks || !m_tiles || !m_posLookup)
    {
        dtFree(m_dynamicLinks);
        dtFree(m_tiles);
        dtFree(m_posLookup);
        m_dynamicLinks = nullptr;
        m_tiles = nullptr;
        m_posLookup = nullptr;
        m_maxTiles = 0;
        return QUERY_FAILURE | QUERY_OUT_OF_MEMORY;
    }
    for (int i = 0; i < capacity; ++i)
    {
        dtDynamicLinkTable& t = m_dynamicLinks[i];
        t.polygonCount = 0;
        t.firstLinks = nullptr;
        // An empty pool needs kNavNullLink as its head, because 0 is a real index.
        t.freeLink = kNavNullLink;
        t.linkCapacity = 0;
        t.links = nullptr;
        t.freeRecord = kNavNullLink;
        t.recordCapacity = 0;
        t.records = nullptr;
        t.firstRecord = kNavNullLink;
    }
    std::memset(m_tiles, 0, sizeof(dtMeshTile) * size_t(capacity));
    std::memset(m_posLookup, 0, sizeof(dtMeshTile*) * size_t(m_tileLutSize));
    m_nextFree = nullptr;
    // Going backwards leaves slot 0 at the head, so insertions without a reference fill the slots
    // in rising order. Salts start at 1 because a reference of 0 stands for no polygon.
    for (int i = capacity - 1; i >= 0; --i)
    {
        m_tiles[i].salt = 1;
        m_tiles[i].next = m_nextFree;
        m_nextFree = &m_tiles[i];
    }
    m_tileCount = 0;
    m_tileBits = uint32_t(tileBits);
    m_polyBits = uint32_t(polyBits);
    m_saltBits = uint32_t(saltBits);
    return QUERY_SUCCESS;
}

namespace
{
// Checks a tile-set blob's head; on success gives the tile count.
dtStatus readTileSetHead(const unsigned char* data, size_t size, int& count, dtNavMeshParams& params)
{
    if (!data || size < 8)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    if (readU32(data) != kNavTileSetMagic)
        return QUERY_FAILURE | QUERY_WRONG_MAGIC;
    if (readI32(data + 4) != kNavTileSetVersion)
        return QUERY_FAILURE | QUERY_WRONG_VERSION;
    if (size < kTileSetHeaderSize)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    count = readI32(data + 8);
    // Each record takes at least its 8-byte head: a count the blob cannot hold is refused
    // before anything is allocated for it.
    if (count < 0 || uint64_t(count) > (size - kTileSetHeaderSize) / kTileRecordHeaderSize)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    std::memcpy(&params, data + 12, sizeof params);
    return QUERY_SUCCESS;
}

// Reads record 'index' at 'offset'; advances the offset. False when it does not fit.
bool readTileRecord(const unsigned char* data, size_t size, size_t& offset, uint32_t& ref, int32_t& dataSize,
                    const unsigned char*& tileData)
{
    // offset must not lie beyond size, or this unsigned difference would wrap to a huge number.
    // Once 8 bytes are known to remain, the subtraction in the size test below cannot wrap either.
    if (size - offset < kTileRecordHeaderSize)
        return false;
    ref = readU32(data + offset);
    dataSize = readI32(data + offset + 4);
    if (dataSize < 0 || uint64_t(dataSize) > size - offset - kTileRecordHeaderSize)
        return false;
    tileData = data + offset + kTileRecordHeaderSize;
    offset += kTileRecordHeaderSize + size_t(dataSize);
    return true;
}
} // namespace

// Builds the mesh from a tile set, with as many slots as the set has records. Tiles return to the
// slot and salt in their saved reference, so references stored alongside the set resolve again. A
// failure part way keeps the tiles inserted up to then.
dtStatus dtNavMesh::loadTileSet(const unsigned char* data, size_t size)
{
    int count = 0;
    dtNavMeshParams params;
    dtStatus status = readTileSetHead(data, size, count, params);
    if (dtStatusFailed(status))
        return status;
    if (count == 0)
    {
        m_tileCount = 0;
        return QUERY_SUCCESS;
    }
    status = initTiles(params, count);
    if (dtStatusFailed(status))
        return status;
    size_t offset = kTileSetHeaderSize;
    for (int i = 0; i < count; ++i)
    {
        uint32_t ref;
        int32_t dataSize;
        const unsigned char* tileData;
        if (!readTileRecord(data, size, offset, ref, dataSize, tileData))
            return QUERY_FAILURE | QUERY_INVALID_PARAM;
        // An empty record stands for a slot without a tile; nothing is inserted for it.
        if (ref == 0 || dataSize == 0)
            continue;
        // The mesh works on its own copy because linking writes into the tile data.
        // kNavTileFreeData passes the copy to the slot, but only when insertTile succeeds; after a
        // failure it still has to be freed here.
        unsigned char* copy = static_cast<unsigned char*>(dtAlloc(size_t(dataSize)));
        if (!copy)
            return QUERY_FAILURE | QUERY_OUT_OF_MEMORY;
        std::memcpy(copy, tileData, size_t(dataSize));
        status = insertTile(copy, dataSize, kNavTileFreeData, ref, nullptr);
        if (dtStatusFailed(status))
        {
            dtFree(copy);
            return status;
        }
    }
    return QUERY_SUCCESS;
}

// Walks the records once and notes where they start, for use as recordOffset in reloadTileFromSet.
// A record that does not fit empties the list, so no partial result is handed out.
bool dtNavMesh::tileSetRecordOffsets(const unsigned char* data, size_t size, std::vector<size_t>& offsets)
{
    offsets.clear();
    int count = 0;
    dtNavMeshParams params;
    if (dtStatusFailed(readTileSetHead(data, size, count, params)))
        return false;
    offsets.reserve(size_t(count));
    size_t offset = kTileSetHeaderSize;
    uint32_t ref = 0;
    int32_t dataSize = 0;
    const unsigned char* tileData = nullptr;
    for (int i = 0; i < count; ++i)
    {
        // Stored before the read, which moves offset on to the next record.
        offsets.push_back(offset);
        if (!readTileRecord(data, size, offset, ref, dataSize, tileData))
        {
            offsets.clear();
            return false;
        }
    }
    return true;
}

// Restores one slot to the tile saved in the set. eraseTile puts an occupied slot at the head of
// the free list and insertTile, given reference 0, takes that head, so the tile returns to the
// same slot with a new salt. The old tile is gone before the record is read, so an error after
// that leaves the slot empty. A recordOffset must come from tileSetRecordOffsets on the same blob;
// a value below the header size means it is not known.
dtStatus dtNavMesh::reloadTileFromSet(const unsigned char* data, size_t size, int slotIndex, size_t recordOffset)
{
    int count = 0;
    dtNavMeshParams params;
    dtStatus status = readTileSetHead(data, size, count, params);
    if (dtStatusFailed(status))
        return status;
    if (slotIndex < 0 || slotIndex >= count || slotIndex >= m_maxTiles)
        return QUERY_FAILURE;
    dtMeshTile* slot = &m_tiles[slotIndex];
    if (slot->header)
        eraseTile(polyRefBase(slot), nullptr, nullptr);
    size_t offset = kTileSetHeaderSize;
    uint32_t ref = 0;
    int32_t dataSize = 0;
    const unsigned char* tileData = nullptr;
    if (recordOffset >= kTileSetHeaderSize)
    {
        // Carving reloads many slots: the offset read once makes each reload one record.
        offset = recordOffset;
        if (!readTileRecord(data, size, offset, ref, dataSize, tileData))
            return QUERY_FAILURE | QUERY_INVALID_PARAM;
    }
    else
        for (int i = 0; i <= slotIndex; ++i)
        {
            // Records vary in size, so the ones before this slot have to be stepped over. The last
            // pass leaves the wanted record in ref, dataSize and tileData.
            if (!readTileRecord(data, size, offset, ref, dataSize, tileData))
                return QUERY_FAILURE | QUERY_INVALID_PARAM;
        }
    if (ref == 0 || dataSize == 0)
        return QUERY_FAILURE;
    unsigned char* copy = static_cast<unsigned char*>(dtAlloc(size_t(dataSize)));
    if (!copy)
        return QUERY_FAILURE | QUERY_OUT_OF_MEMORY;
    std::memcpy(copy, tileData, size_t(dataSize));
    status = insertTile(copy, dataSize, kNavTileFreeData, 0, nullptr);
    if (dtStatusFailed(status))
        dtFree(copy);
    return status;
}

// Unsigned arithmetic makes negative cells and overflow well defined, and the mask keeps the
// bucket inside the table. Different cells can share a bucket, so the searches compare the
// coordinates again.
int dtNavMesh::computeTileHash(int x, int y) const
{
    const uint32_t h1 = 0x8da6b343u;
    const uint32_t h2 = 0xd8163841u;
    const uint32_t n = h1 * uint32_t(x) + h2 * uint32_t(y);
    return int(n & uint32_t(m_tileLutMask));
}

// Finds the tile at a cell and layer. insertTile uses it to refuse a second tile with the same
// three values, so there is at most one match.
dtMeshTile* dtNavMesh::tileAt(int x, int y, int layer)
{
    if (!m_posLookup)
        return nullptr;
    dtMeshTile* tile = m_posLookup[computeTileHash(x, y)];
    while (tile)
    {
        if (tile->header && tile->header->x == x && tile->header->y == y && tile->header->layer == layer)
            return tile;
        tile = tile->next;
    }
    return nullptr;
}

const dtMeshTile* dtNavMesh::tileInCellLayer(int x, int y, int layer) const
{
    return const_cast<dtNavMesh*>(this)->tileAt(x, y, layer);
}

// Collects the layers stacked in one cell, latest insertion first because insertTile adds at the
// head of the chain. Tiles beyond capacity are left out, and the return value is the number
// stored.
int dtNavMesh::tilesInCell(int x, int y, const dtMeshTile** tiles, int capacity) const
{
    if (!m_posLookup)
        return 0;
    int n = 0;
    const dtMeshTile* tile = m_posLookup[computeTileHash(x, y)];
    while (tile)
    {
        if (tile->header && tile->header->x == x && tile->header->y == y)
        {
            if (n < capacity)
                tiles[n++] = tile;
        }
        tile = tile->next;
    }
    return n;
}

int dtNavMesh::neighbourTilesInCell(int x, int y, int side, const dtMeshTile** tiles, int capacity) const
{
    int dx, dy;
    sideOffset(side, dx, dy);
    // Widened to 64 bits so that a step past the largest or smallest cell number is caught instead
    // of overflowing.
    const int64_t nx = int64_t(x) + dx, ny = int64_t(y) + dy;
    if (nx < INT32_MIN || nx > INT32_MAX || ny < INT32_MIN || ny > INT32_MAX)
        return 0;
    return tilesInCell(int(nx), int(ny), tiles, capacity);
}

// Adopts a block of tile data: picks a slot, maps and links the block, then resets the slot's
// run-time tables. With lastRef 0 the head of the free list is used; otherwise the slot and salt
// in lastRef are restored. The failure returns come before the slot is filled, so after an error
// the data still belongs to the caller. On success the block is written to and must stay in place
// until eraseTile.
dtStatus dtNavMesh::insertTile(unsigned char* data, int dataSize, int flags, dtPolyRef lastRef, dtPolyRef* result)
{
    if (!m_tiles)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    if (dataSize < 8 || !data)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    if (readU32(data) != kNavTileMagic)
        return QUERY_FAILURE | QUERY_WRONG_MAGIC;
    if (readI32(data + 4) != kNavTileVersion)
        return QUERY_FAILURE | QUERY_WRONG_VERSION;
    // Sections are pointed into the data by the header's counts: check them all first.
    const dtStatus valid = validateTileData(data, size_t(dataSize), m_polyBits);
    if (dtStatusFailed(valid))
        return valid;
    dtMeshHeader* header = reinterpret_cast<dtMeshHeader*>(data);
    if (tileAt(header->x, header->y, header->layer))
        return QUERY_FAILURE;

    dtMeshTile* tile = nullptr;
    if (!lastRef)
    {
        if (m_nextFree)
        {
            tile = m_nextFree;
            m_nextFree = tile->next;
            tile->next = nullptr;
        }
    }
    else
    {
        const uint32_t slot = decodeSlot(lastRef);
        if (slot >= uint32_t(m_maxTiles))
            return QUERY_FAILURE | QUERY_OUT_OF_MEMORY;
        dtMeshTile* target = &m_tiles[slot];
        dtMeshTile* prev = nullptr;
        // The free list is singly linked, so the slot is searched for from the head to learn its
        // predecessor. Not finding it means that the slot already holds a tile.
        tile = m_nextFree;
        while (tile && tile != target)
        {
            prev = tile;
            tile = tile->next;
        }
        if (tile != target)
            return QUERY_FAILURE | QUERY_OUT_OF_MEMORY;
        if (!prev)
            m_nextFree = tile->next;
        else
            prev->next = tile->next;
        uint32_t salt, s, p;
        decodePolyId(lastRef, salt, s, p);
        tile->salt = salt;
    }
    if (!tile)
        return QUERY_FAILURE | QUERY_OUT_OF_MEMORY;

    // The next field served the free list until now and from here on links the hash chain, which
    // is why the slot had to be unhooked first.
    const int h = computeTileHash(header->x, header->y);
    tile->next = m_posLookup[h];
    m_posLookup[h] = tile;

    mapSections(tile, data);
    // Chains the links in index order, overwriting whatever the block held in their next fields.
    // Tiles without links get the null head instead of 0.
    tile->linksFreeList = 0;
    if (header->maxLinkCount > 0)
    {
        tile->links[header->maxLinkCount - 1].next = kNavNullLink;
        for (int i = 0; i < header->maxLinkCount - 1; ++i)
            tile->links[i].next = uint32_t(i + 1);
    }
    else
        tile->linksFreeList = kNavNullLink;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;

    // This has to come first: it clears the link chain of each polygon, and the steps after it
    // push onto those chains.
    linkInternalEdges(tile);
    linkOffMeshEndsInTile(tile);

    const dtMeshTile* neis[kMaxNeighbourTiles];
    // Layers in the same cell have no side between them; -1 makes linkExternalEdges accept border
    // edges of any direction. Links lead one way and are stored in the tile they leave from, so
    // both directions are linked.
    int nneis = tilesInCell(header->x, header->y, neis, kMaxNeighbourTiles);
    for (int j = 0; j < nneis; ++j)
    {
        if (neis[j] == tile)
            continue;
        dtMeshTile* other = const_cast<dtMeshTile*>(neis[j]);
        linkExternalEdges(tile, other, -1);
        linkExternalEdges(other, tile, -1);
        linkExternalOffMeshEnds(tile, other, -1);
        linkExternalOffMeshEnds(other, tile, -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        nneis = neighbourTilesInCell(header->x, header->y, side, neis, kMaxNeighbourTiles);
        for (int j = 0; j < nneis; ++j)
        {
            dtMeshTile* other = const_cast<dtMeshTile*>(neis[j]);
            linkExternalEdges(tile, other, side);
            // The neighbour sees the shared border from the other side: what is side 0 for the new
            // tile is side 4 for it.
            linkExternalEdges(other, tile, oppositeSide(side));
            linkExternalOffMeshEnds(tile, other, side);
            linkExternalOffMeshEnds(other, tile, oppositeSide(side));
        }
    }
    if (result)
        *result = polyRefBase(tile);

    const int slotIndex = int(tile - m_tiles);
    dtDynamicLinkTable& table = m_dynamicLinks[slotIndex];
    table.polygonCount = header->polyCount;
    // The chain heads are indexed by polygon, so they are rebuilt for the new tile's count. Record
    // and link pools left by a former tile in this slot keep their memory and are chained as
    // entirely free below.
    dtFree(table.firstLinks);
    table.firstLinks = static_cast<uint32_t*>(dtAlloc(sizeof(uint32_t) * size_t(header->polyCount)));
    if (table.firstLinks)
    {
        for (int i = 0; i < header->polyCount; ++i)
            table.firstLinks[i] = kNavNullLink;
    }
    else
        table.polygonCount = 0;  // usable tile; no run-time link may start on it
    if (table.linkCapacity > 0)
    {
        for (int i = 0; i < table.linkCapacity; ++i)
            table.links[i].next = i + 1 < table.linkCapacity ? uint32_t(i + 1) : kNavNullLink;
        table.freeLink = 0;
    }
    if (table.recordCapacity > 0)
    {
        for (int i = 0; i < table.recordCapacity; ++i)
        {
            table.records[i].next = i + 1 < table.recordCapacity ? uint32_t(i + 1) : kNavNullLink;
            table.records[i].firstLink = kNavNullLink;
        }
        table.freeRecord = 0;
    }
    table.firstRecord = kNavNullLink;

    ++m_tileCount;
    // The range of occupied cells only widens here, and eraseTile does not shrink it. A range that
    // is too wide costs visitPolysInBox some empty lookups but no wrong results.
    m_cellMin[0] = std::min(m_cellMin[0], header->x);
    m_cellMin[1] = std::min(m_cellMin[1], header->y);
    m_cellMax[0] = std::max(m_cellMax[0], header->x);
    m_cellMax[1] = std::max(m_cellMax[1], header->y);
    return QUERY_SUCCESS;
}

// Detaches a tile from its neighbours and returns its slot to the free list. Neighbour lookups
// read the header, which lies inside the tile data, so they must finish before the data is freed.
// Data owned by the mesh is released and reported as null; otherwise the block goes back to the
// caller through data and dataSize where those are given.
dtStatus dtNavMesh::eraseTile(dtPolyRef ref, unsigned char** data, int* dataSize)
{
    if (!ref || !m_tiles)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    const uint32_t slot = decodeSlot(ref);
    uint32_t salt, s, p;
    decodePolyId(ref, salt, s, p);
    if (slot >= uint32_t(m_maxTiles))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    dtMeshTile* tile = &m_tiles[slot];
    // A salt that no longer matches belongs to a tile erased earlier; refusing it protects the
    // tile that has the slot now.
    if (tile->salt != salt || !tile->header)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;

    const dtMeshTile* neis[kMaxNeighbourTiles];
    // Polygons of neighbouring tiles may lead to run-time records kept in this slot. Such links
    // carry the side on which the neighbour sees this tile, which is the opposite of the side used
    // for the lookup.
    for (int side = 0; side < 8; ++side)
    {
        const int nneis = neighbourTilesInCell(tile->header->x, tile->header->y, side, neis, kMaxNeighbourTiles);
        for (int j = 0; j < nneis; ++j)
            purgeDynamicLinksOnSide(int(neis[j] - m_tiles), oppositeSide(side));
    }
    dtDynamicLinkTable& table = m_dynamicLinks[slot];
    // A zero count and null heads stop the lookups from starting on this slot's polygons. The
    // pools keep their memory, and insertTile chains them afresh for the next tile.
    table.polygonCount = 0;
    dtFree(table.firstLinks);
    table.firstLinks = nullptr;
    table.firstRecord = kNavNullLink;

    const int h = computeTileHash(tile->header->x, tile->header->y);
    dtMeshTile* prev = nullptr;
    // The slot leaves the hash chain before its next field is reused, or the bucket would run on
    // into the free list.
    dtMeshTile* cur = m_posLookup[h];
    while (cur)
    {
        if (cur == tile)
        {
            if (prev)
                prev->next = cur->next;
            else
                m_posLookup[h] = cur->next;
            break;
        }
        prev = cur;
        cur = cur->next;
    }

    // Links in the surrounding tiles that end in this slot go back to those tiles' pools. The
    // erased tile's own links need no such care, as they disappear with its data.
    int nneis = tilesInCell(tile->header->x, tile->header->y, neis, kMaxNeighbourTiles);
    for (int j = 0; j < nneis; ++j)
    {
        if (neis[j] != tile)
            unlinkExternalEdges(const_cast<dtMeshTile*>(neis[j]), tile);
    }
    for (int side = 0; side < 8; ++side)
    {
        nneis = neighbourTilesInCell(tile->header->x, tile->header->y, side, neis, kMaxNeighbourTiles);
        for (int j = 0; j < nneis; ++j)
            unlinkExternalEdges(const_cast<dtMeshTile*>(neis[j]), tile);
    }

    if (tile->flags & kNavTileFreeData)
    {
        dtFree(tile->data);
        tile->data = nullptr;
        tile->dataSize = 0;
        if (data)
            *data = nullptr;
        if (dataSize)
            *dataSize = 0;
    }
    else
    {
        if (data)
            *data = tile->data;
        if (dataSize)
            *dataSize = tile->dataSize;
    }
    tile->header = nullptr;
    tile->flags = 0;
    tile->linksFreeList = 0;
    tile->polys = nullptr;
    tile->verts = nullptr;
    tile->links = nullptr;
    tile->detailMeshes = nullptr;
    tile->detailVerts = nullptr;
    tile->detailTris = nullptr;
    tile->bvTree = nullptr;
    tile->offMeshCons = nullptr;
    tile->data = nullptr;
    tile->dataSize = 0;

    // From here on old references no longer match. With 10 salt bits, 1023 is followed by 0, which
    // is moved on to 1.
    tile->salt = (tile->salt + 1) & ((1u << m_saltBits) - 1);
    if (tile->salt == 0)
        tile->salt = 1;
    // Pushed at the head, so the next insertion without a reference reuses this slot.
    // reloadTileFromSet depends on that.
    tile->next = m_nextFree;
    m_nextFree = tile;
    --m_tileCount;
    return QUERY_SUCCESS;
}

// Reference to polygon 0 of the tile. The polygon bits are zero, so callers add an index with a
// bitwise or.
dtPolyRef dtNavMesh::polyRefBase(const dtMeshTile* tile) const
{
    if (!tile)
        return 0;
    const uint32_t slot = uint32_t(tile - m_tiles);
    return encodePolyId(tile->salt, slot, 0);
}

// Connection numbers are offset from polygon numbers by offMeshBase: with a base of 40, connection
// 2 is polygon 42. The caller must pass a slot that exists and a connection the tile has.
dtPolyRef dtNavMesh::offMeshConnectionRef(int slot, int connection) const
{
    const dtMeshTile* tile = &m_tiles[slot];
    if (!tile->header)
        return 0;
    return polyRefBase(tile) | uint32_t(connection + tile->header->offMeshBase);
}

// Compares slot and salt but does not ask whether a tile is loaded: an empty slot with a matching
// salt comes back with a null header, so header needs its own test where it is used.
const dtMeshTile* dtNavMesh::tileOfRef(dtPolyRef ref) const
{
    if (!ref || !m_tiles)
        return nullptr;
    uint32_t salt, slot, poly;
    decodePolyId(ref, salt, slot, poly);
    if (slot >= uint32_t(m_maxTiles) || m_tiles[slot].salt != salt)
        return nullptr;
    return &m_tiles[slot];
}

// The outputs are written only on success. References to run-time records fail, because their
// index is at or above polyCount; decodeDynamicRef handles those.
dtStatus dtNavMesh::tileAndPolyOfRef(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    if (!ref)
        return QUERY_FAILURE;
    if (!m_tiles)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    uint32_t salt, slot, ip;
    decodePolyId(ref, salt, slot, ip);
    if (slot >= uint32_t(m_maxTiles))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    const dtMeshTile* t = &m_tiles[slot];
    if (t->salt != salt || !t->header)
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    if (ip >= uint32_t(t->header->polyCount))
        return QUERY_FAILURE | QUERY_INVALID_PARAM;
    *tile = t;
    *poly = &t->polys[ip];
    return QUERY_SUCCESS;
}

// For references already known to be valid and to name a stored polygon. Nothing is checked, so a
// run-time record or an empty slot must not be passed.
void dtNavMesh::tileAndPolyOfRefUnchecked(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    const dtMeshTile* t = &m_tiles[decodeSlot(ref)];
    *tile = t;
    *poly = &t->polys[decodePoly(ref)];
}

// Applies the tests of tileAndPolyOfRef without giving out pointers, so references to run-time
// records count as invalid here as well.
bool dtNavMesh::isPolyRefValid(dtPolyRef ref) const
{
    if (!ref || !m_tiles)
        return false;
    uint32_t salt, slot, ip;
    decodePolyId(ref, salt, slot, ip);
    if (slot >= uint32_t(m_maxTiles))
        return false;
    const dtMeshTile* t = &m_tiles[slot];
    return t->salt == salt && t->header && ip < uint32_t(t->header->polyCount);
}

void dtNavMesh::cellOfPosition(const float* pos, int& tx, int& ty) const
{
    float fx = (pos[0] - m_orig[0]) / m_tileWidth;
    float fy = (pos[2] - m_orig[2]) / m_tileHeight;
    const float lim = 16777216.0f;
    fx = fx != fx ? 0.0f : std::min(lim, std::max(-lim, fx));
    fy = fy != fy ? 0.0f : std::min(lim, std::max(-lim, fy));
    tx = int(std::floor(fx));
    ty = int(std::floor(fy));
}

// Skips 0 when the counter wraps, so the value after a bump is non-zero. The functions here that
// add, remove, switch or reprice off-mesh links call it after their change.
void dtNavMesh::bumpChangeCounter()
{
    ++m_changeCounter;
    if (m_changeCounter == 0)
        m_changeCounter = 1;
}

// ---------------------------------------------------------------------------
// Dynamic link tables (read side; the crowd's links fill them)

bool dtNavMesh::decodeDynamicRef(dtPolyRef ref, int& slot, int& record) const
{
    if (!ref || !m_tiles)
        return false;
    const uint32_t s = decodeSlot(ref);
    const uint32_t ip = decodePoly(ref);
    if (s >= uint32_t(m_maxTiles) || !m_tiles[s].header)
        return false;
    const int polyCount = m_tiles[s].header->polyCount;
    // Indices from polyCount upward name run-time records: with 200 polygons, index 203 is record
    // 3. Whether the pool has such a record is tested in dynamicOffMeshLinkOf.
    if (ip < uint32_t(polyCount))
        return false;
    slot = int(s);
    record = int(ip) - polyCount;
    return true;
}

// Null for references to stored polygons, which lets callers choose between run-time records and
// connections from the tile data.
const dtDynamicOffMeshLink* dtNavMesh::dynamicOffMeshLinkOf(dtPolyRef ref) const
{
    int slot, record;
    if (!decodeDynamicRef(ref, slot, record))
        return nullptr;
    const dtDynamicLinkTable& t = m_dynamicLinks[slot];
    if (record < 0 || record >= t.recordCapacity)
        return nullptr;
    return &t.records[record];
}

// Starts the run-time links of either kind of node: a polygon's head is in firstLinks, a record's
// in the record itself. The pointer returned is good only until the link pool grows, since growth
// moves the entries.
const dtLink* dtNavMesh::firstDynamicLink(const dtMeshTile* tile, dtPolyRef ref) const
{
    if (!tile || !tile->header || !m_dynamicLinks)
        return nullptr;
    const dtDynamicLinkTable& t = m_dynamicLinks[tile - m_tiles];
    const uint32_t index = decodePoly(ref);
    uint32_t head = kNavNullLink;
    if (index < uint32_t(tile->header->polyCount))
    {
        // insertTile leaves firstLinks null when memory ran out; such a tile simply has no
        // run-time links.
        if (!t.firstLinks || index >= uint32_t(t.polygonCount))
            return nullptr;
        head = t.firstLinks[index];
    }
    else
    {
        const uint32_t record = index - uint32_t(tile->header->polyCount);
        if (record >= uint32_t(t.recordCapacity))
            return nullptr;
        head = t.records[record].firstLink;
    }
    if (head == kNavNullLink || head >= uint32_t(t.linkCapacity))
        return nullptr;
    return &t.links[head];
}

// Indices in next are relative to one table, so the link must come from the table of the same
// tile.
const dtLink* dtNavMesh::nextDynamicLink(const dtMeshTile* tile, const dtLink* link) const
{
    const dtDynamicLinkTable& t = m_dynamicLinks[tile - m_tiles];
    if (link->next == kNavNullLink || link->next >= uint32_t(t.linkCapacity))
        return nullptr;
    return &t.links[link->next];
}

// Drops the run-time links of every slot but keeps the pools' memory. Tile salts do not change, so
// a reference returned earlier by addDynamicOffMeshLink can come up again for a new record and
// must not be kept across this call.
void dtNavMesh::resetAllDynamicLinks()
{
    for (int s = 0; s < m_maxTiles; ++s)
    {
        dtDynamicLinkTable& t = m_dynamicLinks[s];
        for (int i = 0; i < t.linkCapacity; ++i)
            t.links[i].next = i + 1 < t.linkCapacity ? uint32_t(i + 1) : kNavNullLink;
        t.freeLink = t.linkCapacity > 0 ? 0 : kNavNullLink;
        for (int i = 0; i < t.recordCapacity; ++i)
        {
            t.records[i].next = i + 1 < t.recordCapacity ? uint32_t(i + 1) : kNavNullLink;
            t.records[i].firstLink = kNavNullLink;  // its links went back to the pool
        }
        t.freeRecord = t.recordCapacity > 0 ? 0 : kNavNullLink;
        t.firstRecord = kNavNullLink;
        if (t.firstLinks)
        {
            for (int i = 0; i < t.polygonCount; ++i)
                t.firstLinks[i] = kNavNullLink;
        }
    }
}

namespace
{
// Grows a pool of records or links to the capacity, chaining the new entries into the
// free list; a failed allocation changes nothing.
template <class T>
void GrowPool(T*& entries, int& capacity, uint32_t& freeHead, int newCapacity)
{
    if (capacity >= newCapacity)
        return;
    T* grown = static_cast<T*>(dtAlloc(sizeof(T) * size_t(newCapacity)));
    if (!grown)
        return;
    // Entries are moved as raw bytes, so T has to be trivially copyable. Indices survive the move;
    // pointers and references into the old block do not.
    if (capacity > 0)
        std::memcpy(static_cast<void*>(grown), entries, sizeof(T) * size_t(capacity));
    // The new entries in order, the last one ending the list. A pool grown while entries
    // are still free (a direct growth) hands those on after the new ones rather than
    // losing them.
    for (int i = capacity; i < newCapacity; ++i)
    {
        std::memset(static_cast<void*>(&grown[i]), 0, sizeof(T));
        grown[i].next = i + 1 < newCapacity ? uint32_t(i + 1) : freeHead;
    }
    // Growing from 4 to 8 entries chains 4, 5, 6 and 7, then whatever was still free, and makes 4
    // the new head.
    freeHead = uint32_t(capacity);
    dtFree(entries);
    entries = grown;
    capacity = newCapacity;
}

template <class T>
uint32_t AcquireFromPool(T*& entries, int& capacity, uint32_t& freeHead)
{
    // Doubles a pool that is used up, starting with 4 entries. If growth fails the head is still
    // kNavNullLink, and that is what the caller gets.
    if (freeHead == kNavNullLink)
        GrowPool(entries, capacity, freeHead, capacity > 0 ? 2 * capacity : 4);
    if (freeHead == kNavNullLink || freeHead >= uint32_t(capacity))
        return kNavNullLink;
    const uint32_t index = freeHead;
    freeHead = entries[index].next;
    // 0 is a valid index and not an end mark, so the caller must set next before the entry joins a
    // chain.
    entries[index].next = 0;
    return index;
}

template <class T>
void ReleaseToPool(T* entries, uint32_t& freeHead, uint32_t index)
{
    // The free list takes over next, so the entry must be out of its chain by now.
    entries[index].next = freeHead;
    freeHead = index;
}

// Unhooks every link of the chain whose target is the reference.
void UnhookLinksTo(dtDynamicLinkTable& t, uint32_t& head, dtPolyRef target)
{
    // prev points at the field that leads to the current link, either the head or an earlier
    // link's next, so the first link needs no special case. The guard ends the walk after
    // linkCapacity steps even if a chain should loop.
    uint32_t* prev = &head;
    uint32_t cur = head;
    int guard = t.linkCapacity;
    while (cur != kNavNullLink && cur < uint32_t(t.linkCapacity) && guard-- > 0)
    {
        dtLink& link = t.links[cur];
        const uint32_t next = link.next;
        if (link.ref == target)
        {
            *prev = next;
            ReleaseToPool(t.links, t.freeLink, cur);
        }
        else
            prev = &link.next;
        cur = next;
    }
}
} // namespace

uint32_t dtDynamicLinkTable::acquireRecord()
{
    return AcquireFromPool(records, recordCapacity, freeRecord);
}

uint32_t dtDynamicLinkTable::acquireLink()
{
    return AcquireFromPool(links, linkCapacity, freeLink);
}

// A capacity at or below the present one changes nothing. Running out of memory is not reported,
// but shows in an unchanged recordCapacity.
void dtDynamicLinkTable::growRecords(int newCapacity)
{
    GrowPool(records, recordCapacity, freeRecord, newCapacity);
}

void dtDynamicLinkTable::growLinks(int newCapacity)
{
    GrowPool(links, linkCapacity, freeLink, newCapacity);
}

// Leaves null pointers, zero counts and null heads, so a second release frees nothing.
void dtDynamicLinkTable::release()
{
    polygonCount = 0;
    dtFree(firstLinks);
    firstLinks = nullptr;
    firstRecord = kNavNullLink;
    dtFree(records);
    records = nullptr;
    recordCapacity = 0;
    freeRecord = kNavNullLink;
    dtFree(links);
    links = nullptr;
    linkCapacity = 0;
    freeLink = kNavNullLink;
}

// An outdated polygon reference is ignored, and so is one that names a record, because only
// indices below polygonCount have a head in firstLinks. The links return to the pool of the
// polygon's own tile, which may differ from the target's.
void unlinkDynamicLinksTo(dtNavMesh& mesh, dtPolyRef polygon, dtPolyRef target)
{
    const dtMeshTile* tile = mesh.tileOfRef(polygon);
    if (!tile)
        return;
    dtDynamicLinkTable& t = *mesh.dynamicLinkTable(int(tile - mesh.tileInSlot(0)));
    const uint32_t index = mesh.decodePoly(polygon);
    if (t.firstLinks && index < uint32_t(t.polygonCount))
        UnhookLinksTo(t, t.firstLinks[index], target);
}

// Adds an off-mesh link between two points and returns its reference, or 0 when refused. The start
// is snapped to a polygon in layer 0 of its cell, the end to one in the same tile or in an
// adjacent layer 0 tile. The record sits in the start tile's table and links to both polygons. The
// start polygon links back to it, the end polygon only if bidirectional.
dtPolyRef dtNavMesh::addDynamicOffMeshLink(const float* start, const float* end, uint32_t userId, bool bidirectional,
                                           uint8_t area)
{
    if (m_tileCount == 0 || !m_dynamicLinks)
        return 0;
    int tx, ty;
    cellOfPosition(start, tx, ty);
    const dtMeshTile* startTile = tileInCellLayer(tx, ty, 0);
    if (!startTile || !startTile->header)
        return 0;
    const uint8_t side = classifyOffMeshPoint(end, startTile->header->bmin, startTile->header->bmax);
    const dtMeshTile* endTile = startTile;
    if (side != kNavNoSide)
    {
        const dtMeshTile* neis[kMaxNeighbourTiles];
        const int n = neighbourTilesInCell(tx, ty, side, neis, kMaxNeighbourTiles);
        endTile = nullptr;
        for (int i = 0; i < n && !endTile; ++i)
            if (neis[i]->header && neis[i]->header->layer == 0)
                endTile = neis[i];
        if (!endTile)
            return 0;
    }
    const float r = startTile->header->walkableRadius;
    const float c = startTile->header->walkableClimb;
    // The search box takes its width from the radius and its height from the climb of the start
    // tile, and the same limits are used for both ends.
    const float ext[3] = {r, c, r};
    float ps[3], pe[3];
    const dtPolyRef startPoly = findNearestPolyInTile(startTile, start, ext, ps);
    const dtPolyRef endPoly = findNearestPolyInTile(endTile, end, ext, pe);
    if (!startPoly || !endPoly)
        return 0;
    // The search picks polygons by their bounds, so the nearest surface point can still lie out of
    // reach. It must be within the radius on the ground plane and within the climb in height.
    auto far = [&](const float* snapped, const float* point) {
        const float dx = snapped[0] - point[0], dz = snapped[2] - point[2];
        return dx * dx + dz * dz > r * r || std::fabs(snapped[1] - point[1]) > c;
    };
    if (far(ps, start) || far(pe, end))
        return 0;

    const int startSlot = int(startTile - m_tiles);
    const int endSlot = int(endTile - m_tiles);
    dtDynamicLinkTable& table = m_dynamicLinks[startSlot];
    dtDynamicLinkTable& endTable = m_dynamicLinks[endSlot];
    const uint32_t startIndex = decodePoly(startPoly);
    const uint32_t endIndex = decodePoly(endPoly);
    // A bidirectional link also hangs on the end polygon, so that tile needs chain heads too. A
    // one-way link does not touch the end tile's table.
    if (!table.firstLinks || startIndex >= uint32_t(table.polygonCount) ||
        (bidirectional && (!endTable.firstLinks || endIndex >= uint32_t(endTable.polygonCount))))
        return 0;

    // Everything is taken before anything is linked, so that a pool that cannot grow
    // rejects the addition and leaves the tables as they were.
    const uint32_t ri = table.acquireRecord();
    if (ri == kNavNullLink)
        return 0;
    // The record's index has to fit the polygon bits of a reference. With 8 bits and 250 polygons,
    // records 0 to 5 fit, and record 6 would need index 256.
    if (uint64_t(startTile->header->polyCount) + ri >= (uint64_t(1) << m_polyBits))
    {
        ReleaseToPool(table.records, table.freeRecord, ri);
        return 0;
    }
    // Entries 0 and 1 lead from the record to the start and end polygons, 2 from the start polygon
    // to the record and 3 from the end polygon to the record. Indices are held rather than
    // pointers because a later acquire may move the pool.
    uint32_t links[4] = {kNavNullLink, kNavNullLink, kNavNullLink, kNavNullLink};
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i)
        ok = (links[i] = table.acquireLink()) != kNavNullLink;
    if (ok && bidirectional)
        ok = (links[3] = endTable.acquireLink()) != kNavNullLink;
    if (!ok)
    {
        // Entry 3 is taken last, so a failure means that it was not obtained; only the first three
        // can need returning.
        for (int i = 0; i < 3; ++i)
            if (links[i] != kNavNullLink)
                ReleaseToPool(table.links, table.freeLink, links[i]);
        ReleaseToPool(table.records, table.freeRecord, ri);
        return 0;
    }

    dtDynamicOffMeshLink& record = table.records[ri];
    std::memcpy(&record.endPoints[0], start, sizeof(float) * 3);
    std::memcpy(&record.endPoints[3], end, sizeof(float) * 3);
    record.radius = r;
    // A negative value means no override, as in setOffMeshCostOverride.
    record.costOverride = -1.0f;
    record.bidirectional = bidirectional ? 1 : 0;
    record.side = side;
    record.userId = userId;
    std::memcpy(&record.snappedEndPoints[0], ps, sizeof(float) * 3);
    std::memcpy(&record.snappedEndPoints[3], pe, sizeof(float) * 3);
    // Shifting a 32-bit value by 32 or more is undefined, so higher areas get no bit.
    record.areaBit = area < 32 ? 1u << area : 0u;
    record.area = area;
    record.next = table.firstRecord;
    table.firstRecord = ri;

    auto setLink = [](dtLink& link, dtPolyRef target, uint8_t edge, uint8_t linkSide, uint32_t next) {
        link.ref = target;
        link.edge = edge;
        link.side = linkSide;
        link.bmin = 0;
        link.bmax = 0;
        link.next = next;
    };
    // The edge number names the end a link belongs to, 0 for the start and 1 for the end.
    // dynamicLinkEndPoints reads the direction of travel from it.
    setLink(table.links[links[0]], startPoly, 0, kNavNoSide, kNavNullLink);
    setLink(table.links[links[1]], endPoly, 1, kNavNoSide, links[0]);
    record.firstLink = links[1];
    const dtPolyRef ref = polyRefBase(startTile) | (uint32_t(startTile->header->polyCount) + ri);
    setLink(table.links[links[2]], ref, 0, kNavNoSide, table.firstLinks[startIndex]);
    table.firstLinks[startIndex] = links[2];
    if (bidirectional)
    {
        // For a link that crosses a border this stores the way back to the start tile: crossing to
        // side 0 gives 4. When the start tile is erased, purgeDynamicLinksOnSide finds the link by
        // this value.
        setLink(endTable.links[links[3]], ref, 1, uint8_t((side + 4) & 7), endTable.firstLinks[endIndex]);
        endTable.firstLinks[endIndex] = links[3];
    }
    bumpChangeCounter();
    return ref;
}

// Frees a run-time record, its own links and the links its polygons hold to it. A reference that
// names a stored polygon, an erased tile or a record not in use is ignored.
void dtNavMesh::removeDynamicOffMeshLink(dtPolyRef ref)
{
    const dtMeshTile* tile = tileOfRef(ref);
    if (!tile || !tile->header)
        return;
    const int slot = int(tile - m_tiles);
    const uint32_t ip = decodePoly(ref);
    if (ip < uint32_t(tile->header->polyCount))
        return;
    const uint32_t ri = ip - uint32_t(tile->header->polyCount);
    dtDynamicLinkTable& table = m_dynamicLinks[slot];
    if (ri >= uint32_t(table.recordCapacity))
        return;
    // Only a record in use is removed.
    uint32_t* prev = &table.firstRecord;
    int guard = table.recordCapacity;
    while (*prev != kNavNullLink && *prev != ri && guard-- > 0 && *prev < uint32_t(table.recordCapacity))
        prev = &table.records[*prev].next;
    if (*prev != ri)
        return;
    dtDynamicOffMeshLink& record = table.records[ri];
    uint32_t cur = record.firstLink;
    guard = table.linkCapacity;
    while (cur != kNavNullLink && cur < uint32_t(table.linkCapacity) && guard-- > 0)
    {
        const dtPolyRef target = table.links[cur].ref;
        // Read ahead of the release, which overwrites next with the free list.
        const uint32_t next = table.links[cur].next;
        // The end polygon of a one-way link holds no link to the record, and the call then finds
        // nothing to remove.
        unlinkDynamicLinksTo(*this, target, ref);
        ReleaseToPool(table.links, table.freeLink, cur);
        cur = next;
    }
    record.firstLink = kNavNullLink;
    *prev = record.next;
    ReleaseToPool(table.records, table.freeRecord, ri);
    bumpChangeCounter();
}

// Unhooks the polygon links stored with the given side and returns them to the slot's pool.
// eraseTile calls it on the neighbours of the tile it removes, passing the side on which they see
// that tile.
void dtNavMesh::purgeDynamicLinksOnSide(int slot, int side)
{
    if (slot < 0 || slot >= m_maxTiles)
        return;
    dtDynamicLinkTable& t = m_dynamicLinks[slot];
    if (t.polygonCount == 0 || !t.links || !t.firstLinks)
        return;
    auto purgeChain = [&](uint32_t& head) {
        uint32_t* prev = &head;
        uint32_t cur = head;
        int guard = t.linkCapacity;
        while (cur != kNavNullLink && cur < uint32_t(t.linkCapacity) && guard-- > 0)
        {
            dtLink& link = t.links[cur];
            const uint32_t next = link.next;
            if (link.side == uint8_t(side))
            {
                *prev = next;
                link.next = t.freeLink;
                t.freeLink = cur;
            }
            else
                prev = &link.next;
            cur = next;
        }
    };
    // The polygons' chains only: a record's own chain (its links to its two polygons)
    // stays until the record is removed.
    for (int i = 0; i < t.polygonCount; ++i)
        purgeChain(t.firstLinks[i]);
}

// ---------------------------------------------------------------------------
// Linking

void dtNavMesh::linkInternalEdges(dtMeshTile* tile)
{
    const dtPolyRef base = polyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPoly* poly = &tile->polys[i];
        // Reset ahead of the type test so that off-mesh polygons start empty too;
        // linkOffMeshEndsInTile pushes onto their chains next.
        poly->firstLink = kNavNullLink;
        if (poly->type() == kNavPolyTypeOffMesh)
            continue;
        // Links are pushed at the head, so taking the edges backwards leaves the chain in rising
        // edge order.
        for (int j = poly->vertCount - 1; j >= 0; --j)
        {
            const uint16_t nei = poly->neis[j];
            if (nei == 0 || (nei & kNavExternalLink))
                continue;
            const uint32_t idx = allocLink(tile);
            if (idx == kNavNullLink)
                continue;
            dtLink* link = &tile->links[idx];
            link->ref = base | uint32_t(nei - 1);
            link->edge = uint8_t(j);
            link->side = kNavNoSide;
            link->bmin = link->bmax = 0;
            link->next = poly->firstLink;
            poly->firstLink = idx;
        }
    }
}

// Ties the ends of stored connections to ground polygons of the same tile. An end that lies across
// a border carries a side and is left to linkExternalOffMeshEnds. An end with no polygon within
// its radius gets no link.
void dtNavMesh::linkOffMeshEndsInTile(dtMeshTile* tile)
{
    const dtPolyRef base = polyRefBase(tile);
    for (int i = 0; i < tile->header->offMeshConCount; ++i)
    {
        dtOffMeshConnection* con = &tile->offMeshCons[i];
        dtPoly* poly = &tile->polys[con->poly];
        const float ext[3] = {con->rad, tile->header->walkableClimb, con->rad};
        for (int e = 0; e < 2; ++e)
        {
            if (e == 1 && con->side != kNavNoSide)
                continue;
            const float* p = &con->pos[e * 3];
            float nearestPt[3];
            const dtPolyRef ref = findNearestPolyInTile(tile, p, ext, nearestPt);
            if (!ref)
                continue;
            // The search box reaches beyond the radius in its corners, so the distance is tested
            // again as a circle.
            if (vdist2DSqr(p, nearestPt) > sqr(con->rad))
                continue;
            float* v = &tile->verts[poly->verts[e] * 3];
            // Moves the connection's vertex onto the ground in the tile's own data;
            // offMeshEndPoints later returns this position.
            vcopy(v, nearestPt);
            const uint32_t idx = allocLink(tile);
            if (idx == kNavNullLink)
                continue;
            dtLink* link = &tile->links[idx];
            link->ref = ref;
            link->edge = uint8_t(e);
            link->side = kNavNoSide;
            link->bmin = link->bmax = 0;
            link->next = poly->firstLink;
            poly->firstLink = idx;
            // Ground leads onto the connection at its start, and at its end only when bit 0 of
            // flags is set.
            if (e == 0 || (con->flags & 1))
            {
                const uint32_t tidx = allocLink(tile);
                if (tidx == kNavNullLink)
                    continue;
                const uint16_t landPolyIdx = uint16_t(decodePoly(ref));
                dtPoly* landPoly = &tile->polys[landPolyIdx];
                dtLink* back = &tile->links[tidx];
                back->ref = base | uint32_t(con->poly);
                // 0xff stands for no polygon edge: the connection may be entered from anywhere on
                // the polygon.
                back->edge = 0xff;
                back->side = kNavNoSide;
                back->bmin = back->bmax = 0;
                back->next = landPoly->firstLink;
                landPoly->firstLink = tidx;
            }
        }
    }
}

// Links border edges of tile to matching edges of target, in that direction only; insertTile calls
// it again with the roles swapped. When the tile's link pool is used up, the remaining matches are
// left out.
void dtNavMesh::linkExternalEdges(dtMeshTile* tile, dtMeshTile* target, int side)
{
    if (!tile || !target)
        return;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPoly* poly = &tile->polys[i];
        const int nv = poly->vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if (!(poly->neis[j] & kNavExternalLink))
                continue;
            const int dir = int(poly->neis[j] & 0xff);
            if (side != -1 && dir != side)
                continue;
            const float* va = &tile->verts[poly->verts[j] * 3];
            const float* vb = &tile->verts[poly->verts[(j + 1) % nv] * 3];
            dtPolyRef nei[4];
            float neia[4 * 2];
            // The matching edge faces the other way, so the target is searched for the opposite
            // side. An edge gets at most four neighbours from one tile.
            const int nnei = findEdgeNeighbours(va, vb, target, oppositeSide(dir), nei, neia, 4);
            for (int k = 0; k < nnei; ++k)
            {
                const uint32_t idx = allocLink(tile);
                if (idx == kNavNullLink)
                    continue;
                dtLink* link = &tile->links[idx];
                link->ref = nei[k];
                link->edge = uint8_t(j);
                link->side = uint8_t(dir);
                link->bmin = link->bmax = 0;
                link->next = poly->firstLink;
                poly->firstLink = idx;
                if (dir == 0 || dir == 4)
                {
                    // Expresses the shared stretch as fractions of this edge. An edge from z 0 to
                    // 10 that shares 2.5 to 5 gives 0.25 and 0.5, stored as 63 and 127. An edge
                    // wound the other way yields the larger fraction first, hence the swap.
                    float tmin = (neia[k * 2 + 0] - va[2]) / (vb[2] - va[2]);
                    float tmax = (neia[k * 2 + 1] - va[2]) / (vb[2] - va[2]);
                    if (tmin > tmax)
                        std::swap(tmin, tmax);
                    link->bmin = portalByte(tmin);
                    link->bmax = portalByte(tmax);
                }
                else if (dir == 2 || dir == 6)
                {
                    float tmin = (neia[k * 2 + 0] - va[0]) / (vb[0] - va[0]);
                    float tmax = (neia[k * 2 + 1] - va[0]) / (vb[0] - va[0]);
                    if (tmin > tmax)
                        std::swap(tmin, tmax);
                    link->bmin = portalByte(tmin);
                    link->bmax = portalByte(tmax);
                }
            }
        }
    }
}

// Finds polygons of target with a border edge on the same line as va-vb that overlaps it. side is
// the border as the target sees it. ranges receives the shared stretch of each hit in world units
// along the border, so it needs twice capacity entries; further hits are ignored.
int dtNavMesh::findEdgeNeighbours(const float* va, const float* vb, const dtMeshTile* target, int side,
                                  dtPolyRef* refs, float* ranges, int capacity) const
{
    if (!target)
        return 0;
    float amin[2], amax[2];
    edgeSlabEndPoints(va, vb, amin, amax, side);
    const float apos = slabCoord(va, side);
    float bmin[2], bmax[2];
    // Compared as a whole value, so an edge matches only if it is a border edge facing exactly
    // this side.
    const uint16_t m = uint16_t(kNavExternalLink | uint16_t(side));
    const dtPolyRef base = polyRefBase(target);
    int n = 0;
    for (int i = 0; i < target->header->polyCount; ++i)
    {
        const dtPoly* poly = &target->polys[i];
        const int nv = poly->vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if (poly->neis[j] != m)
                continue;
            const float* vc = &target->verts[poly->verts[j] * 3];
            const float* vd = &target->verts[poly->verts[(j + 1) % nv] * 3];
            const float bpos = slabCoord(vc, side);
            if (std::fabs(apos - bpos) > 0.01f)
                continue;
            edgeSlabEndPoints(vc, vd, bmin, bmax, side);
            if (!overlapSlabs(amin, amax, bmin, bmax, 0.01f, target->header->walkableClimb))
                continue;
            if (n < capacity)
            {
                ranges[n * 2 + 0] = std::max(amin[0], bmin[0]);
                ranges[n * 2 + 1] = std::min(amax[0], bmax[0]);
                refs[n] = base | uint32_t(i);
                ++n;
            }
            // A polygon is reported once at most, so its remaining edges are skipped after a
            // match.
            break;
        }
    }
    return n;
}

// Handles connections stored in target whose far end lands in tile. side points from tile to
// target, so a matching connection carries the opposite one. The connection's second vertex is
// moved to the landing point. The forward link is taken from the target's pool and the return
// link, if flagged, from the tile's.
void dtNavMesh::linkExternalOffMeshEnds(dtMeshTile* tile, dtMeshTile* target, int side)
{
    if (!tile || !target)
        return;
    const uint8_t oppositeSideValue = uint8_t((side + 4) & 7);
    const dtPolyRef targetBase = polyRefBase(target);
    for (int i = 0; i < target->header->offMeshConCount; ++i)
    {
        dtOffMeshConnection* con = &target->offMeshCons[i];
        if (con->side != oppositeSideValue)
            continue;
        dtPoly* targetPoly = &target->polys[con->poly];
        const float ext[3] = {con->rad, target->header->walkableClimb, con->rad};
        const float* p = &con->pos[3];
        float nearestPt[3];
        const dtPolyRef ref = findNearestPolyInTile(tile, p, ext, nearestPt);
        if (!ref)
            continue;
        if (vdist2DSqr(p, nearestPt) > sqr(con->rad))
            continue;
        float* v = &target->verts[targetPoly->verts[1] * 3];
        vcopy(v, nearestPt);
        const uint32_t idx = allocLink(target);
        if (idx != kNavNullLink)
        {
            dtLink* link = &target->links[idx];
            link->ref = ref;
            link->edge = 1;
            link->side = oppositeSideValue;
            link->bmin = link->bmax = 0;
            link->next = targetPoly->firstLink;
            targetPoly->firstLink = idx;
        }
        if (con->flags & 1)
        {
            const uint32_t tidx = allocLink(tile);
            if (tidx != kNavNullLink)
            {
                const uint16_t landPolyIdx = uint16_t(decodePoly(ref));
                dtPoly* landPoly = &tile->polys[landPolyIdx];
                dtLink* link = &tile->links[tidx];
                link->ref = targetBase | uint32_t(con->poly);
                link->edge = 0xff;
                link->side = uint8_t(side == -1 ? 0xff : side);
                link->bmin = link->bmax = 0;
                link->next = landPoly->firstLink;
                landPoly->firstLink = tidx;
            }
        }
    }
}

// Removes from tile the links that lead into the target's slot and returns them to the tile's
// pool. Links marked kNavNoSide are passed over. Only the slot number is compared, so this has to
// run before another tile takes the slot.
void dtNavMesh::unlinkExternalEdges(dtMeshTile* tile, dtMeshTile* target)
{
    if (!tile || !target)
        return;
    const uint32_t targetSlot = uint32_t(target - m_tiles);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPoly* poly = &tile->polys[i];
        uint32_t j = poly->firstLink;
        // Holds the last link that was kept. It does not move on after a removal, so several
        // removed links in a row are bridged correctly.
        uint32_t pj = kNavNullLink;
        while (j != kNavNullLink)
        {
            if (tile->links[j].side != kNavNoSide && decodeSlot(tile->links[j].ref) == targetSlot)
            {
                const uint32_t nj = tile->links[j].next;
                if (pj == kNavNullLink)
                    poly->firstLink = nj;
                else
                    tile->links[pj].next = nj;
                freeLink(tile, j);
                j = nj;
            }
            else
            {
                pj = j;
                j = tile->links[j].next;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Visits

void dtNavMesh::visitPolysInTile(const dtMeshTile* tile, const float* center, const float* halfExtents,
                                 dtQueryCallback& callback) const
{
    // Polygons are chosen by bounding box, so the callback can receive some that do not themselves
    // touch the query box.
    VisitBatch batch(tile, callback);
    const float qmin[3] = {center[0] - halfExtents[0], center[1] - halfExtents[1], center[2] - halfExtents[2]};
    const float qmax[3] = {center[0] + halfExtents[0], center[1] + halfExtents[1], center[2] + halfExtents[2]};
    const dtPolyRef base = polyRefBase(tile);
    if (tile->bvTree)
    {
        const dtBVNode* node = &tile->bvTree[0];
        const dtBVNode* end = &tile->bvTree[tile->header->bvNodeCount];
        const float* tbmin = tile->header->bmin;
        const float* tbmax = tile->header->bmax;
        const float qfac = tile->header->bvQuantFactor;
        uint16_t bmin[3], bmax[3];
        for (int a = 0; a < 3; ++a)
        {
            // Limited to the tile's bounds first, so the distance from tbmin cannot be negative.
            const float mn = std::min(std::max(qmin[a], tbmin[a]), tbmax[a]) - tbmin[a];
            const float mx = std::min(std::max(qmax[a], tbmin[a]), tbmax[a]) - tbmin[a];
            // Rounds the box outwards on the quantised grid: a lower value of 7.9 becomes 7 and
            // then 6, an upper value of 8.2 becomes 9. The query can grow by this but not shrink.
            bmin[a] = uint16_t(clampToInt(qfac * mn, 0, 0xffff) & 0xfffe);
            bmax[a] = uint16_t(clampToInt(qfac * mx + 1, 0, 0xffff) | 1);
        }
        while (node < end)
        {
            const bool overlap = bmin[0] <= node->bmax[0] && bmax[0] >= node->bmin[0] && bmin[1] <= node->bmax[1] &&
                                 bmax[1] >= node->bmin[1] && bmin[2] <= node->bmax[2] && bmax[2] >= node->bmin[2];
            const bool leaf = node->i >= 0;
            if (leaf && overlap)
                batch.add(base | uint32_t(node->i), &tile->polys[node->i]);
            // An inner node that misses the box skips its subtree by the stored distance; in the
            // other cases the next node in the array follows. validateTileData has made sure that
            // a skip goes no further than the end.
            if (overlap || leaf)
                ++node;
            else
                node += -node->i;
        }
    }
    else
    {
        for (int i = 0; i < tile->header->polyCount; ++i)
        {
            const dtPoly* p = &tile->polys[i];
            if (p->type() == kNavPolyTypeOffMesh)
                continue;
            float bmin[3], bmax[3];
            const float* v = &tile->verts[p->verts[0] * 3];
            vcopy(bmin, v);
            vcopy(bmax, v);
            for (int j = 1; j < p->vertCount; ++j)
            {
                v = &tile->verts[p->verts[j] * 3];
                for (int a = 0; a < 3; ++a)
                {
                    bmin[a] = std::min(bmin[a], v[a]);
                    bmax[a] = std::max(bmax[a], v[a]);
                }
            }
            if (qmin[0] <= bmax[0] && qmax[0] >= bmin[0] && qmin[1] <= bmax[1] && qmax[1] >= bmin[1] &&
                qmin[2] <= bmax[2] && qmax[2] >= bmin[2])
                batch.add(base | uint32_t(i), p);
        }
    }
    batch.flush();
}

// Visits the tiles whose cells the box covers and leaves the polygon test to visitPolysInTile. An
// empty mesh counts as success without a callback. Otherwise the callback may run several times,
// and one batch holds polygons of a single tile.
dtStatus dtNavMesh::visitPolysInBox(const float* center, const float* halfExtents, dtQueryCallback& callback) const
{
    if (!m_tiles)
        return QUERY_SUCCESS;
    const float bmin[3] = {center[0] - halfExtents[0], center[1] - halfExtents[1], center[2] - halfExtents[2]};
    const float bmax[3] = {center[0] + halfExtents[0], center[1] + halfExtents[1], center[2] + halfExtents[2]};
    int minx, miny, maxx, maxy;
    cellOfPosition(bmin, minx, miny);
    cellOfPosition(bmax, maxx, maxy);
    // Limits the loops to the cell range that tiles have occupied, so a huge box does not step
    // through endless empty cells.
    minx = std::max(minx, m_cellMin[0]);
    miny = std::max(miny, m_cellMin[1]);
    maxx = std::min(maxx, m_cellMax[0]);
    maxy = std::min(maxy, m_cellMax[1]);
    if (minx > maxx || miny > maxy)
        return QUERY_SUCCESS;
    // A box over more cells than there are slots (tiles scattered far apart, or a tile
    // size far below the box) walks the occupied slots instead of the cells.
    const int64_t cellCount = (int64_t(maxx) - minx + 1) * (int64_t(maxy) - miny + 1);
    // With 10 slots the limit is 56 cells, so a range of 8 by 8 already goes through the slots.
    if (cellCount > 4 * int64_t(m_maxTiles) + 16)
    {
        for (int i = 0; i < m_maxTiles; ++i)
        {
            const dtMeshTile* tile = &m_tiles[i];
            if (tile->header && tile->header->x >= minx && tile->header->x <= maxx && tile->header->y >= miny &&
                tile->header->y <= maxy)
                visitPolysInTile(tile, center, halfExtents, callback);
        }
        return QUERY_SUCCESS;
    }
    const dtMeshTile* neis[kMaxNeighbourTiles];
    for (int y = miny; y <= maxy; ++y)
    {
        for (int x = minx; x <= maxx; ++x)
        {
            const int nneis = std::min(kMaxNeighbourTiles, tilesInCell(x, y, neis, kMaxNeighbourTiles));
            for (int j = 0; j < nneis; ++j)
                visitPolysInTile(neis[j], center, halfExtents, callback);
        }
    }
    return QUERY_SUCCESS;
}

// The box selects candidates and the nearest surface point decides between them. When nothing
// meets the box the result is 0 and nearestPoint is set to the origin, so the reference must be
// tested before the point is used.
dtPolyRef dtNavMesh::findNearestPolyInTile(const dtMeshTile* tile, const float* center, const float* halfExtents,
                                           float* nearestPoint) const
{
    TileNearestQuery query(this, center);
    visitPolysInTile(tile, center, halfExtents, query);
    if (nearestPoint)
        vcopy(nearestPoint, query.nearestPoint());
    return query.nearestRef();
}

void dtNavMesh::closestPointInPoly(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const
{
    // Tiles with this flag use the polygon itself, split into a fan around its first vertex: a
    // pentagon gives 3 triangles. Other tiles use their detail triangles.
    if (tile->header->flags & kNavTileHeightMesh)
    {
        float best = kNavFloatMax;
        closest[0] = closest[1] = closest[2] = kNavFloatMax;
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        for (int k = 1; k + 1 < poly->vertCount; ++k)
        {
            const float* v1 = &tile->verts[poly->verts[k] * 3];
            const float* v2 = &tile->verts[poly->verts[k + 1] * 3];
            float pt[3];
            closestPointOnTriangle(pt, pos, v0, v1, v2);
            const float d = vdistSqr(pos, pt);
            if (d < best)
            {
                vcopy(closest, pt);
                best = d;
            }
        }
        return;
    }
    // Detail entries run parallel to the polygons, so the polygon's place in its array is also the
    // index of its detail entry.
    const uint32_t ip = uint32_t(poly - tile->polys);
    if (ip >= uint32_t(tile->header->detailMeshCount))
        return;
    const dtPolyDetail* pd = &tile->detailMeshes[ip];
    float best = kNavFloatMax;
    for (int j = 0; j < pd->triCount; ++j)
    {
        const float* v[3];
        detailTriangleVertices(tile, poly, *pd, j, v);
        float pt[3];
        closestPointOnTriangle(pt, pos, v[0], v[1], v[2]);
        const float d = vdistSqr(pos, pt);
        if (d < best)
        {
            vcopy(closest, pt);
            best = d;
        }
    }
}

// ---------------------------------------------------------------------------
// Off-mesh connection accessors

dtStatus dtNavMesh::offMeshEndPoints(dtPolyRef prevRef, dtPolyRef ref, float* startPos, float* endPos) const
{
    int slot, record;
    if (decodeDynamicRef(ref, slot, record))
    {
        const dtDynamicOffMeshLink* r = dynamicOffMeshLinkOf(ref);
        if (!r)
            return QUERY_FAILURE;
        return dynamicLinkEndPoints(prevRef, r, slot, startPos, endPos);
    }
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(tileAndPolyOfRef(ref, &tile, &poly)) || poly->type() != kNavPolyTypeOffMesh)
        return QUERY_FAILURE;
    // The link with edge 0 leads to the polygon at the start. Coming from a different polygon
    // means travelling from the end, so the points are swapped. Without such a link the stored
    // order is kept.
    int idx0 = 0, idx1 = 1;
    for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
    {
        if (tile->links[i].edge == 0)
        {
            if (tile->links[i].ref != prevRef)
            {
                idx0 = 1;
                idx1 = 0;
            }
            break;
        }
    }
    vcopy(startPos, &tile->verts[poly->verts[idx0] * 3]);
    vcopy(endPos, &tile->verts[poly->verts[idx1] * 3]);
    return QUERY_SUCCESS;
}

// The link to prevRef shows by its edge number at which end travel begins. Unlike with stored
// connections, a prevRef the record does not link to is a failure. The points returned are the
// snapped ones, not those given to addDynamicOffMeshLink.
dtStatus dtNavMesh::dynamicLinkEndPoints(dtPolyRef prevRef, const dtDynamicOffMeshLink* record, int slot,
                                         float* startPos, float* endPos) const
{
    const dtDynamicLinkTable& t = m_dynamicLinks[slot];
    int guard = t.linkCapacity;
    for (uint32_t i = record->firstLink; i != kNavNullLink && i < uint32_t(t.linkCapacity) && guard-- > 0;
         i = t.links[i].next)
    {
        const dtLink& link = t.links[i];
        if (link.ref != prevRef)
            continue;
        if (link.edge == 0)
        {
            vcopy(startPos, &record->snappedEndPoints[0]);
            vcopy(endPos, &record->snappedEndPoints[3]);
            return QUERY_SUCCESS;
        }
        if (link.edge == 1)
        {
            vcopy(startPos, &record->snappedEndPoints[3]);
            vcopy(endPos, &record->snappedEndPoints[0]);
            return QUERY_SUCCESS;
        }
        return QUERY_FAILURE;
    }
    return QUERY_FAILURE;
}

// Finds a stored connection by its place in the run of off-mesh polygons. References to run-time
// records fail, since tileAndPolyOfRef rejects them. con and poly may each be null.
bool dtNavMesh::offMeshConnectionOfRef(dtPolyRef ref, const dtOffMeshConnection** con, const dtPoly** poly) const
{
    const dtMeshTile* tile;
    const dtPoly* p;
    if (dtStatusFailed(tileAndPolyOfRef(ref, &tile, &p)) || p->type() != kNavPolyTypeOffMesh)
        return false;
    const int idx = int(p - tile->polys) - tile->header->offMeshBase;
    if (idx < 0 || idx >= tile->header->offMeshConCount)
        return false;
    if (con)
        *con = &tile->offMeshCons[idx];
    if (poly)
        *poly = p;
    return true;
}

// Serves stored connections only; a run-time link receives its id when it is added. The change
// counter is left alone.
dtStatus dtNavMesh::setOffMeshUserId(dtPolyRef ref, uint32_t userId)
{
    const dtOffMeshConnection* con;
    if (!offMeshConnectionOfRef(ref, &con, nullptr))
        return QUERY_FAILURE;
    const_cast<dtOffMeshConnection*>(con)->userId = userId;
    return QUERY_SUCCESS;
}

// Only the value 1 switches the connection on. That sets the flags to the single bit of the
// polygon's area, so any other bits held before are not brought back. Run-time links are refused.
dtStatus dtNavMesh::setOffMeshActive(dtPolyRef ref, int active)
{
    const dtOffMeshConnection* con;
    const dtPoly* poly;
    if (!offMeshConnectionOfRef(ref, &con, &poly))
        return QUERY_FAILURE;
    const_cast<dtPoly*>(poly)->flags = active == 1 ? (1u << poly->area()) : 0;
    bumpChangeCounter();
    return QUERY_SUCCESS;
}

dtStatus dtNavMesh::setOffMeshCostOverride(dtPolyRef ref, float cost)
{
    // Negative costs and NaN both fail the comparison and are stored as -1, meaning no override.
    // Zero is kept as a real cost.
    const float value = cost >= 0 ? cost : -1.0f;
    if (const dtDynamicOffMeshLink* r = dynamicOffMeshLinkOf(ref))
        const_cast<dtDynamicOffMeshLink*>(r)->costOverride = value;
    else
    {
        const dtOffMeshConnection* con;
        if (!offMeshConnectionOfRef(ref, &con, nullptr))
            return QUERY_FAILURE;
        const_cast<dtOffMeshConnection*>(con)->costOverride = value;
    }
    bumpChangeCounter();
    return QUERY_SUCCESS;
}

// Looks among run-time records first and then among stored connections. userId is written only on
// success.
dtStatus dtNavMesh::offMeshUserId(dtPolyRef ref, uint32_t* userId) const
{
    if (const dtDynamicOffMeshLink* r = dynamicOffMeshLinkOf(ref))
    {
        *userId = r->userId;
        return QUERY_SUCCESS;
    }
    const dtOffMeshConnection* con;
    if (!offMeshConnectionOfRef(ref, &con, nullptr))
        return QUERY_FAILURE;
    *userId = con->userId;
    return QUERY_SUCCESS;
}

// Gives the position within the tile's stored connections, or -1 for a reference that does not
// name one, run-time links included.
int dtNavMesh::offMeshConnectionIndex(dtPolyRef ref) const
{
    const dtMeshTile* tile;
    const dtPoly* p;
    if (dtStatusFailed(tileAndPolyOfRef(ref, &tile, &p)) || p->type() != kNavPolyTypeOffMesh)
        return -1;
    const int idx = int(p - tile->polys) - tile->header->offMeshBase;
    return idx >= 0 && idx < tile->header->offMeshConCount ? idx : -1;
}

// Tells whether a polygon still leads to a run-time record. Only that pairing is looked up: if
// recordRef is not a record, or polyRef is one itself, the answer is true without a search.
bool dtNavMesh::hasDynamicLinkTo(dtPolyRef polyRef, dtPolyRef recordRef) const
{
    int slot, record;
    if (!decodeDynamicRef(recordRef, slot, record))
        return true;
    if (decodeDynamicRef(polyRef, slot, record))
        return true;
    const dtMeshTile* tile = tileOfRef(polyRef);
    if (!tile)
        return false;
    int guard = m_dynamicLinks[tile - m_tiles].linkCapacity;
    for (const dtLink* l = firstDynamicLink(tile, polyRef); l && guard-- > 0; l = nextDynamicLink(tile, l))
    {
        if (l->ref == recordRef)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Geometry

void closestPointOnTriangle(float* closest, const float* p, const float* a, const float* b, const float* c)
{
    // Finds the part of the triangle nearest to the point, trying corners and edges before the
    // interior. d1 to d6 are the point's offsets from the three corners, measured along ab and ac.
    // The tests build on each other: the final step assumes that the earlier regions have already
    // returned.
    float ab[3], ac[3], ap[3];
    vsub(ab, b, a);
    vsub(ac, c, a);
    vsub(ap, p, a);
    const float d1 = vdot(ab, ap);
    const float d2 = vdot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        vcopy(closest, a);
        return;
    }
    float bp[3];
    vsub(bp, p, b);
    const float d3 = vdot(ab, bp);
    const float d4 = vdot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        vcopy(closest, b);
        return;
    }
    // vc, vb and va are proportional to the weights of corners c, b and a; one that is not
    // positive puts the point beyond the opposite edge. With a (0,0,0), b (2,0,0), c (0,0,2) and p
    // (1,1,-1), d1 is 2, d3 is -2 and vc is -8, so v is 0.5 and the result (1,0,0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        const float v = d1 / (d1 - d3);
        for (int i = 0; i < 3; ++i)
            closest[i] = a[i] + v * ab[i];
        return;
    }
    float cp[3];
    vsub(cp, p, c);
    const float d5 = vdot(ab, cp);
    const float d6 = vdot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        vcopy(closest, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        const float w = d2 / (d2 - d6);
        for (int i = 0; i < 3; ++i)
            closest[i] = a[i] + w * ac[i];
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        for (int i = 0; i < 3; ++i)
            closest[i] = b[i] + w * (c[i] - b[i]);
        return;
    }
    // The three values are scaled to add up to 1. The weight of a needs no term of its own, as the
    // point is built outwards from a.
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom;
    const float w = vc * denom;
    for (int i = 0; i < 3; ++i)
        closest[i] = a[i] + ab[i] * v + ac[i] * w;
}

bool clipSegmentToPolygon2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
                            float& tmax, int& segMin, int& segMax)
{
    // Cuts a segment against a convex polygon on the xz plane. Entering edges raise tmin and
    // leaving edges lower tmax; once they pass each other the segment misses. For corners (0,0),
    // (0,2), (2,2), (2,0) in x and z, the segment from (-1,1) to (3,1) gives 0.25 and 0.75, with
    // segMin 0 and segMax 2.
    const float eps = 1e-8f;
    tmin = 0;
    tmax = 1;
    // Edges are named by their first vertex. On success, -1 means that no edge cut that end, so
    // the segment starts or ends within the polygon.
    segMin = -1;
    segMax = -1;
    float dir[3];
    vsub(dir, p1, p0);
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        float edge[3], diff[3];
        vsub(edge, &verts[i * 3], &verts[j * 3]);
        vsub(diff, p0, &verts[j * 3]);
        const float n = vperp2D(edge, diff);
        const float d = vperp2D(dir, edge);
        // A segment parallel to the edge lies wholly on one side of it: outside means a miss,
        // inside leaves the limits as they are. Skipping it also avoids dividing by almost zero.
        if (std::fabs(d) < eps)
        {
            if (n < 0)
                return false;
            continue;
        }
        const float t = n / d;
        if (d < 0)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else
        {
            if (t < tmax)
            {
                tmax = t;
                segMax = j;
                if (tmax < tmin)
                    return false;
            }
        }
    }
    return true;
}

// Returns the squared distance on the xz plane, with t giving the nearest point as 0 at p and 1 at
// q. From p (0,0) to q (10,0), the point (3,4) gives t = 0.3 and 16. If p and q coincide, t stays
// 0 and the distance to p results.
float distanceToSegment2DSqr(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0];
    const float pqz = q[2] - p[2];
    float dx = pt[0] - p[0];
    float dz = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx + pqz * dz;
    if (d > 0)
        t /= d;
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    dx = p[0] + t * pqx - pt[0];
    dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}

// Finds the point's weights on the xz plane and applies them to the corner heights. u belongs to c
// and v to b: heights 0, 1 and 2 at a, b and c with u 0.5 and v 0.25 give 1.25. h is left
// unchanged when the result is false.
bool triangleHeightAt(const float* p, const float* a, const float* b, const float* c, float& h)
{
    float v0[3], v1[3], v2[3];
    vsub(v0, c, a);
    vsub(v1, b, a);
    vsub(v2, p, a);
    const float dot00 = v0[0] * v0[0] + v0[2] * v0[2];
    const float dot01 = v0[0] * v1[0] + v0[2] * v1[2];
    const float dot02 = v0[0] * v2[0] + v0[2] * v2[2];
    const float dot11 = v1[0] * v1[0] + v1[2] * v1[2];
    const float dot12 = v1[0] * v2[0] + v1[2] * v2[2];
    const float denom = dot00 * dot11 - dot01 * dot01;
    // Zero means that the triangle covers no area seen from above, as a vertical one does, so it
    // has no single height at a point.
    if (denom == 0.0f)
        return false;
    const float invDenom = 1.0f / denom;
    const float u = (dot11 * dot02 - dot01 * dot12) * invDenom;
    const float v = (dot00 * dot12 - dot01 * dot02) * invDenom;
    const float eps = 1e-4f;
    // The tolerance lets a point on an edge shared by two triangles be found in spite of rounding.
    if (u >= -eps && v >= -eps && (u + v) <= 1 + eps)
    {
        h = a[1] + v0[1] * u + v1[1] * v;
        return true;
    }
    return false;
}

// The point must lie on the inner side of each edge, or on the edge itself. Vertices have to run
// as in (0,0), (0,2), (2,2), (2,0) in x and z; in the reverse order interior points would be
// rejected.
bool isInsideConvexPolygon2D(const float* pt, const float* verts, int nverts)
{
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if ((vi[2] - vj[2]) * (pt[0] - vj[0]) < (vi[0] - vj[0]) * (pt[2] - vj[2]))
            return false;
    }
    return true;
}

// Joins an inside test, made by counting edge crossings, with the distance to each edge. ed and et
// need nverts entries, and entry j belongs to the edge that starts at vertex j. The count works
// for either winding, unlike isInsideConvexPolygon2D.
bool distanceToPolygonEdges2D(const float* pt, const float* verts, int nverts, float* ed, float* et)
{
    bool c = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        // The first condition holds only when the edge's ends lie on different sides of the point
        // in z, so the division that follows cannot be by zero.
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
            (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            c = !c;
        ed[j] = distanceToSegment2DSqr(pt, vj, vi, et[j]);
    }
    return c;
}

// The axis need not have unit length; the range is then scaled by its length. At least one vertex
// is required.
void projectPolygonOnAxis2D(const float* axis, const float* poly, int npoly, float& rmin, float& rmax)
{
    rmin = rmax = axis[0] * poly[0] + axis[2] * poly[2];
    for (int i = 1; i < npoly; ++i)
    {
        const float d = axis[0] * poly[i * 3] + axis[2] * poly[i * 3 + 2];
        rmin = std::min(rmin, d);
        rmax = std::max(rmax, d);
    }
}

// Convex shapes that lie apart have a separating line along an edge of one of them, so the edge
// normals of both polygons are tried. One normal on which the projections do not overlap settles
// it.
bool convexPolygonsOverlap2D(const float* polya, int npolya, const float* polyb, int npolyb)
{
    const float eps = 1e-4f;
    auto separated = [&](const float* poly, int npoly) {
        for (int i = 0, j = npoly - 1; i < npoly; j = i++)
        {
            const float* va = &poly[j * 3];
            const float* vb = &poly[i * 3];
            const float n[3] = {vb[2] - va[2], 0, -(vb[0] - va[0])};
            float amin, amax, bmin, bmax;
            projectPolygonOnAxis2D(n, polya, npolya, amin, amax);
            projectPolygonOnAxis2D(n, polyb, npolyb, bmin, bmax);
            // The tolerance counts shapes that merely touch as apart: ranges 0 to 1 and 1 to 2 do
            // not overlap, because 1 - 0.0001 is not above 1.
            if (!((amin + eps) < bmax && (amax - eps) > bmin))
                return true;
        }
        return false;
    };
    return !separated(polya, npolya) && !separated(polyb, npolyb);
}

// Tells beyond which side of a box a point lies on the xz plane, in the numbering of sideOffset,
// or 0xff for inside. The upper bounds belong to the neighbour: in a box from 0 to 32, x = 32
// gives side 0. The point (40, -1) sets XP and ZM and gives 7, which sideOffset turns into the
// step (1, -1).
uint8_t classifyOffMeshPoint(const float* pt, const float* bmin, const float* bmax)
{
    enum
    {
        XP = 1 << 0,
        ZP = 1 << 1,
        XM = 1 << 2,
        ZM = 1 << 3
    };
    unsigned outcode = 0;
    outcode |= (pt[0] >= bmax[0]) ? XP : 0;
    outcode |= (pt[2] >= bmax[2]) ? ZP : 0;
    outcode |= (pt[0] < bmin[0]) ? XM : 0;
    outcode |= (pt[2] < bmin[2]) ? ZM : 0;
    switch (outcode)
    {
    case XP: return 0;
    case XP | ZP: return 1;
    case ZP: return 2;
    case XM | ZP: return 3;
    case XM: return 4;
    case XM | ZM: return 5;
    case ZM: return 6;
    case XP | ZM: return 7;
    }
    return 0xff;
}
