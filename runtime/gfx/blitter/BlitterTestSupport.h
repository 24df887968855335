/*
 * Gives blitter tests an image that owns its bytes and presents them as a BlitterImage. The
 * constructor sizes the byte vector from width, format and padding, then points the image at it.
 * Accessors find pixels through the same row stride, so tests can read pixels and the padding
 * after them, while the image itself converts implicitly for calls to the blitter.
 */
#pragma once
// Images for blitter tests: owned pixels with optional padding after each row (so
// tests can see that row tails stay untouched) and per-pixel access.
#include "runtime/gfx/blitter/Blitter.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace blitter_test
{
inline PixelFormatDesc Format(TextureFormat format)
{
    return TextureFormatToPixelFormatDesc(format);
}

// 8-bit luminance with no alpha.
inline constexpr PixelFormatDesc kLuminance8 = MakeLuminancePixelFormatDesc(0xff, 0);

class TestImage
{
public:
    TestImage(int width, int height, const PixelFormatDesc& format, int padding = 0, uint8_t fill = 0)
    {
        int rowBytes = width * format.BytesPerPixel() + padding;
        // Each row has its padding, the last one included, and fill covers pixels and padding
        // alike.
        m_Bytes.assign(static_cast<size_t>(rowBytes) * height, fill);
        InitBlitterImage(m_Image, width, height, rowBytes, format, m_Bytes.data());
    }

    TestImage(const TestImage& other) : m_Bytes(other.m_Bytes), m_Image(other.m_Image)
    {
        // The copied image still points at the other object's bytes, so it is redirected to this
        // object's own vector.
        m_Image.m_Data = m_Bytes.data();
    }
    TestImage& operator=(const TestImage&) = delete;

    const BlitterImage& Image() const { return m_Image; }
    operator const BlitterImage&() const { return m_Image; }
    // Resizing the vector may move its storage and leave m_Image.m_Data stale; At and the pixel
    // accessors follow the vector itself.
    std::vector<uint8_t>& Bytes() { return m_Bytes; }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    int Width() const { return m_Image.m_Width; }
    int Height() const { return m_Image.m_Height; }

    uint8_t* At(int x, int y) { return m_Bytes.data() + Offset(x, y); }
    const uint8_t* At(int x, int y) const { return m_Bytes.data() + Offset(x, y); }

    // Integer pixels, little-endian, 1-4 bytes.
    uint32_t Pixel(int x, int y) const
    {
        // Pixels under 4 bytes fill only the low bytes, so the rest must start at zero.
        uint32_t v = 0;
        std::memcpy(&v, At(x, y), static_cast<size_t>(m_Image.m_Format.BytesPerPixel()));
        return v;
    }
    void SetPixel(int x, int y, uint32_t v) { std::memcpy(At(x, y), &v, m_Image.m_Format.BytesPerPixel()); }
    void Fill(uint32_t v)
    {
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                SetPixel(x, y, v);
    }

    // Float and half elements.
    float Float(int x, int y, int element) const
    {
        float v;
        std::memcpy(&v, At(x, y) + 4 * element, 4);
        return v;
    }
    void SetFloat(int x, int y, int element, float v) { std::memcpy(At(x, y) + 4 * element, &v, 4); }
    uint16_t Half(int x, int y, int element) const
    {
        uint16_t v;
        std::memcpy(&v, At(x, y) + 2 * element, 2);
        return v;
    }
    void SetHalf(int x, int y, int element, uint16_t v) { std::memcpy(At(x, y) + 2 * element, &v, 2); }

    // Random pixel bytes (padding included).
    void Randomize(std::mt19937& random)
    {
        for (uint8_t& b : m_Bytes)
            b = static_cast<uint8_t>(random());
    }

    // The bytes of one row that belong to pixels.
    std::vector<uint8_t> RowPixels(int y) const
    {
        const uint8_t* row = At(0, y);
        return std::vector<uint8_t>(row, row + static_cast<size_t>(Width()) * m_Image.m_Format.BytesPerPixel());
    }

private:
    size_t Offset(int x, int y) const
    {
        // Counts whole strides, so At(Width(), y) is the first padding byte of row y.
        return static_cast<size_t>(y) * m_Image.m_RowBytes + static_cast<size_t>(x) * m_Image.m_Format.BytesPerPixel();
    }

    std::vector<uint8_t> m_Bytes;
    BlitterImage m_Image{};
};
}
