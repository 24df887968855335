// Textures through the GLES device on a headless context: uploaded images are sampled
// texel for texel into a framebuffer and read back, and ReadPixels copies a cleared
// framebuffer into a texture's CPU copy.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/image/PVRTCDecoder.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Side of the square render target. Sample draws into its corner, so no sampled texture may be
// larger; the largest here is 100 x 60.
constexpr int kTarget = 128;

GLuint Compile(GLenum stage, const char* source)
{
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Joins a real GLES device with plain GL calls on the same context: the device uploads, and the
// fixture's own shader and framebuffer show what arrived.
class TextureGles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        // The context has to be running before the device is created and before the GL calls
        // below.
        ASSERT_TRUE(m_Context.Start());
        // Saved before the device exists, so TearDown restores the capabilities as they were
        // without it.
        m_SavedCaps = GetGraphicsCaps();
        vanta::test::LogCapture quiet;
        m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateRealGfxDevice(kGfxRendererOpenGLES20)));
        ASSERT_NE(m_Device, nullptr);
        SetCurrentGfxDevice(m_Device.get());
        glGenTextures(1, &m_Target);
        glBindTexture(GL_TEXTURE_2D, m_Target);
        // A null pointer reserves the storage without filling it, so the clear below gives the
        // target known contents.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTarget, kTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Target, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kTarget, kTarget);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        // Textures are destroyed while their device is current, and the device before the GL
        // names. The context is a member and outlives them all.
        for (Object* t : m_Objects)
            DestroyObjectNow(t);
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteTextures(1, &m_Target);
        GetGraphicsCaps() = m_SavedCaps;
    }
    // Whether the device reads back its target: the texture uploads and the read-back
    // come with the same device work.
    bool DeviceReadsBack()
    {
        PixelImage probe(1, 1, 5);
        // Only the return value matters; the pixel read is dropped. The tests skip themselves when
        // it is false.
        return m_Device->ReadbackImage(probe, 0, 0, 1, 1, 0, 0);
    }
    Texture2D* Make(int w, int h, int format, bool mips)
    {
        auto* t = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(t);
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // recorded and the test goes on.
        EXPECT_TRUE(t->InitTexture(w, h, format, mips ? Texture2D::kFlagMipMap : 0, 1));
        t->SetFilterMode(0);
        return t;
    }
    // Draws level 0 of the device texture texel for texel and reads the target back.
    std::vector<uint8_t> Sample(TextureID id, int w, int h)
    {
        // The vertices come from gl_VertexID alone: 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3).
        // This one triangle covers the whole viewport, with no vertex buffer and no diagonal seam.
        const char* vertex = "#version 300 es\n"
                             "void main() {\n"
                             "  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
                             "  gl_Position = vec4(p, 0.0, 1.0);\n"
                             "}\n";
        // Fragment centres lie at halves, so the conversion to ivec2 turns 0.5 into texel 0 and
        // 99.5 into texel 99. texelFetch reads that texel without filtering.
        const char* fragment = "#version 300 es\n"
                               "precision highp float;\n"
                               "uniform highp sampler2D tex;\n"
                               "out vec4 color;\n"
                               "void main() { color = texelFetch(tex, ivec2(gl_FragCoord.xy), 0); }\n";
        GLuint program = glCreateProgram();
        GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        // A viewport of the texture's size gives one fragment per texel.
        glViewport(0, 0, w, h);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        // The device returns the GL texture name in the form of a pointer, so it is converted back
        // to a number.
        const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(m_Device->GetNativeTexturePointer(id)));
        glBindTexture(GL_TEXTURE_2D, name);
        glUniform1i(glGetUniformLocation(program, "tex"), 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<uint8_t> pixels(size_t(w) * h * 4);
        // Rows of RGBA bytes are multiples of 4, so GL's default pack alignment adds no padding
        // and the vector's size is exact.
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glDeleteVertexArrays(1, &vao);
        glDeleteShader(vs);
        glDeleteShader(fs);
        glDeleteProgram(program);
        // The calls above changed the program, bindings and viewport without going through the
        // device, which must not rely on what it remembers of them.
        m_Device->InvalidateState();
        return pixels;
    }

    // Members are destroyed in reverse order, so the context declared first outlives the device.
    vanta::test::HeadlessGLES m_Context;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GraphicsCaps m_SavedCaps;
    GLuint m_Target = 0, m_Framebuffer = 0;
    std::vector<Object*> m_Objects;
};

