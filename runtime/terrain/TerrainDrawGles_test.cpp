// Terrains drawn by cameras on the OpenGL ES 2 and 3 devices over headless EGL: the
// patches near the camera painted by the splat passes, those beyond the base map
// distance by the base map, and no gap between patches of different levels.
#include "runtime/terrain/TerrainGlesTestSupport.h"
#include "runtime/terrain/TerrainRenderer.h"

namespace
{
using namespace terrain_test;
using gles_scene_test::kSize;
using gles_scene_test::Pixel;

class TerrainDrawOnGles : public TerrainOnGles
{
protected:
    // Two splats: green (splat 0) on the half x < 0.5 and brown (splat 1) on the rest.
    TerrainData* NewPaintedTerrainData()
    {
        TerrainData* data = NewTerrainData(2);
        SplatDatabase& splats = data->GetSplatDatabase();
        Texture2D* green = NewTexture(4, 4, {0, 200, 0, 255});
        Texture2D* brown = NewTexture(4, 4, {150, 90, 30, 255});
        splats.GetSplatPrototypes().resize(2);
        splats.GetSplatPrototypes()[0].texture = PPtr<Texture2D>(green);
        splats.GetSplatPrototypes()[1].texture = PPtr<Texture2D>(brown);
        for (SplatPrototype& splat : splats.GetSplatPrototypes())
            splat.tileSize = Vector2f(8, 8);
        splats.SetAlphamapResolution(8);
        splats.SetBaseMapResolution(32);
        std::vector<uint8_t> argb;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const bool left = x < 4;
                argb.insert(argb.end(), {static_cast<uint8_t>(left ? 255 : 0),
                                         static_cast<uint8_t>(left ? 0 : 255), 0, 0});
            }
        auto* alphamap =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        alphamap->Reset();
        alphamap->InitTexture(8, 8, 4, 0, 1);
        std::copy(argb.begin(), argb.end(), alphamap->GetRawImageData());
        alphamap->Apply(false, false);
        m_Assets.push_back(alphamap->GetInstanceID());
        splats.GetAlphaTextures().push_back(PPtr<Texture2D>(alphamap));
        data->PostLoad(8);
        return data;
    }
    Pixel Read(int x, int y)
    {
        return At(x, y);
    }
};

TEST_P(TerrainDrawOnGles, NearPatchesShowTheSplatsAndFarOnesTheBaseMap)
{
    TerrainData* data = NewPaintedTerrainData();
    TerrainInstance* terrain = NewTerrain(data);
    // Straight down over the centre: the left half (x < 32) green, the right brown.
    Camera* camera = NewCamera(Vector3f(32, 60, 32), Vector3f(32, 0, 32.001f));
    for (float distance : {1000.0f, 0.0f, 1000.0f, 44.0f, 44.0f})
    {
        SCOPED_TRACE(distance);
        terrain->basemapDistance = distance;
        Draw(*camera);
        Draw(*camera);
        const Pixel left = Read(kSize / 4, kSize / 2);
        const Pixel right = Read(3 * kSize / 4, kSize / 2);
        // Which screen side is the terrain's -x depends on the camera's roll; one side
        // green, the other brown.
        const Pixel& green = left[1] > left[0] ? left : right;
        const Pixel& brown = left[1] > left[0] ? right : left;
        EXPECT_GT(green[1], 100) << green[0] << " " << green[1] << " " << green[2];
        EXPECT_LT(green[0], 40);
        EXPECT_GT(brown[0], 80) << brown[0] << " " << brown[1] << " " << brown[2];
        EXPECT_GT(brown[0], brown[2] + 40);
    }
}

TEST_P(TerrainDrawOnGles, PatchesOfDifferentLevelsLeaveNoGap)
{
    TerrainData* data = NewTerrainData(3);
    TerrainInstance* terrain = NewTerrain(data);
    // Above the centre looking 70 degrees down along the diagonal: every ray meets the
    // hill, the near patches fine and the far ones coarse.
    Camera* camera = NewCamera(Vector3f(64, 40, 64), Vector3f(64 + 10.3f, 0, 64 + 10.3f));
    // Levels 0 and 1 side by side (two mixes), then level 2 alone.
    for (float pixelError : {0.2f, 0.5f, 3.0f})
    {
        SCOPED_TRACE(pixelError);
        terrain->heightmapPixelError = pixelError;
        Draw(*camera);
        CameraRenderers* renderers = terrain->GetRenderersForCurrentCamera();
        ASSERT_NE(renderers, nullptr);
        int levelsShown = 0;
        for (int level = 0; level <= 3; ++level)
            for (const QuadTreeNode& node : renderers->heightmapRenderer->GetNodes())
                if (node.level == level && node.state == QuadTreeNode::kShown)
                {
                    ++levelsShown;
                    break;
                }
        EXPECT_EQ(levelsShown, pixelError < 1 ? 2 : 1);
        EXPECT_EQ(CountCovered(), kSize * kSize);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, TerrainDrawOnGles, ::testing::Values(2, 3), gles_scene_test::VersionName);
} // namespace
