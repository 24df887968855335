// The font asset: character lookup, metric queries, load-time steps and the record.
#include "runtime/text/Font.h"

#include "runtime/serialize/ObjectCopy.h"
#include "runtime/text/TextTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace text_test;
using vanta::test::LogCapture;

const char kOverrideMessage[] = "Font size and style overrides are only supported for dynamic fonts.";

// vert is as wide as the advance and has the same height, negated, so a change of scale shows in
// it. An entry of width 0 would read as an absent character.
CharacterInfo Entry(int index, float width, int size = 0, int style = 0)
{
    CharacterInfo entry;
    entry.index = index;
    entry.width = width;
    entry.size = size;
    entry.style = style;
    entry.vert = Rectf(0, 0, width, -width);
    return entry;
}

// Compares whole messages, so a text that merely contains the wanted one is not counted.
int CountMessages(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const auto& message : log.Messages())
        count += message.text == text;
    return count;
}

// Little-endian bytes of a record, field by field.
struct Bytes
{
    std::vector<uint8_t> data;
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& U16(uint16_t v)
    {
        data.push_back(uint8_t(v));
        data.push_back(uint8_t(v >> 8));
        return *this;
    }
    // Stores the bit pattern, lowest byte first: 1.0f is 0x3F800000 and gives 00 00 80 3F.
    Bytes& F32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    // Pads from the start of the record, not of the field, so the number of zeros depends on all
    // that was appended before: 5 bytes become 8, and 8 stay 8.
    Bytes& Align()
    {
        while (data.size() % 4)
            data.push_back(0);
        return *this;
    }
    // Length, characters without a terminator, then padding: the name F takes 4 + 1 + 3 = 8 bytes.
    Bytes& Str(const std::string& s)
    {
        U32(uint32_t(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return Align();
    }
    Bytes& Rect(float x, float y, float w, float h) { return F32(x).F32(y).F32(w).F32(h); }
};

// The record of the static font FontTest.RecordMatchesTheHandWrittenBytes writes,
// with the font size given as a float.
std::vector<uint8_t> StaticFontRecord(float fontSize)
{
    // The order of these calls is the layout of the record. Fields carry no name or tag, so one
    // value too many or too few shifts everything behind it.
    Bytes b;
    b.Str("F");
    b.U32(32).F32(1.5f).F32(18.0f).U32(2).U32(1).U32(0); // offset, kerning, spacing, char spacing, padding, case
    b.U32(0).U32(0);                                     // m_DefaultMaterial
    b.U32(1).U32(33).Rect(0.5f, 0.25f, 0.125f, -0.0625f).Rect(1, -2, 8, -10).F32(9).U8(1).Align();
    b.U32(0).U32(0);                             // m_Texture
    b.U32(1).U16(65).U16(86).F32(-1.5f);         // m_KerningValues
    b.F32(0.1f);                                 // m_PixelScale
    b.U32(3).U8('a').U8('b').U8('c').Align();    // m_FontData
    b.F32(fontSize).F32(12.5f).U32(2);           // m_FontSize, m_Ascent, m_DefaultStyle
    b.U32(1).Str("Ab");                          // m_FontNames
    b.U32(0);                                    // m_FallbackFonts
    b.U32(1);                                    // m_FontRenderingMode
    return b.data;
}

std::vector<uint8_t> Write(Font& font)
{
    DynamicArray<uint8_t> buffer;
    WriteObjectToMemory(font, buffer, 0);
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

void Read(Font& font, const std::vector<uint8_t>& bytes)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    ReadObjectFromMemory(font, buffer, 0);
}

// Mode 1 raises the asked character and mode 2 lowers it, while stored indices stay as they are:
// in mode 1 'a' finds 'A', but a stored 'a' can no longer be found. 0x0141 is cut to 0x41, 'A',
// and lowered to 'a'. 0xE9 is 233, as a signed byte 233 - 256 = -23.
TEST(FontTest, CaseConversionLooksUpTheLowByte)
{
    TextScene scene;
    struct Case
    {
        int convertCase;
        int storedIndex;
        unsigned asked;
        bool found;
    };
    const Case cases[] = {
        {1, 'A', 'a', true},    {1, 'A', 'A', true},   {1, 'a', 'a', false}, {2, 'a', 'A', true},
        {2, 'a', 0x0141, true}, // U+0141 looks up 0x41, lowered
        {0, 'a', 'A', false},   {7, 'a', 'A', false},  // other values convert nothing
        {2, -23, 0xE9, true},   // 0xE9 as a signed byte: only the map holds it
        {1, -23, 0xE9, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.convertCase << " " << c.storedIndex << " " << c.asked);
        Font* font = scene.Make<Font>();
        font->m_ConvertCase = c.convertCase;
        font->m_CharacterRects = {Entry(c.storedIndex, 7)};
        // PostLoad builds the lookup from m_CharacterRects, so the entries have to be in place
        // first.
        font->PostLoad(1);
        EXPECT_EQ(font->HasCharacterInTexture(c.asked, 0, 0), c.found);
        EXPECT_EQ(font->GetCharacterWidth(c.asked), c.found ? 7.0f : 0.0f);
    }
    Font* font = scene.Make<Font>();
    font->m_ConvertCase = 2;
    font->m_CharacterRects = {Entry(-23, 7)};
    font->PostLoad(1);
    EXPECT_EQ(font->m_CharacterMap.size(), 1u) << "a negative index lives in the map";
}

// The offset is subtracted before the lookup: ' ' is 32 - 32 = 0 and 'A' is 65 - 32 = 33. 'B'
// gives 34, for which nothing is stored.
TEST(FontTest, StartOffsetMovesGlyphIndices)
{
    TextScene scene;
    Font* font = scene.Make<Font>();
    font->m_AsciiStartOffset = 32;
    font->m_CharacterRects = {Entry(0, 5), Entry(33, 6)};
    font->PostLoad(1);
    EXPECT_EQ(font->GetGlyphIndex(' '), 0);
    EXPECT_EQ(font->m_AsciiCharacters[0].width, 5.0f);
    EXPECT_EQ(font->GetCharacterWidth(' '), 5.0f);
    EXPECT_EQ(font->GetCharacterWidth('A'), 6.0f);
    EXPECT_FALSE(font->HasCharacterInTexture('B', 0, 0)) << "an entry of width 0 is absent";
}

// An override is reported but not refused: the query still answers from the stored entry, so 'A'
// at size 20 is present and its width in style 1 is the plain 8.
TEST(FontTest, StaticFontsReportSizeAndStyleOverridesOncePerQuery)
{
    TextScene scene;
    Font* font = scene.Make<Font>();
    font->m_FontSize = 16;
    font->m_CharacterRects = {Entry('A', 8)};
    font->PostLoad(1);
    LogCapture log;
    EXPECT_TRUE(font->HasCharacterInTexture('A', 16, 0));
    EXPECT_EQ(CountMessages(log, kOverrideMessage), 0) << "the font's own size is no override";
    EXPECT_TRUE(font->HasCharacterInTexture('A', 20, 0));
    EXPECT_EQ(CountMessages(log, kOverrideMessage), 1);
    EXPECT_EQ(font->GetCharacterWidth('A', 0, 1), 8.0f);
    EXPECT_EQ(CountMessages(log, kOverrideMessage), 2);
}

// Seven fillers put the entry with index -1 at position 7, which becomes its index. In the table
// for low codes a later duplicate overwrites, so 'x' ends with 21; the map keeps the first, so 300
// stays at 10.
TEST(FontTest, StoredIndexMinusOneTakesItsPositionAndDuplicatesResolveByLookup)
{
    TextScene scene;
    Font* font = scene.Make<Font>();
    std::vector<CharacterInfo> rects;
    for (int i = 0; i < 7; ++i)
        rects.push_back(Entry(100 + i, 1));
    rects.push_back(Entry(-1, 3));     // position 7
    rects.push_back(Entry(300, 10));   // first of 300 stays in the map
    rects.push_back(Entry(300, 11));
    rects.push_back(Entry('x', 20));   // later of 'x' wins in the table
    rects.push_back(Entry('x', 21));
    font->m_CharacterRects = rects;
    font->PostLoad(1);
    EXPECT_EQ(font->m_CharacterRects[7].index, 7);
    EXPECT_EQ(font->GetCharacterWidth(7), 3.0f);
    EXPECT_EQ(font->GetCharacterWidth(300), 10.0f);
    EXPECT_EQ(font->GetCharacterWidth('x'), 21.0f);
}

// 18 * 32 / 16 = 36, and the inverse gives 32 back. Size 0 means the font's own size. A font size
// of 0 cannot be divided by, so the spacing comes back unscaled.
TEST(FontTest, LineSpacingScalesWithTheSize)
{
    TextScene scene;
    Font* font = scene.Make<Font>();
    font->m_LineSpacing = 18.0f;
    font->m_FontSize = 16;
    EXPECT_EQ(font->GetLineSpacingForSize(32), 36.0f);
    EXPECT_EQ(font->GetLineSpacingForSize(0), 18.0f);
    EXPECT_EQ(font->GetSizeForLineSpacing(36.0f), 32.0f);
    font->m_FontSize = 0;
    EXPECT_EQ(font->GetLineSpacingForSize(32), 18.0f);
}

// A negative pixel scale marks the old form. With a texture 256 pixels wide it becomes 64 / 256 =
// 0.25, and the inverse, 4, multiplies advance and line spacing: 3 becomes 12 and 2 becomes 8.
// Without a texture there is no width to divide by, and the spacing stays as it was.
TEST(FontTest, OldStyleRecordsAreScaledByTheirTexture)
{
    TextScene scene;
    Texture2D* texture = scene.Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(256, 32, 1, 0, 1));
    Font* font = scene.Make<Font>();
    font->m_Texture = PPtr<Texture>(texture);
    font->m_PixelScale = -64.0f;
    font->m_LineSpacing = 2.0f;
    font->m_CharacterRects = {Entry('A', 3)};
    font->PostLoad(1);
    EXPECT_EQ(font->m_PixelScale, 0.25f);
    EXPECT_EQ(font->m_CharacterRects[0].vert, Rectf(0, 0, 4, -4));
    EXPECT_EQ(font->m_CharacterRects[0].width, 12.0f);
    EXPECT_EQ(font->m_LineSpacing, 8.0f);

    Font* without = scene.Make<Font>();
    without->m_PixelScale = -64.0f;
    without->m_LineSpacing = 2.0f;
    without->PostLoad(1);
    EXPECT_EQ(without->m_PixelScale, 1.0f) << "no texture: scale 1";
    EXPECT_EQ(without->m_LineSpacing, 2.0f);
}

// Writing and reading are each checked against bytes put together by hand, so a mistake made the
// same way in both would still show.
TEST(FontTest, RecordMatchesTheHandWrittenBytes)
{
    TextScene scene;
    Font* font = scene.Make<Font>();
    font->SetName("F");
    font->m_AsciiStartOffset = 32;
    font->m_Kerning = 1.5f;
    font->m_LineSpacing = 18.0f;
    font->m_CharacterSpacing = 2;
    font->m_CharacterPadding = 1;
    CharacterInfo entry = Entry(33, 9);
    entry.uv = Rectf(0.5f, 0.25f, 0.125f, -0.0625f);
    entry.vert = Rectf(1, -2, 8, -10);
    entry.flipped = true;
    entry.size = 5; // not stored
    font->m_CharacterRects = {entry};
    font->m_KerningValues[{65, 86}] = -1.5f;
    font->m_FontData = {'a', 'b', 'c'};
    font->m_FontSize = 16;
    font->m_Ascent = 12.5f;
    font->m_DefaultStyle = 2;
    font->m_FontNames = {"Ab"};
    font->m_FontRenderingMode = 1;
    EXPECT_EQ(Write(*font), StaticFontRecord(16.0f));

    Font* read = scene.Make<Font>();
    Read(*read, StaticFontRecord(12.9f));
    EXPECT_EQ(read->m_FontSize, 12) << "the stored float is truncated";
    EXPECT_EQ(std::string(read->GetName()), "F");
    ASSERT_EQ(read->m_CharacterRects.size(), 1u);
    EXPECT_EQ(read->m_CharacterRects[0].index, 33);
    EXPECT_TRUE(read->m_CharacterRects[0].flipped);
    EXPECT_EQ(read->m_CharacterRects[0].vert, Rectf(1, -2, 8, -10));
    EXPECT_EQ(read->m_KerningValues.at({65, 86}), -1.5f);
    EXPECT_EQ(read->m_FontNames, std::vector<std::string>{"Ab"});
    EXPECT_EQ(read->m_FontRenderingMode, 1);
    EXPECT_EQ(read->m_DefaultStyle, 2u);
}

TEST(FontTest, DynamicFontsKeepNoStoredCharacters)
{
    TextScene scene;
    Font* font = scene.Make<Font>();
    font->SetName("F");
    font->m_ConvertCase = Font::kDynamicConvertCase;
    font->m_CharacterRects = {Entry('A', 3)};
    std::vector<uint8_t> record = Write(*font);
    Font* plain = scene.Make<Font>();
    plain->SetName("F");
    plain->m_ConvertCase = Font::kDynamicConvertCase;
    EXPECT_EQ(record, Write(*plain)) << "no characters are written";

    // A stored record that does hold characters: they are read and dropped.
    std::vector<uint8_t> stored = StaticFontRecord(16.0f);
    const uint32_t dynamic = uint32_t(Font::kDynamicConvertCase);
    // The name takes 8 bytes and the five fields before m_ConvertCase 4 each, so it starts at byte
    // 28.
    std::memcpy(&stored[8 + 20], &dynamic, 4); // m_ConvertCase after the name and five fields
    Font* read = scene.Make<Font>();
    // The reader has to step through the character array even though it drops it; the font names
    // behind it come out right only if exactly its bytes were consumed.
    Read(*read, stored);
    EXPECT_TRUE(read->IsDynamic());
    EXPECT_TRUE(read->m_CharacterRects.empty());
    EXPECT_EQ(read->m_FontNames, std::vector<std::string>{"Ab"}) << "the fields after them are read in place";
}

// HasCharacter needs no drawn glyph: a dynamic font answers yes for U+4E00 as well as for a space,
// and no for a control character such as tab.
TEST(FontTest, DynamicFontsWithoutNamesUseArialAndClaimEveryRenderableCode)
{
    TextScene scene;
    // Capture starts before PostLoad, which is where the missing names are reported and Arial is
    // filled in.
    LogCapture log;
    Font* font = scene.Make<Font>();
    font->m_ConvertCase = Font::kDynamicConvertCase;
    font->PostLoad(1);
    EXPECT_EQ(CountMessages(log, "Font does not contain font names!"), 1);
    EXPECT_EQ(font->m_FontNames, std::vector<std::string>{"Arial"});
    EXPECT_FALSE(font->HasCharacter('\t'));
    EXPECT_TRUE(font->HasCharacter(' '));
    EXPECT_TRUE(font->HasCharacter(0x4E00)) << "even when no face has it";
}
} // namespace
