// The software blitter over arbitrary image sizes, formats, row strides, modes and
// pixel contents, with geometry built as the image code builds it: every image
// lies inside its own block (the last row ends the block exactly), rows are at
// least as long as their pixels. Bytes past the pixels of a destination row must
// come out unchanged.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/blitter/Blitter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    uint32_t Word()
    {
        uint32_t v = Byte();
        v |= Byte() << 8;
        v |= Byte() << 16;
        return v | (static_cast<uint32_t>(Byte()) << 24);
    }
    // What is left feeds the pixels.
    const uint8_t* Rest() const { return m_Data + m_At; }
    size_t RestSize() const { return m_Size - m_At; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

PixelFormatDesc PickFormat(uint8_t which)
{
    switch (which % 24)
    {
    case 18:
        return MakePixelFormatDesc(8, 0xe0, 0x1c, 0x3, 0, kPixelFormatInteger); // RGB332
    case 19:
        return MakePixelFormatDesc(16, 0x7c00, 0x3e0, 0x1f, 0x8000, kPixelFormatInteger); // ARGB1555
    case 20:
        return MakeLuminancePixelFormatDesc(0xff, 0); // 8-bit luminance
    case 21:
    {
        PixelFormatDesc f = MakeLuminancePixelFormatDesc(0xff, 0xff00); // luminance and alpha
        f.m_Flags = kPixelFormatInteger | kPixelFormatLuminance | 16;
        return f;
    }
    case 22:
    {
        PixelFormatDesc f = MakePixelFormatDesc(64, 0, 0, 1, 2, kPixelFormatFloat); // float luminance and alpha
        f.m_Flags = 64 | kPixelFormatFloat | kPixelFormatLuminance;
        return f;
    }
    case 23:
        return MakePixelFormatDesc(16, 0xf00, 0xf0, 0xf, 0xf000, kPixelFormatInteger); // ARGB4444
    default:
        // Texture formats 0-17: the addressable ones and a few the blitter cannot handle.
        return TextureFormatToPixelFormatDesc(static_cast<TextureFormat>(which % 24));
    }
}

// An image in a block of its own, sized to end with the last pixel of the last row.
// Row tails are filled with a marker so that writes into them can be seen.
struct FuzzImage
{
    BlitterImage image{};
    std::unique_ptr<uint8_t[]> block;
    size_t size = 0;
    size_t pixelBytesPerRow = 0;

    FuzzImage(Input& in, const PixelFormatDesc& format)
    {
        int width = in.Byte() % 70;
        int height = in.Byte() % 70;
        int padding = in.Byte() % 9;
        // Now and then a tall or wide strip.
        uint8_t stretch = in.Byte();
        if (stretch == 0xff)
            width = width * 9 + 1;
        else if (stretch == 0xfe)
            height = height * 9 + 1;
        int bytesPerPixel = format.BytesPerPixel();
        pixelBytesPerRow = static_cast<size_t>(width) * bytesPerPixel;
        int rowBytes = static_cast<int>(pixelBytesPerRow) + padding;
        size = height > 0 ? static_cast<size_t>(rowBytes) * (height - 1) + pixelBytesPerRow : 0;
        block.reset(new uint8_t[size == 0 ? 1 : size]);
        InitBlitterImage(image, width, height, rowBytes, format, block.get());
    }

    bool IsTail(size_t offset) const
    {
        return image.m_RowBytes > 0 && offset % static_cast<size_t>(image.m_RowBytes) >= pixelBytesPerRow;
    }

    void Fill(const uint8_t* bytes, size_t count, uint8_t salt)
    {
        for (size_t i = 0; i < size; ++i)
            block[i] = IsTail(i) ? static_cast<uint8_t>(0xA5 ^ i) : count ? bytes[i % count] ^ salt : salt;
    }

    void CheckTails() const
    {
        for (size_t i = 0; i < size; ++i)
            if (IsTail(i) && block[i] != static_cast<uint8_t>(0xA5 ^ i))
                __builtin_trap();
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Quiet = [] {
        vanta::fuzz::SilenceConsole(); // refusals of float images are expected
        return true;
    }();
    (void)s_Quiet;

    Input in(data, size);
    uint8_t operation = in.Byte() % 4;
    int mode = in.Byte() % 4; // 3 acts as 0
    PixelFormatDesc srcFormat = PickFormat(in.Byte());
    PixelFormatDesc dstFormat = PickFormat(in.Byte());
    int x = static_cast<int8_t>(in.Byte());
    int y = static_cast<int8_t>(in.Byte());
    uint32_t colour = in.Word();
    uint32_t flags = in.Byte() % 4;
    FuzzImage src(in, srcFormat);
    FuzzImage dst(in, dstFormat);
    src.Fill(in.Rest(), in.RestSize(), 0);
    dst.Fill(in.Rest(), in.RestSize(), 0x5c);
    std::vector<uint8_t> srcBefore(src.block.get(), src.block.get() + src.size);

    switch (operation)
    {
    case 0:
        BlitImage(dst.image, src.image, mode);
        break;
    case 1:
        BlitSubImage(dst.image, x, y, src.image);
        break;
    case 2:
        FlipBlitterImageY(dst.image);
        break;
    default:
        ClearBlitterImage(dst.image, colour, flags);
        break;
    }
    dst.CheckTails();
    // The source is only read.
    if (src.size != 0 && std::memcmp(srcBefore.data(), src.block.get(), src.size) != 0)
        __builtin_trap();
    return 0;
}
