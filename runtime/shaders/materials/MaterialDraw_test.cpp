// Materials drawn on the OpenGL ES 2 device through headless EGL: a pass that outputs
// the material's colour, set up by SetPass, draws a quad whose pixels read back that
// colour; a second material of the same shader draws its own.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "runtime/shaders/materials/MaterialTestSupport.h"
#include "tests/support/HeadlessGLES.h"

#include <GLES2/gl2.h>

#include <array>

using namespace materials_test;

namespace
{
// One text holds both stages, chosen by the VERTEX and FRAGMENT macros. The vertex stage applies
// no matrix, so corners are given directly in clip space. Culling, depth test and depth writes are
// out of the way, which leaves _Color alone to decide the pixel.
const char kSolidShader[] = R"(Shader "Test/Solid" {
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

// Puts a real OpenGL ES 2 device in place for the test and draws into a small texture. The context
// has to outlive the device and the GL objects, which sets the order of both SetUp and TearDown.
class MaterialDrawing : public MaterialsTest
{
protected:
    void SetUp() override
    {
        MaterialsTest::SetUp();
        ASSERT_TRUE(m_Context.Start()) << "no OpenGL ES context through EGL (surfaceless Mesa)";
        // The capabilities are global and are changed below, so they are saved before the device
        // is created and put back in TearDown.
        m_SavedGlesCaps = GetGraphicsCapsGLES();
        {
            // Holds back the log output of device creation, for the length of this block only.
            vanta::test::LogCapture quiet;
            m_Real.reset(static_cast<GfxDeviceGLES20*>(CreateRealGfxDevice(kGfxRendererOpenGLES20)));
        }
        ASSERT_NE(m_Real, nullptr);
        GetGraphicsCapsGLES().hasBinaryShaders = false; // no program-binary files from this test
        SetCurrentGfxDevice(m_Real.get());
        glGenTextures(1, &m_Target);
        glBindTexture(GL_TEXTURE_2D, m_Target);
        // A surfaceless context has no window to draw into, so a 16 by 16 texture serves as the
        // colour target.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Target, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, 16, 16);
    }
    void TearDown() override
    {
        // Objects holding device programs go while the device exists.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        m_Objects.clear();
        MaterialsTest::TearDown();
        // The GL names are freed and the device destroyed while the context still runs. Stopping
        // it first would leave these calls without a context.
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteTextures(1, &m_Target);
        m_Real.reset();
        GetGraphicsCapsGLES() = m_SavedGlesCaps;
        PublishGlesExtFunctions(nullptr);
        m_Context.Stop();
    }

    // Draws with the material's first pass over the whole target and returns one pixel as four
    // numbers from 0 to 255.
    std::array<int, 4> DrawQuadWith(Vanta::Material& material)
    {
        // Each draw starts from zero in all four channels, so a quad that fails to draw can't pass
        // on the colour left by the one before.
        const float black[4] = {0, 0, 0, 0};
        m_Real->Clear(kClearColor, black, 1.0f, 0);
        EXPECT_NE(material.SetPass(0), nullptr);
        m_Real->ImmediateBegin(kPrimitiveQuads);
        // The corners span clip space from -1 to 1 and so cover every pixel, including the one at
        // (8, 8) that is read back.
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            m_Real->ImmediateVertex(c[0], c[1], 0);
        m_Real->ImmediateEnd();
        uint8_t rgba[4] = {};
        glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    vanta::test::HeadlessGLES m_Context;
    std::unique_ptr<GfxDeviceGLES20> m_Real;
    GraphicsCapsGLES m_SavedGlesCaps;
    GLuint m_Framebuffer = 0, m_Target = 0;
};
} // namespace

TEST_F(MaterialDrawing, EachMaterialOfAShaderDrawsItsOwnColour)
{
    StartShaderSystem();
    MaterialData red;
    // Both materials name the same shader, so their colours are all that sets them apart.
    red.shader = 1;
    red.colors = {{"_Color", {1.0f, 0.0f, 0.0f, 1.0f}}};
    MaterialData teal;
    teal.name = "Teal";
    teal.shader = 1;
    teal.colors = {{"_Color", {0.0f, 0.5f, 0.75f, 0.25f}}};
    Loaded loaded = WriteAndLoad({{Shader::kClassID, ShaderBytes(kSolidShader)},
                                  {Vanta::Material::kClassID, MaterialBytes(red)},
                                  {Vanta::Material::kClassID, MaterialBytes(teal)}});
    ASSERT_TRUE(loaded.Get<Shader>(0)->IsSupported()) << log.ConsoleText();
    struct Case
    {
        size_t material;
        std::array<int, 4> expected;
    };
    // Channels are scaled by 255: 0.5 gives 127.5, 0.75 gives 191.25 and 0.25 gives 63.75. Red is
    // drawn again after teal to show that a material's colour is set each time and not left over
    // from the last one.
    const Case cases[] = {{1, {255, 0, 0, 255}}, {2, {0, 128, 191, 64}}, {1, {255, 0, 0, 255}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.material);
        const std::array<int, 4> pixel = DrawQuadWith(*loaded.Get<Vanta::Material>(c.material));
        // A tolerance of 1 allows for rounding, since 127.5 may come out as 127 or 128.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], c.expected[i], 1) << "channel " << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace
{
// A pass whose GLSL text declares uniforms the shader's own lines never name.
const char kReflectedShader[] = R"(Shader "Test/Reflected" {
    SubShader {
        Pass {
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform vec4 _OnlyInText;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex + _OnlyInText; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _TintInText;
uniform sampler2D _MaskInText;
void main() { gl_FragColor = _TintInText * texture2D(_MaskInText, vec2(0.5)); }
#endif
"
                }
            }
        }
    }
})";

class GlslUsedPropertiesTest : public MaterialDrawing
{
};
} // namespace

// The uniforms and samplers a GLSL program finds when it links count as properties its
// pass uses (values: 16 bytes each), so the material's hashes and a renderer's property
// block see them; engine-provided values stay out.
TEST_F(GlslUsedPropertiesTest, ReflectedUniformsJoinThePassSet)
{
    StartShaderSystem();
    Loaded loaded = WriteAndLoad({{Shader::kClassID, ShaderBytes(kReflectedShader)}});
    Shader* shader = loaded.Get<Shader>(0);
    ASSERT_TRUE(shader->IsSupported()) << log.ConsoleText();
    ASSERT_NE(shader->GetRuntime(), nullptr);
    const UsedPropertySet& used = shader->GetRuntime()->GetSubShaders()[0]->GetPass(0)->GetUsedProperties();
    // None of these is listed in a Properties block or bound in the sub-program, so they can get
    // into the set only through the linked program.
    for (const char* name : {"_OnlyInText", "_TintInText", "_MaskInText"})
        EXPECT_EQ(used.ids.count(FastPropertyName(name).index), 1u) << name;
    // The exact size shows that neither glstate_matrix_mvp nor the attribute _glesVertex was taken
    // in.
    EXPECT_EQ(used.ids.size(), 3u);
    // The two vec4 uniforms account for 32 bytes. The lower bound leaves open what the sampler
    // adds to them.
    EXPECT_GE(used.byteCount, 2 * 16);
}
