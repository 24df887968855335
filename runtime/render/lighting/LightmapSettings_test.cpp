// The lightmap settings: the 254-lightmap limit of appends, the dual-lightmaps flag,
// the per-object lightmap set-up and an additive level load through the real loader.
#include "runtime/render/lighting/LightmapSettings.h"

#include "runtime/assets/BuildSettingsTestSupport.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/GlobalManagers.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/VertexLitRenderLoop.h"
#include "runtime/render/lighting/LightTestSupport.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using light_test::LightFixture;

// Tracks the objects a test creates so that they are destroyed even when an assertion ends the
// test early.
class LightmapSettingsTest : public LightFixture
{
protected:
    void TearDown() override
    {
        // Runs from newest to oldest and looks each object up by id, because a test may already
        // have destroyed some of them. This happens before the base fixture tears down.
        for (auto it = m_Owned.rbegin(); it != m_Owned.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_Owned.clear();
        LightFixture::TearDown();
    }

    // Creates an object by class id and records it for TearDown. The static cast relies on
    // T::kClassID naming exactly the class T.
    template <class T>
    T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        m_Owned.push_back(object->GetInstanceID());
        return object;
    }

    // `count` entries whose first lightmap is `texture` (or none).
    static std::vector<LightmapData> Entries(int count, Texture2D* texture)
    {
        // The entries start with null references, so passing a null texture gives entries that
        // resolve to nothing.
        std::vector<LightmapData> entries(static_cast<size_t>(count));
        for (LightmapData& entry : entries)
            entry.m_Lightmap = texture;
        return entries;
    }

    // Ids instead of pointers, since an id can still be looked up after its object is gone. The
    // order matters: the front is destroyed last.
    std::vector<InstanceID> m_Owned;
};

using VertexLitLightmapTest = LightmapSettingsTest;

// The vertex-lit loop counts an object as lightmapped when its index names one of the
// settings' lightmaps and that lightmap's first texture is there.
TEST_F(VertexLitLightmapTest, AnIndexIsLightmappedWhenTheSettingsHoldItsFirstTexture)
{
    auto* settings = Make<LightmapSettings>();
    auto* texture = Make<Texture2D>();
    std::vector<LightmapData> entries = Entries(3, texture);
    entries[1].m_Lightmap = PPtr<Texture2D>();
    entries[1].m_IndirectLightmap = texture; // only a second texture: not lightmapped
    settings->SetLightmaps(entries);
    // Entries 0 and 2 hold the first texture and entry 1 only a second one. Index 3 is one past
    // the end, and -1 and 254 name no entry in a list of three.
    const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {-1, false}, {254, false}};
    for (const auto& [index, lightmapped] : cases)
        EXPECT_EQ(VertexLitRenderLoop::IsLightmapped(index, settings), lightmapped) << index;
    EXPECT_FALSE(VertexLitRenderLoop::IsLightmapped(0, nullptr));
}

