// Render textures drawn on the OpenGL ES 3 device through headless EGL: a material draws
// its colour into a render texture, another material samples that texture onto the back
// buffer (the shell's kind of framebuffer), and the back buffer reads back the first
// colour; after a loss of the context the device's reload releases the texture and
// forgets its framebuffers, and binding the texture makes both again.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/shaders/materials/MaterialTestSupport.h"
#include "tests/support/HeadlessGLES.h"

#include <GLES3/gl3.h>

#include <array>

using namespace materials_test;

namespace
{
// Positions go straight to clip space, so a quad with corners at -1 and 1 covers the whole target
// without any matrix. With culling and depth testing off, neither winding nor depth can hide it,
// and each covered pixel receives _Color unchanged, alpha included.
const char kSolidShader[] = R"(Shader "Test/Solid" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {
        Pass {
            Cull Off ZTest Always ZWrite Off
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
"
                }
            }
        }
    }
})";

// The coordinates come from the clip position: -1 maps to 0, the centre 0 to 0.5 and 1 to 1, so no
// texture coordinates are needed in the quad. The source texture holds one flat colour, so neither
// orientation nor filtering can change the result.
const char kSampleShader[] = R"(Shader "Test/Sample" {
    Properties { _MainTex ("Base", 2D) = "white" {} }
    SubShader {
        Pass {
            Cull Off ZTest Always ZWrite Off
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    SetTexture [_MainTex] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
out mediump vec2 uv;
void main() { gl_Position = _glesVertex; uv = _glesVertex.xy * 0.5 + 0.5; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in mediump vec2 uv;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = texture(_MainTex, uv); }
#endif
"
                }
            }
        }
    }
})";

using Pixel = std::array<int, 4>;

// A device on a headless OpenGL ES 3 context whose back buffer is a 64 x 64
// framebuffer handed to it the way the shell hands its screen buffers.
class RenderTextureDrawingGLES30 : public MaterialsTest
{
protected:
    // The context has to be running before the device is created, and the device has to exist
    // before the back buffer is handed to it. A failed assertion returns from here at once, which
    // is why TearDown must cope with a device that was never made.
    void SetUp() override
    {
        MaterialsTest::SetUp();
        ASSERT_TRUE(m_Context.Start()) << "no OpenGL ES 3 context through EGL (surfaceless Mesa)";
        // Copied before the device is created, so that TearDown can put back whatever the device
        // or this fixture changes in these global values.
        m_SavedGlesCaps = GetGraphicsCapsGLES();
        {
            vanta::test::LogCapture quiet;
            // The cast is unchecked and relies on the requested renderer being the OpenGL ES 3
            // one; a null result passes through it and is caught by the assertion after the block.
            m_Real.reset(static_cast<GfxDeviceGLES30*>(CreateRealGfxDevice(kGfxRendererOpenGLES30)));
        }
        ASSERT_NE(m_Real, nullptr);
        GetGraphicsCapsGLES().hasBinaryShaders = false;
        SetCurrentGfxDevice(m_Real.get());
        m_Back.Create();
        m_Real->SetViewport(0, 0, 64, 64);
    }
    // Objects go first, then the back buffer, the device and its buffer pool, and the context
    // last, because releasing GL objects needs a current context.
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        // Runs from newest to oldest and looks each object up by its ID, so one that is already
        // gone is skipped instead of being reached through a stale pointer.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        m_Objects.clear();
        SetGraphicsResourceReloadHooks(nullptr);
        MaterialsTest::TearDown();
        // Without a device SetUp stopped before creating the back buffer, so there is nothing to
        // destroy.
        if (m_Real)
            m_Back.Destroy();
        SetCurrentGfxDevice(nullptr);
        m_Real.reset();
        DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCapsGLES() = m_SavedGlesCaps;
        PublishGlesExtFunctions(nullptr);
        m_Context.Stop();
    }

    // The texture is square. Its ID is recorded for TearDown to destroy it, so callers must not
    // delete the returned pointer.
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
    // Clears whichever target is active to zero in all four channels before drawing, so a draw
    // that does nothing cannot pass on an earlier round's colour. The assertion on SetPass leaves
    // only this helper; the calling test continues.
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
    // Bytes are widened to int so they compare and print as numbers. A failed read is reported
    // here and yields the zeros set beforehand.
    Pixel BackBufferAt(int x, int y)
    {
        uint8_t rgba[4] = {};
        EXPECT_TRUE(m_Real->ReadPixels(x, y, 1, 1, rgba));
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    // Declared before the device, so by C++ member order it is destroyed after it, even if
    // TearDown is cut short.
    vanta::test::HeadlessGLES m_Context{3};
    std::unique_ptr<GfxDeviceGLES30> m_Real;
    GraphicsCapsGLES m_SavedGlesCaps;
    gles3_test::ShellBackBuffer m_Back;
};
} // namespace

