#pragma once
// Lays out one string of UTF-16 code units with one font: a quad of four vertices per
// code unit (empty for what draws nothing), triangle indices per material, the pen
// position and advance of every character, and the start and height of every line.
// Markup, kerning, spaces, tabs, line breaks, word wrapping, alignment, lines of mixed
// sizes and inline images are handled here; placing the result is the caller's.
//
// Layout space: x grows right from the start of a line, y grows down from the top of
// the first line. Main thread only (requesting characters may rebuild a font texture).
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/text/TextFormat.h"
#include "runtime/text/UTF16String.h"

#include <cstdint>
#include <vector>

class Font;

// The vertex of laid-out text, shared with the canvas UI.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};

// TextAnchor: UpperLeft 0 .. LowerRight 8; row = value / 3, column = value % 3.
enum TextAnchor
{
    kUpperLeft = 0,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight,
};

// TextAlignment of the lines.
enum TextAlignment
{
    kAlignLeft = 0,
    kAlignCenter = 1,
    kAlignRight = 2,
};

// At most this many characters are laid out, so that 4n + 4 vertex indices fit 16 bits.
constexpr int kMaxLayoutCharacters = 16382;
constexpr int kLayoutMaterialCount = 8;

struct TextLayoutSettings
{
    UTF16String text;
    Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    int size = 0;               // pixel size; 0 = the font's m_FontSize
    float scale = 1.0f;         // multiplies the values of size markup
    float wrapWidth = 0.0f;     // no wrapping when not above 0
    float availableHeight = 0.0f;
    bool richText = true;
    int style = 0;              // FontStyle bits: 1 bold, 2 italic
    float lineSpacing = 1.0f;
    int alignment = kAlignLeft;
    int tabSize = 4;            // tab stops every tabSize space widths
    bool pixelCorrect = false;
    float sizeFactor = 1.0f;    // multiplies base and markup sizes (best fit)
    bool allowOverflow = false; // keep going after the text no longer fits the height
};

class TextLayout
{
public:
    // The vertex array belongs to the caller and must hold 4 x (text length) + 4
    // vertices (at least 4); the layout writes into it and never resizes it.
    TextLayout(const TextLayoutSettings& settings, std::vector<UIVertex>& vertices);
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Parses markup, requests the characters from the font and derives sizes; true
    // when the first line fits the available height.
    bool Prepare();
    // Lays out every character; true when the text fitted.
    bool Run();
    // The rectangle of the laid-out text (y 0, height the total height).
    Rectf GetBounds() const;

    int GetCharacterCount() const { return m_CharacterCount; }
    int GetMaterialCount() const { return m_MaterialCount; }
    const std::vector<uint16_t>& GetIndices(int material) const { return m_Indices[material]; }
    std::vector<uint16_t>& GetIndices(int material) { return m_Indices[material]; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<float>& GetAdvances() const { return m_Advances; }
    const std::vector<int>& GetLineStarts() const { return m_LineStarts; }
    const std::vector<float>& GetLineHeights() const { return m_LineHeights; }
    float GetWidestLine() const { return m_Widest; }
    float GetTotalHeight() const { return m_Pen.y; }
    float GetBaseLineHeight() const { return m_BaseLineHeight; }
    // Quads written to the vertex array (one per character processed, markup included;
    // a character taken back when the layout stops at the height is not counted).
    int GetWrittenQuadCount() const { return m_WriteQuad; }
    bool Fits() const { return m_Fits; }
    const std::vector<TextFormatChange>& GetFormatChanges() const { return m_Changes; }

private:
    // Applies the markup records that start at the current index; false when the
    // records reached the end of the laid-out characters.
    void ApplyFormatChanges();
    bool PlaceGlyph(int index, unsigned character);
    void PlaceSpace(int index);
    bool PlaceTab(int index);
    bool EndLine(int index);
    // Closes the line: aligns the characters from the line start through `index`,
    // shifts them to its baseline and records it.
    void FinishLine(int index);
    void StartNextLine(int index);
    void AlignLine(float width, int first, int count);
    float GetLineBaselineShift(float lineHeight) const;
    void OffsetTextVertices(float dx, float dy, int first, int count);
    void WriteEmptyQuad();
    void AddQuadIndices(int quad, int material);
    float RoundIfPixelCorrect(float value) const;
    float LineHeightForSize(int size) const;
    float MaxCharacterHeight(int first, int end) const;

    TextLayoutSettings m_Settings;
    std::vector<UIVertex>& m_Vertices;
    int m_PixelSize = 0;
    TextFormatStack m_Formats;
    std::vector<uint16_t> m_Indices[kLayoutMaterialCount];
    std::vector<TextFormatChange> m_Changes;

    size_t m_ChangeCursor = 0;
    int m_Index = 0;
    int m_PreviousCharacter = -1;
    int m_LineStart = 0;
    int m_WordStart = 0;
    Vector2f m_Pen{0.0f, 0.0f};
    float m_LineHeight = 0.0f;
    float m_BaseLineHeight = 0.0f;
    float m_LineWidth = 0.0f;
    float m_TrailingWidth = 0.0f;
    int m_TrailingCount = 0;
    float m_WidthBeforeTrailing = 0.0f;
    float m_WordStartX = 0.0f;
    float m_WordWidth = 0.0f;
    float m_Widest = 0.0f;
    float m_TabWidth = 0.0f;
    int m_MaterialCount = 1;
    int m_CharacterCount = 0;
    std::vector<float> m_CharacterHeights; // n + 1: the line height each character needs
    int m_WriteQuad = 0;                   // next quad written

    std::vector<Vector2f> m_CursorPositions;
    std::vector<float> m_Advances;
    std::vector<int> m_LineStarts;
    std::vector<float> m_LineHeights;
    bool m_Fits = true;
};
