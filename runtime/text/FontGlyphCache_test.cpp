// The dynamic glyph cache: texture and cell sizes, placement, rotation, padding and
// spacing, rebuilds with the characters of the frame, growth and the size limit.
#include "runtime/text/Font.h"

#include "runtime/gfx/TextureFormat.h"
#include "runtime/text/RichText.h"
#include "runtime/text/TextTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>

namespace
{
using namespace text_test;

// Glyphs of given sizes, each pixel (row r, column c) = r * 16 + c + 1, rows padded
// to width + 3 bytes.
struct StubGlyph
{
    unsigned width, rows;
};
std::map<unsigned, StubGlyph>& StubGlyphs()
{
    static std::map<unsigned, StubGlyph> s_Glyphs;
    return s_Glyphs;
}
// Backs the pointer StubGlyphSource returns. The next call overwrites it, so an image has to be
// consumed before another glyph is asked for.
std::vector<uint8_t> g_StubBytes;
int g_StubCalls = 0;

// Gives each position of a small glyph its own value, so a swapped or shifted pixel shows: row 2,
// column 3 is 2 * 16 + 3 + 1 = 36. Values are distinct while row and column stay below 16.
uint8_t StubPixel(unsigned row, unsigned column)
{
    return static_cast<uint8_t>(row * 16 + column + 1);
}

// Ignores font, size and style, so a character has the same image at every size. A 10 by 4 glyph
// gets pitch 13, vert (1, 2, 10, -4) and advance 11, numbers the tests below rely on. Characters
// without an entry are drawn as 6 by 6.
const uint8_t* StubGlyphSource(Font&, unsigned& width, unsigned& rows, int& pitch, Rectf& vert, float& advance,
                               unsigned character, int, unsigned)
{
    ++g_StubCalls;
    auto found = StubGlyphs().find(character);
    StubGlyph glyph = found != StubGlyphs().end() ? found->second : StubGlyph{6, 6};
    width = glyph.width;
    rows = glyph.rows;
    pitch = static_cast<int>(glyph.width + 3);
    vert = Rectf(1, 2, float(glyph.width), -float(glyph.rows));
    advance = float(glyph.width + 1);
    // The three bytes past each row keep 0xEE, so code that copied whole pitches instead of the
    // glyph's width would leave them visible in the upload.
    g_StubBytes.assign(size_t(pitch) * rows, 0xEE);
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < width; ++c)
            g_StubBytes[size_t(r) * size_t(pitch) + c] = StubPixel(r, c);
    // Size, vert and advance are already set when null is returned, so an empty glyph still has
    // metrics.
    return width != 0 && rows != 0 ? g_StubBytes.data() : nullptr;
}

std::vector<uint16_t> Units(const std::string& text)
{
    return std::vector<uint16_t>(text.begin(), text.end());
}

class GlyphCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StubGlyphs().clear();
        g_StubCalls = 0;
    }
    // A dynamic font of the size drawing stub glyphs.
    Font* StubFont(int fontSize, int spacing = 0, int padding = 0)
    {
        SetGlyphSourceForTests(&StubGlyphSource);
        Font* font = scene.MakeDynamicFont(fontSize, "", {"Stub"});
        font->m_CharacterSpacing = spacing;
        font->m_CharacterPadding = padding;
        return font;
    }
    bool Request(Font& font, const std::string& text, int size = 0, unsigned style = 0)
    {
        std::vector<uint16_t> units = Units(text);
        return font.RequestCharacters(units.data(), int(units.size()), size, style);
    }
    // Glyph uploads (the whole-texture clears left out).
    std::vector<gfx_test::RecordingGfxDevice::SubDataUpload> GlyphUploads(const Font& font) const
    {
        // A clear is recognised by its place and by the texture's present size. One made before
        // the texture changed size would pass as a glyph, so this suits textures that kept their
        // size since the log was emptied.
        std::vector<gfx_test::RecordingGfxDevice::SubDataUpload> uploads;
        for (const auto& upload : scene.device.subDataUploads)
            if (!(upload.x == 0 && upload.y == 0 && upload.width == int(font.m_TextureWidth) &&
                  upload.height == int(font.m_TextureHeight)))
                uploads.push_back(upload);
        return uploads;
    }
    // Finds the first entry of the character whatever its size or style. The reference points into
    // m_CharacterRects, so read it before the next request, which may add entries and move them.
    const CharacterInfo& EntryOf(const Font& font, unsigned character)
    {
        for (const CharacterInfo& entry : font.m_CharacterRects)
            if (entry.index == int(character))
                return entry;
        static CharacterInfo s_None;
        ADD_FAILURE() << "no entry for " << character;
        return s_None;
    }

    TextScene scene;
};

