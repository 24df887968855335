// Render targets of the OpenGL ES 3 device on a headless context: surfaces of every
// kind drawn into and read back, the framebuffer cache behind SetRenderTargets,
// discards, and the read-back and grab paths. Pixel cases leave PNGs in the tests'
// output folder.
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"

#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/image/ImageCodecs.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using gles3_test::PixelCallWatch;
using gles3_test::ShellBackBuffer;
using gles_test::GLCallCounter;
using gles_test::Pixel;
using Color = std::array<float, 4>;

// Default side, in pixels, of the fixture's surfaces. At 16, pixel (1, 1) lies well inside the
// lower-left triangle of a test frame and (14, 14) well outside it, so neither touches the
// diagonal.
constexpr int kTarget = 16;
// The same -1 that a default FramebufferKeyGLES30 holds in cubeFace, for targets that are not cube
// maps.
const auto kNoFace = static_cast<CubemapFace>(-1);

// The value starts at -1 so that a query GL rejects cannot pass for framebuffer 0.
GLint GetInteger(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Takes tightly packed RGBA, four bytes per pixel. In an image 16 wide, pixel (2, 1) starts at
// byte (1 * 16 + 2) * 4 = 72. With data from glReadPixels, y counts up from the bottom row.
// Nothing is range-checked, so x must stay below width and y below the number of rows.
Pixel PixelOf(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// Rounds to the nearest byte: 0.75 gives 191.25 + 0.5, cut to 191. Components are expected in
// 0..1, as nothing is clamped.
Pixel Bytes(const Color& c)
{
    return {static_cast<int>(c[0] * 255 + 0.5f), static_cast<int>(c[1] * 255 + 0.5f),
            static_cast<int>(c[2] * 255 + 0.5f), static_cast<int>(c[3] * 255 + 0.5f)};
}

// The default tolerance of one step absorbs differences in how a channel is rounded to eight bits.
// Callers that compare depth pass 2.
void ExpectPixelNear(const Pixel& actual, const Pixel& expected, int tolerance = 1)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

// Leaves the renderbuffer bound to GL_RENDERBUFFER. GL reports 0 for storage made without
// multisampling, where the surface classes say 1 sample, so callers have to translate between the
// two.
GLint RenderbufferSamples(GLuint renderbuffer)
{
    GLint samples = -1;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    return samples;
}

// The texture-id map holds GL names in pointer-sized values, hence the cast through uintptr_t
// before narrowing to GLuint.
GLuint TextureName(int textureID)
{
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(TextureIdMapFind(static_cast<TextureID>(textureID))));
}

// A program of plain GL that draws a full-screen quad sampling a texture: the depth
// of a depth texture as grey, or the outcome of a shadow comparison with a reference.
class DepthSampler
{
public:
    // Builds the program and a quad in a vertex array of its own. It is all plain GL and the
    // device hears nothing of it, so tests call InvalidateState() on the device after drawing with
    // it.
    explicit DepthSampler(bool shadow)
    {
        // Turns clip positions -1..1 into texture coordinates 0..1, so the quad shows the whole
        // texture once across the viewport.
        const char* vertex = "#version 300 es\n"
                             "in vec2 position;\n"
                             "out vec2 uv;\n"
                             "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";
        // Declares `reference` without using it. The linker may then drop the uniform, and Draw
        // sets it at location -1, which GL ignores silently, so one Draw serves both programs.
        const char* plain = "#version 300 es\n"
                            "precision highp float;\n"
                            "uniform highp sampler2D tex;\n"
                            "uniform float reference;\n"
                            "in vec2 uv;\n"
                            "out vec4 color;\n"
                            "void main() { float d = texture(tex, uv).r; color = vec4(d, d, d, 1.0); }\n";
        // A shadow sampler returns the result of comparing `reference` with the stored depth
        // instead of the depth itself. It needs a texture whose compare mode is on, which surfaces
        // made with flag 8 have. Under GL's default function the result is 1 where reference <=
        // depth: 0.7 against 0.75 gives white, 0.8 gives black.
        const char* compare = "#version 300 es\n"
                              "precision highp float;\n"
                              "uniform highp sampler2DShadow tex;\n"
                              "uniform float reference;\n"
                              "in vec2 uv;\n"
                              "out vec4 color;\n"
                              "void main() { float s = texture(tex, vec3(uv, reference)); color = vec4(s, s, s, 1.0); }\n";
        m_Program = glCreateProgram();
        for (auto [type, text] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                  std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, shadow ? compare : plain}})
        {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(m_Program, shader);
            // A shader attached to a program is only marked here and goes away together with the
            // program, so the destructor has no shaders to delete.
            glDeleteShader(shader);
        }
        // Takes effect at the next link, so it must come before glLinkProgram. It fixes the
        // attribute at index 0, which the vertex array below uses.
        glBindAttribLocation(m_Program, 0, "position");
        glLinkProgram(m_Program);
        GLint linked = 0;
        glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        // Stands in for checking each compile too: a program with a shader that failed to compile
        // does not link.
        EXPECT_TRUE(linked);
        // Corners in triangle-strip order: lower left, lower right, upper left, upper right.
        const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenVertexArrays(1, &m_Array);
        glBindVertexArray(m_Array);
        glGenBuffers(1, &m_Buffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Records the buffer bound at this moment in the vertex array, with the null pointer as
        // offset 0 into it. That is why GL_ARRAY_BUFFER can be unbound afterwards without losing
        // the quad.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // Needs the context current, so a sampler must not outlive the test body that made it.
    ~DepthSampler()
    {
        glDeleteProgram(m_Program);
        glDeleteBuffers(1, &m_Buffer);
        glDeleteVertexArrays(1, &m_Array);
    }

    // Draws into the framebuffer over size × size and reads the pixels back.
    std::vector<uint8_t> Draw(GLuint framebuffer, GLuint texture, int size, float reference = 0.0f)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, size, size);
        // The device's last pass leaves its own state behind. A depth test, culling, blending or a
        // scissor rectangle could drop or alter parts of the quad, so each is switched off.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        // A depth-only pass leaves colour writes off, and without this line the quad would then
        // draw nothing visible.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUseProgram(m_Program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The texture has no mipmaps, so GL's default minifying filter would leave it incomplete.
        // OpenGL ES 3 does not allow linear filtering of a depth texture without comparison
        // either, so both filters are set to nearest. The setting stays on the texture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Uniform calls act on the program in use, so they have to follow glUseProgram. The 0 is
        // the texture unit chosen above.
        glUniform1i(glGetUniformLocation(m_Program, "tex"), 0);
        glUniform1f(glGetUniformLocation(m_Program, "reference"), reference);
        glBindVertexArray(m_Array);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glUseProgram(0);
        std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
        // Reads from the framebuffer bound at the top of the function, which stays bound on
        // return.
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

private:
    GLuint m_Program = 0, m_Array = 0, m_Buffer = 0;
};

// Writes the RGBA pixels (rows bottom-up) as a PNG into the tests' output folder
// ($VANTA_TEST_TMP/png, else the system's temp folder); returns the path, empty when
// it could not be written.
std::string WriteTestPng(const std::string& name, int width, int height, std::vector<uint8_t> rgba)
{
    // Unset, the variable yields a null pointer, and the system's temp folder is used instead.
    const char* root = std::getenv("VANTA_TEST_TMP");
    const std::filesystem::path folder =
        std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) / "png";
    std::error_code error;
    // The overload with an error code does not throw. If the folder cannot be made, the failure
    // shows up when the file is written, as an empty path.
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / (name + ".png")).string();
    // Wraps the pixels with a row stride of width * 4. The vector came in by value, so the image
    // works on this function's own copy and the caller's pixels stay as they were.
    PixelImageRef image(width, height, width * 4, 4, rgba.data());
    return WriteImageAsPNGFile(image, path) ? path : std::string();
}
// Fixture that gives each test a fresh context, a real OpenGL ES 3 device made current, and a
// shell back buffer bound as its target. Surfaces made through MakeColor and MakeDepth are
// recorded and destroyed in TearDown. Tests that use GL directly have to restore the device's
// bindings or call InvalidateState(), because the device skips calls it believes are redundant.
class GLES30Targets : public ::testing::Test
{
protected:
    // A failed assertion here skips the test body, but TearDown still runs, which is why TearDown
    // checks m_Device for null.
    void SetUp() override
    {
        ASSERT_TRUE(m_Context.Start()) << "no GLES context through EGL (surfaceless Mesa)";
        // The capabilities are global. They are copied before the device is created, so that
        // TearDown can put back what was there.
        m_SavedCaps = GetGraphicsCapsGLES();
        vanta::test::LogCapture quiet;
        m_Device.reset(static_cast<GfxDeviceGLES30*>(CreateRealGfxDevice(kGfxRendererOpenGLES30)));
        ASSERT_NE(m_Device, nullptr);
        // Comes before the back buffer is created: the shell's entry points take no device
        // argument and act on the current one.
        SetCurrentGfxDevice(m_Device.get());
        m_Back.Create();
        m_Device->SetViewport(0, 0, m_Back.width, m_Back.height);
        const float clear[4] = {0, 0, 0, 0};
        m_Device->Clear(kClearColor, clear, 1.0f, 0);
        // Drops whatever the setup itself counted, so Changes() starts at 0 in each test.
        m_Device->GetFrameStats().ResetCounters();
    }
    // Takes things down in reverse: test surfaces, the shell's back buffer, then the device. The
    // GL objects are deleted while the device and its context still exist.
    void TearDown() override
    {
        if (m_Device)
        {
            for (RenderSurfaceHandle& surface : m_Surfaces)
                m_Device->DestroyRenderSurface(surface);
            // Follows the test surfaces, because destroying a surface of the current target sends
            // the device back to its back buffer, which must still be there.
            m_Back.Destroy();
        }
        // Cleared before the device is freed, so the current-device pointer does not dangle.
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCapsGLES() = m_SavedCaps;
        PublishGlesExtFunctions(nullptr);
    }

