#include "runtime/navigation/NavMeshAsset.h"
#include "runtime/navigation/NavMeshLayers.h"
#include "runtime/navigation/NavMeshTestSupport.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/TerrainManagerInterface.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
template <class T>
T* ProduceNavigationObject()
{
    static bool started = false;
    if (!started)
    {
        AddClassRegistration(&RegisterNavigationClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        started = true;
    }
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

NavMesh* ProduceNavMesh()
{
    return ProduceNavigationObject<NavMesh>();
}

int CountMessages(const vanta::test::LogCapture& log, const std::string& text)
{
    const auto messages = log.Messages();
    return int(std::count_if(messages.begin(), messages.end(),
                             [&](const vanta::test::LoggedMessage& m) { return m.text == text; }));
}

const dtNavMesh* g_Released = nullptr;
int g_ReleaseCount = 0;
void RecordRelease(const dtNavMesh* mesh)
{
    g_Released = mesh;
    ++g_ReleaseCount;
}

TEST(NavMeshAsset, BuildsOnceReleasesOnRebuildAndReportsBadSets)
{
    vanta::test::LogCapture log;
    NavMesh* asset = ProduceNavMesh();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetClassID(), 194);

    // No bytes: nothing built, nothing said.
    asset->BuildRuntimeData();
    EXPECT_EQ(asset->GetNavMesh(), nullptr);
    EXPECT_TRUE(log.Messages().empty());

    asset->SetMeshData(navtiles::BuildDemoTileSet());
    SetNavMeshReleaseHook(&RecordRelease);
    g_ReleaseCount = 0;
    asset->BuildRuntimeData();
    const dtNavMesh* first = asset->GetNavMesh();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(asset->GetQuery(), nullptr);
    EXPECT_EQ(asset->GetQuery()->navMesh(), first);
    EXPECT_EQ(asset->GetQuery()->nodePool()->maxNodes(), 2048);
    EXPECT_EQ(asset->GetHeightQuery(), nullptr);  // no height meshes, no terrains
    asset->BuildRuntimeData();
    EXPECT_EQ(g_ReleaseCount, 1);  // the first mesh was released before the second was built
    EXPECT_EQ(g_Released, first);
    EXPECT_NE(asset->GetNavMesh(), nullptr);
    EXPECT_EQ(asset->GetNavMesh()->tileCount(), 4);
    EXPECT_TRUE(log.Messages().empty());

    // A tile set of version 2: one error, nothing kept.
    std::vector<uint8_t> bad = navtiles::BuildDemoTileSet();
    bad[4] = 2;
    asset->SetMeshData(bad);
    asset->BuildRuntimeData();
    EXPECT_EQ(asset->GetNavMesh(), nullptr);
    EXPECT_EQ(asset->GetQuery(), nullptr);
    EXPECT_EQ(CountMessages(log, "Creating NavMesh failed"), 1);
    // A set of no tiles is released without a word.
    asset->SetMeshData(navtiles::WriteTileSet({}, {}));
    asset->BuildRuntimeData();
    EXPECT_EQ(asset->GetNavMesh(), nullptr);
    EXPECT_EQ(CountMessages(log, "Creating NavMesh failed"), 1);
    SetNavMeshReleaseHook(nullptr);
    DestroyObjectNow(asset);
}

TEST(NavMeshAsset, HeightMeshTakesTheTriangleNearestTheRaisedPoint)
{
    // One quad with two detail triangles over the same ground: at height 0 (first) and
    // at 0.9. The sample point at 0.4 is raised by 1.05 × climb 0.4 = 0.42 to 0.82.
    navtiles::Tile t;
    t.flags = 1;
    t.walkableClimb = 0.4f;
    t.vertices = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}};
    navtiles::Polygon p;
    p.vertices = {0, 1, 2, 3};
    p.neighbours = {0, 0, 0, 0};
    t.polygons = {p};
    t.detailVertices = {{0, 0.9f, 0}, {0, 0.9f, 2}, {2, 0.9f, 2}};
    t.detailMeshes = {{0, 0, 3, 2}};
    t.detailTriangles = {{0, 1, 2, 0}, {4, 5, 6, 0}};
    t.bmin = {0, -1, 0};
    t.bmax = {2, 2, 2};
    NavMesh* asset = ProduceNavMesh();
    asset->SetMeshData(navtiles::WriteTileSet({{0, 0, 0}, 2, 2, 1, 1}, {{navtiles::TileRef(0, 1, 1), navtiles::WriteTile(t)}}));
    asset->BuildRuntimeData();
    ASSERT_NE(asset->GetHeightQuery(), nullptr);
    EXPECT_EQ(asset->GetHeightQuery()->GetVerticalOffset(), 1.05f * 0.4f);
    EXPECT_EQ(asset->GetQuery()->heightQuery(), asset->GetHeightQuery());
    const dtPolyRef ref = asset->GetNavMesh()->polyRefBase(asset->GetNavMesh()->tileInSlot(0));
    struct Case
    {
        float y;
        float expected;
    };
    for (const Case c : {Case{0.4f, 0.9f}, Case{-0.2f, 0.0f}, Case{0.7f, 0.9f}})
    {
        SCOPED_TRACE(c.y);
        const float pos[3] = {0.5f, c.y, 1.0f};
        float h = -7;
        EXPECT_EQ(asset->GetQuery()->samplePolyHeight(ref, pos, &h), QUERY_SUCCESS);
        EXPECT_FLOAT_EQ(h, c.expected);
    }
    // Outside both triangles (the quad's other half): the point's own height and a failure.
    const float outside[3] = {1.5f, 0.3f, 0.5f};
    float h = -7;
    EXPECT_EQ(asset->GetQuery()->samplePolyHeight(ref, outside, &h), QUERY_FAILURE);
    EXPECT_FLOAT_EQ(h, 0.3f);
    DestroyObjectNow(asset);
}
namespace
{
// A terrain module whose every listed terrain is a flat plane at `height`.
class PlaneTerrains : public ITerrainManager
{
public:
    explicit PlaneTerrains(float height) : m_Height(height) {}
    kit::HeightField* GetHeightField(Heightmap&) override { return nullptr; }
    int GetMaterialIndex(Heightmap&) override { return 0; }
    Vector3f GetTerrainSize(Heightmap&) override { return Vector3f(0, 0, 0); }
    bool GetInterpolatedHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f&,
                               float& height) override
    {
        ++calls;
        if (!terrainData)
            return false;
        height = terrainPosition.y + m_Height;
        return true;
    }
    void CullAllTerrains(int) override {}
    void SetLightmapIndexOnAllTerrains(int) override {}
    void AddTerrainAndSetActive(TerrainInstance*) override {}
    void RemoveTerrain(TerrainInstance*) override {}
    TerrainInstance* GetActiveTerrain() override { return nullptr; }
    const std::list<TerrainInstance*>& GetActiveTerrains() override { return m_None; }
    void UnloadTerrainsFromGfxDevice() override {}
    void ReloadTerrainsToGfxDevice() override {}
    void CollectTreeRenderers(std::vector<CullNode>&, std::vector<AABB>&) override {}
    int calls = 0;

private:
    float m_Height;
    std::list<TerrainInstance*> m_None;
};
}

