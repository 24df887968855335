// Render textures drawn on the OpenGL ES 2 device through headless EGL: a material draws
// its colour into a render texture, another material samples that texture onto the back
// buffer, and the back buffer reads back the first colour; after a loss of the context
// the device's reload releases the texture, and binding it makes it again.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/shaders/materials/MaterialTestSupport.h"
#include "tests/support/HeadlessGLES.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <array>

using namespace materials_test;

namespace
{
// Written in the older shading language of OpenGL ES 2, with attribute inputs and gl_FragColor in
// place of declared outputs. The vertex position is already a clip position, so the quad needs no
// matrix.
const char kSolidDrawShader[] = R"(Shader "Test/Solid" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {
        Pass {
            Cull Off ZTest Always ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
"
                }
            }
        }
    }
})";

// Texture coordinates are derived from the position as xy * 0.5 + 0.5, so the corner (-1, -1)
// samples (0, 0) and the corner (1, 1) samples (1, 1). The vertex shader passes them on as a
// varying.
const char kSampleDrawShader[] = R"(Shader "Test/Sample" {
    Properties { _MainTex ("Base", 2D) = "white" {} }
    SubShader {
        Pass {
            Cull Off ZTest Always ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    SetTexture [_MainTex] 2D
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
varying mediump vec2 uv;
void main() { gl_Position = _glesVertex; uv = _glesVertex.xy * 0.5 + 0.5; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 uv;
void main() { gl_FragColor = texture2D(_MainTex, uv); }
#endif
"
                }
            }
        }
    }
})";

using DrawnPixel = std::array<int, 4>;

// A device on a headless context whose back buffer is a 64 x 64 framebuffer registered
// the way the shell registers its screen buffers.
class RenderTextureDrawing : public MaterialsTest
{
protected:
    // Builds the back buffer by hand in GL and then describes it to the render surface layer. The
    // context comes first because each later step makes GL calls or depends on objects made by
    // them.
    void SetUp() override
    {
        MaterialsTest::SetUp();
        ASSERT_TRUE(m_Context.Start()) << "no OpenGL ES context through EGL (surfaceless Mesa)";
        m_SavedGlesCaps = GetGraphicsCapsGLES();
        // The surface layer keeps global state, which is reset both here and in TearDown so that
        // one test's back buffer does not reach the next.
        ResetRenderSurfacesGLES();
        {
            vanta::test::LogCapture quiet;
            m_Real.reset(static_cast<GfxDeviceGLES20*>(CreateRealGfxDevice(kGfxRendererOpenGLES20)));
        }
        ASSERT_NE(m_Real, nullptr);
        GetGraphicsCapsGLES().hasBinaryShaders = false;
        SetCurrentGfxDevice(m_Real.get());
        // Eight bits per channel are needed for the later tolerance of 1: with four bits, 0.25
        // would be stored as 4 of 15 and read back as 68 instead of 64.
        const vanta::test::ColorFramebuffer target = vanta::test::MakeBoundColorFramebuffer(GL_RGBA8_OES, 64, 64);
        m_ColorBuffer = target.color;
        m_Framebuffer = target.framebuffer;
        // The check applies to the framebuffer currently bound, so it relies on the helper above
        // leaving its new one bound.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // The three calls build on each other: the surface wraps the colour buffer, the
        // framebuffer is registered for that surface, and the surface then becomes the back
        // buffer. There is no depth surface, so null stands in its place.
        m_BackColor = CreateColorRenderSurfaceGLES(nullptr, 0, m_ColorBuffer, 64, 64, true, 1, true);
        RegisterSurfaceFramebufferGLES(m_BackColor, nullptr, m_Framebuffer);
        SetBackBufferSurfacesGLES(m_BackColor, nullptr);
        m_Real->SetViewport(0, 0, 64, 64);
    }
    // The render textures and the device go while the back buffer still exists; its surface and GL
    // names follow, and the context stops last because the GL deletions need it.
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        // The newest object goes first, and the lookup by ID skips those that no longer exist.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        m_Objects.clear();
        SetGraphicsResourceReloadHooks(nullptr);
        MaterialsTest::TearDown();
        m_Real.reset();
        DestroyRenderSurfaceGLES(m_BackColor);
        ResetRenderSurfacesGLES();
        // Unbinds the back buffer's framebuffer before its name is deleted.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_ColorBuffer);
        GetGraphicsCapsGLES() = m_SavedGlesCaps;
        PublishGlesExtFunctions(nullptr);
        m_Context.Stop();
    }

    // The fixture keeps the ID and destroys the texture in TearDown, so the returned pointer is
    // borrowed and valid only within the test.
    RenderTexture* MakeRenderTexture(int size)
    {
        auto* texture = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetDepthFormat(0);
        texture->PostLoad(4);
        m_Objects.push_back(texture->GetInstanceID());
        return texture;
    }
    // The clear applies to the target active at the call, so callers choose the target first. The
    // four corners run around the edge of clip space, which makes the quad fill that target
    // whatever its size, 16 x 16 or 64 x 64.
    void DrawQuadWith(Vanta::Material& material)
    {
        const float black[4] = {0, 0, 0, 0};
        m_Real->Clear(kClearColor, black, 1.0f, 0);
        ASSERT_NE(material.SetPass(0), nullptr);
        m_Real->ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            m_Real->ImmediateVertex(c[0], c[1], 0);
        m_Real->ImmediateEnd();
    }
    // The test calls this only after making the back buffer active again. The zeros set beforehand
    // are returned if the read fails, and the failure is reported as well.
    DrawnPixel BackBufferAt(int x, int y)
    {
        uint8_t rgba[4] = {};
        EXPECT_TRUE(m_Real->ReadPixels(x, y, 1, 1, rgba));
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    vanta::test::HeadlessGLES m_Context;
    std::unique_ptr<GfxDeviceGLES20> m_Real;
    GraphicsCapsGLES m_SavedGlesCaps;
    // These names belong to the fixture: the surface made from them only describes the buffer, and
    // TearDown deletes both with GL calls.
    GLuint m_Framebuffer = 0, m_ColorBuffer = 0;
    RenderSurfaceBase* m_BackColor = nullptr;
};
} // namespace

