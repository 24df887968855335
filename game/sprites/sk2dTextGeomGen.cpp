/*
 * Turns a string and a bitmap font into quads: positions, texture coordinates, colours and
 * indices, written into buffers the caller owns. A caller may first wrap the text, then bundles
 * text data, font and string into one shared object, asks how many vertices and indices are
 * needed, and has both filled. Buffer sizes follow the character limit and not the text, so unused
 * slots are filled with empty quads. Style commands introduced by a caret change static colour and
 * gradient state while the quads are written, so texts have to be built one after another.
 */
#include "game/sprites/sk2dTextGeomGen.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Vector2 = VE::Vector2;
using Vector3 = VE::Vector3;
using Color32 = VE::Color32;

namespace
{
// A null string reads as empty. The view borrows the string's characters, so the caller must keep
// the string alive while using it.
std::u16string_view ViewOf(const Ref<String>& s)
{
    return s ? s->View() : std::u16string_view();
}

// Rows of a text anchor: 0 upper, 1 middle, 2 lower; -1 outside 0-8.
int32_t AnchorRow(VE::TextAnchor anchor)
{
    // Anchor 7 gives row 2, lower. The lower bound is tested because -1 / 3 is 0 in C++ and would
    // pass for the upper row.
    const int32_t a = static_cast<int32_t>(anchor);
    return a >= 0 && a <= 8 ? a / 3 : -1;
}

float LineStep(const Ref<sk2dTextMeshData>& d, const Ref<sk2dFontData>& font)
{
    // With a vertical scale of 2, line spacing 1 and line height 10, lines lie 22 apart. Without a
    // font only the spacing counts.
    return d->scale.y * (d->lineSpacing + (font ? font->lineHeight : 0.0f));
}

// The extra distance between character i and the next one in the raw string, before scaling;
// callers multiply it by the horizontal scale. The last character has no pair and gets 0.
float KerningOf(const Ref<sk2dFontData>& font, std::u16string_view s, size_t i)
{
    float amount = 0.0f;
    if (i + 1 < s.size() && font->Kerning(s[i], s[i + 1], amount))
        return amount;
    return 0.0f;
}

// The buffer's elements from `offset` on, after one check that `count` of them
// exist: a buffer shorter than its contract raises the array's own error.
template <class E> E* Span(const objrt::Ref<objrt::Array<E>>& a, int32_t offset, int32_t count)
{
    // Nothing is asked for, so the array is not looked at; a text with no slots may come with null
    // buffers.
    if (count == 0)
        return nullptr;
    // The sum is taken in 64 bits, since a large offset plus count could overflow 32 bits and slip
    // past the check.
    if (!a || offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > a->Length())
        objrt::detail::ThrowIndexOutOfRange();
    return a->Data() + offset;
}

bool IsHexDigit(char16_t c)
{
    // ASCII digits and letters only, the same set the colour converters accept.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
} // namespace

void sk2dTextMeshData::ctor()
{
    System::Object::ctor();
    text = String::Empty();
    color = VE::Color(1, 1, 1, 1);
    color2 = VE::Color(1, 1, 1, 1);
    anchor = VE::TextAnchor::LowerLeft;
    scale = Vector3(1, 1, 1);
    // Sixteen slots mean buffers of 64 vertices and 96 indices.
    maxChars = 16;
}

void GeomData::ctor()
{
    System::Object::ctor();
    formattedText = String::Empty();
}

void sk2dTextGeomGen::Statics::Init(Statics& s)
{
    // One bundle serves every text; see Data.
    s.tmpData = objrt::New<GeomData>();
    // One colour per glyph channel of a packed font: blue, green, red, then alpha. The vertex
    // colour acts as a mask telling which channel holds the glyph.
    s.channelSelectColors[0] = Color32(0, 0, 255, 0);
    s.channelSelectColors[1] = Color32(0, 255, 0, 0);
    s.channelSelectColors[2] = Color32(255, 0, 0, 0);
    s.channelSelectColors[3] = Color32(0, 0, 0, 255);
    s.meshTopColor = Color32(255, 255, 255, 255);
    s.meshBottomColor = Color32(255, 255, 255, 255);
    s.meshGradientTexU = 0.0f;
    // Never zero at the start, as it is used as a divisor.
    s.curGradientCount = 1;
    s.errorColor = Color32(255, 0, 255, 255);
}

// The single source of buffer sizes: missing data or a negative limit gives 0, and large limits
// stop at the cap. Counts, vertices and indices must all go through it, or they would disagree
// about where a text ends.
int32_t sk2dTextGeomGen::SlotCount(const Ref<sk2dTextMeshData>& data)
{
    return data ? std::clamp(data->maxChars, 0, kMaxCharSlots) : 0;
}

// Refills and returns the same shared object on each call. A bundle is therefore good only until
// the next call, so finish one text before preparing another.
Ref<GeomData> sk2dTextGeomGen::Data(Ref<sk2dTextMeshData> textMeshData, Ref<sk2dFontData> fontInst,
                                    Ref<String> formattedText)
{
    Ref<GeomData> d = S().tmpData;
    d->textMeshData = textMeshData;
    d->fontInst = fontInst;
    d->formattedText = formattedText;
    return d;
}

void sk2dTextGeomGen::GetTextMeshGeomDesc(int32_t& numVertices, int32_t& numIndices, Ref<GeomData> geomData)
{
    const int32_t slots = SlotCount(geomData->textMeshData);
    numVertices = 4 * slots;
    numIndices = 6 * slots;
}

// Walks the text as the generator would and returns the widest line and the height as a negative
// number. With a line step of 10, two lines give y = -20, and an empty string still counts as one
// line, (0, -10).
Vector2 sk2dTextGeomGen::GetMeshDimensionsForString(Ref<String> str, Ref<GeomData> geomData)
{
    const Ref<sk2dTextMeshData>& d = geomData->textMeshData;
    const Ref<sk2dFontData>& font = geomData->fontInst;
    const std::u16string_view s = ViewOf(str);
    const float L = LineStep(d, font);
    const int32_t slots = SlotCount(d);
    const bool styled = d->inlineStyling, kerning = d->kerning;
    const float sx = d->scale.x, spacing = d->spacing;
    float penX = 0.0f, widest = 0.0f, penY = 0.0f;
    int32_t placed = 0;
    bool skip = false;
    for (size_t j = 0; j < s.size() && placed < slots; ++j)
    {
        if (skip)
        {
            skip = false;
            continue;
        }
        const char16_t c = s[j];
        if (c == u'\n')
        {
            // A finished line competes for the widest. The newline itself takes no slot.
            widest = std::max(penX, widest);
            penY -= L;
            penX = 0.0f;
            continue;
        }
        if (styled && c == u'^' && j + 1 < s.size())
        {
            // An escaped caret: this one is measured as a normal glyph and the next is skipped.
            if (s[j + 1] == u'^')
                skip = true;
            else
            {
                // Lands on the command's last character, and the loop's own step moves past it. In
                // ^cF00FA the caret is at 0, so j becomes 5 and measuring resumes at A. A length
                // of 0 drops only the caret, and a command cut off by the end of the text simply
                // ends the loop.
                j += static_cast<size_t>(GetInlineStyleCommandLength(s[j + 1]));
                continue;
            }
        }
        int32_t k = 0;
        Ref<sk2dFontChar> g = font->Glyph(c, k);
        if (!g)
            continue; // a font without glyph 0: nothing stands in
        penX += sx * (g->advance + spacing);
        if (kerning)
            penX += sx * KerningOf(font, s, j);
        ++placed;
    }
    // The last line has no newline to close it, so it is compared here.
    widest = std::max(penX, widest);
    return Vector2(widest, penY - L);
}

float sk2dTextGeomGen::GetYAnchorForHeight(float textHeight, Ref<GeomData> geomData)
{
    const Ref<sk2dTextMeshData>& d = geomData->textMeshData;
    const Ref<sk2dFontData>& font = geomData->fontInst;
    const float L = LineStep(d, font);
    switch (AnchorRow(d->anchor))
    {
    case 1:
    {
        float r = textHeight * -0.5f - L;
        if (font->version >= 2)
        {
            const float t = d->scale.y * font->texelSize.y;
            // Fonts from version 2 on snap down to whole texels to keep glyphs aligned with them:
            // -7.3 with a texel of 0.5 becomes -7.5. A texel of zero would divide by zero, so it
            // skips the step.
            if (t != 0.0f)
                r = t * std::floor(r / t);
        }
        return r;
    }
    case 2:
        return -textHeight - L;
    default:
        // Takes the upper row and also anchors outside 0-8.
        return -L;
    }
}

// Gives the shift for one line, so each line is aligned by its own width. A width of 30 shifts by
// 0, -15 or -30 for left, centre and right.
float sk2dTextGeomGen::GetXAnchorForWidth(float lineWidth, Ref<GeomData> geomData)
{
    const Ref<sk2dTextMeshData>& d = geomData->textMeshData;
    const Ref<sk2dFontData>& font = geomData->fontInst;
    const int32_t column = static_cast<int32_t>(d->anchor) % 3;
    if (column == 1)
    {
        float r = lineWidth * -0.5f;
        if (font->version >= 2)
        {
            const float t = d->scale.x * font->texelSize.x;
            // The same texel snapping as for the height, here across the line.
            if (t != 0.0f)
                r = t * std::floor(r / t);
        }
        return r;
    }
    if (column == 2)
        return -lineWidth;
    return 0.0f;
}

// The height the measurement gives (its y), without the widths: the same walk
// over the slots, counting lines only.
static float MeasuredHeight(const Ref<sk2dTextMeshData>& d, const Ref<sk2dFontData>& font, std::u16string_view s)
{
    const float L = LineStep(d, font);
    const int32_t slots = sk2dTextGeomGen::SlotCount(d);
    const bool styled = d->inlineStyling;
    float penY = 0.0f;
    int32_t placed = 0;
    bool skip = false;
    // Which characters take a slot or are skipped must stay the same as in
    // GetMeshDimensionsForString. If the two drifted apart, a text cut off by its slot limit could
    // count a different number of lines and be anchored at another height.
    for (size_t j = 0; j < s.size() && placed < slots; ++j)
    {
        if (skip)
        {
            skip = false;
            continue;
        }
        const char16_t c = s[j];
        if (c == u'\n')
        {
            penY -= L;
            continue;
        }
        if (styled && c == u'^' && j + 1 < s.size())
        {
            if (s[j + 1] == u'^')
                skip = true;
            else
            {
                j += static_cast<size_t>(sk2dTextGeomGen::GetInlineStyleCommandLength(s[j + 1]));
                continue;
            }
        }
        int32_t k = 0;
        if (font->Glyph(c, k))
            ++placed;
    }
    return penY - L;
}

// Moves the quads of slots targetStart up to, but not including, targetEnd. The offset counts
// vertices and the targets count characters: offset 8 with slots 2 to 5 moves vertices 16 to 27.
void sk2dTextGeomGen::PostAlignTextData(ArrayOf<Vector3> pos, int32_t offset, int32_t targetStart, int32_t targetEnd,
                                        float offsetX)
{
    // An empty line or a left-aligned one needs no shift, and the buffer is then not checked
    // either.
    if (targetEnd <= targetStart || offsetX == 0.0f)
        return;
    Vector3* p = Span(pos, offset + targetStart * 4, (targetEnd - targetStart) * 4);
    for (int32_t i = 0; i < (targetEnd - targetStart) * 4; ++i)
        p[i].x += offsetX;
}

// Widens one hex digit to a full byte, as if it were written twice: f gives 15 * 17 = 255 and 8
// gives 136. Anything else gives -1.
int32_t sk2dTextGeomGen::GetCompactHexColorComponent(int32_t c)
{
    if (c >= '0' && c <= '9')
        return (c - '0') * 17;
    if (c >= 'a' && c <= 'f')
        return (10 + c - 'a') * 17;
    if (c >= 'A' && c <= 'F')
        return (10 + c - 'A') * 17;
    return -1;
}

int32_t sk2dTextGeomGen::GetFullHexColorComponent(int32_t c1, int32_t c2)
{
    const int32_t hi = GetCompactHexColorComponent(c1), lo = GetCompactHexColorComponent(c2);
    if (hi < 0 || lo < 0)
        return -1;
    // Dividing by 17 gets the plain digit values back: A and 3 give 170 and 51, then 10 and 3, and
    // so 10 * 16 + 3 = 163.
    return (hi / 17) * 16 + lo / 17;
}

// Returns true on failure, not on success, and then leaves the colour as it was. The digits are
// read in the order red, green, blue, alpha.
bool sk2dTextGeomGen::GetStyleHexColor(std::u16string_view str, bool fullHex, Color32& color)
{
    const size_t need = fullHex ? 8 : 4;
    if (str.size() < need)
        return true;
    // All digits are checked before any is converted, so the converters' -1 can never be cast into
    // a byte.
    for (size_t i = 0; i < need; ++i)
        if (!IsHexDigit(str[i]))
            return true;
    int32_t c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = fullHex ? GetFullHexColorComponent(str[2 * i], str[2 * i + 1]) : GetCompactHexColorComponent(str[i]);
    color = Color32(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]),
                    static_cast<uint8_t>(c[3]));
    return false;
}

