// A compiled sub-program handed to a device's DestroySubProgram is destroyed and freed
// by the device, once: on the OpenGL ES 2 and 3 devices, the Metal device over the
// recording stand-in and the recording device in front of the OpenGL ES 3 device (direct, and threaded, where its
// render thread does it after the commands before). Null is ignored, and a shader's
// program destroyed with its variants frees each through the device only.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/CapsGLES30.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/metal/MetalTestSupport.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/threaded/GfxDeviceClient.h"
#include "runtime/shaders/ShaderProgram.h"
#include "tests/support/LogCapture.h"

#include "plat/gl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

using namespace ShaderLang;

namespace
{
std::atomic<int> g_ProgramsDeleted{0};

// The variant's device program: its end shows that the variant's destructor ran.
class CountedProgram final : public GpuProgram
{
public:
    ~CountedProgram() override { ++g_ProgramsDeleted; }
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

// A variant made with no device current, holding a counted program.
CompiledSubProgram* MakeVariant()
{
    GfxDevice* saved = CurrentGfxDevicePtr();
    SetCurrentGfxDevice(nullptr);
    ShaderErrors errors;
    auto* variant = new CompiledSubProgram("", errors);
    variant->GetVariants().program = new CountedProgram();
    SetCurrentGfxDevice(saved);
    return variant;
}

// Destroys variants through `device` (current) and counts what ends. `settle` waits for
// a render thread to have done what it was asked.
void ExpectEachFreedOnce(GfxDevice& device, void (*settle)(GfxDevice&))
{
    g_ProgramsDeleted = 0;
    device.DestroySubProgram(nullptr);
    CompiledSubProgram* variant = MakeVariant();
    device.DestroySubProgram(variant);
    settle(device);
    EXPECT_EQ(g_ProgramsDeleted.load(), 1) << "the device destroyed the variant";

    // A shader's program hands its variants to the device and frees none itself.
    auto* program = new Program(2, kShaderVertex);
    program->SetGpuProgramID(1);
    program->AddSubProgram(MakeVariant(), {});
    ShaderKeywordSet second;
    second.Enable(1);
    program->AddSubProgram(MakeVariant(), second);
    program->Release();
    settle(device);
    EXPECT_EQ(g_ProgramsDeleted.load(), 3);
}

void Direct(GfxDevice&) {}
void Drain(GfxDevice& device)
{
    static_cast<GfxDeviceClient&>(device).FinishRendering();
}

std::shared_ptr<plat::GLContext> g_Context;
gles3_test::ShellBackBuffer* g_Back = nullptr;

GfxDevice* MakeDeviceWithBackBuffer(int type)
{
    GfxDevice* device = CreateRealGfxDevice(type);
    if (!device)
        return nullptr;
    SetRenderThreadGfxDevice(device);
    g_Back->Create();
    return device;
}

class SubProgramDestroyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedGlesCaps = GetGraphicsCapsGLES();
        m_SavedGles30 = GetGraphicsCapsGLES30();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedHooks = GetGfxShellHooks();
        g_Back = &m_Back;
    }
    void TearDown() override
    {
        SetCurrentGfxDevice(nullptr);
        SetRenderThreadGfxDevice(nullptr);
        SetGfxThreadingMode(0);
        GetGfxDeviceClientTestHooks() = GfxDeviceClientTestHooks();
        DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCapsGLES() = m_SavedGlesCaps;
        GetGraphicsCapsGLES30() = m_SavedGles30;
        GetGraphicsCaps() = m_SavedCaps;
        GetGfxShellHooks() = m_SavedHooks;
        PublishGlesExtFunctions(nullptr);
        plat::GLContext::SetCurrent(nullptr);
        g_Context.reset();
        g_Back = nullptr;
    }

    GraphicsCapsGLES m_SavedGlesCaps;
    GraphicsCapsGLES30 m_SavedGles30;
    GraphicsCaps m_SavedCaps;
    GfxShellHooks m_SavedHooks;
    gles3_test::ShellBackBuffer m_Back;
};
} // namespace

TEST_F(SubProgramDestroyTest, EachGLESDeviceFreesTheVariantOnce)
{
    for (int renderer : {int(kGfxRendererOpenGLES20), int(kGfxRendererOpenGLES30)})
    {
        SCOPED_TRACE(renderer);
        g_Context = plat::GLContext::Create(renderer == kGfxRendererOpenGLES20 ? 2 : 3);
        ASSERT_TRUE(g_Context && plat::GLContext::SetCurrent(g_Context.get()))
            << "no OpenGL ES context through EGL (surfaceless Mesa)";
        std::unique_ptr<GfxDevice> device;
        {
            vanta::test::LogCapture quiet;
            device.reset(CreateRealGfxDevice(renderer));
        }
        ASSERT_NE(device, nullptr);
        SetCurrentGfxDevice(device.get());
        ExpectEachFreedOnce(*device, &Direct);
        SetCurrentGfxDevice(nullptr);
        device.reset();
        DataBufferPoolGLES30::DestroyPool();
        plat::GLContext::SetCurrent(nullptr);
        g_Context.reset();
    }
}

TEST_F(SubProgramDestroyTest, TheRecordingDeviceHasTheRealDeviceFreeItInOrder)
{
    for (uint32_t flags : {0u, uint32_t(kGfxCreateThreaded)})
    {
        SCOPED_TRACE(flags);
        g_Context = plat::GLContext::Create(3);
        ASSERT_TRUE(g_Context && plat::GLContext::SetCurrent(g_Context.get()))
            << "no OpenGL ES 3 context through EGL (surfaceless Mesa)";
        GetGfxShellHooks().makeGLContextCurrent = [] { plat::GLContext::SetCurrent(g_Context.get()); };
        GetGfxShellHooks().clearGLContextCurrent = [] { plat::GLContext::SetCurrent(nullptr); };
        GetGfxDeviceClientTestHooks().createRealDevice = &MakeDeviceWithBackBuffer;
        std::unique_ptr<GfxDeviceClient> client;
        {
            vanta::test::LogCapture quiet;
            client.reset(static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES30, flags, 0, nullptr)));
        }
        ASSERT_NE(client, nullptr);
        SetCurrentGfxDevice(client.get());
        ExpectEachFreedOnce(*client, flags ? &Drain : &Direct);
        // The back buffer goes on the thread holding the context, before the device.
        client->AcquireThreadOwnership();
        m_Back.Destroy();
        client->ReleaseThreadOwnership();
        SetCurrentGfxDevice(nullptr);
        client.reset();
        SetRenderThreadGfxDevice(nullptr);
        SetGfxThreadingMode(0);
        DataBufferPoolGLES30::DestroyPool();
        plat::GLContext::SetCurrent(nullptr);
        g_Context.reset();
    }
}

namespace
{
class SubProgramDestroyMetalTest : public metal_test::MetalDeviceTest
{
};
} // namespace

TEST_F(SubProgramDestroyMetalTest, TheMetalDeviceFreesTheVariantOnce)
{
    ASSERT_NE(m_Device, nullptr);
    ExpectEachFreedOnce(*m_Device, &Direct);
}
