#pragma once
// Generated sprite atlases for widget content: a text description names each
// sprite's cell in the texture and its colour; the generator paints every cell
// flat with a border of the colour at half brightness, 2 pixels wide, and
// describes the sprite with its cell as outer rectangle and the cell less the
// border as inner rectangle (for slicing). Pixel rectangles count y down from
// the texture's top edge.
//
// Description: "<width> <height>" and then, for each sprite after a ';',
// "<name> <x> <y> <w> <h> <r> <g> <b> <a>" (channels 0..255). Names are unique;
// cells lie inside the texture and are at least 1 pixel; the texture is at
// most 4096 pixels a side.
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
};

struct AtlasDescription
{
    int32_t width = 0, height = 0;
    std::vector<AtlasSprite> sprites;
};

inline constexpr int32_t kAtlasBorder = 2;
inline constexpr int32_t kAtlasMaxSide = 4096;

bool ParseAtlasDescription(const std::string& text, AtlasDescription& out, std::string& error);
// RGBA32 pixels, bottom row first (as a texture stores them); uncovered pixels are
// transparent black.
std::vector<uint8_t> AtlasPixels(const AtlasDescription& atlas);
}