// Sets the colours for the glyphs that follow and returns how many characters the arguments take.
// That number depends only on the form of the command, so a bad one is still skipped whole instead
// of its digits being drawn.
int32_t sk2dTextGeomGen::SetColorsFromStyleCommand(std::u16string_view args, bool twoColors, bool fullHex)
{
    const size_t one = fullHex ? 8 : 4;
    const int32_t consumed = static_cast<int32_t>((twoColors ? 2 : 1) * one);
    Statics& s = S();
    Color32 top = s.errorColor, bottom = s.errorColor;
    bool error = GetStyleHexColor(args, fullHex, top);
    // The second colour starts after the first. If the text ends there, an empty view is passed,
    // which fails as too short.
    if (!error && twoColors)
        error = GetStyleHexColor(args.size() > one ? args.substr(one) : std::u16string_view(), fullHex, bottom);
    else if (!error)
        bottom = top;
    // One bad colour spoils both, so a mistyped command shows up over the whole glyph.
    if (error)
        top = bottom = s.errorColor;
    s.meshTopColor = top;
    s.meshBottomColor = bottom;
    return consumed;
}

void sk2dTextGeomGen::SetGradientTexUFromStyleCommand(int32_t digit)
{
    Statics& s = S();
    const float count = s.curGradientCount > 0 ? static_cast<float>(s.curGradientCount) : 1.0f;
    // With four gradients, digit 2 moves the texture coordinate to 0.5. A count below 1 is taken
    // as 1.
    s.meshGradientTexU = static_cast<float>(digit - '0') / count;
}

