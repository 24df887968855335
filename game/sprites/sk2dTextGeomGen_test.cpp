// Text geometry: slots drawn and cleared, the measurement, inline style codes
// (colours, gradients, the literal "^", malformed and cut-off codes), the line
// anchors with texel snapping, and word wrapping.
#include "game/sprites/SpriteTextTestSupport.h"
#include "game/sprites/sk2dTextGeomGen.h"

namespace sprites_test
{
using game::GeomData;
using game::sk2dTextGeomGen;
using game::sk2dTextMeshData;

class TextGeometryTest : public SpriteTextFixture
{
protected:
    void SetUp() override
    {
        SpriteTextFixture::SetUp();
        m_Font = MonoFont();
        // The fixture lives outside the collector's sight: the records and
        // buffers hang off a component, which the engine keeps.
        m_Host = Make("Host")->AddComponent<sk2dTextMesh>();
        m_Host->data->font = m_Font;
    }
    // The text through the generator into fresh buffers of the data's slots.
    int32_t Generate(const std::string& text)
    {
        const int32_t n = 4 * sk2dTextGeomGen::SlotCount(Data());
        m_Host->vertices = objrt::Array<Vector3>::New(n);
        m_Host->uvs = objrt::Array<Vector2>::New(n);
        m_Host->uv2 = objrt::Array<Vector2>::New(n);
        m_Host->colors = objrt::Array<Color32>::New(n);
        for (int32_t i = 0; i < n; ++i)
            (*Pos())[i] = Vector3(99, 99, 99);
        return sk2dTextGeomGen::SetTextMeshGeom(Pos(), Uv(), Uv2(), Colors(), 0, Geom(text));
    }
    Ref<GeomData> Geom(const std::string& text) { return sk2dTextGeomGen::Data(Data(), m_Font, S(text)); }
    Ref<sk2dTextMeshData>& Data() { return m_Host->data; }
    Ref<objrt::Array<Vector3>>& Pos() { return m_Host->vertices; }
    Ref<objrt::Array<Vector2>>& Uv() { return m_Host->uvs; }
    Ref<objrt::Array<Vector2>>& Uv2() { return m_Host->uv2; }
    Ref<objrt::Array<Color32>>& Colors() { return m_Host->colors; }
    static bool Is(Color32 c, int r, int g, int b, int a) { return c.r == r && c.g == g && c.b == b && c.a == a; }

