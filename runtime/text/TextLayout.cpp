/*
 * Turns a string into quads, indices and line records in a single forward pass with a moving pen.
 * Prepare has to come first: it fixes the sizes, the character count and the arrays that Run then
 * indexes without checking. Run applies the markup due at each index, then hands the character to
 * one placing method, which writes its quad and moves the pen. Quad j belongs to character j
 * throughout, so a finished line or a wrapped word can be moved afterwards by its character range.
 * Alignment and baseline shifts are applied only when a line closes, because its width and height
 * are not known sooner.
 */
#include "runtime/text/TextLayout.h"

#include "runtime/core/files/Log.h"
#include "runtime/text/Font.h"
#include "runtime/text/RichText.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// A float as an int, truncated toward zero; NaN gives 0 and values outside the range
// of int are clamped.
int TruncateToInt(double value)
{
    if (!(value == value))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined.
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

// Halves go up, not away from zero: 2.5 gives 3, but -2.5 gives -2 and -8.5 gives -8.
float Round(float value)
{
    return std::floor(value + 0.5f);
}
} // namespace

// The pixel size is rounded to the nearest whole number: size 13 with factor 0.5 is 6.5 and
// becomes 7. m_Formats takes m_PixelSize, so that member has to stay declared before it. The font
// is read here only when the size is 0.
TextLayout::TextLayout(const TextLayoutSettings& settings, std::vector<UIVertex>& vertices)
    : m_Settings(settings), m_Vertices(vertices),
      m_PixelSize(TruncateToInt(std::floor(
          double(settings.sizeFactor) * double(settings.size != 0 ? settings.size : settings.font->m_FontSize) + 0.5))),
      m_Formats(settings.color, m_PixelSize, settings.style)
{
}

float TextLayout::RoundIfPixelCorrect(float value) const
{
    return m_Settings.pixelCorrect ? Round(value) : value;
}

float TextLayout::LineHeightForSize(int size) const
{
    return RoundIfPixelCorrect(m_Settings.font->GetLineSpacingForSize(size) * m_Settings.lineSpacing);
}