    // Hands out an id alone. The GL texture name is entered in the texture-id map when a surface
    // is made over the id.
    TextureID NewTextureID() { return m_Device->CreateTextureID(); }

    // Surfaces made through the device; the fixture destroys them.
    RenderSurfaceGLES30* Keep(RenderSurfaceHandle surface)
    {
        // The device returns null for surfaces it refuses, such as 3D ones. Those are passed on to
        // the test but not recorded for destruction.
        if (surface)
            m_Surfaces.push_back(surface);
        return static_cast<RenderSurfaceGLES30*>(surface);
    }
    // A texture id of 0 asks for renderbuffer storage. The format is a plain int so that tests can
    // pass values outside the engine's enumeration, such as 25. Of the flags, 4 selects sRGB
    // storage and 0x40 a dummy surface.
    RenderSurfaceGLES30* MakeColor(TextureID texture, int samples, TextureDimension dim = kTexDim2D, int format = 0,
                                   uint32_t flags = 0, int size = kTarget)
    {
        return Keep(m_Device->CreateRenderColorSurface(texture, size, size, samples, 0, dim,
                                                       static_cast<RenderTextureFormat>(format), flags));
    }
    // Depth format 0 gives a dummy that attaches nothing, and 1 and 2 both give 24-bit depth with
    // stencil. Flag 8 makes a shadow map over a texture instead, with 16 or 24 bits of depth, no
    // stencil, and comparison switched on.
    RenderSurfaceGLES30* MakeDepth(TextureID texture, int samples, int depthFormat, uint32_t flags = 0,
                                   TextureDimension dim = kTexDim2D, int size = kTarget)
    {
        return Keep(m_Device->CreateRenderDepthSurface(texture, size, size, samples, dim,
                                                       static_cast<DepthBufferFormat>(depthFormat), flags));
    }
    // For tests that destroy a surface midway. The entry has to leave m_Surfaces as well, or
    // TearDown would destroy the surface a second time.
    void Destroy(RenderSurfaceGLES30* surface)
    {
        auto it = std::find(m_Surfaces.begin(), m_Surfaces.end(), surface);
        ASSERT_NE(it, m_Surfaces.end());
        m_Device->DestroyRenderSurface(*it);
        m_Surfaces.erase(it);
    }

    // Sets a target from a list whose order is the attachment order. An empty list means a
    // depth-only target. The viewport is left alone, so a test that draws sets it separately or
    // through DrawFrame.
    void Target(std::vector<RenderSurfaceGLES30*> colors, RenderSurfaceGLES30* depth, int face = -1)
    {
        // An array of derived pointers cannot be passed as an array of RenderSurfaceHandle, so
        // each pointer is converted into a new vector.
        std::vector<RenderSurfaceHandle> handles(colors.begin(), colors.end());
        m_Device->SetRenderTargets(static_cast<int>(handles.size()), handles.data(), depth, 0,
                                   static_cast<CubemapFace>(face));
    }
    // Returns to the device's back buffer and its full viewport, undoing the smaller viewport that
    // drawing into a test surface leaves behind.
    void BackBuffer()
    {
        RenderSurfaceHandle color = m_Device->GetBackBufferColorSurface();
        m_Device->SetRenderTargets(1, &color, m_Device->GetBackBufferDepthSurface(), 0, kNoFace);
        m_Device->SetViewport(0, 0, m_Back.width, m_Back.height);
    }
    // Despite its name, the counter tracks target changes: it goes up by one when another set of
    // surfaces is bound, and stays put when the current set is given again.
    int Changes() { return m_Device->GetFrameStats().counters.unused; }

    // Also resets depth to 1.0, the far plane, so that a triangle drawn afterwards with a
    // less-or-equal test passes everywhere.
    void ClearTo(const Color& c)
    {
        m_Device->Clear(kClearColor | kClearDepth, c.data(), 1.0f, 0);
    }
    // The lower-left half of the target in one colour at depth z (-1 near, 1 far).
    void LowerLeftTriangle(const Color& c, float z = 0.0f)
    {
        // The vertices are clip coordinates, which holds only while no transform is set on the
        // device. The long edge runs from the lower-right to the upper-left corner: on a 16-pixel
        // target, pixels with x + y below 15 are inside and those with x + y = 15 have their
        // centres on the edge. With the default depth range z becomes (z + 1) / 2, so 0.5 is
        // stored as 0.75.
        m_Device->ImmediateBegin(kPrimitiveTriangles);
        m_Device->ImmediateColor(c[0], c[1], c[2], c[3]);
        m_Device->ImmediateVertex(-1, -1, z);
        m_Device->ImmediateVertex(1, -1, z);
        m_Device->ImmediateVertex(-1, 1, z);
        m_Device->ImmediateEnd();
    }
    std::vector<uint8_t> Read(int x, int y, int width, int height)
    {
        // The buffer starts as zeros, so after a failed read the pixel checks that follow see
        // transparent black and not stray data.
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        EXPECT_TRUE(m_Device->ReadPixels(x, y, width, height, rgba.data()));
        return rgba;
    }
    std::vector<uint8_t> ReadTarget(int size = kTarget) { return Read(0, 0, size, size); }
    // A frame drawn into the current target: blue, red in the lower-left half.
    void DrawFrame(int size = kTarget)
    {
        // Sized to the target, since the triangle spans the viewport and would otherwise cover a
        // different part of the surface.
        m_Device->SetViewport(0, 0, size, size);
        ClearTo(kBlue);
        LowerLeftTriangle(kRed);
    }
    // Checks one pixel near each of two opposite corners. Both are far from the diagonal, so the
    // check also holds for multisampled targets, whose edge pixels are blends.
    void ExpectFrame(const std::vector<uint8_t>& rgba, int size = kTarget)
    {
        ExpectPixelNear(PixelOf(rgba, size, 1, 1), Bytes(kRed));
        ExpectPixelNear(PixelOf(rgba, size, size - 2, size - 2), Bytes(kBlue));
    }
    // A picture that cannot be written fails the test, but does not stop it.
    void Png(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height)
    {
        EXPECT_FALSE(WriteTestPng("gles3_targets_" + name, width, height, rgba).empty()) << name;
    }

    static constexpr Color kRed = {1, 0, 0, 1};
    static constexpr Color kBlue = {0, 0, 1, 1};

    // Declared first and so destroyed last, after the members whose GL objects need the context.
    vanta::test::HeadlessGLES m_Context{3};
    GraphicsCapsGLES m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES30> m_Device;
    ShellBackBuffer m_Back;
    // Surfaces the fixture still has to destroy. Destroy() takes its surface out of the list.
    std::vector<RenderSurfaceHandle> m_Surfaces;
};

// ---------------------------------------------------------------------------
// Creation

