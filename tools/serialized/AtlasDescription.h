#pragma once
// Generated sprite atlases for widget content: a text description names each
// sprite's cell in the texture and its colour; the generator paints every cell
// flat with a border of the colour at half brightness, 2 pixels wide, and
// describes the sprite with its cell as outer rectangle and the cell less the
// border as inner rectangle (for slicing). Pixel rectangles count y down from
// the texture's top edge.
//
// Description: "<width> <height>" and then, for each sprite after a ';',
// "<name> <x> <y> <w> <h> <r> <g> <b> <a> [flat | oval | star | arrow | arrow_up | arrow_left | arrow_right | edge <n>] [label <text>]" (channels
// 0..255; "flat" paints the border in the cell's own colour, "oval" paints a soft-edged
// ellipse filling the cell (a shadow), "star" a five-pointed star filling the cell with a
// half-bright rim, clear around it, "arrow" likewise an arrow pointing down (its shaft
// over the cell's upper half, its point on the bottom edge), "edge" makes it n pixels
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
//
// Pictures: a sprite may end in "image <file>", "tile <file>" or "hex <file>", a PNG file
// under the art folder (SetAtlasArtRoot), then "pad <n>", "backed" (the picture drawn over
// the cell painted as without it, a tile of its colour and border), "tc <r> <g> <b>" (its
// magenta side-colour shades in that colour: ApplyTeamColour), "grey" (the picture in grey
// tones, for a "_grey" cell), "turn" (an "image" picture
// turned a quarter clockwise before it is fitted: a missile drawn pointing up points along
// the cell's x axis) and, after hex, any number of
// "over <file> <column> <row>". "image" scales the picture to fit the cell (area-averaged
// with its alpha, keeping its proportions, centred across and standing on the cell's
// bottom edge); "tile" repeats it at its own size from the cell's top left; "hex" lays a
// 72 x 72 hexagon tile out as a hex map (columns 54 pixels apart, odd ones 36 lower) over
// the cell, and each "over" draws a picture at its own size centred on the hex of that
// column and row (from 0 at the top left), so that a map is composed of terrain tiles.
// Fully transparent pixels of a fitted picture take the colour of their opaque neighbours
// and the cell's edge pixels are repeated n pixels (default 1) outside it, so filtering
// does not bleed; cells are laid out with room for that. A picture cell that is not
// "backed" scales the picture's alpha by the cell's (a = 128 draws it at half strength). Without an art folder the cell is
// painted as described before the word (its colour and label), so that one description
// serves both ways.
#include <cstddef>
#include <cstdint>
#include <memory>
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
    bool oval = false; // "oval": an ellipse filling the cell, fading out at its edge (no border)
    bool star = false; // "star": a five-pointed star filling the cell, a half-bright rim, clear outside
    bool arrow = false; // "arrow": an arrow filling the cell, pointing down, a half-bright rim, clear outside
    // "arrow_up", "arrow_left", "arrow_right": the same arrow pointing that way.
    enum class ArrowTurn { Down, Up, Left, Right };
    ArrowTurn arrowTurn = ArrowTurn::Down;
    int32_t edge = 2; // width of the half-bright border in pixels
    std::string label;
    std::vector<uint8_t> labelCoverage; // width x height, rows from the cell's top; empty without a label
    std::string image;                  // the picture's file under the art folder; empty for none
    enum class Layout { Fit, Tile, Hex } layout = Layout::Fit;
    struct Overlay
    {
        std::string file;
        int32_t column = 0, row = 0;
    };
    std::vector<Overlay> overlays;      // pictures drawn over hexes of a hex cell
    int32_t pad = 1;                    // pixels of the cell's edge repeated outside it
    bool backed = false;                // "backed": the picture over the cell painted as generated
    bool turned = false;                // "turn": the picture turned a quarter clockwise
    bool greyed = false;                // "grey": the picture in grey tones
    bool trimmed = false;               // "trim": the picture's clear margins cut off, then fitted and centred
    bool teamColoured = false;          // "tc r g b": the picture's magenta shades in this colour
    uint8_t teamColour[3] = {0, 0, 0};
    std::vector<uint8_t> picture;       // RGBA, width x height, rows from the cell's top; empty when painted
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

// The folder the pictures of image and tile cells are read from; empty (the default)
// paints those cells as generated ones.
void SetAtlasArtRoot(const std::string& folder);
const std::string& AtlasArtRoot();
// Pictures of the art folder for cells of named atlases that the descriptions paint
// (an interface atlas's element and skill icons): with an art folder, a sprite of atlas
// `atlas` named in the table ends in "image <file> pad 0 backed", its picture over its
// painted cell; without one, or for a cell that has a picture already, nothing changes.
// Reads rows "<atlas> <sprite> <file> [grey]" ('#' starts a comment line; "grey" draws the
// picture in grey tones); false with the reason (the row named), and none of the table
// taken, when a row is not of that form, its file could not be quoted or an earlier row
// names the same sprite of the same atlas.
bool ReadAtlasPictureOverrides(const std::string& table, std::string& error);
// The description of atlas `name` with the table's pictures added to its cells.
std::string WithAtlasPictureOverrides(const std::string& name, const std::string& description);
// The most "over" pictures of one cell.
inline constexpr std::size_t kAtlasMaxOverlays = 512;
// The art set marks the parts of a unit that show its side's colour in shades of magenta:
// such a pixel becomes the same shade of `colour` (true), any other stays (false).
bool ApplyTeamColour(uint8_t* rgb, const uint8_t colour[3]);
// A decoded picture: RGBA rows from the top.
struct AtlasPicture
{
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
// Reads a PNG file; null with the reason. A file is decoded once a run: a second read of
// the same path hands out the same pixels.
std::shared_ptr<const AtlasPicture> ReadAtlasPicture(const std::string& path, std::string& error);
// The sprite's picture: its file read and scaled (or tiled) to the cell; false with the reason.
bool RenderAtlasPicture(AtlasSprite& sprite, std::string& error);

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
