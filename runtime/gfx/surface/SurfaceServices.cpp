#include "runtime/gfx/surface/SurfaceServices.h"

#include "runtime/gfx/texture/Texture.h"

#include "plat/gl.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <string>

namespace
{
// Process-wide tables are never destroyed: they outlive the engine's allocators at exit.
struct PixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

Rectf g_WindowRect;
PixelRect g_WindowPixels;
std::list<DepthStateDesc>& g_DepthStates = *new std::list<DepthStateDesc>();

// The back buffer the shell set last: the OpenGL ES 3 device keeps it as a record of
// its framebuffer cache, the OpenGL ES 2 path in the surface registry.
struct BackBufferTarget
{
    GLuint framebuffer = 0;
    const RenderSurfaceBase* color = nullptr;
};

BackBufferTarget CurrentBackBuffer()
{
    if (GfxDeviceGLES30* gles3 = GetGLES30Device())
    {
        BackBufferTarget target;
        if (const FramebufferGLES30* back = gles3->GetBackBufferFramebuffer())
        {
            target.framebuffer = back->name;
            target.color = back->key.colors[0];
        }
        return target;
    }
    return {GetBackBufferFramebuffer(), GetBackBufferColorSurface()};
}
} // namespace

void ClearBackBuffer(int flags, const float color[4], float depth, int stencil)
{
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        // The back buffer is the device's current target (SetBackBufferSurfacesGLES);
        // the OpenGL ES 3 device binds it through its back-buffer surfaces.
        if (GetGLES30Device() == device)
        {
            RenderSurfaceHandle color = device->GetBackBufferColorSurface();
            device->SetRenderTargets(1, &color, device->GetBackBufferDepthSurface(), 0, static_cast<CubemapFace>(-1));
        }
        if (const RenderSurfaceBase* surface = CurrentBackBuffer().color)
            device->SetViewport(0, 0, surface->width, surface->height);
        device->DisableScissor();
        device->Clear(static_cast<uint32_t>(flags), color, depth, stencil);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GetBackBufferFramebuffer());
    if (const RenderSurfaceBase* surface = GetBackBufferColorSurface())
        glViewport(0, 0, surface->width, surface->height);
    GLbitfield mask = 0;
    if (flags & kClearColor)
    {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(color[0], color[1], color[2], color[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearDepth)
    {
        glDepthMask(GL_TRUE);
        glClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil)
    {
        glStencilMask(0xFF);
        glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glDisable(GL_SCISSOR_TEST);
    if (mask)
        glClear(mask);
}

const DepthStateDesc* CreateDepthState(const DepthStateDesc& desc)
{
    for (const DepthStateDesc& state : g_DepthStates)
        if (state.depthWrite == desc.depthWrite && state.depthFunc == desc.depthFunc)
            return &state;
    g_DepthStates.push_back(desc);
    return &g_DepthStates.back();
}

void SetDepthState(const DepthStateDesc* state)
{
    if (!state)
        return;
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        device->SetDepthState(device->CreateDepthState(*state));
        return;
    }
    if (state->depthFunc == kFuncDisabled)
        glDisable(GL_DEPTH_TEST);
    else
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GLESCompareFunction(state->depthFunc));
    }
    glDepthMask(state->depthWrite ? GL_TRUE : GL_FALSE);
}

void FinishGraphics()
{
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        device->FinishRendering();
        return;
    }
    glFinish();
}

namespace
{
void RectfToPixelRect(const Rectf& rect, PixelRect& out)
{
    out.x = static_cast<int>(std::lround(rect.x));
    out.y = static_cast<int>(std::lround(rect.y));
    out.width = static_cast<int>(std::lround(rect.x + rect.width)) - out.x;
    out.height = static_cast<int>(std::lround(rect.y + rect.height)) - out.y;
}
} // namespace

Rectf GetWindowRect()
{
    return g_WindowRect;
}

void SetWindowRect(const Rectf& rect)
{
    g_WindowRect = rect;
    RectfToPixelRect(rect, g_WindowPixels);
}

