/*
 * Cuts obstacle volumes out of the baked navigation tiles at run time. Update takes fresh
 * snapshots of the obstacles that ask for it and notes the boxes they left; RebuildTiles then
 * reloads the touched tiles from the baked bytes and cuts the obstacles overlapping them in again,
 * so cuts never pile up on earlier cuts. For one tile, CarveTile turns the obstacles into convex
 * hulls, lets the polygon builder apply them, and swaps in the block written by
 * BuildCarvedTileData. Hulls and builder work relative to the tile's centre, and all three
 * functions must compute that centre alike.
 */
#include "runtime/navigation/NavMeshCarving.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/navigation/NavMeshAsset.h"
#include "runtime/navigation/NavMeshObstacle.h"
#include "runtime/navigation/NavMeshSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kBevelCosine = 0.9848077f; // cos 10°
constexpr float kBorderTolerance = 0.01f;

AABB BoxOf(const Vector3f& min, const Vector3f& max)
{
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

bool Overlaps(const Vector3f& amin, const Vector3f& amax, const Vector3f& bmin, const Vector3f& bmax)
{
    return IntersectAABBAABB(BoxOf(amin, amax), BoxOf(bmin, bmax));
}

// The matrix is stored column by column: columns 0 to 2 are the obstacle's axes with their scale,
// column 3 its translation.
Vector3f Column(const float* m, int column)
{
    return Vector3f(m[column * 4], m[column * 4 + 1], m[column * 4 + 2]);
}

// A point x lies inside when n · x + d is at most 0 for every plane. Planes beyond the array's
// capacity are dropped silently; BuildCarveHull needs six for the slabs and up to six more for the
// bevels.
void AddPlane(CarveHull& hull, float nx, float ny, float nz, float d)
{
    if (hull.planeCount >= CarveHull::kMaxPlanes)
        return;
    float* p = hull.planes[hull.planeCount++];
    p[0] = nx;
    p[1] = ny;
    p[2] = nz;
    p[3] = d;
}

// Both x (or both z) of the edge within the tolerance of the border value.
bool Near(float a, float b, float border)
{
    return std::max(std::fabs(a - border), std::fabs(b - border)) < kBorderTolerance;
}

// Tells which tile border an edge lies on, from both its position and its direction, so an edge
// running the other way along the same border gets no code. For a tile from 0 to 2 the edge (0,0)
// to (0,2) in x and z runs towards +z at the minimum x and gives 0x8004; (0,2) to (2,2) gives
// 0x8002. Zero means an edge with nothing beyond it.
uint16_t BorderCode(const float* a, const float* b, const dtMeshHeader& h)
{
    if (b[2] - a[2] < 0 && Near(a[0], b[0], h.bmax[0]))
        return 0x8000;
    if (b[0] - a[0] > 0 && Near(a[2], b[2], h.bmax[2]))
        return 0x8002;
    if (b[2] - a[2] > 0 && Near(a[0], b[0], h.bmin[0]))
        return 0x8004;
    if (b[0] - a[0] < 0 && Near(a[2], b[2], h.bmin[2]))
        return 0x8006;
    return 0;
}
} // namespace

// ---------------------------------------------------------------------------
// Records

void NavMeshCarving::AddObstacle(NavMeshObstacle& owner, int& handle)
{
    // The handle is the record's index. The record keeps a plain pointer to its owner, which
    // Update dereferences, so the owner must be removed before it dies.
    handle = int(m_Records.size());
    CarveObstacleRecord record;
    // Zeroing also clears the carved flag, which keeps the obstacle out of every tile until Update
    // has taken its first snapshot.
    std::memset(&record, 0, sizeof record);
    record.owner = &owner;
    m_Records.push_back(record);
}

