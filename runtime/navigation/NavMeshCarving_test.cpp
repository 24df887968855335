// Carving on the tile writer's meshes: hull plane counts, a hole cut and healed by an
// obstacle moving past or below its threshold, the polygon limit, the carving order, and
// the crowd with carving (a link crossed across a carve, a path cut and reopened, crowd
// obstacles kept clear); the obstacle component's floors, change test and switches.
#include "runtime/navigation/NavMeshCarving.h"

#include "runtime/core/math/Intersection.h"
#include "runtime/navigation/NavMeshObstacle.h"
#include "runtime/navigation/NavMeshTestSupport.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
CarveObstacle ObstacleAt(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                         const Vector3f& halfExtents)
{
    Matrix4x4f m;
    m.SetTRS(position, rotation, scale);
    CarveObstacle o;
    std::memcpy(o.matrix, m.m_Data, sizeof o.matrix);
    o.halfExtents = halfExtents;
    const AABB world = TransformAABBByCorners(AABB(Vector3f(0, 0, 0), halfExtents), m);
    o.boundsMin = world.m_Center - world.m_Extent;
    o.boundsMax = world.m_Center + world.m_Extent;
    return o;
}

Quaternionf AboutAxis(const Vector3f& axis, float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    return Quaternionf{axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half)};
}

TEST(CarveHull, PlaneCountsFollowTheBevelRuleAndADegenerateAxisGivesNone)
{
    dtMeshHeader header{};
    header.bmin[0] = -5;
    header.bmin[2] = -5;
    header.bmax[0] = 0;
    header.bmax[2] = 0;
    header.walkableRadius = 0.3f;
    header.walkableHeight = 2.0f;
    const Vector3f at(-2.5f, 0.5f, -2.5f), one(1, 1, 1), half(0.5f, 0.5f, 0.5f);
    const Quaternionf identity{0, 0, 0, 1};
    const Quaternionf twoAxes = AboutAxis(Vector3f(0, 1, 0), 45.0f) * AboutAxis(Vector3f(1, 0, 0), 30.0f);
    struct Case
    {
        const char* name;
        CarveObstacle obstacle;
        bool made;
        int planes;
    } cases[] = {
        {"axis-aligned", ObstacleAt(at, identity, one, half), true, 6},
        {"within 10 degrees of the axes", ObstacleAt(at, AboutAxis(Vector3f(0, 1, 0), 9.0f), one, half), true, 6},
        {"45 degrees about y", ObstacleAt(at, AboutAxis(Vector3f(0, 1, 0), 45.0f), one, half), true, 10},
        {"turned about two axes", ObstacleAt(at, twoAxes, one, half), true, 12},
        {"x scaled to 0", ObstacleAt(at, identity, Vector3f(0, 1, 1), half), false, 0},
    };
    for (const Case& c : cases)
    {
        CarveHull hull;
        EXPECT_EQ(BuildCarveHull(c.obstacle, header, hull), c.made) << c.name;
        EXPECT_EQ(hull.planeCount, c.planes) << c.name;
        if (!c.made)
            continue;
        // Every point inside the hull lies in its box (the clipping skips polygons outside it).
        ASSERT_TRUE(hull.hasBounds) << c.name;
        int inside = 0;
        for (float x = -3; x <= 3; x += 0.05f)
            for (float y = -4; y <= 3; y += 0.1f)
                for (float z = -3; z <= 3; z += 0.05f)
                {
                    bool in = true;
                    for (int i = 0; i < hull.planeCount && in; ++i)
                        in = hull.planes[i][0] * x + hull.planes[i][1] * y + hull.planes[i][2] * z + hull.planes[i][3] <= 0;
                    if (!in)
                        continue;
                    ++inside;
                    const float p[3] = {x, y, z};
                    for (int a = 0; a < 3; ++a)
                        ASSERT_TRUE(p[a] >= hull.boundsMin[a] - 1e-4f && p[a] <= hull.boundsMax[a] + 1e-4f) << c.name;
                }
        EXPECT_GT(inside, 100) << c.name;
    }
    // The axis-aligned box's faces pushed out by the radius sideways and the height below:
    // relative to the tile centre (-2.5, 0, -2.5) the box spans x -0.5...0.5, y 0...1.
    CarveHull hull;
    ASSERT_TRUE(BuildCarveHull(cases[0].obstacle, header, hull));
    auto inside = [&](const Vector3f& p) {
        for (int i = 0; i < hull.planeCount; ++i)
            if (hull.planes[i][0] * p.x + hull.planes[i][1] * p.y + hull.planes[i][2] * p.z + hull.planes[i][3] > 0)
                return false;
        return true;
    };
    EXPECT_TRUE(inside(Vector3f(0.75f, 0.5f, 0)));
    EXPECT_FALSE(inside(Vector3f(0.85f, 0.5f, 0)));
    EXPECT_TRUE(inside(Vector3f(0, -1.9f, 0)));
    EXPECT_FALSE(inside(Vector3f(0, -2.1f, 0)));
    EXPECT_FALSE(inside(Vector3f(0, 1.1f, 0)));
}

