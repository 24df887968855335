/*
 * Converts single texels and rectangles between the byte layouts of CPU texture images and RGBA
 * colours. Uncompressed texels pass through one decoding and one encoding switch, while DXT data
 * is decoded in whole blocks from which the wanted texels are picked. Single-texel calls bring
 * coordinates into the image by clamping or wrapping, whereas rectangle calls refuse whatever
 * crosses an edge. SetImagePixel takes its rows from the image view; the other functions address
 * uncompressed rows as tightly packed, width times bytes per pixel. The bilinear sampler is built
 * on both kinds of read.
 */
#include "runtime/gfx/image/PixelAccess.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/image/CompressedBlocks.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
const char* const kWriteFormats = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char* const kReadFormats = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
const ColorRGBA32 kWhite32(255, 255, 255, 255);

// These formats are stored as 4 x 4 blocks, of 8 bytes for format 10 and 16 bytes for 11 and 12.
bool IsDXT(int format)
{
    return format >= 10 && format <= 12;
}

// The DXT block row holds ceil(width / 4) blocks, so widths that are not a multiple of
// 4 keep their last partial block.
int DXTBlocksPerRow(int width)
{
    return width < 4 ? 1 : (width + 3) / 4;
}

// Decodes the uncompressed texel at p. The 16-bit formats 2, 7 and 13 are read low byte first;
// formats 3 and 7 have no alpha and read as opaque, and format 1 reads as white with the stored
// alpha. A format without a case gives white and logs nothing, so callers check the format first.
ColorRGBA32 ReadTexel(const uint8_t* p, int format)
{
    switch (format)
    {
    case 1:
        return ColorRGBA32(255, 255, 255, p[0]);
    case 2:
    {
        const unsigned v = p[0] | p[1] << 8;
        return ColorRGBA32(uint8_t(((v >> 8) & 15) * 17), uint8_t(((v >> 4) & 15) * 16), uint8_t((v & 15) * 17),
                           uint8_t(((v >> 12) & 15) * 16));
    }
    case 3:
        return ColorRGBA32(p[0], p[1], p[2], 255);
    case 4:
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    case 5:
        return ColorRGBA32(p[1], p[2], p[3], p[0]);
    case 7:
    {
        const unsigned v = p[0] | p[1] << 8;
        // Each field is widened by repeating its top bits in the low ones, so a full field reaches
        // 255. A red of 16 gives 128 | 4 = 132.
        return ColorRGBA32(uint8_t(((v >> 8) & 0xF8) | (v >> 13)), uint8_t(((v >> 3) & 0xFC) | ((v >> 9) & 3)),
                           uint8_t((v << 3) | ((v >> 2) & 7)), 255);
    }
    case 13:
    {
        const unsigned v = p[0] | p[1] << 8;
        return ColorRGBA32(uint8_t(((v >> 12) & 15) * 16), uint8_t(((v >> 8) & 15) * 17),
                           uint8_t(((v >> 4) & 15) * 16), uint8_t((v & 15) * 17));
    }
    case 14:
        return ColorRGBA32(p[2], p[1], p[0], p[3]);
    default:
        return kWhite32;
    }
}