// Detects a rebuild indirectly: the table is filled while the texture exists, the texture is
// destroyed, and the append then either refreshes the first id to 0 or leaves the stale one.
TEST_F(LightmapSettingsTest, AppendsUpToTheLimitAndSaysWhatItDrops)
{
    struct Case
    {
        int current, appended;
        const char* error; // null: none
        size_t size;
        // Whether the append is expected to recompute the table, which happens only when at least
        // one entry goes in.
        bool rebuilt;
    };
    // The cases are a plain append, one cut short (250 + 10 is 260, so 4 fit), one on a full list,
    // which logs but adds nothing, and an empty one, which does neither.
    const Case cases[] = {
        {3, 2, nullptr, 5, true},
        {250, 10,
         "Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 4 lightmaps. "
         "Objects that use lightmaps past that limit won't get proper lightmaps.",
         254, true},
        {254, 1,
         "Can't append 1 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 0 lightmaps. "
         "Objects that use lightmaps past that limit won't get proper lightmaps.",
         254, false},
        {4, 0, nullptr, 4, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << " + " << c.appended);
        auto* settings = Make<LightmapSettings>();
        auto* texture = Make<Texture2D>();
        settings->SetLightmaps(Entries(c.current, texture));
        // The id must be non-zero beforehand, or the check for 0 at the end would pass without any
        // rebuild. Each case starts with at least one entry, so index 0 exists.
        ASSERT_NE(settings->GetTable()[0].ids[0], 0u);
        // With the texture gone, a rebuilt table holds 0 for it.
        DestroyObjectImmediate(texture);
        const std::vector<LightmapData> more = Entries(c.appended, nullptr);
        // Capturing starts only now, so the messages counted below come from the append and not
        // from the set-up.
        vanta::test::LogCapture log;
        settings->AppendLightmaps(more.data(), c.appended);
        if (c.error)
        {
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0].text, c.error);
            EXPECT_EQ(log.Messages()[0].mode, kLogError);
        }
        else
            EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(settings->GetLightmaps().size(), c.size);
        // Where no rebuild is expected nothing was added either, so the table still has one entry
        // for each original lightmap.
        EXPECT_EQ(settings->GetTable().size(), c.rebuilt ? c.size : static_cast<size_t>(c.current));
        // A zero id proves that the references were resolved again after the texture went away; a
        // non-zero one proves that the table was left untouched.
        EXPECT_EQ(settings->GetTable()[0].ids[0] == 0, c.rebuilt);
    }
}

TEST_F(LightmapSettingsTest, DualLightmapsInForwardOnlyInDualModeWithTheFlag)
{
    struct Case
    {
        int mode;
        bool flag, expected;
    } const cases[] = {{1, false, false}, {1, true, true}, {2, true, false}, {0, true, false}};
    // One object serves all the cases, so each must set both the mode and the flag. The default
    // mode is checked before the first case changes it.
    auto* settings = Make<LightmapSettings>();
    EXPECT_EQ(settings->GetLightmapsMode(), kLightmapsModeDual);
    for (const Case& c : cases)
    {
        settings->SetLightmapsMode(c.mode);
        settings->SetUseDualLightmapsInForward(c.flag);
        EXPECT_EQ(settings->UseDualLightmapsInForward(), c.expected) << c.mode << " " << c.flag;
    }
}

TEST_F(LightmapSettingsTest, ObjectLightmapSetUpSwitchesTheKeywords)
{
    auto* settings = Make<LightmapSettings>();
    auto* texture = Make<Texture2D>();
    // Entry 1 keeps null references, which gives the cases an index that is in range but has no
    // texture.
    std::vector<LightmapData> entries = Entries(2, nullptr);
    entries[0].m_Lightmap = texture;
    settings->SetLightmaps(entries);
    struct Case
    {
        bool withSettings;
        int mode, index;
        // The directional keyword is expected only where the mode is 2 and the object is really
        // lightmapped; mode 2 with an unusable index expects both to be off.
        bool on, directional;
    } const cases[] = {
        {true, 1, 0, true, false},    {true, 0, 0, true, false}, {true, 2, 0, true, true},
        {true, 2, 1, false, false},   // no texture in the entry
        {true, 1, 2, false, false},   // past the table
        {true, 1, 254, false, false}, {true, 2, 255, false, false}, {false, 1, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " index " << c.index);
        settings->SetLightmapsMode(c.mode);
        // Start from the opposite state so that every keyword must be written.
        g_GlobalShaderKeywords.Enable(c.on ? kKeywordLightmapOff : kKeywordLightmapOn);
        g_GlobalShaderKeywords.Enable(c.directional ? kKeywordDirLightmapOff : kKeywordDirLightmapOn);
        // The return value must agree with the lightmap keyword checked next, including the case
        // that passes null settings.
        EXPECT_EQ(SetupObjectLightmap(c.withSettings ? settings : nullptr, c.index, Vector4f(1, 1, 0, 0), true), c.on);
        EXPECT_EQ(g_GlobalShaderKeywords.IsEnabled(kKeywordLightmapOn), c.on);
        EXPECT_EQ(g_GlobalShaderKeywords.IsEnabled(kKeywordLightmapOff), !c.on);
        EXPECT_EQ(g_GlobalShaderKeywords.IsEnabled(kKeywordDirLightmapOn), c.directional);
        EXPECT_EQ(g_GlobalShaderKeywords.IsEnabled(kKeywordDirLightmapOff), !c.directional);
    }
}

