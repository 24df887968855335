// The camera scene of the render tests drawn through the threaded recording device, its
// OpenGL ES 3 device on the render thread, reads back the same bytes as the scene drawn
// on that device directly.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/threaded/GfxDeviceClient.h"
#include "runtime/gfx/threaded/GfxDeviceWorker.h"
#include "runtime/render/CameraSceneTestSupport.h"
#include "tests/support/LogCapture.h"

#include "plat/gl.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Draws one camera scene twice, first on an OpenGL ES 3 device used directly and then through a
// threaded client whose worker drives such a device, and compares the two read-backs byte for
// byte. The context and back buffer sit in globals because the device creator is a free function
// and the shell hooks capture nothing. SetUp saves the process-wide caps, hooks and program
// creators and TearDown restores them. In both runs the scene and the back buffer must go before
// the device that served them.
constexpr int kSize = 128;

std::shared_ptr<plat::GLContext> g_Context;
// Points at the fixture's m_Back between SetUp and TearDown, so a device may only be made within
// that span.
gles3_test::ShellBackBuffer* g_Back = nullptr;

// The worker's real device: the OpenGL ES 3 device with the shell's kind of back buffer.
GfxDevice* MakeDeviceWithBackBuffer(int type)
{
    GfxDevice* device = CreateRealGfxDevice(type);
    if (!device)
        return nullptr;
    // The back-buffer entry points reach the device as the render thread's (which the
    // worker records once this returns).
    SetRenderThreadGfxDevice(device);
    g_Back->Create();
    return device;
}

class ThreadedCameraScene : public scene_test::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        g_Context = plat::GLContext::Create(3);
        ASSERT_TRUE(g_Context && plat::GLContext::SetCurrent(g_Context.get()))
            << "no OpenGL ES 3 context through EGL (surfaceless Mesa)";
        // These getters return references to process-wide state, and the test writes to the caps
        // and the hooks. Without the copies its changes would reach later tests.
        m_SavedGlesCaps = GetGraphicsCapsGLES();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedHooks = GetGfxShellHooks();
        m_SavedCreators = GetGpuProgramCreators();
        // A GL context can be current on only one thread at a time, so handing it over takes a
        // clear on the thread that has it and then a make-current on the other.
        GetGfxShellHooks().makeGLContextCurrent = [] { plat::GLContext::SetCurrent(g_Context.get()); };
        GetGfxShellHooks().clearGLContextCurrent = [] { plat::GLContext::SetCurrent(nullptr); };
        m_Back.width = m_Back.height = kSize;
        g_Back = &m_Back;
    }
    void TearDown() override
    {
        DestroyScene();
        // Makes the base fixture's device current again, so that the rest of the teardown does not
        // reach one that this test has destroyed.
        SetCurrentGfxDevice(&device);
        SetRenderThreadGfxDevice(nullptr);
        SetGfxThreadingMode(0);
        GetGfxDeviceClientTestHooks() = GfxDeviceClientTestHooks();
        // The pool goes before the context is released below, since GL objects can only be deleted
        // through a current context.
        DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCapsGLES() = m_SavedGlesCaps;
        GetGraphicsCaps() = m_SavedCaps;
        GetGfxShellHooks() = m_SavedHooks;
        GetGpuProgramCreators() = m_SavedCreators;
        PublishGlesExtFunctions(nullptr);
        // The context is released from this thread before the reference to it is dropped.
        plat::GLContext::SetCurrent(nullptr);
        g_Context.reset();
        g_Back = nullptr;
        SceneFixture::TearDown();
    }

    void DestroyScene()
    {
        // Newest first, and looked up by instance ID, so an object that has already gone along
        // with another is skipped instead of being destroyed twice.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_GameObjects.clear();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        m_Objects.clear();
        m_Quad = nullptr; // its buffers belong to the device it was drawn on
    }

    // The scene of the camera tests on the current device, read back through it.
    std::vector<uint8_t> DrawScene()
    {
        Shader* shader = MakeShader(scene_test::kUnlitColorShader);
        EXPECT_TRUE(shader->IsSupported());
        constexpr int kHiddenLayer = 8;
        MakeRenderer("red", Vector3f(-2, 0, 10), MakeMaterial(shader, ColorRGBAf(1, 0, 0, 1)));
        MakeRenderer("green", Vector3f(2, 0, 10), MakeMaterial(shader, ColorRGBAf(0, 1, 0, 1)));
        MakeRenderer("blue behind", Vector3f(0, 0, -10), MakeMaterial(shader, ColorRGBAf(0, 0, 1, 1)));
        MakeRenderer("yellow hidden", Vector3f(0, 0, 10), MakeMaterial(shader, ColorRGBAf(1, 1, 0, 1)),
                     kHiddenLayer);
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(1, 1, 1, 1));
        // Clears bit 8 alone, so the yellow quad is dropped for its layer although it stands
        // straight ahead of the camera.
        camera->SetCullingMask(~(1u << kHiddenLayer));
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        // Red and green remain; blue lies behind the camera and yellow is masked out.
        EXPECT_EQ(output.visibleNodes.Size(), 2u);
        camera->Render(output, kRenderFlagFullSetup);

        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
        EXPECT_TRUE(CurrentGfxDevice().ReadPixels(0, 0, kSize, kSize, pixels.data()));
        // The scene goes while the device that drew it is still current.
        DestroyScene();
        return pixels;
    }

    GraphicsCapsGLES m_SavedGlesCaps;
    GraphicsCaps m_SavedCaps;
    GfxShellHooks m_SavedHooks;
    GpuProgramCreators m_SavedCreators;
    gles3_test::ShellBackBuffer m_Back;
};
} // namespace

