#include "runtime/navigation/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct PathResult
{
    dtStatus status = 0;
    std::vector<dtPolyRef> path;
    int steps = 0;
};

// Sliced search: begins, steps 'slice' iterations at a time, ends.
PathResult FindPath(dtNavMeshQuery* query, dtPolyRef from, dtPolyRef to, const float* a, const float* b,
                    const dtQueryFilter& filter, int capacity = 256, int slice = 300)
{
    PathResult r;
    dtStatus s = query->beginPathSearch(from, to, a, b, &filter);
    while (dtStatusInProgress(s))
    {
        int done = 0;
        s = query->stepPathSearch(slice, &done);
        EXPECT_LE(done, slice);
        ++r.steps;
    }
    r.path.resize(size_t(capacity));
    int n = 0;
    r.status = query->endPathSearch(r.path.data(), &n, capacity);
    r.path.resize(size_t(n));
    return r;
}

bool CrossesArea(const dtNavMesh* mesh, const std::vector<dtPolyRef>& path, int area)
{
    for (dtPolyRef ref : path)
    {
        const dtMeshTile* t;
        const dtPoly* p;
        if (dtStatusSucceed(mesh->tileAndPolyOfRef(ref, &t, &p)) && p->area() == area)
            return true;
    }
    return false;
}

TEST(NavPathSearch, CrossesTilesAndWeighsTheAreaStrip)
{
    LoadedNavMesh m;
    const float a[3] = {-2.75f, 0, -4.75f}, b[3] = {1.75f, 0, -4.75f};
    const dtPolyRef from = m.PolyAt(a[0], a[2]), to = m.PolyAt(b[0], b[2]);
    ASSERT_NE(m.mesh->decodeSlot(from), m.mesh->decodeSlot(to));
    struct Case
    {
        float cost;
        bool crosses;
    };
    for (const Case c : {Case{2.0f, false}, Case{1.0f, true}})
    {
        SCOPED_TRACE(c.cost);
        dtQueryFilter filter;
        filter.areaCost[2] = c.cost;
        const PathResult r = FindPath(m.query, from, to, a, b, filter, 256, 1);
        EXPECT_EQ(r.status, QUERY_SUCCESS);
        ASSERT_FALSE(r.path.empty());
        EXPECT_EQ(r.path.front(), from);
        EXPECT_EQ(r.path.back(), to);
        EXPECT_EQ(CrossesArea(m.mesh, r.path, 2), c.crosses);
        EXPECT_GT(r.steps, 1);  // one popped node a step
    }
    // Excluding the strip's flags keeps the search off it whatever its cost.
    dtQueryFilter noStrip;
    noStrip.includeMask = ~(1u << 2);
    EXPECT_FALSE(CrossesArea(m.mesh, FindPath(m.query, from, to, a, b, noStrip).path, 2));
}

