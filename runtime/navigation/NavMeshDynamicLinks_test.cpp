// Off-mesh links added and removed at run time on the demo level: the island beyond the
// gap is reachable only through one; one-way links only from their start; a removed
// link's record is reused with the same reference; the pool grows 4 → 8; points too far
// from the mesh or too high above it place nothing.
#include "runtime/navigation/NavMeshTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Whether a full path leads from one point to the other.
bool Reaches(LoadedNavMesh& nav, float x0, float z0, float x1, float z1)
{
    dtQueryFilter filter;
    float a[3], b[3];
    const dtPolyRef from = nav.PolyAt(x0, z0, a), to = nav.PolyAt(x1, z1, b);
    if (!from || !to)
        return false;
    nav.query->beginPathSearch(from, to, a, b, &filter);
    const dtStatus s = nav.query->stepPathSearch(100000, nullptr);
    dtPolyRef path[256];
    int n = 0;
    const dtStatus e = nav.query->endPathSearch(path, &n, 256);
    return dtStatusSucceed(s) && dtStatusSucceed(e) && !(e & QUERY_PARTIAL_RESULT) && n > 0 && path[n - 1] == to;
}

TEST(NavMeshDynamicLinks, ALinkAcrossTheGapIsTheOnlyWayOntoTheIsland)
{
    LoadedNavMesh nav;
    EXPECT_FALSE(Reaches(nav, -4.0f, -4.0f, 4.0f, 4.0f));
    const float start[3] = {1.5f, 0, 3}, end[3] = {3.5f, 0, 3};
    const uint32_t counter = nav.mesh->changeCounter();
    const dtPolyRef ref = nav.mesh->addDynamicOffMeshLink(start, end, 77, true, 0);
    ASSERT_NE(ref, 0u);
    EXPECT_NE(nav.mesh->changeCounter(), counter);
    const dtDynamicOffMeshLink* record = nav.mesh->dynamicOffMeshLinkOf(ref);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->side, kNavNoSide);  // both ends in one tile
    EXPECT_EQ(record->userId, 77u);
    uint32_t id = 0;
    EXPECT_EQ(nav.mesh->offMeshUserId(ref, &id), QUERY_SUCCESS);
    EXPECT_EQ(id, 77u);
    EXPECT_TRUE(Reaches(nav, -4.0f, -4.0f, 4.0f, 4.0f));
    EXPECT_TRUE(Reaches(nav, 4.0f, 4.0f, -4.0f, -4.0f));
    // The back link from the island has side 3.
    const dtPolyRef island = nav.PolyAt(3.5f, 3.0f);
    const dtMeshTile* tile = nav.mesh->tileOfRef(island);
    const dtLink* back = nav.mesh->firstDynamicLink(tile, island);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ref, ref);
    EXPECT_EQ(back->side, 3);
    float a[3], b[3];
    EXPECT_EQ(nav.mesh->offMeshEndPoints(island, ref, a, b), QUERY_SUCCESS);
    EXPECT_NEAR(a[0], 3.5f, 1e-4f);
    EXPECT_NEAR(b[0], 1.5f, 1e-4f);

    nav.mesh->removeDynamicOffMeshLink(ref);
    EXPECT_FALSE(Reaches(nav, -4.0f, -4.0f, 4.0f, 4.0f));
    EXPECT_EQ(nav.mesh->firstDynamicLink(tile, island), nullptr);
    nav.mesh->removeDynamicOffMeshLink(ref);  // no longer in use: ignored
    nav.mesh->removeDynamicOffMeshLink(ref + 40);  // out of range: ignored
    // A one-way link in the same tile takes the freed record and reference.
    const dtPolyRef oneWay = nav.mesh->addDynamicOffMeshLink(start, end, 78, false, 0);
    EXPECT_EQ(oneWay, ref);
    EXPECT_TRUE(Reaches(nav, -4.0f, -4.0f, 4.0f, 4.0f));
    EXPECT_FALSE(Reaches(nav, 4.0f, 4.0f, -4.0f, -4.0f));
}

