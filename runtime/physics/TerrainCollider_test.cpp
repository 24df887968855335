// Terrain colliders over real kit heightfields: rays land on the terrain's surface, tree
// prototypes with capsule colliders stand as static capsules that report the terrain
// collider, moving the terrain moves only the heightfield, a trigger terrain keeps solid
// trees, and the asset's destruction notice releases everything.
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/physics/TerrainCollider.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/TerrainModule.h"
#include "runtime/terrain/TerrainTestSupport.h"

#include <cmath>

using physics_test::PhysicsFixture;

namespace
{
// The object model starts once per program, with the first suite that needs it: the
// terrain classes are on the list before any suite runs.
const bool s_TerrainClassesAdded = (AddClassRegistration(&RegisterTerrainClasses), true);

class TerrainColliderTest : public PhysicsFixture
{
protected:
    void TearDown() override
    {
        PhysicsFixture::TearDown();
        for (InstanceID id : m_Assets)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectImmediate(object);
    }

    // The hill, 64 x 20 x 64, with one tree prototype whose prefab (inactive, layer 3)
    // has a capsule of radius 0.5 and height 2 centred at (1, 0, 0.5).
    TerrainData* Hill()
    {
        auto* data = static_cast<TerrainData*>(
            Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        data->Reset();
        terrain_test::FillHill(data->GetHeightmap(), 2);
        m_Assets.push_back(data->GetInstanceID());
        GameObject* prefab = NewObject("pine", Vector3f(0, 0, 0), 3);
        auto* capsule = Add<CapsuleCollider>(*prefab);
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2.0f);
        capsule->SetCenter(Vector3f(1, 0, 0.5f));
        data->GetTreeDatabase().GetTreePrototypes().resize(2);
        data->GetTreeDatabase().GetTreePrototypes()[0].prefab = PPtr<GameObject>(prefab);
        return data;
    }
    static void AddTree(TerrainData& data, const Vector3f& position, float widthScale, float heightScale,
                        int prototype = 0)
    {
        TreeInstance tree;
        tree.position = position;
        tree.widthScale = widthScale;
        tree.heightScale = heightScale;
        tree.index = prototype;
        data.GetTreeDatabase().GetInstances().push_back(tree);
    }
    TerrainCollider* Collide(TerrainData* data, const Vector3f& position = Vector3f(0, 0, 0), bool trigger = false)
    {
        GameObject* gameObject = NewObject("Terrain", position);
        auto* collider = Add<TerrainCollider>(*gameObject);
        collider->SetIsTrigger(trigger);
        collider->SetTerrainData(data ? data->GetInstanceID() : 0);
        gameObject->Activate();
        return collider;
    }
    static bool Down(float x, float z, RaycastHitRecord& hit, float top = 100.0f)
    {
        return RaycastClosest(Ray{Vector3f(x, top, z), Vector3f(0, -1, 0)}, 1000.0f, hit, 0xFFFFFFFFu);
    }

