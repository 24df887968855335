#pragma once
// The engine's OpenGL ES 3 device on a context made through EGL (surfaceless Mesa) with
// a 1x1 colour and depth framebuffer bound (transform-feedback draws need a complete
// one) and registered as the device's back buffer, for benchmarks that compare the
// device with the GL calls it ends in. Without a back buffer a frame's start would clear
// whatever framebuffer is bound, a render texture an effect has just drawn included.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"

#include "plat/gl.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <memory>

namespace vanta::bench
{
class Gles3BenchDevice
{
public:
    // The context, the device (made current) and the bound framebuffer; null, with a
    // message, when there is no context.
    GfxDeviceGLES30* Start()
    {
        m_Context = plat::GLContext::Create(3);
        if (!m_Context || !plat::GLContext::SetCurrent(m_Context.get()))
        {
            std::fprintf(stderr, "no OpenGL ES 3 context through EGL (surfaceless Mesa)\n");
            return nullptr;
        }
        m_Device.reset(CreateRealGfxDevice(kGfxRendererOpenGLES30));
        auto* device = static_cast<GfxDeviceGLES30*>(m_Device.get());
        if (!device)
            return nullptr;
        SetCurrentGfxDevice(device);
        glGenRenderbuffers(1, &m_Color);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
        glGenRenderbuffers(1, &m_Depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 1, 1);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
        m_ColorSurface = CreateBackBufferColorSurfaceGLES30(nullptr, 0, m_Color, 1, 1, true, 1, true);
        m_DepthSurface = CreateBackBufferDepthSurfaceGLES30(nullptr, 0, m_Depth, 1, 1, true, 1, true);
        RegisterBackBufferFramebufferGLES30(m_ColorSurface, m_DepthSurface, m_Framebuffer);
        SetAndBindBackBufferGLES30(m_ColorSurface, m_DepthSurface);
        return device;
    }

    GLuint GetFramebuffer() const { return m_Framebuffer; }
    GLuint GetColorBuffer() const { return m_Color; }

    ~Gles3BenchDevice()
    {
        if (!m_Device)
            return;
        if (CurrentGfxDevicePtr() == m_Device.get())
            SetCurrentGfxDevice(nullptr);
        DestroyBackBufferSurfaceGLES30(m_ColorSurface);
        DestroyBackBufferSurfaceGLES30(m_DepthSurface);
        m_Device.reset();
        DataBufferPoolGLES30::DestroyPool();
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Color);
        glDeleteRenderbuffers(1, &m_Depth);
    }

private:
    std::shared_ptr<plat::GLContext> m_Context;
    std::unique_ptr<GfxDevice> m_Device;
    GLuint m_Color = 0;
    GLuint m_Depth = 0;
    GLuint m_Framebuffer = 0;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
};
} // namespace vanta::bench
