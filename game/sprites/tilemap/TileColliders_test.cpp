// The tile map's colliders and prefab instances: 3D walls with shared ones
// removed, flipped winding, welding and duplicate faces; 2D outlines joined into
// polylines and the edge colliders reused; prefabs kept across forced builds;
// a body resting on a 2D map and a ray meeting a 3D one.
#include "game/sprites/tilemap/ColliderBuilder2D.h"
#include "game/sprites/tilemap/ColliderBuilder3D.h"
#include "game/sprites/tilemap/TileMapTestSupport.h"

#include "api/Physics.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicMaterial.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <limits>

namespace tilemap_test
{
using game::sk2dSpriteDefinition;
using game::sk2dRuntime::TileMap::ColliderBuilder2D;
using game::sk2dRuntime::TileMap::ColliderBuilder3D;
using CT = sk2dSpriteDefinition::ColliderType;
using PE = sk2dSpriteDefinition::PhysicsEngine;

const bool kPhysics2DClasses = []
{
    AddClassRegistration(&RegisterPhysics2DClasses);
    return true;
}();

class CollidersTest : public TileMapFixture
{
protected:
    void SetUp() override
    {
        TileMapFixture::SetUp();
        StopPhysics2DModule();
        StartPhysics2DModule();
        m_Settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        m_Settings->PostLoad(0);
        SetManagerInSlot(kPhysics2DSettingsSlot, m_Settings);
        RestartPhysicsForTesting();
        m_Manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, m_Manager);
    }
    void TearDown() override
    {
        TileMapFixture::TearDown();
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DestroyObjectNow(m_Manager);
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        DestroyObjectNow(m_Settings);
        StopPhysics2DModule();
    }

