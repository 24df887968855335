#pragma once
// Generated sprite atlases for widget content: a text description names each
// sprite's cell in the texture and its colour; the generator paints every cell
// flat with a border of the colour at half brightness, 2 pixels wide, and
// describes the sprite with its cell as outer rectangle and the cell less the
// border as inner rectangle (for slicing). Pixel rectangles count y down from
// the texture's top edge.
//
// Description: "<width> <height>" and then, for each sprite after a ';',
// "<name> <x> <y> <w> <h> <r> <g> <b> <a> [flat | edge <n>] [label <text>]" (channels
// 0..255; "flat" paints the border in the cell's own colour, "edge" makes it n pixels
// wide; "label" writes the text, printable ASCII without spaces, in white bold
// DejaVu Sans centred in the cell, sized to fit it). Names are unique;
// cells lie inside the texture and are at least 1 pixel; the texture is at
// most 4096 pixels a side.
//
// A bitmap font: "font <name> <face file> <x> <y> <w> <h> <pixel height> [<r> <g> <b>]"
// renders the codes 32 to 126 of the face through FreeType into that cell
// (white or the tint given, the coverage as alpha; glyphs in rows, a pixel apart), with the
// face's kerning pairs among them; the cell is also a sprite of that name.
// "symbol <sequence> <sprite>" after it makes a sprite of the atlas a symbol of
// the last font (its rectangle taken relative to the font's cell).
#include <cstdint>
#include <string>
#include <vector>

namespace serialized
{
struct AtlasSprite
{
    std::string name;
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint8_t rgba[4] = {0, 0, 0, 0};
    bool flat = false;
    int32_t edge = 2; // width of the half-bright border in pixels
    std::string label;
    std::vector<uint8_t> labelCoverage; // width x height, rows from the cell's top; empty without a label
};

struct AtlasGlyph
{
    int32_t code = 0, x = 0, y = 0, width = 0, height = 0, offsetX = 0, offsetY = 0, advance = 0;
    std::vector<int32_t> kerning; // pairs: previous code, adjustment
};

struct AtlasSymbol
{
    std::string sequence;
    int32_t x = 0, y = 0, width = 0, height = 0; // relative to the font's cell
};

struct AtlasFont
{
    std::string name, face;
    int32_t x = 0, y = 0, width = 0, height = 0, pixelHeight = 0;
    int32_t lineHeight = 0, baseline = 0;
    uint8_t tint[3] = {255, 255, 255};
    std::vector<AtlasGlyph> glyphs;
    std::vector<AtlasSymbol> symbols;
    std::vector<uint8_t> coverage; // width x height, rows from the cell's top
};

struct AtlasDescription
{
    int32_t width = 0, height = 0;
    std::vector<AtlasSprite> sprites;
    std::vector<AtlasFont> fonts;
    std::vector<bool> fontCell; // per sprite: the cell of a font (not painted flat)
};

inline constexpr int32_t kAtlasBorder = 2;
inline constexpr int32_t kAtlasMaxSide = 4096;

bool ParseAtlasDescription(const std::string& text, AtlasDescription& out, std::string& error);
// Renders the font's glyphs into its coverage and lays them out; false with the
// reason when the face cannot be read or the glyphs do not fit the cell.
bool RenderAtlasFont(AtlasFont& font, std::string& error);
// The face a sprite's label is written in.
inline constexpr const char* kAtlasLabelFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Renders the sprite's label into its coverage; false with the reason when the face
// cannot be read.
bool RenderAtlasLabel(AtlasSprite& sprite, std::string& error);
// RGBA32 pixels, bottom row first (as a texture stores them); uncovered pixels are
// transparent black.
std::vector<uint8_t> AtlasPixels(const AtlasDescription& atlas);
}
