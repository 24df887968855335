/*
 * Draws small scenes through the OpenGL ES 2 device on a headless context and checks the pixels
 * read back, the GL calls counted, the frame counters and the recorded state. The GLES20Drawing
 * fixture owns the context, the device and a 64x64 target, and its helpers make point-sampled
 * textures, set a texture stage and draw a quad over the whole target. Tests set device state
 * first, then draw in immediate mode, then read pixels, whose row 0 is the bottom one. Raw gl
 * calls bypass the device's record of what is bound, so code that uses them has to leave GL as the
 * record says or call InvalidateState. Capabilities and the GL function table are shared by the
 * process, so changes to them are undone after use.
 */
#include "runtime/gfx/gles/GfxDeviceGLES20.h"

#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/programs/TextureStage.h"
#include "runtime/gfx/gles/UniformCacheGLES.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES2/gl2.h>
#include <plat/clock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <memory>

namespace
{
using gles_test::GLCallCounter;
using gles_test::Pixel;

// A device on a headless context drawing into a 64x64 colour target of its own.
class GLES20Drawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Context.Start());
        // Copied before the device is created, so TearDown puts back the capabilities as they were
        // beforehand, including those a test overrides.
        m_SavedCaps = GetGraphicsCapsGLES();
        // Collects messages logged while the device is made; it lasts until SetUp returns.
        vanta::test::LogCapture quiet;
        // The downcast is valid because the ES 2 renderer is the one asked for. The unique_ptr
        // owns the device from here on.
        m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateRealGfxDevice(kGfxRendererOpenGLES20)));
        ASSERT_NE(m_Device, nullptr);
        SetCurrentGfxDevice(m_Device.get());

        glGenTextures(1, &m_Target);
        glBindTexture(GL_TEXTURE_2D, m_Target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        // The framebuffer is bound straight through GL, not through the device's own render
        // targets, and the tests draw into it and read from it.
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Target, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, 64, 64);
        ClearTo(0, 0, 0, 0);
        // Reset last, so that the tests count from zero whatever the set-up did.
        m_Device->GetFrameStats().ResetCounters();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the device goes, so that it does not dangle. The
        // device and the GL names are released while the context member still exists.
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteTextures(1, &m_Target);
        GetGraphicsCapsGLES() = m_SavedCaps;
        PublishGlesExtFunctions(nullptr);
    }

    void ClearTo(float r, float g, float b, float a)
    {
        const float color[4] = {r, g, b, a};
        // Depth 1 and stencil 0 are passed along, but the flag selects the colour buffer alone.
        m_Device->Clear(kClearColor, color, 1.0f, 0);
    }
    // Reads one pixel back, which makes GL finish the draws issued so far. Coordinates count from
    // the lower left corner.
    Pixel At(int x, int y)
    {
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    // A quad over the whole target at depth z, drawn in immediate mode.
    void FullQuad(float z = 0.0f)
    {
        // Sets no colour or normal, so the quad takes whatever ImmediateColor and ImmediateNormal
        // set last. With untouched matrices the corners at -1 and 1 are the edges of the target.
        m_Device->ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            // Maps -1..1 to 0..1, so u runs from left to right over the target: pixel 10 is at
            // 10.5 / 64 = 0.16 and pixel 54 at 0.85. With a texture of two texels these fall in
            // the first and the second.
            m_Device->ImmediateTexCoordAll((c[0] + 1) / 2, (c[1] + 1) / 2, 0);
            m_Device->ImmediateVertex(c[0], c[1], z);
        }
        m_Device->ImmediateEnd();
    }
    // A 2D texture of width x 1 RGBA texels, point-filtered and clamped.
    TextureID MakeTexture(const std::vector<uint8_t>& texels)
    {
        const TextureID id = m_Device->CreateTextureID();
        // Must come before the native pointer is asked for, because this call creates the GL name.
        m_Device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false,
                                   static_cast<TextureColorSpace>(0));
        const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(m_Device->GetNativeTexturePointer(id)));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
        // The width follows from the byte count at four bytes per texel, so 8 bytes make a 2 x 1
        // texture.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(texels.size() / 4), 1, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // The raw binds above went past the device, so its record is dropped and the next
        // SetTexture binds for real.
        m_Device->InvalidateState();
        m_Textures.push_back(name);
        return id;
    }
    // One texture stage modulating the texture with the vertex colour.
    void UseTextureStage(TextureID id)
    {
        TextureCombinersHandle combiners = m_Device->CreateTextureCombiners(1, &m_Stage, nullptr, false, false);
        ASSERT_TRUE(combiners);
        TextureBinding binding;
        binding.textureID = id;
        // The flags combine the texture's dimension with a bit saying that the texture matrix is
        // the identity.
        binding.flags = static_cast<uint16_t>(kTexDim2D) | TextureBinding::kIdentityMatrix;
        const float colors[4] = {0, 0, 0, 0};
        m_Device->SetTexturesThreadable(combiners, &binding, colors);
        // Deleting clears the caller's handle, which is checked below. Tests draw after this
        // point, so the stage must already be held in the device's state.
        m_Device->DeleteTextureCombiners(combiners);
        EXPECT_FALSE(combiners);
    }

    // Declared before the device and so destroyed after it, which keeps the context alive for the
    // clean-up of GL objects.
    vanta::test::HeadlessGLES m_Context;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GraphicsCapsGLES m_SavedCaps;
    // Start at 0 because googletest runs TearDown even after a fatal failure in SetUp, and
    // glDelete calls ignore the name 0.
    GLuint m_Framebuffer = 0, m_Target = 0;
    std::vector<GLuint> m_Textures;
    ShaderLang::TextureStage m_Stage = ModulateStage();

