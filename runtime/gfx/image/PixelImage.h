#pragma once
// CPU images: a non-owning view (PixelImageRef), an owning image (PixelImage), the
// whole-image operations that hand pixels to the software blitter, and mipmap
// generation. Rows are stored bottom-up (row 0 is the bottom of the picture).
//
// A view keeps its data only when the pointer is not null, the size is positive and the
// format is addressable by the CPU (1-8, 13, 14, 17); otherwise its data is null and
// every operation on it does nothing.
#include "runtime/gfx/blitter/PixelFormat.h"

#include <cstdint>

// Whether the CPU can address pixels of the format: 1-8, 13, 14 and 17.
bool IsCPUAddressableFormat(int format);

struct PixelImageRef
{
    uint32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;

    PixelImageRef() = default;
    PixelImageRef(int width, int height, int rowBytes, int format, void* data);

    int GetBytesPerPixel() const;
    uint8_t* GetRow(int y) const { return data + static_cast<int64_t>(y) * rowBytes; }
};

class PixelImage : public PixelImageRef
{
public:
    PixelImage() = default;
    // Owned storage of width x height pixels (16 bytes spare), 16-byte aligned, for
    // CPU-addressable formats with a positive size; else no data.
    PixelImage(int width, int height, int format);
    ~PixelImage();
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    // New format, size and row bytes. The storage is kept when both need the same bytes
    // or, unless exact, when the new one needs no more; pixels are not converted.
    void SetSizeAndFormat(int width, int height, int format, bool exact);
    // Replaces the pixels by the source converted (and scaled per mode) to the size and
    // format. The source may be this image.
    void ConvertFrom(const PixelImageRef& source, int width, int height, int format, int blitMode);
    // ConvertFrom itself when the size or the format differs.
    void ReformatAndResize(int width, int height, int format, int blitMode);

private:
    void Allocate();
    void Free();
};

// The blitter's description of a texture format (all zero for formats it cannot handle).
PixelFormatDesc GetBlitterPixelFormat(int format);
// The index of the mask's top bit and its bit count (top - lowest + 1); count 0 for 0.
void GetMaskBitRange(uint32_t mask, int& topBit, int& count);

// A view of a rectangle of the image, clipped to it (width and height at least 0).
PixelImageRef GetPixelImageSubRect(const PixelImageRef& image, int x, int y, int width, int height);

// Converts the source into the destination: mode 0 the region both cover, 1 point
// scaling, 2 filtered scaling to the destination's size.
void BlitPixelImage(const PixelImageRef& destination, const PixelImageRef& source, int mode);
// Copies the source unscaled to (x, y) of the destination, clipped.
void BlitPixelImageAt(const PixelImageRef& destination, int x, int y, const PixelImageRef& source);
void FlipPixelImageY(const PixelImageRef& image);
// Fills with the colour given as red, green, blue, alpha bytes.
void FillPixelImage(const PixelImageRef& image, const uint8_t rgba[4], uint32_t flags);

// Fills, in place, every mip level after level 0 of a chain laid out level after level
// (each level's slices one after another), halving with filtered scaling. `dataSize` is
// the storage's size: levels that would not fit are not written.
void CreateMipMaps(uint8_t* data, int64_t dataSize, int width, int height, int depth, int format);

// Repeats the edge texels of the used area: in each of the first usedHeight rows the
// texel at usedWidth - 1 is copied to the columns after it; then row usedHeight - 1 is
// copied to the rows above it.
void PadImageEdges(const PixelImageRef& image, int usedWidth, int usedHeight);
