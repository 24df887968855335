// Text layout with a static font of known metrics (TextScene::MakeStaticFont): space 5,
// most characters 10, line height 16.
#include "runtime/text/TextLayout.h"
#include "runtime/text/TextTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace text_test;

// One laid-out text with its vertex array.
struct Laid
{
    std::vector<UIVertex> vertices;
    std::unique_ptr<TextLayout> layout;
    bool prepared = false;
    bool ran = false;

    Vector2f Vertex(size_t i) const { return Vector2f(vertices[i].position.x, vertices[i].position.y); }
    Vector2f Cursor(size_t i) const { return layout->GetCursorPositions()[i]; }
};

class TextLayoutTest : public ::testing::Test
{
protected:
    TextLayoutSettings Settings(const std::string& utf8)
    {
        TextLayoutSettings settings;
        settings.text = UTF16String(utf8);
        settings.font = font;
        settings.availableHeight = 1e30f;
        return settings;
    }
    static std::unique_ptr<Laid> Run(const TextLayoutSettings& settings)
    {
        auto laid = std::make_unique<Laid>();
        laid->vertices.assign(settings.text.length() * 4 + 4, UIVertex{});
        laid->layout = std::make_unique<TextLayout>(settings, laid->vertices);
        laid->prepared = laid->layout->Prepare();
        laid->ran = laid->layout->Run();
        return laid;
    }
    std::unique_ptr<Laid> Run(const std::string& utf8) { return Run(Settings(utf8)); }

    TextScene scene;
    Font* font = scene.MakeStaticFont();
};

TEST_F(TextLayoutTest, EmptyTextIsOneEmptyQuadAndOneLine)
{
    auto laid = Run("");
    EXPECT_TRUE(laid->prepared);
    EXPECT_TRUE(laid->ran);
    EXPECT_EQ(laid->layout->GetCharacterCount(), 0);
    for (size_t v = 0; v < 4; ++v)
        EXPECT_EQ(laid->Vertex(v), Vector2f(0, 0));
    ASSERT_EQ(laid->layout->GetCursorPositions().size(), 1u);
    EXPECT_EQ(laid->Cursor(0), Vector2f(0, 0));
    EXPECT_EQ(laid->layout->GetLineStarts(), (std::vector<int>{0}));
    EXPECT_EQ(laid->layout->GetLineHeights(), (std::vector<float>{16.0f}));
    EXPECT_EQ(laid->layout->GetTotalHeight(), 16.0f);
    EXPECT_TRUE(laid->layout->GetIndices(0).empty());
}

