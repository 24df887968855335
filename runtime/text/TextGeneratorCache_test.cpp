// The text generator cache over the static test font (TextScene::MakeStaticFont).
#include "runtime/text/TextGeneratorCache.h"

#include "runtime/assets/LevelLoading.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/Mesh.h"
#include "runtime/text/TextLayout.h"
#include "runtime/text/TextTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using namespace text_test;

// The cache is global to the process, so the fixture flushes it before and after each test; entry
// counts can then be exact, while the generation counter is only compared with an earlier reading.
class TextGeneratorCacheTest : public ::testing::Test
{
protected:
    TextGeneratorCacheTest()
    {
        TextGeneratorCache::FlushAll();
        time = player_test::CreateManagerFromCode<TimeManager>(kTimeManagerSlot);
    }
    // The body runs before the members are destroyed, so the entries and their meshes go while the
    // scene and its font still exist. The service slots are cleared because one test installs
    // them.
    ~TextGeneratorCacheTest() override
    {
        TextGeneratorCache::FlushAll();
        DestroyObjectNow(time);
        GetPlayerLoopServices().textGeneratorPurgeUnused = nullptr;
        GetLevelLoadServices().flushTextCache = nullptr;
    }

    // The defaults describe "abc" in the static font, and a test changes only the fields it is
    // about. A null font here means the fixture's font, so the cache never receives null through
    // this helper.
    struct Key
    {
        std::string text = "abc";
        Font* font = nullptr;
        int anchor = kUpperLeft;
        int alignment = kAlignLeft;
        float wrapWidth = 0.0f;
        float tabSize = 4.0f;
        float lineSpacing = 1.0f;
        bool richText = true;
        bool pixelCorrect = false;
        ColorRGBA32 color{255, 255, 255, 255};
        int fontSize = 0;
        int fontStyle = 0;
    };
    CachedTextLayout& Get(const Key& key)
    {
        return TextGeneratorCache::Get(UTF16String(key.text), key.font ? key.font : font, key.anchor, key.alignment,
                                       key.wrapWidth, key.tabSize, key.lineSpacing, key.richText, key.pixelCorrect,
                                       key.color, key.fontSize, key.fontStyle);
    }
    // Steps the time manager until its count reaches the frame. It cannot go back: a frame at or
    // below the current one does nothing.
    void AdvanceToFrame(int frame)
    {
        while (time->GetCacheFrameCount() < frame)
            time->Update();
    }

    // Declared before the font, whose initialiser calls into it.
    TextScene scene;
    Font* font = scene.MakeStaticFont();
    TimeManager* time = nullptr;
};

TEST_F(TextGeneratorCacheTest, TheSameKeyIsOneEntryLaidOutOnce)
{
    const uint64_t before = TextGeneratorCache::GetGenerationCount();
    CachedTextLayout& first = Get(Key{});
    CachedTextLayout& second = Get(Key{});
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(TextGeneratorCache::GetGenerationCount(), before + 1);
    EXPECT_EQ(TextGeneratorCache::GetEntryCount(), 1u);
    EXPECT_EQ(first.bounds, Rectf(0, 0, 30, 16));
    EXPECT_EQ(first.cursorPositions.size(), 4u);
}

TEST_F(TextGeneratorCacheTest, TheMeshHoldsPositionColourAndUVOfEveryQuad)
{
    Key key;
    key.color = ColorRGBA32(10, 20, 30, 40);
    CachedTextLayout& entry = Get(key);
    Mesh* mesh = entry.GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetHideFlags(), kHideAndDontSave);
    EXPECT_TRUE(mesh->IsDynamic());
    const VertexData& data = mesh->GetVertexData();
    EXPECT_EQ(data.GetChannelMask(), kTextMeshChannels);
    EXPECT_EQ(data.GetStream(0).stride, 24u);
    // 3 characters * 4 + 4 for the end of the text.
    ASSERT_EQ(data.GetVertexCount(), 16u);
    auto position = data.MakeVector3Iterator(0);
    auto color = data.MakeColor32Iterator();
    auto uv = data.MakeVector2Iterator(3);
    // Walks the iterators to vertex 4, the first of the second quad, where 'b' starts one
    // character width (10) from the left.
    for (int v = 0; v < 5; ++v, ++position, ++color, ++uv)
        if (v == 4)
        {
            EXPECT_EQ(*position, Vector3f(10, 0, 0)); // 'b'
            EXPECT_EQ(*color, ColorRGBA32(10, 20, 30, 40));
            EXPECT_EQ(*uv, Vector2f(float('b') / 256.0f, 1.0f));
        }
    ASSERT_EQ(mesh->GetSubMeshCount(), 1);
    // 3 characters * 6 indices: the closing four vertices are in the mesh, but no triangle uses
    // them.
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 18u);
    EXPECT_EQ(mesh->GetSubMesh(0).topology, kMeshTriangles);
    // Centre and half-size of the 30 x 16 text.
    EXPECT_EQ(mesh->GetLocalAABB(), AABB(Vector3f(15, 8, 0), Vector3f(15, 8, 0)));

    // The entry's mesh goes with it.
    const InstanceID id = mesh->GetInstanceID();
    // The id is read before this call, since the mesh pointer is no longer usable after it.
    TextGeneratorCache::FlushAll();
    EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
}