// Making the font already resets its texture. The texture starts at 256 by 256 whatever the font
// size, while the cell depends on it; even font size 0 gives a cell of 1, not 0.
TEST_F(GlyphCacheTest, FirstResetSizesTextureAndCellsAndClearsTheTexture)
{
    struct Case
    {
        int fontSize;
        unsigned cellSize;
    };
    for (const Case& c : {Case{16, 128}, Case{40, 256}, Case{0, 1}})
    {
        SCOPED_TRACE(c.fontSize);
        scene.device.subDataUploads.clear();
        Font* font = StubFont(c.fontSize);
        EXPECT_EQ(font->m_TextureWidth, 256u);
        EXPECT_EQ(font->m_TextureHeight, 256u);
        EXPECT_EQ(font->m_CellSize, c.cellSize);
        Texture2D* texture = font->GetTexture2D();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), 256);
        EXPECT_EQ(texture->GetTextureFormat(), 1);
        ASSERT_EQ(scene.device.subDataUploads.size(), 1u);
        const auto& clear = scene.device.subDataUploads[0];
        EXPECT_EQ(clear.texture, texture->GetTextureID());
        EXPECT_EQ(clear.width, 256);
        EXPECT_EQ(clear.height, 256);
        EXPECT_EQ(clear.format, TextureFormat::Alpha8);
        EXPECT_EQ(clear.bytes, std::vector<uint8_t>(256 * 256, 0));
    }
}

// Placing 'a' at (0, 0) opens (0, 10) and (10, 0), both with sum 10. The smaller x wins the tie,
// so 'b' takes the first and 'c' the second.
TEST_F(GlyphCacheTest, FreePositionsAreTriedBySumThenX)
{
    Font* font = StubFont(16);
    StubGlyphs() = {{'a', {10, 10}}, {'b', {10, 10}}, {'c', {10, 10}}};
    ASSERT_TRUE(Request(*font, "abc"));
    auto uploads = GlyphUploads(*font);
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(std::make_pair(uploads[0].x, uploads[0].y), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(uploads[1].x, uploads[1].y), std::make_pair(0, 10)) << "(0, H) before (W, 0)";
    EXPECT_EQ(std::make_pair(uploads[2].x, uploads[2].y), std::make_pair(10, 0));
    // uv starts at the far edge of the image and runs back with a negative height: 'b' covers rows
    // 10 to 20, hence y = 20 / 256 and height -10 / 256.
    EXPECT_EQ(EntryOf(*font, 'b').uv, Rectf(0, 20 / 256.0f, 10 / 256.0f, -10 / 256.0f));
    EXPECT_EQ(EntryOf(*font, 'a').width, 11.0f);
    EXPECT_EQ(EntryOf(*font, 'a').size, 0) << "made at the font's own size";
}