TEST_F(TextLayoutTest, GlyphQuadsIndicesAndTextureCoordinates)
{
    auto laid = Run("ab");
    const TextLayout& layout = *laid->layout;
    // 'b' sits at the pen 10: top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(laid->Vertex(4), Vector2f(10, 0));
    EXPECT_EQ(laid->Vertex(5), Vector2f(20, 0));
    EXPECT_EQ(laid->Vertex(6), Vector2f(20, 16));
    EXPECT_EQ(laid->Vertex(7), Vector2f(10, 16));
    const float u = float('b') / 256.0f;
    EXPECT_EQ(laid->vertices[4].uv0, Vector2f(u, 1.0f));
    EXPECT_EQ(laid->vertices[6].uv0, Vector2f(u + 1.0f / 256.0f, 0.5f));
    EXPECT_EQ(layout.GetIndices(0), (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    EXPECT_EQ(layout.GetAdvances()[1], 10.0f);
    EXPECT_EQ(laid->Cursor(2), Vector2f(20, 0));
    EXPECT_EQ(layout.GetBounds(), Rectf(0, 0, 20, 16));
}

TEST_F(TextLayoutTest, LineBreaksStartLinesAndATrailingBreakAddsAnEmptyLine)
{
    auto laid = Run("ab\ncd\n");
    EXPECT_EQ(laid->layout->GetLineStarts(), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(laid->layout->GetTotalHeight(), 48.0f);
    EXPECT_EQ(laid->Vertex(12), Vector2f(0, 16)); // 'c'
    EXPECT_EQ(laid->Cursor(6), Vector2f(0, 32));
}

TEST_F(TextLayoutTest, WrappingBreaksWordsAndLongWords)
{
    {
        // The long word breaks before the first character past the width.
        TextLayoutSettings settings = Settings("abcdefgh");
        settings.wrapWidth = 35.0f;
        auto laid = Run(settings);
        EXPECT_EQ(laid->layout->GetLineStarts(), (std::vector<int>{0, 3, 6}));
        EXPECT_EQ(laid->Vertex(12), Vector2f(0, 16)); // 'd' starts the second line
        EXPECT_EQ(laid->Cursor(3), Vector2f(0, 16));
        EXPECT_EQ(laid->layout->GetWidestLine(), 30.0f);
    }
    {
        // A word moves down whole; the space stays on the first line.
        TextLayoutSettings settings = Settings("ab cd");
        settings.wrapWidth = 40.0f;
        auto laid = Run(settings);
        EXPECT_EQ(laid->layout->GetLineStarts(), (std::vector<int>{0, 3}));
        EXPECT_EQ(laid->Vertex(12), Vector2f(0, 16));
        EXPECT_EQ(laid->Vertex(16), Vector2f(10, 16));
    }
    {
        // A character wider than the width stands alone on its line, without an empty
        // line above it.
        TextLayoutSettings settings = Settings("Wa");
        settings.wrapWidth = 5.0f;
        auto laid = Run(settings);
        EXPECT_EQ(laid->layout->GetLineStarts(), (std::vector<int>{0, 1}));
        EXPECT_EQ(laid->Vertex(0), Vector2f(0, 0));
        EXPECT_EQ(laid->Vertex(4), Vector2f(0, 16));
    }
}

TEST_F(TextLayoutTest, TrailingSpacesAreOutsideTheAlignmentWidth)
{
    struct Case
    {
        const char* text;
        int alignment;
        float wrapWidth;
        float firstX; // of 'a'
        float widest;
    };
    const Case cases[] = {
        {"ab  ", kAlignRight, 0.0f, -20.0f, 20.0f},
        {"ab  ", kAlignCenter, 0.0f, -10.0f, 20.0f},
        // Wrapped: the first line aligns on "ab"; its widest counts up to the moved word.
        {"ab  cd", kAlignRight, 45.0f, -20.0f, 30.0f},
        {"ab  cd", kAlignCenter, 45.0f, -10.0f, 30.0f},
    };
    for (const Case& c : cases)
    {
        TextLayoutSettings settings = Settings(c.text);
        settings.alignment = c.alignment;
        settings.wrapWidth = c.wrapWidth;
        auto laid = Run(settings);
        EXPECT_EQ(laid->Vertex(0).x, c.firstX) << c.text << " " << c.alignment;
        EXPECT_EQ(laid->layout->GetWidestLine(), c.widest) << c.text << " " << c.alignment;
    }
}

TEST_F(TextLayoutTest, CentreShiftsByExactlyHalfUnlessPixelCorrect)
{
    TextLayoutSettings settings = Settings("a!"); // 17 wide
    settings.alignment = kAlignCenter;
    auto exact = Run(settings);
    EXPECT_EQ(exact->Vertex(0).x, -8.5f);
    EXPECT_EQ(exact->layout->GetBounds(), Rectf(-8.5f, 0, 17, 16));
    settings.pixelCorrect = true;
    auto rounded = Run(settings);
    EXPECT_EQ(rounded->Vertex(0).x, -8.0f);
    EXPECT_EQ(rounded->layout->GetBounds(), Rectf(-9.0f, 0, 17, 16));
}

TEST_F(TextLayoutTest, PixelCorrectRoundsAdvances)
{
    TextLayoutSettings settings = Settings("..a");
    auto plain = Run(settings);
    EXPECT_EQ(plain->Vertex(8).x, 5.0f);
    settings.pixelCorrect = true;
    auto rounded = Run(settings);
    EXPECT_EQ(rounded->layout->GetAdvances()[0], 3.0f);
    EXPECT_EQ(rounded->Vertex(8).x, 6.0f);
}

TEST_F(TextLayoutTest, TabsStopEverySpaceWidthsAndEndTheLinePastTheWrapWidth)
{
    {
        // Tab size 4 with a space of 5: stops every 20; a tab at 20 goes to 40.
        TextLayoutSettings settings = Settings("a\tb\t\tc");
        settings.tabSize = 4;
        auto laid = Run(settings);
        EXPECT_EQ(laid->Cursor(2), Vector2f(20, 0));
        EXPECT_EQ(laid->Vertex(8), Vector2f(20, 0)); // 'b'
        EXPECT_EQ(laid->Cursor(4), Vector2f(40, 0));
        EXPECT_EQ(laid->Cursor(5), Vector2f(60, 0));
    }
    {
        TextLayoutSettings settings = Settings("ab\tc");
        settings.tabSize = 4;
        settings.wrapWidth = 30.0f;
        auto laid = Run(settings);
        EXPECT_EQ(laid->layout->GetLineStarts(), (std::vector<int>{0, 3}));
        EXPECT_EQ(laid->Vertex(12), Vector2f(0, 16));
    }
    {
        // Tab size 0: no stops, the tab takes no room.
        TextLayoutSettings settings = Settings("a\tb");
        settings.tabSize = 0;
        auto laid = Run(settings);
        EXPECT_EQ(laid->Vertex(8), Vector2f(10, 0));
    }
}

TEST_F(TextLayoutTest, MarkupCharactersKeepTheirIndicesAndEmptyQuads)
{
    vanta::test::LogCapture log; // bold on a static font is reported by the font
    auto laid = Run("<b>a</b>");
    EXPECT_EQ(laid->layout->GetCharacterCount(), 8);
    EXPECT_EQ(laid->layout->GetIndices(0), (std::vector<uint16_t>{13, 14, 12, 14, 15, 12}));
    for (size_t v = 0; v < 12; ++v)
        EXPECT_EQ(laid->Vertex(v), Vector2f(0, 0));
    EXPECT_EQ(laid->Vertex(13), Vector2f(10, 0));
    EXPECT_EQ(laid->Cursor(8), Vector2f(10, 0));

    TextLayoutSettings plain = Settings("<b>a</b>");
    plain.richText = false;
    EXPECT_EQ(Run(plain)->Vertex(12), Vector2f(30, 0));
}

TEST_F(TextLayoutTest, SizeMarkupBecomesPixelSizes)
{
    vanta::test::LogCapture log;
    TextLayoutSettings settings = Settings("<size=0>a</size><size=10>b</size>");
    settings.scale = 2.0f;
    auto laid = Run(settings);
    const auto& changes = laid->layout->GetFormatChanges();
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].size, 32); // 0: the pixel size times the scale
    EXPECT_EQ(changes[2].size, 20);
    // The base line height is that of the smaller of the pixel size and the smallest
    // markup size; the line rises to its largest character's (16 x 32 / 16).
    EXPECT_EQ(laid->layout->GetBaseLineHeight(), 16.0f);
    EXPECT_EQ(laid->layout->GetLineHeights(), (std::vector<float>{32.0f}));
}

TEST_F(TextLayoutTest, MaterialsAboveSevenWarnAndUseTheFirst)
{
    vanta::test::LogCapture log;
    auto laid = Run("<material=2>a</material><material=9>b</material>");
    EXPECT_EQ(laid->layout->GetMaterialCount(), 3);
    EXPECT_EQ(laid->layout->GetIndices(2).size(), 6u);
    EXPECT_EQ(laid->layout->GetIndices(0).size(), 6u);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Only 8 materials are allowed per TextMesh.");
    EXPECT_EQ(log.Messages()[0].mode, kLogScriptingWarning);
}

TEST_F(TextLayoutTest, AnInlineImageTakesTheQuadOfItsTagsLastCharacter)
{
    auto laid = Run("<quad>b");
    // Height: the ascent at the font's own size (12), square image.
    EXPECT_EQ(laid->Vertex(20), Vector2f(0, 0));
    EXPECT_EQ(laid->Vertex(22), Vector2f(12, 12));
    EXPECT_EQ(laid->vertices[20].uv0, Vector2f(0, 1));
    EXPECT_EQ(laid->layout->GetIndices(0).front(), 21);
    EXPECT_EQ(laid->Vertex(24), Vector2f(12, 0)); // 'b' after it
}

TEST_F(TextLayoutTest, KerningMatchesWholeCodeUnits)
{
    EXPECT_EQ(Run("AV")->Vertex(4).x, 8.0f);
    EXPECT_EQ(Run("\xC5\x81V")->Vertex(4).x, 10.0f); // U+0141 shares the low byte of 'A'
    EXPECT_EQ(Run("A V")->Vertex(8).x, 13.0f);       // a space leaves the previous character in place

    // Scaled by the pixel size over the font's size (the static font draws its own size).
    vanta::test::LogCapture log;
    TextLayoutSettings sized = Settings("AV");
    sized.size = 32;
    EXPECT_EQ(Run(sized)->Vertex(4).x, 6.0f);
    sized.size = 24;
    sized.pixelCorrect = true;
    EXPECT_EQ(Run(sized)->Vertex(4).x, 7.0f); // -3 exactly
    sized.size = 20;
    EXPECT_EQ(Run(sized)->Vertex(4).x, 8.0f); // -2.5 rounds to -2
}

TEST_F(TextLayoutTest, ASurrogatePairIsTwoCharacters)
{
    auto laid = Run("\xF0\x9F\x98\x80!");
    EXPECT_EQ(laid->layout->GetCharacterCount(), 3);
    EXPECT_EQ(laid->Cursor(1), Vector2f(6, 0));
    EXPECT_EQ(laid->Cursor(2), Vector2f(14, 0));
    EXPECT_EQ(laid->layout->GetIndices(0).size(), 18u);
}

TEST_F(TextLayoutTest, TextTallerThanTheHeightStopsUnlessOverflowIsAllowed)
{
    TextLayoutSettings settings = Settings("ab\ncd\nef");
    settings.availableHeight = 40.0f;
    auto stopped = Run(settings);
    EXPECT_TRUE(stopped->prepared);
    EXPECT_FALSE(stopped->ran);
    EXPECT_EQ(stopped->layout->GetLineStarts(), (std::vector<int>{0, 3}));

    settings.allowOverflow = true;
    auto overflowing = Run(settings);
    EXPECT_FALSE(overflowing->ran);
    EXPECT_EQ(overflowing->layout->GetLineStarts(), (std::vector<int>{0, 3, 6}));

    // A wrap that would not fit takes the character back: nothing draws past the width.
    TextLayoutSettings wrapped = Settings("abc");
    wrapped.wrapWidth = 25.0f;
    wrapped.availableHeight = 20.0f;
    auto taken = Run(wrapped);
    EXPECT_FALSE(taken->ran);
    EXPECT_EQ(taken->layout->GetIndices(0).size(), 12u);
    EXPECT_EQ(taken->layout->GetLineStarts(), (std::vector<int>{0}));
}

TEST_F(TextLayoutTest, TheCharacterCountIsCappedSoIndicesFitSixteenBits)
{
    const std::string text(20000, 'a');
    auto laid = Run(text);
    EXPECT_EQ(laid->layout->GetCharacterCount(), kMaxLayoutCharacters);
    EXPECT_EQ(laid->layout->GetCursorPositions().size(), size_t(kMaxLayoutCharacters) + 1);
    EXPECT_EQ(laid->layout->GetIndices(0).back(), uint16_t(4 * (kMaxLayoutCharacters - 1)));
    // A vertex array smaller than the text lays out what it holds.
    TextLayoutSettings settings = Settings("abcdef");
    std::vector<UIVertex> vertices(12);
    TextLayout small(settings, vertices);
    small.Prepare();
    small.Run();
    EXPECT_EQ(small.GetCharacterCount(), 2);
}
} // namespace

