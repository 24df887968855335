/*
 * Keeps an agent's polygon path in step with its position and target as either moves, and gathers
 * the walls around it. The first path polygon goes with m_pos and the last with m_target. The move
 * methods slide a point over the mesh and splice the polygons it visited onto the matching end,
 * which avoids a new path search. A failed slide marks the corridor invalid but leaves position
 * and path alone. The wall boundary works separately from the path and keeps its segments sorted
 * nearest first.
 */
#include "runtime/navigation/CrowdCorridor.h"

#include "runtime/navigation/CrowdMath.h"

#include <cstring>

using namespace crowdmath;

namespace
{
// The path index (walked in the given direction) and the earliest visited index of the
// first path polygon that the visited run holds; false when none is shared.
bool FindCommon(const dtPolyRef* path, int npath, const dtPolyRef* visited, int nvisited, bool fromEnd, int& i,
                int& j)
{
    for (int k = 0; k < npath; ++k)
    {
        const int p = fromEnd ? npath - 1 - k : k;
        for (int v = 0; v < nvisited; ++v)
            if (path[p] == visited[v])
            {
                i = p;
                j = v;
                return true;
            }
    }
    return false;
}
} // namespace

// Visited runs from the old start to the new one, so it is written back reversed. Path A B C D
// with visited A B E shares B last, giving i = 1 and j = 1, and becomes E B C D. With nothing in
// common the path is unchanged; when room runs out the far end is cut.
int spliceMovedStart(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int i, j;
    if (!FindCommon(path, npath, visited, nvisited, true, i, j))
        return npath;
    const int req = nvisited - j < maxPath ? nvisited - j : maxPath;
    int size = npath - (i + 1);
    if (req + size > maxPath)
        size = maxPath - req;
    // The tail has to move before the visited polygons are written, since they may land on top of
    // it.
    if (size > 0)
        std::memmove(path + req, path + i + 1, sizeof(dtPolyRef) * size_t(size));
    else
        size = 0;
    for (int k = 0; k < req; ++k)
        path[k] = visited[nvisited - 1 - k];
    return req + size;
}

// Keeps the path up to the first shared polygon and appends what was visited after it: A B C with
// visited C B F becomes A B F.
int spliceMovedEnd(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int i, j;
    if (!FindCommon(path, npath, visited, nvisited, false, i, j))
        return npath;
    const int ppos = i + 1 < maxPath ? i + 1 : maxPath;
    int count = nvisited - (j + 1);
    if (count > maxPath - ppos)
        count = maxPath - ppos;
    if (count > 0)
        std::memcpy(path + ppos, visited + j + 1, sizeof(dtPolyRef) * size_t(count));
    else
        count = 0;
    return ppos + count;
}

// Here visited already leads forward, so it is copied in order up to the shared polygon. Path A B
// C D with visited A E C shares C at i = 2 and j = 2, and becomes A E C D. A j of 0 means there is
// nothing to put in front.
int spliceShortcut(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int i, j;
    if (!FindCommon(path, npath, visited, nvisited, true, i, j) || j == 0)
        return npath;
    const int req = j < maxPath ? j : maxPath;
    int size = npath - i;
    if (req + size > maxPath)
        size = maxPath - req;
    if (size > 0)
        std::memmove(path + req, path + i, sizeof(dtPolyRef) * size_t(size));
    else
        size = 0;
    std::memcpy(path, visited, sizeof(dtPolyRef) * size_t(req));
    return req + size;
}

// ---------------------------------------------------------------------------
// Corridor

int dtAgentCorridor::init(const dtNavMesh* mesh, int capacity)
{
    // The old path goes first, so a failed init leaves an empty corridor with no capacity.
    freePath();
    m_mesh = mesh;
    if (capacity <= 0)
        return 0;
    m_path = static_cast<dtPolyRef*>(dtAlloc(sizeof(dtPolyRef) * size_t(capacity)));
    if (!m_path)
        return 0;
    m_maxPath = capacity;
    m_npath = 0;
    m_flags = CORRIDOR_VALID;
    m_stamp = mesh ? mesh->changeCounter() : 0;
    return 1;
}

