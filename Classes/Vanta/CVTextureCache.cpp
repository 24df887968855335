/*
 * Wraps the GL texture cache and a Metal counterpart behind one set of functions, so callers need
 * not know which API is in use. A cache record holds either a GL cache or a Metal device, and
 * flushing and texture creation branch on which one is set. The getters go by the selected
 * rendering API instead, so a texture must be read under the API it was made for. With the switch
 * off, creation, flushing and the GL getter return early without a message.
 */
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
    auto cache = std::make_shared<CVTextureCache>();
    int status = plat::kMediaSuccess;
    if (IsMetal())
    {
        // Metal needs no cache object here, just the device that later makes the textures. A
        // missing device is reported with the same status as a bad argument.
        cache->metal = GetMetalDevice();
        if (!cache->metal)
            status = plat::kMediaInvalidArgument;
    }
    else
        status = plat::GLTextureCache::Create(GetMainDisplayEaglContext(), cache->gl);
    // Callers get null rather than a record without a backend, so a non-null cache from here has
    // its GL cache or Metal device set.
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

// Checks neither the switch nor the selected API. Only the gl member is set, so later calls take
// the GL branch.
CVTextureCacheRef WrapGLTextureCache(std::shared_ptr<plat::GLTextureCache> gl)
{
    if (!gl)
        return nullptr;
    auto cache = std::make_shared<CVTextureCache>();
    cache->gl = std::move(gl);
    return cache;
}

void CVTextureCacheFlush(const CVTextureCacheRef& cache)
{
    if (!CVTextureCacheEnabled() || !cache)
        return;
    if (cache->gl)
        cache->gl->Flush();
    else
        ++cache->metalFlushes; // textures no longer held are already gone
}

namespace
{
// A BGRA texture of the image's size with its pixels (the stand-in has no shared
// surfaces, so the pixels are copied); kMediaInvalidArgument for a size that is not
// the image's.
int NewMetalTextureFromImage(mtl::Device* device, plat::PixelBuffer& image, int width, int height,
                             mtl::Ref<mtl::Texture>& out)
{
    // The size must match the image exactly, because the copy below reads width * height pixels
    // from its buffer. A 4x2 request on a 2x2 image is refused instead of reading past the end.
    if (!device || width != image.Width() || height != image.Height() || width <= 0 || height <= 0)
        return plat::kMediaInvalidArgument;
    mtl::TextureDescriptor d;
    d.pixelFormat = mtl::PixelFormatBGRA8Unorm;
    d.width = uint32_t(width);
    d.height = uint32_t(height);
    // Adopt takes over the reference that a Metal "new" method returns, without adding another, so
    // the texture is released once.
    out = mtl::Ref<mtl::Texture>::Adopt(device->newTextureWithDescriptor(&d));
    if (!out)
        return plat::kMediaInvalidArgument;
    // The base address is used only between lock and unlock. The image's own row stride is passed
    // on, so rows with padding are copied correctly.
    image.LockBaseAddress();
    out->replaceRegion(mtl::MakeRegion(0, 0, uint32_t(width), uint32_t(height)), 0, image.BaseAddress(),
                       image.BytesPerRow());
    image.UnlockBaseAddress();
    return plat::kMediaSuccess;
}
} // namespace

CVCacheTextureRef NewTextureFromCVTextureCache(const CVTextureCacheRef& cache, const CVPixelBufferRef& image,
                                               unsigned width, unsigned height)
{
    // Covers a cache that failed to be created as well, so callers can pass it on unchecked and
    // get null without a second message.
    if (!CVTextureCacheEnabled() || !cache || !image)
        return nullptr;
    auto texture = std::make_shared<CVCacheTexture>();
    // Starts as a failure, so a case that matches no branch, such as a Metal width above
    // INT32_MAX, is logged and gives null.
    int status = plat::kMediaInvalidArgument;
    if (cache->gl)
        status = cache->gl->CreateTextureFromImage(image, static_cast<int>(width), static_cast<int>(height),
                                                   texture->gl);
    else if (cache->metal && width <= unsigned(INT32_MAX) && height <= unsigned(INT32_MAX))
        status = NewMetalTextureFromImage(cache->metal.get(), *image, int(width), int(height), texture->metal);
    if (status != plat::kMediaSuccess)
    {
        PrintConsole("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", status);
        return nullptr;
    }
    return texture;
}

uint32_t GetGLTextureFromCVTextureCache(const CVCacheTextureRef& texture)
{
    // Tested before the API check, so with the switch off the answer is 0 under Metal too, without
    // an assertion.
    if (!CVTextureCacheEnabled())
        return 0;
    if (IsMetal())
        ShellAssertionFailure("GetGLTextureFromCVTextureCache", "Classes/Vanta/CVTextureCache.mm", 0,
                              "VantaSelectedRenderingAPI() != apiMetal");
    return texture && texture->gl ? texture->gl->Name() : 0;
}

mtl::Texture* GetMetalTextureFromCVTextureCache(const CVCacheTextureRef& texture)
{
    if (!IsMetal())
        ShellAssertionFailure("GetMetalTextureFromCVTextureCache", "Classes/Vanta/CVTextureCache.mm", 0,
                              "VantaSelectedRenderingAPI() == apiMetal");
    // The pointer is borrowed: it stays valid only while someone holds the texture reference.
    return texture ? texture->metal.get() : nullptr;
}

// The handle is a Metal texture pointer or a GL name widened to pointer size, depending on the
// selected API; 0 means no texture in both cases.
uintptr_t GetNativeTextureFromCVTextureCache(const CVCacheTextureRef& texture)
{
    if (IsMetal())
        return reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return static_cast<uintptr_t>(GetGLTextureFromCVTextureCache(texture));
}

CVPixelBufferRef NewPixelBufferForCVTextureCache(unsigned width, unsigned height)
{
    // Larger values would turn negative in the casts to int below.
    if (width > static_cast<unsigned>(INT32_MAX) || height > static_cast<unsigned>(INT32_MAX))
        return nullptr;
    return plat::PixelBuffer::Create(static_cast<int>(width), static_cast<int>(height));
}

CVCacheTextureRef NewRenderTextureFromCVTextureCache(const CVTextureCacheRef& cache, unsigned width, unsigned height,
                                                     CVPixelBufferRef* pixelBuffer)
{
    CVPixelBufferRef buffer = NewPixelBufferForCVTextureCache(width, height);
    // The buffer is handed out before the texture is tried, so the caller may receive a buffer
    // together with a null texture.
    if (pixelBuffer)
        *pixelBuffer = buffer;
    return NewTextureFromCVTextureCache(cache, buffer, width, height);
}

// False for a null texture as well as for a Metal one, since only the GL texture is asked.
bool CVTextureIsFlipped(const CVCacheTextureRef& texture)
{
    // Metal textures of the stand-in keep the buffer's rows as they are.
    return texture && texture->gl && texture->gl->IsFlipped();
}
