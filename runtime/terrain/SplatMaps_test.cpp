// The splat maps of a terrain: alphamaps made for every four splats, the base map blended
// from the splats' mip levels by the alphamaps, and the pass materials the heightmap
// renderer draws near patches with.
#include "runtime/terrain/SplatMaterials.h"
#include "runtime/terrain/TerrainGlesTestSupport.h"

#include <cstring>
#include <set>

namespace
{
using namespace terrain_test;

// Fixture for the splat map tests: its helpers make one-colour splats, read base map texels and
// list logged texts. The terrains, textures and shader mapper come from the base class.
class SplatMapsTest : public TerrainOnGles
{
protected:
    // A splat of one colour (RGBA32, 4 x 4).
    SplatPrototype Splat(uint8_t r, uint8_t g, uint8_t b, float tile = 15.0f)
    {
        // NewTexture takes the side, then the format, then the four bytes of one texel. Alpha is
        // 255 here, and one tile size serves for both x and z.
        SplatPrototype splat;
        splat.texture = PPtr<Texture2D>(NewTexture(4, 4, {r, g, b, 255}));
        splat.tileSize = Vector2f(tile, tile);
        return splat;
    }
    // Reads one texel of the base map's largest level as a raw 32-bit word. On a little-endian
    // machine red is the lowest byte and alpha the highest, so 199u means red 199 with green, blue
    // and alpha all 0. The texel must be four bytes wide and x, y inside the map, as nothing is
    // checked here.
    uint32_t BasemapTexel(TerrainData& data, int x, int y)
    {
        Texture2D* basemap = data.GetSplatDatabase().GetBasemap();
        uint32_t texel = 0;
        std::memcpy(&texel, basemap->GetRawImageData() + 4 * (static_cast<size_t>(y) * basemap->GetDataWidth() + x), 4);
        return texel;
    }
    // Keeps the texts only, in the order logged, so that one comparison checks the wording and the
    // number of messages together.
    static std::vector<std::string> Texts(const vanta::test::LogCapture& log)
    {
        std::vector<std::string> texts;
        for (const auto& message : log.Messages())
            texts.push_back(message.text);
        return texts;
    }
};

// Five is the smallest splat count that spills into a second group of four, so it shows both the
// split into passes and the partly filled last one.
TEST_P(SplatMapsTest, FiveSplatsMakeTwoAlphamapsAndTwoPasses)
{
    TerrainData* data = NewTerrainData();
    SplatDatabase& splats = data->GetSplatDatabase();
    // The reds are 0, 40, 80, 120 and 160, each splat with a texture object of its own, so the
    // pointer comparisons below can tell splats apart.
    for (int i = 0; i < 5; ++i)
        splats.GetSplatPrototypes().push_back(Splat(static_cast<uint8_t>(40 * i), 10, 10));
    splats.SetAlphamapResolution(16);
    splats.SetBaseMapResolution(16);
    // The splats and both resolutions are set before PostLoad, because the alphamaps checked next
    // have to exist, at 16 x 16, once it returns.
    data->PostLoad(8);
    ASSERT_EQ(splats.GetAlphaTextures().size(), 2u);
    EXPECT_EQ(splats.GetAlphaTexture(0)->GetDataWidth(), 16);
    // Named by the list's length once completed to one entry per four splats.
    EXPECT_STREQ(splats.GetAlphaTexture(1)->GetName(), "SplatAlpha 2");
    // The first alphamap starts all on splat 0, the second all zero.
    std::vector<uint8_t> weights;
    // The weights come back interleaved, one byte per splat for each texel: 5 * 16 * 16 = 1280
    // bytes, of which the first five belong to texel 0. Were they stored splat by splat, those
    // five would all be 255.
    splats.GetAlphamaps(weights);
    ASSERT_EQ(weights.size(), 5u * 16 * 16);
    EXPECT_EQ(std::vector<uint8_t>(weights.begin(), weights.begin() + 5), (std::vector<uint8_t>{255, 0, 0, 0, 0}));

    // The materials object gets the terrain's instance ID rather than a pointer, and looks the
    // terrain up from it on use.
    SplatMaterials materials(data->GetInstanceID());
    int passes = 0;
    Vanta::Material* const* pass = materials.GetSplatMaterials(nullptr, passes);
    ASSERT_EQ(passes, 2);
    const FastPropertyName control("_Control"), splat0("_Splat0"), splat1("_Splat1");
    EXPECT_EQ(pass[0]->GetTexture(control), splats.GetAlphaTexture(0));
    EXPECT_EQ(pass[1]->GetTexture(control), splats.GetAlphaTexture(1));
    EXPECT_EQ(pass[0]->GetTexture(splat0), splats.GetSplatPrototypes()[0].texture.Get());
    // Splat 4 goes to pass 4 / 4 = 1 and channel 4 - 4 * 1 = 0, so its texture is bound as _Splat0
    // of the second material.
    EXPECT_EQ(pass[1]->GetTexture(splat0), splats.GetSplatPrototypes()[4].texture.Get());
    // The loop over the splats ends at index 4, so nothing is written to this channel and the new
    // material's own empty value shows.
    EXPECT_EQ(pass[1]->GetTexture(splat1), nullptr) << "beyond the splats: no texture";
    EXPECT_EQ(pass[0]->GetShader()->GetName(), std::string("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"));
    EXPECT_EQ(pass[1]->GetShader()->GetName(), std::string("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"));
    // Of the difference of 2, one comes from GetSplatMaterials, which adds the pass index to the
    // queue, and the other from the add pass shader, whose queue is one above that of the first
    // pass.
    EXPECT_EQ(pass[1]->GetRenderQueue(), pass[0]->GetRenderQueue() + 2) << "the add pass queue is its own + 1";
    // The size scale of 64 units tiled every 15.
    EXPECT_NEAR(pass[0]->GetTextureScale(splat0).x, 64.0f / 15.0f, 1e-4f);
    EXPECT_EQ(pass[0]->GetHideFlags(), kHideAndDontSave);
}

// With an empty splat list the loop in GetSplatMaterials still runs once, so the terrain gets a
// material to be drawn with.
TEST_P(SplatMapsTest, NoSplatsDrawOnePassWithoutControlOverAWhiteBaseMap)
{
    TerrainData* data = NewTerrainData();
    data->GetSplatDatabase().SetBaseMapResolution(8);
    data->PostLoad(8);
    EXPECT_TRUE(data->GetSplatDatabase().GetAlphaTextures().empty());
    // All four bytes are 255, so this check holds in any byte order. The two texels are opposite
    // corners of the 8 x 8 map.
    EXPECT_EQ(BasemapTexel(*data, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(BasemapTexel(*data, 7, 7), 0xFFFFFFFFu);
    SplatMaterials materials(data->GetInstanceID());
    int passes = 0;
    Vanta::Material* const* pass = materials.GetSplatMaterials(nullptr, passes);
    ASSERT_EQ(passes, 1);
    // The control texture is set to null on purpose when there are no splats, since there is no
    // alphamap to bind.
    EXPECT_EQ(pass[0]->GetTexture(FastPropertyName("_Control")), nullptr);
    Vanta::Material* basemap = materials.GetBasemapMaterial(nullptr);
    ASSERT_NE(basemap, nullptr);
    EXPECT_EQ(basemap->GetShader()->GetName(), std::string("Diffuse"));
    EXPECT_EQ(basemap->GetTexture(FastPropertyName("_MainTex")), data->GetSplatDatabase().GetBasemap());
}

// The size of the first alphamap wins over the stored setting: 512 is asked for, the texture is
// 256 wide, and reading the weights changes the setting to 256.
TEST_P(SplatMapsTest, AFirstAlphamapOfAnotherSizeWarnsAndSetsTheResolution)
{
    TerrainData* data = NewTerrainData();
    SplatDatabase& splats = data->GetSplatDatabase();
    splats.GetSplatPrototypes().push_back(Splat(255, 0, 0));
    splats.GetAlphaTextures().push_back(PPtr<Texture2D>(NewTexture(256, 5, {255, 255, 0, 0})));
    splats.SetAlphamapResolution(512);
    // The capture starts after the set-up, so the single message expected below can only come from
    // GetAlphamaps.
    vanta::test::LogCapture log;
    std::vector<uint8_t> weights;
    splats.GetAlphamaps(weights);
    EXPECT_EQ(splats.GetAlphamapResolution(), 256);
    // One splat gives one byte per texel, counted at the corrected resolution of 256 and not at
    // 512.
    EXPECT_EQ(weights.size(), 256u * 256u);
    EXPECT_EQ(weights[0], 255) << "R of ARGB (A=255, R=255, G=0, B=0)";
    const std::vector<std::string> texts = Texts(log);
    // An assertion rather than an expectation, because the lines below index the first message.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting: please "
                        "resave the terrain asset.");
    EXPECT_EQ(log.Messages()[0].mode, kLogScriptingWarning);
}

// Six splats would need two passes, but a template shader whose SplatCount tag isn't "4" ends the
// loop at the first pass.
TEST_P(SplatMapsTest, ATemplateWithoutTheSplatCountTagDrawsOnePass)
{
    TerrainData* data = NewTerrainData();
    SplatDatabase& splats = data->GetSplatDatabase();
    for (int i = 0; i < 6; ++i)
        splats.GetSplatPrototypes().push_back(Splat(10, 10, 10));
    data->PostLoad(8);
    Vanta::Material* diffuse = MakeMaterial(mapper->FindShader("Diffuse"), ColorRGBAf(1, 1, 1, 1));
    SplatMaterials materials(data->GetInstanceID());
    int passes = 0;
    Vanta::Material* const* pass = materials.GetSplatMaterials(diffuse, passes);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(pass[0]->GetShader()->GetName(), std::string("Diffuse"));
    // The loop is left before the control and splat textures are set, so the material keeps only
    // what the template copy and the base map step gave it.
    EXPECT_EQ(pass[0]->GetTexture(FastPropertyName("_Splat0")), nullptr) << "no splat textures";
}

// Leaves Diffuse as the only shader that can be found by name, so both splat pass shaders have to
// fall back to it.
TEST_P(SplatMapsTest, MissingTerrainShadersFallBackToDiffuseWithOneError)
{
    mapper->GetShaders().objectToName.clear();
    mapper->GetShaders().objectToName[PPtr<Shader>(MakeShader(BuiltinShaderText("Diffuse")))] = "Diffuse";
    // The name index has to be rebuilt after the table is edited, or lookups by name would still
    // work from the old entries.
    mapper->RebuildNameIndex();
    TerrainData* data = NewTerrainData();
    SplatMaterials materials(data->GetInstanceID());
    vanta::test::LogCapture log;
    int passes = 0;
    Vanta::Material* const* pass = materials.GetSplatMaterials(nullptr, passes);
    // The second call checks that the error isn't repeated: the base map shader is already found
    // and the template is the same, so UpdateShaders returns at once. The array from the first
    // call stays usable, as it belongs to the materials object.
    materials.GetSplatMaterials(nullptr, passes);
    EXPECT_EQ(pass[0]->GetShader()->GetName(), std::string("Diffuse"));
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"Unable to find shaders used for the terrain engine. Please "
                                                    "include Nature/Terrain/Diffuse shader in Graphics settings."}));
}

