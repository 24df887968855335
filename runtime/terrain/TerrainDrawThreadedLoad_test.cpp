// A terrain asset read on a loading thread: its base map is computed and its detail atlas
// packed there, without touching the device or integrating the textures it reads (one
// read before it and waiting, the others read for it), and once the main thread has
// integrated the batch the terrain draws with them on the OpenGL ES devices over EGL.
#include "runtime/core/threads/Thread.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/terrain/TerrainGlesTestSupport.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <filesystem>
#include <unistd.h>

namespace
{
using namespace terrain_test;
using gles_scene_test::kSize;
using gles_scene_test::Pixel;

class TerrainThreadedLoad : public TerrainOnGles
{
protected:
    void SetUp() override
    {
        TerrainOnGles::SetUp();
        m_Dir = std::filesystem::temp_directory_path() /
                ("vanta-terrain-load-" + std::to_string(getpid()) + "-" + std::to_string(GetParam()));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        TerrainOnGles::TearDown();
        if (!m_Path.empty())
            GetPersistentManager().UnloadStream(m_Path);
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
    }

    // A file of a red splat (path id 1), the terrain (2), its alphamap (3) and a green
    // grass texture (4) that its one detail prototype draws and its atlas is packed from.
    void WriteTerrainFile()
    {
        TerrainData* data = NewTerrainData(2);
        Texture2D* red = NewTexture(4, 4, {200, 30, 30, 255});
        Texture2D* grass = NewTexture(4, 4, {90, 200, 40, 255});
        auto* alphamap =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        alphamap->Reset();
        alphamap->InitTexture(8, 8, 4 /* RGBA32 */, 0, 1);
        uint8_t* weights = alphamap->GetRawImageData();
        for (int i = 0; i < 64; ++i)
        {
            const uint8_t rgba[4] = {255, 0, 0, 0}; // all of splat 0
            std::copy(rgba, rgba + 4, weights + 4 * i);
        }
        m_Assets.push_back(alphamap->GetInstanceID());

        SplatDatabase& splats = data->GetSplatDatabase();
        splats.GetSplatPrototypes().resize(1);
        splats.GetSplatPrototypes()[0].texture = PPtr<Texture2D>(red);
        splats.GetSplatPrototypes()[0].tileSize = Vector2f(8, 8);
        splats.GetAlphaTextures().push_back(PPtr<Texture2D>(alphamap));
        splats.SetAlphamapResolution(8);
        splats.SetBaseMapResolution(32);

        DetailDatabase& details = data->GetDetailDatabase();
        details.SetPatchLayout(1, 8);
        DetailPrototype prototype;
        prototype.prototypeTexture = PPtr<Texture2D>(grass);
        prototype.renderMode = kDetailBillboardGrass;
        details.GetDetailPrototypes().push_back(prototype);
        details.GetPatches().resize(1);
        details.GetPatches()[0].layerIndices = {0};
        details.GetPatches()[0].numberOfObjects.assign(64, 3);
        details.GetPreloadTextureAtlasData().push_back(PPtr<Texture2D>(grass));

        serialized::SerializedFileWriter writer;
        writer.AddObject(1, *red);
        writer.AddObject(2, *data);
        writer.AddObject(3, *alphamap);
        writer.AddObject(4, *grass);
        m_Path = (m_Dir / "terrain.assets").string();
        ASSERT_TRUE(writer.WriteToFile(m_Path));
    }

    // The whole file read on a thread of its own, as the preload thread reads a level.
    void ReadOnALoadingThread()
    {
        Thread loader;
        loader.SetName("VantaPreload");
        loader.Start(
            [](void* path) {
                GetPersistentManager().LoadFileCompletelyThreaded(*static_cast<std::string*>(path), nullptr, nullptr,
                                                                  -1, false, nullptr);
                return 0;
            },
            &m_Path);
        loader.Join();
    }

    InstanceID IdOf(int32_t pathID) { return GetPersistentManager().InstanceIDForPathAndLocalID(m_Path, pathID); }