// The asset's listed terrains through the terrain module: the nearer of the height mesh
// and the terrain to the raised point wins, a tie goes to the terrain, and without the
// module (or with a terrain that is gone) the height mesh alone answers.
TEST(NavMeshAsset, ListedTerrainsGiveHeightsThroughTheTerrainModule)
{
    // One quad with two detail triangles over the same ground, at heights 0 and 1; no
    // climb, so the sample point is not raised.
    navtiles::Tile t;
    t.flags = 1;
    t.walkableClimb = 0.0f;
    t.vertices = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}};
    navtiles::Polygon p;
    p.vertices = {0, 1, 2, 3};
    p.neighbours = {0, 0, 0, 0};
    t.polygons = {p};
    t.detailVertices = {{0, 1, 0}, {0, 1, 2}, {2, 1, 2}};
    t.detailMeshes = {{0, 0, 3, 2}};
    t.detailTriangles = {{0, 1, 2, 0}, {4, 5, 6, 0}};
    t.bmin = {0, -1, 0};
    t.bmax = {2, 2, 2};
    NavMesh* asset = ProduceNavMesh();
    HeightmapData terrain;
    terrain.position = Vector3f(0, 0.5f, 0);
    terrain.terrainData.SetInstanceID(asset->GetInstanceID());  // any live object stands for the data
    asset->GetHeightmaps().push_back(terrain);
    asset->SetMeshData(navtiles::WriteTileSet({{0, 0, 0}, 2, 2, 1, 1}, {{navtiles::TileRef(0, 1, 1), navtiles::WriteTile(t)}}));
    asset->BuildRuntimeData();
    ASSERT_NE(asset->GetHeightQuery(), nullptr);
    const dtPolyRef ref = asset->GetNavMesh()->polyRefBase(asset->GetNavMesh()->tileInSlot(0));
    auto height = [&](float y) {
        const float pos[3] = {0.5f, y, 1.0f};
        float h = -7;
        EXPECT_EQ(asset->GetQuery()->samplePolyHeight(ref, pos, &h), QUERY_SUCCESS) << y;
        return h;
    };
    EXPECT_FLOAT_EQ(height(0.5f), 0.0f) << "without the terrain module: the mesh's first of two equal triangles";
    struct Case
    {
        float plane;  // the terrain's height above its position (0.5)
        float y;
        float expected;
    };
    // At 0.5 the mesh's two triangles are 0.5 away: a terrain at 1.0 ties and wins; at
    // 0.75 it is nearer; a point at 0.1 is nearer the mesh's 0.
    for (const Case c : {Case{0.5f, 0.5f, 1.0f}, Case{0.25f, 0.5f, 0.75f}, Case{0.25f, 0.1f, 0.0f}})
    {
        SCOPED_TRACE(c.plane);
        PlaneTerrains terrains(c.plane);
        SetITerrainManager(&terrains);
        EXPECT_FLOAT_EQ(height(c.y), c.expected) << c.y;
        EXPECT_GT(terrains.calls, 0);
        SetITerrainManager(nullptr);
    }
    // A listed terrain whose data is gone gives no height.
    PlaneTerrains terrains(0.25f);
    SetITerrainManager(&terrains);
    asset->GetHeightmaps()[0].terrainData.SetInstanceID(InstanceID(0));
    EXPECT_FLOAT_EQ(height(0.5f), 0.0f);
    SetITerrainManager(nullptr);
    DestroyObjectNow(asset);
}

