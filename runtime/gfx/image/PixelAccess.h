#pragma once
// Reading and writing single texels and rectangles of CPU texture images, per format.
// Refused formats and rectangles are logged as errors; single reads then give white,
// writes change nothing and rectangle operations answer false.
#include "runtime/core/math/Color.h"
#include "runtime/gfx/image/PixelImage.h"

#include <cstdint>

// A float channel as a byte: below 0 → 0, above 1 → 255, NaN → 0, else v * 255 + 0.5
// truncated. `maximum` is 31 or 63 for the RGB565 fields.
uint8_t FloatToChannel(float value, int maximum = 255);

// Brings (x, y) into the image: clamped, or wrapped (negative values first raised by
// whole sizes, without overflow for any int).
int WrapCoordinate(int value, int size, bool clamp);

// Writes one texel of Alpha8, RGB24, RGBA32, ARGB32 or RGB565.
void SetImagePixel(const PixelImageRef& image, int x, int y, bool clamp, const ColorRGBAf& color);
// Reads one texel as bytes (white for refused formats). DXT1/3/5 decode the block.
ColorRGBA32 GetImagePixel32(const uint8_t* data, int width, int height, int format, bool clamp, int x, int y);
// Bilinear sample at (u, v) with no half-texel shift.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp, float u,
                                 float v);
bool GetImagePixels(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                    int blockHeight, ColorRGBAf* out);
bool SetImagePixels(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                    int blockHeight, int colorCount, const ColorRGBAf* colors);