ColorRGBAf ToFloat(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Encodes one colour at p, rounding each channel through FloatToChannel. Returns false and leaves
// p alone for a format without a case; SetImagePixel and SetImagePixels test the same five formats
// beforehand, so a new case here needs their checks extended too.
bool WriteTexel(uint8_t* p, int format, const ColorRGBAf& c)
{
    switch (format)
    {
    case 1:
        p[0] = FloatToChannel(c.a);
        return true;
    case 3:
        p[0] = FloatToChannel(c.r);
        p[1] = FloatToChannel(c.g);
        p[2] = FloatToChannel(c.b);
        return true;
    case 4:
        p[0] = FloatToChannel(c.r);
        p[1] = FloatToChannel(c.g);
        p[2] = FloatToChannel(c.b);
        p[3] = FloatToChannel(c.a);
        return true;
    case 5:
        p[0] = FloatToChannel(c.a);
        p[1] = FloatToChannel(c.r);
        p[2] = FloatToChannel(c.g);
        p[3] = FloatToChannel(c.b);
        return true;
    case 7:
    {
        // Red takes the top 5 bits, green the middle 6 and blue the low 5; alpha is dropped. Pure
        // red at 0.5 becomes 16 << 11 = 0x8000, stored as bytes 0x00, 0x80.
        const unsigned v = unsigned(FloatToChannel(c.r, 31)) << 11 | unsigned(FloatToChannel(c.g, 63)) << 5 |
                           unsigned(FloatToChannel(c.b, 31));
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        return true;
    }
    default:
        return false;
    }
}

// Must list the same formats as the cases of ReadTexel, or GetImagePixel32 would answer white
// without an error.
bool IsReadableFormat(int format)
{
    return format == 1 || format == 2 || format == 3 || format == 4 || format == 5 || format == 7 || format == 13 ||
           format == 14;
}

// Decodes the whole block around (x, y) and returns one texel of it, or white if the decoder
// refuses. Coordinates must already lie inside the image. With width 10 there are 3 blocks per
// row, so (5, 6) falls in block 3 * 1 + 1 = 4, at texel 2 * 4 + 1 = 9 of that block.
ColorRGBA32 DXTTexel(const uint8_t* data, int width, int format, int x, int y)
{
    const int blockBytes = format == 10 ? 8 : 16;
    const uint8_t* block = data + (static_cast<int64_t>(DXTBlocksPerRow(width)) * (y / 4) + x / 4) * blockBytes;
    uint8_t decoded[16 * 4];
    if (!DecompressTextureData(format, 4, 4, block, blockBytes, 4, 4, decoded))
        return kWhite32;
    const uint8_t* p = decoded + ((y & 3) * 4 + (x & 3)) * 4;
    return ColorRGBA32(p[0], p[1], p[2], p[3]);
}
} // namespace

uint8_t FloatToChannel(float value, int maximum)
{
    // NaN fails both range comparisons, and converting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(value) || value < 0.0f)
        return 0;
    if (value > 1.0f)
        return static_cast<uint8_t>(maximum);
    // Adding 0.5 turns the truncation into rounding: 0.5 gives 128, and exactly 1 gives 255.5, cut
    // to 255. `maximum` must not exceed 255 or the byte would wrap.
    return static_cast<uint8_t>(static_cast<unsigned>(value * maximum + 0.5f));
}

// For size 4, -1 becomes 3 when wrapped and 0 when clamped. A size of zero or less answers 0,
// which avoids dividing by zero but is no valid texel, so callers must rule out empty images
// themselves.
int WrapCoordinate(int value, int size, bool clamp)
{
    if (size <= 0)
        return 0;
    if (clamp)
        return value < 0 ? 0 : value >= size ? size - 1 : value;
    // In 64 bits so that INT_MIN is raised without overflow.
    int64_t v = static_cast<int64_t>(value) % size;
    if (v < 0)
        v += size;
    return static_cast<int>(v);
}

// The format is tested before the data pointer, so a refused format is logged even for a view
// without pixels, while an accepted format with null data returns silently.
void SetImagePixel(const PixelImageRef& image, int x, int y, bool clamp, const ColorRGBAf& color)
{
    const int format = static_cast<int>(image.format);
    if (format != 1 && format != 3 && format != 4 && format != 5 && format != 7)
    {
        ErrorString(kWriteFormats);
        return;
    }
    if (!image.data)
        return;
    x = WrapCoordinate(x, image.width, clamp);
    y = WrapCoordinate(y, image.height, clamp);
    WriteTexel(image.GetRow(y) + static_cast<int64_t>(x) * GetBytesPerPixel(format), format, color);
}

// A refused format is logged, but null data or an empty image gives white silently. Each DXT read
// decodes a full block, so GetImagePixels is the cheaper way to read an area.
ColorRGBA32 GetImagePixel32(const uint8_t* data, int width, int height, int format, bool clamp, int x, int y)
{
    if (!IsDXT(format) && !IsReadableFormat(format))
    {
        ErrorString(kReadFormats);
        return kWhite32;
    }
    if (!data || width <= 0 || height <= 0)
        return kWhite32;
    x = WrapCoordinate(x, width, clamp);
    y = WrapCoordinate(y, height, clamp);
    if (IsDXT(format))
        return DXTTexel(data, width, format, x, y);
    const int bpp = GetBytesPerPixel(format);
    return ReadTexel(data + (static_cast<int64_t>(y) * width + x) * bpp, format);
}

