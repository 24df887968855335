#pragma once
// Video frames as textures of the selected graphics API: a texture cache over the
// main display's GL context, or over the Metal device, makes a texture from a pixel
// buffer (under Metal a BGRA texture holding the buffer's pixels). Every function
// answers null (or 0) while the texture cache is switched off (the shell switches it
// on at start-up). Main thread only.
#include "platform/metal/Metal.h"

#include <cstdint>
#include <memory>

namespace plat
{
class GLTextureCache;
class GLCacheTexture;
class PixelBuffer;
}

// A cache of one flavour: the GL one, or the Metal device's.
struct CVTextureCache
{
    std::shared_ptr<plat::GLTextureCache> gl;
    mtl::Ref<mtl::Device> metal;
    int metalFlushes = 0;
};
// A texture of one flavour over an image.
struct CVCacheTexture
{
    std::shared_ptr<plat::GLCacheTexture> gl;
    mtl::Ref<mtl::Texture> metal;
};

using CVTextureCacheRef = std::shared_ptr<CVTextureCache>;
using CVCacheTextureRef = std::shared_ptr<CVCacheTexture>;
using CVPixelBufferRef = std::shared_ptr<plat::PixelBuffer>;

bool CVTextureCacheEnabled();
// A cache over the main display's context, or over the Metal device under Metal; null
// (and "Error at CVOpenGLESTextureCacheCreate: %d") when none can be made.
CVTextureCacheRef NewCVTextureCache();
// The GL cache as a texture cache (null for null).
CVTextureCacheRef WrapGLTextureCache(std::shared_ptr<plat::GLTextureCache> cache);
void CVTextureCacheFlush(const CVTextureCacheRef& cache);
// A texture over the image; null for no cache or image, and null with "Error at
// CVOpenGLESTextureCacheCreateTextureFromImage: %d" when the cache refuses.
CVCacheTextureRef NewTextureFromCVTextureCache(const CVTextureCacheRef& cache, const CVPixelBufferRef& image,
                                               unsigned width, unsigned height);
// The texture's GL name; 0 while the cache is off. Under Metal a programming error.
uint32_t GetGLTextureFromCVTextureCache(const CVCacheTextureRef& texture);
// The texture's Metal texture; under any other API a programming error.
mtl::Texture* GetMetalTextureFromCVTextureCache(const CVCacheTextureRef& texture);
// The texture as the engine's native texture handle: the Metal texture under Metal,
// else the GL name widened.
uintptr_t GetNativeTextureFromCVTextureCache(const CVCacheTextureRef& texture);
// A BGRA pixel buffer for the cache; null for a size that cannot be made.
CVPixelBufferRef NewPixelBufferForCVTextureCache(unsigned width, unsigned height);
// A pixel buffer of that size (through pixelBuffer) and a texture over it.
CVCacheTextureRef NewRenderTextureFromCVTextureCache(const CVTextureCacheRef& cache, unsigned width, unsigned height,
                                                     CVPixelBufferRef* pixelBuffer);
bool CVTextureIsFlipped(const CVCacheTextureRef& texture);
