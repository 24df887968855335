// Pixel access, sampling and read-back of a 2D texture's CPU copy.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelAccess.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/image/TextureDecode.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/gfx/texture/Texture2D.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Result of GetPixelBilinear when the texture has no CPU data or the image index is out of range.
const ColorRGBAf kWhite(1, 1, 1, 1);

// The format must hold exactly one %d, which takes the value. Text beyond 255 characters is cut
// off by snprintf.
void LogWithCount(const char* format, int value, const Object* context)
{
    char message[256];
    std::snprintf(message, sizeof(message), format, value);
    ErrorStringObject(message, const_cast<Object*>(context));
}
} // namespace

// Fills the view with a pointer into m_Data, not a copy, so writing through it changes the texture
// even though the method is const. The view must not outlive the current storage. On false the
// view is left untouched.
bool Texture2D::GetPixelImageRef(int imageIndex, int mipLevel, PixelImageRef& view) const
{
    if (!m_Data || IsCompressedTextureFormat(m_TextureFormat) || imageIndex < 0 || imageIndex >= m_ImageCount ||
        mipLevel < 0 || mipLevel >= CountDataMipLevels())
        return false;
    // Each level halves a side, rounding down, but never below one pixel: at level 5 a 64x16 image
    // has sides 64 >> 5 = 2 and 16 >> 5 = 0, which is raised to 1.
    const int width = std::max(1, m_Width >> mipLevel);
    const int height = std::max(1, m_Height >> mipLevel);
    view.format = static_cast<uint32_t>(m_TextureFormat);
    view.width = width;
    view.height = height;
    view.rowBytes = width * GetBytesPerPixel(m_TextureFormat);
    // Images follow each other at steps of m_CompleteImageSize, each holding its own mip chain.
    // With 340 bytes per image and a level offset of 256, image 2 gives 2 * 340 + 256 = 936. The
    // cast comes before the multiplication so that the product is formed in 64 bits.
    view.data = m_Data + static_cast<int64_t>(imageIndex) * m_CompleteImageSize + GetMipLevelOffset(mipLevel);
    return true;
}

// The presence of m_Data alone decides; m_IsReadable only picks the message. A texture marked
// unreadable that still holds its data passes.
bool Texture2D::CheckPixelAccess() const
{
    if (m_Data)
        return true;
    std::string message = m_IsReadable ? "Texture '" + std::string(GetName()) + "' has no data"
                                       : "Texture '" + std::string(GetName()) +
                                             "' is not readable, the texture memory can not be accessed from scripts. "
                                             "You can make the texture readable in the Texture Import Settings.";
    ErrorStringObject(message.c_str(), const_cast<Texture2D*>(this));
    return false;
}

void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    if (!CheckPixelAccess())
        return;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        LogWithCount("SetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1, this);
        return;
    }
    PixelImageRef view;
    // Data and image index have been checked by now, so a block-compressed format is the main
    // reason to fail here, and the message names it separately.
    if (!GetPixelImageRef(imageIndex, 0, view))
    {
        ErrorStringObject(IsCompressedTextureFormat(m_TextureFormat)
                              ? "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"
                              : "Unable to retrieve image reference",
                          this);
        return;
    }
    // x and y are not range-checked here; the helper is told whether the wrap mode is clamp, and
    // any other mode passes false.
    SetImagePixel(view, x, y, GetWrapMode() == kTextureWrapClamp, color);
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors,
                          int mipLevel, int imageIndex)
{
    // An empty block is accepted before the access check, so it logs nothing even on a texture
    // without data.
    if (blockWidth == 0 || blockHeight == 0)
        return;
    if (!CheckPixelAccess())
        return;
    if (mipLevel < 0 || mipLevel >= GetMipCount())
    {
        ErrorStringObject("Invalid mip level", this);
        return;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        LogWithCount("SetPixels called on an undefined image (valid values are 0 - %d", m_ImageCount - 1, this);
        return;
    }
    const int width = std::max(1, m_Width >> mipLevel);
    const int height = std::max(1, m_Height >> mipLevel);
    // The check above uses the reported mip count and logs; this one uses the levels present in
    // the data and returns silently. It has to precede the pointer arithmetic, which would
    // otherwise run past the image's own levels.
    if (mipLevel >= CountDataMipLevels())
        return;
    uint8_t* level = m_Data + static_cast<int64_t>(imageIndex) * m_CompleteImageSize + GetMipLevelOffset(mipLevel);
    SetImagePixels(level, width, height, m_TextureFormat, x, y, blockWidth, blockHeight, colorCount, colors);
}

bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* colors,
                          int imageIndex) const
{
    // An empty block counts as success and leaves colors untouched.
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    if (mipLevel < 0 || mipLevel >= GetMipCount())
    {
        ErrorStringObject("Invalid mip level", const_cast<Texture2D*>(this));
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        LogWithCount("GetPixels called on an undefined image (valid values are 0 - %d", m_ImageCount - 1, this);
        return false;
    }
    // A level that is reported but has no data fails without a log entry, and colors is not
    // written.
    if (mipLevel >= CountDataMipLevels())
        return false;
    const int width = std::max(1, m_Width >> mipLevel);
    const int height = std::max(1, m_Height >> mipLevel);
    const uint8_t* level =
        m_Data + static_cast<int64_t>(imageIndex) * m_CompleteImageSize + GetMipLevelOffset(mipLevel);
    return GetImagePixels(level, width, height, m_TextureFormat, x, y, blockWidth, blockHeight, colors);
}

ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    if (!CheckPixelAccess())
        return kWhite;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        LogWithCount("GetPixelBilinear called on an undefined image (valid values are 0 - %d", m_ImageCount - 1,
                     this);
        return kWhite;
    }
    // Samples level 0 only, which starts at the beginning of the image, so no level offset is
    // added.
    const uint8_t* level = m_Data + static_cast<int64_t>(imageIndex) * m_CompleteImageSize;
    return GetImagePixelBilinear(level, m_Width, m_Height, m_TextureFormat, GetWrapMode() == kTextureWrapClamp, u, v);
}