    std::vector<InstanceID> m_Assets;
};

TEST_F(TerrainColliderTest, RaysLandOnTheSurface)
{
    TerrainData* data = Hill();
    TerrainCollider* collider = Collide(data);
    ASSERT_TRUE(collider->HasShape());
    EXPECT_EQ(collider->GetShape()->GetType(), kit::kShapeHeightField);
    const Heightmap& heightmap = data->GetHeightmap();
    for (auto [x, z] : {std::pair{32.0f, 32.0f}, {0.0f, 0.0f}, {10.0f, 50.0f}, {20.5f, 40.25f}, {63.0f, 1.5f}})
    {
        RaycastHitRecord hit;
        ASSERT_TRUE(Down(x, z, hit)) << x << ", " << z;
        EXPECT_EQ(hit.collider, collider);
        EXPECT_NEAR(hit.point.y, heightmap.GetInterpolatedHeight(x / 64.0f, z / 64.0f), 0.05f) << x << ", " << z;
    }
    RaycastHitRecord miss;
    EXPECT_FALSE(Down(70.0f, 30.0f, miss));
    // The heightmap lists the collider while it has its shape.
    EXPECT_EQ(heightmap.GetFirstCollider(), collider);
}

TEST_F(TerrainColliderTest, TreeCapsulesFollowThePrefabsCapsules)
{
    TerrainData* data = Hill();
    AddTree(*data, Vector3f(0.25f, 0.1f, 0.25f), 2.0f, 1.0f);
    // Standing on the ground.
    AddTree(*data, Vector3f(0.75f, data->GetHeightmap().GetInterpolatedHeight(0.75f, 0.75f) / 20.0f, 0.75f), -2.0f,
            3.0f);
    AddTree(*data, Vector3f(0.5f, 0.1f, 0.1f), 1.0f, 1.0f, 1); // a prototype without a prefab
    TerrainCollider* collider = Collide(data);
    const std::vector<kit::Shape*>& trees = collider->GetTreeShapes();
    ASSERT_EQ(trees.size(), 2u);
    // Radius 0.5 x 2 = 1; height max(1e-5, 2 - 2) = 1e-5.
    EXPECT_EQ(trees[0]->GetRadius(), 1.0f);
    EXPECT_EQ(trees[0]->GetHeight(), 1e-5f);
    EXPECT_EQ(trees[0]->GetGroup(), 3);
    EXPECT_EQ(trees[0]->GetFlags(), kit::kDefaultShapeFlags);
    const Vector3f first = trees[0]->GetGlobalPose().position;
    EXPECT_NEAR(first.x, 16.0f + 2.0f, 1e-4f);
    EXPECT_NEAR(first.y, 2.0f, 1e-4f);
    EXPECT_NEAR(first.z, 16.0f + 1.0f, 1e-4f);
    // A negative width scale gives the same radius and mirrors the centre's offsets.
    EXPECT_EQ(trees[1]->GetRadius(), 1.0f);
    EXPECT_EQ(trees[1]->GetHeight(), 6.0f - 2.0f);
    const Vector3f second = trees[1]->GetGlobalPose().position;
    EXPECT_NEAR(second.x, 48.0f - 2.0f, 1e-4f);
    EXPECT_NEAR(second.z, 48.0f - 1.0f, 1e-4f);

    // A ray at the tree hits its capsule and reports the terrain collider.
    RaycastHitRecord hit;
    ASSERT_TRUE(Down(second.x, second.z, hit));
    EXPECT_EQ(hit.collider, collider);
    EXPECT_GT(hit.point.y, data->GetHeightmap().GetInterpolatedHeight(second.x / 64.0f, second.z / 64.0f) + 1.0f);

    // Without tree colliders only the heightfield stands.
    collider->SetCreateTreeColliders(false);
    collider->Recreate();
    EXPECT_TRUE(collider->HasShape());
    EXPECT_TRUE(collider->GetTreeShapes().empty());
}

TEST_F(TerrainColliderTest, MovingTheTerrainMovesOnlyTheHeightfield)
{
    TerrainData* data = Hill();
    AddTree(*data, Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 1.0f);
    TerrainCollider* collider = Collide(data);
    ASSERT_EQ(collider->GetTreeShapes().size(), 1u);
    const Vector3f tree = collider->GetTreeShapes()[0]->GetGlobalPose().position;
    Transform* transform = collider->GetGameObject().GetTransformComponent();
    transform->SetPosition(Vector3f(100, 5, 0));
    transform->SetRotation(QuaternionFromEulerRadians(Vector3f(0, 1.0f, 0)));
    transform->SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_EQ(collider->GetShape()->GetGlobalPose().position, Vector3f(100, 5, 0));
    EXPECT_EQ(collider->GetShape()->GetGlobalPose().rotation, Quaternionf::identity());
    EXPECT_EQ(collider->GetTreeShapes()[0]->GetGlobalPose().position, tree);
    RaycastHitRecord hit;
    ASSERT_TRUE(Down(110.0f, 50.0f, hit));
    EXPECT_NEAR(hit.point.y, 5.0f + data->GetHeightmap().GetInterpolatedHeight(10.0f / 64, 50.0f / 64), 0.05f);
}

TEST_F(TerrainColliderTest, ATriggerTerrainKeepsSolidTrees)
{
    TerrainData* data = Hill();
    AddTree(*data, Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 1.0f);
    TerrainCollider* collider = Collide(data, Vector3f(0, 0, 0), true);
    ASSERT_TRUE(collider->HasShape());
    EXPECT_TRUE(collider->GetShape()->GetFlag(kit::kTriggerEnable));
    ASSERT_EQ(collider->GetTreeShapes().size(), 1u);
    EXPECT_FALSE(collider->GetTreeShapes()[0]->GetFlag(kit::kTriggerEnable));
}

TEST_F(TerrainColliderTest, OnlyTheDestructionNoticeReleasesEverything)
{
    TerrainData* data = Hill();
    AddTree(*data, Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 1.0f);
    TerrainCollider* collider = Collide(data);
    MessageData both = MessageData::Int(kTerrainWillBeDestroyed | kTerrainFlushEverythingImmediately);
    collider->DeliverMessageToSelf(kOnTerrainChanged, both);
    EXPECT_TRUE(collider->HasShape());
    EXPECT_EQ(collider->GetTreeShapes().size(), 1u);
    MessageData destroyed = MessageData::Int(kTerrainWillBeDestroyed);
    collider->DeliverMessageToSelf(kOnTerrainChanged, destroyed);
    EXPECT_FALSE(collider->HasShape());
    EXPECT_TRUE(collider->GetTreeShapes().empty());
    EXPECT_EQ(data->GetHeightmap().GetFirstCollider(), nullptr);

    // Setting the data again builds again; the same data does nothing more.
    collider->SetTerrainData(0);
    collider->SetTerrainData(data->GetInstanceID());
    ASSERT_TRUE(collider->HasShape());
    kit::Shape* shape = collider->GetShape();
    collider->SetTerrainData(data->GetInstanceID());
    EXPECT_EQ(collider->GetShape(), shape);
}

TEST_F(TerrainColliderTest, AHeightfieldRefreshRebuildsTheShapeOnTheNewHeights)
{
    TerrainData* data = Hill();
    TerrainCollider* collider = Collide(data);
    Heightmap& heightmap = data->GetHeightmap();
    for (int x = 0; x < heightmap.GetWidth(); ++x)
        for (int z = 0; z < heightmap.GetHeightSamples(); ++z)
            heightmap.SetSample(x, z, 16383);
    heightmap.RefreshHeightFieldAndColliders();
    ASSERT_TRUE(collider->HasShape());
    RaycastHitRecord hit;
    ASSERT_TRUE(Down(32.0f, 32.0f, hit));
    EXPECT_NEAR(hit.point.y, 16383.0f / 32766.0f * 20.0f, 1e-3f);
}

// The collider's surface is the terrain's own: on a rough heightmap (random samples over
// the whole height range, unequal row and column spacing, the terrain moved off the
// origin) a ray straight down anywhere meets the height the terrain samples there.
class TerrainColliderSurfaceTest : public TerrainColliderTest
{
};

TEST_F(TerrainColliderSurfaceTest, ARayDownAnywhereMeetsTheSampledHeight)
{
    TerrainData* data = Hill();
    Heightmap& heightmap = data->GetHeightmap();
    heightmap.SetScale(Vector3f(1.5f, 20.0f, 0.75f));
    uint32_t seed = 12345;
    auto random = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int x = 0; x < heightmap.GetWidth(); ++x)
        for (int z = 0; z < heightmap.GetHeightSamples(); ++z)
            heightmap.SetSample(x, z, static_cast<int16_t>(random() % (Heightmap::kMaxHeight + 1)));
    const Vector3f origin(5.0f, -1.0f, -7.0f);
    TerrainCollider* collider = Collide(data, origin);
    ASSERT_TRUE(collider->HasShape());
    const Vector3f size = heightmap.GetSize();
    float worst = 0.0f;
    for (int i = 0; i < 1000; ++i)
    {
        const float u = static_cast<float>(random() % 1000000) / 1000000.0f;
        const float v = static_cast<float>(random() % 1000000) / 1000000.0f;
        const float x = origin.x + u * size.x, z = origin.z + v * size.z;
        RaycastHitRecord hit;
        ASSERT_TRUE(Down(x, z, hit, 50.0f)) << x << ", " << z;
        EXPECT_EQ(hit.collider, collider);
        const float expected = origin.y + heightmap.GetInterpolatedHeight((x - origin.x) / size.x, (z - origin.z) / size.z);
        worst = std::max(worst, std::fabs(hit.point.y - expected));
        EXPECT_NEAR(hit.point.y, expected, 1e-3f) << x << ", " << z;
    }
    RecordProperty("worst_height_difference_mm", static_cast<int>(worst * 1000.0f));
}

