/*
 * Cuts convex hulls out of the polygons of a navigation mesh tile and rebuilds what is left as
 * convex polygons of up to six vertices. The tile is loaded relative to a centre, then each hull
 * in turn clips every nearby polygon, the part outside the hull is triangulated, and the triangles
 * are merged back. Vertices are snapped to a grid and welded through a hash, so pieces that meet
 * share indices. The polygon list and the list of source indices run in parallel and must change
 * together. Finalize comes last: it renumbers the vertices without rebuilding the hash.
 */
#include "runtime/navigation/CarvePolygonBuilder.h"

#include <algorithm>
#include <cmath>

namespace
{
using Piece = CarvePolygonBuilder::Piece;

// Positive is outside the hull: clipping keeps what lies at or below zero for all planes.
float Distance(const float* plane, const Vector3f& p)
{
    return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
}

Vector3f Mix(const Vector3f& a, float ta, const Vector3f& b, float tb)
{
    return Vector3f(a.x * ta + b.x * tb, a.y * ta + b.y * tb, a.z * ta + b.z * tb);
}

// Exact comparison is enough for snapped points, because equal grid cells multiply out to
// identical floats.
bool Equal(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// 2D turn of a, b, c; positive for the clockwise (seen from above) winding of the mesh.
float Cross(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Height is ignored. With (x, z) points (0,0), (0,1), (1,1) the result is 1 * 1 - 0 * 1 = 1, a
    // clockwise turn; swapping the last two gives -1.
    return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
}

// Four times the squared area of the triangle in 3D, so it is zero for coincident or collinear
// points; callers use it to drop degenerate triangles.
float CrossLengthSqr(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return cx * cx + cy * cy + cz * cz;
}

// A tag describes the edge that ends at its vertex. With this bit set, the edge was made by a hull
// plane whose index is in the low seven bits; without it, the tag is the source polygon's vertex
// at which the original edge ends.
constexpr uint8_t kPlaneTag = 0x80;

// Compares bounding boxes only, so true means the polygon may meet the hull and still has to be
// clipped. Boxes exactly pad apart count as near.
bool NearBox(const Piece& polygon, const CarveHull& hull, float pad)
{
    float lo[3] = {3.4e38f, 3.4e38f, 3.4e38f}, hi[3] = {-3.4e38f, -3.4e38f, -3.4e38f};
    for (const Vector3f& v : polygon)
    {
        const float p[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a)
        {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    for (int a = 0; a < 3; ++a)
        if (lo[a] > hull.boundsMax[a] + pad || hi[a] < hull.boundsMin[a] - pad)
            return false;
    return true;
}
} // namespace

CarvePolygonBuilder::CarvePolygonBuilder(float cellSize)
    : m_BucketHeads(kBuckets, 0xffff), m_Chain(kMaxVertices, 0xffff),
      m_Quantum(1.0f / static_cast<float>(std::trunc(1.0f / cellSize)))
{
}

// Rounds each coordinate to the nearest multiple of the step. With a step of 0.25, 0.3 becomes
// floor(1.2 + 0.5) = 1 and so 0.25.
Vector3f CarvePolygonBuilder::Snap(const Vector3f& v, int& ix, int& iy, int& iz) const
{
    const float q = m_Quantum;
    auto cell = [q](float c) {
        const float f = std::floor(c / q + 0.5f);
        // Only NaN differs from itself; it goes to cell 0, as converting it to int is undefined.
        if (f != f)
            return 0;
        // Clamped before the cast for the same reason: 2147483520 is the largest float below 2^31,
        // and equals 0x7fffff80.
        return f >= 2147483520.0f ? 0x7fffff80 : f <= -2147483520.0f ? -0x7fffff80 : int(f);
    };
    ix = cell(v.x);
    iy = cell(v.y);
    iz = cell(v.z);
    return Vector3f(float(ix) * q, float(iy) * q, float(iz) * q);
}

// Negative cells wrap to unsigned, so the products are well defined. The mask gives 0 to 4095, and
// the head table has to cover that range.
uint32_t CarvePolygonBuilder::Bucket(int ix, int iy, int iz)
{
    return (uint32_t(ix) * 0x8DA6B343u + uint32_t(iy) * 0xD8163841u + uint32_t(iz) * 0xCB1AB31Fu) & 0xfffu;
}

// Appends without searching for an equal vertex, and returns -1 once the table is full. The new
// vertex becomes the head of its bucket's chain; indices are stored in 16 bits and must stay below
// the 0xffff end mark.
int CarvePolygonBuilder::AddVertex(const Vector3f& v)
{
    int ix, iy, iz;
    const Vector3f snapped = Snap(v, ix, iy, iz);
    const int index = int(m_Vertices.size());
    if (index >= kMaxVertices)
    {
        m_Overflow = true;
        return -1;
    }
    const uint32_t bucket = Bucket(ix, iy, iz);
    m_Chain[size_t(index)] = m_BucketHeads[bucket];
    m_BucketHeads[bucket] = uint16_t(index);
    m_Vertices.push_back(snapped);
    return index;
}

// Welds points that snap to the same grid position into one index. Finalize depends on this, since
// it matches neighbouring polygons by vertex index and not by position.
int CarvePolygonBuilder::FindOrAddVertex(const Vector3f& v)
{
    int ix, iy, iz;
    const Vector3f snapped = Snap(v, ix, iy, iz);
    const uint32_t bucket = Bucket(ix, iy, iz);
    for (uint16_t i = m_BucketHeads[bucket]; i != 0xffff && size_t(i) < m_Vertices.size(); i = m_Chain[i])
    {
        if (Equal(m_Vertices[i], snapped))
            return i;
    }
    return AddVertex(v);
}

bool CarvePolygonBuilder::LoadTile(const dtMeshTile* tile, const Vector3f& centre)
{
    if (!tile || !tile->header)
        return false;
    const dtMeshHeader* h = tile->header;
    m_Polygons.reserve(size_t(h->polyCount));
    m_Sources.reserve(size_t(h->polyCount));
    m_Vertices.reserve(size_t(h->vertCount));
    for (int i = 0; i < h->vertCount; ++i)
    {
        const float* v = &tile->verts[i * 3];
        // Duplicates are kept on purpose: vertex i of the tile must become index i here, because
        // the polygons below copy their indices unchanged. That also requires the builder to be
        // empty before loading.
        AddVertex(Vector3f(v[0] - centre.x, v[1] - centre.y, v[2] - centre.z));
    }
    for (int i = 0; i < h->polyCount; ++i)
    {
        const dtPoly& p = tile->polys[i];
        // The low six bits hold the area and the top two the type, so 64 and above is not a ground
        // polygon: area 5 on the ground is 5 and is kept, while an off-mesh connection with area 5
        // is 69 and is skipped.
        if (p.areaAndType >= 64)
            continue;
        CarvePolygon poly{};
        for (int k = 0; k < p.vertCount; ++k)
            poly.vertices[k] = p.verts[k];
        poly.vertexCount = p.vertCount;
        poly.isNew = 0;
        m_Polygons.push_back(poly);
        // The index in the tile, which differs from the position in m_Polygons once a polygon has
        // been skipped.
        m_Sources.push_back(i);
    }
    return true;
}

// Clips the polygon against one plane after another, leaving its overlap with the hull, or nothing
// when it lies wholly outside some plane. The tags leave with one entry per remaining vertex and
// tell SubtractHullFromPolygon which edges are cuts and which are original.
void ClipPolygonByHull(const CarveHull& hull, float quantum, Piece& polygon, std::vector<uint8_t>& tags)
{
    // Each plane adds at most one vertex: a polygon of 6 stays within 6 + 12.
    constexpr size_t kMaxClipped = 6 + CarveHull::kMaxPlanes;
    if (polygon.size() > kMaxClipped)
        polygon.resize(kMaxClipped);
    tags.resize(polygon.size());
    for (size_t i = 0; i < polygon.size(); ++i)
        tags[i] = uint8_t(i);
    float dist[kMaxClipped + 1];
    Vector3f out[kMaxClipped + 1];
    uint8_t outTags[kMaxClipped + 1];
    for (int pl = 0; pl < hull.planeCount; ++pl)
    {
        const float* plane = hull.planes[pl];
        const size_t n = polygon.size();
        float dmin = 3.4e38f, dmax = -3.4e38f;
        for (size_t i = 0; i < n; ++i)
        {
            float d = Distance(plane, polygon[i]);
            // A vertex within one welding step of the plane counts as lying on it, so no cut is
            // made that snapping would collapse again.
            if (std::fabs(d) < quantum)
                d = 0;
            dist[i] = d;
            dmin = std::min(dmin, d);
            dmax = std::max(dmax, d);
        }
        if (dmax < 0)
            continue;
        if (dmin > 0)
        {
            polygon.clear();
            tags.clear();
            return;
        }
        // A single point that gets here has distance 0, so it touches the plane and stays.
        if (n == 1)
            continue;
        size_t count = 0;
        const uint8_t planeTag = uint8_t(pl | kPlaneTag);
        for (size_t i = 0; i < n && count < kMaxClipped; ++i)
        {
            const size_t prev = (i + n - 1) % n;
            const float dc = dist[i], dp = dist[prev];
            if (dc < 0 && dp > 0)
            {
                // The weight belongs to the outside vertex in both branches, so an edge gives the
                // same cut point whichever way it is walked. With dc = -1 and dp = 3, t is 0.25,
                // and 0.25 * 3 - 0.75 * 1 = 0 lies on the plane.
                const float t = -dc / (dp - dc);
                out[count] = Mix(polygon[prev], t, polygon[i], 1 - t);
                outTags[count++] = planeTag;
            }
            else if (dc > 0 && dp < 0)
            {
                const float t = -dp / (dc - dp);
                out[count] = Mix(polygon[i], t, polygon[prev], 1 - t);
                outTags[count++] = tags[i];
            }
            if (dc <= 0 && count < kMaxClipped)
            {
                out[count] = polygon[i];
                // A vertex on the plane that is reached from outside needs no new point, but the
                // edge now ending at it runs along the plane and takes the plane's tag.
                outTags[count++] = dp > 0 && dc == 0 ? planeTag : tags[i];
            }
        }
        polygon.assign(out, out + count);
        tags.assign(outTags, outTags + count);
        if (polygon.empty())
            return;
    }
}

// Covers P minus C with triangles, where C is P clipped by the hull and tags describes C's edges.
// Each cut edge of C is first joined to a vertex of P beyond it, then fans from C's vertices fill
// the gaps. When P lies wholly inside the hull there are no cut edges, so no triangles result.
void CarvePolygonBuilder::SubtractHullFromPolygon(const CarveHull& hull, const Piece& P, const Piece& C,
                                                  const std::vector<uint8_t>& tags, std::vector<Piece>& triangles) const
{
    const int n = int(P.size());
    const int m = int(C.size());
    // mark[k] means that the edge of P ending at vertex k needs no more triangles, either because
    // part of it survives in C or because a fan has covered it.
    std::vector<uint8_t> mark(size_t(n), 0);
    for (uint8_t tag : tags)
        if (!(tag & kPlaneTag) && tag < n)
            mark[tag] = 1;
    // C's vertices snapped as the builder would store them.
    Piece snappedC(C.size());
    for (int i = 0; i < m; ++i)
    {
        int ix, iy, iz;
        snappedC[size_t(i)] = Snap(C[size_t(i)], ix, iy, iz);
    }
    // A triangle whose vertices are (C index or -1, position) is kept when not degenerate
    // before and after snapping.
    auto tryAdd = [&](int ci, const Vector3f& b, const Vector3f& c) {
        const Vector3f& raw = C[size_t(ci)];
        if (CrossLengthSqr(raw, b, c) == 0)
            return false;
        const Vector3f& a = snappedC[size_t(ci)];
        if (CrossLengthSqr(a, b, c) == 0)
            return false;
        triangles.push_back({a, b, c});
        return true;
    };
    auto tryAdd2 = [&](int c0, int c1, const Vector3f& apex) {
        if (CrossLengthSqr(C[size_t(c0)], C[size_t(c1)], apex) == 0)
            return false;
        const Vector3f& a = snappedC[size_t(c0)];
        const Vector3f& b = snappedC[size_t(c1)];
        if (CrossLengthSqr(a, b, apex) == 0)
            return false;
        triangles.push_back({a, b, apex});
        return true;
    };
    // The hull touches P at one point only: P is split into a fan around that point, leaving out
    // the edge the point lies on.
    if (m == 1)
    {
        for (int k = 0; k < n; ++k)
        {
            const int k1 = (k + 1) % n;
            if (!mark[size_t(k1)])
                tryAdd(0, P[size_t(k)], P[size_t(k1)]);
        }
        return;
    }
    // A[i] is the vertex of P joined to the cut edge ending at C's vertex i, and B[i] the one
    // joined to the cut edge starting there; -1 means that edge is not a cut.
    std::vector<int> A(size_t(m), -1), B(size_t(m), -1);
    for (int d = 0; d < m; ++d)
    {
        const int p = (d + m - 1) % m;
        if (!(tags[size_t(d)] & kPlaneTag))
            continue;
        const int planeIndex = tags[size_t(d)] & 0x7f;
        if (planeIndex >= hull.planeCount)
            continue;
        int apex = -1;
        float best = 0;
        for (int k = 0; k < n; ++k)
        {
            const float dist = Distance(hull.planes[planeIndex], P[size_t(k)]);
            // The strict comparison keeps the first of equally distant vertices.
            if (dist > 0 && dist > best)
            {
                best = dist;
                apex = k;
            }
        }
        if (apex < 0)
            continue;
        A[size_t(d)] = apex;
        B[size_t(p)] = apex;
        // The cut edge is taken backwards, d before p, because the triangle lies on its other side
        // and must keep P's winding.
        tryAdd2(d, p, P[size_t(apex)]);
    }
    // Example: a square with vertices 2 and 3 cut off has C = entry point, 0, 1, exit point. The
    // step above added (entry, exit, 2); the forward walk from the entry point adds (entry, 2, 3)
    // and stops at the marked edge into 0. The backward walk from the exit point stops at once, as
    // the edge into 2 is marked.
    for (int e = 0; e < m; ++e)
    {
        if (A[size_t(e)] != -1 && A[size_t(e)] != B[size_t(e)])
        {
            int a = A[size_t(e)];
            for (int guard = 0; guard < n; ++guard)
            {
                const int x = (a + 1) % n;
                if (mark[size_t(x)])
                    break;
                if (!tryAdd(e, P[size_t(a)], P[size_t(x)]))
                    break;
                mark[size_t(x)] = 1;
                a = x;
                if (x == B[size_t(e)])
                    break;
            }
        }
        if (B[size_t(e)] != -1 && B[size_t(e)] != A[size_t(e)])
        {
            int b = B[size_t(e)];
            for (int guard = 0; guard < n; ++guard)
            {
                const int y = (b + n - 1) % n;
                if (mark[size_t(b)])
                    break;
                if (!tryAdd(e, P[size_t(y)], P[size_t(b)]))
                    break;
                mark[size_t(b)] = 1;
                b = y;
                if (y == A[size_t(e)])
                    break;
            }
        }
    }
}

// Joins two polygons that share an edge into one convex polygon, leaving merged untouched on
// failure. The two shared vertices count once, so two triangles give 3 + 3 - 2 = 4, while 5 + 4 -
// 2 = 7 is over the limit of six.
bool MergeConvexPair(const Piece& A, const Piece& B, Piece& merged)
{
    const int na = int(A.size()), nb = int(B.size());
    if (na <= 2 || nb <= 2 || na + nb - 2 > 6)
        return false;
    int ia = -1, jb = -1;
    for (int i = 0; i < na && ia < 0; ++i)
    {
        for (int j = 1; j <= nb; ++j)
        {
            // Both polygons wind the same way, so the shared edge runs in opposite directions in
            // them.
            if (Equal(A[size_t(i)], B[size_t(j % nb)]) && Equal(A[size_t((i + 1) % na)], B[size_t(j - 1)]))
            {
                ia = i;
                jb = j % nb;
                break;
            }
        }
    }
    if (ia < 0)
        return false;
    auto a = [&](int k) -> const Vector3f& { return A[size_t(((k % na) + na) % na)]; };
    auto b = [&](int k) -> const Vector3f& { return B[size_t(((k % nb) + nb) % nb)]; };
    // Only the two corners where the outlines join can become reflex, so they are tested before
    // the result is built.
    if (Cross(a(ia - 1), a(ia), b(jb + 1)) <= 0 || Cross(b(jb - 2), a(ia + 1), a(ia + 2)) <= 0)
        return false;
    Piece result;
    // Takes A from the far end of the shared edge round to the vertex before it, then B from the
    // near end, leaving out B's copy of the far end.
    for (int k = 1; k < na; ++k)
        result.push_back(a(ia + k));
    for (int k = 0; k < nb - 1; ++k)
        result.push_back(b(jb + k));
    const int nr = int(result.size());
    for (int k = 0; k < nr; ++k)
    {
        // Stricter than the test above: nearly straight corners are refused too, at every vertex
        // of the result.
        if (Cross(result[size_t(k)], result[size_t((k + 1) % nr)], result[size_t((k + 2) % nr)]) <= 0.01f)
            return false;
    }
    merged.swap(result);
    return true;
}

void MergeConvexPieces(std::vector<Piece>& pieces)
{
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        // Running downwards lets the erase shift only pieces already tried against i. A grown
        // piece is not tried again with those behind j.
        for (size_t j = pieces.size() - 1; j > i; --j)
        {
            Piece merged;
            if (MergeConvexPair(pieces[i], pieces[j], merged))
            {
                pieces[i].swap(merged);
                pieces.erase(pieces.begin() + long(j));
            }
        }
    }
}

// Each hull works on the polygons the previous ones left. Returns whether any polygon was
// replaced, which includes polygons that vanish or are only touched.
bool CarvePolygonBuilder::ApplyHulls(const std::vector<CarveHull>& hulls)
{
    bool cutAny = false;
    Piece polygon, clipped;
    std::vector<uint8_t> tags;
    std::vector<Piece> pieces;
    for (const CarveHull& hull : hulls)
    {
        // Fixed before the loop, so pieces appended for this hull are not cut by it again, only by
        // later hulls.
        const size_t n = m_Polygons.size();
        size_t j = 0;
        for (size_t k = 0; k < n; ++k)
        {
            // A copy, because the slot may be overwritten and the vector may reallocate below.
            const CarvePolygon source = m_Polygons[k];
            const int sourceIndex = m_Sources[k];
            polygon.clear();
            for (int v = 0; v < source.vertexCount; ++v)
                polygon.push_back(m_Vertices[source.vertices[v]]);
            // A polygon farther than the welding step from the hull's box cannot meet it.
            if (hull.hasBounds && !NearBox(polygon, hull, m_Quantum))
                continue;
            clipped = polygon;
            ClipPolygonByHull(hull, m_Quantum, clipped, tags);
            if (clipped.empty())
                continue;
            pieces.clear();
            SubtractHullFromPolygon(hull, polygon, clipped, tags, pieces);
            MergeConvexPieces(pieces);
            cutAny = true;
            if (k != j)
            {
                // Fills the hole with the survivor at j, so the dead slots always form the first j
                // entries. With polygons 0 to 4 and 1 and 3 cut, the slots become dead, dead, 2,
                // 0, 4, and one erase removes the front two.
                m_Polygons[k] = m_Polygons[j];
                m_Sources[k] = m_Sources[j];
            }
            ++j;
            for (const Piece& piece : pieces)
            {
                CarvePolygon poly{};
                poly.vertexCount = uint8_t(piece.size());
                poly.isNew = 1;
                for (size_t v = 0; v < piece.size(); ++v)
                {
                    const int index = FindOrAddVertex(piece[v]);
                    // A full vertex table ends the run here with m_Overflow set, before the erase
                    // below and before any remaining hulls.
                    if (index < 0)
                        return cutAny;
                    poly.vertices[v] = uint16_t(index);
                }
                m_Polygons.push_back(poly);
                m_Sources.push_back(sourceIndex);
            }
        }
        m_Polygons.erase(m_Polygons.begin(), m_Polygons.begin() + long(j));
        m_Sources.erase(m_Sources.begin(), m_Sources.begin() + long(j));
    }
    return cutAny;
}

void CarvePolygonBuilder::Finalize()
{
    // Vertex compaction: new indices in order of first use.
    std::vector<int> remap(m_Vertices.size(), -1);
    std::vector<Vector3f> used;
    for (CarvePolygon& poly : m_Polygons)
    {
        for (int v = 0; v < poly.vertexCount; ++v)
        {
            int& r = remap[poly.vertices[v]];
            if (r < 0)
            {
                r = int(used.size());
                used.push_back(m_Vertices[poly.vertices[v]]);
            }
            poly.vertices[v] = uint16_t(r);
        }
    }
    // Vertices no polygon uses are gone now, and the hash chains still hold the old indices, so no
    // vertex may be looked up or added after this.
    m_Vertices.swap(used);
    // Adjacency: an edge e runs from vertex e to e + 1; a shared edge runs both ways.
    struct Edge
    {
        uint16_t v0, v1;
        int poly0, edge0, poly1, edge1;
        int next;
    };
    std::vector<Edge> edges;
    // Head of a linked list, per vertex, of the edges whose lower index is that vertex.
    std::vector<int> first(m_Vertices.size(), -1);
    for (size_t p = 0; p < m_Polygons.size(); ++p)
    {
        CarvePolygon& poly = m_Polygons[p];
        for (int e = 0; e < 6; ++e)
            poly.neighbours[e] = 0;
        for (int e = 0; e < poly.vertexCount; ++e)
        {
            const uint16_t a = poly.vertices[e], b = poly.vertices[(e + 1) % poly.vertexCount];
            // The first pass records edges running from lower to higher index, the second matches
            // those running back. Polygon 0 with edge 3 to 7 files it under 3; polygon 2 with edge
            // 7 to 3 looks under 3 and finds it.
            if (a < b)
            {
                edges.push_back({a, b, int(p), e, -1, -1, first[a]});
                first[a] = int(edges.size()) - 1;
            }
        }
    }
    for (size_t p = 0; p < m_Polygons.size(); ++p)
    {
        const CarvePolygon& poly = m_Polygons[p];
        for (int e = 0; e < poly.vertexCount; ++e)
        {
            const uint16_t a = poly.vertices[e], b = poly.vertices[(e + 1) % poly.vertexCount];
            if (a <= b)
                continue;
            for (int i = first[b]; i >= 0; i = edges[size_t(i)].next)
            {
                Edge& edge = edges[size_t(i)];
                // An edge already paired is passed over, so it links two polygons at most.
                if (edge.v1 == a && edge.poly1 < 0)
                {
                    edge.poly1 = int(p);
                    edge.edge1 = e;
                    break;
                }
            }
        }
    }
    for (const Edge& edge : edges)
    {
        if (edge.poly1 < 0)
            continue;
        // Neighbours are stored as index plus one, leaving 0 for a border edge: polygons 0 and 4
        // store 5 and 1.
        m_Polygons[size_t(edge.poly0)].neighbours[edge.edge0] = uint16_t(edge.poly1 + 1);
        m_Polygons[size_t(edge.poly1)].neighbours[edge.edge1] = uint16_t(edge.poly0 + 1);
    }
}
