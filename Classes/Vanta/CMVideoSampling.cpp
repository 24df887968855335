/*
 * Turns video sample buffers into textures the engine can use, one current frame at a time.
 * InitVideoSampling prepares either a texture cache or two GL textures, SampleVideoFrame fills one
 * per frame, and ReleaseVideoSampling gives everything back. CVTextureCacheEnabled picks the path
 * on each call, so it must not change between Init and Release.
 */
#include "Classes/Vanta/CMVideoSampling.h"

#include "Classes/Vanta/GlesHelper.h"
#include "Classes/VantaAppController.h"
#include "plat/media.h"

#include <GLES2/gl2.h>

#include <utility>

#define VIDEO_GL_CHECK() ReportGLError("Classes/Vanta/CMVideoSampling.mm", __LINE__)

// Overwrites the whole record, so a record in use must go through ReleaseVideoSampling first or
// its GL texture names are lost.
void InitVideoSampling(CMVideoSampling* sampling)
{
    *sampling = CMVideoSampling();
    if (CVTextureCacheEnabled())
        sampling->cvTextureCache = NewCVTextureCache();
    else
    {
        glGenTextures(2, sampling->glTex);
        VIDEO_GL_CHECK();
    }
}

void ReleaseVideoSampling(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    sampling->cvTextureCacheTexture.reset();
    sampling->cvTextureCache.reset();
    // The two names are made and deleted together, so testing one is enough. Zeroing them makes a
    // second release do nothing.
    if (sampling->glTex[0] != 0)
    {
        glDeleteTextures(2, sampling->glTex);
        VIDEO_GL_CHECK();
        sampling->glTex[0] = sampling->glTex[1] = 0;
    }
}

uintptr_t SampleVideoFrame(CMVideoSampling* sampling, const plat::SampleBuffer& buffer, uint32_t* width,
                           uint32_t* height)
{
    sampling->cvImageBuffer.reset();
    CVPixelBufferRef image = buffer.imageBuffer;
    const uint32_t w = image ? static_cast<uint32_t>(image->Width()) : 0;
    const uint32_t h = image ? static_cast<uint32_t>(image->Height()) : 0;
    if (width)
        *width = w;
    if (height)
        *height = h;

    uintptr_t result = 0;
    if (CVTextureCacheEnabled())
    {
        // The old texture is let go before the flush, because a cache can only recycle textures
        // nobody holds. The first frame has none and skips the flush.
        if (sampling->cvTextureCacheTexture)
        {
            sampling->cvTextureCacheTexture.reset();
            CVTextureCacheFlush(sampling->cvTextureCache);
        }
        sampling->cvTextureCacheTexture = NewTextureFromCVTextureCache(sampling->cvTextureCache, image, w, h);
        result = sampling->cvTextureCacheTexture ? GetNativeTextureFromCVTextureCache(sampling->cvTextureCacheTexture)
                                                 : 0;
    }
    else
    {
        // The upload goes to the back texture, which the swap then moves to the front. With names
        // {1, 2} the first frame returns 2 and leaves {2, 1}, the next returns 1, so the previous
        // frame's pixels last one frame longer.
        result = sampling->glTex[1];
        if (image)
        {
            image->LockBaseAddress();
            glBindTexture(GL_TEXTURE_2D, sampling->glTex[1]);
            VIDEO_GL_CHECK();
            plat::gl::TexImageBGRA(GL_TEXTURE_2D, 0, static_cast<int>(w), static_cast<int>(h), image->BaseAddress(),
                                   image->BytesPerRow());
            VIDEO_GL_CHECK();
            image->UnlockBaseAddress();
        }
        std::swap(sampling->glTex[0], sampling->glTex[1]);
    }
    sampling->cvImageBuffer = image;

    // Only under GLES is the result a texture name; under Metal it is a pointer and must not reach
    // GL.
    const int api = VantaSelectedRenderingAPI();
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
    {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(result));
        VIDEO_GL_CHECK();
        // The default minification filter needs mipmaps, which these textures lack, and GLES 2
        // requires edge clamping for sizes that are not powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        VIDEO_GL_CHECK();
        glBindTexture(GL_TEXTURE_2D, 0);
        VIDEO_GL_CHECK();
    }
    return result;
}

// Answers for the cache path only; after an upload, use the handle SampleVideoFrame returned.
uintptr_t CurrentSampledTexture(const CMVideoSampling* sampling)
{
    return GetNativeTextureFromCVTextureCache(sampling->cvTextureCacheTexture);
}