// The collider's edges: a ray straight down exactly on the first or the last row or column
// of samples (u or v 0 or 1), its corners, and just inside them, hits where the terrain
// samples the height; on the hill at the origin and on a rough terrain moved off it.
class TerrainColliderEdgeTest : public TerrainColliderTest
{
};

TEST_F(TerrainColliderEdgeTest, RaysDownOnEveryEdgeAndCornerHitTheSampledHeight)
{
    struct Point
    {
        float u, v;
    };
    const float inside = 0.99999f;
    const Point points[] = {{0, 0.5f},      {1, 0.5f},      {0.5f, 0},    {0.5f, 1},   {0, 0},          {1, 0},
                            {0, 1},         {1, 1},         {inside, 0.5f}, {0.5f, inside}, {inside, inside},
                            {1, 0.25f},     {0.75f, 1},     {1, 0.123f},    {0.877f, 1}};
    struct Terrain
    {
        const char* what;
        bool rough;
        Vector3f origin;
        Vector3f scale;
    };
    const Terrain terrains[] = {{"the hill at the origin", false, Vector3f(0, 0, 0), Vector3f(1, 20, 1)},
                                {"a rough terrain moved", true, Vector3f(5, -1, -7), Vector3f(1.5f, 20, 0.75f)}};
    for (const Terrain& terrain : terrains)
    {
        SCOPED_TRACE(terrain.what);
        TerrainData* data = Hill();
        Heightmap& heightmap = data->GetHeightmap();
        heightmap.SetScale(terrain.scale);
        if (terrain.rough)
        {
            uint32_t seed = 777;
            for (int x = 0; x < heightmap.GetWidth(); ++x)
                for (int z = 0; z < heightmap.GetHeightSamples(); ++z)
                {
                    seed = seed * 1664525u + 1013904223u;
                    heightmap.SetSample(x, z, static_cast<int16_t>((seed >> 8) % (Heightmap::kMaxHeight + 1)));
                }
        }
        TerrainCollider* collider = Collide(data, terrain.origin);
        ASSERT_TRUE(collider->HasShape());
        const Vector3f size = heightmap.GetSize();
        for (const Point& p : points)
        {
            const float x = terrain.origin.x + p.u * size.x, z = terrain.origin.z + p.v * size.z;
            SCOPED_TRACE(testing::Message() << "u " << p.u << " v " << p.v << " (" << x << ", " << z << ")");
            RaycastHitRecord hit;
            ASSERT_TRUE(Down(x, z, hit, 50.0f));
            EXPECT_EQ(hit.collider, collider);
            const float expected =
                terrain.origin.y + heightmap.GetInterpolatedHeight((x - terrain.origin.x) / size.x, (z - terrain.origin.z) / size.z);
            EXPECT_NEAR(hit.point.y, expected, 1e-3f);
        }
        DestroyObjectImmediate(&collider->GetGameObject());
    }
}