// Takes the text after the caret, applies the command to the static style state and returns the
// characters used. It returns 0 for an unknown symbol, so only the caret vanishes and the symbol
// is drawn as text.
int32_t sk2dTextGeomGen::HandleStyleCommand(std::u16string_view command)
{
    if (command.empty())
        return 0;
    const char16_t c = command[0];
    const std::u16string_view args = command.substr(1);
    switch (c)
    {
    case u'c':
        return 1 + SetColorsFromStyleCommand(args, false, false);
    case u'C':
        return 1 + SetColorsFromStyleCommand(args, false, true);
    case u'g':
        return 1 + SetColorsFromStyleCommand(args, true, false);
    case u'G':
        return 1 + SetColorsFromStyleCommand(args, true, true);
    default:
        break;
    }
    if (c >= u'0' && c <= u'9')
    {
        SetGradientTexUFromStyleCommand(c);
        return 1;
    }
    return 0;
}

// Counts the symbol and its digits but not the caret: 1 + 4 for c, 1 + 8 for C and for the two
// short colours of g, 1 + 16 for G. Unlike HandleStyleCommand it changes no state, which lets
// measuring and wrapping use it.
int32_t sk2dTextGeomGen::GetInlineStyleCommandLength(int32_t cmdSymbol)
{
    switch (cmdSymbol)
    {
    case 'c':
        return 5;
    case 'C':
    case 'g':
        return 9;
    case 'G':
        return 17;
    default:
        return 0;
    }
}

