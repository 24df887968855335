// The crowd on the tile writer's demo level in fixed time steps: the corridor's splices,
// corners and boundary; the neighbour grid; the velocity sampler; the path queue's
// budget and handles; agents walking a corridor without overlapping, passing head on,
// waiting at an occupied link and crossing it; the same result with jobs on workers as
// inline; growth and the job split.
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/navigation/Crowd.h"
#include "runtime/navigation/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Thirty steps make one simulated second, so a loop of 30 * 20 steps below covers 20 seconds.
constexpr float kStep = 1.0f / 30.0f;

TEST(CrowdSplices, MergeShortRunsIntoAPath)
{
    constexpr dtPolyRef A = 1, B = 2, C = 3, D = 4, E = 5, X = 6;
    struct Case
    {
        int kind;  // 0 moved start, 1 moved end, 2 shortcut
        std::vector<dtPolyRef> visited;
        std::vector<dtPolyRef> expected;
    };
    // All cases start from A B C D. For a moved start, A B C shares C furthest along, so the path
    // begins there; A E shares A, and E goes in front of it. E X shares nothing and changes
    // nothing. For a moved end, B E keeps the path up to B and goes on with E.
    const Case cases[] = {
        {0, {A, B, C}, {C, D}},
        {0, {A, E}, {E, A, B, C, D}},
        {0, {E, X}, {A, B, C, D}},
        {1, {D, E, X}, {A, B, C, D, E, X}},
        {1, {B, E}, {A, B, E}},
        {2, {A, X, D}, {A, X, D}},
        {2, {A, B}, {A, B, C, D}},
    };
    for (const Case& c : cases)
    {
        std::vector<dtPolyRef> path = {A, B, C, D};
        // Gives the splices room to grow up to the capacity of 8 they are told; the longest result
        // has 6 polygons.
        path.resize(8);
        int n = 0;
        if (c.kind == 0)
            n = spliceMovedStart(path.data(), 4, 8, c.visited.data(), int(c.visited.size()));
        else if (c.kind == 1)
            n = spliceMovedEnd(path.data(), 4, 8, c.visited.data(), int(c.visited.size()));
        else
            n = spliceShortcut(path.data(), 4, 8, c.visited.data(), int(c.visited.size()));
        // Cutting to the answered length lets the comparison check the length together with the
        // contents.
        path.resize(size_t(n));
        EXPECT_EQ(path, c.expected) << c.kind;
    }
    // Cut to the capacity.
    dtPolyRef small[3] = {A, B, C};
    // Joined at C the result would be A B C D E X, 6 polygons for an array of 3.
    const dtPolyRef visited[4] = {C, D, E, X};
    EXPECT_EQ(spliceMovedEnd(small, 3, 3, visited, 4), 3);
}

TEST(CrowdBoundary, KeepsTheEightNearestWallsInOrder)
{
    dtWallBoundary boundary;
    // After a reset the centre lies far outside the level and not at the origin, which would be a
    // real position.
    EXPECT_EQ(boundary.center()[0], kNavFloatMax);
    // One pair of end points serves for all walls, since the order depends on the distance alone.
    const float p[3] = {0, 0, 0}, q[3] = {1, 0, 0};
    for (int i = 0; i < 8; ++i)
        boundary.insertSegment(float(i + 1), p, q);
    boundary.insertSegment(8.0f, p, q);  // equal to the last: dropped
    EXPECT_EQ(boundary.segmentCount(), 8);
    EXPECT_EQ(boundary.segment(7).d, 8.0f);
    boundary.insertSegment(0.5f, p, q);  // nearest: first, the last one dropped
    EXPECT_EQ(boundary.segment(0).d, 0.5f);
    EXPECT_EQ(boundary.segment(7).d, 7.0f);
    // The list is 0.5, 1, 2, 3, 4, 5, 6, 7 at this point. 2.5 goes in at index 3, moves 3 to index
    // 4 and pushes 7 out.
    boundary.insertSegment(2.5f, p, q);
    EXPECT_EQ(boundary.segment(3).d, 2.5f);
    EXPECT_EQ(boundary.segment(4).d, 3.0f);
    boundary.reset();
    EXPECT_EQ(boundary.segmentCount(), 0);
}