void NavMeshCarving::RemoveObstacle(int& handle)
{
    if (handle < 0 || handle >= int(m_Records.size()))
    {
        handle = -1;
        return;
    }
    const CarveObstacleRecord& record = m_Records[size_t(handle)];
    // The area it had cut must be restored, so its box is queued for the next Update. This has to
    // happen before the slot is overwritten below, since record refers to that slot.
    if (record.carved)
        m_Dirty.push_back(Box{record.boundsMin, record.boundsMax});
    if (handle != int(m_Records.size()) - 1)
    {
        // The last record fills the gap, and its owner must learn the new index. With five
        // records, removing handle 1 moves record 4 to slot 1 and sets that owner's handle to 1.
        m_Records[size_t(handle)] = m_Records.back();
        m_Records[size_t(handle)].owner->CarvingHandle() = handle;
    }
    m_Records.pop_back();
    handle = -1;
}

bool NavMeshCarving::Update()
{
    NavMeshSettings* settings = GetNavMeshSettings();
    NavMesh* asset = settings ? settings->GetNavMeshAsset() : nullptr;
    dtNavMesh* mesh = asset ? asset->GetNavMesh() : nullptr;
    // Without a live mesh nothing is consumed: queued boxes and records wait for a later call.
    if (!mesh)
        return false;
    m_Changed.clear();
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        CarveObstacleRecord& record = m_Records[i];
        if (!record.owner->NeedsCarving())
            continue;
        // The old bounds are queued before the snapshot replaces them, otherwise tiles the
        // obstacle has moved away from would keep their hole.
        if (record.carved)
            m_Dirty.push_back(Box{record.boundsMin, record.boundsMax});
        record.owner->Snapshot(record.matrix, record.halfExtents);
        // The local box is centred on the origin, so its transformed corners give the world
        // bounds. They decide which tiles are touched and later limit the bevel planes.
        const AABB world = TransformAABBByCorners(AABB(Vector3f(0, 0, 0), record.halfExtents), Matrix4x4f(record.matrix));
        record.boundsMin = world.m_Center - world.m_Extent;
        record.boundsMax = world.m_Center + world.m_Extent;
        record.carved = true;
        m_Changed.push_back(int(i));
    }
    if (m_Changed.empty() && m_Dirty.empty())
        return false;
    return RebuildTiles(*mesh, asset->GetMeshData());
}

// Gathers all carved obstacles that touch the tile, not just the changed ones: reloading the baked
// tile wipes out every earlier cut, so the unmoved neighbours must be cut again too.
void NavMeshCarving::CollectObstacles(const Box& tileBox, std::vector<CarveObstacle>& out) const
{
    out.clear();
    for (const CarveObstacleRecord& record : m_Records)
    {
        if (!record.carved || !Overlaps(record.boundsMin, record.boundsMax, tileBox.min, tileBox.max))
            continue;
        CarveObstacle obstacle;
        std::memcpy(obstacle.matrix, record.matrix, sizeof obstacle.matrix);
        obstacle.halfExtents = record.halfExtents;
        obstacle.boundsMin = record.boundsMin;
        obstacle.boundsMax = record.boundsMax;
        out.push_back(obstacle);
    }
    // Translation x, then z, then y; then the larger extents first: the result does not
    // depend on the order the obstacles registered in.
    std::sort(out.begin(), out.end(), [](const CarveObstacle& a, const CarveObstacle& b) {
        if (a.matrix[12] != b.matrix[12])
            return a.matrix[12] < b.matrix[12];
        if (a.matrix[14] != b.matrix[14])
            return a.matrix[14] < b.matrix[14];
        if (a.matrix[13] != b.matrix[13])
            return a.matrix[13] < b.matrix[13];
        return SqrMagnitude(a.halfExtents) > SqrMagnitude(b.halfExtents);
    });
}

