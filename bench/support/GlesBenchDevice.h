#pragma once
// The engine's OpenGL ES 2 device on a context made through EGL (surfaceless Mesa),
// for benchmarks that compare the device with the GL calls it ends in.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"

#include "plat/gl.h"

#include <cstdio>
#include <memory>

namespace vanta::bench
{
class GlesBenchDevice
{
public:
    // Makes the context current; false, with a message, when there is none.
    bool StartContext()
    {
        m_Context = plat::GLContext::Create(2);
        if (m_Context && plat::GLContext::SetCurrent(m_Context.get()))
            return true;
        std::fprintf(stderr, "no OpenGL ES context through EGL (surfaceless Mesa)\n");
        return false;
    }

    // The device on the current context, made the current device when asked; null on failure.
    GfxDeviceGLES20* StartDevice(bool makeCurrent = true)
    {
        m_Device.reset(CreateRealGfxDevice(kGfxRendererOpenGLES20));
        auto* device = static_cast<GfxDeviceGLES20*>(m_Device.get());
        if (device && makeCurrent)
            SetCurrentGfxDevice(device);
        return device;
    }

    ~GlesBenchDevice()
    {
        if (m_Device && CurrentGfxDevicePtr() == m_Device.get())
            SetCurrentGfxDevice(nullptr);
    }

private:
    std::shared_ptr<plat::GLContext> m_Context;
    std::unique_ptr<GfxDevice> m_Device;
};
} // namespace vanta::bench