TEST(CrowdCorridor, CornersSkipTheOneUnderfootButKeepALinkAndMovesFollowTheSurface)
{
    LoadedNavMesh nav;
    dtQueryFilter filter;
    dtAgentCorridor corridor;
    ASSERT_EQ(corridor.init(nav.mesh, 256), 1);
    float start[3];
    // PolyAt answers the polygon and writes the matching point on it; both are needed, as the
    // corridor and the search take reference and position together.
    const dtPolyRef startRef = nav.PolyAt(-4.5f, -3.0f, start);
    ASSERT_NE(startRef, 0u);
    corridor.reset(startRef, start);
    float end[3];
    const dtPolyRef endRef = nav.PolyAt(1.8f, 0.0f, end);
    // The search runs directly on the query here, without the path queue, and the 10000 iterations
    // let it finish in a single step call.
    ASSERT_EQ(nav.query->beginPathSearch(startRef, endRef, start, end, &filter), QUERY_IN_PROGRESS);
    EXPECT_TRUE(dtStatusSucceed(nav.query->stepPathSearch(10000, nullptr)));
    dtPolyRef path[256];
    int npath = 0;
    ASSERT_TRUE(dtStatusSucceed(nav.query->endPathSearch(path, &npath, 256)));
    corridor.setPath(end, nav.query, path, npath, false);
    EXPECT_TRUE(corridor.isValid());

    // Room for 4 corners with 3 floats each, in line with the maximum of 4 passed below.
    float verts[12];
    uint8_t flags[4];
    dtPolyRef polys[4];
    int n = 0;
    corridor.findCorners(verts, flags, polys, &n, 4, nav.query);
    ASSERT_GT(n, 0);
    // Moving to the first corner but 0.005 short of it drops that corner.
    float first[3] = {verts[0], verts[1], verts[2]};
    float near[3] = {first[0] - 0.005f, first[1], first[2]};
    // Moves the corridor's own position, from which the next findCorners starts.
    corridor.advanceTo(near, nav.query, &filter);
    int m = 0;
    float verts2[12];
    corridor.findCorners(verts2, flags, polys, &m, 4, nav.query);
    ASSERT_GT(m, 0);
    // Compares x and z only, so a corner at another height but the same place would still count as
    // the same.
    EXPECT_FALSE(verts2[0] == first[0] && verts2[2] == first[2]);
    // The same horizontal position at another height changes nothing.
    const float before[3] = {corridor.pos()[0], corridor.pos()[1], corridor.pos()[2]};
    const int pathBefore = corridor.pathCount();
    const float raised[3] = {before[0], before[1] + 3.0f, before[2]};
    corridor.advanceTo(raised, nav.query, &filter);
    EXPECT_EQ(corridor.pos()[1], before[1]);
    EXPECT_EQ(corridor.pathCount(), pathBefore);
    // The mesh has not changed since the corridor was filled, so its stamp still equals the change
    // counter.
    EXPECT_FALSE(corridor.isStale());
    // Writes stamp 0, which counts as stale although the mesh is unchanged.
    corridor.setStale(true);
    EXPECT_TRUE(corridor.isStale());
}

TEST(CrowdGrid, ItemsTheirCellsAndTheirBounds)
{
    dtNeighbourGrid grid;
    ASSERT_EQ(grid.init(8), 1);
    grid.clear(1.0f, 1.0f);
    grid.addItem(7, 0.5f, 0.5f, 1.5f, 1.5f);  // 2 × 2 cells
    // An item takes one pool entry per cell it covers: 0.5 to 1.5 touches cells 0 and 1 on both
    // axes, which makes 4.
    EXPECT_EQ(grid.poolHead(), 4);
    uint16_t ids[8];
    // The query runs over all four cells of the item and still reports it once.
    EXPECT_EQ(grid.queryItems(0.0f, 0.0f, 2.0f, 2.0f, ids, 8, 0), 1);
    EXPECT_EQ(ids[0], 7);
    // The query box does not touch the item's box, but both lie in cell 0, 0. Answers are exact to
    // the cell only, so a caller has to check distances itself.
    EXPECT_EQ(grid.queryItems(0.2f, 0.2f, 0.3f, 0.3f, ids, 8, 0), 1);
    EXPECT_EQ(grid.queryItems(10.0f, 10.0f, 11.0f, 11.0f, ids, 8, 0), 0);
    grid.addItem(8, 0.1f, 0.1f, 0.2f, 0.2f);
    EXPECT_EQ(grid.queryItems(0.1f, 0.1f, 0.2f, 0.2f, ids, 8, 0), 2);
    // Full pool: nothing more is registered.
    grid.addItem(9, 5.0f, 5.0f, 7.9f, 7.9f);
    // Item 9 covers cells 5 to 7 on both axes, 9 in all, but 5 of the 8 entries are taken; just 3
    // of its cells get in.
    EXPECT_EQ(grid.poolHead(), 8);
    grid.addItem(10, 0.1f, 0.1f, 0.2f, 0.2f);
    EXPECT_EQ(grid.poolHead(), 8);
    // Coordinates beyond 16 bits clamp to the edge cell.
    grid.clear(1.0f, 1.0f);
    grid.addItem(3, 1e9f, 1e9f, 1e9f, 1e9f);
    // 40000 is beyond a signed 16-bit cell as well, so the query ends up in the same edge cell as
    // the item at 1e9.
    EXPECT_EQ(grid.queryItems(40000.0f, 40000.0f, 40000.0f, 40000.0f, ids, 8, 0), 1);

    // Pool entries are numbered in 16 bits, so a request for 70000 is cut to 65535; the buckets
    // come to 65536, a power of two.
    dtNeighbourGrid big;
    ASSERT_EQ(big.init(70000), 1);
    EXPECT_EQ(big.poolSize(), 65535);
    EXPECT_EQ(big.bucketCount(), 65536);
}

