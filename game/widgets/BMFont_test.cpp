// Glyph tables and the text-asset line reader: the older layout converted on
// first use, glyph lookup and creation, kerning pairs (also an odd list from
// data), trimming, symbol matching, and lines and "key = value" pairs read
// from bytes. (The widget fixture: the first player of the test program
// registers the classes every later widget test needs.)
#include "game/widgets/BMFont.h"
#include "game/widgets/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace widgets_test
{
using game::BMFont;
using game::BMGlyph;
using game::ByteReader;

class BMFontTest : public WidgetFixture
{
protected:
    static Ref<objrt::Array<uint8_t>> Bytes(const std::string& text)
    {
        Ref<objrt::Array<uint8_t>> a = objrt::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
        // An empty text leaves nothing to copy, so the data pointer is not touched.
        if (!text.empty())
            std::memcpy(a->Data(), text.data(), text.size());
        return a;
    }
};

TEST_F(BMFontTest, TheOlderGlyphArrayConvertsOnceKeepingPositionsAsCodes)
{
    Ref<BMFont> font = objrt::New<BMFont>();
    // Of the 70 slots only 65 and 66 are filled; the other 68 stay null and must not turn into
    // glyphs.
    font->mGlyphs = objrt::Array<Ref<BMGlyph>>::New(70);
    Ref<BMGlyph> a = objrt::New<BMGlyph>();
    a->advance = 7;
    Ref<BMGlyph> b = objrt::New<BMGlyph>();
    (*font->mGlyphs)[65] = a;
    (*font->mGlyphs)[66] = b;
    // This call does the conversion, so the checks below depend on it coming first.
    EXPECT_TRUE(font->get_isValid());
    EXPECT_FALSE(font->mGlyphs);
    EXPECT_EQ(font->get_glyphCount(), 2);
    EXPECT_EQ(a->index, 65);
    EXPECT_EQ(font->GetGlyph(65).Get(), a.Get());
    EXPECT_EQ(font->GetGlyph(66).Get(), b.Get());
    EXPECT_FALSE(font->GetGlyph(67));
    // A second check finds nothing left to convert and keeps the glyphs.
    EXPECT_FALSE(font->LegacyCheck());
    EXPECT_EQ(font->get_glyphCount(), 2);
}

TEST_F(BMFontTest, AMissingGlyphIsCreatedOnce)
{
    Ref<BMFont> font = objrt::New<BMFont>();
    EXPECT_FALSE(font->get_isValid());
    Ref<BMGlyph> first = font->GetGlyph(65, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->index, 65);
    // The second request must find the glyph made by the first, which the count of 1 confirms.
    EXPECT_EQ(font->GetGlyph(65, true).Get(), first.Get());
    EXPECT_EQ(font->get_glyphCount(), 1);
    EXPECT_FALSE(font->GetGlyph(66));
}

TEST_F(BMFontTest, KerningPairsAndTrimming)
{
    Ref<BMGlyph> g = objrt::New<BMGlyph>();
    EXPECT_EQ(g->GetKerning(65), 0);
    g->SetKerning(86, -2);
    g->SetKerning(65, -3);
    g->SetKerning(86, -4);
    EXPECT_EQ(g->GetKerning(65), -3);
    EXPECT_EQ(g->GetKerning(86), -4);
    EXPECT_EQ(g->GetKerning(66), 0);
    // Three calls leave four values, two pairs, because the second call for 86 replaced its
    // amount.
    EXPECT_EQ(g->kerning->get_Count(), 4);
    // From data: an odd list's unpaired last value is no pair.
    g->kerning->Add(70);
    EXPECT_EQ(g->GetKerning(70), 0);

    Ref<BMGlyph> t = objrt::New<BMGlyph>();
    t->x = -2;
    t->y = 3;
    t->width = 6;
    t->height = 9;
    t->offsetX = 5;
    // On the left 2 pixels go, so x moves from -2 to 0 and offsetX from 5 to 7. At the bottom 3 +
    // 9 = 12 passes 10 by 2, so only the height shrinks.
    t->Trim(0, 0, 10, 10);
    EXPECT_EQ(t->x, 0);
    EXPECT_EQ(t->width, 4);
    EXPECT_EQ(t->offsetX, 7);
    EXPECT_EQ(t->y, 3);
    EXPECT_EQ(t->height, 7);
}

TEST_F(BMFontTest, AnEarlierShortSymbolWinsOverALaterLongOne)
{
    Ref<BMFont> font = objrt::New<BMFont>();
    Ref<game::BMSymbol> shortSym = font->GetSymbol(Str(":)"), true);
    Ref<game::BMSymbol> longSym = font->GetSymbol(Str(":))"), true);
    EXPECT_EQ(font->GetSymbol(Str(":)"), false).Get(), shortSym.Get());
    // From offset 1 both sequences match the text, so only the order of creation decides.
    EXPECT_EQ(font->MatchSymbol(Str("a:))"), 1, 4).Get(), shortSym.Get());
    // One character remains after the offset, fewer than either symbol needs.
    EXPECT_FALSE(font->MatchSymbol(Str("a:"), 1, 2));
    EXPECT_EQ(longSym->get_length(), 3);
    // An empty symbol can be created, but matching must pass over it.
    font->GetSymbol(Str(""), true);
    EXPECT_FALSE(font->MatchSymbol(Str("x"), 0, 1));
    EXPECT_EQ(BMFont::GetArraySize(300000), 0);
    EXPECT_EQ(BMFont::GetArraySize(255), 256);
    EXPECT_EQ(BMFont::GetArraySize(256), 65536);
}

TEST_F(BMFontTest, LinesSkipLeadingControlBytesAndNeverComeOutEmpty)
{
    // The leading line ends yield no lines. After "abc" the reader stops at the carriage return,
    // and the next call skips the line feed and the tab before "def".
    Ref<ByteReader> r = objrt::New<ByteReader>(Bytes("\r\n\r\nabc\r\n\tdef"));
    EXPECT_EQ(U8(r->ReadLine()), "abc");
    EXPECT_EQ(U8(r->ReadLine()), "def");
    EXPECT_FALSE(r->ReadLine());
    EXPECT_FALSE(r->get_canRead());
    // The null is given a type because both constructors take a reference, and a bare nullptr
    // would not tell them apart.
    Ref<ByteReader> none = objrt::New<ByteReader>(Ref<objrt::Array<uint8_t>>());
    EXPECT_FALSE(none->get_canRead());
    EXPECT_FALSE(none->ReadLine());
}

TEST_F(BMFontTest, ADictionaryTrimsPairsSkipsOtherLinesAndALaterKeyWins)
{
    // Three lines drop out: "C alone" has no equals sign, "=x" no key and "D=" no value. A appears
    // twice, so two entries remain.
    Ref<ByteReader> r = objrt::New<ByteReader>(Bytes("A = 1\nB=  two words  \nC alone\n=x\nD=\nA=3\n"));
    Ref<ByteReader::Map> d = r->ReadDictionary();
    EXPECT_EQ(d->get_Count(), 2);
    EXPECT_EQ(U8(d->get_Item(Str("A"))), "3");
    EXPECT_EQ(U8(d->get_Item(Str("B"))), "two words");
    EXPECT_FALSE(d->ContainsKey(Str("C alone")));
    EXPECT_FALSE(d->ContainsKey(Str("D")));
}
}