dtAgentCorridor& dtAgentCorridor::operator=(dtAgentCorridor&& other) noexcept
{
    if (this == &other)
        return *this;
    freePath();
    vcopy(m_pos, other.m_pos);
    vcopy(m_target, other.m_target);
    m_mesh = other.m_mesh;
    m_path = other.m_path;
    m_npath = other.m_npath;
    m_maxPath = other.m_maxPath;
    m_flags = other.m_flags;
    m_stamp = other.m_stamp;
    // Ownership of the array has moved; clearing the source keeps it from being freed twice.
    other.m_path = nullptr;
    other.m_npath = 0;
    other.m_maxPath = 0;
    return *this;
}

void dtAgentCorridor::freePath()
{
    dtFree(m_path);
    m_path = nullptr;
    m_npath = 0;
    m_maxPath = 0;
}

void dtAgentCorridor::reset(dtPolyRef ref, const float* pos)
{
    vcopy(m_pos, pos);
    vcopy(m_target, pos);
    m_npath = 0;
    if (m_maxPath > 0 && ref)
    {
        m_path[0] = ref;
        m_npath = 1;
    }
    m_flags = CORRIDOR_VALID;
    m_stamp = m_mesh ? m_mesh->changeCounter() : 0;
}

void dtAgentCorridor::replacePath(const dtPolyRef* path, int npath)
{
    // A path longer than the capacity loses its far end, so the last polygon may then not be the
    // one holding the target.
    m_npath = npath < m_maxPath ? npath : m_maxPath;
    // memmove allows the source to be a later part of this corridor's own array.
    if (m_npath > 0 && path != m_path)
        std::memmove(m_path, path, sizeof(dtPolyRef) * size_t(m_npath));
}

void dtAgentCorridor::setPath(const float* target, const dtNavMeshQuery* query, const dtPolyRef* path, int npath,
                              bool partial)
{
    vcopy(m_target, target);
    replacePath(path, npath);
    m_flags = 0;
    if (m_npath != 0)
        m_flags |= CORRIDOR_VALID;
    if (partial)
        m_flags |= CORRIDOR_PARTIAL;
    // The target's height is taken from the last polygon kept, so this has to follow replacePath.
    if (m_npath > 0 && query)
    {
        float h;
        if (dtStatusSucceed(query->samplePolyHeight(m_path[m_npath - 1], m_target, &h)))
            m_target[1] = h;
    }
}

void dtAgentCorridor::collapseToTarget()
{
    vcopy(m_pos, m_target);
    if (m_npath > 0)
    {
        m_path[0] = m_path[m_npath - 1];
        m_npath = 1;
    }
}

// Fills the caller's arrays with the next turns from the position to the target. An empty path, a
// missing query or a search yielding no corners still reports success with a count of 0, so
// callers must check the count.
dtStatus dtAgentCorridor::findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys,
                                      int* ncorners, int maxCorners, const dtNavMeshQuery* query) const
{
    *ncorners = 0;
    if (!query || m_npath == 0)
        return QUERY_SUCCESS;
    int n = 0;
    const dtStatus s = query->buildCornerPath(m_pos, m_target, m_path, m_npath, cornerVerts, cornerFlags, cornerPolys,
                                              &n, maxCorners);
    if (n <= 0)
        return QUERY_SUCCESS;
    // Corners the agent already stands on are dropped, unless they start a link.
    int first = 0;
    while (first < n && !(cornerFlags[first] & CORNER_OFFMESH) &&
           vdist2DSqr(&cornerVerts[first * 3], m_pos) <= 1e-4f)
        ++first;
    if (first > 0)
    {
        for (int i = first; i < n; ++i)
        {
            vcopy(&cornerVerts[(i - first) * 3], &cornerVerts[i * 3]);
            cornerFlags[i - first] = cornerFlags[i];
            cornerPolys[i - first] = cornerPolys[i];
        }
        n -= first;
    }
    // The list stops at the first link, because the corners after it apply only once the link has
    // been crossed.
    for (int i = 0; i < n; ++i)
        if (cornerFlags[i] & CORNER_OFFMESH)
        {
            n = i + 1;
            break;
        }
    *ncorners = n;
    return QUERY_SUCCESS | (s & QUERY_PARTIAL_RESULT);
}

