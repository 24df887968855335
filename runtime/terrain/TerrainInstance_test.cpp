/*
 * Checks terrain instances and the terrain manager through the shared TerrainFixture, along with
 * tree wind and the base map refresh. Most cases make terrain data, a terrain and a camera, run a
 * culling pass and then inspect the camera entries or pending flags it left behind. Frames move on
 * only through NextFrame, so the order of NextFrame and Cull decides how old an entry is. The
 * expected heights and fractions rest on the fixture's terrain, which is 64 units wide in x and z.
 */
#include "runtime/terrain/TerrainTestSupport.h"

#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/WindZone.h"
#include "runtime/terrain/Tree.h"

#include <limits>

namespace terrain_test
{
namespace
{
class TerrainInstanceTest : public TerrainFixture
{
};

// Pins the exact limit. The first camera's entry has age 100 after the loop and is still kept; one
// more frame makes it 101, and it goes. The second camera's culling does the collecting, since a
// pass ages the entries of all cameras and not just its own.
TEST_F(TerrainInstanceTest, CameraEntriesLastOneHundredUnusedFrames)
{
    TerrainInstance* terrain = NewTerrain(NewTerrainData());
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    Cull(*first);
    Cull(*second);
    ASSERT_EQ(terrain->GetCameraRenderers().size(), 2u);
    EXPECT_NE(terrain->GetCameraRenderers()[0].heightmapRenderer, terrain->GetCameraRenderers()[1].heightmapRenderer);
    // Only the second camera draws from now on.
    for (int frame = 1; frame <= 100; ++frame)
    {
        NextFrame();
        Cull(*second);
    }
    ASSERT_EQ(terrain->GetCameraRenderers().size(), 2u);
    NextFrame();
    Cull(*second);
    ASSERT_EQ(terrain->GetCameraRenderers().size(), 1u);
    EXPECT_EQ(terrain->GetCameraRenderers()[0].camera, second);
}

// Goes through Camera::Cull itself. The camera has to be made current first, because the terrain
// pass takes its camera from the registry. The blind camera runs first so that the list can be
// seen to stay empty before the second one adds its single entry.
TEST_F(TerrainInstanceTest, TheCamerasCullingReachesTheTerrainsUnlessItsMaskIsEmpty)
{
    TerrainInstance* terrain = NewTerrain(NewTerrainData());
    Camera* blind = MakeCamera();
    blind->SetCullingMask(0);
    GetCameraRegistry().SetCurrentCamera(blind);
    CameraCullOutput nothing;
    blind->Cull(nothing);
    EXPECT_TRUE(terrain->GetCameraRenderers().empty());
    Camera* camera = MakeCamera();
    GetCameraRegistry().SetCurrentCamera(camera);
    CameraCullOutput output;
    camera->Cull(output);
    ASSERT_EQ(terrain->GetCameraRenderers().size(), 1u);
    EXPECT_EQ(terrain->GetCameraRenderers()[0].camera, camera);
}

TEST_F(TerrainInstanceTest, CamerasThatDoNotSeeTheLayerMakeNothing)
{
    TerrainInstance* terrain = NewTerrain(NewTerrainData(), Vector3f(0, 0, 0), 5);
    Camera* camera = MakeCamera();
    // Every layer bit is set except the terrain's own, so only the layer test can keep the entry
    // from being made.
    camera->SetCullingMask(~(1u << 5));
    Cull(*camera);
    EXPECT_TRUE(terrain->GetCameraRenderers().empty());
    // A terrain without data makes nothing either.
    TerrainInstance* empty = NewTerrain(nullptr);
    Cull(*MakeCamera());
    EXPECT_TRUE(empty->GetCameraRenderers().empty());
}

TEST_F(TerrainInstanceTest, MovingTheTerrainOrFlushingDropsEveryEntry)
{
    TerrainInstance* terrain = NewTerrain(NewTerrainData());
    Camera* camera = MakeCamera();
    Cull(*camera);
    TerrainRenderer* before = terrain->GetCameraRenderers()[0].heightmapRenderer;
    // A second pass without a move must reuse the same renderer rather than build a new one.
    Cull(*camera);
    EXPECT_EQ(terrain->GetCameraRenderers()[0].heightmapRenderer, before);
    // Setting the position does nothing to the entries by itself; the next pass compares it with
    // the cached one and flushes.
    terrain->GetGameObject()->GetTransformComponent()->SetPosition(Vector3f(1, 0, 0));
    NextFrame();
    Cull(*camera);
    // The flush and the rebuild happen in the same pass, so the count is 1 again, and the new
    // renderer carries the new position.
    ASSERT_EQ(terrain->GetCameraRenderers().size(), 1u);
    EXPECT_EQ(terrain->GetCameraRenderers()[0].heightmapRenderer->GetPosition(), Vector3f(1, 0, 0));
}

TEST_F(TerrainInstanceTest, ChangeFlagsFlushAtOnceOrWaitForTheNextCulling)
{
    TerrainInstance* terrain = NewTerrain(NewTerrainData());
    Camera* camera = MakeCamera();
    Cull(*camera);
    // The immediate flush wins over the heightmap flag sent with it, which must not stay pending.
    terrain->OnTerrainChanged(kTerrainFlushEverythingImmediately | kTerrainHeightmapChanged);
    EXPECT_TRUE(terrain->GetCameraRenderers().empty());
    EXPECT_EQ(terrain->GetPendingChanges(), 0);

    // Makes an entry again, so that the next step can show a plain heightmap change leaves it in
    // place until the next pass.
    Cull(*camera);
    terrain->OnTerrainChanged(kTerrainHeightmapChanged);
    EXPECT_EQ(terrain->GetCameraRenderers().size(), 1u);
    EXPECT_EQ(terrain->GetPendingChanges(), kTerrainHeightmapChanged);
    Cull(*camera);
    EXPECT_EQ(terrain->GetPendingChanges(), 0);

    terrain->OnTerrainChanged(kTerrainRemoveDirtyDetailsImmediately);
    // Removing dirty details acts at once, yet the flag is still recorded, because only the flush
    // path returns early.
    EXPECT_EQ(terrain->GetPendingChanges(), kTerrainRemoveDirtyDetailsImmediately);
    EXPECT_EQ(terrain->GetCameraRenderers().size(), 1u);
}

TEST_F(TerrainInstanceTest, TheLastEnabledTerrainIsActiveUntilDisabled)
{
    ITerrainManager& manager = *GetITerrainManager();
    TerrainInstance* first = NewTerrain(NewTerrainData());
    TerrainInstance* second = NewTerrain(NewTerrainData());
    EXPECT_EQ(manager.GetActiveTerrain(), second);
    // Adding a terrain that is already listed only makes it active; the list must stay at two.
    manager.AddTerrainAndSetActive(first);
    EXPECT_EQ(manager.GetActiveTerrain(), first);
    EXPECT_EQ(manager.GetActiveTerrains().size(), 2u);
    manager.RemoveTerrain(first);
    // The manager does not pick the remaining terrain as the new active one.
    EXPECT_EQ(manager.GetActiveTerrain(), nullptr);
    EXPECT_EQ(manager.GetActiveTerrains(), (std::list<TerrainInstance*>{second}));
}

TEST_F(TerrainInstanceTest, InterpolatedHeightsInsideTheTerrainOnly)
{
    TerrainData* data = NewTerrainData();
    ITerrainManager& manager = *GetITerrainManager();
    // With a size of 64, x = 11 is (11 - 10) / 64 = 1/64 of the way across. The origin's y of 5 is
    // added to the result, while the y of the queried point plays no part.
    const Vector3f origin(10, 5, 20);
    float height = -1.0f;
    ASSERT_TRUE(manager.GetInterpolatedHeight(data, origin, Vector3f(11, 0, 21), height));
    EXPECT_FLOAT_EQ(height, 5.0f + data->GetHeightmap().GetInterpolatedHeight(1.0f / 64, 1.0f / 64));
    // Exactly the far corner: (74 - 10) / 64 and (84 - 20) / 64 are both 1, which still counts as
    // inside.
    ASSERT_TRUE(manager.GetInterpolatedHeight(data, origin, Vector3f(74, 0, 84), height));
    EXPECT_NEAR(height, 5.0f + 2.0f, 1e-3f);
    height = -1.0f;
    // One unit past either edge fails: 65/64 is above 1 here, and -1/64 is below 0 on the next
    // line.
    EXPECT_FALSE(manager.GetInterpolatedHeight(data, origin, Vector3f(75, 0, 50), height));
    EXPECT_FALSE(manager.GetInterpolatedHeight(data, origin, Vector3f(9, 0, 50), height));
    // An object that is not terrain data is refused by its class, just as null is.
    EXPECT_FALSE(manager.GetInterpolatedHeight(MakeCamera(), origin, Vector3f(11, 0, 21), height));
    EXPECT_FALSE(manager.GetInterpolatedHeight(nullptr, origin, Vector3f(11, 0, 21), height));
    // Failed queries must leave the caller's value untouched.
    EXPECT_EQ(height, -1.0f);
}

TEST_F(TerrainInstanceTest, SampleHeightIgnoresTheTerrainsOwnHeight)
{
    TerrainData* data = NewTerrainData();
    // The terrain stands at y = 100, yet the answer is 18. The point is (0 + 32) / 64 = 0.5 across
    // in both directions.
    TerrainInstance* terrain = NewTerrain(data, Vector3f(-32, 100, -32));
    EXPECT_NEAR(terrain->SampleHeight(Vector3f(0, 0, 0)), 18.0f, 1e-3f);
    // Outside the rectangle the samples clamp.
    EXPECT_NEAR(terrain->SampleHeight(Vector3f(-1000, 0, 0)), 2.0f, 1e-3f);
}

TEST_F(TerrainInstanceTest, DensityStaysInTheUnitRange)
{
    TerrainInstance* terrain = NewTerrain(NewTerrainData());
    for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f},
                           {std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        terrain->SetDetailObjectDensity(in);
        EXPECT_EQ(terrain->GetDetailObjectDensity(), out) << in;
    }
}

TEST_F(TerrainInstanceTest, TreesAreAddedOnTheGroundAndRemovedInACircle)
{
    TerrainData* data = NewTerrainData();
    // Two prototypes make 0 and 1 the valid indices, so 2 below is the first invalid one.
    data->GetTreeDatabase().GetTreePrototypes().resize(2);
    TerrainInstance* terrain = NewTerrain(data);
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.9f, 0.5f);
    terrain->AddTreeInstance(tree);
    ASSERT_EQ(data->GetTreeDatabase().GetInstances().size(), 1u);
    // Tree heights are stored as a fraction: a ground height of 18 out of 20 gives 0.9.
    EXPECT_NEAR(data->GetTreeDatabase().GetInstances()[0].position.y, 18.0f / 20.0f, 1e-4f);
    {
        LogCapture log;
        tree.index = 2;
        terrain->AddTreeInstance(tree);
        EXPECT_NE(log.Find("Cannot add tree instance: invalid prototype index 2"), nullptr);
    }
    tree.index = 1;
    tree.position = Vector3f(0.6f, 0, 0.5f);
    terrain->AddTreeInstance(tree);
    // Radius 0 removes only a tree exactly at the point; another prototype's stay.
    terrain->RemoveTrees(Vector2f(0.55f, 0.5f), 0.0f, -1);
    // Also shows that the tree with the invalid index was not added, as only the two good ones are
    // counted.
    EXPECT_EQ(data->GetTreeDatabase().GetInstances().size(), 2u);
    // Both trees lie within 0.2 of the centre, the second at a distance of 0.1, so only the
    // prototype filter saves it.
    terrain->RemoveTrees(Vector2f(0.5f, 0.5f), 0.2f, 0);
    ASSERT_EQ(data->GetTreeDatabase().GetInstances().size(), 1u);
    EXPECT_EQ(data->GetTreeDatabase().GetInstances()[0].index, 1);
    // Prototype -1 matches any prototype, and radius 0 is enough because the point is exactly the
    // tree's position.
    terrain->RemoveTrees(Vector2f(0.6f, 0.5f), 0.0f, -1);
    EXPECT_TRUE(data->GetTreeDatabase().GetInstances().empty());
}

