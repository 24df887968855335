// The heightmap renderer's patches: levels chosen from the camera, the maximum level,
// neighbours (also of neighbouring terrains) at most one level apart, the stitched index
// strips, and materials switched between the splat passes and the base map.
#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/player/TriangleStrips.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/terrain/TerrainGlesTestSupport.h"
#include "runtime/terrain/TerrainRenderer.h"

#include <map>
#include <set>

namespace
{
using namespace terrain_test;

// Each test culls and reads the patch states the renderer leaves in its nodes; drawing is used
// only where buffers, materials or pixels matter.
class TerrainPatchesTest : public TerrainOnGles
{
protected:
    static TerrainRenderer& RendererOf(TerrainInstance& terrain)
    {
        return *terrain.GetRenderersForCurrentCamera()->heightmapRenderer;
    }
    static std::map<int, int> ShownLevels(TerrainRenderer& renderer)
    {
        std::map<int, int> levels;
        for (const QuadTreeNode& node : renderer.GetNodes())
            if (node.state == QuadTreeNode::kShown)
                ++levels[node.level];
        return levels;
    }
    // The level of the shown patch covering heightmap cell (x, z) of level 0.
    static int LevelAt(TerrainRenderer& renderer, int x, int z)
    {
        // Tries the finest level first; at most one shown patch covers a cell, so the first hit is
        // the answer. x >> level is the patch's index at that level: cell 5 lies in patch 1 of
        // level 2.
        for (int level = 0; level <= renderer.GetLevels(); ++level)
            if (QuadTreeNode* node = renderer.FindNode(x >> level, z >> level, level))
                if (node->state == QuadTreeNode::kShown)
                    return level;
        return -1;
    }
    // Selects, balances and queues the patches without drawing them. Clearing the queue at once
    // drops the renderers, so buffers and dirty flags stay as the cull left them.
    void Cull(Camera& camera)
    {
        GetCameraRegistry().SetCurrentCamera(&camera);
        GetITerrainManager()->CullAllTerrains(static_cast<int>(camera.GetCullingMask()));
        camera.GetIntermediateRenderers().Clear();
        time->Update();
    }
};

TEST_P(TerrainPatchesTest, TheMaximumLevelIsClampedAndANegativeOneAllowsFullResolution)
{
    TerrainData* data = NewTerrainData(2);
    TerrainInstance* terrain = NewTerrain(data);
    Camera* camera = NewCamera(Vector3f(32, 20, 32), Vector3f(32, 0, 33));
    // So small an error puts every patch within reach, and the maximum level alone decides.
    terrain->heightmapPixelError = 0.01f;
    struct Case
    {
        int maximumLOD;
        int maximumLevel;
        std::map<int, int> shown;
    };
    // Two levels: the root covers 4 by 4 finest patches. A limit of 5 is cut to 2 and shows the
    // root, 1 shows its four children, and -1 counts as 0 and shows all 16.
    const Case cases[] = {{5, 2, {{2, 1}}}, {2, 2, {{2, 1}}}, {1, 1, {{1, 4}}}, {-1, 0, {{0, 16}}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maximumLOD);
        terrain->heightmapMaximumLOD = c.maximumLOD;
        Cull(*camera);
        EXPECT_EQ(RendererOf(*terrain).GetMaximumLevel(), c.maximumLevel);
        EXPECT_EQ(ShownLevels(RendererOf(*terrain)), c.shown);
    }
}

TEST_P(TerrainPatchesTest, ACameraInsideAPatchSplitsDownToTheMaximumLevel)
{
    TerrainData* data = NewTerrainData(3);
    TerrainInstance* terrain = NewTerrain(data);
    // Near the top of the hill, inside the bounds of every patch over it down to level 0:
    // distance 0 at every level, however large the allowed error.
    Camera* camera = NewCamera(Vector3f(66, 17.8f, 66), Vector3f(70, 17.8f, 70));
    // An error this large shrinks the reach to next to nothing, so only the distance of 0 can
    // bring about the split.
    terrain->heightmapPixelError = 1000.0f;
    Cull(*camera);
    // 66 / 16 = 4, so this asks for the patch under the camera.
    EXPECT_EQ(LevelAt(RendererOf(*terrain), 66 / 16, 66 / 16), 0);
}

TEST_P(TerrainPatchesTest, ShownNeighboursDifferByOneLevelAtMostAndStitchTowardsTheCoarser)
{
    TerrainData* data = NewTerrainData(4);
    TerrainInstance* terrain = NewTerrain(data);
    // Low over a corner: fine patches there, coarse ones across the terrain.
    Camera* camera = NewCamera(Vector3f(1, 25, 1), Vector3f(200, 0, 200));
    terrain->heightmapPixelError = 0.3f;
    Cull(*camera);
    TerrainRenderer& renderer = RendererOf(*terrain);
    EXPECT_GE(ShownLevels(renderer).size(), 3u);
    const int side = 16 << 4;
    int stitched = 0;
    for (const QuadTreeNode& node : renderer.GetNodes())
    {
        if (node.state != QuadTreeNode::kShown)
            continue;
        // The patch's corner counted in level 0 patches: x = 1 at level 2 covers 4 to 7, so the
        // probes beside it are 3 and 8. One probe per side is enough, since a coarser neighbour
        // spans the whole side.
        const int x0 = node.x * (1 << node.level), z0 = node.z * (1 << node.level);
        const int mask = renderer.GetNeighborFlags(node);
        const int probes[4][2] = {{x0 - 1, z0}, {x0 + (1 << node.level), z0}, {x0, z0 + (1 << node.level)},
                                  {x0, z0 - 1}};
        for (int direction = 0; direction < 4; ++direction)
        {
            const int px = probes[direction][0], pz = probes[direction][1];
            // side is in cells, 16 to a finest patch: 256 here, so px = 16 is already outside.
            if (px < 0 || pz < 0 || px * 16 >= side || pz * 16 >= side)
            {
                EXPECT_TRUE(mask & (1 << direction)) << "a terrain edge is at full resolution";
                continue;
            }
            const int neighbour = LevelAt(renderer, px, pz);
            EXPECT_LE(std::abs(neighbour - node.level), 1) << node.x << "," << node.z << " level " << node.level;
            // The bit is clear only beside a coarser patch; the finer of the two does the
            // stitching.
            EXPECT_EQ((mask >> direction) & 1, neighbour <= node.level ? 1 : 0);
            stitched += neighbour > node.level;
        }
    }
    // Guards against a view in which no edge needed stitching and the checks above proved little.
    EXPECT_GT(stitched, 0);
}

TEST_P(TerrainPatchesTest, NeighbouringTerrainsAreBalancedAcrossTheirEdge)
{
    TerrainData* left = NewTerrainData(2);
    TerrainData* right = NewTerrainData(2);
    TerrainInstance* a = NewTerrain(left, Vector3f(0, 0, 0));
    TerrainInstance* b = NewTerrain(right, Vector3f(64, 0, 0));
    // Linked both ways: each renderer steps across the edge through its own link, the first to
    // split the second, the second to read the first's states.
    a->SetNeighbors(nullptr, nullptr, b, nullptr);
    b->SetNeighbors(a, nullptr, nullptr, nullptr);
    a->heightmapPixelError = b->heightmapPixelError = 0.05f;
    // At the common edge, close to it: the first terrain shows level 0 there; alone the
    // second would show its root (level 2) from where its patches are out of reach.
    a->heightmapMaximumLOD = -1;
    // The balancing does not heed this limit; otherwise the root could not be split.
    b->heightmapMaximumLOD = 2;
    b->heightmapPixelError = 1e6f;
    Camera* camera = NewCamera(Vector3f(60, 19, 32), Vector3f(0, 0, 32));
    Cull(*camera);
    TerrainRenderer& ra = RendererOf(*a);
    TerrainRenderer& rb = RendererOf(*b);
    EXPECT_EQ(LevelAt(ra, 3, 2), 0);
    // Balanced: the second terrain's patches along the edge are split to level 1.
    for (int z = 0; z < 4; ++z)
        EXPECT_LE(LevelAt(rb, 0, z), 1) << z;
}

TEST_P(TerrainPatchesTest, IndexStripsCoverEveryCellOnceAndStitchOnEvenVertices)
{
    // 15 has no stitched edge, 7 has one and 0 has all four; 5 and 10 each stitch two that meet at
    // a corner.
    for (int mask : {15, 7, 0, 5, 10})
    {
        SCOPED_TRACE(mask);
        std::vector<uint32_t> triangles;
        GeneratePatchIndices(mask, triangles);
        int stitchedEdges = 0;
        for (int edge = 0; edge < 4; ++edge)
            stitchedEdges += !((mask >> edge) & 1);
        // Each stitched edge saves 8 triangles: mask 5 has two, so 496 triangles and 1488 indices.
        EXPECT_EQ(triangles.size(), 3u * static_cast<size_t>(512 - 8 * stitchedEdges));
        // Area and winding: every triangle turns the regular cells' way; the areas sum to
        // the 256 cells.
        double area = 0;
        std::set<uint32_t> used;
        for (size_t i = 0; i < triangles.size(); i += 3)
        {
            // Undoes 17 * x + z: vertex 37 is (2, 3).
            const int ax = static_cast<int>(triangles[i]) / 17, az = static_cast<int>(triangles[i]) % 17;
            const int bx = static_cast<int>(triangles[i + 1]) / 17, bz = static_cast<int>(triangles[i + 1]) % 17;
            const int cx = static_cast<int>(triangles[i + 2]) / 17, cz = static_cast<int>(triangles[i + 2]) % 17;
            // Twice the signed area: regular cells give -1 and the wide triangle on a stitched
            // edge gives -2. Zero would be a degenerate triangle, a positive value one turned the
            // other way.
            const int cross = (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
            EXPECT_LT(cross, 0);
            area += std::abs(cross) / 2.0;
            used.insert(triangles.begin() + static_cast<std::ptrdiff_t>(i),
                        triangles.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
        EXPECT_DOUBLE_EQ(area, 256.0);
        for (uint32_t v : used)
        {
            const int x = static_cast<int>(v) / 17, z = static_cast<int>(v) % 17;
            const bool onStitchedEdge = (!(mask & 1) && x == 0) || (!(mask & 2) && x == 16) ||
                                        (!(mask & 4) && z == 16) || (!(mask & 8) && z == 0);
            // The coordinate fixed along a stitched edge is 0 or 16, so an even sum means that the
            // other one is even too, a vertex the coarser neighbour also has.
            if (onStitchedEdge)
            {
                EXPECT_EQ((x + z) % 2, 0) << "odd vertex " << x << "," << z << " on a stitched edge";
            }
        }
        int count = 0;
        const uint16_t* strip = GetPatchIndexStrip(mask, count);
        // Turning the list into a strip must lose no triangle.
        EXPECT_EQ(CountStripTriangles(strip, count), static_cast<int>(triangles.size() / 3));
    }
}

TEST_P(TerrainPatchesTest, NearAndFarSwitchMaterialsWithoutRebuildingVertices)
{
    TerrainData* data = NewTerrainData(2);
    data->GetSplatDatabase().GetSplatPrototypes().resize(1);
    data->PostLoad(8);
    TerrainInstance* terrain = NewTerrain(data);
    terrain->heightmapMaximumLOD = 2; // the root alone
    Camera* camera = NewCamera(Vector3f(32, 80, 32), Vector3f(32, 0, 32.01f));
    // The shader names are read between culling and rendering, since rendering gives the queued
    // renderers back to their pool.
    auto materialsDrawn = [&]() {
        FlushRendererUpdates();
        GetCameraRegistry().SetCurrentCamera(camera);
        CameraCullOutput output;
        camera->Cull(output);
        std::vector<std::string> shaders;
        IntermediateRendererList& list = camera->GetIntermediateRenderers();
        for (int i = 0; i < list.GetCount(); ++i)
            shaders.push_back(list.GetNodes()[i].renderer->GetMaterial(0)->GetShader()->GetName());
        camera->Render(output, kRenderFlagFullSetup);
        time->Update();
        return shaders;
    };
    // Within 1000 units the patch counts as near and gets the splat passes; one prototype makes
    // one pass.
    terrain->basemapDistance = 1000;
    EXPECT_EQ(materialsDrawn(), (std::vector<std::string>{"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"}));
    // The root is the last node, and the reference stays good because the tree is not rebuilt in
    // this test.
    const QuadTreeNode& root = RendererOf(*terrain).GetNodes().back();
    const VBO* buffer = root.vertexBuffer;
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(root.flags & (QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty), 0);
    // The camera is farther than 10 from the bounds, so the kNear flag is dropped and the base map
    // takes over.
    terrain->basemapDistance = 10;
    // Only a draw clears the dirty flags, so after a cull alone a rebuild that was asked for would
    // still be visible.
    Cull(*camera);
    EXPECT_EQ(root.flags & QuadTreeNode::kVerticesDirty, 0) << "no vertex rebuild for a material switch";
    EXPECT_EQ(materialsDrawn(), (std::vector<std::string>{"Diffuse"}));
    EXPECT_EQ(root.vertexBuffer, buffer);
    EXPECT_EQ(QuadTreeNodeRenderer::GetLiveCount(), 0) << "the frame's patch renderers went back to the pool";
}

TEST_P(TerrainPatchesTest, UnloadedPatchesRebuildWhenNextDrawn)
{
    TerrainData* data = NewTerrainData(2);
    TerrainInstance* terrain = NewTerrain(data);
    Camera* camera = NewCamera(Vector3f(32, 60, 32), Vector3f(32, 0, 32.01f));
    Draw(*camera);
    const int covered = CountCovered();
    TerrainRenderer& renderer = RendererOf(*terrain);
    size_t shown = 0;
    for (const QuadTreeNode& node : renderer.GetNodes())
        if (node.state == QuadTreeNode::kShown)
        {
            ++shown;
            EXPECT_NE(node.vertexBuffer, nullptr);
            EXPECT_EQ(node.flags & (QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty), 0);
        }
    ASSERT_GT(shown, 0u);
    GetITerrainManager()->UnloadTerrainsFromGfxDevice();
    // Unloading deletes the spare buffers too, instead of keeping them for reuse.
    EXPECT_EQ(renderer.GetFreeBufferCount(), 0u);
    for (const QuadTreeNode& node : renderer.GetNodes())
    {
        EXPECT_EQ(node.vertexBuffer, nullptr);
        // Both flags are set on every node, shown or not. The shown ones keep their state, and the
        // next draw finds no buffer and builds it again.
        EXPECT_EQ(node.flags & (QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty),
                  QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty);
    }
    GetITerrainManager()->ReloadTerrainsToGfxDevice();
    Draw(*camera);
    // Rules out two equally empty pictures passing the comparison below.
    EXPECT_GT(covered, gles_scene_test::kSize * gles_scene_test::kSize / 2);
    EXPECT_EQ(CountCovered(), covered) << "the same hill again";
    for (const QuadTreeNode& node : renderer.GetNodes())
    {
        if (node.state == QuadTreeNode::kShown)
        {
            EXPECT_NE(node.vertexBuffer, nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, TerrainPatchesTest, ::testing::Values(3), gles_scene_test::VersionName);

// The patch renderers are blocks of the "QuadTreeNodeRenderer" pool, made by its start-up
// step and destroyed by its clean-up step once empty; the 16 strip slots are emptied by
// theirs.
class QuadTreeNodeRendererPoolTest : public TerrainPatchesTest
{
};

TEST_P(QuadTreeNodeRendererPoolTest, PatchRenderersComeFromTheirPoolAndStripsGoWithTheirCleanUp)
{
    CreateQuadTreeNodeRendererPool();
    FixedBlockPool* pool = GetQuadTreeNodeRendererPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(static_cast<size_t>(pool->GetBlockSize()), sizeof(QuadTreeNodeRenderer));
    EXPECT_EQ(pool->GetBubbleSize(), 65536);
    TerrainData* data = NewTerrainData(2);
    data->GetSplatDatabase().GetSplatPrototypes().resize(1);
    data->PostLoad(8);
    TerrainInstance* terrain = NewTerrain(data);
    terrain->heightmapMaximumLOD = 2;
    Camera* camera = NewCamera(Vector3f(32, 80, 32), Vector3f(32, 0, 32.01f));
    FlushRendererUpdates();
    GetCameraRegistry().SetCurrentCamera(camera);
    CameraCullOutput output;
    camera->Cull(output);
    const int listed = camera->GetIntermediateRenderers().GetCount();
    ASSERT_GT(listed, 0);
    // Each queued renderer takes one block, so the counts agree as long as nothing else has queued
    // any.
    EXPECT_EQ(pool->GetUsedBlockCount(), listed);
    // Clean-up keeps the pool while the frame's renderers hold blocks.
    DestroyQuadTreeNodeRendererPool();
    EXPECT_EQ(GetQuadTreeNodeRendererPool(), pool);
    // Rendering releases the queued renderers, after which clean-up may delete the pool.
    camera->Render(output, kRenderFlagFullSetup);
    EXPECT_EQ(pool->GetUsedBlockCount(), 0);
    DestroyQuadTreeNodeRendererPool();
    EXPECT_EQ(GetQuadTreeNodeRendererPool(), nullptr);
    CreateQuadTreeNodeRendererPool();

    int count = 0;
    EXPECT_NE(GetPatchIndexStrip(5, count), nullptr);
    // Earlier drawing may have built other masks, so only a lower bound holds here; after the
    // clearing the count is exact.
    EXPECT_GT(GetBuiltPatchIndexStripCount(), 0);
    ClearPatchIndexStrips();
    EXPECT_EQ(GetBuiltPatchIndexStripCount(), 0);
    GetPatchIndexStrip(5, count);
    EXPECT_GT(count, 0);
    EXPECT_EQ(GetBuiltPatchIndexStripCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Device, QuadTreeNodeRendererPoolTest, ::testing::Values(3), gles_scene_test::VersionName);
} // namespace