    Ref<sk2dFontData> m_Font;
    Ref<sk2dTextMesh> m_Host;

};

TEST_F(TextGeometryTest, EmptyTextDrawsNothingAndClearsEverySlot)
{
    EXPECT_EQ(Generate(""), 0);
    for (int32_t i = 0; i < Pos()->Length(); ++i)
        EXPECT_EQ((*Pos())[i].x, 0.0f);
    const Vector2 size = sk2dTextGeomGen::GetMeshDimensionsForString(S(""), Geom(""));
    EXPECT_EQ(size.x, 0.0f);
    EXPECT_EQ(size.y, -20.0f);
}

TEST_F(TextGeometryTest, TwentyCharactersFillSixteenSlotsAndTheMeasurementStopsThere)
{
    EXPECT_EQ(Generate("abcdefghijklmnopqrst"), 16);
    EXPECT_EQ(sk2dTextGeomGen::GetMeshDimensionsForString(S("abcdefghijklmnopqrst"), Geom("")).x, 160.0f);
    // A quad: lower-left, lower-right, upper-left, upper-right, the pen moving 10.
    EXPECT_EQ((*Pos())[4].x, 10.0f);
    EXPECT_EQ((*Pos())[5].x, 20.0f);
    EXPECT_EQ((*Pos())[6].y, 20.0f); // lower anchor: the pen at y 0, the glyph 20 high
}

TEST_F(TextGeometryTest, InlineCodesColourTheFollowingQuadsAndDrawNothingThemselves)
{
    Data()->inlineStyling = true;
    struct Case
    {
        const char* text;
        int32_t drawn;
        Color32 top, bottom;
    };
    const Case cases[] = {
        {"^^", 1, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {"^cF00Ax", 1, {255, 0, 0, 170}, {255, 0, 0, 170}},
        {"^CFF000080x", 1, {255, 0, 0, 128}, {255, 0, 0, 128}},
        {"^cF0G0AB", 2, {255, 0, 255, 255}, {255, 0, 255, 255}},
        {"^gF00F00FFx", 1, {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"^gF00F00G0x", 1, {255, 0, 255, 255}, {255, 0, 255, 255}}, // a bad second colour spoils both
        {"x^qy", 3, {255, 255, 255, 255}, {255, 255, 255, 255}},   // an unknown code: "q" is a letter
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Generate(c.text), c.drawn) << c.text;
        const int32_t last = 4 * (c.drawn - 1);
        EXPECT_TRUE(Is((*Colors())[last], c.top.r, c.top.g, c.top.b, c.top.a)) << c.text;
        EXPECT_TRUE(Is((*Colors())[last + 1], c.top.r, c.top.g, c.top.b, c.top.a)) << c.text;
        EXPECT_TRUE(Is((*Colors())[last + 2], c.bottom.r, c.bottom.g, c.bottom.b, c.bottom.a)) << c.text;
        EXPECT_TRUE(Is((*Colors())[last + 3], c.bottom.r, c.bottom.g, c.bottom.b, c.bottom.a)) << c.text;
    }
}

TEST_F(TextGeometryTest, CodesCutOffByTheTextsEndReadNothingPastIt)
{
    Data()->inlineStyling = true;
    for (const char* text : {"a^c", "a^cF0", "a^CFF00", "a^gF00F", "a^G0", "a^"})
    {
        EXPECT_EQ(Generate(text), 1) << text;
        EXPECT_TRUE(sk2dTextGeomGen::GetMeshDimensionsForString(S(text), Geom(text)).x >= 10.0f) << text;
        Data()->formatting = true;
        Data()->wordWrapWidth = 5;
        EXPECT_TRUE(sk2dTextGeomGen::FormatText(Data(), m_Font, S(text))) << text;
        Data()->formatting = false;
    }
    EXPECT_EQ(sk2dTextGeomGen::HandleStyleCommand(u"cF0"), 5);
    EXPECT_TRUE(Is(sk2dTextGeomGen::S().meshTopColor, 255, 0, 255, 255));
}

TEST_F(TextGeometryTest, AGradientDigitShiftsTheGradientRowAndIsMeasuredButNotDrawn)
{
    Data()->inlineStyling = true;
    m_Font->textureGradients = true;
    m_Font->gradientCount = 4;
    EXPECT_EQ(Generate("^2x"), 1);
    for (int32_t j = 0; j < 4; ++j)
        EXPECT_EQ((*Uv2())[j].x, 0.5f);
    EXPECT_EQ(sk2dTextGeomGen::GetMeshDimensionsForString(S("^2x"), Geom("")).x, 20.0f);
}

TEST_F(TextGeometryTest, EachLineIsAnchoredByItsOwnWidth)
{
    m_Font->version = 1; // no texel snapping
    Data()->anchor = VE::TextAnchor::UpperCenter;
    EXPECT_EQ(Generate("ab\nc"), 3);
    EXPECT_EQ((*Pos())[0].x, -10.0f);
    EXPECT_EQ((*Pos())[5].x, 10.0f);
    EXPECT_EQ((*Pos())[8].x, -5.0f);
    EXPECT_EQ((*Pos())[9].x, 5.0f);
    EXPECT_EQ((*Pos())[0].y, -20.0f); // upper: the first line's pen at -L
    EXPECT_EQ((*Pos())[8].y, -40.0f);

    Data()->anchor = VE::TextAnchor::MiddleCenter;
    EXPECT_EQ(sk2dTextGeomGen::GetXAnchorForWidth(11, Geom("")), -5.5f);
    m_Font->version = 2; // snapped to whole texels
    EXPECT_EQ(sk2dTextGeomGen::GetXAnchorForWidth(11, Geom("")), -6.0f);
    Data()->anchor = VE::TextAnchor::LowerRight;
    EXPECT_EQ(sk2dTextGeomGen::GetXAnchorForWidth(11, Geom("")), -11.0f);
    EXPECT_EQ(sk2dTextGeomGen::GetYAnchorForHeight(-40, Geom("")), 20.0f);
}

TEST_F(TextGeometryTest, WordWrapBreaksAfterTheLastSpaceOrInsideAWord)
{
    Data()->formatting = true;
    Data()->wordWrapWidth = 25;
    struct Case
    {
        const char* text;
        const char* wrapped;
    };
    for (const Case& c : {Case{"aa bb", "aa \nbb"}, Case{"aaaa", "aa\naa"}, Case{"a b c d", "a \nb \nc \nd"}})
        EXPECT_EQ(ToUtf8(sk2dTextGeomGen::FormatText(Data(), m_Font, S(c.text))), c.wrapped) << c.text;
    Data()->wordWrapWidth = 0;
    EXPECT_EQ(ToUtf8(sk2dTextGeomGen::FormatText(Data(), m_Font, S("aaaa"))), "aaaa");
}

// The word-wrap formatter keeps an escaped caret escaped, so that the generator reads the
// wrapped text back as one caret and not as the start of a style code.
using EscapedCaretWrapTest = TextGeometryTest;

TEST_F(EscapedCaretWrapTest, AWrappedStyledTextKeepsBothCarets)
{
    Data()->formatting = true;
    Data()->inlineStyling = true;
    struct Case
    {
        int32_t width;
        const char* text;
        const char* wrapped;
    };
    for (const Case& c : {Case{100, "a^^b", "a^^b"}, Case{100, "^^", "^^"}, Case{35, "^^ ^^b", "^^ \n^^b"},
                          Case{25, "a^^b", "a^^\nb"}})
    {
        Data()->wordWrapWidth = c.width;
        EXPECT_EQ(ToUtf8(sk2dTextGeomGen::FormatText(Data(), m_Font, S(c.text))), c.wrapped) << c.text;
    }
    Data()->wordWrapWidth = 100;
    // Read back, the escape is one drawn caret beside the letter.
    EXPECT_EQ(Generate(ToUtf8(sk2dTextGeomGen::FormatText(Data(), m_Font, S("a^^b"))).c_str()), 3);
}

TEST_F(TextGeometryTest, IndicesMakeTwoTrianglesPerSlot)
{
    Data()->maxChars = 2;
    Ref<objrt::Array<int32_t>> indices = objrt::Array<int32_t>::New(12);
    sk2dTextGeomGen::SetTextMeshIndices(indices, 0, 0, Geom(""));
    const int32_t expected[12] = {0, 1, 3, 2, 0, 3, 4, 5, 7, 6, 4, 7};
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ((*indices)[i], expected[i]);
}
} // namespace sprites_test