// The fields are filled by position, so this list has to follow the order of the struct. The three
// parameters set how many candidates a sampling may score.
dtAvoidanceSettings DefaultAvoidance(uint8_t divisions = 7, uint8_t rings = 3, uint8_t depth = 3)
{
    return dtAvoidanceSettings{0.7f, 0.2f, 0.1f, 0.8f, 1.0f, 2.0f, divisions, rings, depth};
}

TEST(CrowdSampler, PicksAVelocityAroundOthers)
{
    dtAvoidanceSampler sampler;
    const float pos[3] = {0, 0, 0}, vel[3] = {0, 0, 0}, dvel[3] = {1, 0, 0};
    float out[3];
    // Nothing to avoid: the desired velocity, even at speed 0.
    EXPECT_EQ(sampler.sampleVelocity(pos, 0.5f, 0.0f, vel, dvel, out, DefaultAvoidance()), 0);
    EXPECT_EQ(out[0], 1.0f);
    const float other[3] = {2, 0, 0}, otherVel[3] = {-1, 0, 0};
    // The circle stands 2 ahead on x and comes on at 1 while the agent wants 1 towards it, so they
    // close at 2 units a second.
    sampler.addCircle(other, 0.5f, 0.5f, otherVel, otherVel);
    EXPECT_EQ(sampler.sampleVelocity(pos, 0.5f, 0.0f, vel, dvel, out, DefaultAvoidance()), 0);
    // With something to avoid, the maximum speed of 0 does count, unlike in the empty case above.
    EXPECT_EQ(out[0], 0.0f);
    // Depth 0: the desired velocity scaled by the bias.
    sampler.sampleVelocity(pos, 0.5f, 1.0f, vel, dvel, out, DefaultAvoidance(7, 3, 0));
    EXPECT_FLOAT_EQ(out[0], 0.7f);
    // Levels 1 and 4 score at most 11 and 66 candidates; the choice steers aside.
    EXPECT_LE(sampler.sampleVelocity(pos, 0.5f, 1.0f, vel, dvel, out, DefaultAvoidance(5, 2, 1)), 11);
    // Each level of depth scores at most divisions * rings + 1 candidates: 5 * 2 + 1 = 11 at depth
    // 1 above, and (7 * 3 + 1) * 3 = 66 here.
    const int scored = sampler.sampleVelocity(pos, 0.5f, 1.0f, vel, dvel, out, DefaultAvoidance());
    EXPECT_GT(scored, 11);
    EXPECT_LE(scored, 66);
    // The desired velocity has no z part, so whatever shows up in z comes from avoidance.
    EXPECT_GT(std::fabs(out[2]), 0.05f);
    // A touching wall the candidate moves into: impact term 1 / 0.1.
    dtAvoidanceSampler walls;
    // The wall runs along z at x = 0.5, and the agent stands on it, so its radius of 0.5 already
    // reaches across.
    const float p[3] = {0.5f, 0, 1}, q[3] = {0.5f, 0, -1};
    const float at[3] = {0.5f, 0, 0};
    walls.addSegment(p, q);
    // The scores depend on the settings given here, so prepare comes before scoreVelocity.
    walls.prepare(at, dvel, 1.0f, DefaultAvoidance());
    const float into[3] = {1, 0, 0}, away[3] = {-1, 0, 0};
    // Against zero velocities the two candidates are mirror images; taking the difference of their
    // scores leaves the wall's share.
    const float zero[3] = {0, 0, 0};
    const float intoPenalty = walls.scoreVelocity(into, at, 0.5f, zero, zero);
    const float awayPenalty = walls.scoreVelocity(away, at, 0.5f, zero, zero);
    // 1 / 0.1 = 10 for moving in, less 1 / 1.1 = 0.909 for moving away, gives about 9.091.
    EXPECT_NEAR(intoPenalty - awayPenalty, 10.0f - 1.0f / (0.1f + 1.0f), 1e-4f);
}