TEST(NavMeshDynamicLinks, PlacementFailuresAndPoolGrowth)
{
    LoadedNavMesh nav;
    const dtMeshTile* tile = nav.mesh->tileInSlot(3);
    ASSERT_NE(tile->header, nullptr);
    const float climb = tile->header->walkableClimb;
    ASSERT_LT(tile->header->walkableRadius, 0.5f);
    struct Case
    {
        float start[3];
        float end[3];
    };
    const Case refused[] = {
        {{1.5f, climb + 0.05f, 3}, {3.5f, 0, 3}},    // too high above its polygon
        {{2.5f, 0, 3}, {3.5f, 0, 3}},                // start in the gap, farther than the radius
        {{1.5f, 0, 3}, {2.5f, 0, 3}},                // end in the gap
        {{40.0f, 0, 40}, {3.5f, 0, 3}},              // no tile at the start
    };
    for (const Case& c : refused)
        EXPECT_EQ(nav.mesh->addDynamicOffMeshLink(c.start, c.end, 1, true, 0), 0u) << c.start[0] << " " << c.end[0];
    const int slot = 3;
    std::vector<dtPolyRef> refs;
    for (int i = 0; i < 5; ++i)
    {
        const float start[3] = {1.5f, 0, 1.5f + 0.5f * float(i)}, end[3] = {3.5f, 0, 1.5f + 0.5f * float(i)};
        refs.push_back(nav.mesh->addDynamicOffMeshLink(start, end, uint32_t(i + 1), true, 2));
        EXPECT_NE(refs.back(), 0u);
    }
    EXPECT_EQ(nav.mesh->dynamicLinkTable(slot)->recordCapacity, 8);
    EXPECT_EQ(nav.mesh->dynamicOffMeshLinkOf(refs[4])->areaBit, 4u);
    // Emptied all at once: nothing leads onto the island any more.
    nav.mesh->resetAllDynamicLinks();
    EXPECT_FALSE(Reaches(nav, -4.0f, -4.0f, 4.0f, 4.0f));
}
} // namespace

namespace
{
// A table's pools: acquiring from an empty pool grows it to 4, then doubles it; entries
// keep their index and leave with `next` 0; growing to a capacity no larger does
// nothing; a growth chains the new entries in order, and one made while entries are still
// free keeps those after the new ones; release leaves no polygons, no records in use and
// no arrays.
TEST(NavDynamicLinkTableTest, PoolsGrowByDoublingKeepIndicesAndRelease)
{
    dtDynamicLinkTable table{};
    table.freeLink = table.freeRecord = table.firstRecord = 0xffffffffu;
    for (uint32_t i = 0; i < 5; ++i)
    {
        const uint32_t link = table.acquireLink();
        EXPECT_EQ(link, i);
        ASSERT_NE(table.links, nullptr);
        EXPECT_EQ(table.links[link].next, 0u);
        table.links[link].ref = 100 + i;
    }
    EXPECT_EQ(table.linkCapacity, 8);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(table.links[i].ref, 100 + i); // kept through the growth
    EXPECT_EQ(table.freeLink, 5u);
    table.growLinks(8);
    EXPECT_EQ(table.linkCapacity, 8);
    EXPECT_EQ(table.freeLink, 5u);

    EXPECT_EQ(table.acquireRecord(), 0u);
    EXPECT_EQ(table.recordCapacity, 4);
    table.growRecords(6);
    EXPECT_EQ(table.recordCapacity, 6);
    // The new entries first, then the ones still free before the growth.
    std::vector<uint32_t> taken;
    for (int i = 0; i < 5; ++i)
        taken.push_back(table.acquireRecord());
    EXPECT_EQ(taken, (std::vector<uint32_t>{4, 5, 1, 2, 3}));
    EXPECT_EQ(table.recordCapacity, 6);
    EXPECT_EQ(table.acquireRecord(), 6u);
    EXPECT_EQ(table.recordCapacity, 12);

    table.polygonCount = 3;
    table.firstLinks = static_cast<uint32_t*>(dtAlloc(sizeof(uint32_t) * 3));
    table.firstRecord = 0;
    table.release();
    EXPECT_EQ(table.polygonCount, 0);
    EXPECT_EQ(table.firstLinks, nullptr);
    EXPECT_EQ(table.firstRecord, 0xffffffffu);
    EXPECT_EQ(table.links, nullptr);
    EXPECT_EQ(table.records, nullptr);
}
} // namespace
