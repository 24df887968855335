#pragma once
// A Metal device over the recording stand-in for tests: a profile with Metal, the
// framework folders in a temporary system root, the shell hooks the device asks (the
// bundle, the system device, a command queue, the display's size), and the device made
// current. Everything process-wide is put back when the fixture goes.
#include "platform/metal/Metal.h"
#include "plat/profile.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace metal_test
{
struct ShellState
{
    mtl::Ref<mtl::Bundle> bundle;
    mtl::Ref<mtl::Device> device;
    mtl::Ref<mtl::CommandQueue> queue;
    int width = 64, height = 32;
    int frameStarts = 0;
};

inline ShellState& Shell()
{
    static ShellState state;
    return state;
}

class MetalDeviceTest : public ::testing::Test
{
protected:
    // Whether the profile has a Metal device (the fixture's tests of its absence clear it).
    virtual bool ProfileHasMetal() const { return true; }

    void SetUp() override
    {
        mtl::ResetForTests();
        ResetMetalFrameStateForTests();
        ResetMetalClassesForTests();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedProfile = plat::CurrentProfile();
        m_SavedHooks = GetGfxShellHooks();
        plat::DeviceProfile profile = m_SavedProfile;
        profile.metal = ProfileHasMetal();
        plat::SetCurrentProfile(profile);
        std::filesystem::create_directories(m_Root / "System/Library/Frameworks/Metal.framework");
        mtl::SetSystemRoot(m_Root.Path());
        ShellState& shell = Shell();
        shell = ShellState();
        shell.bundle = mtl::Bundle::bundleWithPath(mtl::kMetalFrameworkPath);
        shell.bundle->load();
        shell.device = mtl::Ref<mtl::Device>::Adopt(mtl::MTLCreateSystemDefaultDevice());
        if (shell.device)
            shell.queue = mtl::Ref<mtl::CommandQueue>::Adopt(shell.device->newCommandQueue());
        GfxShellHooks& hooks = GetGfxShellHooks();
        hooks.getMetalFrameworkBundle = [] { return Shell().bundle.get(); };
        hooks.getMetalDevice = [] { return Shell().device.get(); };
        hooks.getMainDisplayCommandQueue = [] { return Shell().queue.get(); };
        hooks.setupMainDisplayRendering = [](int* w, int* h) {
            *w = Shell().width;
            *h = Shell().height;
            return true;
        };
        hooks.startFrameRenderingOnDisplays = [] { ++Shell().frameStarts; };
        m_Device = CreateRealGfxDevice(kGfxRendererMetal);
        SetCurrentGfxDevice(m_Device);
        mtl::DrainAutoreleasePool();
    }

    void TearDown() override
    {
        SetCurrentGfxDevice(nullptr);
        delete m_Device;
        m_Device = nullptr;
        ClearFixedFunctionPrograms();
        mtl::ResetForTests();
        ResetMetalFrameStateForTests();
        ResetMetalClassesForTests();
        Shell() = ShellState();
        mtl::SetSystemRoot("");
        GetGfxShellHooks() = m_SavedHooks;
        plat::SetCurrentProfile(m_SavedProfile);
        GetGraphicsCaps() = m_SavedCaps;
        mtl::DrainAutoreleasePool();
    }

    GfxDeviceMetal& Device() { return *static_cast<GfxDeviceMetal*>(m_Device); }

    // A surface record of the shell's kind over a new BGRA texture (colour) or a
    // Depth32Float one (depth).
    RenderSurfaceMetal* ShellSurface(bool color, int width, int height)
    {
        mtl::TextureDescriptor d;
        d.pixelFormat = color ? mtl::PixelFormatBGRA8Unorm : mtl::PixelFormatDepth32Float;
        d.width = uint32_t(width);
        d.height = uint32_t(height);
        RenderSurfaceMetal* s = InitRenderSurfaceMetal(nullptr, color, 0, 0, {width, height, 1, true});
        s->texture = mtl::Ref<mtl::Texture>::Adopt(Shell().device->newTextureWithDescriptor(&d));
        m_ShellSurfaces.emplace_back(s);
        return s;
    }

    GfxDevice* m_Device = nullptr;
    vanta::test::TempDir m_Root;

private:
    struct Free
    {
        void operator()(RenderSurfaceMetal* s) const { FreeRenderSurfaceRecordMetal(s); }
    };
    std::vector<std::unique_ptr<RenderSurfaceMetal, Free>> m_ShellSurfaces;
    GraphicsCaps m_SavedCaps;
    plat::DeviceProfile m_SavedProfile;
    GfxShellHooks m_SavedHooks;
};
} // namespace metal_test
