#pragma once
// The software image blitter: converts, scales, clips, flips and clears images in
// CPU memory. Refusals are logged; no operation reports a status.
#include "runtime/gfx/blitter/PixelFormat.h"

#include <cstdint>

// An image in memory; the pixels are not owned. An image whose width, height or
// data is zero (or whose size is negative) is empty, and every operation returns
// at once on it. A zero-initialised image is empty.
struct BlitterImage
{
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_RowBytes; // start of one row to the start of the next; may exceed width × bytes per pixel
    PixelFormatDesc m_Format;
    uint8_t* m_Data;

    bool IsEmpty() const { return m_Width <= 0 || m_Height <= 0 || m_Data == nullptr; }
};

// A BlitterImage that owns its (uninitialised) pixels, tightly packed, with one
// spare pixel after the last row. Used for intermediate images inside one blit.
class ScratchBlitterImage : public BlitterImage
{
public:
    ScratchBlitterImage(int width, int height, const PixelFormatDesc& format);
    ~ScratchBlitterImage();
    ScratchBlitterImage(const ScratchBlitterImage&) = delete;
    ScratchBlitterImage& operator=(const ScratchBlitterImage&) = delete;
};

struct BlitterRect
{
    int32_t x, y, width, height;
};

// Modes of BlitImage; any other value acts as kBlitNoScale. The scaling modes
// only matter when the two images differ in size.
enum BlitMode
{
    kBlitNoScale = 0,  // the overlapping top-left region is transferred
    kBlitPointScale = 1,
    kBlitBilinearScale = 2,
};

// ClearBlitterImage flags.
enum ClearBlitterFlags : uint32_t
{
    kClearBlitterColor = 1, // write red, green, blue (or luminance)
    kClearBlitterAlpha = 2,
};

void InitBlitterImage(BlitterImage& image, int width, int height, int rowBytes, const PixelFormatDesc& format,
                      void* data);

// 1 and the overlap in `out` when the rectangles overlap; else 0 and `out` untouched.
int IntersectBlitterRects(BlitterRect& out, const BlitterRect& a, const BlitterRect& b);

// Writes `src` into `dst`, converting the pixel format and scaling per `mode`.
void BlitImage(const BlitterImage& dst, const BlitterImage& src, int mode);

// Blits `src` unscaled into `dst` with its top-left pixel at (x, y), clipped to `dst`.
void BlitSubImage(const BlitterImage& dst, int x, int y, const BlitterImage& src);

// Mirrors the image vertically in place; bytes past the pixels of a row stay put.
void FlipBlitterImageY(const BlitterImage& image);

// Fills every pixel with `colour` (kBlitterFormatBGRA32 layout: blue in bits 0-7,
// green 8-15, red 16-23, alpha 24-31), writing the channels `flags` selects.
// Only integer layouts can be cleared; others are refused with a log message.
void ClearBlitterImage(const BlitterImage& image, uint32_t colour, uint32_t flags);
