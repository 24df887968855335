/*
 * Holds CPU images, either as views on someone else's pixels or as owners of their storage, and
 * performs the operations on them. Copies, scaling, flips and fills are handed to the blitter
 * after each view is translated into its image type. A view without data stands for an empty or
 * refused image, and the operations skip it silently. Owning images release and replace their
 * storage as size or format changes. Mipmap chains are built inside one caller-supplied buffer.
 */
#include "runtime/gfx/image/PixelImage.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/blitter/Blitter.h"
#include "runtime/gfx/image/ImageSize.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr MemoryLabel kImageLabel = kMemTexture;

// Leaves `out` untouched and returns false for a view without pixels; callers must then not use
// `out`.
bool ToBlitterImage(const PixelImageRef& view, BlitterImage& out)
{
    if (!view.data)
        return false;
    InitBlitterImage(out, view.width, view.height, view.rowBytes, GetBlitterPixelFormat(static_cast<int>(view.format)),
                     view.data);
    return true;
}

// Bytes one image of the size needs for the storage rule: width x height x bytes per
// pixel; 0 for formats the CPU cannot address.
int64_t StorageBytes(int width, int height, int format)
{
    if (!IsCPUAddressableFormat(format) || width <= 0 || height <= 0)
        return 0;
    return static_cast<int64_t>(width) * height * GetBytesPerPixel(format);
}
} // namespace

bool IsCPUAddressableFormat(int format)
{
    return (format >= 1 && format <= 8) || format == 13 || format == 14 || format == 17;
}

PixelImageRef::PixelImageRef(int w, int h, int rb, int f, void* d)
    : format(static_cast<uint32_t>(f)), width(w), height(h), rowBytes(rb)
{
    // Size and format are kept as given even when refused, so a null data pointer is the sign that
    // the view is unusable.
    data = d && w > 0 && h > 0 && IsCPUAddressableFormat(f) ? static_cast<uint8_t*>(d) : nullptr;
}

int PixelImageRef::GetBytesPerPixel() const
{
    // The leading :: reaches the free function, which this member would otherwise hide.
    return ::GetBytesPerPixel(static_cast<int>(format));
}

// ---------------------------------------------------------------------------
// Owning images

PixelImage::PixelImage(int w, int h, int f)
{
    format = static_cast<uint32_t>(f);
    width = w;
    height = h;
    // Rows are packed without padding, matching the size StorageBytes computes. Allocate reads
    // these fields, so they have to be set first.
    rowBytes = w * ::GetBytesPerPixel(f);
    Allocate();
}

PixelImage::~PixelImage()
{
    Free();
}

// Overwrites the pointer without releasing it, so existing storage must go through Free first. The
// block is 16-byte aligned with 16 spare bytes after the pixels, and its contents are not
// initialised. An unusable size or format leaves data null.
void PixelImage::Allocate()
{
    const int64_t bytes = StorageBytes(width, height, static_cast<int>(format));
    data = bytes > 0 ? static_cast<uint8_t*>(AllocateWithLabel(static_cast<size_t>(bytes) + 16, 16, kImageLabel))
                     : nullptr;
}

void PixelImage::Free()
{
    if (data)
        FreeWithLabel(data, kImageLabel);
    data = nullptr;
}

// Changes the layout without converting pixels: kept storage retains its old bytes under the new
// meaning, and new storage is uninitialised. Unless `exact` is set, a smaller image reuses the
// block. The old size must be worked out before the fields are overwritten.
void PixelImage::SetSizeAndFormat(int w, int h, int f, bool exact)
{
    const int64_t oldBytes = GetBytesPerPixel() + static_cast<int64_t>(rowBytes) * height;
    const int newRowBytes = w * ::GetBytesPerPixel(f);
    const int64_t newBytes = ::GetBytesPerPixel(f) + static_cast<int64_t>(newRowBytes) * h;
    // The comparison uses the current layout, not the block's true capacity. Shrinking from 64 x
    // 64 to 32 x 32 keeps the block, yet going back to 64 x 64 allocates again.
    const bool keep = data && IsCPUAddressableFormat(f) && w > 0 && h > 0 &&
                      (newBytes == oldBytes || (!exact && newBytes <= oldBytes));
    format = static_cast<uint32_t>(f);
    width = w;
    height = h;
    rowBytes = newRowBytes;
    if (keep)
        return;
    Free();
    Allocate();
}

