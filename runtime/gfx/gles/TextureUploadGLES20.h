#pragma once
// Texture upload of the OpenGL ES 2 device: per texture format, whether GL takes the
// data as it is, takes an uncompressed copy converted by the blitter, or needs a
// block-compressed format decompressed on the CPU first; then the upload level by
// level, the deletion of textures and the GPU memory record of each texture id.
//
// Texture data comes from files: every level is checked against the data size given
// with it, and a level that does not fit ends the upload (the levels before it stay).
#include "runtime/gfx/device/GfxDeviceTypes.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

class GfxDevice;

// One row of the format table: GL format, GL format in the sRGB colour space, GL type
// (0 for block-compressed formats) and the fallback format. 0 marks what GL cannot take.
struct TextureFormatGLES
{
    GLenum format = 0;
    GLenum srgbFormat = 0;
    GLenum type = 0;
    int fallback = 4;
};
TextureFormatGLES GetTextureFormatGLES(int format);

// The format data is uploaded in, and how: `compressed` sends the blocks as they are,
// `decompress` decodes them to 32-bit pixels first. Logs a warning when a compressed
// format has to be decompressed.
struct UploadFormatGLES
{
    int format = 0;
    bool compressed = false;
    bool decompress = false;
};
UploadFormatGLES ChooseUploadFormat(int format);

// The internal format (0: none) and byte size of one compressed level.
GLenum GetCompressedUploadInfo(int format, bool srgb, int width, int height, int64_t& size);

// Whether the colour-space code selects the sRGB column (1 and 2) and the driver can
// sample sRGB textures.
bool UseSRGBColumn(int colorSpace);

// The upload operations. `device` binds the texture (unit 0) through its SetTexture.
void UploadTexture2DGLES(GfxDevice& device, TextureID texture, int dimension, const uint8_t* data, size_t dataSize,
                         int width, int height, int format, int mipCount, int skipMipLevels, int colorSpace);
void UploadTextureSubData2DGLES(GfxDevice& device, TextureID texture, const uint8_t* data, size_t dataSize,
                                int mipLevel, int x, int y, int width, int height, int format, int colorSpace);
void UploadTextureCubeGLES(GfxDevice& device, TextureID texture, const uint8_t* data, size_t dataSize,
                           size_t faceDataSize, int size, int format, int mipCount, int colorSpace);

// The GL texture of the id, made (and entered in the texture-id map) when absent.
GLuint EnsureGLTexture(TextureID texture);
// The GL texture of the id; 0 when it has none.
GLuint FindGLTexture(TextureID texture);

// The GPU memory record of a texture id.
const void* TextureMemoryKey(TextureID texture);

// The once-a-frame wait before uploads into live textures (drivers that need it):
// end of frame clears it.
void ClearUploadFinishFlag();