public:
    static ShaderLang::TextureStage ModulateStage()
    {
        ShaderLang::TextureStage stage;
        stage.colorCombiner = stage.alphaCombiner = 0x01010100u; // texture * previous
        return stage;
    }
};

// Compares channel by channel, so that a failure names the channel that is off.
void ExpectNear(const Pixel& actual, const Pixel& expected, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

// The tolerance follows from interpolation. The centre of pixel (1, 1) lies 1.5 / 64 from the
// corner along both edges, so red weighs 1 - 2 * 0.0234 = 0.953, which is 243 of 255.
TEST_F(GLES20Drawing, VertexColouredTriangle)
{
    m_Device->ImmediateBegin(kPrimitiveTriangles);
    m_Device->ImmediateColor(1, 0, 0, 1);
    m_Device->ImmediateVertex(-1, -1, 0);
    m_Device->ImmediateColor(0, 1, 0, 1);
    m_Device->ImmediateVertex(1, -1, 0);
    m_Device->ImmediateColor(0, 0, 1, 1);
    m_Device->ImmediateVertex(-1, 1, 0);
    m_Device->ImmediateEnd();
    // Near each corner its own colour; the other half of the target stays clear.
    ExpectNear(At(1, 1), {255, 0, 0, 255}, 12);
    ExpectNear(At(61, 1), {0, 255, 0, 255}, 12);
    ExpectNear(At(1, 61), {0, 0, 255, 255}, 12);
    EXPECT_EQ(At(60, 60), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(m_Device->GetFrameStats().counters.drawCalls, 1);
    EXPECT_EQ(m_Device->GetFrameStats().counters.triangles, 1);
}

// Creating and uploading a texture binds it on unit 0; a later draw with no texture
// stage must still show only its vertex colour.
// Six quad vertices draw one quad's six indices: no triangle reads past the vertices
// given.
TEST_F(GLES20Drawing, QuadsDrawOnlyWholeQuads)
{
    // Both are static because the replacement must be a plain function pointer, and a lambda that
    // converts to one cannot capture.
    static GlesCoreFunctions real;
    static GLsizei drawnIndices;
    real = GL();
    GlesCoreFunctions recording = real;
    recording.DrawElements = [](GLenum mode, GLsizei count, GLenum type, const void* indices) {
        drawnIndices = count;
        real.DrawElements(mode, count, type, indices);
    };
    // A value no draw can pass, so a missing glDrawElements call also fails the check for 6.
    drawnIndices = -1;
    SetGlesCoreFunctions(&recording);
    m_Device->ImmediateBegin(kPrimitiveQuads);
    // The first four corners cover the left half of the target. The last two begin a second quad
    // that is never completed, so 6 / 4 = 1 quad gives 6 indices.
    const float corners[6][2] = {{-1, -1}, {0, -1}, {0, 1}, {-1, 1}, {0, -1}, {1, -1}};
    for (const auto& c : corners)
    {
        m_Device->ImmediateColor(1, 0, 0, 1);
        m_Device->ImmediateVertex(c[0], c[1], 0);
    }
    m_Device->ImmediateEnd();
    // The normal table is put back before the checks and the pixel read.
    SetGlesCoreFunctions(nullptr);
    EXPECT_EQ(drawnIndices, 6);
    EXPECT_EQ(At(16, 32), (Pixel{255, 0, 0, 255}));
}

// The texture is blue and the vertices red. A stage left over from the upload would change the
// red: modulating the two would give black.
TEST_F(GLES20Drawing, ATextureUploadAddsNoStageToTheNextDraw)
{
    const TextureID id = m_Device->CreateTextureID();
    m_Device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false,
                               static_cast<TextureColorSpace>(0));
    const uint8_t blue[4 * 4] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    m_Device->UploadTexture2D(id, kTexDim2D, blue, sizeof blue, 2, 2, TextureFormat::RGBA32, 1, 0, 0,
                              static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
    m_Device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false,
                               static_cast<TextureColorSpace>(0));
    m_Device->ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
    {
        m_Device->ImmediateColor(1, 0, 0, 1);
        m_Device->ImmediateVertex(c[0], c[1], 0);
    }
    m_Device->ImmediateEnd();
    EXPECT_EQ(At(32, 32), (Pixel{255, 0, 0, 255}));
    m_Device->DeleteTexture(id);
}

// The left texel has alpha 0 and the right one alpha 1. With the test "greater than 0.5" the left
// half is discarded and keeps the clear colour. White vertices leave the texel's own colour and
// alpha unchanged.
TEST_F(GLES20Drawing, AlphaTestKeepsTheOpaqueHalfOfATexture)
{
    const TextureID texture = MakeTexture({255, 0, 0, 0, 0, 255, 0, 255});
    UseTextureStage(texture);
    BlendStateDesc desc;
    desc.alphaTest = kFuncGreater;
    m_Device->SetBlendState(m_Device->CreateBlendState(desc), 0.5f);
    m_Device->ImmediateColor(1, 1, 1, 1);
    FullQuad();
    EXPECT_EQ(At(10, 32), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(At(54, 32), (Pixel{0, 255, 0, 255}));
}

// Recomputes the colour on the CPU as emission + ambient * model ambient + N.L * diffuse * light.
// For red that is 0.05 + 0.1 * 0.5 + 0.8 * 0.8 * 1 = 0.74, or 189 of 255. Specular is zero, so the
// shininess plays no part.
TEST_F(GLES20Drawing, DirectionalLightMatchesTheLightingFormula)
{
    const float ambient[4] = {0.1f, 0.2f, 0.1f, 0.5f}, diffuse[4] = {0.8f, 0.6f, 0.4f, 1.0f};
    const float specular[4] = {0, 0, 0, 0}, emission[4] = {0.05f, 0.0f, 0.1f, 0.3f};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_Device->SetViewMatrix(identity);
    m_Device->SetFFLighting(true, false, 0);
    m_Device->SetMaterial(ambient, diffuse, specular, emission, 0.5f);
    const float modelAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    m_Device->SetAmbient(modelAmbient);
    // Switches off the lights from index 1 up, leaving light 0 as the sole contribution.
    m_Device->DisableLights(1);
    GfxVertexLight light;
    light.type = 1;
    light.position[0] = 0, light.position[1] = 0, light.position[2] = -1; // the light's direction
    light.color[0] = 1, light.color[1] = 0.9f, light.color[2] = 0.5f, light.color[3] = 1;
    m_Device->SetLight(0, light);
    // The quad's normal leans so that N.L is 0.8.
    m_Device->ImmediateNormal(0.0f, 0.6f, 0.8f);
    FullQuad();

    // Uses the vector the device prepared for the shader. It points towards the light, so the
    // direction (0, 0, -1) should come back with z = 1, giving 0.8 * 1.
    const BuiltinVector toLight = m_Device->GetBuiltinParamValues().GetVector(kBuiltinVecLightPosition0);
    const float nDotL = std::max(0.0f, 0.6f * toLight.y + 0.8f * toLight.z);
    ASSERT_NEAR(nDotL, 0.8f, 1e-6f);
    Pixel expected;
    for (int i = 0; i < 3; ++i)
    {
        const float lit = std::clamp(nDotL * diffuse[i] * light.color[i], 0.0f, 1.0f);
        const float value = std::clamp(emission[i] + ambient[i] * modelAmbient[i] + lit, 0.0f, 1.0f);
        expected[i] = static_cast<int>(std::lround(value * 255.0f));
    }
    expected[3] = 255; // the diffuse alpha
    ExpectNear(At(32, 32), expected, 2);
}

TEST_F(GLES20Drawing, LinearFogAtAKnownDepth)
{
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.color[0] = 0.0f, fog.color[1] = 0.0f, fog.color[2] = 1.0f, fog.color[3] = 1.0f;
    // With start 0 and end 1 the share of the surface colour at depth 0.25 is (1 - 0.25) / (1 - 0)
    // = 0.75. White then keeps 255 * 0.75 = 191 in red and green, while the blue fog fills blue up
    // to 255.
    fog.start = 0.0f;
    fog.end = 1.0f;
    m_Device->EnableFog(fog);
    m_Device->ImmediateColor(1, 1, 1, 1);
    FullQuad(0.25f);
    // A quarter of the way into the fog: three quarters of the colour, a quarter of the fog.
    ExpectNear(At(32, 32), {191, 191, 255, 255}, 2);

    m_Device->DisableFog();
    EXPECT_EQ(m_Device->GetFogParams().mode, kFogDisabled);
    EXPECT_EQ(m_Device->GetFogParams().density, 0.0f);
}

TEST_F(GLES20Drawing, TheSameTextureBindsOnce)
{
    const TextureID texture = MakeTexture({1, 2, 3, 4});
    // Made after MakeTexture, so its raw binds are not counted. MakeTexture ends by invalidating
    // the state, which is why the first SetTexture does bind.
    GLCallCounter calls;
    m_Device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    m_Device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    EXPECT_EQ(calls.Count("glBindTexture"), 1u);
    // Forgets the recorded binding, so the same texture has to be bound once more although GL
    // still has it.
    m_Device->InvalidateState();
    calls.Reset();
    m_Device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    EXPECT_EQ(calls.Count("glBindTexture"), 1u);
    // A unit above the used count binds and raises the count.
    m_Device->SetTexture(kShaderFragment, 5, 5, texture, kTexDim2D, 0.0f);
    // Unit 5 makes the count 6, since the count is the highest used unit plus one.
    EXPECT_EQ(m_Device->GetState().usedUnits, 6);
}

// The kept world-view product and the texture stages' binds.
class GLES20TransformStageTest : public GLES20Drawing
{
};

// Asking for the world-view product keeps it and clears the world and view dirty
// bits; the next draw takes the kept product.
TEST_F(GLES20TransformStageTest, GetWorldViewMatrixKeepsTheProductForTheNextDraw)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}; // x + 1
    // The view has to be set before the world matrix, because SetViewMatrix resets the world
    // matrix to identity.
    m_Device->SetViewMatrix(identity);
    m_Device->SetWorldMatrix(shift);
    ASSERT_EQ(m_Device->GetState().matrixDirty & 3u, 3u);
    float worldView[16] = {};
    m_Device->GetWorldViewMatrix(worldView);
    // An exact comparison works here because the product with an identity matrix involves no
    // rounding.
    EXPECT_EQ(std::memcmp(worldView, shift, sizeof shift), 0);
    EXPECT_EQ(m_Device->GetState().matrixDirty & 3u, 0u);
    // The dirty bits are clear now, so this call returns the stored product without multiplying
    // again.
    m_Device->GetWorldViewMatrix(worldView);
    EXPECT_EQ(std::memcmp(worldView, shift, sizeof shift), 0);

    m_Device->ImmediateColor(1, 1, 1, 1);
    // The shift of 1 moves the quad from -1..1 to 0..2, so it covers the pixels from column 32 on:
    // column 10 stays clear and column 54 is white.
    FullQuad(); // moved right by half the target
    EXPECT_EQ(At(10, 32), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(At(54, 32), (Pixel{255, 255, 255, 255}));
}

// The stage count is set before the stages bind: after a pass of fewer stages, a
// pass whose textures are still bound on their units binds nothing again.
TEST_F(GLES20TransformStageTest, StagesStillBoundAfterAShorterPassBindNoTextureAgain)
{
    const TextureID a = MakeTexture({255, 0, 0, 255}), b = MakeTexture({0, 255, 0, 255});
    ASSERT_GE(GetGraphicsCaps().maxTexUnits, 2);
    const ShaderLang::TextureStage stages[2] = {m_Stage, m_Stage};
    TextureCombinersHandle two = m_Device->CreateTextureCombiners(2, stages, nullptr, false, false);
    TextureCombinersHandle one = m_Device->CreateTextureCombiners(1, stages, nullptr, false, false);
    ASSERT_TRUE(two);
    ASSERT_TRUE(one);
    TextureBinding bindings[2];
    bindings[0].textureID = a;
    bindings[1].textureID = b;
    for (TextureBinding& binding : bindings)
        binding.flags = static_cast<uint16_t>(kTexDim2D) | TextureBinding::kIdentityMatrix;
    const float colors[8] = {};
    m_Device->SetTexturesThreadable(two, bindings, colors);
    // Lowers the stage count to 1 and leaves texture b bound on unit 1, the situation this test is
    // about.
    m_Device->SetTexturesThreadable(one, bindings, colors);
    EXPECT_EQ(m_Device->GetState().usedUnits, 1);
    {
        GLCallCounter calls;
        // SetTexture skips a bind just for units below usedUnits. If the count still were 1 when
        // stage 1 is handled, b would be bound again and the counter would show it.
        m_Device->SetTexturesThreadable(two, bindings, colors);
        EXPECT_EQ(calls.Count("glBindTexture"), 0u);
    }
    EXPECT_EQ(m_Device->GetState().usedUnits, 2);
    // Asks GL itself, so that the skipped bind is shown to match the real binding and not merely
    // the device's record.
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(bound, static_cast<GLint>(reinterpret_cast<uintptr_t>(m_Device->GetNativeTexturePointer(b))));
    // A different texture on the second unit still binds.
    bindings[1].textureID = a;
    {
        GLCallCounter calls;
        m_Device->SetTexturesThreadable(two, bindings, colors);
        EXPECT_EQ(calls.Count("glBindTexture"), 1u);
    }
    m_Device->DeleteTextureCombiners(two);
    m_Device->DeleteTextureCombiners(one);
}

TEST_F(GLES20Drawing, TextureParamsAndTransforms)
{
    const TextureID id = m_Device->CreateTextureID();
    struct Case
    {
        // One row per filter choice: trilinear without mipmaps falls back to linear, nearest
        // ignores the mipmaps, and trilinear with mipmaps reads between levels in the min filter
        // alone.
        FilterMode filter;
        bool mips;
        GLint min, mag;
    } cases[] = {
        {kTexFilterTrilinear, false, GL_LINEAR, GL_LINEAR},
        {kTexFilterNearest, true, GL_NEAREST, GL_NEAREST},
        {kTexFilterTrilinear, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
    };
    for (const Case& c : cases)
    {
        m_Device->SetTextureParams(id, kTexDim2D, c.filter, kTexWrapRepeat, 1, c.mips,
                                   static_cast<TextureColorSpace>(0));
        const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(m_Device->GetNativeTexturePointer(id)));
        // SetTextureParams leaves unit 0 empty, so the texture is bound by hand for the queries
        // and unbound afterwards, which keeps GL in step with the device's record.
        glBindTexture(GL_TEXTURE_2D, name);
        GLint min = 0, mag = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(mag, c.mag);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_Textures.push_back(name);
    }
    // SetTextureParams ends with texture 0 on unit 0.
    GLint bound = -1;
    m_Device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapRepeat, 1, false,
                               static_cast<TextureColorSpace>(0));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    // In column-major order element 11 makes the fourth coordinate depend on z, so the result
    // needs a divide. The flag is expected for a 2D texture but not for a cube map.
    float projected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    m_Device->SetTextureTransform(1, kTexDim2D, kTexGenDisabled, false, projected);
    EXPECT_TRUE(m_Device->GetState().textures[1].projected);
    m_Device->SetTextureTransform(1, kTexDimCube, kTexGenDisabled, false, projected);
    EXPECT_FALSE(m_Device->GetState().textures[1].projected);
    m_Device->SetTextureTransform(2, kTexDim2D, kTexGenObject, true, projected);
    // Setting the texture, even texture 0, refreshes the generation masks for the unit.
    // Object-space generation reads the position and not the normal, and vertex binding relies on
    // that answer.
    m_Device->SetTexture(kShaderFragment, 2, 2, 0, kTexDim2D, 0.0f);
    EXPECT_TRUE(m_Device->UnitTexGenUsesPosition(2));
    EXPECT_FALSE(m_Device->UnitTexGenUsesNormal(2));
    EXPECT_TRUE(m_Device->AnyTexGenUsesPosition());
    EXPECT_EQ(m_Device->GetState().textures[2].matrix[14], 0.0f); // identity replaces the matrix
}