TEST_F(TerrainInstanceTest, TreeWindIsTurnedIntoTheTreesFrame)
{
    GameObject* windObject = NewObject("wind", Vector3f(0, 0, 0));
    WindZone* zone = Add<WindZone>(*windObject);
    zone->m_Mode = WindZone::kDirectional;
    zone->m_WindMain = 1.0f;
    // Without turbulence and pulse only the main wind is left to compare.
    zone->m_WindTurbulence = 0.0f;
    zone->m_WindPulseMagnitude = 0.0f;
    // A quarter turn about y points the zone along world x. The tree below gets the same turn, so
    // in its own frame the wind must run along z.
    windObject->GetTransformComponent()->SetRotation(QuaternionFromEulerRadians(Vector3f(0, 1.5707964f, 0)));
    windObject->Activate();

    MeshRenderer* renderer = MakeRenderer("tree", Vector3f(0, 0, 0));
    GameObject& treeObject = renderer->GetGameObject();
    treeObject.GetTransformComponent()->SetRotation(QuaternionFromEulerRadians(Vector3f(0, 1.5707964f, 0)));
    Tree* tree = Add<Tree>(treeObject);
    // This property must be gone afterwards: the block is expected to hold one entry, the wind.
    renderer->GetOrCreatePropertyBlock().AddVector(FastPropertyName("_Other").index, Vector4f(1, 2, 3, 4));
    tree->OnWillRenderObject();
    const Vector4f world = ComputeWindAtBounds(GetWindZoneList(), AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    // Guards the comparisons below against passing with no wind at all.
    ASSERT_GT(world.x, 0.5f);
    PropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    ASSERT_EQ(block.properties.Size(), 1u);
    const float* wind = block.GetVector(FastPropertyName("_Wind").index);
    ASSERT_NE(wind, nullptr);
    // The tree's local z points along world x.
    EXPECT_NEAR(wind[2], world.x, 1e-4f);
    EXPECT_NEAR(wind[0], 0.0f, 1e-4f);
    // The fourth component is not part of the direction and must come through unturned.
    EXPECT_EQ(wind[3], world.w);
}
} // namespace
} // namespace terrain_test

namespace terrain_test
{
namespace
{
using TerrainBasemapCullTest = TerrainFixture;

// The culling pass brings a dirty base map up to date for every terrain it reaches, also
// for one drawn without its heightmap (trees only).
TEST_F(TerrainBasemapCullTest, ADirtyBaseMapIsRecomputedWhateverIsDrawn)
{
    TerrainData* data = NewTerrainData();
    TerrainInstance* terrain = NewTerrain(data);
    terrain->SetEditorRenderFlags(kTerrainDrawTrees);
    data->GetSplatDatabase().PostLoad(0);
    // Confirms the starting state, so that a clean base map at the end can only come from the
    // culling pass.
    ASSERT_TRUE(data->GetSplatDatabase().IsBasemapDirty());
    Camera* camera = MakeCamera();
    Cull(*camera);
    ASSERT_EQ(terrain->GetCameraRenderers().size(), 1u);
    EXPECT_FALSE(data->GetSplatDatabase().IsBasemapDirty());
}
}
}