TEST(CrowdPathQueue, SearchesShareTheBudgetAndHandlesNeverAreZero)
{
    navtiles::DemoMeshOptions options;
    // A level of 4 by 4 tiles makes the search long enough to need more than one update.
    options.tilesPerSide = 4;
    LoadedNavMesh nav(options);
    dtQueryFilter filter;
    float a[3], b[3];
    const dtPolyRef from = nav.PolyAt(-4.8f, -4.8f, a);
    const dtPolyRef to = nav.PolyAt(1.8f, 4.8f, b);
    ASSERT_TRUE(from && to);
    // The iterations the search takes in one go.
    nav.query->beginPathSearch(from, to, a, b, &filter);
    int total = 0;
    ASSERT_TRUE(dtStatusSucceed(nav.query->stepPathSearch(100000, &total)));
    // More than 150 iterations cannot fit into one update of 100, so the slicing is really
    // exercised.
    ASSERT_GT(total, 150);

    dtPathRequestQueue queue;
    ASSERT_EQ(queue.init(256, 4096, nav.mesh), 1);
    const int handle = queue.request(from, to, a, b, &filter);
    EXPECT_EQ(handle, 1);
    int updates = 0;
    // The limit of 100 updates turns a search that never ends into a failed test instead of a
    // hang.
    while (!dtStatusSucceed(queue.getRequestStatus(handle)) && updates < 100)
    {
        queue.update(100);
        ++updates;
    }
    // Rounds up: 151 iterations need (151 + 99) / 100 = 2 updates, and 200 need 2 as well.
    EXPECT_EQ(updates, (total + 99) / 100);
    dtPolyRef path[256];
    int n = 0;
    uint32_t stamp = 0;
    EXPECT_EQ(queue.getPathResult(handle, path, &n, &stamp, nullptr, 256), QUERY_SUCCESS);
    EXPECT_GT(n, 1);
    EXPECT_EQ(stamp, nav.mesh->changeCounter());
    // Collecting freed the slot, so the handle is unknown from then on and a result can be fetched
    // once only.
    EXPECT_EQ(queue.getRequestStatus(handle), QUERY_FAILURE);
    // Eight at a time; the ninth waits for a free slot.
    int handles[8];
    for (int& h : handles)
        h = queue.request(from, to, a, b, &filter);
    // Handle 1 went to the first request and numbers are not reused with the slot, so these eight
    // are 2 to 9.
    EXPECT_EQ(handles[7], 9);
    EXPECT_EQ(queue.request(from, to, a, b, &filter), 0);
    // A search that has not begun is not invalidated; a running one delivers stamp 0.
    queue.invalidateRequest(handles[1]);
    queue.update(100);
    // One update of 100 cannot finish a search of over 150, so one search is under way and those
    // behind it have not begun.
    int running = -1;
    for (int h : handles)
        if (running < 0 && dtStatusInProgress(queue.getRequestStatus(h)))
            running = h;
    ASSERT_GT(running, 0);
    queue.invalidateRequest(running);
    int finished = 0;
    // The slots are served in order, so once the last one has finished, the earlier ones have too.
    while (finished < 100 && !dtStatusSucceed(queue.getRequestStatus(handles[7])))
    {
        queue.update(100);
        ++finished;
    }
    ASSERT_TRUE(dtStatusSucceed(queue.getRequestStatus(handles[7])));
    // The result is still there: the head comes round to the earlier slots at most once in the
    // update that finishes the last search, which is short of the three visits that free a slot.
    EXPECT_EQ(queue.getPathResult(running, path, &n, &stamp, nullptr, 256), QUERY_SUCCESS);
    EXPECT_EQ(stamp, 0u);
    if (running != handles[1])
    {
        EXPECT_EQ(queue.getPathResult(handles[1], path, &n, &stamp, nullptr, 256), QUERY_SUCCESS);
        EXPECT_EQ(stamp, nav.mesh->changeCounter());
    }
    // Finished and never collected: freed by the third update after.
    for (int i = 0; i < 3; ++i)
        queue.update(100);
    // With no search left to spend the budget, each of the three updates visits all eight slots.
    EXPECT_EQ(queue.getRequestStatus(handles[7]), QUERY_FAILURE);
    EXPECT_NE(queue.request(from, to, a, b, &filter), 0);
}

TEST(CrowdJobs, CountAndSlices)
{
    struct Case
    {
        int workers, agents, jobs;
    };
    // The cases fit one job per 50 agents, at least 1 and at most 16: 49 give 1, 200 give 4, and
    // 2000 would give 40 but are held at 16. Without workers it is 1 for any of them.
    for (const Case& c : {Case{0, 500, 1}, Case{4, 49, 1}, Case{4, 100, 2}, Case{4, 200, 4}, Case{4, 2000, 16},
                          Case{8, 2000, 16}})
        EXPECT_EQ(crowdJobCount(c.workers, c.agents), c.jobs) << c.workers << " " << c.agents;
    int first[16], counts[16];
    splitCrowdSlices(203, 4, first, counts);
    // 203 / 4 is 50 with 3 left over, and the last three slices take one more each. The firsts are
    // the running sums, so the slices neither overlap nor leave a gap.
    EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{50, 51, 51, 51}));
    EXPECT_EQ(std::vector<int>(first, first + 4), (std::vector<int>{0, 50, 101, 152}));
}

// A crowd bound to the demo level (by default with no workers).
class CrowdTest : public ::testing::Test
{
protected:
    // Uses EXPECT because fatal assertions return from the function, which GoogleTest does not
    // allow in a constructor.
    explicit CrowdTest(navtiles::DemoMeshOptions options = {}) : m_Nav(options)
    {
        m_Crowd = std::make_unique<dtCrowd>();
        // A capacity of 4 is less than several tests need, so the crowd grows in them as well.
        EXPECT_EQ(m_Crowd->init(4, 100), 1);
        EXPECT_EQ(m_Crowd->setNavMesh(m_Nav.mesh, 1.0f), 1);
        m_Crowd->setJobScheduler(nullptr);
    }