// A single tile of 64 x 64 cells of 10 units with no walkable radius and 63 cells left
// out (4033 polygons): a strip through the first column cuts each of its 64 cells in
// two, one polygon more than the limit.
TEST(CarveTile, MorePolygonsThanTheLimitLeaveTheTileAsItWas)
{
    navtiles::GridTileSpec spec;
    spec.tileSize = 640.0f;
    spec.cells = 64;
    // The last column keeps only its first cell: 4033 polygons.
    spec.area = [](float x, float z) { return x > 630.0f && z > 10.0f ? -1 : 0; };
    navtiles::Tile tile = navtiles::MakeGridTile(spec);
    tile.walkableRadius = 0.0f;
    navtiles::TileSetParams params;
    params.tileWidth = params.tileHeight = 640.0f;
    params.maxTiles = 1;
    params.maxPolys = 8192;
    const std::vector<uint8_t> blob =
        navtiles::WriteTileSet(params, {{navtiles::TileRef(0, 1, 8192), navtiles::WriteTile(tile)}});
    dtNavMesh* mesh = createNavMesh();
    ASSERT_EQ(mesh->loadTileSet(blob.data(), blob.size()), QUERY_SUCCESS);
    const dtMeshTile* slot = mesh->tileInSlot(0);
    ASSERT_EQ(slot->header->polyCount, 4033);
    const dtPolyRef base = mesh->polyRefBase(slot);

    vanta::test::LogCapture log;
    const std::vector<CarveObstacle> obstacles = {
        ObstacleAt(Vector3f(4.5f, 0, 320.0f), Quaternionf{0, 0, 0, 1}, Vector3f(1, 1, 1), Vector3f(1.5f, 0.5f, 330.0f))};
    EXPECT_FALSE(CarveTile(*mesh, 0, obstacles));
    EXPECT_EQ(log.CountMessages("NavMesh carving failed. Too many polygons created (4097 where maximum is 4096)"), 1);
    EXPECT_EQ(slot->header->polyCount, 4033);
    EXPECT_EQ(mesh->polyRefBase(slot), base);
    destroyNavMesh(mesh);
}

class NavCarvingTest : public NavSceneTest
{
protected:
    NavMeshObstacle* Obstacle(const Vector3f& position, bool carve, float threshold = 0.0f,
                              const Vector3f& scale = Vector3f(1, 1, 1))
    {
        GameObject* gameObject = NewObject("obstacle", position);
        gameObject->GetTransformComponent()->SetLocalScale(scale);
        auto* obstacle = Add<NavMeshObstacle>(*gameObject);
        obstacle->SetCarving(carve);
        obstacle->SetMoveThreshold(threshold);
        gameObject->Activate();
        return obstacle;
    }
    const dtNavMesh* Mesh() { return m_Asset->GetNavMesh(); }
    const dtMeshTile* TileAt(float x, float z)
    {
        const dtNavMesh* mesh = Mesh();
        for (int i = 0; i < mesh->tileCount(); ++i)
        {
            const dtMeshHeader* h = mesh->tileInSlot(i)->header;
            if (h && x >= h->bmin[0] && x < h->bmax[0] && z >= h->bmin[2] && z < h->bmax[2])
                return mesh->tileInSlot(i);
        }
        return nullptr;
    }
    // The nearest point of the mesh to (x, z) within the given reach.
    bool Nearest(float x, float z, float reach, float* nearest)
    {
        const float centre[3] = {x, 0, z}, extents[3] = {reach, 1, reach};
        dtQueryFilter filter;
        dtPolyRef ref = 0;
        m_Asset->GetQuery()->findNearestPoly(centre, extents, &filter, &ref, nearest);
        return ref != 0;
    }
    static std::vector<float> Vertices(const dtMeshTile* tile)
    {
        return std::vector<float>(tile->verts, tile->verts + tile->header->vertCount * 3);
    }
};

