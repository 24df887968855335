/*
 * Runs a scene test once per ES version against a live device. SetUp() starts the EGL context,
 * saves the global caps, creates the device, makes it current and builds a back buffer; a test
 * then fills the scene, calls DrawWithCameraOnBlack() and compares At() with expected colours
 * through Near(). TearDown() takes this apart with scene objects first and the context near the
 * end, because the objects need the device and the device needs the context. The ES 2 and ES 3
 * paths build their back buffers differently and meet again in m_Framebuffer, which At() reads.
 */
#pragma once
// Scenes built in code drawn by a camera on a real OpenGL ES device over headless EGL
// (Mesa, surfaceless), for either device: the test parameter is the ES version, 2 or 3.
// The back buffer is a colour and depth framebuffer handed to the device the way the
// shell hands it its screen buffers; At() reads one of its pixels.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/render/CameraSceneTestSupport.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace gles_scene_test
{
using Pixel = std::array<int, 4>;
// Width and height of the back buffer in pixels for both versions, so At() takes coordinates from
// 0 to 127.
constexpr int kSize = 128;

// The tolerance is inclusive and applies to each channel alone, alpha included: with a tolerance
// of 2, red values 255 and 253 match, while 255 and 252 do not.
inline bool Near(const Pixel& a, const Pixel& b, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// Vertex colour, alpha-blended over what is there, both faces, no depth write.
inline constexpr char kVertexColorShader[] = R"(Shader "Test/Vertex Color" {
    SubShader {
        Tags { "Queue" = "Transparent" }
        Pass {
            Cull Off ZWrite Off
            Blend SrcAlpha OneMinusSrcAlpha
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_COLOR = _glesColor; }
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() { gl_FragColor = xlv_COLOR; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 xlv_COLOR;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_COLOR = _glesColor; }
#endif
#ifdef FRAGMENT
in lowp vec4 xlv_COLOR;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = xlv_COLOR; }
#endif
"
                }
            }
        }
    }
    Fallback Off
})";