    static dtCrowdAgentSettings Settings(float radius = 0.3f, float speed = 2.0f)
    {
        dtCrowdAgentSettings s;
        s.radius = radius;
        s.height = 2.0f;
        s.maxSpeed = speed;
        s.maxAcceleration = 8.0f;
        s.priority = 49;
        // Tests about braking or jobs replace these flags; the link tests rely on the automatic
        // traversal.
        s.updateFlags = AGENT_AVOIDANCE | AGENT_AUTO_TRAVERSE_LINK | AGENT_AUTO_BRAKE;
        s.avoidanceLevel = 4;
        return s;
    }
    // Answers -1 if the agent could not be added, since the handle keeps its initial value or is
    // set to that.
    int Add(float x, float z, const dtCrowdAgentSettings& settings = Settings())
    {
        const float pos[3] = {x, 0, z};
        int handle = -1;
        EXPECT_EQ(m_Crowd->addAgent(&handle, pos, settings), 1);
        return handle;
    }
    void Send(int handle, float x, float z)
    {
        const float target[3] = {x, 0, z};
        dtPolyRef ref = 0;
        float nearest[3];
        // Looks up the target with the agent's own filter, so the polygon found is one that agent
        // may use.
        m_Crowd->query()->findNearestPoly(target, m_Crowd->queryExtents(), m_Crowd->getAgentFilter(handle), &ref,
                                          nearest);
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // a request.
        ASSERT_NE(ref, 0u);
        EXPECT_EQ(m_Crowd->requestPathTo(handle, ref, nearest), 1);
    }
    const float* Pos(int handle) const { return m_Crowd->getAgent(handle)->pos; }
    // Measured in x and z; the height of the surface does not count.
    float DistanceTo(int handle, float x, float z) const
    {
        const float* p = Pos(handle);
        return std::hypot(p[0] - x, p[2] - z);
    }

    // Declared before m_Crowd and so destroyed after it: the crowd refers to this mesh until it is
    // gone.
    LoadedNavMesh m_Nav;
    std::unique_ptr<dtCrowd> m_Crowd;
};

TEST_F(CrowdTest, AgentsGrowTheCrowdAndReuseFreedSlots)
{
    std::vector<int> handles;
    for (int i = 0; i < 5; ++i)
        handles.push_back(Add(-4.5f + 0.7f * float(i), -3.0f));
    EXPECT_EQ(handles, (std::vector<int>{0, 1, 2, 3, 4}));
    // The fifth agent no longer fits into 4, and the capacity goes to 8. Handles given out before
    // stay as they are.
    EXPECT_EQ(m_Crowd->agentCapacity(), 8);
    // Too far from the mesh: not added; its slot is the next one handed out.
    const float off[3] = {40, 0, 40};
    int handle = 7;
    EXPECT_EQ(m_Crowd->addAgent(&handle, off, Settings()), 0);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(Add(-4.5f, -2.0f), 5);
    int removed = 2;
    m_Crowd->removeAgent(&removed);
    EXPECT_EQ(removed, -1);
    // The freed slot 2 is used again before the untouched slot 6.
    EXPECT_EQ(Add(-4.5f, -1.0f), 2);
    // An update with no time step does nothing.
    Send(0, 1.8f, 0.0f);
    const float before = Pos(0)[0];
    m_Crowd->update(0.0f);
    EXPECT_EQ(Pos(0)[0], before);
    // The state is read after the empty update: the agent is still walking, and nothing about it
    // was reset.
    EXPECT_EQ(m_Crowd->getAgent(0)->state, AGENT_STATE_WALKING);
}

TEST_F(CrowdTest, TenAgentsWalkTheCorridorWithoutOverlapping)
{
    const float radius = 0.15f;
    std::vector<int> agents;
    std::vector<std::pair<float, float>> targets;
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 5; ++k)
        {
            // Columns lie 0.4 apart, and agents are 0.3 wide, so they start with a gap of 0.1.
            const float z = -0.8f + 0.4f * float(k);
            agents.push_back(Add(-4.8f + 0.4f * float(row), z, Settings(radius, 1.5f)));
            // Row 0 starts behind at -4.8 and has to reach 1.9, row 1 starts at -4.4 and stops at
            // 1.5. The rear agents therefore have to get past the front ones in their own column.
            targets.emplace_back(1.9f - 0.4f * float(row), z);
        }
    for (size_t i = 0; i < agents.size(); ++i)
        Send(agents[i], targets[i].first, targets[i].second);
    // Keeps the minimum over all steps and pairs, as agents that overlap in passing would look
    // fine at the end.
    float closest = 1e9f;
    for (int step = 0; step < 30 * 20; ++step)
    {
        m_Crowd->update(kStep);
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, std::hypot(Pos(agents[i])[0] - Pos(agents[j])[0],
                                                       Pos(agents[i])[2] - Pos(agents[j])[2]));
    }
    for (size_t i = 0; i < agents.size(); ++i)
        EXPECT_LT(DistanceTo(agents[i], targets[i].first, targets[i].second), 0.3f) << i;
    // Two radii are 0.3; an overlap of up to 0.05 is accepted, so the bound is 0.25.
    EXPECT_GT(closest, 2 * radius - 0.05f);
}