// Failures of the checks below are silent, unlike in GetPixels. The buffer is sized for the
// requested level, not the base: level 2 of a 256x128 texture needs 64 * 32 * 4 = 8192 bytes.
bool Texture2D::ExtractMipLevelRGBA32(int mipLevel, uint8_t* out) const
{
    if (!m_Data || m_ImageCount < 1 || mipLevel < 0 || mipLevel >= CountDataMipLevels() || !out)
        return false;
    const int width = std::max(1, m_Width >> mipLevel);
    const int height = std::max(1, m_Height >> mipLevel);
    const uint8_t* level = m_Data + GetMipLevelOffset(mipLevel);
    // Block formats cannot be viewed as rows of pixels, so they go through the decoder, which gets
    // the byte size of this level alone and whose result is returned.
    if (IsCompressedTextureFormat(m_TextureFormat))
        return DecompressLevelToRGBA32(m_TextureFormat, width, height, level,
                                       static_cast<size_t>(CalculateImageSize(width, height, m_TextureFormat)), out);
    PixelImageRef source(width, height, width * GetBytesPerPixel(m_TextureFormat), m_TextureFormat,
                         const_cast<uint8_t*>(level));
    // Both views have the same size, so the blit converts the format without scaling.
    BlitPixelImage(PixelImageRef(width, height, width * 4, 4, out), source, 0);
    return true;
}

bool Texture2D::ClipReadPixelsRect(int& sourceX, int& sourceY, int& width, int& height, int destX, int destY,
                                   int dataWidth, int dataHeight)
{
    if (sourceY < 0)
    {
        // The negative origin is added to the size before it is zeroed; the other order would lose
        // the amount to cut. With sourceX -10 and width 100, the width becomes 90 and sourceX 0.
        // The destination is not shifted to match.
        height += sourceY;
        sourceY = 0;
    }
    if (sourceX < 0)
    {
        width += sourceX;
        sourceX = 0;
    }
    // Continuing with width 90, destX 20 and dataWidth 64: 110 exceeds 64, so the width becomes
    // 44. The source's far edge is not considered here.
    if (destX + width > dataWidth)
        width = dataWidth - destX;
    if (destY + height > dataHeight)
        height = dataHeight - destY;
    // Clipping can push a size below zero, for example sourceX -10 with width 4 gives -6, hence
    // the test for positive values.
    return width > 0 && height > 0;
}

void Texture2D::ReadPixels(int imageIndex, int sourceX, int sourceY, int width, int height, int destX, int destY,
                           bool flip, bool recalculateMipMaps)
{
    if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height)
    {
        ErrorStringObject("Trying to read pixels out of bounds", this);
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", this);
        return;
    }
    GfxDevice* device = CurrentGfxDevicePtr();
    const bool toRenderTexture = device && device->GetActiveRenderTexture() != nullptr;
    // This only logs; the read still goes ahead.
    if (device && !device->IsInsideFrame() && !toRenderTexture)
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
                          this);
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        char message[256];
        std::snprintf(message, sizeof(message), "ReadPixels called on undefined image %d (valid values are 0 - %d",
                      imageIndex, m_ImageCount - 1);
        ErrorStringObject(message, this);
        return;
    }
    // Every device of this system (GLES 2, GLES 3, Metal) reads back Alpha8 too.
    if (m_TextureFormat != 3 && m_TextureFormat != 5 && m_TextureFormat != 1)
    {
        ErrorStringObject("Unsupported image format - the texture needs to be ARGB32 or RGB24", this);
        return;
    }
    PixelImageRef view;
    // CheckPixelAccess is not called in this method, so a texture without CPU data ends here.
    if (!GetPixelImageRef(imageIndex, 0, view))
    {
        ErrorStringObject("Unable to retrieve image reference", this);
        return;
    }
    // Without an active render texture the coordinates are relative to the window, so its origin
    // is added. This must happen before clipping, which tests the final source origin against
    // zero.
    if (!toRenderTexture)
    {
        const Rectf window = GetWindowRect();
        sourceX = static_cast<int>(sourceX + window.x);
        sourceY = static_cast<int>(sourceY + window.y);
    }
    // The device is tested last, so bad arguments are reported even when there is none.
    if (!ClipReadPixelsRect(sourceX, sourceY, width, height, destX, destY, m_Width, m_Height) || !device)
        return;
    device->ReadbackImage(view, sourceX, sourceY, width, height, destX, destY);
    // Flips only the clipped rectangle just written, leaving the rest of the image as it was.
    if (flip)
        FlipPixelImageY(GetPixelImageSubRect(view, destX, destY, width, height));
    // The read wrote level 0 only; without this step the smaller levels keep their earlier
    // contents.
    if (recalculateMipMaps && m_MipMap)
        RebuildMipMaps();
}