// A false result still leaves everything set up, and Run carries m_Fits on from here. The line
// lists and the change cursor are not reset, so one object serves for one layout.
bool TextLayout::Prepare()
{
    Font& font = *m_Settings.font;
    const UTF16String& text = m_Settings.text;
    if (m_Settings.richText)
        ParseRichText(text, m_Changes);

    // Sizes of the markup become pixel sizes; materials outside the eight index lists
    // fall back to the first.
    m_MaterialCount = 1;
    // Stays INT_MAX when no markup sets a size, so the minimum taken for the base line height is
    // then the pixel size alone.
    int smallest = INT_MAX;
    for (TextFormatChange& change : m_Changes)
    {
        if (change.flags & kFormatSize)
        {
            // Size 0 stands for the text's own pixel size, which already contains sizeFactor, so
            // only the scale is applied. With pixel size 16, scale 2 and factor 1, size 0 becomes
            // 32 and size 10 becomes 20.
            if (change.size != 0)
                change.size = TruncateToInt(double(change.size) * m_Settings.scale * m_Settings.sizeFactor);
            else
                change.size = TruncateToInt(double(m_PixelSize) * m_Settings.scale);
            smallest = std::min(smallest, change.size);
        }
        if (change.flags & (kFormatMaterial | kFormatQuad))
        {
            if (change.material < 0 || change.material >= kLayoutMaterialCount)
            {
                const std::string message =
                    FormatString("Only %d materials are allowed per TextMesh.", kLayoutMaterialCount);
                LogEngineMessage(message.c_str(), 0, "", __LINE__, kLogScriptingWarning);
                // Written back into the record, since Run applies the same record to the format
                // stack later.
                change.material = 0;
            }
            // The highest index plus one, not the number of different materials: markup using only
            // material 2 gives 3.
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    // The space is requested by itself because its width is needed for the tab stops even when the
    // text has none.
    const uint16_t space = ' ';
    font.RequestCharacters(&space, 1, m_PixelSize, unsigned(m_Settings.style));
    // Has to follow the loop above: the font receives the records with their sizes already in
    // pixels.
    font.RequestCharacters(text.text(), static_cast<int>(text.length()), m_PixelSize, unsigned(m_Settings.style),
                           m_Changes.data(), m_Changes.size());

    float spaceWidth = font.GetCharacterWidth(' ', m_PixelSize, unsigned(m_Settings.style));
    if (spaceWidth == 0.0f)
        spaceWidth = 4.0f;
    // Cut to whole units: four spaces of 2.7 make 10.8, so the stops are 10 apart.
    m_TabWidth = static_cast<float>(TruncateToInt(double(m_Settings.tabSize) * spaceWidth));

    // The smaller size sets the least height of a line, and larger characters raise it line by
    // line. Pixel size 16 with markup of 32 starts from the height for 16.
    m_BaseLineHeight = LineHeightForSize(std::min(m_PixelSize, smallest));
    m_LineHeight = m_BaseLineHeight;
    m_Pen = Vector2f(0.0f, 0.0f);

    // Four vertices are held back for the quad of the closing line break: 12 vertices leave room
    // for 2 characters. The size test keeps the unsigned subtraction from wrapping around.
    const size_t room = m_Vertices.size() < 4 ? 0 : (m_Vertices.size() - 4) / 4;
    m_CharacterCount = static_cast<int>(std::min({text.length(), room, size_t(kMaxLayoutCharacters)}));
    // One entry more than there are characters, for the closing line break at index n.
    const size_t entries = size_t(m_CharacterCount) + 1;
    m_CursorPositions.assign(entries, Vector2f(0.0f, 0.0f));
    m_Advances.assign(entries, 0.0f);
    m_CharacterHeights.assign(entries, 0.0f);
    m_WriteQuad = 0;
    // Most characters draw through the first material.
    m_Indices[0].reserve(size_t(m_CharacterCount) * 6);

    m_Fits = m_BaseLineHeight <= m_Settings.availableHeight;
    return m_Fits;
}

bool TextLayout::Run()
{
    // Without room for the closing quad nothing can be written.
    if (m_Vertices.size() < 4)
        return false;
    const int n = m_CharacterCount;
    // Runs through n inclusive: index n acts as a line break, so the last line closes by the same
    // path as the others. The counter is a member because ApplyFormatChanges moves it past tags.
    for (m_Index = 0; m_Index <= n; ++m_Index)
    {
        ApplyFormatChanges();
        // Read after the markup is applied, which may have moved m_Index.
        const int i = m_Index;
        const unsigned character = i < n ? m_Settings.text[size_t(i)] : '\n';
        m_CursorPositions[size_t(i)] = m_Pen;
        if (character == '\t')
        {
            if (!PlaceTab(i))
                return false;
        }
        else if (character == ' ')
            PlaceSpace(i);
        else if (character == '\n')
        {
            // EndLine fails when another line would not fit below this one. At index n no further
            // line is needed, so m_Fits keeps its value; at an earlier break there is still text
            // to place, so it becomes false.
            if (!EndLine(i))
            {
                m_Fits = m_Fits && i == n;
                if (!m_Settings.allowOverflow)
                    return m_Fits;
            }
        }
        else if (!PlaceGlyph(i, character))
            return false;
    }
    return m_Fits;
}

// Leaves m_Index on the next character that is not part of a tag, or on n. In "<b>a</b>" the first
// record moves it from 0 to 3 and the second from 4 to 8, which is the closing break.
void TextLayout::ApplyFormatChanges()
{
    const int n = m_CharacterCount;
    // A loop, because one tag may directly follow another.
    while (m_ChangeCursor < m_Changes.size() && m_Index >= m_Changes[m_ChangeCursor].position)
    {
        const TextFormatChange& change = m_Changes[m_ChangeCursor];
        // The tag's characters keep empty quads at the pen.
        const int64_t end = int64_t(m_Index) + std::max(change.skipLength, 0);
        const int last = static_cast<int>(std::min<int64_t>(end, n));
        const int first = m_Index;
        for (int j = first; j < last; ++j)
        {
            m_CursorPositions[size_t(j)] = m_Pen;
            WriteEmptyQuad();
            m_CharacterHeights[size_t(j)] = m_LineHeight;
        }
        m_Index = last;
        if (end > n)
        {
            // The tag runs past the laid-out characters: only the closing line break is left.
            m_CharacterHeights[size_t(n)] = m_LineHeight;
            return;
        }
        m_Formats.Apply(change);
        // Without a character of its own in the tag, last - 1 would be the quad of the character
        // before it.
        if ((change.flags & kFormatQuad) && !(change.flags & kFormatClosing) && last > first)
        {
            // The image takes the quad of the tag's last character.
            const Font& font = *m_Settings.font;
            const TextFormat& top = m_Formats.Top();
            const float ascent = font.m_Ascent;
            // A static font without a size of its own has the ascent as the image
            // height; so has a dynamic one, whose size would divide by zero.
            float height = ascent;
            if (font.m_FontSize != 0)
            {
                const int size = top.size != 0 ? top.size : font.m_FontSize;
                // The ascent scaled by the size in force: with ascent 12 and font size 16, size 32
                // gives a height of 24.
                height = static_cast<float>(size) / static_cast<float>(font.m_FontSize) * ascent;
            }
            // An image rectangle without height has no aspect ratio: it takes no width.
            const float width = change.quadHeight != 0.0f ? height * (change.quadWidth / change.quadHeight) : 0.0f;
            const int quad = last - 1;
            UIVertex* v = &m_Vertices[size_t(quad) * 4];
            const float x = m_Pen.x, y = m_Pen.y;
            // The image's bottom edge lies one ascent below the pen, so a taller image grows
            // upward from there.
            v[0].position = Vector3f(x, y + ascent - height, 0.0f);
            v[1].position = Vector3f(x + width, y + ascent - height, 0.0f);
            v[2].position = Vector3f(x + width, y + ascent, 0.0f);
            v[3].position = Vector3f(x, y + ascent, 0.0f);
            const float rx = change.quadX, ry = change.quadY, rw = change.quadWidth, rh = change.quadHeight;
            v[0].uv0 = Vector2f(rx, ry + rh);
            v[1].uv0 = Vector2f(rx + rw, ry + rh);
            v[2].uv0 = Vector2f(rx + rw, ry);
            v[3].uv0 = Vector2f(rx, ry);
            for (int k = 0; k < 4; ++k)
                v[k].color = top.color;
            m_Pen.x += RoundIfPixelCorrect(width);
            m_LineWidth = m_Pen.x;
            m_LineHeight = std::max(m_LineHeight, width);
            AddQuadIndices(quad, top.material);
        }
        ++m_ChangeCursor;
    }
    // Recorded before the character is placed, since the placing methods read this entry. Index n
    // has one too.
    m_CharacterHeights[size_t(m_Index)] = LineHeightForSize(m_Formats.Top().size);
}

// Puts all four corners on the pen and adds no indices, so nothing is drawn but quad and character
// numbers stay in step. Colour and texture coordinates are left as they were.
void TextLayout::WriteEmptyQuad()
{
    if (size_t(m_WriteQuad) * 4 + 4 > m_Vertices.size())
        return;
    UIVertex* v = &m_Vertices[size_t(m_WriteQuad) * 4];
    for (int k = 0; k < 4; ++k)
        v[k].position = Vector3f(m_Pen.x, m_Pen.y, 0.0f);
    ++m_WriteQuad;
}

void TextLayout::AddQuadIndices(int quad, int material)
{
    if (material < 0 || material >= kLayoutMaterialCount)
        material = 0;
    // Fits 16 bits because of the character cap: the closing quad, number 16382 at most, ends at
    // vertex 65531.
    const uint16_t base = static_cast<uint16_t>(quad * 4);
    std::vector<uint16_t>& list = m_Indices[material];
    const size_t at = list.size();
    list.resize(at + 6);
    uint16_t* out = list.data() + at;
    // Two triangles, 1-2-0 and 2-3-0; quad 1 gives 5, 6, 4, 6, 7, 4. The base comes last, and
    // PlaceGlyph relies on that to recognise a quad it takes back.
    out[0] = uint16_t(base + 1);
    out[1] = uint16_t(base + 2);
    out[2] = base;
    out[3] = uint16_t(base + 2);
    out[4] = uint16_t(base + 3);
    out[5] = base;
}

// The end is exclusive, and an empty range gives 0.
float TextLayout::MaxCharacterHeight(int first, int end) const
{
    float height = 0.0f;
    for (int j = first; j < end; ++j)
        height = std::max(height, m_CharacterHeights[size_t(j)]);
    return height;
}

// Places the glyph at the pen first and tests the wrap width afterwards; on a wrap, the part of
// the word already placed is moved down with it. Returns false only when the wrapped line does not
// fit the height and overflow is not allowed.
bool TextLayout::PlaceGlyph(int i, unsigned character)
{
    const Font& font = *m_Settings.font;
    const TextFormat& top = m_Formats.Top();
    Rectf vert, uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(character, top.size, unsigned(top.style), vert, uv, flipped);
    float advance = font.GetCharacterWidth(character, top.size, unsigned(top.style));
    if (m_Settings.pixelCorrect)
    {
        advance = Round(advance);
        vert = Rectf(Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height));
    }
    m_Advances[size_t(i)] = advance;

    // -1 means no glyph has been placed yet. Spaces do not change the previous character, so "A V"
    // is still kerned: 10 + 5 - 2 puts the V at 13.
    if (!font.m_KerningValues.empty() && m_PreviousCharacter != -1)
    {
        const auto found = font.m_KerningValues.find(
            std::make_pair(static_cast<uint16_t>(m_PreviousCharacter), static_cast<uint16_t>(character)));
        if (found != font.m_KerningValues.end())
        {
            float kerning = found->second;
            // Kerning values are in units of the font's own size: -2 at font size 16 becomes -3 at
            // pixel size 24. If either size is 0 the value is used unscaled.
            if (m_PixelSize != 0 && font.m_FontSize != 0)
                kerning = RoundIfPixelCorrect(kerning * static_cast<float>(m_PixelSize) /
                                              static_cast<float>(font.m_FontSize));
            m_Pen.x += kerning;
        }
    }

    const int quad = m_WriteQuad;
    if (size_t(quad) * 4 + 4 <= m_Vertices.size())
    {
        UIVertex* v = &m_Vertices[size_t(quad) * 4];
        const float x = m_Pen.x, y = m_Pen.y;
        // Glyph rectangles have y pointing up while the layout has it pointing down, hence the
        // subtraction. A rectangle with y 0 and height -16 reaches from the pen to 16 below it.
        v[0].position = Vector3f(x + vert.x, y - vert.y, 0.0f);
        v[1].position = Vector3f(x + vert.x + vert.width, y - vert.y, 0.0f);
        v[2].position = Vector3f(x + vert.x + vert.width, y - (vert.y + vert.height), 0.0f);
        v[3].position = Vector3f(x + vert.x, y - (vert.y + vert.height), 0.0f);
        if (!flipped)
        {
            v[0].uv0 = Vector2f(uv.x, uv.y + uv.height);
            v[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
            v[2].uv0 = Vector2f(uv.x + uv.width, uv.y);
            v[3].uv0 = Vector2f(uv.x, uv.y);
        }
        else
        {
            // The glyph lies on its side in the texture: moving right along the quad changes v,
            // and moving down changes u.
            v[0].uv0 = Vector2f(uv.x + uv.width, uv.y);
            v[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
            v[2].uv0 = Vector2f(uv.x, uv.y + uv.height);
            v[3].uv0 = Vector2f(uv.x, uv.y);
        }
        for (int k = 0; k < 4; ++k)
            v[k].color = top.color;
        AddQuadIndices(quad, top.material);
        ++m_WriteQuad;
    }

    m_LineHeight = std::max(m_LineHeight, m_CharacterHeights[size_t(i)]);

    // A character that is the first to take room on its line stays there, however
    // wide: wrapping it would only leave an empty line above it.
    const bool lineIsEmpty = m_WordStart == m_LineStart && m_LineWidth == 0.0f;
    // A glyph that ends exactly at the wrap width stays on the line.
    if (m_Settings.wrapWidth > 0.0f && m_Pen.x + advance > m_Settings.wrapWidth && !lineIsEmpty)
    {
        if (m_WordStart == m_LineStart)
        {
            // No word boundary on this line: the break goes before this character.
            m_WordStart = i;
            m_WordWidth = 0.0f;
            m_WidthBeforeTrailing = m_Pen.x;
            m_WordStartX = m_Pen.x;
        }
        float closedHeight = m_WordStart == m_LineStart ? m_CharacterHeights[size_t(m_LineStart)]
                                                        : MaxCharacterHeight(m_LineStart, m_WordStart);
        // Computed afresh, since the current value may come from characters that now leave or from
        // those that move down.
        m_LineHeight = std::max(m_BaseLineHeight, MaxCharacterHeight(m_WordStart, i + 1));
        bool stopping = false;
        // Both the closed line and the new one have to fit: with lines of 16 and a height of 20,
        // the first wrap already needs 32.
        if (m_Pen.y + closedHeight + m_LineHeight > m_Settings.availableHeight)
        {
            m_Fits = false;
            if (!m_Settings.allowOverflow)
            {
                stopping = true;
                // When stopping, the started word stays on this line, so its characters count
                // toward the height.
                closedHeight = std::max(closedHeight, MaxCharacterHeight(m_WordStart, i));
            }
        }
        // The closed line's glyphs go onto its own baseline.
        const float shift = GetLineBaselineShift(closedHeight);
        // Characters that move down are left out; they get their shift when their own line closes.
        if (shift != 0.0f)
            OffsetTextVertices(0.0f, shift, m_LineStart, (stopping ? i : m_WordStart) - m_LineStart);
        m_LineStarts.push_back(m_LineStart);
        m_LineHeights.push_back(closedHeight);
        if (stopping)
        {
            // This character is taken back: its quad is free again and draws nothing.
            --m_WriteQuad;
            std::vector<uint16_t>& indices = m_Indices[top.material >= 0 && top.material < kLayoutMaterialCount ? top.material : 0];
            // After the decrement m_WriteQuad is the number of the quad taken back, so comparing
            // its base with the last index makes sure that only its six indices go.
            if (indices.size() >= 6 && indices[indices.size() - 1] == uint16_t(m_WriteQuad * 4))
                indices.resize(indices.size() - 6);
            AlignLine(m_Pen.x - m_TrailingWidth, m_LineStart, i - m_LineStart - m_TrailingCount);
            m_Widest = std::max(m_Widest, m_Pen.x);
            m_Pen.y += closedHeight;
            return false;
        }
        // Aligned on the width before the trailing spaces, while the widest line below counts up
        // to the moved word: "ab  cd" wrapped at 45 aligns on 20 but records 30.
        AlignLine(m_WidthBeforeTrailing, m_LineStart, m_WordStart - m_LineStart);
        m_Widest = std::max(m_Widest, m_WordStartX);
        m_Pen.y += closedHeight;
        // Takes the word's start to x 0 one line down. In "ab cd" wrapped at 40 the word starts at
        // 25, so 'c' goes from 25 to 0 and 'd' from 35 to 10.
        OffsetTextVertices(-m_WordStartX, closedHeight, m_WordStart, i - m_WordStart + 1);
        m_Pen.x -= m_WordStartX;
        m_LineWidth = m_WordWidth;
        m_LineStart = m_WordStart;
        m_WordStartX = 0.0f;
    }

    m_Pen.x += advance;
    m_WordWidth += advance;
    // Spaces join the line's width only once a glyph follows them: "ab  " stays 20 wide, "ab c" is
    // 35.
    m_LineWidth += advance + m_TrailingWidth;
    m_TrailingWidth = 0.0f;
    m_TrailingCount = 0;
    m_PreviousCharacter = static_cast<int>(character);
    return true;
}

// Does not test the wrap width, so spaces may run past it; the next glyph triggers the wrap.
void TextLayout::PlaceSpace(int i)
{
    WriteEmptyQuad();
    const TextFormat& top = m_Formats.Top();
    const float advance = m_Settings.font->GetCharacterWidth(' ', top.size, unsigned(top.style));
    m_Advances[size_t(i)] = advance;
    // Only the first space of a run records the width, so the whole run is left out of the
    // alignment.
    if (m_TrailingWidth == 0.0f)
        m_WidthBeforeTrailing = m_Pen.x;
    m_TrailingWidth += advance;
    m_TrailingCount += 1;
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_WordStartX = m_Pen.x + advance;
    m_Pen.x += advance;
}

bool TextLayout::PlaceTab(int i)
{
    if (m_TrailingWidth == 0.0f)
        m_WidthBeforeTrailing = m_Pen.x;
    m_TrailingWidth = 0.0f;
    m_TrailingCount = 0;
    // Without a positive tab width (tab size 0) there are no stops: the tab stays where
    // the pen is.
    const float stop = m_TabWidth > 0.0f ? m_TabWidth * (std::floor(m_Pen.x / m_TabWidth) + 1.0f) : m_Pen.x;
    // A pen already on a stop goes to the next one: with stops every 20, a tab at 20 ends at 40. A
    // stop exactly at the wrap width is still allowed.
    if (m_Settings.wrapWidth <= 0.0f || stop <= m_Settings.wrapWidth)
    {
        m_Advances[size_t(i)] = stop - m_Pen.x;
        m_Pen.x = stop;
        // Unlike trailing spaces, a tab counts in the line's width at once.
        m_LineWidth = stop;
        WriteEmptyQuad();
        m_WordStart = i + 1;
        m_WordWidth = 0.0f;
        m_WordStartX = m_Pen.x;
        return true;
    }
    // The tab's stop passes the wrap width: it ends the line.
    FinishLine(i);
    // The next line is assumed to need the height of the tab's own character.
    if (m_Pen.y + m_CharacterHeights[size_t(i)] > m_Settings.availableHeight)
    {
        m_Fits = false;
        if (!m_Settings.allowOverflow)
            return false;
    }
    StartNextLine(i);
    return true;
}

void TextLayout::FinishLine(int i)
{
    // Written before the alignment and the shift, so that this quad moves with the rest of the
    // line.
    WriteEmptyQuad();
    m_Advances[size_t(i)] = 0.0f;
    AlignLine(m_LineWidth, m_LineStart, i - m_LineStart + 1);
    const float shift = GetLineBaselineShift(m_LineHeight);
    if (shift != 0.0f)
        OffsetTextVertices(0.0f, shift, m_LineStart, i - m_LineStart + 1);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(m_LineHeight);
    m_Widest = std::max(m_Widest, m_LineWidth);
    // Moves down even when nothing follows, which makes the pen's y the total height.
    m_Pen.y += m_LineHeight;
}

void TextLayout::StartNextLine(int i)
{
    m_LineHeight = m_BaseLineHeight;
    m_Pen.x = 0.0f;
    m_LineWidth = 0.0f;
    m_TrailingWidth = 0.0f;
    m_TrailingCount = 0;
    m_LineStart = i + 1;
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_WordStartX = 0.0f;
}

bool TextLayout::EndLine(int i)
{
    FinishLine(i);
    if (m_Pen.y + m_CharacterHeights[size_t(i)] <= m_Settings.availableHeight)
    {
        StartNextLine(i);
        return true;
    }
    // With overflow allowed the next line is set up all the same, because Run carries on after the
    // false result.
    if (m_Settings.allowOverflow)
        StartNextLine(i);
    return false;
}

// Lines are aligned around x 0: one 20 wide starts at -10 when centred and at -20 when
// right-aligned. Only the centred offset is rounded for pixel-correct text.
void TextLayout::AlignLine(float width, int first, int count)
{
    float dx = 0.0f;
    if (m_Settings.alignment == kAlignCenter)
        dx = RoundIfPixelCorrect(-width * 0.5f);
    else if (m_Settings.alignment == kAlignRight)
        dx = -width;
    else
        return;
    OffsetTextVertices(dx, 0.0f, first, count);
}

// How far a line's glyphs move down for its height. A static font uses the excess over the base
// height, so 32 over a base of 16 gives 16. A dynamic font finds the size whose line spacing
// matches and scales the ascent: twice the font's size gives one ascent.
float TextLayout::GetLineBaselineShift(float lineHeight) const
{
    const Font& font = *m_Settings.font;
    if (!font.IsDynamic())
        return lineHeight - m_BaseLineHeight;
    float v = lineHeight;
    // Line heights already contain the line spacing factor, so it is divided out before a size is
    // looked up.
    if (m_Settings.lineSpacing > 0.0f)
        v /= m_Settings.lineSpacing;
    if (font.m_FontSize == 0 || font.m_LineSpacing == 0.0f)
        return 0.0f;
    const float size = font.GetSizeForLineSpacing(v);
    return RoundIfPixelCorrect((size / static_cast<float>(font.m_FontSize) - 1.0f) * font.m_Ascent);
}

// Moves cursor positions and quads together so that they keep matching. The range is cut to the n
// + 1 entries, and a character without vertices still has its cursor moved.
void TextLayout::OffsetTextVertices(float dx, float dy, int first, int count)
{
    if (count <= 0 || first < 0)
        return;
    const size_t end = std::min(size_t(first) + size_t(count), m_CursorPositions.size());
    for (size_t j = size_t(first); j < end; ++j)
    {
        m_CursorPositions[j].x += dx;
        m_CursorPositions[j].y += dy;
        if (j * 4 + 4 > m_Vertices.size())
            continue;
        for (size_t k = j * 4; k < j * 4 + 4; ++k)
        {
            m_Vertices[k].position.x += dx;
            m_Vertices[k].position.y += dy;
        }
    }
}

Rectf TextLayout::GetBounds() const
{
    const float height = m_Pen.y;
    const bool pixel = m_Settings.pixelCorrect;
    switch (m_Settings.alignment)
    {
    case kAlignCenter:
        // The half width is rounded before the sign is changed, so a width of 17 puts the left
        // edge at -9, while AlignLine rounds -8.5 to -8.
        if (pixel)
            return Rectf(-Round(m_Widest * 0.5f), 0.0f, Round(m_Widest), height);
        return Rectf(-m_Widest * 0.5f, 0.0f, m_Widest, height);
    case kAlignRight:
        if (pixel)
            return Rectf(-Round(m_Widest), 0.0f, Round(m_Widest), height);
        return Rectf(-m_Widest, 0.0f, m_Widest, height);
    default:
        return Rectf(0.0f, 0.0f, pixel ? Round(m_Widest) : m_Widest, height);
    }
}