TEST_F(RenderTextureDrawingGLES30, AColourDrawnIntoARenderTextureIsSampledOntoTheBackBuffer)
{
    ASSERT_TRUE(GetGraphicsCaps().hasRenderToTexture);
    StartShaderSystem();
    MaterialData solid;
    // References count the written objects from 1 while Loaded::Get counts from 0, so shader 1
    // here is Get<Shader>(0) below.
    solid.shader = 1;
    solid.colors = {{"_Color", {0.25f, 0.5f, 0.75f, 1.0f}}};
    MaterialData sample;
    sample.name = "Sample";
    sample.shader = 2;
    Loaded loaded = WriteAndLoad({{Shader::kClassID, ShaderBytes(kSolidShader)},
                                  {Shader::kClassID, ShaderBytes(kSampleShader)},
                                  {Vanta::Material::kClassID, MaterialBytes(solid)},
                                  {Vanta::Material::kClassID, MaterialBytes(sample)}});
    ASSERT_TRUE(loaded.Get<Shader>(0)->IsSupported()) << log.ConsoleText();
    ASSERT_TRUE(loaded.Get<Shader>(1)->IsSupported()) << log.ConsoleText();
    auto* solidMaterial = loaded.Get<Vanta::Material>(2);
    auto* sampleMaterial = loaded.Get<Vanta::Material>(3);

    RenderTexture* target = MakeRenderTexture(16);
    // The colour scaled to bytes: 0.25 * 255 = 63.75 gives 64, 0.5 gives 127.5 and so 128, 0.75
    // gives 191.25 and so 191. The halfway case may round either way, hence the tolerance of 1
    // below.
    const Pixel expected = {64, 128, 191, 255};
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(RenderTexture::SetActive(target));
        ASSERT_TRUE(target->IsCreated());
        EXPECT_EQ(RenderTexture::GetActive(), target);
        // The texture's own framebuffer, made by the device's framebuffer cache.
        ASSERT_NE(m_Real->GetCurrentFramebuffer(), nullptr);
        EXPECT_NE(m_Real->GetCurrentFramebuffer(), m_Real->GetBackBufferFramebuffer());
        GLint bound = 0;
        // Asks GL itself, so the device's record of the current framebuffer is checked against the
        // real binding.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, static_cast<GLint>(m_Real->GetCurrentFramebuffer()->name));
        DrawQuadWith(*solidMaterial);

        EXPECT_TRUE(RenderTexture::SetActive(nullptr));
        EXPECT_EQ(m_Real->GetCurrentFramebuffer(), m_Real->GetBackBufferFramebuffer());
        // Set only once the back buffer is active again: sampling a texture while drawing into it
        // is undefined in OpenGL ES.
        sampleMaterial->SetTexture(FastPropertyName("_MainTex"), target);
        DrawQuadWith(*sampleMaterial);
        const Pixel pixel = BackBufferAt(32, 32);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], expected[i], 1) << "channel " << i;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // A loss of the context: the device's reload releases the texture through the
        // installed hook; the next binding makes it again.
        if (round == 0)
        {
            // The player loop services are put back after the install, so only its other effects
            // stay, among them the reload hook that TearDown clears.
            PlayerLoopServices saved = GetPlayerLoopServices();
            InstallShaderPlayerServices();
            GetPlayerLoopServices() = saved;
            m_Real->ReloadResources();
            EXPECT_FALSE(target->IsCreated());
            EXPECT_EQ(m_Real->GetRenderTextureMemory(), 0);
            EXPECT_EQ(m_Real->GetFramebufferCache().GetFramebufferCount(), 0u);
            // The second round draws with the same materials, so their shaders have to survive the
            // reload.
            EXPECT_TRUE(solidMaterial->GetShader()->IsSupported());
            // The shell hands its back buffer in again.
            m_Back.Destroy();
            m_Back.Create();
            m_Real->SetViewport(0, 0, 64, 64);
        }
    }
}