void PixelImage::ConvertFrom(const PixelImageRef& source, int w, int h, int f, int blitMode)
{
    // The result is built in a separate image before anything is freed, because `source` may be
    // this very image, as it is in ReformatAndResize.
    PixelImage converted(w, h, f);
    BlitPixelImage(converted, source, blitMode);
    Free();
    format = converted.format;
    width = converted.width;
    height = converted.height;
    rowBytes = converted.rowBytes;
    data = converted.data;
    // The storage now belongs to this image; without clearing the pointer, the destructor of
    // `converted` would free it.
    converted.data = nullptr;
}

void PixelImage::ReformatAndResize(int w, int h, int f, int blitMode)
{
    if (w != width || h != height || static_cast<uint32_t>(f) != format)
        ConvertFrom(*this, w, h, f, blitMode);
}

// ---------------------------------------------------------------------------
// Formats and views

PixelFormatDesc GetBlitterPixelFormat(int format)
{
    return TextureFormatToPixelFormatDesc(static_cast<TextureFormat>(format));
}

// Gives the highest set bit and the width of a contiguous mask: 0xF800 yields topBit 15 and count
// 15 - 11 + 1 = 5. Zero is handled apart because the bit-counting builtins are undefined for it.
void GetMaskBitRange(uint32_t mask, int& topBit, int& count)
{
    if (mask == 0)
    {
        topBit = 0;
        count = 0;
        return;
    }
    topBit = 31 - __builtin_clz(mask);
    count = topBit - __builtin_ctz(mask) + 1;
}

// Returns a view that shares the image's pixels and row spacing, so it is valid only as long as
// they are. A rectangle with nothing inside the image gives a view with null data.
PixelImageRef GetPixelImageSubRect(const PixelImageRef& image, int x, int y, int width, int height)
{
    PixelImageRef view;
    view.format = image.format;
    if (!image.data)
        return view;
    x = std::clamp(x, 0, image.width);
    y = std::clamp(y, 0, image.height);
    // The far edge is computed from the clamped x, in 64 bits against overflow. In a 10-texel row,
    // x = 8 with width 5 ends at 10 and leaves 2 columns.
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + width, image.width);
    const int64_t top = std::min<int64_t>(static_cast<int64_t>(y) + height, image.height);
    view.width = static_cast<int32_t>(std::max<int64_t>(right - x, 0));
    view.height = static_cast<int32_t>(std::max<int64_t>(top - y, 0));
    view.rowBytes = image.rowBytes;
    view.data = view.width > 0 && view.height > 0
                    ? image.data + static_cast<int64_t>(x) * image.GetBytesPerPixel() + static_cast<int64_t>(y) * image.rowBytes
                    : nullptr;
    return view;
}

void BlitPixelImage(const PixelImageRef& destination, const PixelImageRef& source, int mode)
{
    BlitterImage dst, src;
    if (ToBlitterImage(destination, dst) && ToBlitterImage(source, src))
        BlitImage(dst, src, mode);
}

void BlitPixelImageAt(const PixelImageRef& destination, int x, int y, const PixelImageRef& source)
{
    BlitterImage dst, src;
    if (ToBlitterImage(destination, dst) && ToBlitterImage(source, src))
        BlitSubImage(dst, x, y, src);
}

void FlipPixelImageY(const PixelImageRef& image)
{
    BlitterImage view;
    if (ToBlitterImage(image, view))
        FlipBlitterImageY(view);
}

void FillPixelImage(const PixelImageRef& image, const uint8_t rgba[4], uint32_t flags)
{
    BlitterImage view;
    if (!ToBlitterImage(image, view))
        return;
    // Packs the colour with blue in the lowest byte and alpha in the highest: 11, 22, 33, 44 in
    // hex, given as red, green, blue, alpha, becomes 0x44112233.
    const uint32_t bgra = rgba[2] | (uint32_t(rgba[1]) << 8) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[3]) << 24);
    ClearBlitterImage(view, bgra, flags);
}