// Two levels in a data folder: the first with dual lightmaps (two), the second, loaded
// additively, with one directional lightmap and two renderers: one using lightmap 0,
// one none.
std::string LevelWithLightmaps(int mode, int lightmaps, const std::string& more)
{
    // The fields follow the order of LightmapSettings::Transfer, with the list written as a count
    // followed by its entries. The settings take local id 2, so objects passed in `more` need
    // other ids.
    std::string text = "version 9\nengine \"4.6.4p4\"\nobject 2 LightmapSettings\n"
                       "  pptr m_LightProbes 0 0\n  int32 m_Lightmaps " +
                       std::to_string(lightmaps) + "\n";
    // Two references for each entry, because LightmapData::Transfer handles only the first two
    // maps. All are null, as the load test needs only the number of entries.
    for (int i = 0; i < lightmaps; ++i)
        text += "  pptr m_Lightmap 0 0\n  pptr m_IndirectLightmap 0 0\n";
    text += "  int32 m_LightmapsMode " + std::to_string(mode) +
            "\n  int32 m_BakedColorSpace 0\n  bool m_UseDualLightmapsInForward 0\n  align\n";
    return text + more;
}

// Text for one renderer without a game object or materials. The index is written as a uint8, so it
// must lie between 0 and 255, where 255 means no lightmap.
std::string RendererText(int id, int lightmapIndex)
{
    return "object " + std::to_string(id) + " MeshRenderer\n  pptr m_GameObject 0 0\n  bool m_Enabled 1\n" +
           "  bool m_CastShadows 0\n  bool m_ReceiveShadows 0\n  uint8 m_LightmapIndex " +
           std::to_string(lightmapIndex) + "\n  float x 1\n  float y 1\n  float z 0\n  float w 0\n" +
           "  int32 m_Materials 0\n  int32 m_SubsetIndices 0\n  pptr m_StaticBatchRoot 0 0\n" +
           "  bool m_UseLightProbes 0\n  align\n  pptr m_LightProbeAnchor 0 0\n  align\n" +
           "  uint32 m_SortingLayerID 0\n  int16 m_SortingOrder 0\n  align\n";
}