TEST_F(CrowdTest, TwoAgentsHeadOnPassEachOther)
{
    const int a = Add(-3.0f, -0.5f);
    const int b = Add(1.0f, -0.5f);
    // Each agent's target is the other's start on the same line z = -0.5, so neither can go
    // straight.
    Send(a, 1.0f, -0.5f);
    Send(b, -3.0f, -0.5f);
    float closest = 1e9f;
    for (int step = 0; step < 30 * 10; ++step)
    {
        m_Crowd->update(kStep);
        closest = std::min(closest, std::hypot(Pos(a)[0] - Pos(b)[0], Pos(a)[2] - Pos(b)[2]));
    }
    EXPECT_LT(DistanceTo(a, 1.0f, -0.5f), 0.3f);
    EXPECT_LT(DistanceTo(b, -3.0f, -0.5f), 0.3f);
    // Touching would be 0.6 with a radius of 0.3 each, and 0.05 of that is tolerated.
    EXPECT_GT(closest, 0.55f);
    // Arrived: braked to rest on the target, remaining distance near 0.
    EXPECT_LT(std::hypot(m_Crowd->getAgent(a)->vel[0], m_Crowd->getAgent(a)->vel[2]), 0.05f);
    EXPECT_LT(m_Crowd->remainingDistance(a), 0.3f);
}

TEST_F(CrowdTest, SearchSnapshotsRecordTheVisitedNodesPerAgent)
{
    // Switched on before the request, so that the search is made with recording.
    m_Crowd->setSnapshotSwitch(true);
    const int a = Add(-4.5f, -3.0f);
    Send(a, 1.8f, 4.0f);
    for (int step = 0; step < 10; ++step)
        m_Crowd->update(kStep);
    ASSERT_EQ(m_Crowd->snapshotCount(), 1);
    const dtSearchSnapshot* snap = m_Crowd->snapshot(0);
    EXPECT_EQ(snap->agent, a);
    EXPECT_EQ(snap->endRef, m_Nav.PolyAt(1.8f, 4.0f));
    ASSERT_GT(snap->count, 10);
    int roots = 0;
    for (int i = 0; i < snap->count; ++i)
    {
        // A parent is an index into the same arrays, or -1 for none, which passes this check too.
        EXPECT_LT(snap->parents[i], snap->count);
        roots += snap->parents[i] < 0;
    }
    // Only the node the search started from has no parent; a second root would mean a broken link
    // in the numbering.
    EXPECT_EQ(roots, 1);
    // A second request of the agent replaces its entry; a copy keeps the arrays.
    Send(a, -4.5f, 4.0f);
    for (int step = 0; step < 10; ++step)
        m_Crowd->update(kStep);
    ASSERT_EQ(m_Crowd->snapshotCount(), 1);
    // The entry is fetched anew, since the pointer taken above belongs to the first request.
    EXPECT_EQ(m_Crowd->snapshot(0)->endRef, m_Nav.PolyAt(-4.5f, 4.0f));
    dtSnapshotHolder copy = nullptr;
    dtSnapshotHolder source = nullptr;
    // References 1 and 2 are merely stored, not looked up, so they need not exist in the mesh. The
    // nodes come from whatever the crowd's query searched last.
    dtSnapshotCapture(source, 1, 2, m_Crowd->getAgent(a)->pos, m_Crowd->getAgent(a)->pos, m_Crowd->query());
    dtSnapshotSetAgent(source, 3);
    dtSnapshotCopyFrom(copy, source);
    ASSERT_NE(copy, nullptr);
    // A copy leaves the agent out: the source says 3, the copy the default 0.
    EXPECT_EQ(copy->agent, 0);
    EXPECT_EQ(copy->startRef, 1u);
    EXPECT_EQ(copy->count, source->count);
    dtSnapshotClear(copy);
    dtSnapshotClear(source);
    EXPECT_EQ(copy, nullptr);
}

using CrowdBrakingTest = CrowdTest;

