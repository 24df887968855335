#pragma once
// Texture upload of the OpenGL ES 3 device. Each engine format is sent as it is,
// converted by the blitter to another format first, sent as GL compressed blocks, or,
// when the driver lacks that compressed format, decoded on the CPU to 32-bit RGBA
// (with a console warning on every such upload).
//
// Texture data comes from files: each level is checked against the data size given
// with it, and a level that does not fit ends the upload (the levels before it stay).
#include "runtime/gfx/device/GfxDeviceTypes.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>

class GfxDeviceGLES30;

// How a format reaches GL.
enum TextureUploadKindGLES30 : int
{
    kUploadNoGLForm = 0,
    kUploadDirect = 1,
    kUploadConverted = 2,  // to `fallback` by the blitter
    kUploadCompressed = 3, // decoded to RGBA32 when the driver lacks the format
};

struct TextureUploadRowGLES30
{
    int kind = kUploadNoGLForm;
    GLenum internalFormat = 0;
    GLenum srgbInternalFormat = 0; // 0: none, the plain one serves
    GLenum format = 0;
    GLenum type = 0;
    int fallback = 0;
};

// The row of a format number; formats without a GL form give kind 0 and zeros. BGRA32
// (14) is converted to RGBA32, four-float pixels (6) to half floats (17), and half-float
// pixels are sent as GL_RGBA16F.
TextureUploadRowGLES30 GetTextureUploadRowGLES30(int format);

// "PVRTC", "DXT", "ETC1", "ATC", "EAC", "ETC2" or "UNKNOWN".
const char* GetCompressedFormatFamilyName(int format);

// The upload operations of the device. `device` binds the texture on unit 0 for the
// upload (BindTextureForEditing). Byte counts of what GL received enter the texture's GPU memory record.
void UploadTexture2DGLES30(GfxDeviceGLES30& device, TextureID texture, int dimension, const uint8_t* data,
                           size_t dataSize, int width, int height, int format, int mipCount, int skipMipLevels,
                           int colorSpace);
void UploadTextureSubData2DGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, size_t dataSize,
                                  int mipLevel, int x, int y, int width, int height, int format, int colorSpace);
void UploadTextureCubeGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, size_t dataSize,
                             size_t faceDataSize, int size, int format, int mipCount, int colorSpace);
void UploadTexture3DGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, size_t dataSize, int width,
                           int height, int depth, int format, int mipCount);

// The OpenGL ES 3 entry points of the upload beyond the shared core table; tests and
// the fuzzer put recording ones in. Null restores the driver's.
struct TextureUploadFunctionsGLES30
{
    void (*texImage3D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void (*compressedTexSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei, const void*);
};
void SetTextureUploadFunctionsGLES30(const TextureUploadFunctionsGLES30* functions);