class SceneOnGles : public scene_test::SceneFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the creators copied into standIns below must be the
        // fixture's, not the device's.
        SceneFixture::SetUp();
        m_Context = std::make_unique<vanta::test::HeadlessGLES>(GetParam());
        // A failed assertion leaves SetUp() at once, but GoogleTest still calls TearDown(), which
        // is why TearDown() checks m_Context and m_Device for null.
        ASSERT_TRUE(m_Context->Start()) << "no OpenGL ES " << GetParam() << " context through EGL";
        // Both caps are copied before the device is created, so that TearDown() can put back the
        // values from before this test.
        m_SavedGlesCaps = GetGraphicsCapsGLES();
        m_SavedCaps = GetGraphicsCaps();
        const GpuProgramCreators standIns = GetGpuProgramCreators();
        // The ES 2 render surface state is global rather than part of the device, so it is reset
        // before the device is made and again after it is gone.
        if (GetParam() == 2)
            ResetRenderSurfacesGLES();
        {
            // The inner braces end the log capture as soon as the device has been created; later
            // messages are not captured.
            vanta::test::LogCapture quiet;
            m_Device.reset(CreateRealGfxDevice(GetParam() == 2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES30));
        }
        ASSERT_NE(m_Device, nullptr);
        GetGraphicsCapsGLES().hasBinaryShaders = false; // no program-binary files from these tests
        // The device's own program creators replace the fixture's stand-ins.
        ASSERT_NE(GetGpuProgramCreators().createGlsl, standIns.createGlsl);
        SetCurrentGfxDevice(m_Device.get());
        if (GetParam() == 2)
            CreateBackBufferES2();
        else
        {
            // The size is set before Create(), and the framebuffer name is taken after it, so that
            // At() needs no case for the version.
            m_Back3.width = m_Back3.height = kSize;
            m_Back3.Create();
            m_Framebuffer = m_Back3.framebuffer;
        }
    }
    // Draws the scene once with a new camera clearing to black; `visible` renderers
    // must pass its culling.
    void DrawWithCameraOnBlack(size_t visible)
    {
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSolidColor);
        // Alpha is 1, so an untouched pixel reads {0, 0, 0, 255}. Blending applies to alpha too:
        // red {255, 0, 0, 128} drawn with kVertexColorShader gives about {128, 0, 0, 191}, since
        // 128 * 128 / 255 + 127 is 191.
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        // Pending renderer changes are flushed before culling, so that Cull() works on the scene
        // as the test just left it.
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        // The count must match exactly, so an extra visible renderer fails as well. A failure
        // returns from this helper only; the calling test goes on unless it checks for it.
        ASSERT_EQ(output.visibleNodes.Size(), visible);
        camera->Render(output, kRenderFlagFullSetup);
        // OpenGL keeps an error until it is read, so one raised earlier and not yet fetched is
        // reported here too.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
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
        ReleaseDeviceObjects();
        // Without a device SetUp() stopped before making a back buffer, so there is nothing to
        // destroy.
        if (m_Device)
        {
            if (GetParam() == 2)
                DestroyBackBufferES2();
            else
                m_Back3.Destroy();
        }
        // The global device pointer is moved back to `device` before m_Device is destroyed;
        // otherwise it would dangle.
        SetCurrentGfxDevice(&device);
        m_Device.reset();
        if (GetParam() == 2)
            ResetRenderSurfacesGLES();
        else
            DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCapsGLES() = m_SavedGlesCaps;
        GetGraphicsCaps() = m_SavedCaps;
        PublishGlesExtFunctions(nullptr);
        if (m_Context)
            m_Context->Stop();
        SceneFixture::TearDown();
    }
    // Objects the test made outside the fixture's lists go here, while the device lives.
    virtual void ReleaseDeviceObjects() {}

    // A pixel of the back buffer (bottom-left origin).
    Pixel At(int x, int y) const
    {
        // The framebuffer stays bound after the read.
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        // Starting from zero makes a failed read give {0, 0, 0, 0}, which differs from the cleared
        // black by its alpha.
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    // Members are destroyed in reverse order, so m_Device would go before m_Context even if
    // TearDown() had not released them.
    std::unique_ptr<vanta::test::HeadlessGLES> m_Context;
    GraphicsCapsGLES m_SavedGlesCaps;
    GraphicsCaps m_SavedCaps;
    std::unique_ptr<GfxDevice> m_Device;
    GLuint m_Framebuffer = 0;

private:
    void CreateBackBufferES2()
    {
        glGenRenderbuffers(1, &m_Color2);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Color2);
        // Core ES 2 has no 8-bit RGBA renderbuffer format; GL_RGBA8 comes from an extension there.
        // Without it the buffer gets no storage and the completeness check below fails.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glGenRenderbuffers(1, &m_Depth2);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Depth2);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kSize, kSize);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color2);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth2);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_BackColor2 = CreateColorRenderSurfaceGLES(nullptr, 0, m_Color2, kSize, kSize, true, 1, true);
        m_BackDepth2 = CreateDepthRenderSurfaceGLES(nullptr, 0, m_Depth2, kSize, kSize, false, 1, true);
        // The surface pair is tied to m_Framebuffer, the one At() reads, before it becomes the
        // device's back buffer.
        RegisterSurfaceFramebufferGLES(m_BackColor2, m_BackDepth2, m_Framebuffer);
        SetBackBufferSurfacesGLES(m_BackColor2, m_BackDepth2);
    }
    void DestroyBackBufferES2()
    {
        // The surfaces wrap the renderbuffer names, so they go before the names are deleted.
        DestroyRenderSurfaceGLES(m_BackColor2);
        DestroyRenderSurfaceGLES(m_BackDepth2);
        m_BackColor2 = m_BackDepth2 = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Color2);
        glDeleteRenderbuffers(1, &m_Depth2);
    }

    gles3_test::ShellBackBuffer m_Back3;
    GLuint m_Color2 = 0, m_Depth2 = 0;
    RenderSurfaceBase* m_BackColor2 = nullptr;
    RenderSurfaceBase* m_BackDepth2 = nullptr;
};

// GoogleTest accepts only letters, digits and underscores in parameter names, and they must be
// unique; parameter 2 gives "GLES2".
inline std::string VersionName(const ::testing::TestParamInfo<int>& info)
{
    return "GLES" + std::to_string(info.param);
}
} // namespace gles_scene_test