// Returns whether at least one tile was reloaded. A tile merely restored to its baked state counts
// as well, because the mesh has changed either way.
bool NavMeshCarving::RebuildTiles(dtNavMesh& mesh, const std::vector<uint8_t>& tileSet)
{
    int count = 0;
    // Each reload reads its slot's record directly (walking the records before it for
    // every slot cost the square of the tile count).
    std::vector<size_t> records;
    dtNavMesh::tileSetRecordOffsets(tileSet.data(), tileSet.size(), records);
    // Offsets are looked up by slot number; a slot beyond the list gets offset 0.
    auto record = [&](int slot) { return size_t(slot) < records.size() ? records[size_t(slot)] : size_t(0); };
    for (int i = 0; i < mesh.tileCount(); ++i)
    {
        const dtMeshTile* tile = mesh.tileInSlot(i);
        if (!tile->header)
            continue;
        const dtMeshHeader& h = *tile->header;
        const float r = h.walkableRadius;
        // An obstacle beside the tile can still cut into it, because its hull is widened by the
        // agent radius. With a radius of 0.5 and a tile starting at x = 0, an obstacle ending at x
        // = -0.3 still counts.
        const Box tileBox{Vector3f(h.bmin[0] - r, h.bmin[1], h.bmin[2] - r),
                          Vector3f(h.bmax[0] + r, h.bmax[1] + r, h.bmax[2] + r)};
        bool changed = false;
        for (int index : m_Changed)
        {
            const CarveObstacleRecord& record = m_Records[size_t(index)];
            if (Overlaps(record.boundsMin, record.boundsMax, tileBox.min, tileBox.max))
            {
                changed = true;
                break;
            }
        }
        bool dirty = false;
        if (!changed)
            for (const Box& box : m_Dirty)
                if (Overlaps(box.min, box.max, tileBox.min, tileBox.max))
                {
                    dirty = true;
                    break;
                }
        if (!changed && !dirty)
            continue;
        CollectObstacles(tileBox, m_TileObstacles);
        // Carving has to start from the uncut geometry. If the reload fails, the slot is skipped
        // and not counted.
        if (dtStatusFailed(mesh.reloadTileFromSet(tileSet.data(), tileSet.size(), i, record(i))))
            continue;
        ++count;
        // A carved tile the mesh refuses leaves the slot empty: the baked tile comes back.
        if (!m_TileObstacles.empty() && !CarveTile(mesh, i, m_TileObstacles) && !mesh.tileInSlot(i)->header)
            mesh.reloadTileFromSet(tileSet.data(), tileSet.size(), i, record(i));
    }
    // One box may touch several tiles, so the list can be emptied only after all slots have been
    // visited.
    m_Dirty.clear();
    return count > 0;
}

// ---------------------------------------------------------------------------
// One tile