// The obstacle's box at (-2.5, -2.5): half extents (0.5, 2, 0.5) with no renderer, the
// hole grown by the tiles' radius 0.3.
TEST_F(NavCarvingTest, AnObstacleCutsAHoleCarvesAgainPastItsThresholdAndTheBakedTileComesBack)
{
    LoadLevel();
    LoadedNavMesh baked;
    const dtMeshTile* tile = TileAt(-2.5f, -2.5f);
    const dtMeshTile* other = TileAt(2.5f, 2.5f);
    ASSERT_TRUE(tile && other && tile != other);
    const int slot = int(tile - Mesh()->tileInSlot(0));
    const dtPolyRef otherBase = Mesh()->polyRefBase(other);
    const int bakedPolys = tile->header->polyCount;

    NavMeshObstacle* obstacle = Obstacle(Vector3f(-2.5f, 0, -2.5f), true, 0.1f);
    EXPECT_FALSE(obstacle->InCrowd());
    Frames(1);
    EXPECT_NE(Vertices(tile), Vertices(baked.mesh->tileInSlot(slot)));
    EXPECT_EQ(tile->header->bvNodeCount, 0);
    float p[3];
    ASSERT_TRUE(Nearest(-2.5f, -2.5f, 2.0f, p));
    EXPECT_GE(std::max(std::fabs(p[0] + 2.5f), std::fabs(p[2] + 2.5f)), 0.8f - 1e-3f);
    EXPECT_EQ(Mesh()->polyRefBase(other), otherBase) << "a tile holding no obstacle is untouched";

    // Below the threshold nothing is carved again; past it the tile is restored and cut.
    const dtPolyRef carvedBase = Mesh()->polyRefBase(tile);
    TransformOf(obstacle)->SetPosition(Vector3f(-2.45f, 0, -2.5f));
    Frames(1);
    EXPECT_EQ(Mesh()->polyRefBase(tile), carvedBase);
    TransformOf(obstacle)->SetPosition(Vector3f(-2.2f, 0, -2.5f));
    Frames(1);
    EXPECT_NE(Mesh()->polyRefBase(tile), carvedBase);
    ASSERT_TRUE(Nearest(-2.2f, -2.5f, 2.0f, p));
    EXPECT_GE(std::max(std::fabs(p[0] + 2.2f), std::fabs(p[2] + 2.5f)), 0.8f - 1e-3f);

    // Gone: the baked polygons in the same slot under the next salt.
    const uint32_t carvedSalt = tile->salt;
    obstacle->GetGameObjectPtr()->SetActive(0);
    Frames(1);
    EXPECT_EQ(int(tile - Mesh()->tileInSlot(0)), slot);
    EXPECT_EQ(tile->salt, carvedSalt + 1);
    ASSERT_EQ(tile->header->polyCount, bakedPolys);
    EXPECT_EQ(Vertices(tile), Vertices(baked.mesh->tileInSlot(slot)));
    EXPECT_TRUE(Nearest(-2.5f, -2.5f, 0.05f, p));
    EXPECT_EQ(Mesh()->polyRefBase(other), otherBase);
}

// Two obstacles at one place carve the same tile whichever registered first.
TEST_F(NavCarvingTest, TheCarvingOrderDoesNotDependOnTheRegistrationOrder)
{
    LoadLevel();
    const dtMeshTile* tile = TileAt(-2.5f, -2.5f);
    auto carveBoth = [&](bool smallFirst) {
        NavMeshObstacle* obstacles[2];
        for (int i = 0; i < 2; ++i)
        {
            obstacles[i] = Obstacle(Vector3f(-2.5f, 0, -2.5f), true);
            obstacles[i]->SetRadius((i == 0) == smallFirst ? 0.3f : 0.8f);
            TransformOf(obstacles[i])->SetRotation(AboutAxis(Vector3f(0, 1, 0), (i == 0) == smallFirst ? 30.0f : 60.0f));
        }
        NavMeshObstacle* a = obstacles[0];
        NavMeshObstacle* b = obstacles[1];
        Frames(1);
        std::vector<float> vertices = Vertices(tile);
        const int polys = tile->header->polyCount;
        a->GetGameObjectPtr()->SetActive(0);
        b->GetGameObjectPtr()->SetActive(0);
        Frames(1);
        return std::make_pair(polys, vertices);
    };
    const auto first = carveBoth(true);
    const auto second = carveBoth(false);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}