TEST_F(TextGeneratorCacheTest, AnyDifferenceInTheKeyMakesAnotherEntry)
{
    CachedTextLayout& base = Get(Key{});
    Key color;
    // One step of alpha is enough to make another key.
    color.color = ColorRGBA32(255, 255, 255, 254);
    Key wrap;
    // The smallest float above 0, and below it the next one above 1: the key's floats are compared
    // without a tolerance.
    wrap.wrapWidth = std::nextafter(0.0f, 1.0f);
    Key spacing;
    spacing.lineSpacing = std::nextafter(1.0f, 2.0f);
    Key rich;
    rich.richText = false;
    Key text;
    text.text = "abd";
    Key anchor;
    anchor.anchor = kMiddleCenter;
    for (const Key* key : {&color, &wrap, &spacing, &rich, &text, &anchor})
        EXPECT_NE(&Get(*key), &base);
    // The base entry and six variants. The reference to the base stays valid while the others are
    // added.
    EXPECT_EQ(TextGeneratorCache::GetEntryCount(), 7u);
}

TEST_F(TextGeneratorCacheTest, AStaticFontDropsSizeAndStyleWithOneWarningPerNewEntry)
{
    vanta::test::LogCapture log;
    Key sized;
    sized.fontSize = 14;
    CachedTextLayout& first = Get(sized);
    EXPECT_EQ(first.fontSize, 0);
    CachedTextLayout& again = Get(sized);
    EXPECT_EQ(&first, &again);
    // Three requests, but only the first was a miss, so the log holds one warning. Size 14 was
    // reset to 0 before the lookup, which is why the default key finds the same entry.
    EXPECT_EQ(&Get(Key{}), &first) << "size 0 is the same key";
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Font size and style overrides are only supported for dynamic fonts.");
    EXPECT_EQ(log.Messages()[0].mode, kLogScriptingWarning);

    // A dynamic font keeps them.
    Key dynamic;
    dynamic.font = scene.MakeDynamicFont(16, DejaVu("DejaVuSans.ttf"), {"DejaVu Sans"});
    dynamic.fontSize = 14;
    dynamic.fontStyle = 1;
    CachedTextLayout& kept = Get(dynamic);
    EXPECT_EQ(kept.fontSize, 14);
    EXPECT_EQ(kept.fontStyle, 1);
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(TextGeneratorCacheTest, AlignmentThreeTakesTheAnchorsColumn)
{
    // The anchor modulo 3: anchors 2, 5 and 8 are the right column and give 2.
    const int expected[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    for (int anchor = 0; anchor < 9; ++anchor)
    {
        Key key;
        key.anchor = anchor;
        key.alignment = 3;
        EXPECT_EQ(Get(key).alignment, expected[anchor]) << anchor;
    }
}

TEST_F(TextGeneratorCacheTest, EntriesUnusedForMoreThanFiveFramesArePurged)
{
    // Far enough from 0 that an entry never stamped is already more than 5 frames old.
    AdvanceToFrame(100);
    CachedTextLayout& stamped = Get(Key{});
    Get(Key{}); // the hit stamps frame 100
    EXPECT_EQ(stamped.lastUsedFrame, 100);
    Key fresh;
    fresh.text = "new";
    EXPECT_EQ(Get(fresh).lastUsedFrame, 0) << "a new entry waits for a hit or a draw";

    // The new entry still has stamp 0, and 100 - 0 is more than 5; the stamped one has age 0 and
    // stays.
    TextGeneratorCache::PurgeUnused();
    EXPECT_EQ(TextGeneratorCache::GetEntryCount(), 1u) << "the unstamped entry goes at once";
    // 105 - 100 is exactly 5, which is still kept; at 106 the age is 6 and the entry goes.
    AdvanceToFrame(105);
    TextGeneratorCache::PurgeUnused();
    EXPECT_EQ(TextGeneratorCache::GetEntryCount(), 1u);
    AdvanceToFrame(106);
    TextGeneratorCache::PurgeUnused();
    EXPECT_EQ(TextGeneratorCache::GetEntryCount(), 0u);
}

// Entries of the same text with other keys share a lookup slot: purging one leaves
// the others found, and the purged key is laid out anew.
TEST_F(TextGeneratorCacheTest, APurgedKeyIsLaidOutAgainAndItsTextsOtherEntriesStayFound)
{
    AdvanceToFrame(100);
    Key kept;
    kept.anchor = kMiddleCenter;
    CachedTextLayout& keptEntry = Get(kept);
    Get(kept); // stamped: kept by the purge
    // Same text and font as the kept entry, so both have the same hash; only the anchor differs.
    // The purge must take this one out of the index by address and leave its neighbour.
    Get(Key{});  // never stamped: purged
    TextGeneratorCache::PurgeUnused();
    ASSERT_EQ(TextGeneratorCache::GetEntryCount(), 1u);

    const uint64_t before = TextGeneratorCache::GetGenerationCount();
    // A hit, so it adds nothing to the generation count; the one new layout comes from the purged
    // key after it.
    EXPECT_EQ(&Get(kept), &keptEntry);
    CachedTextLayout& again = Get(Key{});
    EXPECT_EQ(TextGeneratorCache::GetGenerationCount(), before + 1) << "only the purged key is laid out again";
    EXPECT_EQ(again.anchor, kUpperLeft);
    EXPECT_EQ(&Get(Key{}), &again);
    EXPECT_EQ(TextGeneratorCache::GetEntryCount(), 2u);
    TextGeneratorCache::FlushAll();
    EXPECT_EQ(Get(kept).anchor, kMiddleCenter) << "a flush forgets every entry, and lookups start over";
    EXPECT_EQ(TextGeneratorCache::GetEntryCount(), 1u);
}

TEST_F(TextGeneratorCacheTest, ThreeMaterialsGiveThreeSubMeshes)
{
    Key key;
    key.text = "<material=2>a</material>b";
    Mesh* mesh = Get(key).GetMesh();
    ASSERT_NE(mesh, nullptr);
    // The highest material used is 2, so sub-meshes 0 to 2 exist: 'b' in 0, nothing in 1 and 'a'
    // in 2.
    ASSERT_EQ(mesh->GetSubMeshCount(), 3);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 6u);
    EXPECT_EQ(mesh->GetSubMesh(1).indexCount, 0u);
    ASSERT_EQ(mesh->GetSubMesh(2).indexCount, 6u);
    const uint16_t* indices = mesh->GetSubMeshIndexData(2);
    ASSERT_NE(indices, nullptr);
    // Markup characters take up vertices as well. The opening tag is 12 characters long, so 'a' is
    // character 12 and its quad starts at vertex 12 * 4 = 48.
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), (std::vector<uint16_t>{49, 50, 48, 50, 51, 48}));
    EXPECT_EQ(mesh->GetSubMesh(2).firstVertex, 48u);
    EXPECT_EQ(mesh->GetSubMesh(2).vertexCount, 4u);
}