bool BuildCarveHull(const CarveObstacle& o, const dtMeshHeader& header, CarveHull& hull)
{
    hull.planeCount = 0;
    const Vector3f c((header.bmin[0] + header.bmax[0]) * 0.5f, (header.bmin[1] + header.bmax[1]) * 0.5f,
                     (header.bmin[2] + header.bmax[2]) * 0.5f);
    const float r = header.walkableRadius;
    const float h = header.walkableHeight;
    const Vector3f p = Column(o.matrix, 3) - c;
    const float extents[3] = {o.halfExtents.x, o.halfExtents.y, o.halfExtents.z};
    Vector3f normals[3];
    for (int k = 0; k < 3; ++k)
    {
        // The axis keeps its scale here: a times the half extent is the world vector from the
        // centre to the face, while the normalised n serves as the plane normal. An axis shorter
        // than 0.0001 has no usable direction, and the obstacle is rejected.
        const Vector3f a = Column(o.matrix, k);
        const float length2 = SqrMagnitude(a);
        if (length2 < 1e-8f)
        {
            hull.planeCount = 0;
            return false;
        }
        const Vector3f n = a / std::sqrt(length2);
        normals[k] = n;
        // These shifts push each face outwards by the agent's size: the radius in x and z, and the
        // height downwards, since an agent standing below the obstacle would hit it with its head.
        // For an upright box at the centre with half extents 1, radius 0.5 and height 2, the x
        // slab runs from -1.5 to 1.5 and the y slab from -3 to 1.
        const Vector3f sMinus(n.x > 0 ? -r : r, n.y > 0 ? -h : 0.0f, n.z > 0 ? -r : r);
        const Vector3f sPlus(n.x < 0 ? -r : r, n.y < 0 ? -h : 0.0f, n.z < 0 ? -r : r);
        const float dMinus = Dot(n, p - a * extents[k] + sMinus);
        const float dPlus = -Dot(n, p + a * extents[k] + sPlus);
        AddPlane(hull, -n.x, -n.y, -n.z, dMinus);
        AddPlane(hull, n.x, n.y, n.z, dPlus);
    }
    // The box of the three slabs' corners (solving n_k · x = bound for each corner);
    // the bevel planes below, world-aligned, can only shrink it.
    const Vector3f& n0 = normals[0];
    const Vector3f& n1 = normals[1];
    const Vector3f& n2 = normals[2];
    const Vector3f c0 = Cross(n1, n2), c1 = Cross(n2, n0), c2 = Cross(n0, n1);
    const float det = Dot(n0, c0);
    // A determinant near zero means that the three slab directions are almost dependent, so there
    // are no reliable corners to solve for. The planes remain valid, but no bounds are computed.
    hull.hasBounds = std::fabs(det) > 1e-6f;
    if (hull.hasBounds)
    {
        // Slab k: -d⁻ ≤ ... : n·x lies between d⁻ and -d⁺.
        float lo[3], hi[3];
        for (int k = 0; k < 3; ++k)
        {
            // This relies on the loop above having stored the lower plane of slab k at 2k and the
            // upper one at 2k + 1.
            lo[k] = hull.planes[2 * k][3];
            hi[k] = -hull.planes[2 * k + 1][3];
        }
        for (int a = 0; a < 3; ++a)
        {
            hull.boundsMin[a] = 3.4e38f;
            hull.boundsMax[a] = -3.4e38f;
        }
        for (int corner = 0; corner < 8; ++corner)
        {
            // Each bit of the corner number picks the upper or lower bound of one slab: corner 5
            // takes the upper bounds of slabs 0 and 2 and the lower one of slab 1.
            const float b0 = corner & 1 ? hi[0] : lo[0], b1 = corner & 2 ? hi[1] : lo[1], b2 = corner & 4 ? hi[2] : lo[2];
            const Vector3f x = (c0 * b0 + c1 * b1 + c2 * b2) / det;
            const float v[3] = {x.x, x.y, x.z};
            for (int a = 0; a < 3; ++a)
            {
                hull.boundsMin[a] = std::min(hull.boundsMin[a], v[a]);
                hull.boundsMax[a] = std::max(hull.boundsMax[a], v[a]);
            }
        }
    }
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int w = 0; w < 3; ++w)
    {
        bool aligned = false;
        for (const Vector3f& n : normals)
            aligned = aligned || std::fabs(Dot(n, axes[w])) > kBevelCosine;
        // A slab within 10° of a world axis already limits the hull there. Otherwise sharp corners
        // would reach too far: a box with half extents 1 turned 45° about y, with radius 0.5,
        // reaches x = 2.414 through its slabs, and the bevel plane cuts that back to 1.414 + 0.5 =
        // 1.914.
        if (aligned)
            continue;
        float lo, hi;
        if (w == 0)
        {
            lo = (o.boundsMin.x - c.x) - r;
            hi = (o.boundsMax.x - c.x) + r;
            AddPlane(hull, -1, 0, 0, lo);
            AddPlane(hull, 1, 0, 0, -hi);
        }
        else if (w == 1)
        {
            // As with the slabs, only the lower side is extended by the agent height; the top
            // stays at the obstacle's own bound.
            lo = (o.boundsMin.y - c.y) - h;
            hi = o.boundsMax.y - c.y;
            AddPlane(hull, 0, -1, 0, lo);
            AddPlane(hull, 0, 1, 0, -hi);
        }
        else
        {
            lo = (o.boundsMin.z - c.z) - r;
            hi = (o.boundsMax.z - c.z) + r;
            AddPlane(hull, 0, 0, -1, lo);
            AddPlane(hull, 0, 0, 1, -hi);
        }
        if (hull.hasBounds)
        {
            hull.boundsMin[w] = std::max(hull.boundsMin[w], lo);
            hull.boundsMax[w] = std::min(hull.boundsMax[w], hi);
        }
    }
    return true;
}