TEST_F(GLES30Targets, CreationChoosesTheStorageByTextureSamplesDimensionAndFlags)
{
    // The table expects a request for 16 samples to end up as 4, which holds only with this limit.
    ASSERT_EQ(GetGraphicsCapsGLES().maxSamples, 4) << "Mesa reports 4 samples";
    struct Case
    {
        const char* what;
        bool color;
        bool withTexture;
        int samples;
        TextureDimension dim;
        int format; // colour: render-texture format; depth: depth-buffer format
        // Bits the rows use: 4 for sRGB storage, 8 for a shadow map, 0x40 for a dummy without
        // storage.
        uint32_t flags;
        // False where the device has to return null. The remaining expectations of such a row are
        // not looked at.
        bool made;
        int kind;
        int expectedSamples;
        GLenum internalFormat;
    };
    // Less obvious rows: 0 samples counts as 1, a count above the limit is lowered to it, and a
    // texture id with 4 samples still gets a renderbuffer. Depth format 1 gets 24-bit depth with
    // stencil as an ordinary surface, and 16 bits only as a shadow map.
    const Case cases[] = {
        {"id 0, 0 samples", true, false, 0, kTexDim2D, 0, 0, true, kSurfaceKindRenderBuffer, 1, GL_RGBA8},
        {"16 samples", true, false, 16, kTexDim2D, 0, 0, true, kSurfaceKindRenderBuffer, 4, GL_RGBA8},
        {"format 25", true, true, 1, kTexDim2D, 25, 0, true, kSurfaceKindTexture2D, 1, GL_RGBA8},
        {"half float", true, true, 1, kTexDim2D, 2, 0, true, kSurfaceKindTexture2D, 1, GL_RGBA16F},
        {"sRGB flag", true, true, 1, kTexDim2D, 0, 4, true, kSurfaceKindTexture2D, 1, GL_SRGB8_ALPHA8},
        {"texture id with 4 samples", true, true, 4, kTexDim2D, 4, 0, true, kSurfaceKindRenderBuffer, 4, GL_RGB565},
        {"cube texture", true, true, 1, kTexDimCube, 0, 0, true, kSurfaceKindTextureCube, 1, GL_RGBA8},
        {"cube renderbuffers", true, false, 1, kTexDimCube, 0, 0, true, kSurfaceKindRenderBufferCube, 1, GL_RGBA8},
        {"flag 0x40", true, true, 1, kTexDim2D, 0, 0x40, true, kSurfaceKindDummy, 1, 0},
        {"3D colour", true, true, 1, kTexDim3D, 0, 0, false, 0, 0, 0},
        {"depth format 0", false, true, 1, kTexDim2D, 0, 0, true, kSurfaceKindDummy, 1, 0},
        {"depth flag 0x40", false, true, 1, kTexDim2D, 2, 0x40, true, kSurfaceKindDummy, 1, 0},
        {"depth texture", false, true, 1, kTexDim2D, 2, 0, true, kSurfaceKindTexture2D, 1, GL_DEPTH24_STENCIL8},
        {"16-bit depth", false, true, 1, kTexDim2D, 1, 0, true, kSurfaceKindTexture2D, 1, GL_DEPTH24_STENCIL8},
        {"shadow map", false, true, 1, kTexDim2D, 1, 8, true, kSurfaceKindTexture2D, 1, GL_DEPTH_COMPONENT16},
        {"cube shadow map", false, true, 1, kTexDimCube, 2, 8, true, kSurfaceKindTextureCube, 1,
         GL_DEPTH_COMPONENT24},
        {"depth renderbuffer", false, false, 1, kTexDim2D, 1, 0, true, kSurfaceKindRenderBuffer, 1,
         GL_DEPTH24_STENCIL8},
        {"multisampled depth", false, true, 4, kTexDim2D, 2, 0, true, kSurfaceKindRenderBuffer, 4,
         GL_DEPTH24_STENCIL8},
        {"3D depth", false, true, 1, kTexDim3D, 2, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TextureID texture = c.withTexture ? NewTextureID() : static_cast<TextureID>(0);
        RenderSurfaceGLES30* surface = c.color ? MakeColor(texture, c.samples, c.dim, c.format, c.flags)
                                               : MakeDepth(texture, c.samples, c.format, c.flags, c.dim);
        // Compares against the expected outcome, so an unexpected surface fails as well as a
        // missing one.
        ASSERT_EQ(surface != nullptr, c.made);
        if (!surface)
            continue;
        EXPECT_EQ(surface->surfaceKind, c.kind);
        // Each kind is its own surface class.
        const bool classMatches =
            (c.kind == kSurfaceKindTexture2D && dynamic_cast<RenderTexture2DGLES30*>(surface)) ||
            (c.kind == kSurfaceKindTextureCube && dynamic_cast<RenderTextureCubeGLES30*>(surface)) ||
            (c.kind == kSurfaceKindRenderBuffer && dynamic_cast<RenderBufferGLES30*>(surface)) ||
            (c.kind == kSurfaceKindRenderBufferCube && dynamic_cast<RenderBufferCubeGLES30*>(surface)) ||
            (c.kind == kSurfaceKindDummy && dynamic_cast<DummyRenderSurfaceGLES30*>(surface));
        EXPECT_TRUE(classMatches);
        EXPECT_EQ(surface->samples, c.expectedSamples);
        EXPECT_EQ(surface->internalFormat, c.internalFormat);
        EXPECT_EQ(surface->width, kTarget);
        if (c.kind == kSurfaceKindRenderBuffer)
        {
            // The surface counts a plain renderbuffer as 1 sample while GL reports 0, so
            // expectations below 2 are turned into 0 before comparing.
            EXPECT_EQ(RenderbufferSamples(static_cast<RenderBufferGLES30*>(surface)->renderbufferName),
                      c.expectedSamples < 2 ? 0 : c.expectedSamples);
        }
        if (c.kind == kSurfaceKindRenderBufferCube)
            for (const RenderBufferGLES30* face : static_cast<RenderBufferCubeGLES30*>(surface)->faces)
            {
                ASSERT_NE(face, nullptr);
                EXPECT_TRUE(glIsRenderbuffer(face->renderbufferName));
            }
        if (c.kind == kSurfaceKindTexture2D || c.kind == kSurfaceKindTextureCube)
        {
            const GLenum target = c.kind == kSurfaceKindTexture2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
            ASSERT_NE(TextureName(surface->textureID), 0u);
            glBindTexture(target, TextureName(surface->textureID));
            GLint mode = -1;
            glGetTexParameteriv(target, GL_TEXTURE_COMPARE_MODE, &mode);
            // Comparison must be on for shadow maps and off for everything else: a shadow sampler
            // needs it, and an ordinary sampler reading depth needs it absent.
            EXPECT_EQ(mode, (c.flags & 8) ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
            glBindTexture(target, 0);
        }
    }
    // GL keeps an error until it is asked for, so this one check covers every surface made in the
    // loop.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Uses no fixture, as these maps are plain functions from value to value and need neither device
// nor context.
TEST(GLES30SurfaceFormats, EngineFormatsMapToSizedInternalFormats)
{
    // Indexed by the render-texture format, 0 to 19. Formats 1 and 3 have no colour storage and
    // map to 0, unlike numbers outside the range, which fall back to GL_RGBA8.
    const GLenum colors[] = {GL_RGBA8, 0,        GL_RGBA16F, 0,       GL_RGB565, GL_RGBA4,  GL_RGB5_A1,
                             GL_RGBA8, GL_RGB10_A2, GL_R11F_G11F_B10F, GL_RGBA8, GL_RGBA32F, GL_RG32F,
                             GL_RG16F, GL_R32F,   GL_R16F,   GL_R8,    GL_RGBA32I, GL_RG32I, GL_R32I};
    for (int format = 0; format < 20; ++format)
        EXPECT_EQ(GetColorSurfaceFormatGLES30(format), colors[format]) << format;
    EXPECT_EQ(GetColorSurfaceFormatGLES30(20), static_cast<GLenum>(GL_RGBA8));
    EXPECT_EQ(GetColorSurfaceFormatGLES30(-1), static_cast<GLenum>(GL_RGBA8));

    struct Depth
    {
        int format;
        GLenum surface, shadowMap;
    };
    // Format 0 still maps to a stencil-only format here, although creating a depth surface with it
    // yields a dummy. Format 3 is past the table and gives 0 in both maps.
    for (const Depth& d : {Depth{0, GL_STENCIL_INDEX8, 0}, Depth{1, GL_DEPTH24_STENCIL8, GL_DEPTH_COMPONENT16},
                           Depth{2, GL_DEPTH24_STENCIL8, GL_DEPTH_COMPONENT24}, Depth{3, 0, 0}})
    {
        EXPECT_EQ(GetDepthSurfaceFormatGLES30(d.format), d.surface) << d.format;
        EXPECT_EQ(GetShadowMapFormatGLES30(d.format), d.shadowMap) << d.format;
    }

    struct Transfer
    {
        GLenum internalFormat, format, type;
    };
    // One or more rows for each family of packing: bytes, packed shorts, packed 32-bit words,
    // floats, integers and depth. Integer formats need the _INTEGER transfer formats. The last two
    // rows, a stencil-only format and an unsized one, have no entry and give zeros.
    const Transfer transfers[] = {
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
        {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
        {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
        {GL_RG32F, GL_RG, GL_FLOAT},
        {GL_R8_SNORM, GL_RED, GL_BYTE},
        {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
        {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
        {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
        {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
        {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
        {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
        {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
        {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
        {GL_STENCIL_INDEX8, 0, 0},
        {GL_RGBA, 0, 0},
    };
    for (const Transfer& t : transfers)
    {
        // Starting from 1 shows that the function writes zeros for unknown formats and does not
        // just leave its outputs untouched.
        GLenum format = 1, type = 1;
        GetTransferFormatGLES30(t.internalFormat, format, type);
        EXPECT_EQ(format, t.format) << std::hex << t.internalFormat;
        EXPECT_EQ(type, t.type) << std::hex << t.internalFormat;
    }
}

TEST_F(GLES30Targets, TheBoundFramebufferFormatFollowsItsColourBits)
{
    struct Case
    {
        GLenum storage, expected;
    };
    // The last two rows have channel sizes that match none of the five known layouts: 8 bits of
    // red alone, and 10, 10, 10 and 2 bits. Both are reported as 0.
    for (const Case c : {Case{GL_RGBA8, GL_RGBA8}, Case{GL_RGB8, GL_RGB8}, Case{GL_RGB565, GL_RGB565},
                         Case{GL_RGBA4, GL_RGBA4}, Case{GL_RGB5_A1, GL_RGB5_A1}, Case{GL_R8, 0},
                         Case{GL_RGB10_A2, 0}})
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.storage);
        GLuint framebuffer = 0, color = 0;
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, c.storage, 4, 4);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        EXPECT_EQ(GetBoundFramebufferColorFormatGLES30(), c.expected);
        // Rebinds the back buffer before deleting. Deleting a bound framebuffer sets the binding
        // to 0, while the device still takes its back buffer to be bound.
        glBindFramebuffer(GL_FRAMEBUFFER, m_Back.framebuffer);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
    }
}

TEST_F(GLES30Targets, AnExistingFramebufferNameIsAdoptedWithoutAnyCall)
{
    RenderSurfaceGLES30* color = MakeColor(0, 1);
    FramebufferKeyGLES30 key;
    key.colorCount = 1;
    key.colors[0] = color;
    // Starts counting after the surface is made, so only the cache's own calls are seen.
    GLCallCounter calls;
    // A name of 0 or more is adopted as it is, with nothing attached or checked. Only -1 asks the
    // cache to make a framebuffer.
    FramebufferGLES30* adopted = m_Device->GetFramebufferCache().GetFramebuffer(key, m_Back.framebuffer);
    EXPECT_EQ(calls.Count(), 0u);
    EXPECT_EQ(adopted->name, m_Back.framebuffer);
    // Found again by its key, whatever name is passed.
    EXPECT_EQ(m_Device->GetFramebufferCache().GetFramebuffer(key, -1), adopted);
    EXPECT_EQ(calls.Count(), 0u);
    // The name stays the shell's when the surface goes.
    const size_t before = m_Device->GetFramebufferCache().GetFramebufferCount();
    Destroy(color);
    // Destroying the surface drops the record that used it, but the adopted name is not the
    // cache's to delete, as the next two checks show.
    EXPECT_EQ(m_Device->GetFramebufferCache().GetFramebufferCount(), before - 1);
    EXPECT_EQ(calls.Count("glDeleteFramebuffers"), 0u);
    EXPECT_TRUE(glIsFramebuffer(m_Back.framebuffer));
}

// ---------------------------------------------------------------------------
// Drawing into targets and reading them back

TEST_F(GLES30Targets, TextureAndRenderbufferTargetsReadBackWhatWasDrawn)
{
    struct Case
    {
        const char* name;
        bool texture;
    };
    for (const Case c : {Case{"2d_texture", true}, Case{"renderbuffer", false}})
    {
        SCOPED_TRACE(c.name);
        // Texture id 0 makes the device choose a renderbuffer, so the two rows run the same
        // drawing over both kinds of storage.
        RenderSurfaceGLES30* color = MakeColor(c.texture ? NewTextureID() : 0, 1);
        RenderSurfaceGLES30* depth = MakeDepth(0, 1, 2);
        Target({color}, depth);
        EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(m_Device->GetCurrentFramebuffer()->name));
        DrawFrame();
        const std::vector<uint8_t> rgba = ReadTarget();
        ExpectFrame(rgba);
        Png(c.name, rgba, kTarget, kTarget);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLES30Targets, EachCubeFaceIsAFramebufferOfItsOwn)
{
    // Six different colours, so a face that ended up with another face's content is recognised.
    const Color faceColors[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                 {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    for (bool texture : {true, false})
    {
        SCOPED_TRACE(texture ? "cube texture" : "cube renderbuffers");
        RenderSurfaceGLES30* cube = MakeColor(texture ? NewTextureID() : 0, 1, kTexDimCube);
        // Depth format 0 gives a dummy surface, so the framebuffers have a colour attachment
        // alone.
        RenderSurfaceGLES30* depth = MakeDepth(0, 1, 0); // no depth
        std::vector<GLuint> names;
        for (int face = 0; face < 6; ++face)
        {
            Target({cube}, depth, face);
            // The names are collected to show below that the face is part of the cache key.
            names.push_back(m_Device->GetCurrentFramebuffer()->name);
            m_Device->SetViewport(0, 0, kTarget, kTarget);
            ClearTo(faceColors[face]);
        }
        // std::unique drops only neighbouring duplicates, so the names have to be sorted first.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "six framebuffers";
        // Every face kept its own colour.
        std::vector<uint8_t> strip(static_cast<size_t>(kTarget) * 6 * kTarget * 4);
        // A second pass, after all six faces were cleared. Reading each face right after its own
        // clear would miss a later clear that overwrote it.
        for (int face = 0; face < 6; ++face)
        {
            SCOPED_TRACE(face);
            Target({cube}, depth, face);
            const std::vector<uint8_t> rgba = ReadTarget();
            ExpectPixelNear(PixelOf(rgba, kTarget, 8, 8), Bytes(faceColors[face]));
            // The strip is six faces wide, so each face is copied row by row. Row 1 of face 2
            // starts at pixel 1 * 96 + 2 * 16 = 128, which is byte 512.
            for (int y = 0; y < kTarget; ++y)
                std::memcpy(&strip[(static_cast<size_t>(y) * kTarget * 6 + face * kTarget) * 4],
                            &rgba[static_cast<size_t>(y) * kTarget * 4], kTarget * 4);
        }
        Png(texture ? "cube_texture_faces" : "cube_renderbuffer_faces", strip, kTarget * 6, kTarget);
        // Faces outside 0..5 attach the nearest one: below 0 +X, above 5 -Z.
        for (const auto& [face, expected] : {std::pair<int, int>{-1, 0}, {9, 5}})
        {
            // Faces -1 and 9 are not the keys used above, so these calls go through the clamping
            // to face 0 and face 5 when the surface attaches itself.
            Target({cube}, depth, face);
            ExpectPixelNear(PixelOf(ReadTarget(), kTarget, 8, 8), Bytes(faceColors[expected]));
        }
        if (texture)
        {
            // The texture's faces seen by GL itself, in GL's face order.
            GLuint framebuffer = 0;
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            for (int face = 0; face < 6; ++face)
            {
                // GL numbers the six face targets consecutively from +X, so adding the index walks
                // them in the order the device uses.
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face,
                                       TextureName(cube->textureID), 0);
                uint8_t rgba[4] = {};
                glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
                ExpectPixelNear({rgba[0], rgba[1], rgba[2], rgba[3]}, Bytes(faceColors[face]));
            }
            glDeleteFramebuffers(1, &framebuffer);
            // The framebuffer binding was changed without the device, and deleting the bound
            // framebuffer reset it to 0. The device has to drop its cached state, or its next
            // SetRenderTargets could skip a bind that is needed.
            m_Device->InvalidateState();
        }
    }
}

TEST_F(GLES30Targets, ADepthTextureIsSampledAfterADepthOnlyPass)
{
    struct Case
    {
        const char* name;
        uint32_t flags; // 8: a shadow map that compares
    };
    for (const Case c : {Case{"depth_texture", 0}, Case{"shadow_map", 8}})
    {
        SCOPED_TRACE(c.name);
        // Flag 0x40 gives a dummy colour surface that attaches nothing, which makes this a
        // depth-only pass although one colour is passed in.
        RenderSurfaceGLES30* noColor = MakeColor(0, 1, kTexDim2D, 0, 0x40);
        RenderSurfaceGLES30* depth = MakeDepth(NewTextureID(), 1, 2, c.flags);
        Target({noColor}, depth);
        m_Device->SetViewport(0, 0, kTarget, kTarget);
        // The blue has nowhere to go. What matters is that depth is cleared to 1.0, the value
        // expected outside the triangle.
        ClearTo(kBlue);
        DepthStateDesc write;
        // Depth writes are switched on explicitly, since the triangle's depth is what the test
        // samples afterwards.
        write.depthWrite = 1;
        write.depthFunc = kFuncLEqual;
        m_Device->SetDepthState(m_Device->CreateDepthState(write));
        LowerLeftTriangle(kRed, 0.5f); // window depth 0.75
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        const GLuint texture = TextureName(depth->textureID);
        if (c.flags & 8)
        {
            // 0.7 passes where the pass wrote 0.75 and everywhere else (1.0); 0.8 passes
            // only where nothing was drawn.
            DepthSampler sampler(true);
            // Both draws land in the lower-left 16 x 16 pixels of the shell's framebuffer and
            // differ only in the reference. The values 0.7 and 0.8 lie on either side of the
            // written 0.75, well beyond the precision of a 24-bit depth buffer.
            const std::vector<uint8_t> low = sampler.Draw(m_Back.framebuffer, texture, kTarget, 0.7f);
            const std::vector<uint8_t> high = sampler.Draw(m_Back.framebuffer, texture, kTarget, 0.8f);
            ExpectPixelNear(PixelOf(low, kTarget, 2, 2), {255, 255, 255, 255});
            ExpectPixelNear(PixelOf(high, kTarget, 2, 2), {0, 0, 0, 255});
            ExpectPixelNear(PixelOf(high, kTarget, 13, 13), {255, 255, 255, 255});
            Png(c.name, high, kTarget, kTarget);
        }
        else
        {
            DepthSampler sampler(false);
            const std::vector<uint8_t> grey = sampler.Draw(m_Back.framebuffer, texture, kTarget);
            // 0.75 * 255 is 191.25. The tolerance of 2 leaves room for rounding of the stored
            // depth and again of the grey output.
            ExpectPixelNear(PixelOf(grey, kTarget, 2, 2), {191, 191, 191, 255}, 2);
            ExpectPixelNear(PixelOf(grey, kTarget, 13, 13), {255, 255, 255, 255});
            Png(c.name, grey, kTarget, kTarget);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The sampler bound a program, a texture and a framebuffer of its own, so the device's
        // record of GL state is out of date.
        m_Device->InvalidateState();
        BackBuffer();
    }
}

TEST_F(GLES30Targets, DepthIsResolvedIntoADepthTexture)
{
    RenderSurfaceGLES30* color = MakeColor(0, 1);
    RenderSurfaceGLES30* depth = MakeDepth(0, 1, 2);
    RenderSurfaceGLES30* depthTexture = MakeDepth(NewTextureID(), 1, 2);
    Target({color}, depth);
    m_Device->SetViewport(0, 0, kTarget, kTarget);
    ClearTo(kBlue);
    DepthStateDesc write;
    write.depthWrite = 1;
    write.depthFunc = kFuncLEqual;
    m_Device->SetDepthState(m_Device->CreateDepthState(write));
    LowerLeftTriangle(kRed, 0.5f);
    const FramebufferGLES30* current = m_Device->GetCurrentFramebuffer();
    // Null is passed as the first surface, and the depth expected in the texture is that of the
    // current target.
    m_Device->ResolveDepthIntoTexture(nullptr, depthTexture);
    // The resolve must leave the framebuffer that was current bound again, because the device goes
    // on treating it as current.
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(current->name));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    DepthSampler sampler(false);
    // Same drawing and values as in the depth-texture test: 0.75 inside the triangle reads as grey
    // 191, the cleared 1.0 outside as white.
    const std::vector<uint8_t> grey = sampler.Draw(m_Back.framebuffer, TextureName(depthTexture->textureID), kTarget);
    ExpectPixelNear(PixelOf(grey, kTarget, 2, 2), {191, 191, 191, 255}, 2);
    ExpectPixelNear(PixelOf(grey, kTarget, 13, 13), {255, 255, 255, 255});
    m_Device->InvalidateState();
}

TEST_F(GLES30Targets, AMultisampledTargetResolvesAtTheReportedSampleCount)
{
    const int samples = GetGraphicsCapsGLES().maxSamples;
    // Asks for more samples than the context offers and gets the limit.
    RenderSurfaceGLES30* msaa = MakeColor(0, 16);
    ASSERT_EQ(msaa->samples, samples);
    EXPECT_EQ(RenderbufferSamples(static_cast<RenderBufferGLES30*>(msaa)->renderbufferName), samples);
    RenderSurfaceGLES30* depth = MakeDepth(0, 16, 2);
    RenderSurfaceGLES30* resolved = MakeColor(NewTextureID(), 1);
    RenderSurfaceGLES30* noDepth = MakeDepth(0, 1, 0);

    Target({msaa}, depth);
    DrawFrame();
    // Read straight from the multisampled target: resolved through a cached renderbuffer.
    PixelCallWatch watch;
    const std::vector<uint8_t> direct = ReadTarget();
    // A multisampled framebuffer cannot be read directly, so the device blits once to a
    // single-sample copy and reads that.
    EXPECT_EQ(watch.Seen().blits, 1);
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(m_Device->GetCurrentFramebuffer()->name));
    ExpectFrame(direct);
    // Pixels on the triangle's long edge are partly covered: neither red nor blue.
    int blended = 0;
    for (int i = 0; i < kTarget; ++i)
    {
        // Pixel (i, 15 - i) has its centre exactly on the long edge, so some of its samples fall
        // inside the triangle and some outside.
        const Pixel p = PixelOf(direct, kTarget, i, kTarget - 1 - i);
        // With four samples, partial coverage gives red near 64, 128 or 191. The bounds 40 and 215
        // accept these and reject plain blue (0) and plain red (255).
        blended += p[0] > 40 && p[0] < 215;
    }
    // Asks for more than 8 of the 16 diagonal pixels and not all of them, since sample positions
    // are up to the implementation.
    EXPECT_GT(blended, kTarget / 2);

    m_Device->ResolveColorSurface(msaa, resolved);
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(m_Device->GetCurrentFramebuffer()->name));
    Target({resolved}, noDepth);
    const std::vector<uint8_t> rgba = ReadTarget();
    // Exact equality, blended edge included: the explicit resolve and the one behind ReadPixels
    // work from the same samples.
    EXPECT_EQ(rgba, direct);
    Png("msaa_resolved", rgba, kTarget, kTarget);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---------------------------------------------------------------------------
// The framebuffer cache behind SetRenderTargets

TEST_F(GLES30Targets, FramebuffersFollowTheSurfacesTheirOrderAndTheFace)
{
    RenderSurfaceGLES30* a = MakeColor(0, 1);
    RenderSurfaceGLES30* b = MakeColor(0, 1);
    RenderSurfaceGLES30* cube = MakeColor(NewTextureID(), 1, kTexDimCube);
    RenderSurfaceGLES30* depth = MakeDepth(0, 1, 2);
    struct Step
    {
        const char* what;
        std::vector<RenderSurfaceGLES30*> colors;
        int face;
        const char* sameAs; // the step whose framebuffer this one is; null: a new one
    };
    const std::vector<Step> steps = {
        {"a b", {a, b}, -1, nullptr},
        {"a b again", {a, b}, -1, "a b"},
        {"b a", {b, a}, -1, nullptr},
        {"a", {a}, -1, nullptr},
        {"cube +X", {cube}, 0, nullptr},
        {"cube -X", {cube}, 1, nullptr},
        {"cube +X again", {cube}, 0, "cube +X"},
    };
    std::vector<std::pair<std::string, FramebufferGLES30*>> seen;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // Taken after the previous step's BackBuffer(), so the +1 below belongs to this step's
        // Target() alone.
        const int before = Changes();
        Target(step.colors, depth, step.face);
        FramebufferGLES30* current = m_Device->GetCurrentFramebuffer();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(current->name));
        EXPECT_EQ(Changes(), before + 1);
        // Compares with each earlier step, so a wrongly shared framebuffer is caught as well as a
        // wrongly new one. A set can appear only twice in the table: a third step with it would
        // also equal the repeat, which is recorded under another name, and fail.
        for (const auto& [name, framebuffer] : seen)
            EXPECT_EQ(framebuffer == current, step.sameAs && name == step.sameAs) << name;
        seen.emplace_back(step.what, current);
        BackBuffer();
    }
    // Colours beyond the count are not part of the set.
    RenderSurfaceHandle twoColors[2] = {a, b};
    // The array holds two surfaces but the count is 1, so `b` must be ignored. The result is the
    // framebuffer of step 3, "a".
    m_Device->SetRenderTargets(1, twoColors, depth, 0, kNoFace);
    EXPECT_EQ(m_Device->GetCurrentFramebuffer(), seen[3].second);
    // The same set again: no GL call, no change counted.
    const int before = Changes();
    // The device has to recognise the unchanged set before reaching GL, so not a single call is
    // allowed.
    GLCallCounter calls;
    m_Device->SetRenderTargets(1, twoColors, depth, 0, kNoFace);
    EXPECT_EQ(calls.Count(), 0u);
    EXPECT_EQ(Changes(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLES30Targets, TheColourMaskFollowsTheTargetUnderOneBlendState)
{
    RenderSurfaceGLES30* color = MakeColor(0, 1);
    RenderSurfaceGLES30* depth = MakeDepth(0, 1, 2);
    const DeviceBlendState* opaque = m_Device->CreateBlendState(BlendStateDesc{});
    Target({}, depth); // depth only: colour writes off
    m_Device->SetBlendState(opaque, 0.0f);
    // The blend state itself enables all channels. The mask is 0 because the target has no colour
    // surface.
    EXPECT_EQ(m_Device->GetState().colorWriteMask, 0);
    Target({color}, depth);
    // The same state object is set again on purpose. If the device skipped it as unchanged, the
    // mask would stay 0 and the frame drawn below would be missing.
    m_Device->SetBlendState(opaque, 0.0f);
    EXPECT_EQ(m_Device->GetState().colorWriteMask, 15);
    DrawFrame();
    ExpectFrame(ReadTarget());
}

TEST_F(GLES30Targets, AMultisampleIncompleteSetLogsOnceAndStaysInUse)
{
    // Four samples of colour over a single-sampled depth buffer.
    RenderSurfaceGLES30* color = MakeColor(0, 4);
    RenderSurfaceGLES30* depth = MakeDepth(0, 1, 2);
    vanta::test::LogCapture log;
    Target({color}, depth);
    // The status for mismatched sample counts is outside the name table, hence "unknown error".
    EXPECT_EQ(log.CountMessages("Framebuffer is not complete: unknown error"), 1);
    FramebufferGLES30* incomplete = m_Device->GetCurrentFramebuffer();
    ASSERT_NE(incomplete, nullptr);
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(incomplete->name));
    BackBuffer();
    Target({color}, depth);
    // Completeness is reported when the record is made. Setting the same surfaces again finds that
    // record, so the message count stays at 1.
    EXPECT_EQ(m_Device->GetCurrentFramebuffer(), incomplete);
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(incomplete->name));
    EXPECT_EQ(log.CountMessages("Framebuffer is not complete: unknown error"), 1);
}

TEST_F(GLES30Targets, TheBackBufferSetWhileCurrentMakesNoCallAndCountsNoChange)
{
    ASSERT_EQ(m_Device->GetCurrentFramebuffer(), m_Device->GetBackBufferFramebuffer());
    {
        GLCallCounter calls;
        // BackBuffer() sets a viewport too, so the checks look only at the two calls that would
        // rebind the target.
        BackBuffer();
        EXPECT_EQ(calls.Count("glBindFramebuffer"), 0u);
        EXPECT_EQ(calls.Count("glDrawBuffers"), 0u);
    }
    EXPECT_EQ(Changes(), 0);
    // From a render texture back to the back buffer: one change each way.
    RenderSurfaceGLES30* color = MakeColor(0, 1);
    Target({color}, nullptr);
    BackBuffer();
    // Leaving for the render texture counts one change and coming back counts the other.
    EXPECT_EQ(Changes(), 2);
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(m_Back.framebuffer));
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), m_Back.colorSurface);
    // Destroying the current target's surface goes back to the back buffer.
    Target({color}, nullptr);
    Destroy(color);
    // The cache drops the record of the destroyed surface, so the device must not keep it as
    // current.
    EXPECT_EQ(m_Device->GetCurrentFramebuffer(), m_Device->GetBackBufferFramebuffer());
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(m_Back.framebuffer));
}

TEST_F(GLES30Targets, DiscardsInvalidateAttachedSurfacesAtOnceAndOthersAtTheirNextBind)
{
    RenderSurfaceGLES30* a = MakeColor(0, 1);
    RenderSurfaceGLES30* b = MakeColor(0, 1);
    RenderSurfaceGLES30* c = MakeColor(NewTextureID(), 1);
    RenderSurfaceGLES30* depth = MakeDepth(0, 1, 2);
    RenderSurfaceGLES30* otherDepth = MakeDepth(NewTextureID(), 1, 2);
    using List = std::vector<GLenum>;
    struct Step
    {
        const char* what;
        std::vector<RenderSurfaceGLES30*> colors; // the target set before the discard
        RenderSurfaceGLES30* depth;
        RenderSurfaceGLES30* discarded;
        // One list of attachments for each invalidating call. An empty outer list means that no
        // call was made.
        std::vector<List> atDiscard;
        std::vector<RenderSurfaceGLES30*> nextColors; // then bound: what it invalidates
        RenderSurfaceGLES30* nextDepth;
        std::vector<List> atBind;
    };
    // A surface of the current target is invalidated at once and is clean at its next bind. A
    // detached one is only marked, and is invalidated at whatever index it has in the next target:
    // `c` is at index 1 of {a, c}, so GL_COLOR_ATTACHMENT1 is named. Depth is named as one
    // depth-stencil attachment when discarded at once, and as two separate attachments when
    // discarded at a bind.
    const Step steps[] = {
        {"colour 1 of the current set", {a, b}, depth, b, {{GL_COLOR_ATTACHMENT1}}, {b, a}, depth, {}},
        {"a detached colour", {a, b}, depth, c, {}, {a, c}, depth, {{GL_COLOR_ATTACHMENT1}}},
        {"the current depth", {a}, depth, depth, {{GL_DEPTH_STENCIL_ATTACHMENT}}, {b}, depth, {}},
        {"a detached depth", {a}, depth, otherDepth, {}, {a}, otherDepth,
         {{GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        Target(step.colors, step.depth);
        PixelCallWatch watch;
        RenderSurfaceHandle handle = step.discarded;
        m_Device->DiscardContents(handle);
        EXPECT_EQ(watch.Seen().invalidated, step.atDiscard);
        // The mark is set only when nothing was invalidated at the discard itself, so the same
        // content is not discarded twice.
        EXPECT_EQ(step.discarded->pendingDiscard, step.atDiscard.empty() ? 1u : 0u);
        watch.Reset();
        Target(step.nextColors, step.nextDepth);
        EXPECT_EQ(watch.Seen().invalidated, step.atBind);
        EXPECT_EQ(step.discarded->pendingDiscard, 0u);
        // Leaves the step's target, so that the next step's Target() is a real change.
        BackBuffer();
    }

    // The window's own framebuffer (name 0) invalidates by buffer, not attachment.
    RenderSurfaceBase* color0 = CreateBackBufferColorSurfaceGLES30(nullptr, 0, m_Back.color, 64, 64, true, 1, true);
    RenderSurfaceBase* depth0 = CreateBackBufferDepthSurfaceGLES30(nullptr, 0, m_Back.depth, 64, 64, true, 1, true);
    RegisterBackBufferFramebufferGLES30(color0, depth0, 0);
    SetBackBufferSurfacesGLES30(color0, depth0);
    ASSERT_EQ(m_Device->GetBackBufferFramebuffer()->name, 0u);
    // Set by hand, because only the bind is of interest here: both marks must end up in one
    // invalidating call.
    static_cast<RenderSurfaceGLES30*>(color0)->pendingDiscard = 1;
    static_cast<RenderSurfaceGLES30*>(depth0)->pendingDiscard = 1;
    {
        PixelCallWatch watch;
        // Goes to another target first. Setting the back buffer while it is current binds nothing,
        // and the marks would stay pending.
        Target({a}, nullptr);
        BackBuffer();
        EXPECT_EQ(watch.Seen().invalidated, (std::vector<List>{{GL_COLOR, GL_DEPTH, GL_STENCIL}}));
    }
    while (glGetError() != GL_NO_ERROR) // the surfaceless display has no window framebuffer
    {
    }
    // The wrappers are freed first, which removes their framebuffer record. The fixture's surfaces
    // then become the back buffer again for TearDown.
    DestroyBackBufferSurfaceGLES30(color0);
    DestroyBackBufferSurfaceGLES30(depth0);
    SetAndBindBackBufferGLES30(m_Back.colorSurface, m_Back.depthSurface);
}

// ---------------------------------------------------------------------------
// Read-back and grab

TEST_F(GLES30Targets, ReadPixelsRefusesTargetsItCannotReadAsBytes)
{
    // Colour format 2 is GL_RGBA16F, whose contents are not 8-bit channels.
    RenderSurfaceGLES30* half = MakeColor(NewTextureID(), 1, kTexDim2D, 2);
    RenderSurfaceGLES30* depthOnly = MakeDepth(0, 1, 2);
    for (const auto& [what, colors] : {std::pair<const char*, std::vector<RenderSurfaceGLES30*>>{"RGBA16F", {half}},
                                       {"no colour", {}}})
    {
        SCOPED_TRACE(what);
        Target(colors, depthOnly);
        vanta::test::LogCapture log;
        uint8_t rgba[16] = {};
        EXPECT_FALSE(m_Device->ReadPixels(0, 0, 2, 2, rgba));
        PixelImage image(2, 2, 4);
        EXPECT_FALSE(m_Device->ReadbackImage(image, 0, 0, 2, 2, 0, 0));
        // Two messages, one from ReadPixels and one from ReadbackImage.
        EXPECT_EQ(log.CountMessages("Active FBO is not compatible with screenshots"), 2);
        BackBuffer();
    }
}

TEST_F(GLES30Targets, ReadbackImageReadsStraightOnlyIntoWholeRowsOfAnRGBA32Image)
{
    RenderSurfaceGLES30* color = MakeColor(0, 1);
    Target({color}, nullptr);
    DrawFrame();
    struct Case
    {
        const char* what;
        int format;
        int destX, destY, width, height;
        // Whether GL writes directly into the image. Otherwise the pixels pass through another
        // buffer and are copied from there.
        bool straight;
    };
    // Direct reading needs full rows, a matching pixel layout and room for all rows. The first row
    // fits, as rows 2 to 9 lie inside 16. The others each break one condition: a start at column 3
    // with 8 pixels, rows 12 to 19 in an image of 16, and 3 bytes per pixel.
    const Case cases[] = {
        {"whole rows", 4, 0, 2, 16, 8, true},
        {"destX 3", 4, 3, 0, 8, 8, false},
        {"rows past the image", 4, 0, 12, 16, 8, false},
        {"RGB24", 3, 0, 0, 16, 8, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PixelImage image(kTarget, kTarget, c.format);
        // Zeroed so that pixels the read must not touch can be told apart below.
        std::memset(image.data, 0, static_cast<size_t>(image.rowBytes) * image.height);
        PixelCallWatch watch;
        ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, c.width, c.height, c.destX, c.destY));
        ASSERT_EQ(watch.Seen().readDestinations.size(), 1u);
        // The watch records the address given to glReadPixels. It equals the first destination row
        // only when no other buffer is involved.
        EXPECT_EQ(watch.Seen().readDestinations[0] == image.GetRow(c.destY), c.straight);
        // The source's lower-left pixel lands at (destX, destY); rows past the image are dropped.
        const uint8_t* at = image.GetRow(c.destY) + c.destX * image.GetBytesPerPixel();
        EXPECT_EQ(at[0], 255);
        EXPECT_EQ(at[2], 0);
        // The last pixel that lands: blue above the diagonal, red below.
        const int top = std::min(c.destY + c.height, kTarget) - 1;
        // Maps the last row that lands back to the source. For "rows past the image", top is
        // min(20, 16) - 1 = 15, so sourceY is 3 and sourceX is 15. Then 15 + 3 + 1 = 19 exceeds
        // 16, so blue is expected. For "destX 3" it is 7 + 7 + 1 = 15, which is red.
        const int sourceX = c.width - 1, sourceY = top - c.destY;
        const uint8_t* last = image.GetRow(top) + (c.destX + c.width - 1) * image.GetBytesPerPixel();
        EXPECT_EQ(last[2], sourceX + sourceY + 1 > kTarget ? 255 : 0);
        if (c.destX > 0)
        {
            EXPECT_EQ(image.GetRow(c.destY)[0], 0) << "left of destX untouched";
        }
    }
}

TEST_F(GLES30Targets, GrabsFromTheDefaultFramebufferByDestinationKind)
{
    // The shell's single-sampled framebuffer with nothing current: blue, red lower-left.
    m_Device->SetViewport(0, 0, 64, 64);
    ClearTo(kBlue);
    LowerLeftTriangle(kRed);
    // Reference copy of the screen, read while the device still has a current framebuffer.
    const std::vector<uint8_t> screen = Read(0, 0, 64, 64);
    // Makes the device forget its current framebuffer, so the grabs take whatever GL has bound.
    // The next lines confirm that and bind the shell's framebuffer directly.
    m_Device->InvalidateState();
    ASSERT_EQ(m_Device->GetCurrentFramebuffer(), nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Back.framebuffer);

    struct Case
    {
        const char* name;
        bool texture;
        int samples;
        int x, y;
        int textureCopies, blits; // -1: any number
        bool copied;
    };
    // A texture is filled with one copy call. A renderbuffer needs blits: one when the region
    // starts at the origin, two when it is offset. A multisampled destination is refused with a
    // message and nothing is copied.
    const Case cases[] = {
        {"grab_texture", true, 1, 24, 28, 1, 0, true},
        {"grab_renderbuffer_offset", false, 1, 24, 28, 0, 2, true},
        {"grab_renderbuffer_origin", false, 1, 0, 0, 0, 1, true},
        {"grab_msaa", false, 4, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderSurfaceGLES30* destination = MakeColor(c.texture ? NewTextureID() : 0, c.samples);
        vanta::test::LogCapture log;
        {
            PixelCallWatch watch;
            m_Device->GrabIntoRenderTexture(destination, nullptr, c.x, c.y, kTarget, kTarget);
            EXPECT_EQ(watch.Seen().textureCopies, c.textureCopies);
            EXPECT_EQ(watch.Seen().blits, c.blits);
        }
        EXPECT_EQ(log.CountMessages("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported"),
                  c.copied ? 0 : 1);
        // The grab has to hand back the framebuffer it found bound, even though the device has
        // none on record.
        EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(m_Back.framebuffer));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        if (c.copied)
        {
            Target({destination}, nullptr);
            const std::vector<uint8_t> rgba = ReadTarget();
            // Every fifth pixel is enough: 0, 5, 10 and 15 in each direction. With the offset (24,
            // 28), destination (0, 0) is screen (24, 28), which is red, and (10, 5) is screen (34,
            // 33), which is blue, so a grab from the wrong place shows up.
            for (int y = 0; y < kTarget; y += 5)
                for (int x = 0; x < kTarget; x += 5)
                    EXPECT_EQ(PixelOf(rgba, kTarget, x, y), PixelOf(screen, 64, c.x + x, c.y + y)) << x << "," << y;
            Png(c.name, rgba, kTarget, kTarget);
        }
        // Target() made the destination current. This restores the state with no current
        // framebuffer that the next row starts from.
        m_Device->InvalidateState();
        glBindFramebuffer(GL_FRAMEBUFFER, m_Back.framebuffer);
    }
}

TEST_F(GLES30Targets, AGrabFromAMultisampledTargetGoesThroughASingleSampleCopy)
{
    RenderSurfaceGLES30* msaa = MakeColor(0, 4);
    Target({msaa}, nullptr);
    DrawFrame();
    // Reading the target resolves it as well, so it happens before the watch starts and its blit
    // is not counted.
    const std::vector<uint8_t> source = ReadTarget();
    RenderSurfaceGLES30* destination = MakeColor(NewTextureID(), 1, kTexDim2D, 0, 0, 8);
    {
        PixelCallWatch watch;
        m_Device->GrabIntoRenderTexture(destination, nullptr, 4, 2, 8, 8);
        EXPECT_EQ(watch.Seen().textureCopies, 0);
        // Copying straight from multisampled storage is not possible here: one blit resolves, the
        // other moves the region, and no texture copy is used.
        EXPECT_EQ(watch.Seen().blits, 2);
    }
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(m_Device->GetCurrentFramebuffer()->name));
    Target({destination}, nullptr);
    const std::vector<uint8_t> rgba = Read(0, 0, 8, 8);
    // Equality is exact, also on blended edge pixels: destination (7, 2) is source (11, 4), where
    // x + y = 15 lies on the long edge.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(PixelOf(rgba, 8, x, y), PixelOf(source, kTarget, 4 + x, 2 + y)) << x << "," << y;
    Png("grab_from_msaa", rgba, 8, 8);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLES30Targets, ReadPixelsResolvesAMultisampledDefaultFramebuffer)
{
    // The shell's kind of multisampled framebuffer, bound with nothing current.
    GLuint framebuffer = 0, color = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 32, 32);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // The framebuffer was bound without the device. Dropping its cached state leaves no current
    // framebuffer, so ReadPixels has to examine the one GL has bound.
    m_Device->InvalidateState();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    PixelCallWatch watch;
    const size_t renderbuffers = m_Device->GetFramebufferCache().GetRenderBufferCount();
    std::vector<uint8_t> rgba(8 * 8 * 4);
    ASSERT_TRUE(m_Device->ReadPixels(20, 20, 8, 8, rgba.data()));
    EXPECT_EQ(watch.Seen().blits, 1);
    // The resolve copy starts at the origin and reaches the far corner of the requested region: 20
    // + 8 = 28 in each direction. It stays in the cache for later requests of that format and
    // size.
    EXPECT_EQ(m_Device->GetFramebufferCache().GetRenderBufferCount(), renderbuffers + 1) << "28 x 28 RGBA8";
    ExpectPixelNear(PixelOf(rgba, 8, 7, 7), {0, 255, 0, 255});
    // Afterwards the back buffer is bound.
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(m_Back.framebuffer));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Safe to delete without rebinding, since the read has already moved the binding to the back
    // buffer.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &color);
}

TEST_F(GLES30Targets, AContextLossForgetsTheCachedObjectsAndDestroyingASurfaceDropsItsFramebuffers)
{
    RenderSurfaceGLES30* a = MakeColor(0, 1);
    RenderSurfaceGLES30* b = MakeColor(0, 1);
    Target({a}, nullptr);
    Target({a, b}, nullptr);
    Target({b}, nullptr);
    uint8_t rgba[4];
    EXPECT_TRUE(m_Device->ReadPixels(0, 0, 1, 1, rgba));
    FramebufferCacheGLES30& cache = m_Device->GetFramebufferCache();
    const size_t before = cache.GetFramebufferCount();
    const GLuint bName = m_Device->GetCurrentFramebuffer()->name;
    Destroy(a);
    // Of the three sets bound above, {a} and {a, b} use the surface and {b} does not, so two
    // records go and the framebuffer of {b} survives.
    EXPECT_EQ(cache.GetFramebufferCount(), before - 2);
    EXPECT_TRUE(glIsFramebuffer(bName));
    // Makes sure a cached renderbuffer exists, so that the count of 0 after the reload means
    // something. A depth format of 0 asks for no depth.
    cache.GetRenderBufferFramebuffer(GL_RGBA8, 0, 4, 4);
    EXPECT_GT(cache.GetRenderBufferCount(), 0u);
    {
        GLCallCounter calls;
        // After a context loss the old names mean nothing, and deleting them could hit new objects
        // that were given the same numbers. The cache must therefore empty itself without a single
        // delete call.
        m_Device->ReloadResources();
        EXPECT_EQ(calls.Count("glDeleteFramebuffers"), 0u);
        EXPECT_EQ(calls.Count("glDeleteRenderbuffers"), 0u);
    }
    EXPECT_EQ(cache.GetFramebufferCount(), 0u);
    EXPECT_EQ(cache.GetRenderBufferCount(), 0u);
    // The cache has also forgotten the record of the shell's framebuffer, so the back buffer is
    // made anew for TearDown.
    m_Back.Destroy();
    m_Back.Create();
}
// ---------------------------------------------------------------------------
// The shell's lower-resolution target stretched onto the screen's framebuffer

TEST_F(GLES30Targets, ALowerResolutionFrameIsStretchedOntoTheDevicesBackBuffer)
{
    // The blit texture used below is an engine object, so the object model has to run, with the
    // graphics classes registered before it starts.
    AddClassRegistration(&RegisterGraphicsClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    // The shell's target: a 32 x 32 texture on a framebuffer of its own, drawn by the
    // device as its back buffer.
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texture has a single level, so a filter that uses mipmaps would leave it incomplete and
    // the blit would sample black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    RenderSurfaceBase* targetColor = CreateBackBufferColorSurfaceGLES30(nullptr, texture, 0, 32, 32, true, 1, true);
    // With neither a texture nor a renderbuffer given, the surface makes a renderbuffer of its
    // own. Registering the pair attaches nothing, so the shell's framebuffer keeps only its colour
    // texture.
    RenderSurfaceBase* targetDepth = CreateBackBufferDepthSurfaceGLES30(nullptr, 0, 0, 32, 32, true, 1, true);
    // Must come before the pair is set as the back buffer: the record it creates is what ties the
    // two surfaces to this framebuffer name.
    RegisterBackBufferFramebufferGLES30(targetColor, targetDepth, framebuffer);
    SetAndBindBackBufferGLES30(targetColor, targetDepth);
    m_Device->SetViewport(0, 0, 32, 32);
    ClearTo(kBlue);
    LowerLeftTriangle(kRed);

    // Before presenting, the screen's framebuffer becomes the back buffer: cleared over
    // its whole size, then the target stretched over it.
    SetAndBindBackBufferGLES30(m_Back.colorSurface, m_Back.depthSurface);
    m_Device->SetViewport(0, 0, 32, 32); // the camera's viewport, left from the frame
    const Rectf saved = GetWindowRect();
    // The window rectangle is global. It is set to the full 64 x 64 screen for the clear and the
    // blit, and restored right after them.
    SetWindowRect({0.0f, 0.0f, 64.0f, 64.0f});
    const float green[4] = {0, 1, 0, 1};
    ClearBackBuffer(kClearColor, green, 1.0f, 0);
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(m_Back.framebuffer));
    // Pixel (60, 60) lies outside the 32 x 32 viewport left from the frame, so green there shows
    // that the clear covered the whole back buffer.
    ExpectPixelNear(PixelOf(Read(0, 0, 64, 64), 64, 60, 60), {0, 255, 0, 255});

    // Engine objects are built in two steps: memory from the engine's allocator, then construction
    // in place. The instance id and Reset() follow before the object is used, and
    // DestroyObjectNow() ends its life instead of delete.
    void* memory = AllocateForObject(sizeof(LowerResBlitTexture), kMemBaseObject, 16, __FILE__, __LINE__);
    auto* blit = ::new (memory) LowerResBlitTexture(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(blit);
    blit->Reset();
    blit->SetSize(32, 32);
    blit->SetBlitTexelSize(1.0f / 32, 1.0f / 32);
    // Points the object's texture id at the shell's GL texture, so the blit samples the frame
    // drawn above without any upload.
    MapTextureIdGLES(static_cast<int>(blit->GetTextureID()), texture);
    BlitCopy(*blit, nullptr);
    SetWindowRect(saved);

    glBindFramebuffer(GL_FRAMEBUFFER, m_Back.framebuffer);
    std::vector<uint8_t> screen(64 * 64 * 4);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
    // Stretching by two maps screen (4, 4) to source (2, 2), in the red half, and (60, 60) to (30,
    // 30), in the blue half. Green at either place would mean the blit did not reach it.
    ExpectPixelNear(PixelOf(screen, 64, 4, 4), Bytes(kRed));
    ExpectPixelNear(PixelOf(screen, 64, 60, 60), Bytes(kBlue));
    Png("lower_resolution_stretched", screen, 64, 64);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Takes the shell's texture out of the id map before the object goes. The test made the
    // texture and deletes it itself at the end.
    MapTextureIdGLES(static_cast<int>(blit->GetTextureID()), 0);
    DestroyObjectNow(blit);
    // The fixture's surfaces are made the back buffer before the target's surfaces are destroyed,
    // so the device never holds a back buffer whose surfaces are gone.
    SetAndBindBackBufferGLES30(m_Back.colorSurface, m_Back.depthSurface);
    DestroyBackBufferSurfaceGLES30(targetColor);
    DestroyBackBufferSurfaceGLES30(targetDepth);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}
} // namespace