TEST(NavPathSearch, PartialOutOfNodesAndShortBuffers)
{
    LoadedNavMesh m;
    dtQueryFilter filter;
    const float a[3] = {-4.5f, 0, -4.5f}, island[3] = {4, 0, 3}, far[3] = {1.5f, 0, 4.5f};
    const dtPolyRef from = m.PolyAt(a[0], a[2]);

    // The island has no link: the corridor ends at the polygon nearest to it.
    PathResult r = FindPath(m.query, from, m.PolyAt(island[0], island[2]), a, island, filter);
    EXPECT_EQ(r.status, QUERY_SUCCESS | QUERY_PARTIAL_RESULT);
    ASSERT_FALSE(r.path.empty());
    float end[3];
    m.query->nearestPointOnPoly(r.path.back(), island, end);
    EXPECT_NEAR(end[0], 2.0f, 1e-5f);

    dtNavMeshQuery* small = createNavMeshQuery(m.mesh, 8);
    r = FindPath(small, from, m.PolyAt(far[0], far[2]), a, far, filter);
    EXPECT_TRUE(dtStatusDetail(r.status, QUERY_OUT_OF_NODES));
    EXPECT_TRUE(dtStatusDetail(r.status, QUERY_PARTIAL_RESULT));
    EXPECT_FALSE(dtStatusFailed(r.status));
    destroyNavMeshQuery(small);

    r = FindPath(m.query, from, m.PolyAt(far[0], far[2]), a, far, filter, 3);
    EXPECT_EQ(r.status, QUERY_SUCCESS | QUERY_BUFFER_TOO_SMALL);
    EXPECT_EQ(r.path.size(), 3u);
    EXPECT_EQ(r.path[0], from);

    // Start equal to goal, an invalid reference, a start the filter refuses.
    r = FindPath(m.query, from, from, a, a, filter);
    EXPECT_EQ(r.status, QUERY_SUCCESS);
    EXPECT_EQ(r.path, std::vector<dtPolyRef>{from});
    EXPECT_EQ(m.query->beginPathSearch(from, from + 1000, a, a, &filter), QUERY_FAILURE | QUERY_INVALID_PARAM);
    dtQueryFilter none;
    none.includeMask = 0;
    EXPECT_EQ(m.query->beginPathSearch(from, m.PolyAt(far[0], far[2]), a, far, &none), QUERY_FAILURE);
    // The goal's tile removed mid-search ends the search with a failure.
    const dtPolyRef goal = m.PolyAt(far[0], far[2]);
    ASSERT_EQ(m.query->beginPathSearch(from, goal, a, far, &filter), QUERY_IN_PROGRESS);
    EXPECT_EQ(m.query->stepPathSearch(2, nullptr), QUERY_IN_PROGRESS);
    ASSERT_EQ(m.mesh->eraseTile(m.mesh->polyRefBase(m.mesh->tileOfRef(goal)), nullptr, nullptr), QUERY_SUCCESS);
    EXPECT_EQ(m.query->stepPathSearch(2, nullptr), QUERY_FAILURE);
}

TEST(NavPathSearch, ConnectionReachesTheIslandAndMarksItsCorner)
{
    navtiles::DemoMeshOptions options;
    options.gapConnection = true;
    LoadedNavMesh m(options);
    dtQueryFilter filter;
    const float a[3] = {-3, 0, 2.2f}, b[3] = {4.5f, 0, 4.5f};
    const PathResult r = FindPath(m.query, m.PolyAt(a[0], a[2]), m.PolyAt(b[0], b[2]), a, b, filter);
    EXPECT_EQ(r.status, QUERY_SUCCESS);
    const dtPolyRef con = m.mesh->offMeshConnectionRef(3, 0);
    EXPECT_NE(std::find(r.path.begin(), r.path.end(), con), r.path.end());
    float corners[16 * 3];
    unsigned char flags[16];
    dtPolyRef refs[16];
    int n = 0;
    ASSERT_EQ(m.query->buildCornerPath(a, b, r.path.data(), int(r.path.size()), corners, flags, refs, &n, 16),
              QUERY_SUCCESS);
    bool offMeshCorner = false;
    for (int i = 0; i < n; ++i)
    {
        if (flags[i] & CORNER_OFFMESH)
        {
            offMeshCorner = true;
            EXPECT_EQ(refs[i], con);
            EXPECT_NEAR(corners[i * 3], 1.75f, 1e-4f);
        }
    }
    EXPECT_TRUE(offMeshCorner);

}

