#include "tools/serialized/AtlasDescription.h"

#include <set>
#include <sstream>

namespace serialized
{
bool ParseAtlasDescription(const std::string& text, AtlasDescription& out, std::string& error)
{
    out = AtlasDescription{};
    std::vector<std::string> parts;
    std::string part;
    std::istringstream all(text);
    while (std::getline(all, part, ';'))
        parts.push_back(part);
    if (parts.empty())
    {
        error = "atlas: no size";
        return false;
    }
    std::istringstream size(parts[0]);
    std::string extra;
    if (!(size >> out.width >> out.height) || (size >> extra) || out.width < 1 || out.height < 1 ||
        out.width > kAtlasMaxSide || out.height > kAtlasMaxSide)
    {
        error = "atlas: the size must be two numbers from 1 to 4096";
        return false;
    }
    std::set<std::string> names;
    for (std::size_t i = 1; i < parts.size(); ++i)
    {
        std::istringstream in(parts[i]);
        AtlasSprite s;
        int r, g, b, a;
        if (!(in >> s.name))
            continue;   // an empty entry (a trailing ';')
        if (!(in >> s.x >> s.y >> s.width >> s.height >> r >> g >> b >> a) || (in >> extra))
        {
            error = "atlas: sprite '" + s.name + "' needs x y w h r g b a";
            return false;
        }
        if (s.width < 1 || s.height < 1 || s.x < 0 || s.y < 0 || s.x > out.width - s.width ||
            s.y > out.height - s.height)
        {
            error = "atlas: sprite '" + s.name + "' lies outside the texture";
            return false;
        }
        for (int c : {r, g, b, a})
            if (c < 0 || c > 255)
            {
                error = "atlas: sprite '" + s.name + "' has a channel outside 0..255";
                return false;
            }
        if (!names.insert(s.name).second)
        {
            error = "atlas: sprite '" + s.name + "' named twice";
            return false;
        }
        s.rgba[0] = static_cast<uint8_t>(r);
        s.rgba[1] = static_cast<uint8_t>(g);
        s.rgba[2] = static_cast<uint8_t>(b);
        s.rgba[3] = static_cast<uint8_t>(a);
        out.sprites.push_back(s);
    }
    return true;
}

std::vector<uint8_t> AtlasPixels(const AtlasDescription& atlas)
{
    const std::size_t w = static_cast<std::size_t>(atlas.width), h = static_cast<std::size_t>(atlas.height);
    std::vector<uint8_t> pixels(w * h * 4, 0);
    for (const AtlasSprite& s : atlas.sprites)
        for (int32_t y = s.y; y < s.y + s.height; ++y)
            for (int32_t x = s.x; x < s.x + s.width; ++x)
            {
                const bool border = x < s.x + kAtlasBorder || x >= s.x + s.width - kAtlasBorder ||
                                    y < s.y + kAtlasBorder || y >= s.y + s.height - kAtlasBorder;
                // Rows from the top of the picture become rows from the bottom.
                uint8_t* p = &pixels[((h - 1 - static_cast<std::size_t>(y)) * w + static_cast<std::size_t>(x)) * 4];
                for (int c = 0; c < 3; ++c)
                    p[c] = border ? static_cast<uint8_t>(s.rgba[c] / 2) : s.rgba[c];
                p[3] = s.rgba[3];
            }
    return pixels;
}
}