TEST_F(RenderTextureDrawing, AColourDrawnIntoARenderTextureIsSampledOntoTheBackBuffer)
{
    ASSERT_TRUE(GetGraphicsCaps().hasRenderToTexture);
    StartShaderSystem();
    MaterialData solid;
    solid.shader = 1;
    // Four different channel values, so a swapped channel order would show up in the comparison.
    solid.colors = {{"_Color", {0.25f, 0.5f, 0.75f, 1.0f}}};
    MaterialData sample;
    sample.name = "Sample";
    sample.shader = 2;
    Loaded loaded = WriteAndLoad({{Shader::kClassID, ShaderBytes(kSolidDrawShader)},
                                  {Shader::kClassID, ShaderBytes(kSampleDrawShader)},
                                  {Vanta::Material::kClassID, MaterialBytes(solid)},
                                  {Vanta::Material::kClassID, MaterialBytes(sample)}});
    ASSERT_TRUE(loaded.Get<Shader>(0)->IsSupported()) << log.ConsoleText();
    ASSERT_TRUE(loaded.Get<Shader>(1)->IsSupported()) << log.ConsoleText();
    auto* solidMaterial = loaded.Get<Vanta::Material>(2);
    auto* sampleMaterial = loaded.Get<Vanta::Material>(3);

    RenderTexture* target = MakeRenderTexture(16);
    // Each channel times 255, rounded: 63.75 to 64, 127.5 to 128 and 191.25 to 191, with full
    // alpha at 255.
    const DrawnPixel expected = {64, 128, 191, 255};
    // The first round makes the texture for the first time and ends with the reload; the second
    // repeats the same steps to show that the texture is made again and still carries the colour.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(RenderTexture::SetActive(target));
        ASSERT_TRUE(target->IsCreated());
        EXPECT_EQ(RenderTexture::GetActive(), target);
        DrawQuadWith(*solidMaterial);

        // The back buffer has to be active before the texture is sampled, since reading from the
        // texture being drawn into is undefined.
        EXPECT_TRUE(RenderTexture::SetActive(nullptr));
        sampleMaterial->SetTexture(FastPropertyName("_MainTex"), target);
        DrawQuadWith(*sampleMaterial);
        // The centre of the 64 x 64 buffer, far from the quad's edges.
        const DrawnPixel pixel = BackBufferAt(32, 32);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], expected[i], 1) << "channel " << i;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // A loss of the context: the device's reload releases the texture through the
        // installed hook; the next binding makes it again.
        if (round == 0)
        {
            // Saved and restored around the install, so the test keeps the hooks installed with
            // the services but not the changed player loop table.
            PlayerLoopServices saved = GetPlayerLoopServices();
            InstallShaderPlayerServices();
            GetPlayerLoopServices() = saved;
            // Called directly while the EGL context stays alive, so the back buffer's GL objects
            // remain valid and the second round can draw to them without building them again.
            m_Real->ReloadResources();
            EXPECT_FALSE(target->IsCreated());
            // The released texture must also leave the device's memory count, or each reload would
            // add to it.
            EXPECT_EQ(m_Real->GetRenderTextureMemory(), 0);
            EXPECT_TRUE(solidMaterial->GetShader()->IsSupported());
        }
    }
}