TEST_F(TextGeneratorCacheTest, OffsetsAndCursorPositionsPlaceTheTextInARectangle)
{
    // An anchor and the place the text should get in the shared rectangle.
    struct Case
    {
        int anchor;
        Vector2f offset;
    };
    // The rectangle (10, 20, 100, 50) and a text 30 x 16.
    const Case cases[] = {
        {kUpperLeft, {10, 20}},    {kUpperCenter, {60, 20}},  {kUpperRight, {110, 20}},
        {kMiddleLeft, {10, 37}},   {kMiddleCenter, {60, 37}}, {kLowerRight, {110, 54}},
        {9, {0, 0}},
    };
    // The right edge is at 110 and the bottom at 70. The middle row gives (20 + 70 - 16) / 2 = 37,
    // the lower row 70 - 16 = 54. Anchor 9 is outside the nine places and gives (0, 0).
    const Rectf rect(10, 20, 100, 50);
    for (const Case& c : cases)
    {
        Key key;
        key.anchor = c.anchor;
        EXPECT_EQ(Get(key).GetTextOffset(rect), c.offset) << c.anchor;
    }
    CachedTextLayout& entry = Get(Key{});
    // Clamped to index 0. Index 99 below is clamped to the text's length of 3, so its pen is at 10
    // + 30 = 40.
    EXPECT_EQ(entry.GetCursorPosition(rect, -5), Vector2f(10, 20));
    EXPECT_EQ(entry.GetCursorPosition(rect, 1), Vector2f(20, 20));
    EXPECT_EQ(entry.GetCursorPosition(rect, 99), Vector2f(40, 20));

    Key rounded;
    rounded.anchor = kMiddleCenter;
    rounded.pixelCorrect = true;
    // Before rounding the offset is (0.4 + 1.5, (3 - 16) / 2) = (1.9, -6.5). The half rounds up to
    // -6, and the text is higher than the rectangle, so it starts above it.
    EXPECT_EQ(Get(rounded).GetTextOffset(Rectf(0.4f, 0, 3, 3)), Vector2f(2, -6));
}