// A terrain collider under a rigid body puts its heightfield on that body's actor, still
// without the terrain's rotation: it moves with the body, and the heightfield is kept
// while the shape stands on it.
class TerrainColliderBodyTest : public TerrainColliderTest
{
};

TEST_F(TerrainColliderBodyTest, UnderARigidBodyTheHeightfieldIsOnTheBodysActor)
{
    TerrainData* data = Hill();
    GameObject* carrier = NewObject("Carrier", Vector3f(0, 0, 0));
    auto* body = Add<Rigidbody>(*carrier);
    body->SetIsKinematic(true);
    GameObject* terrain = NewObject("Terrain", Vector3f(0, 0, 0));
    terrain->GetTransformComponent()->SetParent(carrier->GetTransformComponent(), true);
    auto* collider = Add<TerrainCollider>(*terrain);
    collider->SetTerrainData(data->GetInstanceID());
    carrier->Activate();
    terrain->Activate();
    ASSERT_TRUE(collider->HasShape());
    EXPECT_EQ(collider->GetRigidbody(), body);
    EXPECT_EQ(&collider->GetShape()->GetActor(), body->GetActor());
    const Heightmap& heightmap = data->GetHeightmap();
    RaycastHitRecord hit;
    ASSERT_TRUE(Down(32.0f, 32.0f, hit));
    EXPECT_EQ(hit.collider, collider);
    EXPECT_NEAR(hit.point.y, heightmap.GetInterpolatedHeight(0.5f, 0.5f), 1e-3f);

    // The body moved 3 up and 10 along x: the surface moves with it.
    body->MovePosition(Vector3f(10, 3, 0));
    manager->FixedStep(0.02f);
    ASSERT_TRUE(Down(42.0f, 32.0f, hit));
    EXPECT_NEAR(hit.point.y, 3.0f + heightmap.GetInterpolatedHeight(0.5f, 0.5f), 1e-3f);

    // The terrain object moved within the body: its shape moves relative to the body,
    // and the body stays where it is.
    terrain->GetTransformComponent()->SetLocalPosition(Vector3f(0, 1, 0));
    ASSERT_TRUE(Down(42.0f, 32.0f, hit));
    EXPECT_NEAR(hit.point.y, 4.0f + heightmap.GetInterpolatedHeight(0.5f, 0.5f), 1e-3f);
    EXPECT_NEAR(carrier->GetTransformComponent()->GetPosition().y, 3.0f, 1e-4f);
}
} // namespace