TEST(NavCorridor, CornersAroundAWallSlideAndRay)
{
    LoadedNavMesh m;
    dtQueryFilter filter;
    // From the corridor to above the upper wall: round the wall's west end at x -4.
    const float a[3] = {-2, 0, 0}, b[3] = {-2, 0, 2.5f};
    const PathResult r = FindPath(m.query, m.PolyAt(a[0], a[2]), m.PolyAt(b[0], b[2]), a, b, filter);
    ASSERT_EQ(r.status, QUERY_SUCCESS);
    float corners[8 * 3];
    unsigned char flags[8];
    dtPolyRef refs[8];
    int n = 0;
    ASSERT_EQ(m.query->buildCornerPath(a, b, r.path.data(), int(r.path.size()), corners, flags, refs, &n, 8),
              QUERY_SUCCESS);
    ASSERT_GE(n, 4);
    EXPECT_EQ(flags[0], CORNER_START);
    EXPECT_EQ(flags[n - 1], CORNER_END);
    EXPECT_EQ(refs[n - 1], 0u);
    EXPECT_FLOAT_EQ(corners[(n - 1) * 3 + 2], 2.5f);
    // The path bends at both ends of the wall's west face.
    int bends = 0;
    for (int i = 1; i < n - 1; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(flags[i], 0);
        EXPECT_LE(corners[i * 3], -2.0f);
        if (corners[i * 3] == -4.0f && (corners[i * 3 + 2] == 1.0f || corners[i * 3 + 2] == 1.5f))
            ++bends;
    }
    EXPECT_EQ(bends, 2);
    // A capacity of 2 stops at the first bend.
    int n2 = 0;
    EXPECT_EQ(m.query->buildCornerPath(a, b, r.path.data(), int(r.path.size()), corners, flags, refs, &n2, 2),
              QUERY_SUCCESS | QUERY_BUFFER_TOO_SMALL);
    EXPECT_EQ(n2, 2);
    // One polygon: start and end.
    const dtPolyRef one = m.PolyAt(-2.1f, 3.1f);
    const float p[3] = {-2.1f, 0, 3.1f}, q[3] = {-2.2f, 0, 3.2f};
    EXPECT_EQ(m.query->buildCornerPath(p, q, &one, 1, corners, flags, refs, &n, 8), QUERY_SUCCESS);
    EXPECT_EQ(n, 2);
    const dtPolyRef zero = 0;
    EXPECT_EQ(m.query->buildCornerPath(p, q, &zero, 1, corners, flags, refs, &n, 8), QUERY_FAILURE | QUERY_INVALID_PARAM);

    // Sliding into the wall stops at its face.
    const float s0[3] = {-2.1f, 0, 0.6f}, s1[3] = {-2.1f, 0, 2.0f};
    float result[3];
    dtPolyRef visited[16];
    int nv = 0;
    EXPECT_EQ(m.query->slideAlongSurface(m.PolyAt(s0[0], s0[2]), s0, s1, &filter, result, visited, &nv, 16),
              QUERY_SUCCESS);
    EXPECT_NEAR(result[2], 1.0f, 1e-5f);
    EXPECT_NEAR(result[0], -2.1f, 1e-5f);
    EXPECT_GE(nv, 1);
    // Into open floor it reaches the target.
    const float s2[3] = {-2.1f, 0, -0.6f};
    EXPECT_EQ(m.query->slideAlongSurface(m.PolyAt(s0[0], s0[2]), s0, s2, &filter, result, visited, &nv, 16),
              QUERY_SUCCESS);
    EXPECT_FLOAT_EQ(result[2], -0.6f);

    // A ray up the corridor meets the wall's face half way, facing back.
    const float r0[3] = {-2.1f, 0, 0.1f}, r1[3] = {-2.1f, 0, 1.9f};
    float t = -1, hit[3] = {0, 0, 0}, normal[3];
    dtPolyRef rayPath[32];
    int rn = 0;
    EXPECT_EQ(m.query->traceRayToWall(m.PolyAt(r0[0], r0[2]), r0, r1, &filter, &t, hit, normal, rayPath, &rn, 32),
              QUERY_SUCCESS);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(hit[2], 1.0f);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[2], -1.0f);
    EXPECT_EQ(rn, 2);
    // Ending inside the start polygon.
    const float r2[3] = {-2.1f, 0, 0.2f};
    EXPECT_EQ(m.query->traceRayToWall(m.PolyAt(r0[0], r0[2]), r0, r2, &filter, &t, hit, normal, rayPath, &rn, 32),
              QUERY_SUCCESS);
    EXPECT_EQ(t, kNavFloatMax);
    EXPECT_EQ(rn, 1);

    // The costed ray: across the strip (cost 2) and into the wall.
    dtQueryFilter costly;
    costly.areaCost[2] = 2.0f;
    const float c0[3] = {-1.5f, 0, -4.75f}, c1[3] = {1.5f, 0, -4.75f};
    float cost = 0, height = -1;
    uint32_t polyFlags = 0;
    EXPECT_EQ(m.query->traceRayWithCost(m.PolyAt(c0[0], c0[2]), c0, c1, &costly, &t, normal, &polyFlags, &cost, &height),
              QUERY_SUCCESS);
    EXPECT_EQ(t, 1.0f);
    EXPECT_NEAR(cost, 0.5f + 2.0f * 2.0f + 0.5f, 1e-4f);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(polyFlags, 1u);
    EXPECT_EQ(height, 0.0f);
    // The strip excluded: the ray stops where it enters it.
    dtQueryFilter excluded;
    excluded.includeMask = ~(1u << 2);
    EXPECT_EQ(m.query->traceRayWithCost(m.PolyAt(c0[0], c0[2]), c0, c1, &excluded, &t, normal, &polyFlags, &cost, nullptr),
              QUERY_SUCCESS);
    EXPECT_NEAR(t, 0.5f / 3.0f, 1e-5f);
    EXPECT_EQ(cost, kNavFloatMax);
    EXPECT_EQ(polyFlags, 1u << 2);
    EXPECT_EQ(normal[0], -1.0f);
    // From a start polygon the filter refuses: t 0, no normal.
    const float i0[3] = {-0.5f, 0, -4.75f};
    EXPECT_EQ(m.query->traceRayWithCost(m.PolyAt(i0[0], i0[2]), i0, c1, &excluded, &t, normal, &polyFlags, &cost, nullptr),
              QUERY_SUCCESS);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[2], 0.0f);
}