TEST_F(TextGeneratorCacheTest, DrawCopiesTheGeometryIntoTheDynamicBuffer)
{
    // The test scene's device records each drawn chunk, which lets the copied bytes be compared
    // with the mesh.
    auto& vbo = static_cast<gfx_test::RecordingDynamicVBO&>(scene.device.GetDynamicVBO());
    // A new entry has stamp 0, so the 7 expected below can only come from Draw.
    AdvanceToFrame(7);
    Key key;
    key.text = "<material=1>a</material>b";
    CachedTextLayout& entry = Get(key);
    entry.Draw(VertexChannelMap());
    EXPECT_EQ(entry.lastUsedFrame, 7);
    ASSERT_EQ(vbo.drawn.size(), 1u);
    const auto& chunk = vbo.drawn[0];
    EXPECT_EQ(chunk.channelMask, kTextMeshChannels);
    EXPECT_EQ(chunk.stride, 24u);
    EXPECT_EQ(chunk.type, kDynamicTriangles);
    const VertexData& data = entry.GetMesh()->GetVertexData();
    ASSERT_EQ(chunk.vertices.size(), size_t(data.GetVertexCount()) * 24);
    EXPECT_EQ(std::memcmp(chunk.vertices.data(), data.GetData(), chunk.vertices.size()), 0);
    // Sub-mesh 0 ('b', character 24), then sub-mesh 1 ('a', character 12).
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{97, 98, 96, 98, 99, 96, 49, 50, 48, 50, 51, 48}));

    // The entry and its mesh are unchanged; only the buffer refuses the room, so Draw returns
    // before copying and the recorded count stays 1.
    vbo.failChunks = true;
    entry.Draw(VertexChannelMap());
    vbo.failChunks = false;
    EXPECT_EQ(vbo.drawn.size(), 1u) << "a refused chunk draws nothing";
}

TEST_F(TextGeneratorCacheTest, InstalledServicesAndFontRebuildsFlushAndPurge)
{
    InstallTextServices();
    Get(Key{});
    // The entry was never stamped, and 6 is the first frame at which an age counted from 0 exceeds
    // 5.
    AdvanceToFrame(6);
    ASSERT_NE(GetPlayerLoopServices().textGeneratorPurgeUnused, nullptr);
    GetPlayerLoopServices().textGeneratorPurgeUnused();
    EXPECT_EQ(TextGeneratorCache::GetEntryCount(), 0u) << "the loop's purge slot";

    Get(Key{});
    ASSERT_NE(GetLevelLoadServices().flushTextCache, nullptr);
    GetLevelLoadServices().flushTextCache();
    EXPECT_EQ(TextGeneratorCache::GetEntryCount(), 0u) << "the level load's flush";

    // A dynamic font whose texture cannot hold a new character rebuilds it and flushes.
    Font* dynamic = scene.MakeDynamicFont(16, DejaVu("DejaVuSans.ttf"), {"DejaVu Sans"});
    Key small;
    small.font = dynamic;
    small.text = "a";
    Get(small);
    ASSERT_EQ(TextGeneratorCache::GetEntryCount(), 1u);
    Key huge;
    huge.font = dynamic;
    huge.text = "W";
    // Too large for the present font texture. The rebuild happens inside this entry's own layout
    // and flushes the cache, "a" included; the new entry is added only afterwards, which leaves a
    // count of 1.
    huge.fontSize = 250;
    Get(huge);
    EXPECT_EQ(TextGeneratorCache::GetEntryCount(), 1u) << "only the entry laid out after the rebuild";
}
} // namespace

namespace
{
TEST_F(TextGeneratorCacheTest, CursorPositionsPastTheLaidOutCharactersReadTheLast)
{
    Key key;
    // More characters than one layout takes with 16-bit vertex indices.
    key.text = std::string(20000, 'a');
    CachedTextLayout& entry = Get(key);
    EXPECT_EQ(entry.cursorPositions.size(), size_t(kMaxLayoutCharacters) + 1);
    // 19000 * 4 + 4 = 76004 is above 65535, so the index falls back to the layout's limit. Each
    // character is 10 wide and the empty rectangle adds no offset.
    EXPECT_EQ(entry.GetCursorPosition(Rectf(0, 0, 0, 0), 19000), Vector2f(10.0f * kMaxLayoutCharacters, 0));
    // 80004 vertices, counted from the text's length and not from the characters laid out.
    EXPECT_EQ(entry.GetMesh()->GetVertexCount(), 20000u * 4 + 4) << "the mesh holds the whole array";
}
} // namespace