// ---------------------------------------------------------------------------
// Mipmaps and edges

void CreateMipMaps(uint8_t* data, int64_t dataSize, int width, int height, int depth, int format)
{
    const int bpp = GetBytesPerPixel(format);
    if (!data || !IsCPUAddressableFormat(format) || width <= 0 || height <= 0 || depth <= 0)
        return;
    const int levels = CalculateMipMapCount(width, height, depth);
    int w = width, h = height, d = depth;
    int64_t offset = 0;
    uint8_t* scratch = nullptr;
    for (int level = 1; level < levels; ++level)
    {
        const int64_t sliceBytes = static_cast<int64_t>(w) * h * bpp;
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        const int64_t nextOffset = offset + sliceBytes * d;
        const int64_t nextSliceBytes = static_cast<int64_t>(nw) * nh * bpp;
        // A level is written only if all its slices fit, so a short buffer ends the chain early
        // instead of being overrun.
        if (nextOffset + nextSliceBytes * nd > dataSize)
            break;
        if (d == 1)
        {
            BlitPixelImage(PixelImageRef(nw, nh, nw * bpp, format, data + nextOffset),
                           PixelImageRef(w, h, w * bpp, format, data + offset), 2);
        }
        else
        {
            // Allocated once, at the first level made from several slices. Later slices are never
            // larger, so the same buffer serves the rest of the chain.
            if (!scratch)
                scratch = static_cast<uint8_t*>(AllocateWithLabel(static_cast<size_t>(nextSliceBytes) + 16, 16, kMemTempAlloc));
            const PixelImageRef scratchView(nw, nh, nw * bpp, format, scratch);
            // Each new slice is the average of two source slices, both scaled down first. With an
            // odd depth the last slice is left out: depth 3 gives one slice, made from slices 0
            // and 1.
            for (int s = 0; s < nd; ++s)
            {
                uint8_t* placed = data + nextOffset + nextSliceBytes * s;
                const PixelImageRef placedView(nw, nh, nw * bpp, format, placed);
                BlitPixelImage(placedView, PixelImageRef(w, h, w * bpp, format, data + offset + sliceBytes * (2 * s)), 2);
                BlitPixelImage(scratchView,
                               PixelImageRef(w, h, w * bpp, format, data + offset + sliceBytes * (2 * s + 1)), 2);
                for (int64_t i = 0; i < nextSliceBytes; ++i)
                    placed[i] = static_cast<uint8_t>((placed[i] + scratch[i]) >> 1);
            }
        }
        offset = nextOffset;
        w = nw;
        h = nh;
        d = nd;
    }
    if (scratch)
        FreeWithLabel(scratch, kMemTempAlloc);
}

// Repeats the last used column and row over the unused rest of the image. With usedWidth 3 in a
// 5-texel row, columns 3 and 4 receive column 2.
void PadImageEdges(const PixelImageRef& image, int usedWidth, int usedHeight)
{
    const int bpp = image.GetBytesPerPixel();
    if (!image.data || bpp <= 0 || usedWidth <= 0 || usedHeight <= 0)
        return;
    // Used sizes beyond the image are cut to it, which keeps the edge texel and the last row
    // inside the pixels.
    usedWidth = std::min(usedWidth, image.width);
    usedHeight = std::min(usedHeight, image.height);
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = image.GetRow(y);
        const uint8_t* edge = row + static_cast<int64_t>(usedWidth - 1) * bpp;
        for (int x = usedWidth; x < image.width; ++x)
            std::memcpy(row + static_cast<int64_t>(x) * bpp, edge, bpp);
    }
    // This row was already extended to full width above, so copying it also fills the corner.
    // Doing the rows first would copy unpadded texels there.
    const uint8_t* last = image.GetRow(usedHeight - 1);
    const size_t rowBytes = static_cast<size_t>(image.width) * bpp;
    for (int y = usedHeight; y < image.height; ++y)
        std::memcpy(image.GetRow(y), last, rowBytes);
}
