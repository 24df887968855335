#include "Classes/Vanta/CVTextureCache.h"

#include "Classes/PlayerEntry.h"
#include "Classes/Vanta/DisplayManager.h"
#include "Classes/VantaAppController.h"
#include "plat/media.h"
#include "runtime/core/files/Log.h"

namespace
{
bool IsMetal()
{
    return VantaSelectedRenderingAPI() == apiMetal;
}
} // namespace

bool CVTextureCacheEnabled()
{
    return ShellModernUIFlag;
}

CVTextureCacheRef NewCVTextureCache()
{
    if (!CVTextureCacheEnabled())
        return nullptr;
    CVTextureCacheRef cache;
    // There is no Metal device here: a Metal cache cannot be made.
    const int status =
        IsMetal() ? plat::kMediaInvalidArgument : plat::GLTextureCache::Create(GetMainDisplayEaglContext(), cache);
    if (status != plat::kMediaSuccess)
    {
        if (IsMetal())
            PrintConsole("Error at CVOpenGLESTextureCacheCreate: %d", status);
        else
            PrintConsole("Error at CVOpenGLESTextureCacheCreate: %d\n", status);
        return nullptr;
    }
    return cache;
}

void CVTextureCacheFlush(const CVTextureCacheRef& cache)
{
    if (CVTextureCacheEnabled() && cache)
        cache->Flush();
}

CVCacheTextureRef NewTextureFromCVTextureCache(const CVTextureCacheRef& cache, const CVPixelBufferRef& image,
                                               unsigned width, unsigned height)
{
    if (!CVTextureCacheEnabled() || !cache || !image)
        return nullptr;
    CVCacheTextureRef texture;
    const int status = cache->CreateTextureFromImage(image, static_cast<int>(width), static_cast<int>(height), texture);
    if (status != plat::kMediaSuccess)
    {
        PrintConsole("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", status);
        return nullptr;
    }
    return texture;
}

uint32_t GetGLTextureFromCVTextureCache(const CVCacheTextureRef& texture)
{
    if (!CVTextureCacheEnabled())
        return 0;
    if (IsMetal())
        ShellAssertionFailure("GetGLTextureFromCVTextureCache", "Classes/Vanta/CVTextureCache.mm", 0,
                              "VantaSelectedRenderingAPI() != apiMetal");
    return texture ? texture->Name() : 0;
}

uintptr_t GetNativeTextureFromCVTextureCache(const CVCacheTextureRef& texture)
{
    // Metal textures come with the Metal device; a GL name otherwise.
    return static_cast<uintptr_t>(GetGLTextureFromCVTextureCache(texture));
}

CVPixelBufferRef NewPixelBufferForCVTextureCache(unsigned width, unsigned height)
{
    if (width > static_cast<unsigned>(INT32_MAX) || height > static_cast<unsigned>(INT32_MAX))
        return nullptr;
    return plat::PixelBuffer::Create(static_cast<int>(width), static_cast<int>(height));
}

CVCacheTextureRef NewRenderTextureFromCVTextureCache(const CVTextureCacheRef& cache, unsigned width, unsigned height,
                                                     CVPixelBufferRef* pixelBuffer)
{
    CVPixelBufferRef buffer = NewPixelBufferForCVTextureCache(width, height);
    if (pixelBuffer)
        *pixelBuffer = buffer;
    return NewTextureFromCVTextureCache(cache, buffer, width, height);
}

bool CVTextureIsFlipped(const CVCacheTextureRef& texture)
{
    return texture && texture->IsFlipped();
}