// A glyph wider than tall is turned before packing: 10 by 4 is stored as 4 by 10. Its uv describes
// the stored shape, its vert the drawn one, and flipped records that the two differ.
TEST_F(GlyphCacheTest, WideGlyphsAreStoredRotated)
{
    Font* font = StubFont(16);
    StubGlyphs() = {{'w', {10, 4}}, {'s', {5, 5}}};
    ASSERT_TRUE(Request(*font, "ws"));
    const CharacterInfo& wide = EntryOf(*font, 'w');
    EXPECT_TRUE(wide.flipped);
    EXPECT_EQ(wide.vert, Rectf(1, 2, 10, -4)) << "the quad keeps the glyph's own shape";
    EXPECT_EQ(wide.uv, Rectf(0, 10 / 256.0f, 4 / 256.0f, -10 / 256.0f));
    auto uploads = GlyphUploads(*font);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].width, 4);
    EXPECT_EQ(uploads[0].height, 10);
    ASSERT_EQ(uploads[0].bytes.size(), 40u);
    // Source row j, column i lands in stored row 9 - i, column 3 - j. Source (0, 0) is thus the
    // last byte, 9 * 4 + 3 = 39, and source row 3, column 9 is byte 0.
    for (unsigned j = 0; j < 4; ++j)
        for (unsigned i = 0; i < 10; ++i)
            EXPECT_EQ(uploads[0].bytes[(10 - 1 - i) * 4 + (4 - 1 - j)], StubPixel(j, i)) << i << "," << j;
    EXPECT_FALSE(EntryOf(*font, 's').flipped) << "a square glyph is not rotated";
    EXPECT_EQ(uploads[1].bytes.size(), 25u) << "rows are repacked to the glyph's width";
    // The stub's rows are 8 bytes apart; in the packed image the second row begins at byte 5, with
    // value 17. Unpacked data would have 0xEE there.
    EXPECT_EQ(uploads[1].bytes[5], StubPixel(1, 0));
}

// Padding is added on both sides of the image and spacing once, at the far side: 5 + 2 * 1 + 1 = 8
// wide and 7 + 2 * 1 + 1 = 10 high. uv and vert both grow by the padding alone, to 7 by 9, so the
// quad and its texture area still match.
TEST_F(GlyphCacheTest, PaddingAndSpacingSurroundTheImage)
{
    Font* font = StubFont(16, /*spacing*/ 1, /*padding*/ 1);
    StubGlyphs() = {{'g', {5, 7}}};
    ASSERT_TRUE(Request(*font, "g"));
    ASSERT_EQ(font->m_PlacedRects.size(), 1u);
    EXPECT_EQ(font->m_PlacedRects[0].width, 8);
    EXPECT_EQ(font->m_PlacedRects[0].height, 10);
    auto uploads = GlyphUploads(*font);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(std::make_pair(uploads[0].x, uploads[0].y), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(uploads[0].width, uploads[0].height), std::make_pair(5, 7));
    const CharacterInfo& entry = EntryOf(*font, 'g');
    EXPECT_EQ(entry.uv, Rectf(0, 9 / 256.0f, 7 / 256.0f, -9 / 256.0f)) << "spacing lies outside uv";
    EXPECT_EQ(entry.vert, Rectf(0, 3, 7, -9));
}

// A 256 by 512 texture with 128-pixel cells has two columns and four rows. Cell 5 is column 5 % 2
// = 1, row 5 / 2 = 2, so its corner is (128, 256).
TEST_F(GlyphCacheTest, CellsAreNumberedRowByRow)
{
    Font* font = StubFont(16);
    font->m_TextureHeight = 512;
    ASSERT_TRUE(font->ResetDynamicTexture());
    ASSERT_EQ(font->m_CellSize, 128u);
    font->m_CellIndex = 5;
    // Drops the clear of the earlier 256 by 256 texture, which GlyphUploads would take for a glyph
    // now that the height is 512.
    scene.device.subDataUploads.clear();
    StubGlyphs() = {{'c', {6, 6}}};
    ASSERT_TRUE(Request(*font, "c"));
    auto uploads = GlyphUploads(*font);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(std::make_pair(uploads[0].x, uploads[0].y), std::make_pair(128, 256));
}