TEST_F(GLES20Drawing, FixedFunctionRecords)
{
    const float a[4] = {0.2f, 0.3f, 0.4f, 0.5f};
    // Shininess is clamped to 0..1 and scaled by 128: 2.0 becomes 128, and -0.5 below becomes 0.
    // Ambient, specular and emission are stored with alpha 1, while diffuse keeps its own.
    m_Device->SetMaterial(a, a, a, a, 2.0f);
    const FixedFunctionRecordGLES& ff = m_Device->GetState().ff;
    EXPECT_EQ(ff.shininess, 128.0f);
    EXPECT_EQ(ff.ambient[3], 1.0f);
    EXPECT_EQ(ff.specularColor[3], 1.0f);
    EXPECT_EQ(ff.emission[3], 1.0f);
    EXPECT_EQ(ff.diffuse[3], 0.5f);
    m_Device->SetMaterial(a, a, a, a, -0.5f);
    EXPECT_EQ(ff.shininess, 0.0f);

    m_Device->DisableLights(1);
    const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    // Lights past the given index get a zero colour and a harmless direction along z, with w = 0,
    // so a shader that still reads them adds nothing.
    for (int i = 1; i < 4; ++i)
    {
        const BuiltinVector color = values.GetVector(kBuiltinVecLightColor0 + i);
        const BuiltinVector position = values.GetVector(kBuiltinVecLightPosition0 + i);
        EXPECT_EQ(color.x + color.y + color.z + color.w, 0.0f);
        EXPECT_EQ(position.z, 1.0f);
        EXPECT_EQ(position.w, 0.0f);
    }
    EXPECT_EQ(ff.lightCount, 1);

    // The view matrix resets the world matrix.
    float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    // A world matrix with scale and translation, so that the reset by SetViewMatrix can be seen.
    m_Device->SetWorldMatrix(world);
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
    m_Device->SetViewMatrix(view);
    EXPECT_TRUE(Matrix4x4f(m_Device->GetWorldMatrix()).IsIdentity(1e-6f));

    // Combiners need three attributes beside their stages.
    const int maxAttributes = GetGraphicsCapsGLES().maxAttributes;
    std::vector<ShaderLang::TextureStage> stages(static_cast<size_t>(maxAttributes), ModulateStage());
    // The sum has to stay below the limit: with 16 attributes, 13 stages + 3 = 16 is refused and
    // 12 + 3 = 15 is accepted.
    TextureCombinersHandle tooMany = m_Device->CreateTextureCombiners(maxAttributes - 3, stages.data(), nullptr,
                                                                      false, false);
    EXPECT_FALSE(tooMany);
    TextureCombinersHandle fits = m_Device->CreateTextureCombiners(maxAttributes - 4, stages.data(), nullptr, false,
                                                                   false);
    EXPECT_TRUE(fits);
    m_Device->DeleteTextureCombiners(fits);
}