// False can mean two things: the tile was left as it was, or it was erased and its replacement
// refused. The caller tells them apart by whether the slot still has a header.
bool CarveTile(dtNavMesh& mesh, int slot, const std::vector<CarveObstacle>& obstacles)
{
    const dtMeshTile* tile = mesh.tileInSlot(slot);
    if (obstacles.empty() || !tile->header)
        return false;
    const dtMeshHeader& h = *tile->header;
    std::vector<CarveHull> hulls;
    hulls.reserve(obstacles.size());
    for (const CarveObstacle& obstacle : obstacles)
    {
        CarveHull hull;
        // A degenerate obstacle is left out while the others still cut.
        if (BuildCarveHull(obstacle, h, hull))
            hulls.push_back(hull);
    }
    if (hulls.empty())
        return false;
    const Vector3f centre((h.bmin[0] + h.bmax[0]) * 0.5f, (h.bmin[1] + h.bmax[1]) * 0.5f,
                          (h.bmin[2] + h.bmax[2]) * 0.5f);
    // The length given to the builder grows with the tile's width in x: a tile 16 units wide gives
    // 1/1024.
    CarvePolygonBuilder builder((h.bmax[0] - h.bmin[0]) * (1.0f / 16384.0f));
    if (!builder.LoadTile(tile, centre) || !builder.ApplyHulls(hulls))
        return false;
    builder.Finalize();
    // More vertices than the builder's 16-bit indices reach: refused like too many polygons.
    if (builder.Overflowed())
        return false;
    int size = 0;
    // The new block copies from the old tile's arrays, so it must be finished before the tile is
    // erased. Up to this point every failure leaves the tile untouched.
    unsigned char* data = BuildCarvedTileData(builder, *tile, centre, size);
    if (!data)
        return false;
    // The reference is taken while the tile is still in place and is handed to the insertion, so
    // that the new tile asks for the old one's place.
    const dtPolyRef ref = mesh.polyRefBase(tile);
    mesh.eraseTile(ref, nullptr, nullptr);
    if (dtStatusSucceed(mesh.insertTile(data, size, kNavTileFreeData, ref, nullptr)))
        return true;
    // The free-data flag passes ownership to the mesh only when the insertion succeeds; after a
    // refusal the block still belongs to this function.
    dtFree(data);
    return false;
}

