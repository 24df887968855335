#pragma once
// The engine's OpenGL ES 3 device on a context made through EGL (surfaceless Mesa) with
// a 1x1 colour framebuffer bound (transform-feedback draws need a complete one), for
// benchmarks that compare the device with the GL calls it ends in.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"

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
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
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
        m_Device.reset();
        DataBufferPoolGLES30::DestroyPool();
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Color);
    }

private:
    std::shared_ptr<plat::GLContext> m_Context;
    std::unique_ptr<GfxDevice> m_Device;
    GLuint m_Color = 0;
    GLuint m_Framebuffer = 0;
};
} // namespace vanta::bench