TEST_F(GLES20Drawing, UnchangedValuesSendNoUniforms)
{
    m_Device->ImmediateColor(1, 1, 1, 1);
    // The first draw fills the uniform cache; the counter is made afterwards and sees just the
    // repeat.
    FullQuad();
    GLCallCounter calls;
    FullQuad();
    EXPECT_EQ(calls.Count("glUniform4fv"), 0u);
    EXPECT_EQ(calls.Count("glUseProgram"), 0u);
    EXPECT_EQ(calls.Count("glUniformMatrix4fv"), 1u); // the matrices are sent every draw
    const float red[4] = {1, 0, 0, 1};
    m_Device->SetColor(red);
    m_Device->ImmediateColor(1, 1, 1, 1);
    calls.Reset();
    FullQuad();
    EXPECT_EQ(calls.Count("glUniform4fv"), 0u); // vertex colours: _glesFFColor is not used

    // The cache itself: a value differing only in its fourth component is sent again.
    UniformCacheGLES cache;
    GpuProgramParamList params;
    params.AddVectorParam("_SomeVector", 3, 0, 4, -1, nullptr);
    cache.Init(params, -1, -1);
    // Slots are indexed by uniform location, so a highest location of 3 needs the four slots 0 to
    // 3.
    EXPECT_EQ(cache.GetSlotCount(), 4);
    const float v1[4] = {1, 2, 3, 4}, v2[4] = {1, 2, 3, 5};
    calls.Reset();
    cache.SetUniform4(false, 3, v1);
    // The same four floats are already cached for location 3, so this second call sends nothing.
    cache.SetUniform4(false, 3, v1);
    EXPECT_EQ(calls.Count("glUniform4fv"), 1u);
    cache.SetUniform4(false, 3, v2);
    EXPECT_EQ(calls.Count("glUniform4fv"), 2u);
}