TEST(NavCorridor, LocalPolygonsAndWallSegments)
{
    LoadedNavMesh m;
    dtQueryFilter filter;
    const float c[3] = {-2.25f, 0, 0.25f};
    dtPolyRef refs[32], parents[32];
    int n = 0;
    EXPECT_EQ(m.query->collectLocalPolys(m.PolyAt(c[0], c[2]), c, 0.6f, &filter, refs, parents, &n, 32), QUERY_SUCCESS);
    EXPECT_EQ(n, 9);  // the cell and its eight around within 0.6 of the centre
    EXPECT_EQ(parents[0], 0u);
    EXPECT_EQ(m.query->collectLocalPolys(m.PolyAt(c[0], c[2]), c, 0.6f, &filter, refs, parents, &n, 0),
              QUERY_SUCCESS | QUERY_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 0);

    // A cell against the upper wall: one wall segment without references; with them,
    // every edge.
    const dtPolyRef cell = m.PolyAt(-2.25f, 0.75f);
    float segs[16 * 6];
    dtPolyRef segRefs[16];
    EXPECT_EQ(m.query->collectWallSegments(cell, &filter, segs, nullptr, &n, 16), QUERY_SUCCESS);
    ASSERT_EQ(n, 1);
    EXPECT_FLOAT_EQ(segs[2], 1.0f);
    EXPECT_FLOAT_EQ(segs[5], 1.0f);
    EXPECT_EQ(m.query->collectWallSegments(cell, &filter, segs, segRefs, &n, 16), QUERY_SUCCESS);
    EXPECT_EQ(n, 4);
    // A border cell of a tile: its portal, then the walls beside it (none: it spans the edge).
    const dtPolyRef border = m.PolyAt(-0.25f, 2.75f);
    EXPECT_EQ(m.query->collectWallSegments(border, &filter, segs, segRefs, &n, 16), QUERY_SUCCESS);
    EXPECT_EQ(n, 4);
    int portals = 0;
    for (int i = 0; i < n; ++i)
        portals += segRefs[i] != 0;
    EXPECT_EQ(portals, 4);
}
}  // namespace