// Checks the weighted sum with numbers small enough to work out by hand, on a base map twice as
// wide as the alphamap.
TEST_P(SplatMapsTest, TheBaseMapBlendsTwoColoursByTheAlphamap)
{
    TerrainData* data = NewTerrainData();
    SplatDatabase& splats = data->GetSplatDatabase();
    splats.GetSplatPrototypes().push_back(Splat(200, 0, 0));
    splats.GetSplatPrototypes().push_back(Splat(0, 0, 100));
    splats.SetAlphamapResolution(2);
    splats.SetBaseMapResolution(4);
    // ARGB texels: left column all splat 0, right column half and half.
    auto* alphamap = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, 0));
    alphamap->Reset();
    alphamap->InitTexture(2, 2, 5, 0, 1);
    // Each group of four bytes is A, R, G, B. R weighs splat 0 and G weighs splat 1, so {0, 255,
    // 0, 0} is all splat 0 and {0, 128, 128, 0} is half of each.
    const uint8_t texels[16] = {0, 255, 0, 0, 0, 128, 128, 0, 0, 255, 0, 0, 0, 128, 128, 0};
    std::memcpy(alphamap->GetRawImageData(), texels, 16);
    m_Assets.push_back(alphamap->GetInstanceID());
    splats.GetAlphaTextures().push_back(PPtr<Texture2D>(alphamap));
    data->PostLoad(8);
    // (255 * 200) >> 8 = 199 red; (128 * 200) >> 8 = 100 red and (128 * 100) >> 8 = 50 blue.
    EXPECT_EQ(BasemapTexel(*data, 0, 0), 199u);
    EXPECT_EQ(BasemapTexel(*data, 1, 3), 199u);
    EXPECT_EQ(BasemapTexel(*data, 2, 0), 100u | (50u << 16));
    EXPECT_EQ(BasemapTexel(*data, 3, 3), 100u | (50u << 16));
    // By now the map has been built, so it mustn't still be marked as waiting for a rebuild.
    EXPECT_FALSE(splats.IsBasemapDirty());
    EXPECT_EQ(splats.GetBasemap()->GetHideFlags(), kHideAndDontSave);
}

