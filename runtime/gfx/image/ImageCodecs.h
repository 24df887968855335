#pragma once
// PNG and JPEG: decoding bytes into a Texture2D's image and encoding CPU images. The
// decoders run on the caller's thread and keep no shared state.
#include "runtime/core/memory/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Texture2D;
struct PixelImageRef;

// The image a texture gets when neither decoder takes its bytes: 8x8 RGB24, bottom row
// first, a red question mark on white.
inline constexpr int kErrorImageSize = 8;
const uint8_t* GetErrorImageRGB24(); // 192 bytes

// Decode into image 0, level 0 of the texture (RGB24 for JPEG, ARGB32 for PNG), which
// is re-initialised unless it already has the image's size and format. With
// `compress` the texture becomes DXT1 (JPEG) or DXT5 (PNG) and the pixels go, as RGBA32
// (the whole mip chain's room when the texture has mip maps), into `temporary`.
// False when the bytes are not an image the decoder takes.
bool DecodeJPEGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress,
                           std::vector<uint8_t>& temporary);
bool DecodePNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress,
                          std::vector<uint8_t>& temporary);

// Appends the image as PNG (zlib level 1, top row first): RGB for RGB24, RGB565 and
// BGR24 images, RGBA for the other CPU formats. False on an encoder error or when
// nothing was written.
bool EncodeImageToPNG(const PixelImageRef& image, DynamicArray<uint8_t>& out);
// Appends the image as a baseline JPEG of the quality (1-100).
bool EncodeImageToJPEG(const PixelImageRef& image, DynamicArray<uint8_t>& out, int quality);
// EncodeImageToPNG into a file written whole; false when encoding or writing failed.
bool WriteImageAsPNGFile(const PixelImageRef& image, const std::string& path);