// Moves along the surface towards npos, so m_pos ends where the slide stopped, which can be short
// of npos. A request that differs only in height is ignored.
void dtAgentCorridor::advanceTo(const float* npos, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_npath == 0 || vdist2DSqr(npos, m_pos) == 0.0f)
        return;
    float result[3];
    dtPolyRef visited[16];
    int nvisited = 0;
    const dtStatus s = query->slideAlongSurface(m_path[0], m_pos, npos, filter, result, visited, &nvisited, 16);
    if (dtStatusFailed(s))
    {
        setValid(false);
        return;
    }
    // Splicing comes first so that m_path[0] is the polygon under the new position when its height
    // is sampled.
    m_npath = spliceMovedStart(m_path, m_npath, m_maxPath, visited, nvisited);
    float h = m_pos[1];
    if (m_npath > 0)
        query->samplePolyHeight(m_path[0], result, &h);
    result[1] = h;
    vcopy(m_pos, result);
}

// Mirror of advanceTo for the other end: it slides the target from the last polygon and extends or
// trims the path's tail.
void dtAgentCorridor::moveTarget(const float* npos, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_npath == 0 || vdist2DSqr(npos, m_target) == 0.0f)
        return;
    float result[3];
    dtPolyRef visited[16];
    int nvisited = 0;
    const dtStatus s =
        query->slideAlongSurface(m_path[m_npath - 1], m_target, npos, filter, result, visited, &nvisited, 16);
    if (dtStatusFailed(s))
    {
        setValid(false);
        return;
    }
    m_npath = spliceMovedEnd(m_path, m_npath, m_maxPath, visited, nvisited);
    float h = m_target[1];
    if (m_npath > 0)
        query->samplePolyHeight(m_path[m_npath - 1], result, &h);
    result[1] = h;
    vcopy(m_target, result);
}

void dtAgentCorridor::shortcutToward(const float* point, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_npath == 0)
        return;
    float t = 0, hit[3], normal[3];
    dtPolyRef path[32];
    int npath = 0;
    query->traceRayToWall(m_path[0], m_pos, point, filter, &t, hit, normal, path, &npath, 32);
    // t near 1 means the ray got to the point without meeting a wall, and more than one polygon
    // means it left the first. Both start at 0, so a ray that reports nothing changes nothing.
    if (npath > 1 && t > 0.99f)
        m_npath = spliceShortcut(m_path, m_npath, m_maxPath, path, npath);
}

// Tries to straighten the path's start with a search limited to 8 steps and 8 result polygons,
// which keeps the cost small. Returns 1 when a result was handed to the splice, even if the path
// came out the same. Paths of two polygons or fewer are left alone.
int dtAgentCorridor::shortcutBySearch(dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_npath <= 2)
        return 0;
    dtPolyRef result[8];
    int nresult = 0;
    dtStatus s = query->beginPathSearch(m_path[0], m_path[m_npath - 1], m_pos, m_target, filter);
    if (!dtStatusFailed(s))
        s = query->stepPathSearch(8, nullptr);
    if (!dtStatusSucceed(s))
        return 0;
    s = query->endPathSearchTowards(m_path, m_npath, result, &nresult, 8);
    if (dtStatusSucceed(s) && nresult > 0)
    {
        m_npath = spliceShortcut(m_path, m_npath, m_maxPath, result, nresult);
        return 1;
    }
    return 0;
}