    std::filesystem::path m_Dir;
    std::string m_Path;
};

TEST_P(TerrainThreadedLoad, TheLoadingThreadComputesTheBaseMapAndAtlasAndTheTerrainDrawsWithThem)
{
    WriteTerrainFile();
    if (HasFatalFailure())
        return;
    ReadOnALoadingThread();
    PersistentManager& manager = GetPersistentManager();

    // Read, nothing registered or uploaded yet: the textures wait for the main thread.
    auto* waiting = static_cast<TerrainData*>(manager.GetThreadedObject(IdOf(2)));
    ASSERT_NE(waiting, nullptr);
    for (int32_t pathID : {1, 3, 4})
    {
        SCOPED_TRACE(pathID);
        EXPECT_EQ(Object::FindByInstanceIDLocked(IdOf(pathID)), nullptr);
        auto* texture = static_cast<Texture2D*>(manager.GetThreadedObject(IdOf(pathID)));
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->IsUploaded());
    }
    // The base map is computed (the splat's red everywhere), without an id.
    SplatDatabase& splats = waiting->GetSplatDatabase();
    EXPECT_FALSE(splats.IsBasemapDirty());
    Texture2D* basemap = splats.GetBasemap();
    ASSERT_NE(basemap, nullptr);
    EXPECT_EQ(basemap->GetInstanceID(), 0);
    EXPECT_FALSE(basemap->IsUploaded());
    ASSERT_EQ(basemap->GetDataWidth(), 32);
    const uint8_t* texel = basemap->GetRawImageData() + (16 * 32 + 16) * 4;
    EXPECT_NEAR(texel[0], 200, 2);
    EXPECT_NEAR(texel[1], 30, 2);
    EXPECT_NEAR(texel[2], 30, 2);
    // The atlas is packed from the stored grass texture, without an id either.
    DetailDatabase& details = waiting->GetDetailDatabase();
    Texture2D* atlas = details.GetPreloadedAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetInstanceID(), 0);
    EXPECT_EQ(details.GetAtlas(), nullptr);
    ASSERT_EQ(details.GetAtlasRects().size(), 1u);
    EXPECT_GT(details.GetAtlasRects()[0].width, 0.0f);

    manager.SetIntegrationAllowed(true);
    manager.IntegrateAllThreadedObjects();
    manager.SetIntegrationAllowed(false);
    for (int32_t pathID : {1, 2, 3, 4})
        m_Assets.push_back(IdOf(pathID));
    auto* data = dynamic_cast<TerrainData*>(Object::FindByInstanceID(IdOf(2)));
    ASSERT_EQ(data, waiting);
    // Registered and uploaded as they were made: the same textures, not new ones.
    EXPECT_EQ(splats.GetBasemap(), basemap);
    EXPECT_NE(basemap->GetInstanceID(), 0);
    EXPECT_TRUE(basemap->IsUploaded());
    EXPECT_EQ(details.GetAtlas(), atlas);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_TRUE(atlas->IsUploaded());
    EXPECT_FALSE(details.ArePrototypesDirty());

    TerrainInstance* terrain = NewTerrain(data);
    Camera* camera = NewCamera(Vector3f(32, 60, 32), Vector3f(32, 0, 32.001f));
    // Far (base map) and near (splat pass): both red.
    for (float distance : {0.0f, 1000.0f})
    {
        SCOPED_TRACE(distance);
        terrain->basemapDistance = distance;
        terrain->SetEditorRenderFlags(kTerrainDrawHeightmap);
        Draw(*camera);
        Draw(*camera);
        const Pixel centre = At(kSize / 2, kSize / 2);
        EXPECT_GT(centre[0], 100) << centre[0] << " " << centre[1] << " " << centre[2];
        EXPECT_LT(centre[1], 60);
        EXPECT_LT(centre[2], 60);
    }
    // The grass alone, textured from the atlas: green.
    terrain->SetEditorRenderFlags(kTerrainDrawDetails);
    terrain->detailObjectDistance = 200.0f;
    Camera* low = NewCamera(Vector3f(32, 24, -10), Vector3f(32, 10, 32));
    Draw(*low);
    Draw(*low);
    int grass = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const Pixel p = At(x, y);
            grass += p[3] != 0 && p[1] > p[0] + 20 && p[1] > p[2] + 20;
        }
    EXPECT_GT(grass, 20);
}

INSTANTIATE_TEST_SUITE_P(Devices, TerrainThreadedLoad, ::testing::Values(2, 3), gles_scene_test::VersionName);
} // namespace