TEST_P(SplatMapsTest, TheBaseMapReadsTheSplatAtTheMipLevelOfItsDensity)
{
    // 1024 x 1024 with mip maps, each level its own red, tiled 10 times over the terrain
    // into a 512 base map: mx = mz = int(512 / 10) = 51, int(1048576 / 2601) = 403,
    // 0.5 * log2(403) = 4.33, so level 4.
    TerrainData* data = NewTerrainData();
    // 64 cells of 100 / 64 units make the terrain 100 units wide, and a tile of 10 units then
    // repeats 10 times.
    data->GetHeightmap().SetScale(Vector3f(100.0f / 64.0f, 20.0f, 100.0f / 64.0f));
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, 0));
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(1024, 1024, 4, Texture2D::kFlagMipMap, 1));
    m_Assets.push_back(texture->GetInstanceID());
    for (int level = 0; level < texture->GetMipCount(); ++level)
    {
        // Halves the side for each level and stops at 1, so that the last level still gets its one
        // texel.
        const int side = std::max(1, 1024 >> level);
        uint8_t* pixels = texture->GetRawImageData() + texture->GetMipLevelOffset(level);
        for (int i = 0; i < side * side; ++i)
        {
            // The red value names the level: level 4 holds 40. Reading level 3 or 5 instead would
            // give (255 * 30) >> 8 = 29 or (255 * 50) >> 8 = 49, not the 39 expected below.
            pixels[4 * i] = static_cast<uint8_t>(10 * level);
            pixels[4 * i + 1] = pixels[4 * i + 2] = 0;
            pixels[4 * i + 3] = 255;
        }
    }
    SplatDatabase& splats = data->GetSplatDatabase();
    SplatPrototype splat;
    splat.texture = PPtr<Texture2D>(texture);
    splat.tileSize = Vector2f(10, 10);
    splats.GetSplatPrototypes().push_back(splat);
    splats.SetAlphamapResolution(4);
    splats.SetBaseMapResolution(512);
    data->PostLoad(8);
    // Every texel of a level has the same colour, so the position read doesn't matter. The
    // expected value is 10200 >> 8 = 39, with the other three channels 0.
    EXPECT_EQ(BasemapTexel(*data, 100, 200), (255u * 40u) >> 8);
}

