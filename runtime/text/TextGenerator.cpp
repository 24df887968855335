/*
 * Lays out a string through TextLayout and turns the result into vertices, character records and
 * line records relative to the pivot, with y up. Populate scales the settings and runs one layout
 * or, with best fit, a binary search that repeats the whole layout at different sizes. The last
 * layout's bounds then give one anchor offset, applied to vertices and cursors alike. Layouts
 * share the generator's vertex array, so it is reset before each run. `valid` is set only at the
 * very end.
 */
#include "runtime/text/TextGenerator.h"

#include "runtime/text/Font.h"
#include "runtime/text/UTF16String.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <memory>

namespace
{
constexpr int kMaxGeneratedSize = 1000;

// floor(value × scale), at most 1000; never below 0 nor past an int (for NaN: 0).
int ScaledSize(int value, float scale)
{
    const double scaled = std::floor(double(value) * double(scale));
    // Written as a negated comparison so that NaN lands here too. Otherwise 15 at scale 1.5 is
    // 22.5 and gives 22.
    if (!(scaled > 0.0))
        return 0;
    return scaled >= kMaxGeneratedSize ? kMaxGeneratedSize : static_cast<int>(scaled);
}

// Only the horizontal part of the anchor matters here; a value outside the nine anchors aligns
// left.
int AlignmentOfAnchor(int anchor)
{
    if (anchor == kUpperCenter || anchor == kMiddleCenter || anchor == kLowerCenter)
        return kAlignCenter;
    if (anchor == kUpperRight || anchor == kMiddleRight || anchor == kLowerRight)
        return kAlignRight;
    return kAlignLeft;
}

// A float truncated to int; NaN gives 0 and values past the range the nearest end.
int32_t TruncateClamped(double v)
{
    // Only NaN differs from itself. The range tests below come before the cast because converting
    // an out-of-range value to int is undefined.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

float RoundIf(float v, bool round)
{
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    return round ? std::floor(v + 0.5f) : v;
}
} // namespace

Vector3f GetTextAnchorOffset(const Vector2f& extents, float freeHeight, int anchor, const Vector2f& pivot,
                             bool round)
{
    float x = 0.0f, y = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        // The remainder is the column and the quotient the row. Anchor 5 is column 2, row 1: x is
        // the full width and y half the free height. Values outside 0 to 8 behave like 0.
        x = 0.5f * static_cast<float>(anchor % 3) * extents.x;
        y = 0.5f * static_cast<float>(anchor / 3) * freeHeight;
    }
    // Only the anchor's share is rounded; the pivot's share is subtracted as it is. Since y still
    // points down here, the pivot enters as 1 - pivot.y: with height 100 and pivot.y 0, the top
    // edge gets -100, which the caller's flip turns into 100.
    x = RoundIf(x, round) - pivot.x * extents.x;
    y = RoundIf(y, round) - (1.0f - pivot.y) * extents.y;
    return Vector3f(x, y, 0.0f);
}

void TextGenerator::ResetVertices(size_t length)
{
    UIVertex vertex{};
    vertex.position = Vector3f(0, 0, 0);
    vertex.normal = Vector3f(0, 0, -1);
    vertex.color = ColorRGBA32(255, 255, 255, 255);
    vertex.uv0 = Vector2f(0, 0);
    vertex.uv1 = Vector2f(0, 0);
    vertex.tangent = Vector4f(1, 0, 0, -1);
    // Four vertices for each character plus one spare quad. The assignment below overwrites every
    // element, so nothing of an earlier trial remains.
    const size_t count = 4 * length + 4;
    if (vertices.capacity() < count)
        vertices.reserve(count);
    vertices.assign(count, vertex);
}

void TextGenerator::ResizeCharactersAndLines(size_t lineCount, size_t characterCount)
{
    lines.resize(lineCount);
    characters.resize(characterCount);
}