// The corridor (z -1...1 between the walls) closed at x -1.25 and, for this test, at its
// west mouth: an agent west of the door sent east waits at the hole and walks on when the
// door is lifted off the mesh.
TEST_F(NavCarvingTest, AnAgentWhosePathIsCutReplansWhenTheHoleCloses)
{
    LoadLevel();
    NavMeshObstacle* door = Obstacle(Vector3f(-1.25f, 1, 0), true, 0.1f, Vector3f(1, 2, 2));
    Obstacle(Vector3f(-4.6f, 1, 0), true, 0.1f, Vector3f(1, 2, 2));
    Frames(1);
    NavMeshAgent* agent = Agent(Vector3f(-3.4f, 0, 0.5f));
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.1f, 0, 0.5f)));
    Frames(90);
    const Vector3f waiting = TransformOf(agent)->GetPosition();
    EXPECT_LT(waiting.x, -1.25f - 0.5f);
    EXPECT_GT(waiting.x, -3.0f) << "the agent walked up to the door";
    TransformOf(door)->SetPosition(Vector3f(-1.25f, 6, 0));
    Frames(90);
    const Vector3f at = TransformOf(agent)->GetPosition();
    EXPECT_NEAR(at.x, 1.1f, 0.2f);
    EXPECT_NEAR(at.z, 0.5f, 0.2f);
}

// The baked connection across the gap (1.75, 2.75) → (3.25, 2.75): an agent crossing it
// keeps crossing when an obstacle carves that connection's tile in the same frame.
TEST_F(NavCarvingTest, AnAgentOnALinkOfACarvedTileKeepsCrossingUnderTheNewReference)
{
    navtiles::DemoMeshOptions options;
    options.gapConnection = true;
    LoadLevel(options);
    NavMeshAgent* agent = Agent(Vector3f(1.0f, 0, 2.5f));
    agent->m_Speed = 1.0f;
    agent->UpdateCrowdSettings();
    ASSERT_TRUE(agent->SetDestination(Vector3f(4.0f, 0, 2.75f)));
    dtPolyRef crossing = 0;
    for (int i = 0; i < 120 && !crossing; ++i)
    {
        Frames(1);
        crossing = agent->GetTraversedLinkRef();
    }
    ASSERT_NE(crossing, 0u);
    const dtMeshTile* tile = Mesh()->tileOfRef(crossing);
    ASSERT_NE(tile, nullptr);
    const int slot = int(tile - Mesh()->tileInSlot(0));
    const int connection = Mesh()->offMeshConnectionIndex(crossing);
    ASSERT_GE(connection, 0);
    Obstacle(Vector3f(0.5f, 0, 4.0f), true);
    Frames(1);
    const dtPolyRef renewed = agent->GetTraversedLinkRef();
    EXPECT_NE(renewed, crossing);
    EXPECT_EQ(renewed, Mesh()->offMeshConnectionRef(slot, connection));
    EXPECT_EQ(CrowdAgent(agent)->state, AGENT_STATE_ON_LINK);
    Frames(90);
    EXPECT_EQ(agent->GetTraversedLinkRef(), 0u);
    EXPECT_GT(TransformOf(agent)->GetPosition().x, 3.0f);
}

// A crowd obstacle (radius 0.5) stands on the straight way of two agents: they walk round
// it, never inside its radius.
TEST_F(NavCarvingTest, AgentsKeepOutOfACrowdObstaclesRadius)
{
    LoadLevel();
    NavMeshObstacle* obstacle = Obstacle(Vector3f(-1.5f, 0, -3.0f), false);
    ASSERT_TRUE(obstacle->InCrowd());
    NavMeshAgent* a = Agent(Vector3f(-4.0f, 0, -3.0f));
    NavMeshAgent* b = Agent(Vector3f(-4.0f, 0, -2.6f));
    ASSERT_TRUE(a->SetDestination(Vector3f(1.0f, 0, -3.0f)));
    ASSERT_TRUE(b->SetDestination(Vector3f(1.0f, 0, -2.6f)));
    float closest = 100.0f;
    for (int i = 0; i < 90; ++i)
    {
        Frames(1);
        for (NavMeshAgent* agent : {a, b})
        {
            const Vector3f p = TransformOf(agent)->GetPosition();
            closest = std::min(closest, std::hypot(p.x + 1.5f, p.z + 3.0f));
        }
    }
    EXPECT_GE(closest, 0.5f);
    EXPECT_GT(TransformOf(a)->GetPosition().x, 0.5f);
    EXPECT_GT(TransformOf(b)->GetPosition().x, 0.5f);
}