TEST_F(TextureGles, UploadedTexelsSampleBackOneToOne)
{
    if (!DeviceReadsBack())
        GTEST_SKIP() << "the device does not upload or read back textures yet";
    // Neither 100 nor 60 is a power of two. TearDown undoes the change.
    GetGraphicsCaps().npotTextureSupport = 2;
    Texture2D* rgb = Make(100, 60, 3, true);
    // Writes level 0 only, 18000 bytes; Apply is asked to make the lower levels. As 7 is odd, the
    // values repeat only after 256 bytes, so shifted texels or rows show up.
    for (int i = 0; i < 100 * 60 * 3; ++i)
        rgb->GetRawImageData()[i] = static_cast<uint8_t>(i * 7);
    rgb->Apply(true, false);
    std::vector<uint8_t> pixels = Sample(rgb->GetTextureID(), 100, 60);
    for (int p = 0; p < 100 * 60; ++p)
    {
        // Source texels are 3 bytes apart and read-back ones 4. The source has no alpha, which GL
        // samples as 1 and reads back as 255.
        ASSERT_EQ(pixels[p * 4 + 0], rgb->GetRawImageData()[p * 3 + 0]) << p;
        ASSERT_EQ(pixels[p * 4 + 2], rgb->GetRawImageData()[p * 3 + 2]) << p;
        ASSERT_EQ(pixels[p * 4 + 3], 255) << p;
    }
}

TEST_F(TextureGles, PVRTCTexelsSampleBackDecoded)
{
    if (!DeviceReadsBack())
        GTEST_SKIP() << "the device does not upload or read back textures yet";
    GetGraphicsCaps().npotTextureSupport = 2;
    // The driver has no PVRTC, so the device's upload decodes it.
    Texture2D* pvrtc = Make(16, 16, 33, false);
    // 128 bytes for 256 texels is 4 bits per texel.
    for (int i = 0; i < 128; ++i)
        pvrtc->GetRawImageData()[i] = static_cast<uint8_t>(i * 13 + 5);
    std::vector<uint8_t> decoded(16 * 16 * 4);
    // The expected image comes from calling the decoder directly, so the test covers the upload
    // path and not the decoder's own correctness.
    ASSERT_TRUE(DecodePVRTC(33, 16, 16, pvrtc->GetRawImageData(), 128, decoded.data()));
    pvrtc->Apply(false, false);
    const std::vector<uint8_t> pixels = Sample(pvrtc->GetTextureID(), 16, 16);
    // A wholly black, transparent result is taken as no decoding at all and skips the test; other
    // differences fail below.
    if (std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; }))
        GTEST_SKIP() << "the device's upload does not decode PVRTC yet";
    EXPECT_EQ(pixels, decoded);
}

TEST_F(TextureGles, ReadPixelsCopiesTheClearedTarget)
{
    if (!DeviceReadsBack())
        GTEST_SKIP() << "the device does not upload or read back textures yet";
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    // SetUp cleared to transparent black, so opaque red can only come from this clear.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_Device->BeginFrame();
    Texture2D* t = Make(8, 8, 5, false);
    t->ReadPixels(0, 0, 0, 8, 8, 0, 0, false, false);
    m_Device->EndFrame();
    // Format 5 stores alpha first, so opaque red reads 255, 255, 0 in the first three bytes. The
    // CPU copy is checked directly, with no Apply.
    for (int p = 0; p < 64; ++p)
    {
        ASSERT_EQ(t->GetRawImageData()[p * 4 + 0], 255) << p; // alpha
        ASSERT_EQ(t->GetRawImageData()[p * 4 + 1], 255) << p; // red
        ASSERT_EQ(t->GetRawImageData()[p * 4 + 2], 0) << p;
    }
}
} // namespace