// Drops the path up to and including the link and puts the agent at its far end. For A B L C D and
// link L, prev is B and the path becomes C D. Returns 0 if the link is not on the path.
int dtAgentCorridor::enterLink(dtPolyRef link, float* startPos, float* endPos, const dtNavMeshQuery* query)
{
    if (m_npath == 0 || !query || !query->navMesh())
        return 0;
    dtPolyRef prev = 0;
    if (m_path[0] != link)
    {
        int k = -1;
        for (int i = 1; i < m_npath; ++i)
            if (m_path[i] == link)
            {
                k = i;
                break;
            }
        if (k < 0)
            return 0;
        // The polygon before the link tells offMeshEndPoints which end is entered, so it is read
        // before the move overwrites it.
        prev = m_path[k - 1];
        const int rest = m_npath - (k + 1);
        if (rest > 0)
            std::memmove(m_path, m_path + k + 1, sizeof(dtPolyRef) * size_t(rest));
        m_npath = rest;
    }
    if (dtStatusFailed(query->navMesh()->offMeshEndPoints(prev, link, startPos, endPos)))
        return 0;
    vcopy(m_pos, endPos);
    return 1;
}

// ---------------------------------------------------------------------------
// Wall boundary

void dtWallBoundary::reset()
{
    vset(m_center, kNavFloatMax, kNavFloatMax, kNavFloatMax);
    m_nsegs = 0;
}

// Keeps the list ascending by squared distance. When it is full, a segment no nearer than the last
// is dropped, and a nearer one pushes the last out.
void dtWallBoundary::insertSegment(float dist, const float* p, const float* q)
{
    int at;
    if (m_nsegs == 0)
        at = 0;
    else if (dist >= m_segs[m_nsegs - 1].d)
    {
        if (m_nsegs >= kMaxSegments)
            return;
        at = m_nsegs;
    }
    else
    {
        at = 0;
        while (at < m_nsegs && m_segs[at].d < dist)
            ++at;
        // Counts the entries to shift. With room for 8 and all used, inserting at 2 shifts 5
        // entries, and the old eighth is overwritten.
        const int moved = (m_nsegs < kMaxSegments ? m_nsegs : kMaxSegments - 1) - at;
        for (int i = at + moved; i > at; --i)
            m_segs[i] = m_segs[i - 1];
    }
    Segment& seg = m_segs[at];
    seg.d = dist;
    vcopy(&seg.s[0], p);
    vcopy(&seg.s[3], q);
    if (m_nsegs < kMaxSegments)
        ++m_nsegs;
}

void dtWallBoundary::update(dtPolyRef ref, const float* pos, float range, const dtNavMeshQuery* query,
                            const dtQueryFilter* filter)
{
    if (!ref)
    {
        reset();
        return;
    }
    vcopy(m_center, pos);
    dtPolyRef polys[16];
    int npolys = 0;
    query->collectLocalPolys(ref, pos, range, filter, polys, nullptr, &npolys, 16);
    // Emptied before the inserts, which would otherwise mix in segments measured from the previous
    // centre.
    m_nsegs = 0;
    const dtNavMesh* mesh = query->navMesh();
    const float range2 = range * range;
    for (int i = 0; i < npolys; ++i)
    {
        float segs[18 * 6];
        dtPolyRef neis[18];
        int nsegs = 0;
        query->collectWallSegments(polys[i], filter, segs, neis, &nsegs, 18);
        for (int k = 0; k < nsegs; ++k)
        {
            // An edge without a neighbour is solid. One with a neighbour still counts as a wall
            // when none of that polygon's flags are in the filter's include mask.
            bool wall = neis[k] == 0;
            if (!wall)
            {
                const dtMeshTile* tile;
                const dtPoly* poly;
                mesh->tileAndPolyOfRefUnchecked(neis[k], &tile, &poly);
                wall = (poly->flags & filter->includeMask) == 0;
            }
            if (!wall)
                continue;
            const float* s = &segs[k * 6];
            float t;
            const float d = distanceToSegment2DSqr(pos, s, s + 3, t);
            // Both sides are squared distances, so no root is needed, and insertSegment sorts by
            // the same value.
            if (d <= range2)
                insertSegment(d, s, s + 3);
        }
    }
}