    // A collection whose sprites are boxes of the given centre and half size (a
    // unit cell by default), on 2D or 3D physics.
    Ref<game::sk2dSpriteCollectionData> Boxes(PE engine, Vector3 centre = Vector3(0, 0, 0),
                                              Vector3 half = Vector3(0.5f, 0.5f, 0.5f))
    {
        Ref<game::sk2dSpriteCollectionData> c = m_Sheet;
        for (int32_t i = 0; i < c->spriteDefinitions->Length(); ++i)
        {
            Ref<sk2dSpriteDefinition> d = (*c->spriteDefinitions)[i];
            d->physicsEngine = engine;
            d->colliderType = CT::Box;
            d->colliderVertices = objrt::Array<Vector3>::New(2);
            (*d->colliderVertices)[0] = centre;
            (*d->colliderVertices)[1] = half;
        }
        return c;
    }
    static Ref<game::sk2dCollider2DData> Outline(std::initializer_list<Vector2> points)
    {
        Ref<game::sk2dCollider2DData> o = objrt::New<game::sk2dCollider2DData>();
        o->points = objrt::Array<Vector2>::New(static_cast<int32_t>(points.size()));
        int32_t i = 0;
        for (Vector2 p : points)
            (*o->points)[i++] = p;
        return o;
    }
    static std::vector<Vector2> Points(const Ref<VE::EdgeCollider2D>& e)
    {
        auto* native = static_cast<::EdgeCollider2D*>(Object::FindByInstanceID(e->GetInstanceID()));
        std::vector<Vector2> out;
        for (const Vector2f& p : native->GetPoints())
            out.push_back(Vector2(p.x, p.y));
        return out;
    }
    static std::vector<Vector2> Line(std::initializer_list<Vector2> points) { return points; }
    template <class Native, class Api> Ref<Api> NewMaterial()
    {
        auto* native = static_cast<Native*>(Object::Produce(Native::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(native->GetInstanceID());
        return Ref<Api>::FromRaw(GetScriptingWrapper(native));
    }
    static std::vector<int32_t> Triangles3D(const Ref<SpriteChunk>& c)
    {
        Ref<objrt::Array<int32_t>> t = c->colliderMesh->GetTriangles(0);
        return std::vector<int32_t>(t->Data(), t->Data() + t->Length());
    }

    Physics2DSettings* m_Settings = nullptr;
    PhysicsManager* m_Manager = nullptr;
};

TEST_F(CollidersTest, BoxWallsSharedByNeighboursGoAndFlipsReverseTheWinding)
{
    Boxes(PE::Physics3D);
    Ref<sk2dTileMap> m = Map(8, 8, 4);
    m->SetTile(0, 0, 0, 0);
    m->SetTile(1, 0, 0, 0);
    m->ForceBuild();
    Ref<SpriteChunk> c = ChunkOf(m, 0, 0, 0);
    ASSERT_TRUE(c->meshCollider);
    EXPECT_EQ(c->meshCollider->get_sharedMesh().Get(), c->colliderMesh.Get());
    // 16 triangles less the two of each box on the shared wall at x = 0.5.
    const std::vector<int32_t> tris = Triangles3D(c);
    ASSERT_EQ(tris.size(), 36u);
    std::vector<Vector3> v = Vertices(c->colliderMesh);
    EXPECT_EQ(v.size(), 12u); // welded: the shared wall's four corners once
    for (size_t t = 0; t < tris.size(); t += 3)
    {
        const bool inner = v[static_cast<size_t>(tris[t])].x == 0.5f && v[static_cast<size_t>(tris[t + 1])].x == 0.5f &&
                           v[static_cast<size_t>(tris[t + 2])].x == 0.5f;
        EXPECT_FALSE(inner) << t;
    }

    // Raw gathering: FlipX alone reverses the box's 24 indices, both flips keep them.
    const int32_t* box = ColliderBuilder3D::BoxIndices();
    Ref<sk2dTileMap> f = Map(4, 4, 4, nullptr, "Flipped");
    f->SetTile(0, 0, 0, 0);
    f->SetTileFlags(0, 0, 0, sk2dTileFlags::FlipX);
    f->ForceBuild();
    std::vector<Vector3> verts;
    std::vector<int32_t> idx;
    ColliderBuilder3D::BuildLocalMeshForChunk(f, ChunkOf(f, 0, 0, 0), 0, verts, idx);
    ASSERT_EQ(idx.size(), 24u);
    EXPECT_EQ((std::vector<int32_t>(idx.begin(), idx.begin() + 9)), (std::vector<int32_t>{4, 1, 0, 4, 5, 1, 2, 3, 6}));
    EXPECT_EQ((std::vector<int32_t>(idx.end() - 3, idx.end())), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(verts[0] == Vector3(0.5f, -0.5f, -0.5f)); // corner 0 mirrored to the right
    f->SetTileFlags(0, 0, 0, static_cast<sk2dTileFlags>(0x03000000));
    verts.clear();
    idx.clear();
    ColliderBuilder3D::BuildLocalMeshForChunk(f, ChunkOf(f, 0, 0, 0), 0, verts, idx);
    EXPECT_EQ(idx, std::vector<int32_t>(box, box + 24));

    // The layer's material; a box with one collider vertex stops the build.
    Ref<VE::PhysicMaterial> ice = NewMaterial<::PhysicMaterial, VE::PhysicMaterial>();
    (*m->data->get_Layers())[0]->physicMaterial = ice;
    m->ForceBuild();
    auto* native = static_cast<::Collider*>(Object::FindByInstanceID(c->meshCollider->GetInstanceID()));
    EXPECT_EQ(native->GetMaterial().GetInstanceID(), ice->GetInstanceID());
    (*m_Sheet->spriteDefinitions)[0]->colliderVertices = objrt::Array<Vector3>::New(1);
    EXPECT_THROW(m->ForceBuild(), objrt::Thrown<System::IndexOutOfRangeException>);
}

TEST_F(CollidersTest, MeshShapesWeldWithinTheToleranceAndCoincidentTrianglesGoInPairs)
{
    Ref<sk2dSpriteDefinition> d = (*m_Sheet->spriteDefinitions)[0];
    d->colliderType = CT::Mesh;
    auto shape = [&](std::initializer_list<Vector3> vs, std::initializer_list<int32_t> is)
    {
        d->colliderVertices = objrt::Array<Vector3>::New(static_cast<int32_t>(vs.size()));
        int32_t k = 0;
        for (Vector3 v : vs)
            (*d->colliderVertices)[k++] = v;
        d->colliderIndicesFwd = objrt::Array<int32_t>::New(static_cast<int32_t>(is.size()));
        k = 0;
        for (int32_t i : is)
            (*d->colliderIndicesFwd)[k++] = i;
    };
    Ref<sk2dTileMap> m = Map(4, 4, 4);
    m->SetTile(0, 0, 0, 0);
    Ref<SpriteChunk> c = ChunkOf(m, 0, 0, 0);
    const Vector3 a(0, 0, 0), b(1, 0, 0), e(0, 1, 0);

    // Three triangles on one set of vertices: the first two in sorted order go.
    shape({a, b, e}, {0, 1, 2, 2, 0, 1, 1, 2, 0});
    m->ForceBuild();
    EXPECT_EQ(Triangles3D(c), (std::vector<int32_t>{2, 1, 0})); // the third, welded indices
    // Two triangles (six indices) are neither welded nor cleaned.
    shape({a, b, e, a}, {0, 1, 2, 3, 1, 2});
    m->ForceBuild();
    EXPECT_EQ(Triangles3D(c).size(), 6u);
    EXPECT_EQ(Vertices(c->colliderMesh).size(), 4u);
    // 0.005 apart on every axis welds; 0.011 apart on one axis does not.
    const Vector3 near(0.005f, 0.005f, 0.005f), far(0.011f, 0, 0);
    shape({a, b, e, near, b, e, b, a, e}, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    m->ForceBuild();
    EXPECT_EQ(Vertices(c->colliderMesh).size(), 3u);
    EXPECT_EQ(Triangles3D(c).size(), 3u); // three coincident faces: one stays
    shape({a, b, e, far, b, e, b, e, a}, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    m->ForceBuild();
    EXPECT_EQ(Vertices(c->colliderMesh).size(), 4u);
    // An index past the shape's vertices stops the build.
    shape({a, b, e}, {0, 1, 3});
    EXPECT_THROW(m->ForceBuild(), objrt::Thrown<System::IndexOutOfRangeException>);

    // A chunk left with only a prefab tile loses its collider and collider mesh.
    shape({a, b, e}, {0, 1, 2});
    m->ForceBuild();
    ASSERT_TRUE(c->meshCollider);
    Ref<VE::Mesh> old = c->colliderMesh;
    (*m->data->tilePrefabs)[0] = Make("Prefab");
    m->ForceBuild();
    EXPECT_FALSE(c->meshCollider);
    EXPECT_FALSE(c->colliderMesh);
    EXPECT_FALSE(old);
    EXPECT_FALSE(c->gameObject->GetComponent<VE::MeshCollider>());
}

TEST_F(CollidersTest, OutlinesJoinIntoPolylinesAndEdgeCollidersAreReused)
{
    Boxes(PE::Physics2D, Vector3(0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0));
    Ref<sk2dTileMap> m = Map(8, 8, 4);
    m->data->tileOrigin = Vector3(0, 0, 0);
    m->data->tileSize = Vector3(1, 1, 0);
    // Flags turn about the cell's centre (0.5, 0.5): the box fills cell (0, 0).
    m->SetTile(0, 0, 0, 0);
    m->ForceBuild();
    Ref<SpriteChunk> c = ChunkOf(m, 0, 0, 0);
    ASSERT_EQ(c->edgeColliders->get_Count(), 1);
    EXPECT_EQ(Points(c->edgeColliders->get_Item(0)), Line({{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}));

    m->SetTile(1, 0, 0, 0);
    m->Build();
    ASSERT_EQ(c->edgeColliders->get_Count(), 1);
    EXPECT_EQ(Points(c->edgeColliders->get_Item(0)), Line({{0, 1}, {0, 0}, {2, 0}, {2, 1}, {0, 1}}));

    // Two separate boxes: two lines and two colliders; joined again: the surplus goes.
    m->ClearTile(1, 0, 0);
    m->SetTile(2, 0, 0, 0);
    m->Build();
    ASSERT_EQ(c->edgeColliders->get_Count(), 2);
    Ref<VE::EdgeCollider2D> second = c->edgeColliders->get_Item(1);
    m->SetTile(1, 0, 0, 0);
    m->Build();
    EXPECT_EQ(c->edgeColliders->get_Count(), 1);
    EXPECT_FALSE(second);
    // A collider destroyed from outside is replaced.
    Ref<VE::EdgeCollider2D> first = c->edgeColliders->get_Item(0);
    VE::Object::DestroyImmediate(first);
    m->ForceBuild();
    ASSERT_EQ(c->edgeColliders->get_Count(), 1);
    EXPECT_TRUE(c->edgeColliders->get_Item(0));
    EXPECT_EQ(Points(c->edgeColliders->get_Item(0)).size(), 5u);

    // The layer's 2D material on every collider; an emptied chunk loses them.
    Ref<VE::PhysicsMaterial2D> slick = NewMaterial<::PhysicsMaterial2D, VE::PhysicsMaterial2D>();
    (*m->data->get_Layers())[0]->physicsMaterial2D = slick;
    m->ForceBuild();
    auto* native = static_cast<::Collider2D*>(Object::FindByInstanceID(c->edgeColliders->get_Item(0)->GetInstanceID()));
    EXPECT_EQ(native->GetMaterial().GetInstanceID(), slick->GetInstanceID());
}

TEST_F(CollidersTest, EdgeAndPolygonOutlinesKeepTheirOwnPointsAndStraightRunsMerge)
{
    Ref<sk2dSpriteDefinition> d = (*m_Sheet->spriteDefinitions)[0];
    d->physicsEngine = PE::Physics2D;
    d->colliderType = CT::Mesh;
    d->polygonCollider2D = objrt::Array<Ref<game::sk2dCollider2DData>>::New(0);
    d->edgeCollider2D = objrt::Array<Ref<game::sk2dCollider2DData>>::New(1);
    (*d->edgeCollider2D)[0] = Outline({{-0.5f, 0}, {0, 0}, {0.5f, 0}});
    Ref<sk2dTileMap> m = Map(4, 4, 4);
    m->SetTile(0, 0, 0, 0);
    m->ForceBuild();
    Ref<SpriteChunk> c = ChunkOf(m, 0, 0, 0);
    ASSERT_EQ(c->edgeColliders->get_Count(), 1);
    EXPECT_EQ(Points(c->edgeColliders->get_Item(0)), Line({{-0.5f, 0}, {0.5f, 0}}));

    // Four indices or fewer: merged, not welded (the 0.005 step stays a corner).
    (*d->edgeCollider2D)[0] = Outline({{0, 0}, {0.005f, 0}, {0.005f, 0.4f}});
    m->ForceBuild();
    EXPECT_EQ(Points(c->edgeColliders->get_Item(0)), Line({{0, 0}, {0.005f, 0}, {0.005f, 0.4f}}));

    // Two polygons: each closed on its own points.
    d->edgeCollider2D = objrt::Array<Ref<game::sk2dCollider2DData>>::New(0);
    d->polygonCollider2D = objrt::Array<Ref<game::sk2dCollider2DData>>::New(2);
    (*d->polygonCollider2D)[0] = Outline({{-0.4f, -0.4f}, {-0.1f, -0.4f}, {-0.1f, -0.1f}});
    (*d->polygonCollider2D)[1] = Outline({{0.1f, 0.1f}, {0.4f, 0.1f}, {0.4f, 0.4f}});
    m->ForceBuild();
    ASSERT_EQ(c->edgeColliders->get_Count(), 2);
    std::vector<Vector2> a = Points(c->edgeColliders->get_Item(0)), b = Points(c->edgeColliders->get_Item(1));
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_TRUE(a.front() == a.back());
    EXPECT_TRUE(b.front() == b.back());
    for (const Vector2& p : a)
        EXPECT_LT(p.x, 0);
    for (const Vector2& p : b)
        EXPECT_GT(p.x, 0);

    // An outline without points stops the build with the missing-object error.
    (*d->polygonCollider2D)[1]->points = nullptr;
    EXPECT_THROW(m->ForceBuild(), objrt::Thrown<System::NullReferenceException>);

    // The merge alone: an edge ending where a chain starts begins its own chain.
    const std::vector<Vector2> pts = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(ColliderBuilder2D::MergeEdges(pts, {1, 2, 0, 1}).size(), 2u);
    EXPECT_EQ(ColliderBuilder2D::MergeEdges(pts, {0, 1, 1, 2}), (std::vector<std::vector<Vector2>>{Line({{0, 0}, {2, 0}})}));
}

TEST_F(CollidersTest, PrefabInstancesAreKeptAcrossForcedBuildsAndCountedPerPass)
{
    Ref<VE::GameObject> coin = Make("Coin");
    coin->get_transform()->set_position(Vector3(0, 0.25f, 0));
    Ref<sk2dTileMapData> d = Data({"Ground", "Skipped"});
    (*d->get_Layers())[1]->skipMeshGeneration = true;
    Ref<sk2dTileMap> m = Map(8, 8, 4, d);
    m->ForceBuild();
    (*d->tilePrefabs)[1] = coin;
    m->SetTile(1, 2, 0, 1);
    m->SetTile(5, 6, 0, 1);
    m->SetTile(2, 2, 1, 1);
    m->ForceBuild();
    ASSERT_EQ(m->GetTilePrefabsListCount(), 2);
    int32_t x = 0, y = 0, layer = 0;
    Ref<VE::GameObject> first = nullptr, second = nullptr;
    m->GetTilePrefabsListItem(0, x, y, layer, first);
    m->GetTilePrefabsListItem(1, x, y, layer, second);
    EXPECT_EQ(Name(first), "Coin 1");
    EXPECT_EQ(Name(second), "Coin 2");
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_TRUE(first->get_transform()->get_parent().Get() == ChunkOf(m, 0, 0, 0)->gameObject->get_transform().Get());
    EXPECT_TRUE(first->get_transform()->get_localPosition() == Vector3(1, 2, 0));
    EXPECT_TRUE(second->get_transform()->get_localPosition() == Vector3(1, 2, 0));

    // A forced build keeps the same objects, names and places; counts restart.
    m->ForceBuild();
    Ref<VE::GameObject> again = nullptr;
    m->GetTilePrefabsListItem(0, x, y, layer, again);
    EXPECT_EQ(again.Get(), first.Get());
    EXPECT_EQ(Name(again), "Coin 1");
    EXPECT_TRUE(again->get_transform()->get_parent().Get() == ChunkOf(m, 0, 0, 0)->gameObject->get_transform().Get());
    ASSERT_TRUE(m->prefabsRoot);
    EXPECT_EQ(Name(m->prefabsRoot), "Prefabs");

    // An incremental build of another chunk keeps both records.
    m->SetTile(0, 5, 0, 0);
    m->Build();
    EXPECT_EQ(m->GetTilePrefabsListCount(), 2);

    // The tile turned to a plain sprite: the instance goes from its chunk and the list.
    m->SetTile(5, 6, 0, 0);
    m->ForceBuild();
    EXPECT_EQ(m->GetTilePrefabsListCount(), 1);
    EXPECT_FALSE(second);

    // An instance destroyed from outside: its record is dropped and a new one placed.
    VE::Object::DestroyImmediate(first);
    m->ForceBuild();
    ASSERT_EQ(m->GetTilePrefabsListCount(), 1);
    m->GetTilePrefabsListItem(0, x, y, layer, again);
    EXPECT_TRUE(again);
    EXPECT_EQ(Name(again), "Coin 1");

    // With the prefab offset the instance sits at the tile plus the prefab's position.
    m->data->GetOrCreateTileInfo(3);
    (*m->data->tileInfo)[1]->enablePrefabOffset = true;
    VE::Object::DestroyImmediate(again);
    m->ForceBuild();
    m->GetTilePrefabsListItem(0, x, y, layer, again);
    EXPECT_TRUE(again->get_transform()->get_localPosition() == Vector3(1, 2.25f, 0));
}

TEST_F(CollidersTest, ABodyRestsOnATwoDimensionalMapAndARayMeetsAThreeDimensionalOne)
{
    Boxes(PE::Physics2D, Vector3(0, 0, 0), Vector3(0.5f, 0.5f, 0));
    Ref<sk2dTileMap> m = Map(8, 4, 4);
    for (int32_t x = 0; x < 8; ++x)
        m->SetTile(x, 0, 0, 0);
    m->ForceBuild();
    Ref<VE::GameObject> crate = Make("Crate");
    crate->get_transform()->set_position(Vector3(3, 3, 0));
    crate->AddComponent<VE::Rigidbody2D>();
    crate->AddComponent<VE::BoxCollider2D>()->set_size(Vector2(0.8f, 0.8f));
    Frames(120);
    const Vector3 rest = crate->get_transform()->get_position();
    EXPECT_NEAR(rest.y, 0.9f, 0.05f);
    EXPECT_NEAR(rest.x, 3.0f, 0.05f);

    Ref<sk2dTileMap> w = Map(4, 4, 4, nullptr, "Walls3D");
    Boxes(PE::Physics3D);
    w->get_transform()->set_position(Vector3(0, -20, 0));
    for (int32_t x = 0; x < 4; ++x)
        w->SetTile(x, 0, 0, 0);
    w->ForceBuild();
    Frames(1);
    VE::RaycastHit hit{};
    ASSERT_TRUE(VE::Physics::Raycast(Vector3(1, -10, 0), Vector3(0, -1, 0), hit,
                                     std::numeric_limits<float>::infinity(), -1));
    EXPECT_EQ(Name(hit.get_collider()->get_gameObject()), "Chunk 0 0");
    EXPECT_NEAR(hit.get_point().y, -19.5f, 1e-3f);
}
// A map of many separate boxes built over and over within one frame (every build
// replaces each chunk's edge shapes) costs time in proportion to its edges, not their
// square: 24 forced builds of 8,192 boxes took minutes when each replaced shape walked
// every shape made since the last step. The shapes made within the frame still meet a
// falling body once the step comes.
class ColliderBuildGrowthTest : public CollidersTest
{
};

TEST_F(ColliderBuildGrowthTest, ABigMapRebuiltWithinOneFrameHoldsABodyOnItsNewShapes)
{
    Boxes(PE::Physics2D, Vector3(0, 0, 0), Vector3(0.5f, 0.5f, 0));
    constexpr int32_t kSize = 128;
    Ref<sk2dTileMap> m = Map(kSize, kSize, 32);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            if ((x + y) % 2 == 0 || y == 0)
                m->SetTile(x, y, 0, 0);
    m->get_gameObject()->SetActive(true);
    for (int i = 0; i < 24; ++i)
        m->ForceBuild();
    size_t segments = 0;
    for (int32_t cy = 0; cy < kSize / 32; ++cy)
        for (int32_t cx = 0; cx < kSize / 32; ++cx)
        {
            Ref<SpriteChunk> chunk = ChunkOf(m, 0, cx, cy);
            for (int32_t i = 0; i < chunk->edgeColliders->get_Count(); ++i)
                segments += Points(chunk->edgeColliders->get_Item(i)).size() - 1;
        }
    // Boxes meeting at corners share no wall: four walls each, off the bottom row.
    EXPECT_GT(segments, 4u * (kSize * kSize / 2 - kSize));

    Ref<VE::GameObject> crate = Make("Crate");
    crate->get_transform()->set_position(Vector3(3.0f, kSize + 2.0f, 0));
    crate->AddComponent<VE::Rigidbody2D>();
    crate->AddComponent<VE::BoxCollider2D>()->set_size(Vector2(0.8f, 0.8f));
    Frames(150);
    // It lands on the top row of boxes and stays above it.
    EXPECT_GT(crate->get_transform()->get_position().y, kSize - 1.0f);
}
} // namespace tilemap_test

namespace tilemap_test
{
TEST(ColliderWeldSteps, VerticesCompareEqualWithinTheToleranceOnEveryAxis)
{
    using V3 = VantaEngine::Vector3;
    using V2 = VantaEngine::Vector2;
    struct Case
    {
        V3 a, b;
        int32_t three, two; // the 3D and the 2D answer (the 2D one reads x and y only)
    };
    const Case cases[] = {
        {{0, 0, 0}, {0.005f, 0.005f, 0.005f}, 0, 0},
        {{0, 0, 0}, {0.011f, 0, 0}, -1, -1},
        {{0.011f, 0, 0}, {0, 0, 0}, 1, 1},
        {{0, 0, 0}, {0, -0.02f, 0}, 1, 1},
        {{0, 0, 0}, {0, 0, 0.02f}, -1, 0},
        {{1, -5, 0}, {0, 5, 0}, 1, 1}, // x decides before y
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.b.x << "," << c.b.y << "," << c.b.z);
        EXPECT_EQ(ColliderBuilder3D::CompareWeldVertices(c.a, c.b), c.three);
        EXPECT_EQ(ColliderBuilder2D::CompareWeldVertices(V2(c.a.x, c.a.y), V2(c.b.x, c.b.y)), c.two);
    }
}

TEST(ColliderWeldSteps, WeldingComparesWithTheFirstVertexOfEachRun)
{
    using V3 = VantaEngine::Vector3;
    // 0.008 apart each: the second joins the first, the third (0.016 from the
    // first) starts a run of its own.
    std::vector<V3> vertices = {{0, 0, 0}, {0.008f, 0, 0}, {0.016f, 0, 0}, {5, 0, 0}};
    std::vector<int32_t> indices = {0, 1, 2, 3, 2, 1};
    std::vector<V3> out = ColliderBuilder3D::WeldVertices(vertices, indices);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 0, 1, 2, 1, 0}));
    EXPECT_FLOAT_EQ(out[1].x, 0.016f);
}

TEST(ColliderWeldSteps, DuplicateFacesAndEdgesGoInPairs)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> in, out;
    };
    const Case triangles[] = {
        {"a coincident pair in another winding", {0, 1, 2, 2, 1, 0, 3, 4, 5}, {3, 4, 5}},
        {"three alike: the third stays", {0, 1, 2, 1, 2, 0, 2, 0, 1}, {2, 0, 1}},
        {"sorted order, winding as built", {4, 3, 5, 2, 1, 0}, {2, 1, 0, 4, 3, 5}},
        {"nothing alike", {0, 1, 2, 0, 1, 3}, {0, 1, 2, 0, 1, 3}},
    };
    for (const Case& c : triangles)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColliderBuilder3D::RemoveDuplicateFaces(c.in), c.out);
    }
    const Case edges[] = {
        {"a shared side in both directions", {0, 1, 1, 0, 1, 2}, {1, 2}},
        {"three alike: the third stays", {0, 1, 1, 0, 0, 1}, {0, 1}},
        {"sorted order, direction as built", {3, 2, 1, 0}, {1, 0, 3, 2}},
    };
    for (const Case& c : edges)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColliderBuilder2D::RemoveDuplicateEdges(c.in), c.out);
    }
}

TEST(ColliderWeldSteps, FacesOrderByTheirFirstDifferingSortedIndex)
{
    const std::vector<int32_t> sorted = {0, 1, 2, 0, 1, 3, 0, 1, 2};
    EXPECT_EQ(ColliderBuilder3D::CompareDuplicateFaces(sorted, 0, 6), 0);
    EXPECT_LT(ColliderBuilder3D::CompareDuplicateFaces(sorted, 0, 3), 0);
    EXPECT_GT(ColliderBuilder3D::CompareDuplicateFaces(sorted, 3, 6), 0);
    const std::vector<int32_t> pairs = {1, 4, 1, 2, 1, 4};
    EXPECT_EQ(ColliderBuilder2D::CompareDuplicateFaces(pairs, 0, 4), 0);
    EXPECT_GT(ColliderBuilder2D::CompareDuplicateFaces(pairs, 0, 2), 0);
    EXPECT_LT(ColliderBuilder2D::CompareDuplicateFaces(pairs, 2, 4), 0);
}
} // namespace tilemap_test