// Takes the 2 x 2 texels around (u * width, v * height) and weights them by the fractional parts.
// With width 4, u = 0.625 lands on 2.5 and mixes columns 2 and 3 equally. Formats 2, 7 and 13 are
// refused here although GetImagePixel32 reads them.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp, float u, float v)
{
    const bool accepted = format == 1 || format == 3 || format == 4 || format == 5 || format == 14 || IsDXT(format);
    if (!accepted)
    {
        ErrorString(kReadFormats);
        return ColorRGBAf(1, 1, 1, 1);
    }
    if (!data || width <= 0 || height <= 0)
        return ColorRGBAf(1, 1, 1, 1);
    // NaN would slip through the limits below unchanged and make the conversion to int undefined,
    // so it samples at 0.
    const float fx = std::isnan(u) ? 0.0f : u * width;
    const float fy = std::isnan(v) ? 0.0f : v * height;
    // Far-off coordinates are brought into int range; the wrap makes them equivalent.
    const float limit = 1073741824.0f;
    // The limit, 2 to the power 30, is exact as a float and leaves room for x0 + 1 within int.
    const float cx = fx < -limit ? -limit : fx > limit ? limit : fx;
    const float cy = fy < -limit ? -limit : fy > limit ? limit : fy;
    // Rounding down rather than toward zero keeps the weights in range for negative positions:
    // -0.25 gives x0 = -1 and tx = 0.75.
    const int x0 = static_cast<int>(std::floor(cx));
    const int y0 = static_cast<int>(std::floor(cy));
    const float tx = cx - static_cast<float>(x0), ty = cy - static_cast<float>(y0);
    ColorRGBAf c[2][2];
    // Reading the four texels as one rectangle decodes each DXT block touched once instead of once
    // per texel. It is limited to squares fully inside the image, because GetImagePixels rejects
    // the others instead of wrapping or clamping them.
    if (IsDXT(format) && x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height)
    {
        ColorRGBAf block[4];
        GetImagePixels(data, width, height, format, x0, y0, 2, 2, block);
        // The rectangle comes back row by row, while c is indexed by column first, so block[1] is
        // the right-hand neighbour and block[2] starts the next row.
        c[0][0] = block[0];
        c[1][0] = block[1];
        c[0][1] = block[2];
        c[1][1] = block[3];
    }
    else
    {
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                c[i][j] = ToFloat(GetImagePixel32(data, width, height, format, clamp, x0 + i, y0 + j));
    }
    // Blends one channel along x in both rows, then blends the two results along y.
    auto mix = [&](float ColorRGBAf::*channel) {
        return (c[0][0].*channel * (1 - tx) + c[1][0].*channel * tx) * (1 - ty) +
               (c[0][1].*channel * (1 - tx) + c[1][1].*channel * tx) * ty;
    };
    return ColorRGBAf(mix(&ColorRGBAf::r), mix(&ColorRGBAf::g), mix(&ColorRGBAf::b), mix(&ColorRGBAf::a));
}