// Writes every slot of the text from offset on and returns how many hold a glyph. Quads are laid
// out from x = 0, and each line is shifted into place once its width is known.
int32_t sk2dTextGeomGen::SetTextMeshGeom(ArrayOf<Vector3> pos, ArrayOf<Vector2> uv, ArrayOf<Vector2> uv2,
                                         ArrayOf<Color32> color, int32_t offset, Ref<GeomData> geomData)
{
    const Ref<sk2dTextMeshData>& d = geomData->textMeshData;
    const Ref<sk2dFontData>& font = geomData->fontInst;
    Statics& st = S();
    // Style state is static, so it is reset here; otherwise a colour command in one text would
    // tint the next.
    st.meshTopColor = Color32(255, 255, 255, 255);
    st.meshBottomColor = Color32(255, 255, 255, 255);
    // Gradient 1 of 4 starts at 0.25. The divisor is kept at 1 or more.
    st.meshGradientTexU =
        static_cast<float>(d->textureGradient) / static_cast<float>(font->gradientCount < 1 ? 1 : font->gradientCount);
    st.curGradientCount = font->gradientCount;

    // This reference keeps the string alive while s looks into it.
    Ref<String> text = geomData->formattedText;
    const std::u16string_view s = ViewOf(text);
    // The vertical anchor depends on the number of lines, so the height is needed before the first
    // quad is placed.
    const float y0 = GetYAnchorForHeight(MeasuredHeight(d, font, s), geomData);
    const float L = LineStep(d, font);
    const float sx = d->scale.x, sy = d->scale.y;
    const int32_t slots = SlotCount(d);
    const bool gradients = font->textureGradients, packed = font->isPacked;
    const bool styled = d->inlineStyling, kerning = d->kerning;
    const float spacing = d->spacing;
    // The whole contract is checked once; the slots are then written directly.
    Vector3* P = Span(pos, offset, 4 * slots);
    Vector2* U = Span(uv, offset, 4 * slots);
    // The second coordinates are touched only for fonts with texture gradients; others may pass no
    // array.
    Vector2* U2 = gradients ? Span(uv2, offset, 4 * slots) : nullptr;
    Color32* C = Span(color, offset, 4 * slots);
    float penX = 0.0f, penY = 0.0f;
    int32_t placed = 0, lineStart = 0;
    for (size_t i = 0; i < s.size() && placed < slots; ++i)
    {
        const char16_t c = s[i];
        int32_t k = 0;
        Ref<sk2dFontChar> g = font->Glyph(c, k);
        // The caret keeps its own code whatever the font lookup reported, so styling also works in
        // a font without that glyph.
        if (c == u'^')
            k = '^';
        if (k == '\n')
        {
            // Only now is the line's width known. The shift covers the quads since lineStart; a
            // blank line has none.
            if (placed != lineStart)
                PostAlignTextData(pos, offset, lineStart, placed, GetXAnchorForWidth(penX, geomData));
            lineStart = placed;
            penY -= L;
            penX = 0.0f;
            continue;
        }
        if (styled && k == '^')
        {
            // For an escaped pair the index moves onto the second caret, and the glyph already
            // looked up is drawn once.
            if (i + 1 < s.size() && s[i + 1] == u'^')
                ++i;
            else
            {
                // At the end of the text the rest is an empty view and the handler returns 0.
                // Otherwise i lands on the command's last character and the loop steps past it.
                i += static_cast<size_t>(HandleStyleCommand(s.substr(i + 1)));
                continue;
            }
        }
        if (!g)
            continue; // a font without glyph 0: nothing stands in
        const int32_t v = 4 * placed;
        const float y = y0 + penY;
        // Corners run row by row: two at p0.y, then two at p1.y, left before right. The
        // coordinates, colours and indices below rely on this order.
        P[v] = Vector3(penX + g->p0.x * sx, y + g->p0.y * sy, 0);
        P[v + 1] = Vector3(penX + g->p1.x * sx, y + g->p0.y * sy, 0);
        P[v + 2] = Vector3(penX + g->p0.x * sx, y + g->p1.y * sy, 0);
        P[v + 3] = Vector3(penX + g->p1.x * sx, y + g->p1.y * sy, 0);
        if (g->flipped)
        {
            // Swapping only the first and last corners turns the glyph's texture on its side: u
            // then runs along y and v along x.
            U[v] = Vector2(g->uv1.x, g->uv1.y);
            U[v + 3] = Vector2(g->uv0.x, g->uv0.y);
        }
        else
        {
            U[v] = Vector2(g->uv0.x, g->uv0.y);
            U[v + 3] = Vector2(g->uv1.x, g->uv1.y);
        }
        U[v + 1] = Vector2(g->uv1.x, g->uv0.y);
        U[v + 2] = Vector2(g->uv0.x, g->uv1.y);
        if (gradients)
        {
            const int32_t n = g->gradientUv ? g->gradientUv->Length() : 0;
            for (int32_t j = 0; j < 4; ++j)
            {
                // Missing gradient coordinates count as zero, so a glyph with a short array still
                // gets all four corners.
                const Vector2 base = j < n ? g->gradientUv->Data()[j] : Vector2(0, 0);
                U2[v + j] = Vector2(base.x + st.meshGradientTexU, base.y);
            }
        }
        if (packed)
        {
            // A packed font needs the vertex colour as its channel mask, so text colours and
            // colour commands have no effect on it. A channel outside 0-3 falls back to 0.
            const int32_t channel = g->channel >= 0 && g->channel <= 3 ? g->channel : 0;
            for (int32_t j = 0; j < 4; ++j)
                C[v + j] = st.channelSelectColors[channel];
        }
        else
        {
            C[v] = st.meshTopColor;
            C[v + 1] = st.meshTopColor;
            C[v + 2] = st.meshBottomColor;
            C[v + 3] = st.meshBottomColor;
        }
        penX += sx * (spacing + g->advance);
        if (kerning)
            penX += sx * KerningOf(font, s, i);
        ++placed;
    }
    // The last line ends without a newline and still needs its shift.
    if (placed != lineStart)
        PostAlignTextData(pos, offset, lineStart, placed, GetXAnchorForWidth(penX, geomData));
    // Unused slots shrink to a single point and draw nothing. Without this, glyphs of a longer
    // earlier text would stay in a reused buffer.
    for (int32_t n = placed; n < slots; ++n)
    {
        const int32_t v = 4 * n;
        for (int32_t j = 0; j < 4; ++j)
        {
            P[v + j] = Vector3(0, 0, 0);
            U[v + j] = Vector2(0, 0);
            if (gradients)
                U2[v + j] = Vector2(0, 0);
            C[v + j] = packed ? Color32(0, 0, 0, 0) : (j < 2 ? st.meshTopColor : st.meshBottomColor);
        }
    }
    return placed;
}

