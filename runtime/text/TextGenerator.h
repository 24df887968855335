#pragma once
// The native side of the script text generator (the canvas UI's text): lays a string
// out with a font into script-ready vertices, one record per character and per line,
// and the rectangle the text occupies; with best fit it searches the largest size
// between a minimum and a maximum at which the text fits the extents. Nothing is
// cached and no mesh is made. Output space: x right and y up, relative to the pivot
// point of the extents. Main thread only.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/text/TextLayout.h"

#include <string>
#include <vector>

class Font;

struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth;
};

struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
};

// VerticalWrapMode and HorizontalWrapMode of the script side.
enum TextWrapMode
{
    kWrapTruncateOrWrap = 0,
    kWrapOverflow = 1,
};

struct TextGenerationSettings
{
    Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    int fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int fontStyle = 0;
    bool richText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 0;
    int resizeTextMaxSize = 0;
    int verticalOverflow = kWrapTruncateOrWrap;
    int horizontalOverflow = kWrapTruncateOrWrap;
    bool updateBounds = false;
    int textAnchor = kUpperLeft;
    Vector2f generationExtents{0, 0};
    Vector2f pivot{0, 0};
    bool generateOutOfBounds = false;
};

class TextGenerator
{
public:
    std::vector<UIVertex> vertices;
    std::vector<UICharInfo> characters;
    std::vector<UILineInfo> lines;
    bool valid = false;
    float extentsWidth = 0.0f, extentsHeight = 0.0f;
    int vertexCount = 0;
    int fontSizeUsedForBestFit = 0;

    void Populate(const std::string& utf8, const TextGenerationSettings& settings);
    // 4 × length + 4 default vertices.
    void ResetVertices(size_t length);
    void ResizeCharactersAndLines(size_t lineCount, size_t characterCount);
};

// Where text of free height `freeHeight` goes in extents (width, height) for the anchor,
// relative to the pivot; rounded to pixels when `round` is set.
Vector3f GetTextAnchorOffset(const Vector2f& extents, float freeHeight, int anchor, const Vector2f& pivot,
                             bool round);