// Reads a rectangle into `out`, which must have room for blockWidth * blockHeight colours, row
// after row from the one at y. The data pointer must be valid, as only the rectangle and the
// format are checked. A refused call leaves `out` unwritten.
bool GetImagePixels(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                    int blockHeight, ColorRGBAf* out)
{
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Each failing test overwrites the message, so just the last problem found is logged; a
    // message still empty means the rectangle fits.
    char message[160] = {};
    if (x < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    // The sum is taken in 64 bits so that a huge x plus blockWidth cannot overflow and pass the
    // test.
    if (static_cast<int64_t>(x) + blockWidth > width)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth,
                      width);
    if (static_cast<int64_t>(y) + blockHeight > height)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight,
                      height);
    if (message[0])
    {
        ErrorString(message);
        return false;
    }
    if (IsDXT(format))
    {
        // Grows the rectangle to whole blocks. For x = 5 and blockWidth = 6, left is 4 and the end
        // 11 rounds up to 12, giving an area 8 texels wide that covers blocks 1 and 2.
        const int left = x & ~3, bottom = y & ~3;
        const int areaWidth = ((x + blockWidth + 3) & ~3) - left;
        const int areaHeight = ((y + blockHeight + 3) & ~3) - bottom;
        const int blockBytes = format == 10 ? 8 : 16;
        const int blocksPerRow = DXTBlocksPerRow(width);
        std::vector<uint8_t> area(static_cast<size_t>(areaWidth) * areaHeight * 4);
        const size_t rowBytes = static_cast<size_t>(areaWidth / 4) * blockBytes;
        for (int by = 0; by < areaHeight / 4; ++by)
        {
            // One row of blocks, copied out of the image's block rows.
            const uint8_t* row = data + (static_cast<int64_t>(blocksPerRow) * (bottom / 4 + by) + left / 4) * blockBytes;
            // One call decodes a strip 4 texels high. The strips are decoded separately because
            // the source rows are blocksPerRow blocks apart in the image, usually more than the
            // area covers.
            DecompressTextureData(format, areaWidth, 4, row, rowBytes, areaWidth, 4,
                                  area.data() + static_cast<size_t>(by) * 4 * areaWidth * 4);
        }
        for (int j = 0; j < blockHeight; ++j)
            for (int i = 0; i < blockWidth; ++i)
            {
                // The offsets y - bottom and x - left skip the texels that were decoded only to
                // complete the blocks.
                const uint8_t* p = &area[((static_cast<size_t>(y - bottom + j)) * areaWidth + (x - left + i)) * 4];
                out[j * blockWidth + i] = ToFloat(ColorRGBA32(p[0], p[1], p[2], p[3]));
            }
        return true;
    }
    // Format 7 can be read here but not sampled bilinearly; formats 2 and 13 are refused by both.
    if (format != 1 && format != 3 && format != 4 && format != 5 && format != 7 && format != 14)
    {
        ErrorString(kReadFormats);
        return false;
    }
    const int bpp = GetBytesPerPixel(format);
    for (int j = 0; j < blockHeight; ++j)
    {
        const uint8_t* row = data + (static_cast<int64_t>(y + j) * width + x) * bpp;
        for (int i = 0; i < blockWidth; ++i)
            out[j * blockWidth + i] = ToFloat(ReadTexel(row + i * bpp, format));
    }
    return true;
}

// Writes a rectangle from `colors`, taken row by row; surplus colours are ignored. All checks come
// before the first write, so a refused call leaves the image as it was. `data` itself must be
// valid.
bool SetImagePixels(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                    int blockHeight, int colorCount, const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kWriteFormats);
        return false;
    }
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The product is formed in 64 bits: 65536 * 65536 would not fit in an int and could slip under
    // colorCount.
    if (colorCount < static_cast<int64_t>(blockWidth) * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || static_cast<int64_t>(x) + blockWidth > width || static_cast<int64_t>(y) + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (format != 1 && format != 3 && format != 4 && format != 5 && format != 7)
    {
        ErrorString(kWriteFormats);
        return false;
    }
    const int bpp = GetBytesPerPixel(format);
    for (int j = 0; j < blockHeight; ++j)
    {
        uint8_t* row = data + (static_cast<int64_t>(y + j) * width + x) * bpp;
        const ColorRGBAf* source = colors + static_cast<int64_t>(j) * blockWidth;
        // RGBA32 is written directly, which spares the format switch for each texel; the result
        // equals that of WriteTexel.
        if (format == 4)
            for (int i = 0; i < blockWidth; ++i)
            {
                row[i * 4 + 0] = FloatToChannel(source[i].r);
                row[i * 4 + 1] = FloatToChannel(source[i].g);
                row[i * 4 + 2] = FloatToChannel(source[i].b);
                row[i * 4 + 3] = FloatToChannel(source[i].a);
            }
        else
            for (int i = 0; i < blockWidth; ++i)
                WriteTexel(row + i * bpp, format, source[i]);
    }
    return true;
}