TEST_P(SplatMapsTest, EachBaseMapMipTexelIsTheRoundedMeanOfItsFourChannelByChannel)
{
    // A splat of scattered texels (every channel value, odd sums included) fills the base
    // map; each level below must be the rounded mean of the four texels above it, each
    // channel on its own, for odd, even and tiny sides.
    for (int side : {37, 64, 2, 1})
    {
        TerrainData* data = NewTerrainData();
        Texture2D* texture = NewTexture(16, 4, {0, 0, 0, 0});
        uint8_t* texels = texture->GetRawImageData();
        uint32_t state = 12345u + static_cast<uint32_t>(side);
        for (int i = 0; i < 16 * 16 * 4; ++i)
        {
            // A fixed seed for each side and wrapping unsigned arithmetic give the same texels on
            // every run. The top byte is used because the low bits of such a generator repeat
            // quickly.
            state = state * 1664525u + 1013904223u;
            // Every seventh byte is forced to 255. As 7 and 4 share no factor, the forced bytes
            // fall on all four channels in turn.
            texels[i] = static_cast<uint8_t>(i % 7 == 0 ? 255 : state >> 24);
        }
        texture->Apply(false, false);
        SplatDatabase& splats = data->GetSplatDatabase();
        SplatPrototype splat;
        splat.texture = PPtr<Texture2D>(texture);
        splat.tileSize = Vector2f(3, 3);
        splats.GetSplatPrototypes().push_back(splat);
        splats.SetAlphamapResolution(4);
        splats.SetBaseMapResolution(side);
        data->PostLoad(8);
        Texture2D* basemap = splats.GetBasemap();
        ASSERT_NE(basemap, nullptr);
        const uint8_t* image = basemap->GetRawImageData();
        int levelSide = side, checked = 0;
        std::set<uint32_t> distinct;
        for (int level = 1; level < basemap->GetMipCount() && levelSide > 1; ++level)
        {
            const uint8_t* above = image + basemap->GetMipLevelOffset(level - 1);
            const uint8_t* below = image + basemap->GetMipLevelOffset(level);
            const int half = levelSide / 2;
            for (int y = 0; y < half; ++y)
                for (int x = 0; x < half; ++x)
                    for (int c = 0; c < 4; ++c)
                    {
                        // Reads channel c of the larger level, whose rows are levelSide texels
                        // long. With side 37, x goes up to 17, so the highest column read is 35
                        // and column 36 takes no part.
                        const auto at = [&](int ax, int ay) {
                            return int(above[4 * (static_cast<size_t>(ay) * levelSide + ax) + c]);
                        };
                        const int expected =
                            (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) >> 2;
                        ASSERT_EQ(int(below[4 * (static_cast<size_t>(y) * half + x) + c]), expected)
                            << "side " << side << " level " << level << " at " << x << "," << y << " channel " << c;
                        distinct.insert(static_cast<uint32_t>(expected));
                        ++checked;
                    }
            levelSide = half;
        }
        if (side > 2)
        {
            // A base map of one flat colour would pass the comparison whatever the rounding, so
            // the larger sides must show more than 32 different means.
            EXPECT_GT(distinct.size(), 32u) << "side " << side << ": the base map is not varied enough to show a fault";
        }
        // Makes sure the loop did compare something: a base map without mip levels would otherwise
        // pass unnoticed. Only side 1 may have nothing to compare.
        EXPECT_EQ(checked > 0, side > 1) << side;
    }
}