TEST(NavMeshLayers, DefaultCostsAndTheIndexCheck)
{
    vanta::test::LogCapture log;
    NavMeshLayers* layers = ProduceNavigationObject<NavMeshLayers>();
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->GetLayer(0).name, "");  // constructed: empty names
    layers->GetLayer(7).name = "Water";
    layers->Reset();
    EXPECT_EQ(layers->GetLayer(0).name, "Default");
    EXPECT_EQ(layers->GetLayer(1).name, "Not Walkable");
    EXPECT_EQ(layers->GetLayer(2).name, "Jump");
    EXPECT_EQ(layers->GetLayer(7).name, "Water");  // user names are kept
    EXPECT_EQ(layers->GetLayerCost(2), 2.0f);
    EXPECT_EQ(layers->GetLayerCost(31), 1.0f);
    EXPECT_EQ(layers->GetLayer(1).editType, 0);
    EXPECT_EQ(layers->GetLayer(3).editType, 3);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(layers->GetLayerCost(32), 0.0f);
    EXPECT_EQ(layers->GetLayerCost(unsigned(-1)), 0.0f);
    EXPECT_EQ(CountMessages(log, "Index out of bounds"), 2);
    EXPECT_STREQ(NavMeshLayers::LayerFieldName(2), "Built-in Layer 2");
    EXPECT_STREQ(NavMeshLayers::LayerFieldName(3), "User Layer 0");
    EXPECT_STREQ(NavMeshLayers::LayerFieldName(31), "User Layer 28");
    DestroyObjectNow(layers);
}
}  // namespace