bool WriteContent(const std::string& text, const std::string& path)
{
    serialized::SerializedFileWriter writer;
    std::string error;
    // A parse error is reported here with its message, while a failed write shows only in the
    // return value, so callers have to check it.
    if (!serialized::ParseContentText(text, writer, error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    return writer.WriteToFile(path);
}

// The first level brings two lightmaps, and the additive one brings a third that lands at index 2.
// The renderer that used lightmap 0 of its own level must therefore end up at 0 + 2 = 2, while the
// one with 255 keeps its value.
TEST_F(LightmapSettingsTest, AnAdditiveLoadAppendsShiftsAndWarns)
{
    vanta::test::TempDir dir;
    ASSERT_TRUE(WriteContent(assets_test::kTwoLevelBuildSettings, dir / "settings"));
    ASSERT_TRUE(WriteContent(LevelWithLightmaps(1, 2, ""), dir / "mainData"));
    // Ids 3 and 4 come after the settings object, which already has id 2 in this content.
    ASSERT_TRUE(WriteContent(LevelWithLightmaps(2, 1, RendererText(3, 0) + RendererText(4, 255)), dir / "level0"));
    PostLoadQueue none(kMemTempAlloc);
    InstallLoadedManagers(none);
    PersistentManager& manager = GetPersistentManager();
    Object* buildSettings = manager.LoadObject(manager.InstanceIDForPathAndLocalID(dir / "settings", 1));
    ASSERT_NE(buildSettings, nullptr);
    // Put at the front because TearDown walks the list backwards: the build settings then outlive
    // the other objects the test records.
    m_Owned.insert(m_Owned.begin(), buildSettings->GetInstanceID());
    // Remembered so that the end of the test can put the slot back for whatever runs next.
    Object* previousBuildSettings = GetManagerInSlot(kBuildSettingsSlot);
    SetManagerInSlot(kBuildSettingsSlot, buildSettings);
    SetDataFolderForLevelLoading(dir.Path());
    GetLoadedLevelState().Reset(-1);

    PreloadLevelOperation* first =
        PreloadLevelOperation::Create(dir / "mainData", dir / "sharedassets0.assets", 0, kLoadFirstLevel, true);
    GetPreloadQueue().WaitUntilIdle();
    first->Release();
    // Set again so that the additive load runs with this test's build settings, whatever the first
    // load left in the slot.
    SetManagerInSlot(kBuildSettingsSlot, buildSettings);
    LightmapSettings* current = GetLightmapSettings();
    ASSERT_NE(current, nullptr);
    // The baseline for the shift: the additive level's indices have to move up by this count.
    ASSERT_EQ(current->GetLightmaps().size(), 2u);

    // Starts after the first load, so only messages of the additive load are counted.
    vanta::test::LogCapture log;
    PreloadLevelOperation* additive = LoadLevelAsync("", 1, true, true);
    ASSERT_NE(additive, nullptr);
    // This one update has to finish the load, since completion is checked right after it without
    // waiting.
    UpdatePreloadQueue();
    EXPECT_TRUE(additive->IsDone());
    additive->Release();

    // The settings of the first level stay the manager; the loaded ones only hand over their
    // entries.
    EXPECT_EQ(GetLightmapSettings(), current);
    EXPECT_EQ(current->GetLightmaps().size(), 3u);
    EXPECT_EQ(current->GetTable().size(), 3u);
    // The loaded level is directional, yet the current mode wins; the warning checked below
    // announces this.
    EXPECT_EQ(current->GetLightmapsMode(), kLightmapsModeDual);
    std::vector<Object*> all;
    Object::FindObjectsOfClass(LightmapSettings::kClassID, &all, 0);
    // Only the surviving object may be left, so the additive level's own settings must be gone
    // after the merge.
    EXPECT_EQ(all.size(), 1u);
    std::vector<Object*> renderers;
    Object::FindObjectsOfClass(MeshRenderer::kClassID, &renderers, 0);
    std::vector<int> indices;
    for (Object* renderer : renderers)
    {
        indices.push_back(static_cast<MeshRenderer*>(renderer)->GetLightmapIndexByte());
        // The loader created these renderers, not Make, so they are recorded here for TearDown to
        // destroy.
        m_Owned.push_back(renderer->GetInstanceID());
    }
    // Sorted so that the comparison does not depend on the order in which the search returns the
    // renderers.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int>{2, 255}));
    ASSERT_EQ(log.Messages().size(), 1u) << log.ConsoleText();
    EXPECT_EQ(log.Messages()[0].text,
              "The loaded level has a different lightmaps mode than the current one. Current: Dual Lightmaps. "
              "Loaded: Directional Lightmaps. Will use: Dual Lightmaps.");

    // The level is unloaded while the test's build settings and data folder are still in place;
    // only then is the shared state put back.
    UnloadCurrentLevel();
    GetLoadedLevelState().Reset(-1);
    SetManagerInSlot(kBuildSettingsSlot, previousBuildSettings);
    SetDataFolderForLevelLoading("");
}
} // namespace