// Writes two triangles per slot, used or not. They do not depend on the text, so they stay valid
// while the character limit and the start vertex do. A start vertex of 8 gives 8, 9, 11 and 10, 8,
// 11 for the first slot.
void sk2dTextGeomGen::SetTextMeshIndices(ArrayOf<int32_t> indices, int32_t offset, int32_t vStart,
                                         Ref<GeomData> geomData)
{
    const int32_t slots = SlotCount(geomData->textMeshData);
    for (int32_t n = 0; n < slots; ++n)
    {
        const int32_t v = vStart + 4 * n, e = offset + 6 * n;
        (*indices)[e] = v;
        (*indices)[e + 1] = v + 1;
        (*indices)[e + 2] = v + 3;
        (*indices)[e + 3] = v + 2;
        (*indices)[e + 4] = v;
        (*indices)[e + 5] = v + 3;
    }
}

// Breaks lines at the wrap width, preferably after a space, and returns the source itself when
// wrapping is off or impossible.
Ref<String> sk2dTextGeomGen::FormatText(const Ref<sk2dTextMeshData>& d, const Ref<sk2dFontData>& font,
                                        const Ref<String>& source)
{
    if (!font || !d->formatting || d->wordWrapWidth == 0 || (font->texelSize.x == 0.0f && font->texelSize.y == 0.0f))
        return source;
    const std::u16string_view s = ViewOf(source);
    // The wrap width is given in texels: 100 at a texel size of 0.5 allows 50 units.
    const float W = font->texelSize.x * static_cast<float>(d->wordWrapWidth);
    const float sx = d->scale.x;
    std::u16string out;
    out.reserve(s.size());
    float penX = 0.0f, lastSpaceWidth = 0.0f;
    // The last space is remembered twice: its index in the source, to resume reading from, and the
    // output length before it, to cut back to.
    size_t lastSpaceIndex = 0;
    bool haveSpaceIndex = false;
    size_t lastSpaceLength = 0;
    bool skip = false;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const char16_t c = s[i];
        int32_t k = 0;
        Ref<sk2dFontChar> g = font->Glyph(c, k);
        if (skip)
        {
            skip = false;
            continue;
        }
        if (c == u'^')
            k = '^';
        if (d->inlineStyling && k == '^' && i + 1 < s.size())
        {
            if (s[i + 1] != u'^')
            {
                const size_t n = static_cast<size_t>(GetInlineStyleCommandLength(s[i + 1]));
                // A style command is copied whole and adds no width, so a break cannot fall inside
                // it. The end is clipped for a command cut off by the end of the text.
                const size_t end = std::min(s.size(), i + n + 1);
                out.append(s.substr(i, end - i));
                i += n;
                continue;
            }
            // An escaped caret: the first one is written here and the second is written as
            // an ordinary character below, so the wrapped text keeps the escape for the
            // generator to read back as one caret.
            out.push_back(u'^');
            skip = true;
        }
        const float advance = g ? sx * (d->spacing + g->advance) : 0.0f;
        if (k == '\n')
        {
            lastSpaceLength = out.size();
            lastSpaceIndex = i;
            haveSpaceIndex = true;
            penX = 0.0f;
            // Zero means the current line offers no space to break at.
            lastSpaceWidth = 0.0f;
        }
        else if (k == ' ')
        {
            // A space never starts a new line itself, even beyond the width; the next character
            // that does not fit does.
            lastSpaceLength = out.size();
            penX += advance;
            lastSpaceWidth = penX;
            lastSpaceIndex = i;
            haveSpaceIndex = true;
        }
        else if (penX + (g ? sx * g->p1.x : 0.0f) <= W)
            penX += advance;
        else if (lastSpaceWidth > 0.0f && haveSpaceIndex)
        {
            // Takes back the unfinished word but keeps the space. If d does not fit in "ab cd",
            // the output "ab c" is cut to "ab ", gets a newline, and reading resumes at c.
            if (lastSpaceLength + 1 < out.size())
                out.erase(lastSpaceLength + 1);
            out.push_back(u'\n');
            i = lastSpaceIndex;
            penX = 0.0f;
            // Without this reset, a word wider than the line would return to the same space for
            // ever.
            lastSpaceWidth = 0.0f;
            continue;
        }
        else
        {
            // No space to go back to, so the word is split before this character, whose advance
            // then opens the new line. With a width of 20 and glyphs 10 wide, abc becomes ab and
            // c.
            out.push_back(u'\n');
            penX = advance;
        }
        // Writes the code the font lookup reported, which need not be the character read.
        out.push_back(static_cast<char16_t>(k));
    }
    return String::NewUtf16(out.data(), static_cast<int32_t>(out.size()));
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dTextMeshData, "", "sk2dTextMeshData")
{
    using T = game::sk2dTextMeshData;
    c.Serializable();
    c.Field("version", &T::version, Public);
    c.Field("font", &T::font, Public);
    c.Field("text", &T::text, Public);
    c.Field("color", &T::color, Public);
    c.Field("color2", &T::color2, Public);
    c.Field("useGradient", &T::useGradient, Public);
    c.Field("textureGradient", &T::textureGradient, Public);
    c.Field("anchor", &T::anchor, Public);
    c.Field("renderLayer", &T::renderLayer, Public);
    c.Field("scale", &T::scale, Public);
    c.Field("kerning", &T::kerning, Public);
    c.Field("maxChars", &T::maxChars, Public);
    c.Field("inlineStyling", &T::inlineStyling, Public);
    c.Field("formatting", &T::formatting, Public);
    c.Field("wordWrapWidth", &T::wordWrapWidth, Public);
    c.Field("spacing", &T::spacing, Public);
    c.Field("lineSpacing", &T::lineSpacing, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::GeomData, "", "GeomData")
{
    using T = game::GeomData;
    c.Field("textMeshData", &T::textMeshData, Public);
    c.Field("fontInst", &T::fontInst, Public);
    c.Field("formattedText", &T::formattedText, Public);
    c.Ctor(&T::ctor);
}

// Wrapping, slot counting and the handlers that apply style commands are not registered here.
OBJRT_REGISTER(game::sk2dTextGeomGen, "", "sk2dTextGeomGen")
{
    using T = game::sk2dTextGeomGen;
    c.Method("Data", &T::Data);
    c.Method("GetTextMeshGeomDesc", &T::GetTextMeshGeomDesc);
    c.Method("SetTextMeshGeom", &T::SetTextMeshGeom);
    c.Method("SetTextMeshIndices", &T::SetTextMeshIndices);
    c.Method("GetMeshDimensionsForString", &T::GetMeshDimensionsForString);
    c.Method("GetYAnchorForHeight", &T::GetYAnchorForHeight);
    c.Method("GetXAnchorForWidth", &T::GetXAnchorForWidth);
    c.Method("PostAlignTextData", &T::PostAlignTextData);
    c.Method("GetInlineStyleCommandLength", &T::GetInlineStyleCommandLength);
}