// Near its goal an agent faster than its maximum speed (a lower one was set) brakes from
// its own speed at the deceleration that stops it at the goal: s - s*s*dt/(2d), not cut
// to the maximum at once.
TEST_F(CrowdBrakingTest, AnAgentFasterThanItsMaximumBrakesFromItsOwnSpeed)
{
    dtCrowdAgentSettings settings = Settings(0.5f, 3.0f);
    // Without avoidance nothing but the braking shapes the desired speed.
    settings.updateFlags = AGENT_AUTO_BRAKE;
    const int agent = Add(-4.0f, 0.0f, settings);
    Send(agent, 0.0f, 0.0f);
    // Walk at 3 until the goal is a little under a diameter away.
    int steps = 0;
    // 1.2 still lies outside the two radii, 2 * 0.5 = 1, within which the agent brakes. The step
    // limit is 20 simulated seconds.
    while (DistanceTo(agent, 0.0f, 0.0f) > 1.2f && steps++ < 600)
        m_Crowd->update(kStep);
    ASSERT_LT(steps, 600);
    const dtCrowdAgent* ag = m_Crowd->getAgent(agent);
    ASSERT_EQ(ag->state, AGENT_STATE_WALKING);
    // Now a maximum of 1 while it still moves at about 3, then the goal within 2 radii.
    settings.maxSpeed = 1.0f;
    m_Crowd->updateAgentSettings(agent, settings);
    while (DistanceTo(agent, 0.0f, 0.0f) >= 0.95f && steps++ < 600)
        m_Crowd->update(kStep);
    // Speed and distance are taken before the update, because the update computes the braking from
    // the state it finds.
    const float s = std::hypot(ag->vel[0], ag->vel[2]);
    const float d = DistanceTo(agent, 0.0f, 0.0f);
    ASSERT_GT(s, 1.5f) << "still faster than its maximum";
    ASSERT_LT(d, 1.0f);
    m_Crowd->update(kStep);
    EXPECT_TRUE(ag->braking);
    // For s = 2 and d = 0.9 the deceleration is 4 / 1.8 = 2.22, which takes 0.074 off in one step
    // and leaves 1.926.
    EXPECT_NEAR(ag->desiredSpeed, s - s * s * kStep / (2.0f * d), 0.05f);
    EXPECT_GT(ag->desiredSpeed, 1.2f) << "not cut to the maximum";
}

class CrowdLinkTest : public CrowdTest
{
protected:
    // Static because it runs to build the argument of the base constructor, before the object
    // exists.
    static navtiles::DemoMeshOptions WithGap()
    {
        navtiles::DemoMeshOptions options;
        options.gapConnection = true;
        return options;
    }
    CrowdLinkTest() : CrowdTest(WithGap()) {}
};

TEST_F(CrowdLinkTest, ASecondAgentWaitsAtAnOccupiedLinkAndCrossesWhenItIsFree)
{
    // The first agent is nearer to the link but half as fast, so the second catches up while the
    // link is still taken.
    const int first = Add(1.2f, 2.75f, Settings(0.3f, 0.5f));
    const int second = Add(0.3f, 2.75f, Settings(0.3f, 1.0f));
    Send(first, 4.0f, 3.0f);
    Send(second, 4.0f, 4.0f);
    bool waitedWhileOccupied = false, firstCrossed = false, secondOnLinkAfterFirst = false;
    for (int step = 0; step < 30 * 20; ++step)
    {
        m_Crowd->update(kStep);
        const uint8_t s1 = m_Crowd->getAgent(first)->state, s2 = m_Crowd->getAgent(second)->state;
        if (s1 == AGENT_STATE_ON_LINK && s2 == AGENT_STATE_WAITING_FOR_LINK)
        {
            // A flag, since the wait lasts only some of the 600 steps and must be remembered to
            // the end.
            waitedWhileOccupied = true;
            EXPECT_EQ(m_Crowd->getAgent(second)->desiredSpeed, 0.0f);
        }
        // Checked after every update: the two may never be on a link together.
        EXPECT_FALSE(s1 == AGENT_STATE_ON_LINK && s2 == AGENT_STATE_ON_LINK);
        // Being past x = 3 and off the link means that the first agent has landed on the far side.
        if (s1 != AGENT_STATE_ON_LINK && Pos(first)[0] > 3.0f)
            firstCrossed = true;
        if (firstCrossed && s2 == AGENT_STATE_ON_LINK)
            secondOnLinkAfterFirst = true;
    }
    EXPECT_TRUE(waitedWhileOccupied);
    EXPECT_TRUE(secondOnLinkAfterFirst);
    EXPECT_LT(DistanceTo(first, 4.0f, 3.0f), 0.3f);
    EXPECT_LT(DistanceTo(second, 4.0f, 4.0f), 0.3f);
    // A finished traversal leaves reference 0 behind, so a link in use can be told by a non-zero
    // one.
    EXPECT_EQ(m_Crowd->getLinkTraversal(second)->ref, 0u);
}

TEST_F(CrowdLinkTest, RemovingAnAgentOnALinkReleasesIt)
{
    int first = Add(1.2f, 2.75f, Settings(0.3f, 0.2f));
    Send(first, 4.0f, 3.0f);
    dtPolyRef link = 0;
    // Stops at the first step that shows a link, so the agent is certainly on it for the checks
    // that follow.
    for (int step = 0; step < 30 * 10 && !link; ++step)
    {
        m_Crowd->update(kStep);
        link = m_Crowd->getLinkTraversal(first)->ref;
    }
    ASSERT_NE(link, 0u);
    // No distance along the corridor is given during a crossing; callers have to expect infinity.
    EXPECT_TRUE(std::isinf(m_Crowd->remainingDistance(first)));
    EXPECT_TRUE(m_Crowd->isLinkOccupied(link));
    m_Crowd->removeAgent(&first);
    // Asked without an update in between: the removal itself has to release the link, or others
    // would wait for an agent that is gone.
    EXPECT_FALSE(m_Crowd->isLinkOccupied(link));
}

