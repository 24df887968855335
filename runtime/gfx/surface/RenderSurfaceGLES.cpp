#include "runtime/gfx/surface/RenderSurfaceGLES.h"

#include "runtime/gfx/texture/TextureSettings.h"

#include <GLES3/gl3.h>

#include <map>
#include <utility>

namespace
{
using SurfacePair = std::pair<const RenderSurfaceBase*, const RenderSurfaceBase*>;
std::map<SurfacePair, uint32_t>& g_Framebuffers = *new std::map<SurfacePair, uint32_t>();
std::map<int, uint32_t>& g_TextureIds = *new std::map<int, uint32_t>();
RenderSurfaceBase* g_BackColor = nullptr;
RenderSurfaceBase* g_BackDepth = nullptr;
uint32_t g_BackFramebuffer = 0;

RenderSurfaceBase* Fill(RenderSurfaceBase* existing, bool color, uint32_t texture, uint32_t renderbuffer, int width,
                        int height, int format, int samples, bool backBuffer)
{
    RenderSurfaceBase* surface = existing ? existing : new RenderSurfaceBase();
    surface->colorSurface = color;
    surface->glTexture = texture;
    surface->glRenderbuffer = renderbuffer;
    surface->width = width;
    surface->height = height;
    surface->format = format;
    surface->samples = samples < 1 ? 1 : samples;
    surface->backBuffer = backBuffer;
    return surface;
}
} // namespace

RenderSurfaceBase* CreateColorRenderSurfaceGLES(RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer,
                                                int width, int height, bool is32Bit, int samples, bool backBuffer)
{
    RenderSurfaceBase* surface = Fill(existing, true, texture, renderbuffer, width, height,
                                      is32Bit ? kSurfaceFormatARGB32 : kSurfaceFormatRGB565, samples, backBuffer);
    if (surface->textureID == 0)
        surface->textureID = static_cast<int>(CreateTextureID());
    MapTextureIdGLES(surface->textureID, texture);
    return surface;
}

RenderSurfaceBase* CreateDepthRenderSurfaceGLES(RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer,
                                                int width, int height, bool is24Bit, int samples, bool backBuffer)
{
    return Fill(existing, false, texture, renderbuffer, width, height,
                is24Bit ? kSurfaceFormatDepth24 : kSurfaceFormatDepth16, samples, backBuffer);
}

void DestroyRenderSurfaceGLES(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    for (auto it = g_Framebuffers.begin(); it != g_Framebuffers.end();)
        it = it->first.first == surface || it->first.second == surface ? g_Framebuffers.erase(it) : std::next(it);
    if (surface->textureID != 0)
        g_TextureIds.erase(surface->textureID);
    if (g_BackColor == surface)
        g_BackColor = nullptr;
    if (g_BackDepth == surface)
        g_BackDepth = nullptr;
    delete surface;
}

void RegisterSurfaceFramebufferGLES(const RenderSurfaceBase* color, const RenderSurfaceBase* depth,
                                    uint32_t framebuffer)
{
    g_Framebuffers[{color, depth}] = framebuffer;
}

uint32_t FindSurfaceFramebufferGLES(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    auto found = g_Framebuffers.find({color, depth});
    return found == g_Framebuffers.end() ? 0 : found->second;
}

void AttachBackBufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    g_BackColor = color;
    g_BackDepth = depth;
    g_BackFramebuffer = FindSurfaceFramebufferGLES(color, depth);
}

void SetBackBufferSurfacesGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    AttachBackBufferGLES(color, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, g_BackFramebuffer);
    if (g_BackFramebuffer != 0)
    {
        const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &drawBuffer);
    }
}

RenderSurfaceBase* GetBackBufferColorSurface()
{
    return g_BackColor;
}

RenderSurfaceBase* GetBackBufferDepthSurface()
{
    return g_BackDepth;
}

uint32_t GetBackBufferFramebuffer()
{
    return g_BackFramebuffer;
}

void MapTextureIdGLES(int textureID, uint32_t glTexture)
{
    g_TextureIds[textureID] = glTexture;
}

uint32_t LookupTextureIdGLES(int textureID)
{
    auto found = g_TextureIds.find(textureID);
    return found == g_TextureIds.end() ? 0 : found->second;
}

void ResetRenderSurfacesGLES()
{
    g_Framebuffers.clear();
    g_TextureIds.clear();
    g_BackColor = g_BackDepth = nullptr;
    g_BackFramebuffer = 0;
}