void TextGenerator::Populate(const std::string& utf8, const TextGenerationSettings& settings)
{
    // Without a font the call ends with this flag false, while the arrays still hold the previous
    // result.
    valid = false;
    Font* font = settings.font;
    if (!font)
        return;
    // A maximum below the minimum is raised to it, so the search range does not start out
    // reversed.
    const int maxSizeSetting = std::max(settings.resizeTextMaxSize, settings.resizeTextMinSize);
    const float scale = settings.scaleFactor;
    // The small margin keeps text that exactly fills the extents from failing to fit through float
    // rounding.
    const float w = settings.generationExtents.x * scale + 0.0001f;
    const float h = settings.generationExtents.y * scale + 0.0001f;
    const bool overflowX = settings.horizontalOverflow == kWrapOverflow;
    const bool overflowY = settings.verticalOverflow == kWrapOverflow;

    const bool bestFit = settings.resizeTextForBestFit;
    const int minSize = ScaledSize(settings.resizeTextMinSize, scale);
    int lo = minSize;
    int hi = ScaledSize(maxSizeSetting, scale);
    int startSize = ScaledSize(settings.fontSize, scale);
    if (bestFit)
    {
        // A font size of 40 with limits 10 and 30 starts at 30.
        startSize = std::max(std::min(startSize, hi), lo);
        // A start size of 0 stands for the font's own size, which the trials scale.
        if (startSize == 0)
            startSize = std::clamp(font->m_FontSize, 1, kMaxGeneratedSize);
    }
    // What a size of 0 lays out at: the font's own size.
    const int baseSize = startSize != 0 ? startSize : font->m_FontSize;

    const UTF16String text(utf8);
    TextLayoutSettings layoutSettings;
    layoutSettings.text = UTF16String(text.text(), text.length());
    layoutSettings.font = font;
    layoutSettings.color = settings.color;
    layoutSettings.size = startSize;
    layoutSettings.scale = scale;
    layoutSettings.wrapWidth = overflowX ? FLT_MAX : w;
    layoutSettings.availableHeight = overflowY ? FLT_MAX : h;
    layoutSettings.richText = settings.richText;
    layoutSettings.style = settings.fontStyle;
    layoutSettings.lineSpacing = settings.lineSpacing;
    layoutSettings.alignment = AlignmentOfAnchor(settings.textAnchor);
    layoutSettings.tabSize = 4;
    layoutSettings.pixelCorrect = true;
    layoutSettings.allowOverflow = settings.generateOutOfBounds;

    // The arrays hold what is laid out (at most 16382 characters), not one entry per
    // byte of the text.
    const size_t laidOut = std::min(text.length(), size_t(kMaxLayoutCharacters));
    ResetVertices(laidOut);
    std::unique_ptr<TextLayout> layout;
    float factor = 1.0f;
    int candidate = startSize;
    int best = startSize;
    // Without best fit the loop runs exactly one layout, at factor 1.
    bool ended = !bestFit;
    for (;;)
    {
        // The layout's size stays at the start size throughout the search; trials differ only in
        // this factor.
        layoutSettings.sizeFactor = factor;
        layout = std::make_unique<TextLayout>(layoutSettings, vertices);
        // Recovers the whole size this factor stands for; adding 0.5 before the floor absorbs the
        // error of the float division.
        candidate = TruncateClamped(std::floor(double(factor) * double(baseSize) + 0.5));
        const bool fits = layout->Prepare() && layout->Run();
        // Leaves before the reset below, so the vertices of the final layout survive.
        if (ended)
            break;
        // With limits 10 to 20 and start 14: 14 fits, 17 does not, 15 fits, 16 does not. The range
        // has then closed on 15, and one more layout at 15 replaces the vertices of the failed
        // trial.
        if (fits)
            lo = best = candidate;
        else
            hi = candidate - 1;
        if (hi < lo)
            lo = hi = minSize;
        ResetVertices(laidOut);
        int next = best;
        if (hi == lo)
            ended = true;
        else
            next = lo + (hi - lo + 1) / 2;
        // A base size of 0 would divide by zero, so the factor stays 1.
        factor = baseSize != 0 ? static_cast<float>(next) / static_cast<float>(baseSize) : 1.0f;
    }
    // Also set without best fit, where it is the scaled font size, or the font's own size when
    // that is 0.
    fontSizeUsedForBestFit = candidate;

    // A middle or lower anchor whose one line does not fit the height sits at the top.
    int anchor = settings.textAnchor;
    // The remainder keeps the column and moves to the top row, so 7 becomes 1.
    if (!overflowY && anchor >= 3 && anchor <= 8 && layout->GetBaseLineHeight() > h)
        anchor %= 3;
    const Rectf bounds = layout->GetBounds();
    // An axis reports the text's own size only if it may overflow and updated bounds are
    // requested. In that case the free height below is 0, and the anchor adds no vertical shift.
    extentsWidth = overflowX && settings.updateBounds ? bounds.width : w;
    extentsHeight = overflowY && settings.updateBounds ? bounds.height : h;
    const Vector3f offset = GetTextAnchorOffset(Vector2f(extentsWidth, extentsHeight), extentsHeight - bounds.height,
                                                anchor, settings.pivot, true);

    const std::vector<Vector2f>& pens = layout->GetCursorPositions();
    const std::vector<float>& advances = layout->GetAdvances();
    // Drops the default vertices behind the last written quad; the minimum keeps the resize from
    // growing the array.
    vertexCount = static_cast<int>(std::min(vertices.size(), 4 * static_cast<size_t>(layout->GetWrittenQuadCount())));
    vertices.resize(static_cast<size_t>(vertexCount));
    for (UIVertex& v : vertices)
    {
        v.position.x += offset.x;
        // The offset is added before the sign change because both values still point down: y 10
        // with offset -100 becomes 90.
        v.position.y = -(v.position.y + offset.y);
        v.position.z += offset.z;
    }
    const std::vector<int>& lineStarts = layout->GetLineStarts();
    const std::vector<float>& lineHeights = layout->GetLineHeights();
    // The shorter of the two line arrays sets the count, so the loop over the lines stays inside
    // both.
    ResizeCharactersAndLines(std::min(lineStarts.size(), lineHeights.size()), pens.size());
    // Cursors get the same shift and flip as the vertices. A cursor without a matching advance
    // gets width 0.
    for (size_t i = 0; i < pens.size(); ++i)
        characters[i] = UICharInfo{Vector2f(pens[i].x + offset.x, -(pens[i].y + offset.y)),
                                   i < advances.size() ? advances[i] : 0.0f};
    // Line heights lose their fraction, so 18.9 becomes 18.
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = UILineInfo{lineStarts[i], TruncateClamped(lineHeights[i])};
    valid = true;
}
