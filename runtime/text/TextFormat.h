#pragma once
// Rich-text format records and the format stack that the text layout and a dynamic
// font's character requests keep while walking a string.
#include "runtime/core/math/Color.h"

#include <cstdint>
#include <vector>

// Flag bits of a TextFormatChange.
enum TextFormatFlags
{
    kFormatBold = 0x1,
    kFormatItalic = 0x2,
    kFormatColor = 0x4,
    kFormatSize = 0x8,
    kFormatMaterial = 0x10,
    kFormatQuad = 0x20,
    kFormatClosing = 0x8000,
};

// One tag of a marked-up string.
struct TextFormatChange
{
    int position = 0;   // index of the '<' that opens the tag
    int skipLength = 0; // code units the tag occupies; 0 for the closing record a quad implies
    ColorRGBA32 color{255, 255, 255, 255};
    int size = 0;
    int material = 0;
    float quadX = 0.0f, quadY = 0.0f, quadWidth = 1.0f, quadHeight = 1.0f;
    int flags = 0;
};

struct TextFormat
{
    int style = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int size = 0;
    int material = 0;
    float extra0 = 0.0f, extra1 = 0.0f;
    float extra2 = 1.0f, extra3 = 1.0f;
};

// A stack of formats over one base entry. A closing record pops the top entry, but
// never the base: markup that closes more than it opened keeps the base format.
class TextFormatStack
{
public:
    TextFormatStack(ColorRGBA32 color, int size, int style)
    {
        TextFormat base;
        base.style = style;
        base.color = color;
        base.size = size;
        m_Formats.push_back(base);
    }
    const TextFormat& Top() const { return m_Formats.back(); }
    size_t Depth() const { return m_Formats.size(); }
    void Apply(const TextFormatChange& change)
    {
        if (change.flags & kFormatClosing)
        {
            if (m_Formats.size() > 1)
                m_Formats.pop_back();
            return;
        }
        TextFormat format = m_Formats.back();
        if (change.flags & kFormatBold)
            format.style |= 1;
        if (change.flags & kFormatItalic)
            format.style |= 2;
        if (change.flags & kFormatColor)
            format.color = change.color;
        if (change.flags & kFormatSize)
            format.size = change.size;
        if (change.flags & kFormatMaterial)
            format.material = change.material;
        m_Formats.push_back(format);
    }

private:
    std::vector<TextFormat> m_Formats;
};