TEST_F(ThreadedCameraScene, ReadsBackAsTheSceneDrawnDirectly)
{
    std::vector<uint8_t> direct;
    {
        std::unique_ptr<GfxDevice> real;
        {
            vanta::test::LogCapture quiet;
            real.reset(MakeDeviceWithBackBuffer(kGfxRendererOpenGLES30));
        }
        ASSERT_NE(real, nullptr);
        // Set alike in both runs, so a difference in pixels cannot come from this cap.
        GetGraphicsCapsGLES().hasBinaryShaders = false;
        SetCurrentGfxDevice(real.get());
        direct = DrawScene();
        m_Back.Destroy();
        // The current device is switched before the scope ends, because leaving it destroys the
        // real one.
        SetCurrentGfxDevice(&device);
    }
    // Emptied between the runs, so the second device does not meet buffers pooled under the first.
    DataBufferPoolGLES30::DestroyPool();

    std::vector<uint8_t> threaded;
    {
        // The worker makes its device through the same function as the direct run, so both draw
        // into the same kind of back buffer.
        GetGfxDeviceClientTestHooks().createRealDevice = &MakeDeviceWithBackBuffer;
        std::unique_ptr<GfxDevice> proxy;
        {
            vanta::test::LogCapture quiet;
            proxy.reset(CreateGfxDevice(kGfxRendererOpenGLES30, kGfxCreateThreaded, 0, nullptr));
        }
        ASSERT_NE(proxy, nullptr);
        auto& client = static_cast<GfxDeviceClient&>(*proxy);
        ASSERT_NE(client.GetWorker()->GetThread(), nullptr);
        EXPECT_EQ(plat::GLContext::Current(), nullptr); // the render thread holds it
        GetGraphicsCapsGLES().hasBinaryShaders = false;
        SetCurrentGfxDevice(proxy.get());
        threaded = DrawScene();
        // The shell's back buffer goes on this thread, which holds the context meanwhile.
        client.AcquireThreadOwnership();
        m_Back.Destroy();
        client.ReleaseThreadOwnership();
        SetCurrentGfxDevice(&device);
        proxy.reset(); // the real device goes with the context back on this thread
    }

    // Something was drawn: the background and both quads appear.
    ASSERT_EQ(direct.size(), threaded.size());
    const uint8_t* corner = direct.data();
    // Row 64 is the middle one, and columns 42 and 86 lie 22 pixels either side of the centre. At
    // four bytes a pixel, the left sample starts at (64 * 128 + 42) * 4 = 32936.
    const uint8_t* left = direct.data() + (size_t(kSize / 2) * kSize + 42) * 4;
    const uint8_t* right = direct.data() + (size_t(kSize / 2) * kSize + 86) * 4;
    EXPECT_EQ(std::vector<uint8_t>(corner, corner + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(left, left + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(right, right + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_TRUE(direct == threaded);
    // Both loop index and first are byte offsets, hence the division by 4 in the message.
    size_t differing = 0, first = direct.size();
    for (size_t i = 0; i < direct.size(); i += 4)
        if (std::memcmp(&direct[i], &threaded[i], 4) != 0)
        {
            ++differing;
            first = std::min(first, i);
        }
    // The message is only evaluated on failure, when first is the offset of a real pixel. With no
    // difference it still equals the size, which would be out of range as an index.
    EXPECT_EQ(differing, 0u) << "first at pixel " << first / 4 << ": " << int(threaded[first]) << " "
                             << int(threaded[first + 1]) << " " << int(threaded[first + 2]) << " "
                             << int(threaded[first + 3]) << " instead of " << int(direct[first]) << " "
                             << int(direct[first + 1]) << " " << int(direct[first + 2]) << " " << int(direct[first + 3]);
}
