/*
 * Turns one compressed texture level into tightly packed RGBA32. PVRTC formats go to their own
 * decoder; formats with 4-pixel blocks go through DecompressTextureData, directly when the size is
 * a multiple of four and otherwise through a padded buffer. That buffer also keeps a failed decode
 * away from the caller's memory.
 */
#include "runtime/gfx/image/TextureDecode.h"

#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/image/CompressedBlocks.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PVRTCDecoder.h"

#include <cstring>
#include <vector>

bool DecompressLevelToRGBA32(int format, int width, int height, const void* source, size_t sourceSize,
                             uint8_t* destination)
{
    if (!source || !destination || width <= 0 || height <= 0)
        return false;
    if (format >= 30 && format <= 33)
        return DecodePVRTC(format, width, height, static_cast<const uint8_t*>(source), sourceSize, destination);
    if (GetTextureFormatBlockSize(format) != 4)
        return false;
    // Rounds up to a multiple of four: 10 x 6 becomes 12 x 8, while 8 stays 8.
    const int paddedWidth = (width + 3) & ~3;
    const int paddedHeight = (height + 3) & ~3;
    if (paddedWidth == width && paddedHeight == height)
        return DecompressTextureData(format, width, height, source, sourceSize, width, height, destination);
    std::vector<uint8_t> whole(static_cast<size_t>(paddedWidth) * paddedHeight * 4);
    if (!DecompressTextureData(format, width, height, source, sourceSize, paddedWidth, paddedHeight, whole.data()))
        return false;
    // For width 10 padded to 12, row y moves from byte y * 48 to byte y * 40.
    for (int y = 0; y < height; ++y)
        std::memcpy(destination + static_cast<size_t>(y) * width * 4, whole.data() + static_cast<size_t>(y) * paddedWidth * 4,
                    static_cast<size_t>(width) * 4);
    return true;
}