// Writes a terrain with the given settings, reads it back into a fresh one and checks whether the
// splat data survives or is dropped whole.
TEST_P(SplatMapsTest, MoreThan128SplatsOrOutOfRangeResolutionsLoadEmpty)
{
    struct Case
    {
        const char* what;
        int splats, alphamapResolution, basemapResolution;
        bool loads;
    };
    // Besides the single limits, the cases probe splats times side squared: 16 * 2048 * 2048 =
    // 67108864 and 128 * 724 * 724 = 67094528 load, but 17 * 2048 * 2048 = 71303168 doesn't,
    // although 128 splats and a side of 2048 are each accepted elsewhere in the list.
    const Case cases[] = {{"128 splats", 128, 512, 512, true},
                          {"129 splats", 129, 512, 1024, false},
                          {"alphamap 0", 1, 0, 1024, false},
                          {"alphamap 2049", 1, 2049, 1024, false},
                          {"alphamap 2048", 1, 2048, 2048, true},
                          {"16 splats at 2048", 16, 2048, 512, true},
                          {"17 splats at 2048", 17, 512, 2048, false},
                          {"128 splats at 724", 128, 724, 16, true},
                          {"five splats", 5, 16, 32, true},
                          {"one splat", 1, 8, 8, true},
                          {"base map 1 << 20", 1, 512, 1 << 20, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TerrainData* data = NewTerrainData();
        SplatDatabase& splats = data->GetSplatDatabase();
        // The prototypes are left at their defaults, since only their number matters here.
        splats.GetSplatPrototypes().resize(static_cast<size_t>(c.splats));
        splats.SetAlphamapResolution(c.alphamapResolution);
        splats.SetBaseMapResolution(c.basemapResolution);
        const std::vector<uint8_t> bytes = WriteTerrainData(*data);
        TerrainData* read = NewTerrainData();
        // Started after the writing, so only messages from the reading are counted.
        vanta::test::LogCapture log;
        ReadTerrainData(*read, bytes);
        // Rejected data leaves no splats, logs exactly one message and gives an alphamap
        // resolution of 512, whatever was written.
        EXPECT_EQ(read->GetSplatDatabase().GetSplatPrototypes().size(), c.loads ? static_cast<size_t>(c.splats) : 0u);
        EXPECT_EQ(log.Messages().size(), c.loads ? 0u : 1u);
        EXPECT_EQ(read->GetSplatDatabase().GetAlphamapResolution(), c.loads ? c.alphamapResolution : 512);
    }
}

// Without this line none of the TEST_P bodies above would run. Each runs once, with the parameter
// 3.
INSTANTIATE_TEST_SUITE_P(Devices, SplatMapsTest, ::testing::Values(3), gles_scene_test::VersionName);
} // namespace
