// The toolkit's math and the colour markup of label text, in exact single
// precision where the results are defined exactly.
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"

#include "objrt/exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace widgets_test
{
using game::WidgetMath;
using game::WidgetTools;
using objrt::Ref;
using System::String;
using VantaEngine::Color;
using VantaEngine::Rect;
using VantaEngine::Vector2;
using VantaEngine::Vector3;

// A null string becomes a visible marker, so a failed comparison tells it from an empty one and
// nothing is dereferenced.
std::string Utf8(const Ref<String>& s)
{
    return s ? s->ToUtf8() : std::string("<null>");
}

// Compares exactly, so expected values must be ones the float arithmetic reaches without error.
void ExpectRect(const Rect& r, float x, float y, float w, float h)
{
    EXPECT_EQ(r.get_x(), x);
    EXPECT_EQ(r.get_y(), y);
    EXPECT_EQ(r.get_width(), w);
    EXPECT_EQ(r.get_height(), h);
}

TEST(WidgetMathTest, IndicesAndAngles)
{
    struct IndexCase
    {
        int32_t val, max, repeat, clamp;
    };
    // Covers negatives, exact multiples, an empty range and the smallest int, whose remainder must
    // be taken before max is added.
    for (const IndexCase& c : {IndexCase{-1, 5, 4, 0}, IndexCase{12, 5, 2, 4}, IndexCase{3, 0, 0, -1},
                               IndexCase{7, 5, 2, 4}, IndexCase{-3, 5, 2, 0}, IndexCase{-5, 5, 0, 0},
                               IndexCase{INT32_MIN, 7, ((INT32_MIN % 7) + 7) % 7, 0}})
    {
        EXPECT_EQ(WidgetMath::RepeatIndex(c.val, c.max), c.repeat) << c.val << " " << c.max;
        EXPECT_EQ(WidgetMath::ClampIndex(c.val, c.max), c.clamp) << c.val << " " << c.max;
    }
    // An empty range clamps to -1, so callers must check for it before indexing.
    EXPECT_EQ(WidgetMath::ClampIndex(0, 0), -1);

    // One turn is taken off 540, and the loop stops at 180 because that end belongs to the range.
    EXPECT_EQ(WidgetMath::WrapAngle(540.0f), 180.0f);
    EXPECT_EQ(WidgetMath::WrapAngle(-190.0f), 170.0f);
    EXPECT_EQ(WidgetMath::WrapAngle(180.0f), 180.0f);
    EXPECT_EQ(WidgetMath::WrapAngle(-180.0f), -180.0f);
    // Values the loops could never bring into range end (reduced first).
    EXPECT_LE(std::fabs(WidgetMath::WrapAngle(3.0e30f)), 180.0f);
    // Infinity comes back unchanged instead of looping forever.
    EXPECT_TRUE(std::isinf(WidgetMath::WrapAngle(INFINITY)));
    EXPECT_EQ(WidgetMath::Wrap01(1.25f), 0.25f);
    EXPECT_EQ(WidgetMath::Wrap01(-0.25f), 0.75f);
    EXPECT_EQ(WidgetMath::RotateTowards(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_EQ(WidgetMath::RotateTowards(0.0f, 3.0f, 5.0f), 3.0f);
    // The difference 340 wraps to -20 and is cut to -5, so the turn goes down through 0.
    EXPECT_EQ(WidgetMath::RotateTowards(10.0f, 350.0f, 5.0f), 5.0f);
    // A factor beyond 1 extrapolates: 1 * -1 + 3 * 2 is 5.
    EXPECT_EQ(WidgetMath::Lerp(1.0f, 3.0f, 2.0f), 5.0f);
}

TEST(WidgetMathTest, HexadecimalAndPackedColours)
{
    EXPECT_EQ(WidgetMath::HexToDecimal(u'7'), 7);
    EXPECT_EQ(WidgetMath::HexToDecimal(u'b'), 11);
    EXPECT_EQ(WidgetMath::HexToDecimal(u'E'), 14);
    // Non-digits cannot be told from 'f' by the result, so a caller that cares must check the
    // character first.
    EXPECT_EQ(WidgetMath::HexToDecimal(u'g'), 15);
    EXPECT_EQ(WidgetMath::HexToDecimal(u'#'), 15);
    EXPECT_EQ(WidgetMath::DecimalToHexChar(16), u'F');
    EXPECT_EQ(WidgetMath::DecimalToHexChar(11), u'B');
    EXPECT_EQ(WidgetMath::DecimalToHexChar(3), u'3');
    EXPECT_EQ(Utf8(WidgetMath::DecimalToHex(4779)), "0012AB");
    EXPECT_EQ(Utf8(WidgetMath::DecimalToHex(-1)), "FFFFFF");
    // The seventh digit lies above the low 24 bits and is dropped.
    EXPECT_EQ(Utf8(WidgetMath::DecimalToHex(0x1ABCDEF)), "ABCDEF");

    EXPECT_EQ(WidgetMath::ColorToInt(Color(1, 1, 1, 1)), -1);
    // Red and alpha are full here, which also covers a packed value that is negative as an int.
    const Color red = WidgetMath::IntToColor(static_cast<int32_t>(0xFF0000FFu));
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    EXPECT_EQ(red.b, 0.0f);
    EXPECT_EQ(red.a, 1.0f);
    const Color c(0.2f, 0.4f, 0.6f, 0.8f);
    const Color back = WidgetMath::IntToColor(WidgetMath::ColorToInt(c));
    // Rounding to a byte moves a channel by about half a step of 1/255 at most, so one full step
    // leaves room for float error.
    for (float d : {back.r - c.r, back.g - c.g, back.b - c.b, back.a - c.a})
        EXPECT_LE(std::fabs(d), 1.0f / 255.0f);
    EXPECT_EQ(WidgetMath::HexToColor(0x80808080u).r, 128.0f * 0.003921569f);

    EXPECT_EQ(Utf8(WidgetMath::IntToBinary(240, 8)), " 11110000");
    // 496 is 0x1F0: the four bits above the low byte come first, then the space before bit 7.
    EXPECT_EQ(Utf8(WidgetMath::IntToBinary(496, 12)), "0001 11110000");
    EXPECT_EQ(Utf8(WidgetMath::IntToBinary(5, 8)), " 00000101");
    EXPECT_EQ(Utf8(WidgetMath::IntToBinary(-1, 32)), "11111111 11111111 11111111 11111111");
    EXPECT_EQ(Utf8(WidgetMath::IntToBinary(5, 0)), "");
}

TEST(WidgetMathTest, RectanglesBetweenPixelsAndTextureCoordinates)
{
    ExpectRect(WidgetMath::ConvertToTexCoords(Rect(0, 0, 32, 16), 64, 64), 0, 0.75f, 0.5f, 0.25f);
    ExpectRect(WidgetMath::ConvertToTexCoords(Rect(0, 0, 64, 32), 256, 128), 0, 0.75f, 0.25f, 0.25f);
    // One zero dimension is enough to leave the whole rectangle alone, including the y edges whose
    // height is valid.
    ExpectRect(WidgetMath::ConvertToTexCoords(Rect(3, 4, 5, 6), 0, 64), 3, 4, 5, 6);
    // The inverse of the 256 by 128 conversion above, back to the same pixels.
    ExpectRect(WidgetMath::ConvertToPixels(Rect(0, 0.75f, 0.25f, 0.25f), 256, 128, true), 0, 0, 64, 32);
    ExpectRect(WidgetMath::ConvertToPixels(Rect(0.125f, 0.5f, 0.25f, 0.25f), 10, 10, false), 1.25f, 2.5f, 2.5f, 2.5f);
    // Halves round away from zero.
    ExpectRect(WidgetMath::ConvertToPixels(Rect(0.125f, 0.5f, 0.25f, 0.25f), 10, 10, true), 1, 3, 3, 2);
    // The edges 0.4 and 2.6 round to 0 and 3, and 1.5 and 3.5 to 2 and 4, so the width grows from
    // 2.2 to 3 while the height stays 2.
    ExpectRect(WidgetMath::MakePixelPerfect(Rect(0.4f, 1.5f, 2.2f, 2.0f)), 0, 2, 3, 2);
    // In pixels the x edges are about 0.26 and 64.26 and the y edges about -0.01 and 31.99; they
    // snap to 0, 64, 0 and 32 before going back.
    ExpectRect(WidgetMath::MakePixelPerfect(Rect(0.001f, 0.7501f, 0.25f, 0.25f), 256, 128), 0, 0.75f, 0.25f, 0.25f);

    // The device is no desktop platform: no half-pixel offset.
    const Vector3 p(10.5f, 3.25f, 1.0f);
    const Vector3 q = WidgetMath::ApplyHalfPixelOffset(p);
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.y, p.y);
    // An even size would be shifted on a Windows platform, so the unchanged position shows that
    // the platform check comes first.
    const Vector3 r = WidgetMath::ApplyHalfPixelOffset(p, Vector3(2, 2, 1));
    EXPECT_EQ(r.x, p.x);
    EXPECT_EQ(r.y, p.y);
}

TEST(WidgetMathTest, ConstrainRectKeepsContentInsideOrCovering)
{
    struct Case
    {
        // The extents of content and area along x, and the offset expected there.
        float minX, maxX, areaMin, areaMax, offset;
    };
    // In order: too far right, larger but covering, larger with a gap on the right, already
    // inside, and too far left. In the third, the limits widen to -200..300, so -250 moves by 50
    // and the content ends at 100.
    for (const Case& c : {Case{120, 180, 0, 100, -80}, Case{0, 300, 0, 100, 0}, Case{-250, 50, 0, 100, 50},
                          Case{10, 20, 0, 100, 0}, Case{-30, 20, 0, 100, 30}})
    {
        // Content and area share the same y extent, so any y offset would mean the axes are mixed
        // up.
        const Vector2 o = WidgetMath::ConstrainRect(Vector2(c.minX, 0), Vector2(c.maxX, 10), Vector2(c.areaMin, 0),
                                                    Vector2(c.areaMax, 10));
        EXPECT_EQ(o.x, c.offset) << c.minX << ".." << c.maxX;
        EXPECT_EQ(o.y, 0.0f);
    }
}

TEST(WidgetMathTest, SpringsStepInMilliseconds)
{
    EXPECT_EQ(WidgetMath::SpringLerp(8.0f, 0.0f), 0.0f);
    // Five seconds count as one, so both calls run the same 1000 steps and match exactly.
    EXPECT_EQ(WidgetMath::SpringLerp(8.0f, 5.0f), WidgetMath::SpringLerp(8.0f, 1.0f));
    // A step share of 2 is limited by the interpolation, so the spring lands on the target instead
    // of overshooting.
    EXPECT_EQ(WidgetMath::SpringLerp(2000.0f, 0.001f), 1.0f);
    // Negative time gives a negative step count, and the loop never starts.
    EXPECT_EQ(WidgetMath::SpringLerp(8.0f, -1.0f), 0.0f);
    // One step of strength 8 covers 0.008 of the way.
    EXPECT_EQ(WidgetMath::SpringLerp(8.0f, 0.001f), 0.008f);
    // Compared with the closed form within a tolerance, because 1000 float steps gather rounding
    // error.
    EXPECT_NEAR(WidgetMath::SpringLerp(8.0f, 1.0f), 1.0 - std::pow(0.992, 1000), 1e-5);
    EXPECT_EQ(WidgetMath::SpringLerp(0.0f, 10.0f, 500.0f, 0.002f), 7.5f);
    const Vector3 v3 = WidgetMath::SpringLerp(Vector3(0, 0, 0), Vector3(10, 20, 0), 2000.0f, 0.001f);
    EXPECT_EQ(v3.x, 10.0f);
    EXPECT_EQ(v3.y, 20.0f);

    Vector3 velocity(1, 2, 0);
    // With no steps, the offset is zero and the velocity passed by reference must stay untouched.
    Vector3 offset = WidgetMath::SpringDampen(velocity, 9.0f, 0.0f);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(velocity.x, 1.0f);
    EXPECT_EQ(velocity.y, 2.0f);
    offset = WidgetMath::SpringDampen(velocity, 9.0f, 0.002f);
    // Written as in the implementation, so it rounds the same way and the exact comparisons below
    // hold.
    const float d = 9.0f * -0.001f + 1.0f;
    // The first step moves at full velocity, the second at the damped one; the velocity has
    // decayed twice by the end.
    EXPECT_EQ(offset.x, 0.06f + d * 0.06f);
    EXPECT_EQ(velocity.x, d * d);
    Vector2 v2(1, 0);
    // Strength 0 makes the factor exactly 1, so 1000 steps must not drift.
    WidgetMath::SpringDampen(v2, 0.0f, 1.0f);
    EXPECT_EQ(v2.x, 1.0f);
}

TEST(WidgetMarkupTest, ParsesEncodesAndStripsColourSymbols)
{
    using Colors = WidgetTools::Colors;
    EXPECT_EQ(Utf8(WidgetTools::EncodeColor(Color(1, 0, 0))), "FF0000");
    // 0.5 * 255 is 127.5, which rounds up to 128, or 80 in hexadecimal.
    EXPECT_EQ(Utf8(WidgetTools::EncodeColor(Color(0.5f, 0.5f, 0.5f))), "808080");
    // Parsing starts at index 1, past the 'x', and lower-case digits are accepted; the six digits
    // carry no alpha, so it comes back as 1.
    const Color parsed = WidgetTools::ParseColor(String::NewUtf8("x80ff00"), 1);
    EXPECT_EQ(parsed.r, 128.0f * 0.003921569f);
    EXPECT_EQ(parsed.g, 255.0f * 0.003921569f);
    EXPECT_EQ(parsed.a, 1.0f);
    // Three characters are too few for six digits, and running off the end surfaces as the
    // runtime's index exception.
    EXPECT_THROW(WidgetTools::ParseColor(String::NewUtf8("abc"), 0), objrt::Thrown<System::IndexOutOfRangeException>);

    struct Case
    {
        const char* text;
        // The characters the symbol takes up, or 0 when the text is no symbol.
        int32_t length;       // with a colour list holding half-transparent white
        size_t countAfter;
    };
    // A valid colour adds an entry, while bad digits, a wrong length or a missing bracket leave
    // the list alone. "[-]" is consumed, yet the count stays 1: the last colour is not removed.
    for (const Case& c : {Case{"[ff0000]", 8, 2}, Case{"[FF0000]", 8, 2}, Case{"[gg0000]", 0, 1}, Case{"[-]", 3, 1},
                          Case{"[-x", 0, 1}, Case{"[ff00]", 0, 1}, Case{"[ff0000", 0, 1}, Case{"[", 0, 1}})
    {
        // A fresh list for each case, so colours added by one do not alter the count of the next.
        Ref<Colors> colors = objrt::New<Colors>();
        colors->Add(Color(1, 1, 1, 0.5f));
        EXPECT_EQ(WidgetTools::ParseSymbol(String::NewUtf8(c.text), 0, colors, false), c.length) << c.text;
        EXPECT_EQ(static_cast<size_t>(colors->get_Count()), c.countAfter) << c.text;
    }
    Ref<Colors> colors = objrt::New<Colors>();
    colors->Add(Color(1, 1, 1, 0.5f));
    ASSERT_EQ(WidgetTools::ParseSymbol(String::NewUtf8("[ff0000]"), 0, colors, false), 8);
    EXPECT_EQ(colors->get_Item(1).r, 1.0f);
    // The new colour takes its alpha from the entry before it, as the symbol has no alpha digits.
    EXPECT_EQ(colors->get_Item(1).a, 0.5f);
    // Premultiplied: every channel times the alpha.
    ASSERT_EQ(WidgetTools::ParseSymbol(String::NewUtf8("[ff0000]"), 0, colors, true), 8);
    EXPECT_EQ(colors->get_Item(2).r, 0.5f);
    // The inherited alpha 0.5 is multiplied by itself too, giving 0.25.
    EXPECT_EQ(colors->get_Item(2).a, 0.25f);
    // With three entries the closing symbol does remove the newest.
    ASSERT_EQ(WidgetTools::ParseSymbol(String::NewUtf8("[-]"), 0, colors, false), 3);
    EXPECT_EQ(colors->get_Count(), 2);
    // Without a list a colour symbol is not checked.
    EXPECT_EQ(WidgetTools::ParseSymbol(String::NewUtf8("[gg0000]"), 0, nullptr, false), 8);

    struct Strip
    {
        const char* in;
        const char* out;
    };
    // Stripping is a single pass: taking "[-]" out of the fourth text leaves something that reads
    // as a colour symbol, and it stays. The third holds a backslash and an 'n', which become a
    // real line break.
    for (const Strip& s : {Strip{"a[ff0000]b[-]c", "abc"}, Strip{"[xyz]", "[xyz]"}, Strip{"a\\nb", "a\nb"},
                           Strip{"[[-]ff0000]x", "[ff0000]x"}, Strip{"plain", "plain"}, Strip{"[-][-]", ""}})
        EXPECT_EQ(Utf8(WidgetTools::StripSymbols(String::NewUtf8(s.in))), s.out) << s.in;
    // Null in gives null out, not an empty string.
    EXPECT_FALSE(WidgetTools::StripSymbols(nullptr));
}
}