// Writes the cut polygons as one contiguous tile block from dtAlloc, which the caller then owns.
// Null, with a size of 0, means too many polygons or no memory.
unsigned char* BuildCarvedTileData(const CarvePolygonBuilder& builder, const dtMeshTile& tile, const Vector3f& c,
                                   int& dataSize)
{
    dataSize = 0;
    const dtMeshHeader& h = *tile.header;
    const std::vector<CarvePolygon>& polygons = builder.GetPolygons();
    const std::vector<Vector3f>& vertices = builder.GetVertices();
    const std::vector<int>& sources = builder.GetSources();
    const int G = int(polygons.size());
    if (G > NavMeshCarving::kMaxCarvedPolygons)
    {
        ErrorString(FormatString("NavMesh carving failed. Too many polygons created (%i where maximum is %i)", G,
                                 NavMeshCarving::kMaxCarvedPolygons)
                        .c_str());
        return nullptr;
    }
    const int O = h.offMeshConCount;
    const int V = int(vertices.size());
    const bool heightMesh = (h.flags & kNavTileHeightMesh) != 0;
    int S = 0, detailVerts = 0, detailTris = 0;
    for (int i = 0; i < G; ++i)
    {
        const CarvePolygon& p = polygons[size_t(i)];
        const dtPolyDetail& source = tile.detailMeshes[sources[size_t(i)]];
        S += p.vertexCount;
        // This choice must match the one made when the details are written below, or the arrays
        // would overrun their reserved space. A new pentagon without a height mesh needs three
        // triangles and no detail vertices.
        if (heightMesh || !p.isNew)
        {
            detailVerts += source.vertCount;
            detailTris += source.triCount;
        }
        else
            detailTris += p.vertexCount - 2;
    }
    // One link is reserved per polygon edge and four per off-mesh connection: a quad, a pentagon
    // and one connection give 4 + 5 + 4 = 13. Each connection also adds one polygon and two
    // vertices.
    const int polyCount = G + O, vertCount = V + 2 * O, linkCount = S + 4 * O;
    const size_t size = sizeof(dtMeshHeader) + size_t(vertCount) * 12 + size_t(polyCount) * sizeof(dtPoly) +
                        size_t(linkCount) * sizeof(dtLink) + size_t(G) * sizeof(dtPolyDetail) +
                        size_t(detailVerts) * 12 + size_t(detailTris) * 8 + size_t(O) * sizeof(dtOffMeshConnection);
    auto* data = static_cast<unsigned char*>(dtAlloc(size));
    if (!data)
        return nullptr;
    std::memset(data, 0, size);

    auto* header = reinterpret_cast<dtMeshHeader*>(data);
    unsigned char* d = data + sizeof(dtMeshHeader);
    auto* verts = reinterpret_cast<float*>(d);
    d += size_t(vertCount) * 12;
    auto* polys = reinterpret_cast<dtPoly*>(d);
    d += size_t(polyCount) * sizeof(dtPoly);
    // The link space is only reserved and stays zeroed. The order of the sections must agree with
    // the size computed above.
    d += size_t(linkCount) * sizeof(dtLink);
    auto* details = reinterpret_cast<dtPolyDetail*>(d);
    d += size_t(G) * sizeof(dtPolyDetail);
    auto* dverts = reinterpret_cast<float*>(d);
    d += size_t(detailVerts) * 12;
    auto* dtris = reinterpret_cast<uint16_t*>(d);
    d += size_t(detailTris) * 8;
    auto* cons = reinterpret_cast<dtOffMeshConnection*>(d);

    for (int i = 0; i < V; ++i)
    {
        // Builder vertices are relative to the tile centre; they go back to world space here,
        // before the border test below compares them with the header's bounds.
        const Vector3f v = c + vertices[size_t(i)];
        verts[i * 3] = v.x;
        verts[i * 3 + 1] = v.y;
        verts[i * 3 + 2] = v.z;
    }
    int vertBase = 0, triBase = 0;
    for (int i = 0; i < G; ++i)
    {
        const CarvePolygon& cp = polygons[size_t(i)];
        const int src = sources[size_t(i)];
        const dtPoly& sp = tile.polys[src];
        dtPoly& p = polys[i];
        const int area = sp.area();
        p.areaAndType = uint8_t(area & 0x3f);
        // Each area below 32 gets its own flag bit, so area 3 gives 8. Higher areas would not fit
        // the shift and get no flags.
        p.flags = area < 32 ? 1u << area : 0u;
        p.vertCount = cp.vertexCount;
        for (int k = 0; k < cp.vertexCount; ++k)
        {
            p.verts[k] = cp.vertices[k];
            p.neis[k] = cp.neighbours[k];
        }
        for (int k = 0; k < cp.vertexCount; ++k)
        {
            // Edges that already have a neighbour inside the tile keep it; the rest are tested for
            // lying on the tile border.
            if (p.neis[k] != 0)
                continue;
            const float* a = &verts[p.verts[k] * 3];
            const float* b = &verts[p.verts[(k + 1) % cp.vertexCount] * 3];
            p.neis[k] = BorderCode(a, b, h);
        }
        const dtPolyDetail& source = tile.detailMeshes[src];
        dtPolyDetail& pd = details[i];
        // Pieces in a height-mesh tile take over the whole detail surface of their source polygon,
        // and uncut polygons keep their own. Other new pieces get a flat fan instead.
        if (heightMesh || !cp.isNew)
        {
            pd.vertBase = uint32_t(vertBase);
            pd.triBase = uint32_t(triBase);
            pd.vertCount = source.vertCount;
            pd.triCount = source.triCount;
            std::memcpy(&dverts[vertBase * 3], &tile.detailVerts[source.vertBase * 3], size_t(source.vertCount) * 12);
            const uint16_t* st = &tile.detailTris[source.triBase * 4];
            uint16_t* dt = &dtris[triBase * 4];
            if (heightMesh)
            {
                const int shift = cp.vertexCount - sp.vertCount;
                for (int t = 0; t < source.triCount; ++t)
                {
                    for (int k = 0; k < 3; ++k)
                        dt[t * 4 + k] = uint16_t(st[t * 4 + k] + shift);
                    dt[t * 4 + 3] = 0;
                }
            }
            else
                std::memcpy(dt, st, size_t(source.triCount) * 8);
            vertBase += source.vertCount;
            triBase += source.triCount;
        }
        else
        {
            const int n = cp.vertexCount;
            pd.vertBase = 0;
            pd.vertCount = 0;
            pd.triBase = uint32_t(triBase);
            pd.triCount = uint16_t(n - 2);
            for (int t = 0; t <= n - 3; ++t)
            {
                uint16_t* dt = &dtris[(triBase + t) * 4];
                dt[0] = 0;
                dt[1] = uint16_t(t + 1);
                dt[2] = uint16_t(t + 2);
                // The flags mark which sides of a fan triangle lie on the polygon's outline: 4 for
                // the outer side, 1 for the first triangle's leading side and 0x10 for the last
                // one's closing side. A pentagon gives 5, 4 and 0x14; a lone triangle has all
                // three, 0x15.
                dt[3] = uint16_t(4 | (t == 0 ? 1 : 0) | (t == n - 3 ? 0x10 : 0));
            }
            triBase += n - 2;
        }
    }
    // The baked off-mesh connections follow the ground polygons, their end points the
    // ground vertices.
    for (int k = 0; k < O; ++k)
    {
        const dtPoly& sp = tile.polys[h.offMeshBase + k];
        dtPoly& p = polys[G + k];
        p = sp;
        // The copied link index belongs to the old tile's links and would be meaningless in the
        // new block.
        p.firstLink = 0;
        for (int e = 0; e < 2; ++e)
        {
            const float* v = &tile.verts[sp.verts[e] * 3];
            std::memcpy(&verts[(V + 2 * k + e) * 3], v, 12);
            // End points are renumbered behind the ground vertices. With 20 of those and 7 ground
            // polygons, connection 1 gets vertices 22 and 23 and polygon 8.
            p.verts[e] = uint16_t(V + 2 * k + e);
        }
        cons[k] = tile.offMeshCons[k];
        cons[k].poly = uint16_t(G + k);
    }
    // Copying the whole header keeps the bounds, flags and agent sizes; the counts that differ
    // must be set after it.
    std::memcpy(header, &h, sizeof(dtMeshHeader));
    header->polyCount = polyCount;
    header->vertCount = vertCount;
    header->maxLinkCount = linkCount;
    header->detailMeshCount = G;
    header->detailVertCount = detailVerts;
    header->detailTriCount = detailTris;
    // The old bounding-volume nodes refer to the baked polygons, so none are carried over and no
    // space was reserved for them.
    header->bvNodeCount = 0;
    header->offMeshConCount = O;
    header->offMeshBase = G;
    dataSize = int(size);
    return data;
}