// The stub counter shows what was drawn: two glyphs for the first request, none for the repeat,
// and a third for 'A' at size 20 in bold, which is an entry of its own.
TEST_F(GlyphCacheTest, PresentCharactersAreNotPackedAgain)
{
    Font* font = StubFont(16);
    ASSERT_TRUE(Request(*font, "AB"));
    ASSERT_TRUE(Request(*font, "AB"));
    EXPECT_EQ(g_StubCalls, 2);
    EXPECT_EQ(font->m_CharacterRects.size(), 2u);
    ASSERT_TRUE(Request(*font, "A", 16)) << "the font's own size finds the size-0 entry";
    ASSERT_TRUE(Request(*font, "A\t\n"));
    EXPECT_EQ(g_StubCalls, 2) << "control characters are never drawn";
    ASSERT_TRUE(Request(*font, "A", 20, kTextStyleBold));
    EXPECT_EQ(g_StubCalls, 3);
    EXPECT_TRUE(font->HasCharacterInTexture('A', 20, kTextStyleBold));
}

// The raw text goes in with its tags, and the parsed changes tell where a size or style begins and
// which units belong to a tag. 'c' lies inside both tags and gets size 30 and bold together.
TEST_F(GlyphCacheTest, FormatRecordsGiveSizeAndStyle)
{
    Font* font = StubFont(16);
    const std::string text = "a<size=30>b<b>c</b></size>";
    std::vector<TextFormatChange> changes;
    ParseRichText(UTF16String(text), changes);
    std::vector<uint16_t> units = Units(text);
    ASSERT_TRUE(font->RequestCharacters(units.data(), int(units.size()), 0, 0, changes.data(), changes.size()));
    EXPECT_TRUE(font->HasCharacterInTexture('a', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('b', 30, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('c', 30, kTextStyleBold));
    EXPECT_EQ(font->m_CharacterRects.size(), 3u) << "tag characters are skipped";
}

// The limit is a quarter of the smaller of the device's maximum and 4096: 4096 and 8192 both give
// 1024, 512 gives 128. A size equal to the limit passes, one more is refused. The stub's glyphs
// stay 6 by 6 at every size, so an accepted case fits the first texture.
TEST_F(GlyphCacheTest, MarkupSizesPastAQuarterOfTheLargestTextureAreRefused)
{
    // These are 52 distinct letters, 'x' among them. Its entry at the markup size is separate from
    // the 'x' before the tag, so an accepted case draws 1 + 52 glyphs.
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    struct Case
    {
        int maxTextureSize;
        int markupSize;
        bool accepted;
    } cases[] = {
        {4096, 4096, false}, {4096, 1025, false}, {4096, 1024, true}, {512, 129, false}, {512, 128, true},
        {8192, 1025, false}, // the texture never grows past 4096
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maxTextureSize << " " << c.markupSize);
        GetGraphicsCaps().maxTextureSize = c.maxTextureSize;
        Font* font = StubFont(16);
        g_StubCalls = 0;
        const std::string text = "x<size=" + std::to_string(c.markupSize) + ">" + letters + "</size>";
        std::vector<TextFormatChange> changes;
        ParseRichText(UTF16String(text), changes);
        ASSERT_EQ(changes.size(), 2u);
        std::vector<uint16_t> units = Units(text);
        vanta::test::LogCapture log;
        EXPECT_EQ(font->RequestCharacters(units.data(), int(units.size()), 0, 0, changes.data(), changes.size()),
                  c.accepted);
        int messages = 0;
        for (const auto& message : log.Messages())
            messages += message.text ==
                        "Failed to generate dynamic font texture, because all the needed characters do not fit onto a "
                        "single texture. Try using less text or a smaller font size.";
        EXPECT_EQ(messages, c.accepted ? 0 : 1);
        EXPECT_TRUE(font->HasCharacterInTexture('x', 0, 0)) << "text outside the markup is still made present";
        EXPECT_EQ(font->HasCharacterInTexture('a', c.markupSize, 0), c.accepted);
        EXPECT_EQ(g_StubCalls, c.accepted ? 1 + int(letters.size()) : 1) << "refused sizes are never rasterised";
        EXPECT_EQ(std::make_pair(font->m_TextureWidth, font->m_TextureHeight), std::make_pair(256u, 256u));
    }
    // The text's own size is the font's business, not the markup's.
    GetGraphicsCaps().maxTextureSize = 4096;
    EXPECT_TRUE(Request(*StubFont(16), "ab", 2000));
}

// Each 120-pixel glyph fills a cell, so 'a' to 'd' use up the texture and 'e' overflows it. 'a'
// and 'b' were last asked for in an earlier frame and are dropped; 'c', 'd' and 'e' need three of
// the four cells, so the texture need not grow.
TEST_F(GlyphCacheTest, AnOverflowRebuildsWithThisFramesCharactersOnly)
{
    Font* font = StubFont(16); // four 128-pixel cells
    for (char c : std::string("abcde"))
        StubGlyphs()[unsigned(c)] = {120, 120};
    int rebuilt = 0;
    // A static can be used in a lambda without a capture, so the hook reaches the local counter
    // through this pointer.
    static int* s_Rebuilt;
    s_Rebuilt = &rebuilt;
    FontHooks hooks;
    hooks.textureRebuilt = [](Font&) { ++*s_Rebuilt; };
    SetFontHooks(&hooks);

    ASSERT_TRUE(Request(*font, "ab"));
    FontCacheFrameCounter = 1;
    ASSERT_TRUE(Request(*font, "cd"));
    EXPECT_EQ(rebuilt, 0);
    ASSERT_TRUE(Request(*font, "e"));
    EXPECT_EQ(rebuilt, 1);
    for (char c : std::string("cde"))
        EXPECT_TRUE(font->HasCharacterInTexture(unsigned(c), 0, 0)) << c;
    for (char c : std::string("ab"))
        EXPECT_FALSE(font->HasCharacterInTexture(unsigned(c), 0, 0)) << c;
    EXPECT_EQ(font->m_TextureHeight, 256u) << "the rebuild sufficed";
}

// All characters belong to one frame, so a rebuild can drop none and the texture must grow. With
// 128-pixel cells, 256 by 256 holds four glyphs, 256 by 512 eight and 512 by 512 sixteen: the
// fifth glyph doubles the height, the ninth the width.
TEST_F(GlyphCacheTest, TextureGrowsInHeightFirstUntilTheLimit)
{
    Font* font = StubFont(16);
    for (char c : std::string("abcdefghijklmnopq"))
        StubGlyphs()[unsigned(c)] = {120, 120};
    ASSERT_TRUE(Request(*font, "abcde"));
    EXPECT_EQ(std::make_pair(font->m_TextureWidth, font->m_TextureHeight), std::make_pair(256u, 512u));
    EXPECT_EQ(font->GetTexture2D()->GetDataHeight(), 512);
    ASSERT_TRUE(Request(*font, "fghi"));
    EXPECT_EQ(std::make_pair(font->m_TextureWidth, font->m_TextureHeight), std::make_pair(512u, 512u));
    for (char c : std::string("abcdefghi"))
        EXPECT_TRUE(font->HasCharacterInTexture(unsigned(c), 0, 0)) << c;

    // The limit now equals the present size. The nine glyphs held and the eight new ones make 17,
    // one more than the sixteen cells, so the request has to fail.
    GetGraphicsCaps().maxTextureSize = 512;
    vanta::test::LogCapture log;
    EXPECT_FALSE(Request(*font, "jklmnopq"));
    int messages = 0;
    for (const auto& message : log.Messages())
        messages += message.text.find("Failed to generate dynamic font texture") == 0;
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(std::make_pair(font->m_TextureWidth, font->m_TextureHeight), std::make_pair(512u, 512u));
}

// Both fonts are full, so 'e' in the outer one causes a rebuild whose mesh hook asks the inner one
// for 'e' and starts a second rebuild inside the first. The mesh hook runs for both,
// textureRebuilt once, and TextureRebuildDepth returns to 0 when the outer rebuild ends.
TEST_F(GlyphCacheTest, ANestedRebuildCallsTheScriptSideOnce)
{
    Font* outer = StubFont(16);
    Font* inner = StubFont(16);
    for (char c : std::string("abcde"))
        StubGlyphs()[unsigned(c)] = {120, 120};
    ASSERT_TRUE(Request(*inner, "abcd"));
    ASSERT_TRUE(Request(*outer, "abcd"));
    static Font* s_Inner;
    static int s_Callbacks, s_MeshRebuilds;
    s_Inner = inner;
    s_Callbacks = s_MeshRebuilds = 0;
    FontHooks hooks;
    hooks.textureRebuilt = [](Font&) { ++s_Callbacks; };
    // Only the first call makes a request; the second is the result of that request and just
    // counts, which ends the nesting.
    hooks.rebuildTextMeshes = [] {
        // Text meshes of the other font ask for a character that overflows it too.
        if (++s_MeshRebuilds == 1)
        {
            const uint16_t e = 'e';
            s_Inner->RequestCharacters(&e, 1, 0, 0);
        }
    };
    SetFontHooks(&hooks);
    ASSERT_TRUE(Request(*outer, "e"));
    EXPECT_EQ(s_MeshRebuilds, 2);
    EXPECT_EQ(s_Callbacks, 1);
    EXPECT_EQ(TextureRebuildDepth, 0);
}

// The glyphs exist only on the device: a reload of every texture after the context was
// lost leaves the font texture alone instead of clearing it to its own (empty) data.
TEST_F(GlyphCacheTest, TheFontTextureIsNotReloadedWithTheOtherTextures)
{
    Font* font = StubFont(16);
    ASSERT_TRUE(Request(*font, "AB"));
    Texture2D* texture = font->GetTexture2D();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->IsKeptOnDevice());
    const size_t uploads = scene.device.subDataUploads.size();
    // Emptied so that the checks below see just what the reload does.
    scene.device.uploadedTextures.clear();
    scene.device.deletedTextures.clear();
    ReloadGraphicsResources(kReloadTextures);
    const TextureID id = texture->GetTextureID();
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(std::count(scene.device.deletedTextures.begin(), scene.device.deletedTextures.end(), id), 0);
    EXPECT_EQ(std::count(scene.device.uploadedTextures.begin(), scene.device.uploadedTextures.end(), id), 0);
    EXPECT_EQ(scene.device.subDataUploads.size(), uploads);
    // Its characters are still there: asking again packs nothing.
    const int calls = g_StubCalls;
    EXPECT_TRUE(Request(*font, "AB"));
    EXPECT_EQ(g_StubCalls, calls);
}