TEST(CrowdJobsTest, WorkersGiveTheSamePositionsAsInline)
{
    LoadedNavMesh nav;
    // Declared outside the loop, so the workers outlive the crowd that uses them.
    JobScheduler workers(4, 16, -1);
    std::vector<std::vector<float>> results;
    // The cast gives both list entries the same type, without which the list's type could not be
    // deduced.
    for (JobScheduler* scheduler : {static_cast<JobScheduler*>(nullptr), &workers})
    {
        dtCrowd crowd;
        ASSERT_EQ(crowd.init(4, 100), 1);
        ASSERT_EQ(crowd.setNavMesh(nav.mesh, 1.0f), 1);
        crowd.setJobScheduler(scheduler);
        dtCrowdAgentSettings settings;
        settings.radius = 0.1f;
        settings.updateFlags = AGENT_AVOIDANCE | AGENT_AUTO_BRAKE;
        settings.avoidanceLevel = 3;
        std::vector<int> handles;
        for (int i = 0; i < 120; ++i)
        {
            // Twelve columns and ten rows at 0.3 apart; with a radius of 0.1 no two agents touch
            // at the start.
            const float pos[3] = {-4.8f + 0.3f * float(i % 12), 0, -4.8f + 0.3f * float(i / 12)};
            int handle = -1;
            ASSERT_EQ(crowd.addAgent(&handle, pos, settings), 1);
            handles.push_back(handle);
        }
        for (int i = 0; i < 120; ++i)
        {
            // Twelve agents of a row share seven targets, so they crowd together at the end and
            // their results depend on each other.
            const float target[3] = {1.8f - 0.3f * float(i % 7), 0, 4.5f - 0.3f * float(i / 12)};
            dtPolyRef ref = 0;
            float nearest[3];
            crowd.query()->findNearestPoly(target, crowd.queryExtents(), crowd.getAgentFilter(handles[i]), &ref,
                                           nearest);
            ASSERT_EQ(crowd.requestPathTo(handles[i], ref, nearest), 1);
        }
        for (int step = 0; step < 90; ++step)
            crowd.update(kStep);
        // 120 agents make two jobs with workers and one without, which proves that the second run
        // really was split.
        EXPECT_EQ(crowd.lastJobCount(), scheduler ? 2 : 1);
        std::vector<float> positions;
        for (int h : handles)
            positions.insert(positions.end(), crowd.getAgent(h)->pos, crowd.getAgent(h)->pos + 3);
        results.push_back(positions);
    }
    // Compared float by float without tolerance: the result must not depend on which job finishes
    // first.
    EXPECT_EQ(results[0], results[1]);
}
} // namespace

namespace
{
// Records the timer calls a crowd update makes.
class RecordingContext : public dtContext
{
public:
    void doStartTimer(int label) override { calls.push_back(label); }
    // A stop is recorded as the negated label, so one list shows order and pairing: 6, -6 is a
    // timer opened and closed.
    void doStopTimer(int label) override { calls.push_back(-label); }
    std::vector<int> calls;
};
} // namespace

class CrowdProfilingTest : public CrowdTest
{
};

TEST_F(CrowdProfilingTest, UpdateTimesPathRequestsThenTheNeighbourGrid)
{
    RecordingContext context;
    // No active agent: the preparation stops before the requests and the grid.
    m_Crowd->update(kStep, &context);
    EXPECT_TRUE(context.calls.empty());
    const int a = Add(-3.0f, -0.5f);
    Send(a, 1.0f, -0.5f);
    m_Crowd->update(kStep, &context);
    // The timer with label 6 is closed before the one with label 4 opens, so the two times do not
    // overlap.
    EXPECT_EQ(context.calls, (std::vector<int>{6, -6, 4, -4}));
    context.calls.clear();
    // Switched off, the context must not pass the timer calls on to the overrides.
    context.timerEnabled = false;
    m_Crowd->update(kStep, &context);
    EXPECT_TRUE(context.calls.empty());
}

class CrowdOccupiedLinkTest : public CrowdTest
{
};

TEST_F(CrowdOccupiedLinkTest, AMarkedLinkIsOccupiedUntilTheNextUpdate)
{
    Add(-3.0f, -0.5f);
    m_Crowd->update(kStep); // sizes the set for the active agents
    // Made up rather than taken from the mesh; marking and asking go by the bare number.
    const dtPolyRef link = 0x12345u;
    EXPECT_FALSE(m_Crowd->isLinkOccupied(link));
    m_Crowd->markLinkOccupied(link);
    EXPECT_TRUE(m_Crowd->isLinkOccupied(link));
    // The update rebuilds the set from the agents on links: none is.
    m_Crowd->update(kStep);
    EXPECT_FALSE(m_Crowd->isLinkOccupied(link));
}
