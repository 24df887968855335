// The texture operations of the OpenGL ES 2 device.
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/TextureUploadGLES20.h"

#include <algorithm>

// A dataSize that is zero or negative reaches the upload as 0 bytes; cast straight to size_t, -1
// would become a huge length. The unnamed uint32_t and the usage mode have no effect here.
void GfxDeviceGLES20::UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize,
                                      int width, int height, TextureFormat format, int mipCount, uint32_t,
                                      int skipMipLevels, TextureUsageMode, TextureColorSpace colorSpace)
{
    // The guard has to be a named local: a temporary would be destroyed at the semicolon, before
    // the upload runs.
    KeepTextureStageCountGLES keep(m_State);
    UploadTexture2DGLES(*this, texture, dim, data, dataSize > 0 ? static_cast<size_t>(dataSize) : 0, width, height,
                        static_cast<int>(format), mipCount, skipMipLevels, static_cast<int>(colorSpace));
}

void GfxDeviceGLES20::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                             int x, int y, int width, int height, TextureFormat format,
                                             TextureColorSpace colorSpace)
{
    KeepTextureStageCountGLES keep(m_State);
    UploadTextureSubData2DGLES(*this, texture, data, dataSize > 0 ? static_cast<size_t>(dataSize) : 0, mipLevel, x,
                               y, width, height, static_cast<int>(format), static_cast<int>(colorSpace));
}

// The total and the per-face size are clamped separately, so a negative face size becomes 0 while
// the total keeps its value.
void GfxDeviceGLES20::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                        int size, TextureFormat format, int mipCount, uint32_t,
                                        TextureColorSpace colorSpace)
{
    KeepTextureStageCountGLES keep(m_State);
    UploadTextureCubeGLES(*this, texture, data, dataSize > 0 ? static_cast<size_t>(dataSize) : 0,
                          faceDataSize > 0 ? static_cast<size_t>(faceDataSize) : 0, size, static_cast<int>(format),
                          mipCount, static_cast<int>(colorSpace));
}

// Logs an error and returns; the parameters are unnamed because none of them is read.
void GfxDeviceGLES20::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    // Name 0 is never a real GL texture, so an ID without one returns before the memory accounting
    // or the cache is touched.
    const GLuint name = FindGLTexture(texture);
    if (name == 0)
        return;
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    GL().DeleteTextures(1, &name);
    const int units = std::min(GetGraphicsCaps().maxTexUnits, 32);
    // GL may hand the deleted name out again, and a stale cache entry could then pass for the new
    // texture. Resetting matching units to -1 prevents that; the cap keeps the index at 31 or
    // below.
    for (int unit = 0; unit < units; ++unit)
        if (m_State.textures[unit].texture == static_cast<int32_t>(name))
            m_State.textures[unit].texture = -1;
    TextureIdMapErase(texture);
}