namespace
{
TEST_F(TextLayoutTest, TallerLinesShiftTheirGlyphsOntoTheirBaseline)
{
    vanta::test::LogCapture log; // size markup on a static font is reported by the font
    // Static font: the line's excess over the base line height.
    auto laid = Run("a<size=32>b</size>\nc");
    EXPECT_EQ(laid->layout->GetLineHeights(), (std::vector<float>{32.0f, 16.0f}));
    EXPECT_EQ(laid->Vertex(0), Vector2f(0, 16));
    EXPECT_EQ(laid->Vertex(4 * 19), Vector2f(0, 32)); // 'c' on the second line, unshifted

    // Dynamic font: glyphs are measured from the ascent at the font's own size, so a
    // line at twice the size moves down by one ascent.
    Font* dynamic = scene.MakeDynamicFont(16);
    TextLayoutSettings settings = Settings("a<size=32>a</size>");
    settings.font = dynamic;
    auto twice = Run(settings);
    const float lineHeight = twice->layout->GetLineHeights()[0];
    EXPECT_EQ(lineHeight, dynamic->GetLineSpacingForSize(32));
    const float shift = (dynamic->GetSizeForLineSpacing(lineHeight) / 16.0f - 1.0f) * dynamic->m_Ascent;
    EXPECT_NEAR(shift, dynamic->m_Ascent, 0.01f);
    Rectf vert, uv;
    bool flipped;
    dynamic->GetCharacterRenderInfo('a', 16, 0, vert, uv, flipped);
    EXPECT_FLOAT_EQ(twice->Vertex(0).y, shift - vert.y);
}
} // namespace
