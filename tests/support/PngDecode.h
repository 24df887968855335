#pragma once
// Reads a PNG file into RGBA rows, top first, through libpng; false when it refuses it.
#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vanta::test
{
inline bool DecodePng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba)
{
    png_image decoded{};
    decoded.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&decoded, path.c_str()))
        return false;
    decoded.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(decoded.width);
    height = static_cast<int>(decoded.height);
    rgba.resize(PNG_IMAGE_SIZE(decoded));
    const bool ok = png_image_finish_read(&decoded, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&decoded);
    return ok;
}

// A decoded picture and the colour channels of its pixels (top row first).
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool Load(const std::string& path) { return DecodePng(path, width, height, rgba); }
    std::array<int, 3> At(int x, int y) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};
} // namespace vanta::test