TEST_F(NavCarvingTest, TheObstaclesFloorsChangeTestSwitchAndScale)
{
    LoadLevel();
    NavMeshObstacle* obstacle = Obstacle(Vector3f(-2.5f, 0, 2.5f), false);
    obstacle->SetRadius(-1.0f);
    EXPECT_FLOAT_EQ(obstacle->GetRadius(), 1e-5f);
    obstacle->SetRadius(0.5f);
    obstacle->SetMoveThreshold(-2.0f);
    obstacle->CheckConsistency();
    EXPECT_FLOAT_EQ(obstacle->GetMoveThreshold(), 0.0f);
    EXPECT_EQ(obstacle->GetMessageInterest(), uint32_t(kInterestDidVelocityChange));
    // Without bounds, fitting restores the default cylinder (through the setters).
    obstacle->SetHeight(7.0f);
    obstacle->FitToBounds();
    EXPECT_EQ(obstacle->GetRadius(), 0.5f);
    EXPECT_EQ(obstacle->GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(Crowd()->getObstacle(obstacle->GetCrowdHandle())->height, 2.0f);

    // The change test: no flags never, threshold 0 and any move always.
    float matrix[16];
    Vector3f extents;
    obstacle->Snapshot(matrix, extents);
    EXPECT_EQ(extents, Vector3f(0.5f, 2.0f, 0.5f));
    EXPECT_FALSE(obstacle->NeedsCarving());
    TransformOf(obstacle)->SetPosition(Vector3f(-2.5f, 0, 2.5001f));
    EXPECT_TRUE(obstacle->NeedsCarving());
    obstacle->Snapshot(matrix, extents);
    obstacle->SetMoveThreshold(0.5f);
    TransformOf(obstacle)->SetPosition(Vector3f(-2.5f, 0, 2.9f));
    EXPECT_FALSE(obstacle->NeedsCarving());
    TransformOf(obstacle)->SetPosition(Vector3f(-2.5f, 0, 3.1f));
    EXPECT_TRUE(obstacle->NeedsCarving());

    // Carving on takes it out of the crowd into the carving service, off brings it back.
    ASSERT_TRUE(obstacle->InCrowd());
    obstacle->SetCarving(true);
    EXPECT_FALSE(obstacle->InCrowd());
    EXPECT_GE(obstacle->CarvingHandle(), 0);
    EXPECT_EQ(GetNavMeshManager()->GetCarving()->GetRecords().size(), 1u);
    obstacle->SetCarving(false);
    EXPECT_TRUE(obstacle->InCrowd());
    EXPECT_EQ(obstacle->CarvingHandle(), -1);
    EXPECT_TRUE(GetNavMeshManager()->GetCarving()->GetRecords().empty());

    // A scale message rewrites the crowd's cylinder from the new scale.
    TransformOf(obstacle)->SetLocalScale(Vector3f(2, 3, 1));
    const dtCrowdObstacle* record = Crowd()->getObstacle(obstacle->GetCrowdHandle());
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->radius, 1.0f);
    EXPECT_FLOAT_EQ(record->height, 6.0f);
    EXPECT_FLOAT_EQ(record->pos[2], 3.1f);
}

// Active before the level's mesh loads (no carving service yet): the load registers it
// with the carving service, keeps it out of the crowd, and the next frame carves.
TEST_F(NavCarvingTest, ACarvingObstacleActiveBeforeTheMeshCarvesOnceItLoads)
{
    NavMeshObstacle* obstacle = Obstacle(Vector3f(-2.5f, 0, -2.5f), true);
    EXPECT_EQ(obstacle->CarvingHandle(), -1);
    LoadLevel();
    EXPECT_FALSE(obstacle->InCrowd());
    EXPECT_EQ(obstacle->CarvingHandle(), 0);
    Frames(1);
    float p[3];
    ASSERT_TRUE(Nearest(-2.5f, -2.5f, 2.0f, p));
    EXPECT_GE(std::max(std::fabs(p[0] + 2.5f), std::fabs(p[2] + 2.5f)), 0.8f - 1e-3f);
}

// Unregistering the first of three obstacles leaves the third at index 0.
TEST_F(NavCarvingTest, UnregisteringTheFirstOfThreeObstaclesMovesTheThirdToIndex0)
{
    LoadLevel();
    NavMeshObstacle* a = Obstacle(Vector3f(-2.5f, 0, 2.5f), false);
    NavMeshObstacle* b = Obstacle(Vector3f(-2.0f, 0, 2.5f), false);
    NavMeshObstacle* c = Obstacle(Vector3f(-1.5f, 0, 2.5f), true);
    a->GetGameObjectPtr()->SetActive(0);
    EXPECT_EQ(a->ManagerIndex(), -1);
    EXPECT_EQ(c->ManagerIndex(), 0);
    EXPECT_EQ(b->ManagerIndex(), 1);
    EXPECT_EQ(GetNavMeshManager()->GetObstacles()[0], c);
}
} // namespace
