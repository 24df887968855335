// Pictures of the platform's services as PNG bytes (libpng's simplified API).
#include "plat/gamekit.h"

#include <png.h>

#include <cstring>

namespace plat
{
namespace
{
constexpr int kMaxPictureSide = 4096;

uint32_t NameHash(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return hash;
}
} // namespace

GameImage MakeGamePicture(const std::string& name, int size)
{
    GameImage image;
    if (size <= 0 || size > kMaxPictureSide)
        return image;
    image.pointWidth = image.pointHeight = static_cast<float>(size);
    // Two colours from the name: the top half one, the bottom half the other.
    const uint32_t hash = NameHash(name);
    const uint8_t top[4] = {static_cast<uint8_t>(hash), static_cast<uint8_t>(hash >> 8), static_cast<uint8_t>(hash >> 16),
                            255};
    const uint8_t bottom[4] = {static_cast<uint8_t>(255 - top[0]), static_cast<uint8_t>(255 - top[1]),
                               static_cast<uint8_t>(255 - top[2]), 255};
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            std::memcpy(&rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4],
                        y < size / 2 ? top : bottom, 4);
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(size);
    png.height = static_cast<png_uint_32>(size);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&png, nullptr, &bytes, 0, rgba.data(), 0, nullptr))
        return GameImage();
    image.png.resize(bytes);
    if (!png_image_write_to_memory(&png, image.png.data(), &bytes, 0, rgba.data(), 0, nullptr))
        return GameImage();
    image.png.resize(bytes);
    return image;
}

bool DecodeGamePicture(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return false;
    if (png.width == 0 || png.height == 0 || png.width > kMaxPictureSide || png.height > kMaxPictureSide)
    {
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
    {
        png_image_free(&png);
        return false;
    }
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    rgba = std::move(pixels);
    return true;
}
} // namespace plat
