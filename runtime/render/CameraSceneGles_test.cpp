// A camera drawing a scene built in code on the OpenGL ES 3 device over headless EGL:
// its cull and forward loop put each visible quad's colour where the quad is and leave
// the clear colour everywhere else; objects behind the camera or on a layer it does not
// render leave no pixel.
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/render/CameraSceneTestSupport.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
using Pixel = std::array<int, 4>;
constexpr int kSize = 128;

class CameraSceneOnGles : public scene_test::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        ASSERT_TRUE(m_Context.Start()) << "no OpenGL ES 3 context through EGL (surfaceless Mesa)";
        m_SavedGlesCaps = GetGraphicsCapsGLES();
        m_SavedCaps = GetGraphicsCaps();
        const GpuProgramCreators standIns = GetGpuProgramCreators();
        {
            vanta::test::LogCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES30*>(CreateRealGfxDevice(kGfxRendererOpenGLES30)));
        }
        ASSERT_NE(m_Device, nullptr);
        GetGraphicsCapsGLES().hasBinaryShaders = false; // no program-binary files from this test
        // The device's own program creators replace the fixture's stand-ins.
        ASSERT_NE(GetGpuProgramCreators().createGlsl, standIns.createGlsl);
        SetCurrentGfxDevice(m_Device.get());
        m_Back.width = m_Back.height = kSize;
        m_Back.Create();
    }
    void TearDown() override
    {
        // Objects holding device programs and buffers go while the device exists.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_GameObjects.clear();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        m_Objects.clear();
        if (m_Device)
            m_Back.Destroy();
        SetCurrentGfxDevice(&device);
        m_Device.reset();
        DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCapsGLES() = m_SavedGlesCaps;
        GetGraphicsCaps() = m_SavedCaps;
        PublishGlesExtFunctions(nullptr);
        m_Context.Stop();
        SceneFixture::TearDown();
    }

    static Pixel At(int x, int y)
    {
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    vanta::test::HeadlessGLES m_Context{3};
    GraphicsCapsGLES m_SavedGlesCaps;
    GraphicsCaps m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES30> m_Device;
    gles3_test::ShellBackBuffer m_Back;
};

bool Near(const Pixel& a, const Pixel& b, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}
} // namespace

TEST_F(CameraSceneOnGles, EachVisibleQuadShowsItsColourAtItsCentreAndTheBackgroundElsewhere)
{
    Shader* shader = MakeShader(scene_test::kUnlitColorShader);
    ASSERT_TRUE(shader->IsSupported());
    constexpr int kHiddenLayer = 8;
    MakeRenderer("red", Vector3f(-2, 0, 10), MakeMaterial(shader, ColorRGBAf(1, 0, 0, 1)));
    MakeRenderer("green", Vector3f(2, 0, 10), MakeMaterial(shader, ColorRGBAf(0, 1, 0, 1)));
    MakeRenderer("blue behind", Vector3f(0, 0, -10), MakeMaterial(shader, ColorRGBAf(0, 0, 1, 1)));
    MakeRenderer("yellow hidden", Vector3f(0, 0, 10), MakeMaterial(shader, ColorRGBAf(1, 1, 0, 1)), kHiddenLayer);
    Camera* camera = MakeCamera();
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(1, 1, 1, 1));
    camera->SetCullingMask(~(1u << kHiddenLayer));
    FlushRendererUpdates();

    CameraCullOutput output;
    camera->Cull(output);
    EXPECT_EQ(output.visibleNodes.Size(), 2u);
    camera->Render(output, kRenderFlagFullSetup);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glBindFramebuffer(GL_FRAMEBUFFER, m_Back.framebuffer);

    // At depth 10 a unit is 64 / tan(30°) / 10 pixels: the quads' centres sit 2 units
    // left and right of the middle, their edges one unit around them.
    const float pixelsPerUnit = 64.0f / (10.0f * 0.57735027f);
    const int redX = static_cast<int>(64 - 2 * pixelsPerUnit), greenX = static_cast<int>(64 + 2 * pixelsPerUnit);
    const Pixel red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, white = {255, 255, 255, 255};
    struct Probe
    {
        int x, y;
        Pixel expected;
    };
    const Probe probes[] = {
        {redX, 64, red},     {greenX, 64, green},           {64, 64, white}, // the hidden quad's place
        {2, 2, white},       {kSize - 3, kSize - 3, white}, {2, kSize - 3, white},
        {kSize - 3, 2, white}, {redX, 64 + static_cast<int>(2 * pixelsPerUnit), white},
    };
    for (const Probe& probe : probes)
    {
        SCOPED_TRACE(testing::Message() << "pixel " << probe.x << ", " << probe.y);
        const Pixel got = At(probe.x, probe.y);
        EXPECT_TRUE(Near(got, probe.expected, 2))
            << got[0] << " " << got[1] << " " << got[2] << " " << got[3];
    }
    // No pixel of the image is blue or yellow, and every one is one of the three colours.
    std::vector<uint8_t> image(static_cast<size_t>(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    size_t redCount = 0, greenCount = 0, other = 0;
    for (size_t i = 0; i < image.size(); i += 4)
    {
        const Pixel p = {image[i], image[i + 1], image[i + 2], image[i + 3]};
        if (Near(p, red, 2))
            ++redCount;
        else if (Near(p, green, 2))
            ++greenCount;
        else if (!Near(p, white, 2))
            ++other;
    }
    EXPECT_EQ(other, 0u);
    // Each quad covers about two units by two.
    const double area = 4.0 * pixelsPerUnit * pixelsPerUnit;
    EXPECT_NEAR(static_cast<double>(redCount), area, area * 0.15);
    EXPECT_NEAR(static_cast<double>(greenCount), area, area * 0.15);
}