// A block's values reach the program's uniforms whatever their place in the block: a
// vector stored last (fewer than 16 values after it), a float read by a vec4 uniform
// (zeros for the rest), a matrix; entries pointing past the block are skipped.
TEST_F(GLES20Drawing, PropertyBlockValuesReachTheirUniforms)
{
    // The shader uses all three uniforms in its result, because a linker may drop unused ones and
    // their location would then be -1.
    const char* vertex = "uniform vec4 u_Tint; uniform vec4 u_Scalar; uniform mat4 u_M;\n"
                         "attribute vec4 a_P;\n"
                         "void main() { gl_Position = u_M * a_P + u_Tint + u_Scalar; }\n";
    const char* fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
    // The compile status is not read here; a shader that fails to compile shows up in the link
    // check below.
    auto compile = [](GLenum kind, const char* text) {
        GLuint shader = GL().CreateShader(kind);
        GL().ShaderSource(shader, 1, &text, nullptr);
        GL().CompileShader(shader);
        return shader;
    };
    GLuint program = GL().CreateProgram();
    GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    GL().AttachShader(program, vs);
    GL().AttachShader(program, fs);
    GL().LinkProgram(program);
    GLint linked = 0;
    GL().GetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);
    // glUniform calls act on the program in use, so it has to be current before the block's values
    // are applied.
    GL().UseProgram(program);
    const GLint tint = GL().GetUniformLocation(program, "u_Tint");
    const GLint scalar = GL().GetUniformLocation(program, "u_Scalar");
    const GLint matrix = GL().GetUniformLocation(program, "u_M");

    GpuProgramParamList params;
    params.AddVectorParam("u_Tint", tint, 0, 4, -1, nullptr);
    params.AddVectorParam("u_Scalar", scalar, 0, 4, -1, nullptr);
    params.AddMatrixParam("u_M", matrix, 0, 4, 4, -1, nullptr);
    params.Sort();
    UniformCacheGLES cache;
    cache.Init(params, -1, -1);

    MaterialPropertyBlock block;
    // Appends the property and its floats. The offset is the index of the first float in the
    // block's value array, so the calls must be made in the order of their offsets.
    auto add = [&block](const char* name, uint8_t rows, uint8_t cols, std::initializer_list<float> values,
                        int32_t offset) {
        block.properties.PushBack({GetPropertyNameID(name), rows, cols, 0, 1, offset});
        for (float v : values)
            block.values.PushBack(v);
    };
    // The matrix fills values 0 to 15, the float sits at 16 and the tint takes 17 to 20, the end
    // of the array.
    add("u_M", 4, 4, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}, 0);
    add("u_Scalar", 1, 1, {7}, 16);
    add("u_Tint", 1, 4, {0.25f, 0.5f, 0.75f, 1}, 17);
    ApplyPropertyBlockValues(&cache, &params, block);
    // Applying consumes the block, so its values do not carry over to a later draw.
    EXPECT_EQ(block.properties.Size(), 0u);
    EXPECT_EQ(block.values.Size(), 0u);

    float read[16] = {};
    glGetUniformfv(program, tint, read);
    EXPECT_EQ(std::vector<float>(read, read + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    glGetUniformfv(program, scalar, read);
    EXPECT_EQ(std::vector<float>(read, read + 4), (std::vector<float>{7, 0, 0, 0}));
    glGetUniformfv(program, matrix, read);
    EXPECT_EQ(read[0], 2.0f);
    EXPECT_EQ(read[15], 1.0f);

    // An entry reaching past the values changes nothing.
    add("u_Tint", 1, 4, {9, 9}, 0);
    ApplyPropertyBlockValues(&cache, &params, block);
    glGetUniformfv(program, tint, read);
    EXPECT_EQ(read[0], 0.25f);

    // GL delays deleting a program while it is in use, so it is released first.
    GL().UseProgram(0);
    GL().DeleteShader(vs);
    GL().DeleteShader(fs);
    GL().DeleteProgram(program);
}

using GLES20DrawTimeTest = GLES20Drawing;

// Indexed draws add the time of their glDrawElements call to the frame's draw-time
// total; unindexed ones add nothing.
TEST_F(GLES20DrawTimeTest, IndexedDrawsAddTheirTimeToTheFrameTotal)
{
    // A reference to the live counters, so it follows the reset and the draws below.
    const GfxFrameCounters& counters = m_Device->GetFrameStats().counters;
    m_Device->GetFrameStats().ResetCounters();
    // The host clock in real time here: the virtual one does not move during a draw.
    const plat::Clock::Mode savedMode = plat::Clock::GetMode();
    plat::Clock::SetMode(plat::Clock::Mode::Real);
    m_Device->ImmediateBegin(kPrimitiveTriangles);
    // 300 vertices make 100 triangles, drawn with glDrawArrays. That path takes no time stamps, so
    // the total must stay exactly 0.
    for (int i = 0; i < 300; ++i)
        m_Device->ImmediateVertex(static_cast<float>(i % 3) * 0.001f, 0, 0);
    m_Device->ImmediateEnd();
    EXPECT_EQ(counters.GetDrawTimeTicks(), 0);
    m_Device->ImmediateBegin(kPrimitiveQuads);
    // 400 vertices make 100 quads, drawn as 600 indices with one timed glDrawElements call.
    for (int i = 0; i < 400; ++i)
        m_Device->ImmediateVertex(static_cast<float>(i % 4) * 0.5f, static_cast<float>(i % 2) * 0.5f, 0);
    m_Device->ImmediateEnd();
    plat::Clock::SetMode(savedMode);
    EXPECT_EQ(counters.drawCalls, 2);
    EXPECT_GT(counters.GetDrawTimeTicks(), 0);
}

TEST_F(GLES20Drawing, ImmediateModeBatches)
{
    // Beginning and ending without a vertex must not reach GL at all.
    GLCallCounter calls;
    m_Device->ImmediateBegin(kPrimitiveTriangles);
    m_Device->ImmediateEnd();
    EXPECT_EQ(calls.Count(), 0u);

    m_Device->ImmediateBegin(kPrimitiveTriangles);
    // More than one batch holds, so the vertices go out in two draws. 2047 / 3 gives 682 triangles
    // with one vertex left over.
    for (int i = 0; i < 2047; ++i)
        m_Device->ImmediateVertex(static_cast<float>(i % 3) * 0.001f, 0, 0);
    m_Device->ImmediateEnd();
    const GfxFrameCounters& counters = m_Device->GetFrameStats().counters;
    EXPECT_EQ(counters.drawCalls, 2);
    EXPECT_EQ(counters.vertices, 2047);
    EXPECT_EQ(counters.triangles, 682);
    EXPECT_EQ(calls.Count("glDrawArrays"), 2u);

    m_Device->GetFrameStats().ResetCounters();
    calls.Reset();
    m_Device->ImmediateBegin(kPrimitiveQuads);
    // The batch is sent while vertices are still arriving: 2044 vertices, or 511 whole quads. The
    // remaining 4 go out in ImmediateEnd, making 512 quads or 1024 triangles in total.
    for (int i = 0; i < 2048; ++i)
        m_Device->ImmediateVertex(0, 0, 0);
    EXPECT_EQ(counters.drawCalls, 1);
    EXPECT_EQ(counters.vertices, 2044);
    m_Device->ImmediateEnd();
    EXPECT_EQ(counters.drawCalls, 2);
    EXPECT_EQ(counters.triangles, 1024);
    EXPECT_EQ(calls.Count("glDrawElements"), 2u);
    EXPECT_EQ(calls.Count("glBufferData"), 1u); // the quad index table is uploaded once

    vanta::test::LogCapture log;
    // Unit 8 is one past the last valid unit, 7, and must be reported with exactly one message.
    m_Device->ImmediateTexCoord(8, 1, 2, 3);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Invalid unit for texcoord");
}
// The shader layer's preparation, as a test provides it: the stage's texture property id
// is the texture id, and the constant colour is the literal one halved.
void PrepareForTest(const ShaderLang::TextureStage& stage, int, const ShaderLang::PropertySheet*,
                    TextureBinding& binding, float constantColor[4])
{
    binding = TextureBinding{};
    binding.textureID = static_cast<TextureID>(stage.texture.index);
    binding.flags = static_cast<uint16_t>(kTexDim2D) | TextureBinding::kIdentityMatrix;
    // Halving makes the path visible: a constant of 1.0 arrives as 0.5 only if it went through
    // this function.
    for (int i = 0; i < 4; ++i)
        constantColor[i] = stage.constantColor[i] * 0.5f;
}

// One source serves both stages, which VERTEX and FRAGMENT tell apart. The position is passed on
// without a matrix, so the quad covers the target whatever the transforms are.
const char kTexturedProgram[] = "#ifdef VERTEX\n"
                                "attribute vec4 _glesVertex;\n"
                                "attribute vec4 _glesMultiTexCoord0;\n"
                                "varying vec2 uv;\n"
                                "void main() { gl_Position = _glesVertex; uv = _glesMultiTexCoord0.xy; }\n"
                                "#endif\n"
                                "#ifdef FRAGMENT\n"
                                "uniform vec4 _Tint;\n"
                                "uniform sampler2D _MainTex;\n"
                                "varying vec2 uv;\n"
                                "void main() { gl_FragColor = texture2D(_MainTex, uv) * _Tint; }\n"
                                "#endif\n";

TEST_F(GLES20Drawing, GlslProgramTexturesFollowItsValues)
{
    GetGraphicsCapsGLES().hasBinaryShaders = false;
    const TextureID texture = MakeTexture({255, 255, 255, 255, 0, 0, 0, 255});
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kTexturedProgram, output);
    ASSERT_TRUE(program.IsSupported());
    ASSERT_EQ(output.params->GetTextureParams().size(), 1u);
    // The value stream has 16 bytes for the vec4 tint, followed by one TextureBinding for the
    // sampler.
    ASSERT_EQ(output.params->GetValuesSize(), 16 + static_cast<int>(sizeof(TextureBinding)));
    // The stream: the tint, then the texture's binding.
    std::vector<uint8_t> stream(static_cast<size_t>(output.params->GetValuesSize()));
    const float tint[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(stream.data(), tint, sizeof tint);
    TextureBinding binding;
    binding.textureID = texture;
    binding.flags = static_cast<uint16_t>(kTexDim2D) | TextureBinding::kIdentityMatrix;
    // Copied as bytes, since the stream is a plain byte array and the binding has to start right
    // after the 16 bytes of the tint.
    std::memcpy(stream.data() + 16, &binding, sizeof binding);

    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParamList* params[kShaderTypeCount] = {};
    const uint8_t* streams[kShaderTypeCount] = {};
    // The program holds both the vertex and the fragment stage, so filling the vertex slot is
    // enough and the others stay null.
    programs[kShaderVertex] = &program;
    params[kShaderVertex] = output.params.get();
    streams[kShaderVertex] = stream.data();
    m_Device->SetShadersThreadable(programs, params, streams);
    FullQuad();
    // The left texel is white and shows the tint itself, (1, 0, 1). The right one is black and
    // stays black under it.
    EXPECT_EQ(At(10, 32), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(At(54, 32), (Pixel{0, 0, 0, 255}));
    // The record holds the GL name, not the texture id, so the id is translated before comparing.
    EXPECT_EQ(m_Device->GetState().textures[0].texture,
              static_cast<int32_t>(reinterpret_cast<uintptr_t>(m_Device->GetNativeTexturePointer(texture))));
}

TEST_F(GLES20Drawing, CombinersFromAPassStagesThroughTheSheet)
{
    const TextureID texture = MakeTexture({0, 255, 0, 255});
    // Stage 0 replaces with the texture; stage 1 adds its constant colour.
    ShaderLang::TextureStage stages[2];
    stages[0].texture.index = static_cast<int32_t>(texture);
    stages[0].colorCombiner = stages[0].alphaCombiner = 0x01010000u;
    stages[1].texture.index = static_cast<int32_t>(texture);
    stages[1].colorCombiner = stages[1].alphaCombiner = 0x01000202u; // prev + constant
    stages[1].constantColor[0] = 1.0f;
    TextureCombinersHandle combiners = m_Device->CreateTextureCombiners(2, stages, nullptr, false, false);
    ASSERT_TRUE(combiners);
    // The function is installed globally, so it is set just around the call that uses it and
    // removed again.
    SetPrepareTextureStageFunction(&PrepareForTest);
    m_Device->SetTextureCombiners(combiners, nullptr);
    SetPrepareTextureStageFunction(nullptr);
    EXPECT_EQ(m_Device->GetState().usedUnits, std::min(2, GetGraphicsCaps().maxTexUnits));
    EXPECT_EQ(m_Device->GetState().textures[1].color[0], 0.5f);
    EXPECT_EQ(m_Device->GetState().textures[1].colorCombiner, 0x01000202u);
    FullQuad();
    // Stage 0 gives green, and stage 1 adds the halved constant 0.5 to red: 0.5 * 255 = 127.5,
    // hence 128 with a tolerance of 1.
    ExpectNear(At(32, 32), {128, 255, 0, 255}, 1);
    m_Device->DeleteTextureCombiners(combiners);
}

// Takes its colour from a uniform and not from the vertices, so ImmediateColor has no influence on
// these draws.
const char kColorProgram[] = "#ifdef VERTEX\n"
                             "attribute vec4 _glesVertex;\n"
                             "uniform mat4 glstate_matrix_mvp;\n"
                             "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "uniform vec4 _Color;\n"
                             "void main() { gl_FragColor = _Color; }\n"
                             "#endif\n";

TEST_F(GLES20Drawing, GlslProgramTakesItsValuesAndTheFogOfTheDevice)
{
    GetGraphicsCapsGLES().hasBinaryShaders = false; // no program-binary files from this test
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kColorProgram, output);
    ASSERT_TRUE(program.IsSupported());
    ASSERT_GE(output.params->GetBuiltinIndices().mat[0].gpuIndex, 0);
    // Just the vec4 colour is in the stream. The matrix is a built-in value that the device sends
    // at the draw.
    ASSERT_EQ(output.params->GetValuesSize(), 16);
    const float color[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    uint8_t values[16];
    std::memcpy(values, color, sizeof values);

    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParamList* params[kShaderTypeCount] = {};
    const uint8_t* streams[kShaderTypeCount] = {};
    programs[kShaderVertex] = &program;
    params[kShaderVertex] = output.params.get();
    streams[kShaderVertex] = values;
    m_Device->SetShadersThreadable(programs, params, streams);
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderFragment));
    // Half the size: the matrix of the program's own table is sent.
    const float half[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1};
    // The quad shrinks to -0.5..0.5, which is pixels 16 to 47: the centre is coloured and (4, 4)
    // stays clear.
    m_Device->SetWorldMatrix(half);
    FullQuad();
    ExpectNear(At(32, 32), {255, 128, 0, 255}, 1);
    EXPECT_EQ(At(4, 4), (Pixel{0, 0, 0, 0}));
    {
        GLCallCounter calls;
        FullQuad();
        EXPECT_EQ(calls.Count("glUniform4fv"), 0u);
        EXPECT_EQ(calls.Count("glUseProgram"), 0u);
    }

    // The linear fog variant gets the device's fog colour and parameters.
    GpuProgramParamList fogParams;
    ASSERT_EQ(program.GetFogVariant(kFogLinear, fogParams, output.channels.get()), kFogLinear);
    // The variant's own parameter list has to be used with it, while the value stream with the
    // colour is reused unchanged.
    params[kShaderVertex] = &fogParams;
    m_Device->SetShadersThreadable(programs, params, streams);
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.color[2] = 1.0f;
    fog.color[3] = 1.0f;
    fog.start = 0.0f;
    fog.end = 1.0f;
    m_Device->EnableFog(fog);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Back to full size. Under the halving matrix the quad's depth of 0.25 would become 0.125 and
    // the fog share would differ.
    m_Device->SetWorldMatrix(identity);
    FullQuad(0.25f);
    // Three quarters of the colour (255, 128, 0) plus a quarter of blue fog: 191, 96 and 255 / 4 =
    // 64.
    ExpectNear(At(32, 32), {191, 96, 64, 255}, 2);

    // A fixed-function draw follows SetTexturesThreadable.
    TextureCombinersHandle none = m_Device->CreateTextureCombiners(0, &m_Stage, nullptr, false, false);
    // With no stages there are no bindings or colours to read, so both pointers may be null.
    m_Device->SetTexturesThreadable(none, nullptr, nullptr);
    m_Device->DeleteTextureCombiners(none);
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderVertex));
}
} // namespace
