// Measuring, wrapping and printing with a bitmap font: words split at the line,
// line limits, colour tags in either case (and what is not a tag), kerning
// across a tag, alignment offsets, symbols, a font without a size, replacement
// chains (also one that loops from data) and untrusted glyph data.
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UIFont.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace widgets_test
{
using game::UIFont;
using Alignment = UIFont::Alignment;
using SymbolStyle = UIFont::SymbolStyle;
using VE::Color32;
using VE::Vector3;

class UIFontTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_Font = MakeFont(MakeMaterial("FontMat"));
    }
    Buffers Print(const char* text, Alignment a = Alignment::Left, int32_t lineWidth = 0,
                  SymbolStyle style = SymbolStyle::None, Color32 color = Color32(255, 255, 255, 255))
    {
        Buffers b;
        m_Font->Print(Str(text), color, b.verts.Get(), b.uvs.Get(), b.cols.Get(), true, style, a, lineWidth, false);
        return b;
    }
    std::string Wrap(const char* text, float width, int32_t lines = 0)
    {
        return U8(m_Font->WrapText(Str(text), width, lines, true, SymbolStyle::None));
    }

    Ref<UIFont> m_Font;
};

TEST_F(UIFontTest, WrappingSplitsLongWordsAndKeepsTheLineLimit)
{
    struct Case
    {
        const char* text;
        float width;
        int32_t lines;
        const char* wrapped;
    } cases[] = {
        // 35 pixels hold three glyphs: a longer word breaks at the glyph that does not fit.
        {"ABCDEFGH", 1.75f, 0, "ABC\nDEF\nGH"},
        // Words move to the next line whole; two lines at most, the rest dropped.
        {"AAA BBB CCC", 1.75f, 2, "AAA\nBBB "},
        {"AAA BBB CCC", 1.75f, 0, "AAA\nBBB\nCCC"},
        // One line: a line break ends the text.
        {"AB\nCD", 10.0f, 1, "AB"},
        {"AB\nCD", 10.0f, 0, "AB\nCD"},
        // Tags take no width and stay in the text.
        {"[ff0000]ABC[-]D", 1.75f, 0, "[ff0000]ABC[-]\nD"},
        // Below one pixel nothing wraps.
        {"ABCDEFGH", 0.01f, 0, "ABCDEFGH"},
        {"", 1.75f, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrap(c.text, c.width, c.lines), c.wrapped) << c.text << " / " << c.lines;
}

TEST_F(UIFontTest, ColourTagsInEitherCaseAndTextThatIsNoTag)
{
    Buffers lower = Print("[ff8000]A");
    ASSERT_EQ(lower.verts->size(), 4);
    EXPECT_EQ((*lower.cols)[0].r, 255);
    EXPECT_EQ((*lower.cols)[0].g, 128);
    EXPECT_EQ((*lower.cols)[0].b, 0);
    Buffers upper = Print("[FF8000]A[-]B");
    ASSERT_EQ(upper.verts->size(), 8);
    EXPECT_EQ((*upper.cols)[0].g, 128);
    EXPECT_EQ((*upper.cols)[4].g, 255);
    // Not hexadecimal: all nine characters are drawn.
    EXPECT_EQ(Print("[GG8000]A").verts->size(), 36);
    // An unterminated tag is text too.
    EXPECT_EQ(Print("[ff80").verts->size(), 20);
}

TEST_F(UIFontTest, ATagMidWordKeepsTheKerningAndTakesNoWidth)
{
    Buffers b = Print("A[ff0000]V");
    ASSERT_EQ(b.verts->size(), 8);
    // V's left edge: pen 10, kerning -2 after A, offset 1.
    EXPECT_FLOAT_EQ((*b.verts)[6].x, 9.0f / 20.0f);
    EXPECT_FLOAT_EQ(m_Font->CalculatePrintedSize(Str("A[ff0000]V"), true, SymbolStyle::None).x, 18.0f / 20.0f);
    EXPECT_FLOAT_EQ(m_Font->CalculatePrintedSize(Str("AV\nA"), false, SymbolStyle::None).y, 2.0f);
}

TEST_F(UIFontTest, AlignmentShiftsByTheRoundedGapOverTheSize)
{
    const float left = (*Print("AB").verts)[0].x;
    EXPECT_FLOAT_EQ(left, 9.0f / 20.0f);
    // A 20-pixel line: 30 pixels short of 50, 31 short of 51 (half is 15.5, rounded 16).
    EXPECT_FLOAT_EQ((*Print("AB", Alignment::Right, 50).verts)[0].x, left + 30.0f / 20.0f);
    EXPECT_FLOAT_EQ((*Print("AB", Alignment::Center, 51).verts)[0].x, left + 16.0f / 20.0f);
    // Each line on its own; a line wider than the width is not moved left.
    Buffers two = Print("AB\nABCDEF", Alignment::Right, 50);
    EXPECT_FLOAT_EQ((*two.verts)[0].x, left + 30.0f / 20.0f);
    EXPECT_FLOAT_EQ((*two.verts)[8].x, left);
}

TEST_F(UIFontTest, ASymbolIsDrawnAsItsPicture)
{
    Buffers b = Print("x{C}", Alignment::Left, 0, SymbolStyle::Uncolored, Color32(255, 0, 0, 128));
    ASSERT_EQ(b.verts->size(), 8);
    EXPECT_FLOAT_EQ((*b.verts)[4].x, 0.5f + 12.0f / 20.0f); // right edge
    EXPECT_FLOAT_EQ((*b.verts)[5].y, -12.0f / 20.0f);       // bottom edge
    EXPECT_FLOAT_EQ((*b.uvs)[6].x, 200.0f / 256.0f);
    EXPECT_FLOAT_EQ((*b.uvs)[4].y, 1.0f - 100.0f / 128.0f);
    EXPECT_EQ((*b.cols)[4].r, 255);
    EXPECT_EQ((*b.cols)[4].g, 255);
    EXPECT_EQ((*b.cols)[4].a, 128);
    // Symbols off: the sequence is three glyphs.
    EXPECT_EQ(Print("x{C}").verts->size(), 16);
}

TEST_F(UIFontTest, AFontWithoutASizeWrapsNothingAndPrintsAtScaleOne)
{
    Ref<UIFont> font = MakeFont(MakeMaterial("Zero"), 0, "Zero");
    EXPECT_EQ(U8(font->WrapText(Str("ABC DEF"), 1.0f, 0)), "ABC DEF");
    Buffers b;
    font->Print(Str("AB"), Color32(255, 255, 255, 255), b.verts.Get(), b.uvs.Get(), b.cols.Get(), false,
                SymbolStyle::None, Alignment::Right, 100, false);
    ASSERT_EQ(b.verts->size(), 8);
    EXPECT_FLOAT_EQ((*b.verts)[2].x, 1.0f); // no alignment, one unit a pixel
}

TEST_F(UIFontTest, PackedGlyphsAndInvalidFonts)
{
    m_Font->mFont->GetGlyph('A')->channel = 4;
    Buffers b = Print("A");
    EXPECT_EQ((*b.cols)[0].r, 255);
    EXPECT_EQ((*b.cols)[0].g, Color32(VE::Color(0.49f, 0.49f, 0.49f, 0.49f)).g);

    vanta::test::LogCapture log;
    Ref<UIFont> empty = objrt::New<VE::GameObject>(Str("Empty"))->AddComponent<UIFont>();
    Buffers none;
    empty->Print(Str("A"), Color32(255, 255, 255, 255), none.verts.Get(), none.uvs.Get(), none.cols.Get(), true,
                 SymbolStyle::None, Alignment::Left, 0, false);
    EXPECT_EQ(none.verts->size(), 0);
    EXPECT_EQ(FirstLines(log, "Attempting to print using an invalid font!"), 1);
    EXPECT_EQ(empty->CalculatePrintedSize(Str("A"), false, SymbolStyle::None).x, 0.0f);
}

TEST_F(UIFontTest, UntrustedGlyphsPrintWithoutFault)
{
    Ref<game::BMGlyph> g = m_Font->mFont->GetGlyph('B');
    g->width = -50;
    g->height = std::numeric_limits<int32_t>::min();
    g->advance = std::numeric_limits<int32_t>::max();
    g->x = 100000;
    m_Font->mFont->GetGlyph('C')->SetKerning('B', std::numeric_limits<int32_t>::max());
    m_Font->mFont->set_texWidth(0);
    Buffers b = Print("ABCABC\n[ff", Alignment::Center, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(b.verts->size(), 36);
    EXPECT_FALSE(Wrap("ABC ABC ABC", 1.0f, 2).empty());
    m_Font->CalculatePrintedSize(Str("ABCABC"), true, SymbolStyle::Colored);
    m_Font->GetEndOfLineThatFits(Str("ABCABC"), 2.0f, true, SymbolStyle::Colored);
}

TEST_F(UIFontTest, ReplacementChainsForwardAndNeverLoop)
{
    Ref<UIFont> other = MakeFont(MakeMaterial("Other"), 32, "Other");
    m_Font->set_replacement(other);
    EXPECT_EQ(m_Font->get_size(), 32);
    EXPECT_TRUE(UIFont::CheckIfRelated(other, m_Font));
    // A font that points back has its link cleared first.
    other->set_replacement(m_Font);
    EXPECT_FALSE(m_Font->get_replacement());
    EXPECT_EQ(other->get_size(), 20);
    // A loop written by data counts as no replacement: each font answers for itself.
    m_Font->mReplacement = other;
    other->mReplacement = m_Font;
    EXPECT_EQ(m_Font->get_size(), 20);
    EXPECT_EQ(other->get_size(), 32);
    other->CalculatePrintedSize(Str("AB"), false, SymbolStyle::None);
    m_Font->MarkAsDirty();
    EXPECT_TRUE(m_Font->References(other));
    m_Font->mReplacement = nullptr;
    other->mReplacement = nullptr;
}

TEST_F(UIFontTest, TheTailThatFits)
{
    EXPECT_EQ(U8(m_Font->GetEndOfLineThatFits(Str("ABCDE"), 10.0f, false, SymbolStyle::None)), "ABCDE");
    EXPECT_EQ(U8(m_Font->GetEndOfLineThatFits(Str("ABCDE"), 1.75f, false, SymbolStyle::None)), "CDE");
}
}