// A static font has nothing to draw, so a request and a reset both succeed without adding entries.
// A dynamic font needs a real texture: with none, or with a reference to an object of another
// type, the request returns false.
TEST_F(GlyphCacheTest, StaticFontsAndFontsWithoutTextureRequestNothing)
{
    Font* font = scene.Make<Font>();
    EXPECT_TRUE(Request(*font, "abc"));
    EXPECT_TRUE(font->ResetDynamicTexture());
    EXPECT_TRUE(font->m_CharacterRects.empty());

    Font* noTexture = scene.Make<Font>();
    noTexture->m_ConvertCase = Font::kDynamicConvertCase;
    noTexture->m_FontSize = 16;
    EXPECT_FALSE(Request(*noTexture, "abc"));

    Font* wrongKind = scene.Make<Font>();
    wrongKind->m_ConvertCase = Font::kDynamicConvertCase;
    wrongKind->m_Texture = PPtr<Texture>::FromInstanceID(wrongKind->GetInstanceID()); // not a texture
    EXPECT_FALSE(Request(*wrongKind, "abc"));
}

TEST_F(GlyphCacheTest, UploadedCoverageIsFreeTypesBitmap)
{
    Font* font = scene.MakeDynamicFont(16);
    ASSERT_TRUE(Request(*font, "H"));
    auto uploads = GlyphUploads(*font);
    ASSERT_EQ(uploads.size(), 1u);

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, DejaVu("DejaVuSans.ttf").c_str(), 0, &face), 0);
    // FreeType takes sizes in 1/64 point; at 72 dpi a point is a pixel, so this is 16 pixels per
    // em.
    FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
    ASSERT_EQ(FT_Load_Char(face, 'H', FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // A glyph wider than tall would be stored turned, and the row by row comparison below would
    // not apply.
    ASSERT_LE(bitmap.width, bitmap.rows) << "not rotated";
    std::vector<uint8_t> expected;
    for (unsigned r = 0; r < bitmap.rows; ++r)
        expected.insert(expected.end(), bitmap.buffer + size_t(r) * bitmap.pitch,
                        bitmap.buffer + size_t(r) * bitmap.pitch + bitmap.width);
    EXPECT_EQ(uploads[0].width, int(bitmap.width));
    EXPECT_EQ(uploads[0].height, int(bitmap.rows));
    EXPECT_EQ(uploads[0].bytes, expected);
    const CharacterInfo& entry = EntryOf(*font, 'H');
    EXPECT_EQ(entry.width, std::floor(face->glyph->metrics.horiAdvance / 64.0 + 0.5));
    EXPECT_EQ(entry.vert.x, float(face->glyph->bitmap_left));
    // bitmap refers to memory of the face, so the face is released after the last check, and
    // before the library that owns it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
} // namespace

namespace
{
TEST_F(GlyphCacheTest, PackedImagesNeverOverlapAndStayInTheTexture)
{
    struct Case
    {
        int spacing, padding;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}})
    {
        SCOPED_TRACE(::testing::Message() << c.spacing << " " << c.padding);
        // Images of the previous case's font lie in another texture and would be taken for
        // overlaps.
        scene.device.subDataUploads.clear();
        Font* font = StubFont(16, c.spacing, c.padding);
        unsigned seed = 12345;
        // The fixed seed gives the same glyphs in each run and each case. The shift takes the high
        // bits, since the low bits of such a generator repeat after short periods.
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        std::string text;
        for (unsigned code = 0x100; code < 0x100 + 300; ++code)
        {
            // Mostly small glyphs, some empty or one pixel thin, a few large.
            const unsigned kind = next() % 10;
            StubGlyph glyph{1 + next() % 14, 1 + next() % 16};
            if (kind == 0)
                glyph = {0, 0};
            else if (kind == 1)
                glyph = {1 + next() % 3, 1};
            else if (kind == 2)
                glyph = {20 + next() % 40, 10 + next() % 50};
            StubGlyphs()[code] = glyph;
        }
        std::vector<uint16_t> units;
        for (unsigned code = 0x100; code < 0x100 + 300; ++code)
            units.push_back(uint16_t(code));
        ASSERT_TRUE(font->RequestCharacters(units.data(), int(units.size()), 0, 0));
        // The images since the texture was last cleared.
        std::vector<gfx_test::RecordingGfxDevice::SubDataUpload> uploads;
        // The texture may be rebuilt and cleared within the request, and positions used before a
        // clear are free again. A clear is known by its zeros and sides of at least 256, not by
        // the final size, because the texture may have grown since. Glyph images stay below 60
        // pixels and are never mistaken for one.
        for (const auto& upload : scene.device.subDataUploads)
        {
            if (upload.x == 0 && upload.y == 0 && upload.bytes.size() == size_t(upload.width) * upload.height &&
                upload.width >= 256 && upload.height >= 256 &&
                std::all_of(upload.bytes.begin(), upload.bytes.end(), [](uint8_t b) { return b == 0; }))
                uploads.clear();
            else
                uploads.push_back(upload);
        }
        for (size_t i = 0; i < uploads.size(); ++i)
        {
            const auto& a = uploads[i];
            ASSERT_GE(a.x, 0);
            ASSERT_GE(a.y, 0);
            ASSERT_LE(a.x + a.width, int(font->m_TextureWidth));
            ASSERT_LE(a.y + a.height, int(font->m_TextureHeight));
            for (size_t j = 0; j < i; ++j)
            {
                const auto& b = uploads[j];
                // Edges are half open: images covering x 0 to 10 and x 10 to 20 touch without
                // overlapping.
                const bool overlap =
                    a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
                ASSERT_FALSE(overlap) << i << " and " << j;
            }
        }
        // Empty glyphs leave no image to compare, but they too must be recorded as present.
        for (unsigned code = 0x100; code < 0x100 + 300; ++code)
            EXPECT_TRUE(font->HasCharacterInTexture(code, 0, 0)) << code;
    }
}
} // namespace
