/*
 * Drives the OpenGL ES 3 graphics device on a real headless GLES context and judges it by pixels
 * read back, by counts of the GL calls it makes and by its shadow state. The GLES30Device fixture
 * starts the context, creates the device, gives it a back buffer and undoes the global changes
 * afterwards; tests that compare two devices or pick the device through the shell do the same by
 * hand. Current device, capabilities, extension function table and buffer pool are globals, so a
 * device has to be torn down before the next one is made. A typical test sets state, opens a
 * GLCallCounter, draws, then reads single pixels from the bound framebuffer.
 */
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/gles3/CapsGLES30.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/gles3/VBOGLES30.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/TextureStage.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <plat/clock.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using gles_test::GLCallCounter;
using gles3_test::ShellBackBuffer;
using gles_test::Pixel;

// Side of the square target in pixels. The probe points depend on it: (40, 40) lies outside the 16
// x 16 corner used for scissored work, (4, 4) inside it, and x = 32 is the middle column. Changing
// it means checking those points again.
constexpr int kSize = 64;

// For names with a single value; GL_VIEWPORT writes four integers and is read into an array
// instead. GL leaves the variable alone when it rejects the name, so a bad query comes back as -1.
GLint GetInt(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Reads from whatever framebuffer is bound for reading, with (0, 0) at the lower left. It goes
// straight to GL rather than through the device, so the device's own read path and its hooks are
// not involved. A read that GL refuses leaves the zeroes of the array.
Pixel At(int x, int y)
{
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Compares channel by channel, so that a failure names the channel. The tolerance takes up
// rounding from float to byte and, for interpolated colours, the distance between pixel centre and
// vertex.
void ExpectNear(const Pixel& actual, const Pixel& expected, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

// Fixture with a live device whose back buffer is black, whose viewport covers the target and
// whose statistics stand at zero. What the device changes globally is put back in TearDown, so
// tests can run in any order.
class GLES30Device : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp and skips the test body, but TearDown still runs; that is
        // why TearDown has to cope with a device that was not made.
        ASSERT_TRUE(m_Context.Start()) << "no GLES context through EGL (surfaceless Mesa)";
        // Copied before the device exists, because creating a device fills in these capabilities
        // and tests change some of them.
        m_SavedCaps = GetGraphicsCapsGLES();
        vanta::test::LogCapture quiet;
        // The cast is right because this renderer value is the one that yields a GfxDeviceGLES30.
        // The unique_ptr takes ownership at once, so the assertion below cannot leak the device.
        m_Device.reset(static_cast<GfxDeviceGLES30*>(CreateRealGfxDevice(kGfxRendererOpenGLES30)));
        ASSERT_NE(m_Device, nullptr);
        SetCurrentGfxDevice(m_Device.get());
        // The back buffer comes after the device has been made current, and the viewport and clear
        // come after the back buffer, so that both act on it.
        m_Back.Create();
        m_Device->SetViewport(0, 0, kSize, kSize);
        const float clear[4] = {0, 0, 0, 0};
        m_Device->Clear(kClearColor, clear, 1.0f, 0);
        // The clear above would otherwise show up in the statistics, and tests that expect exactly
        // one draw or a given number of triangles count from zero.
        m_Device->GetFrameStats().ResetCounters();
    }
    // Takes things down in the reverse order: back buffer while the device is alive, then the
    // device, then the pool. The pool goes after the device because the device still holds buffers
    // drawn from it, such as the quad index buffer of immediate mode.
    void TearDown() override
    {
        // Null when SetUp stopped early; the back buffer was not created then either.
        if (m_Device)
            m_Back.Destroy();
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCapsGLES() = m_SavedCaps;
        // Withdraws the table of GL entry points that the device published, so nothing later finds
        // pointers belonging to a context that has ended.
        PublishGlesExtFunctions(nullptr);
    }

    // A quad over the whole target at depth z, drawn in immediate mode.
    void FullQuad(float z = 0.0f)
    {
        // Leaves the current colour as it is, so the caller's last ImmediateColor or SetColor
        // decides the colour of the quad.
        m_Device->ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            // Maps a corner from -1..1 to 0..1: (-1 + 1) / 2 = 0 and (1 + 1) / 2 = 1. It has to
            // come before ImmediateVertex, which records the vertex with the values current at
            // that moment.
            m_Device->ImmediateTexCoordAll((c[0] + 1) / 2, (c[1] + 1) / 2, 0);
            m_Device->ImmediateVertex(c[0], c[1], z);
        }
        m_Device->ImmediateEnd();
    }

    // A whole-target quad at depth z in one colour (red r, green g), no texture.
    void ColouredQuad(float z, float r, float g)
    {
        // The quad fills the viewport, so a smaller viewport gives a smaller quad. With the
        // default matrices a depth of z lands in the depth buffer as (z + 1) / 2: -0.5 becomes
        // 0.25 and 0.8 becomes 0.9, the two values the depth tests work with.
        m_Device->ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners)
        {
            m_Device->ImmediateColor(r, g, 0, 1);
            m_Device->ImmediateVertex(corner[0], corner[1], z);
        }
        m_Device->ImmediateEnd();
    }

    // Declared first and therefore destroyed last: the GL context outlives the device and the back
    // buffer even if one of them is still held when the fixture goes.
    vanta::test::HeadlessGLES m_Context{3};
    GraphicsCapsGLES m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES30> m_Device;
    ShellBackBuffer m_Back;
};

// ---------------------------------------------------------------------------
// Creation and capabilities

TEST(GLES30DeviceCreation, ApiValue3MakesTheDeviceOfType11)
{
    // Goes without the fixture because the creation path is itself under test: InitializeGfxDevice
    // picks the renderer from the shell's requested API, whereas the fixture names the renderer
    // outright.
    vanta::test::HeadlessGLES context(3);
    ASSERT_TRUE(context.Start());
    const GraphicsCapsGLES saved = GetGraphicsCapsGLES();
    vanta::test::LogCapture log;
    // A copy of the hooks, put back once the device exists. Only the API question is replaced
    // here; its answer of 3 is what leads to the ES 3.0 renderer checked below.
    GfxShellHooks hooks = GetGfxShellHooks();
    GetGfxShellHooks().requestedGraphicsAPI = [] { return 3; };
    ASSERT_TRUE(InitializeGfxDevice());
    GetGfxShellHooks() = hooks;
    EXPECT_EQ(CurrentGfxDevice().GetRenderer(), kGfxRendererOpenGLES30);
    EXPECT_NE(log.ConsoleText().find("Creating OpenGL ES 3.0 graphics device\n"), std::string::npos);
    // The device starts with the two dummy back-buffer surfaces.
    EXPECT_EQ(CurrentGfxDevice().GetBackBufferColorSurface(), DummyColorSurfaceGLES30());
    EXPECT_EQ(CurrentGfxDevice().GetBackBufferDepthSurface(), DummyDepthSurfaceGLES30());

    // Values that come from the driver are clamped to what the engine supports, so the numbers
    // below are the engine's limits wherever the driver offers more.
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_EQ(gles.maxAttributes, 11) << "Mesa has 16, clamped";
    EXPECT_EQ(caps.maxTexUnits, 32) << "192 combined units clamped";
    EXPECT_EQ(caps.maxTexImageUnits, 32);
    EXPECT_EQ(caps.maxRenderTargets, 4);
    EXPECT_EQ(caps.maxVertexLights, 4);
    for (int format = 41; format <= 47; ++format)
        EXPECT_TRUE(caps.supportsTextureFormat[format]) << "ETC2/EAC format " << format;
    // The first check ties the flag to the extension and holds on any driver; the second demands
    // the format itself and so depends on the driver the tests run on.
    EXPECT_EQ(caps.supportsTextureFormat[48], HasGLExtension("GL_KHR_texture_compression_astc_ldr"));
    EXPECT_TRUE(caps.supportsTextureFormat[48]) << "Mesa decodes ASTC";
    // A driver may expose program binaries yet list no format for them, in which case nothing can
    // be saved; the flag follows the count and not the version of GL.
    EXPECT_EQ(gles.hasBinaryShaders, GetInt(GL_NUM_PROGRAM_BINARY_FORMATS) > 0);
    EXPECT_TRUE(gles.useUniformBlocks);
    EXPECT_EQ(gles.halfFloatType, GL_HALF_FLOAT);
    EXPECT_TRUE(caps.hasTwoSidedStencil);
    // The table is published as part of creating the device. The three entries checked are ones
    // that code outside the context setup calls through, so a null there would be a call to
    // address zero.
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    ASSERT_NE(ext, nullptr);
    EXPECT_NE(ext->mapBufferRange, nullptr);
    EXPECT_NE(ext->uniformBlockBinding, nullptr);
    EXPECT_NE(ext->renderbufferStorageMultisample, nullptr);
    EXPECT_TRUE(GetGraphicsCapsGLES30().useBufferMapping);
    EXPECT_FALSE(GetGraphicsCapsGLES30().emulatorWorkarounds);

    // Each combiner stage takes an attribute beside position, colour and normal.
    ShaderLang::TextureStage stages[8];
    // With 11 attributes, eight stages need 8 + 3 = 11 and are refused, while seven need 7 + 3 =
    // 10 and are accepted: the sum has to stay below the limit. A refusal is an empty handle, not
    // an error, so callers must test it.
    TextureCombinersHandle eight = CurrentGfxDevice().CreateTextureCombiners(8, stages, nullptr, false, false);
    TextureCombinersHandle seven = CurrentGfxDevice().CreateTextureCombiners(7, stages, nullptr, false, false);
    EXPECT_FALSE(eight);
    EXPECT_TRUE(seven);
    CurrentGfxDevice().DeleteTextureCombiners(seven);

    // No unique_ptr holds this device, so the test deletes it through the current pointer and
    // clears that pointer straight after, lest it dangle. The remaining steps match the fixture's
    // TearDown.
    delete CurrentGfxDevicePtr();
    SetCurrentGfxDevice(nullptr);
    DataBufferPoolGLES30::DestroyPool();
    GetGraphicsCapsGLES() = saved;
    PublishGlesExtFunctions(nullptr);
}

// ---------------------------------------------------------------------------
// Clear, viewport, scissor, frames

TEST_F(GLES30Device, ClearColourReadsBack)
{
    // As bytes these are 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153. The tolerance of 1
    // allows for the driver's rounding.
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    m_Device->Clear(kClearAll, color, 1.0f, 0);
    ExpectNear(At(10, 10), {51, 102, 153, 255}, 1);
    EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(m_Back.framebuffer));

    GLCallCounter calls;
    // Flags of 0 still lead to one glClear, but no clear value is sent because no buffer was
    // named.
    m_Device->Clear(0, color, 1.0f, 0);
    EXPECT_EQ(calls.Count("glClear"), 1u);
    EXPECT_EQ(calls.Count("glClearColor"), 0u);
}

TEST_F(GLES30Device, ColourIsDroppedForAFramebufferWithoutOne)
{
    // A depth surface with no colour beside it gives a framebuffer key with a colour count of 0,
    // and that count is what makes the device leave colour out.
    RenderSurfaceGLES30* depth = new RenderBufferGLES30(GL_DEPTH24_STENCIL8, kSize, kSize, 1, 0);
    m_Device->SetRenderTargets(0, nullptr, depth, 0, static_cast<CubemapFace>(-1));
    EXPECT_EQ(m_Device->GetCurrentFramebuffer()->key.colorCount, 0);
    GLCallCounter calls;
    const float color[4] = {1, 0, 0, 1};
    // Asks for colour and depth together. The colour half falls away, so no clear colour is sent,
    // while the depth half still goes out with its own value and a single glClear.
    m_Device->Clear(kClearColor | kClearDepth, color, 1.0f, 0);
    EXPECT_EQ(calls.Count("glClearColor"), 0u);
    EXPECT_EQ(calls.Count("glClearDepthf"), 1u);
    EXPECT_EQ(calls.Count("glClear"), 1u);
    // The colour mask of a blend state is 0 there.
    calls.Reset();
    BlendStateDesc opaque;
    m_Device->SetBlendState(m_Device->CreateBlendState(opaque), 0.0f);
    EXPECT_EQ(calls.Count("glColorMask"), 1u);
    EXPECT_EQ(m_Device->GetState().colorWriteMask, 0);

    // Surfaces are part of the keys of cached framebuffers. The device has to forget this one
    // before the memory goes, or a cached key would keep a dangling pointer.
    m_Device->ForgetSurface(depth);
    delete depth;
    // Back to the back buffer through its dummy pair: the registered framebuffer.
    RenderSurfaceHandle back = m_Device->GetBackBufferColorSurface();
    // The dummy surfaces stand for the shell's back buffer, so choosing them binds the framebuffer
    // the shell registered. Setting the same pair again is recognised and makes no GL call.
    m_Device->SetRenderTargets(1, &back, m_Device->GetBackBufferDepthSurface(), 0, static_cast<CubemapFace>(-1));
    EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(m_Back.framebuffer));
    calls.Reset();
    m_Device->SetRenderTargets(1, &back, m_Device->GetBackBufferDepthSurface(), 0, static_cast<CubemapFace>(-1));
    EXPECT_EQ(calls.Count(), 0u);
}

TEST_F(GLES30Device, ViewportAndScissorReachGL)
{
    // The second rectangle differs from the first, so it is sent, but the scissor test is on by
    // then and is not enabled again.
    GLCallCounter calls;
    m_Device->SetScissorRect(1, 2, 3, 4);
    m_Device->SetScissorRect(5, 6, 7, 8);
    EXPECT_EQ(calls.Count("glEnable"), 1u);
    EXPECT_EQ(calls.Count("glScissor"), 2u);
    int rect[4];
    m_Device->GetScissorRect(rect);
    EXPECT_EQ((std::array<int, 4>{rect[0], rect[1], rect[2], rect[3]}), (std::array<int, 4>{5, 6, 7, 8}));
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    // After this the device no longer assumes anything about GL's scissor test, so the disable has
    // to be sent.
    m_Device->InvalidateState();
    calls.Reset();
    m_Device->DisableScissor();
    EXPECT_EQ(calls.Count("glDisable"), 1u);
    // The viewport is not filtered: two equal calls in a row give two glViewport calls.
    m_Device->SetViewport(0, 0, kSize, kSize);
    m_Device->SetViewport(0, 0, kSize, kSize);
    EXPECT_EQ(calls.Count("glViewport"), 2u);
}

// Clears reach GL as they are asked for, the frame start's at once (a suite of its own
// for its label).
using GLES30ClearsReachGL = GLES30Device;

TEST_F(GLES30ClearsReachGL, AFrameWithoutCamerasIsBlack)
{
    const float white[4] = {1, 1, 1, 1};
    m_Device->Clear(kClearColor, white, 1.0f, 0);
    // A mask and a scissor left from the last frame do not keep the clear out.
    BlendStateDesc noColor;
    // A colour mask of 0, a scissor of one pixel and an 8 x 8 viewport are all left standing. Had
    // the mask or the scissor limited the clear, the pixel at (40, 40) would still be white after
    // BeginFrame.
    noColor.renderTargetWriteMask = 0;
    m_Device->SetBlendState(m_Device->CreateBlendState(noColor), 0.0f);
    m_Device->SetScissorRect(0, 0, 1, 1);
    m_Device->SetViewport(0, 0, 8, 8);
    m_Device->BeginFrame();
    EXPECT_TRUE(m_Device->IsInsideFrame());
    // The frame start clears at once.
    EXPECT_EQ(At(40, 40), (Pixel{0, 0, 0, 255}));
    // GL answers with x, y, width and height, so element 2 is the width. The frame's clear must
    // leave the viewport and the scissor test as the caller had them.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 8) << "the stored viewport comes back";
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // EndFrame moves the pool's frame counter on by exactly one. The count is read before the call
    // because the pool is a global whose start value depends on what ran earlier.
    const uint32_t frame = DataBufferPoolGLES30::GetPool().GetFrame();
    m_Device->EndFrame();
    EXPECT_FALSE(m_Device->IsInsideFrame());
    EXPECT_EQ(DataBufferPoolGLES30::GetPool().GetFrame(), frame + 1);
}

// The frame start's clear on its own (a suite of its own for its label).
class GLES30FrameStart : public GLES30Device
{
};

// The frame start's black clear of the back buffer is made at once, whatever the frame
// does next, and every clear of the frame reaches GL. The last frame leaves white,
// depth 0 and stencil 7 behind.
TEST_F(GLES30FrameStart, TheBlackClearIsMadeAtOnceAndEveryClearIsIssued)
{
    // The loop at the end makes a dirty back buffer, runs one case between BeginFrame and EndFrame
    // and checks calls, colour, depth and stencil. White is the colour of the previous frame and
    // is used in the cases for offscreen clears alone, so white on the back buffer means the black
    // clear was lost.
    const float white[4] = {1, 1, 1, 1};
    const float red[4] = {1, 0, 0, 1};
    const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};
    RenderSurfaceHandle offscreen =
        m_Device->CreateRenderColorSurface(0, kSize, kSize, 1, 0, kTexDim2D, static_cast<RenderTextureFormat>(0), 0);
    ASSERT_NE(offscreen, nullptr);
    // SetRenderTargets takes an array of colour handles, so the handle is put in a local first.
    // The handle is asked for at the time of the call, not when the lambda is made.
    auto toBackBuffer = [&] {
        RenderSurfaceHandle color = m_Device->GetBackBufferColorSurface();
        m_Device->SetRenderTargets(1, &color, m_Device->GetBackBufferDepthSurface(), 0, static_cast<CubemapFace>(-1));
    };
    // The render texture is bound without depth, which is enough for the colour clears and
    // read-backs made on it.
    auto toOffscreen = [&] { m_Device->SetRenderTargets(1, &offscreen, nullptr, 0, static_cast<CubemapFace>(-1)); };

    // The expected number of clears includes the frame start's own, so 1 means the case added none
    // and 2 means its clear was sent as well. The functions capture locals of the test by
    // reference and may not outlive it.
    struct Case
    {
        const char* name;
        std::function<void()> first; // the frame's operations
        size_t clears;               // glClear calls in the frame
        Pixel centre;                // the back buffer at (40, 40) after the frame
        Pixel corner;                // and at (4, 4)
    };
    const Case cases[] = {
        {"a clear of everything", [&] { m_Device->Clear(kClearAll, red, 1.0f, 0); }, 2, kRed, kRed},
        {"a camera's clear, its scissor over the whole target",
         [&] {
             // A scissor as large as the target limits nothing, yet it is on; the clear must be
             // sent and cover both probe points just like one without a scissor.
             m_Device->SetScissorRect(0, 0, kSize, kSize);
             m_Device->Clear(kClearAll, red, 1.0f, 0);
             m_Device->DisableScissor();
         },
         2, kRed, kRed},
        {"a clear of everything under a blend state that writes no colour",
         [&] {
             // The clear has to reach the colour buffer in spite of a write mask of 0: a mask
             // belongs to draws, and the expected red shows that Clear opens it.
             BlendStateDesc noColor;
             noColor.renderTargetWriteMask = 0;
             m_Device->SetBlendState(m_Device->CreateBlendState(noColor), 0.0f);
             m_Device->Clear(kClearAll, red, 1.0f, 0);
         },
         2, kRed, kRed},
        {"a scissored clear",
         [&] {
             // The corner probe at (4, 4) lies inside the 16 x 16 rectangle and turns red, while
             // (40, 40) keeps the black of the frame start.
             m_Device->SetScissorRect(0, 0, 16, 16);
             m_Device->Clear(kClearAll, red, 1.0f, 0);
             m_Device->DisableScissor();
         },
         2, kBlack, kRed},
        {"a clear of colour only", [&] { m_Device->Clear(kClearColor, red, 1.0f, 0); }, 2, kRed, kRed},
        {"a clear of colour and depth", [&] { m_Device->Clear(kClearColor | kClearDepth, red, 1.0f, 0); }, 2, kRed,
         kRed},
        {"a draw into a corner",
         [&] {
             // The quad fills the small viewport, so green reaches (4, 4) but not (40, 40). The
             // viewport is widened again because the check quad after the frame has to cover both.
             m_Device->SetViewport(0, 0, 16, 16);
             ColouredQuad(0.0f, 0, 1);
             m_Device->SetViewport(0, 0, kSize, kSize);
         },
         1, kBlack, kGreen},
        // The clear made in front of a draw leaves the draw's own masks as they were.
        {"a draw that tests depth and writes none",
         [&] {
             // The quad lies at depth 0.25, which is less than the cleared 1, so it shows. As it
             // writes no depth, the buffer still holds 1 for the check after the frame.
             DepthStateDesc depth;
             depth.depthFunc = kFuncLess;
             depth.depthWrite = 0;
             m_Device->SetDepthState(m_Device->CreateDepthState(depth));
             ColouredQuad(-0.5f, 1, 0);
         },
         1, kRed, kRed},
        {"a draw writing green only",
         [&] {
             // A mask of 4 lets green through alone. The quad's colour (1, 1, 0, 1) over opaque
             // black therefore reads (0, 255, 0, 255): red is masked out and the alpha of 255 is
             // the one the black clear left.
             BlendStateDesc greenOnly;
             greenOnly.renderTargetWriteMask = 4;
             m_Device->SetBlendState(m_Device->CreateBlendState(greenOnly), 0.0f);
             ColouredQuad(0.0f, 1, 1);
         },
         1, kGreen, kGreen},
        {"a read-back",
         [&] {
             // Reads through the device while the frame is still open, so a clear that had been
             // put off until later would show up as white here.
             uint8_t rgba[4] = {};
             EXPECT_TRUE(m_Device->ReadPixels(40, 40, 1, 1, rgba));
             EXPECT_EQ((Pixel{rgba[0], rgba[1], rgba[2], rgba[3]}), kBlack) << "read after the clear";
         },
         1, kBlack, kBlack},
        {"a grab into a render texture",
         [&] {
             // Copies the back buffer into the render texture and then reads the texture, so the
             // pixel tells what the back buffer held at the time of the copy. The back buffer is
             // bound again before the frame ends.
             m_Device->GrabIntoRenderTexture(offscreen, nullptr, 0, 0, kSize, kSize);
             toOffscreen();
             uint8_t rgba[4] = {};
             EXPECT_TRUE(m_Device->ReadPixels(40, 40, 1, 1, rgba));
             EXPECT_EQ((Pixel{rgba[0], rgba[1], rgba[2], rgba[3]}), kBlack) << "copied after the clear";
             toBackBuffer();
         },
         1, kBlack, kBlack},
        {"a discard of the back buffer's colour",
         [&] {
             RenderSurfaceHandle color = m_Device->GetBackBufferColorSurface();
             m_Device->DiscardContents(color);
             m_Device->Clear(kClearDepth | kClearStencil, red, 1.0f, 0);
         },
         2, kBlack, kBlack},
        {"a render texture first, then a clear of everything",
         [&] {
             // Three clears are expected: the frame start's, the white one of the render texture
             // and the red one of the back buffer. Turning to another target in between must not
             // drop or merge any of them.
             toOffscreen();
             m_Device->Clear(kClearColor, white, 1.0f, 0);
             toBackBuffer();
             m_Device->Clear(kClearAll, red, 1.0f, 0);
         },
         3, kRed, kRed},
        {"only a render texture", [&] {
             // The frame ends with the render texture still bound. The back buffer must hold the
             // frame start's black although the frame did not touch it itself.
             toOffscreen();
             m_Device->Clear(kClearColor, white, 1.0f, 0);
         },
         2, kBlack, kBlack},
        {"outside GL code", [&] {
             // Raw GL between the two plugin calls, as code outside the device would issue it. The
             // expected count of 1 is the frame start's: the glClear made directly here is not
             // among the calls counted. The target is set again afterwards because such code may
             // leave any state behind.
             m_Device->BeginPluginRendering();
             glEnable(GL_SCISSOR_TEST);
             glScissor(0, 0, 16, 16);
             glClearColor(0, 1, 0, 1);
             glClear(GL_COLOR_BUFFER_BIT);
             glDisable(GL_SCISSOR_TEST);
             m_Device->EndPluginRendering();
             toBackBuffer();
         },
         1, kBlack, kGreen},
        {"a present inside the frame", [&] { m_Device->PresentFrame(); }, 1, kBlack, kBlack},
        {"nothing", [] {}, 1, kBlack, kBlack},
    };
    // The cases share one device and run in turn, so each pass first puts target, viewport,
    // scissor and blend state back before dirtying the buffers.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The last frame: white, depth 0, stencil 7 everywhere.
        toBackBuffer();
        m_Device->SetViewport(0, 0, kSize, kSize);
        m_Device->DisableScissor();
        m_Device->SetBlendState(m_Device->CreateBlendState(BlendStateDesc()), 0.0f);
        // Depth 0 and stencil 7 are chosen to be caught later: if either survived the frame start,
        // the quad at depth 0.9 would fail its less-than test or its test for stencil 0.
        m_Device->Clear(kClearAll, white, 0.0f, 7);
        {
            // The counter lives in this block, so the clears of the preparation and of the checks
            // below are not in its count.
            GLCallCounter calls;
            m_Device->BeginFrame();
            EXPECT_EQ(calls.Count("glClear"), 1u) << "the frame start clears at once";
            // Changes the read binding alone, without the device. The draw binding stays as
            // BeginFrame left it, so the case that follows draws where it would have drawn without
            // this check.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Back.framebuffer);
            EXPECT_EQ(At(40, 40), kBlack);
            EXPECT_EQ(At(4, 4), kBlack);
            c.first();
            m_Device->EndFrame();
            // Counted after EndFrame, so a clear sent as late as the end of the frame would still
            // be noticed.
            EXPECT_EQ(calls.Count("glClear"), c.clears);
        }
        // Some cases end on the render texture. Both the device's target and GL's read binding are
        // brought back to the back buffer before the pixels are compared.
        toBackBuffer();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Back.framebuffer);
        EXPECT_EQ(At(40, 40), c.centre);
        EXPECT_EQ(At(4, 4), c.corner);
        EXPECT_NE(At(40, 40), kWhite);
        // Depth 1 and stencil 0 under the frame: a quad at depth 0.9 passes a less-than
        // test (one the device never leaves off) and an equal-to-0 stencil test.
        DepthStateDesc depth;
        // Depth is tested but not written, so the check quad leaves the depth values alone.
        depth.depthFunc = kFuncLess;
        depth.depthWrite = 0;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        StencilStateDesc stencil;
        stencil.stencilEnable = 1;
        // The stencil reference is the second argument of SetStencilState, here 0. With the equal
        // function a fragment passes where the stencil holds 0 and fails where the old 7 remains.
        stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncEqual;
        m_Device->SetStencilState(m_Device->CreateStencilState(stencil), 0);
        ColouredQuad(0.8f, 0, 1);
        EXPECT_EQ(At(40, 40), kGreen) << "depth 1 and stencil 0 under the frame";
        // Switches the stencil test off again; left on, it would decide which pixels the next
        // case's draws can reach.
        m_Device->SetStencilState(m_Device->CreateStencilState(StencilStateDesc()), 0);
    }
    // Goes back through the device that created it, so that the device can drop the framebuffers
    // using it before the surface is freed.
    m_Device->DestroyRenderSurface(offscreen);
}

// A frame the shell does not draw (GfxShellHooks::drawsFrame) drops only its clears and
// draws of the back buffer: a render texture is drawn as ever, a read of the back buffer
// is reported, and the next drawn frame starts from its black clear.
namespace undrawn
{
// State for the two shell hooks below. The hooks are lambdas without captures, so what they read
// and count has to live outside the test function.
bool g_Draws = true;
int g_Reads = 0;
}

TEST_F(GLES30FrameStart, AFrameThatIsNotDrawnLeavesOnlyTheBackBufferAlone)
{
    // A copy of the hooks for the last line of the test; the fixture does not restore hooks
    // itself.
    const GfxShellHooks saved = GetGfxShellHooks();
    GetGfxShellHooks().drawsFrame = [] { return undrawn::g_Draws; };
    GetGfxShellHooks().undrawnFrameRead = [] { ++undrawn::g_Reads; };
    // Set here and not left to the initial value, because the counter is global and keeps its
    // count when the test is repeated in one process.
    undrawn::g_Reads = 0;
    const float white[4] = {1, 1, 1, 1};
    const float red[4] = {1, 0, 0, 1};
    const Pixel kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};
    RenderSurfaceHandle offscreen =
        m_Device->CreateRenderColorSurface(0, kSize, kSize, 1, 0, kTexDim2D, static_cast<RenderTextureFormat>(0), 0);
    ASSERT_NE(offscreen, nullptr);
    auto toBackBuffer = [&] {
        RenderSurfaceHandle color = m_Device->GetBackBufferColorSurface();
        m_Device->SetRenderTargets(1, &color, m_Device->GetBackBufferDepthSurface(), 0, static_cast<CubemapFace>(-1));
        m_Device->SetViewport(0, 0, kSize, kSize);
    };
    auto toOffscreen = [&] {
        m_Device->SetRenderTargets(1, &offscreen, nullptr, 0, static_cast<CubemapFace>(-1));
        m_Device->SetViewport(0, 0, kSize, kSize);
    };
    // The last frame left white.
    toBackBuffer();
    m_Device->DisableScissor();
    m_Device->SetBlendState(m_Device->CreateBlendState(BlendStateDesc()), 0.0f);
    m_Device->Clear(kClearAll, white, 1.0f, 0);

    // The hook is asked when a frame begins: changing the flag alone does nothing until
    // BeginFrame, which then closes the gate.
    undrawn::g_Draws = false;
    m_Device->BeginFrame();
    EXPECT_TRUE(GlesFrameGateClosed());
    toBackBuffer();
    // Red clear and green quad are aimed at the back buffer and both must vanish. Had either got
    // through, the later check for white would find its colour.
    m_Device->Clear(kClearAll, red, 1.0f, 0);
    ColouredQuad(0.5f, 0, 1);
    // The same clear and quad on a render texture must work in full while the gate is closed: what
    // is drawn there may be used by later frames.
    toOffscreen();
    m_Device->Clear(kClearColor, red, 1.0f, 0);
    ColouredQuad(0.5f, 0, 1);
    uint8_t rgba[4] = {};
    ASSERT_TRUE(m_Device->ReadPixels(40, 40, 1, 1, rgba));
    EXPECT_EQ((Pixel{rgba[0], rgba[1], rgba[2], rgba[3]}), kGreen) << "the render texture is drawn";
    EXPECT_EQ(undrawn::g_Reads, 0) << "a read of a render texture is no read of the frame";
    toBackBuffer();
    // The back buffer holds nothing new in such a frame, so a read of it raises the
    // undrawnFrameRead hook once. The pixel is not checked, as the call is made for the report
    // alone.
    m_Device->ReadPixels(40, 40, 1, 1, rgba);
    EXPECT_EQ(undrawn::g_Reads, 1);
    m_Device->EndFrame();
    m_Device->PresentFrame();
    // Read directly through GL and outside the device's ReadPixels, so the check adds nothing to
    // the count of reported reads.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Back.framebuffer);
    EXPECT_EQ(At(40, 40), kWhite) << "nothing reached the back buffer";
    EXPECT_EQ(At(4, 4), kWhite);

    // From here on frames are drawn again. The frame below does nothing between begin and end, so
    // the black found afterwards can only be the frame start's clear.
    undrawn::g_Draws = true;
    m_Device->BeginFrame();
    EXPECT_FALSE(GlesFrameGateClosed());
    m_Device->EndFrame();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Back.framebuffer);
    EXPECT_EQ(At(40, 40), kBlack) << "a drawn frame starts from black";
    // Drawing to the back buffer works again once the gate is open, even after the frame has
    // ended. The count of reads is unchanged, as a drawn frame reports none.
    toBackBuffer();
    ColouredQuad(0.5f, 0, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Back.framebuffer);
    EXPECT_EQ(At(40, 40), kGreen);
    EXPECT_EQ(undrawn::g_Reads, 1);
    m_Device->DestroyRenderSurface(offscreen);
    GetGfxShellHooks() = saved;
}

TEST_F(GLES30FrameStart, WithoutABackBufferABoundRenderTextureIsLeftAlone)
{
    // No back buffer registered: the frame start clears the window's framebuffer only
    // (none on a surfaceless context), never a render texture the last frame left bound.
    m_Back.Destroy();
    // Makes a white 8 x 8 render texture with plain GL calls, so the device knows nothing of it.
    // This is the state in which a frame may begin when no back buffer was handed over.
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The calls above changed bindings and the clear colour without the device, so its shadows are
    // thrown away before it acts on them.
    m_Device->InvalidateState();
    m_Device->BeginFrame();
    // BeginFrame may bind framebuffer 0 for its clear, but has to bring back the binding it found.
    // The white pixel then shows that the clear did not land in the texture.
    EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer)) << "the binding comes back";
    EXPECT_EQ(At(3, 3), (Pixel{255, 255, 255, 255})) << "the render texture was cleared";
    m_Device->EndFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    // On a surfaceless context framebuffer 0 is not complete, so clearing it can raise a GL error.
    // glGetError hands out one error at a time; the loop empties them so that a later check for
    // errors does not find this one.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // TearDown destroys the back buffer whenever there is a device, so one has to exist again by
    // then.
    m_Back.Create();
}

// ---------------------------------------------------------------------------
// State objects and shadows

TEST_F(GLES30Device, StateObjectsCallGLOnlyOnChange)
{
    // Each block counts calls over one change of state. The rule is that a state object sends what
    // differs from the shadow, and that the same object set again sends nothing.
    GLCallCounter calls;
    BlendStateDesc off;
    off.blendOp = kBlendOpSub; // ignored while blending is off
    m_Device->SetBlendState(m_Device->CreateBlendState(off), 0.0f);
    EXPECT_EQ(calls.Count("glBlendFuncSeparate"), 0u);
    EXPECT_EQ(calls.Count("glBlendEquationSeparate"), 0u);
    EXPECT_EQ(calls.Count("glDisable"), 1u);
    // Equal descriptions yield the same object, so the device can tell an unchanged state by
    // comparing pointers, and state objects need not be stored by callers.
    EXPECT_EQ(m_Device->CreateBlendState(off), m_Device->CreateBlendState(off));
    calls.Reset();
    m_Device->SetBlendState(m_Device->CreateBlendState(off), 0.0f);
    EXPECT_EQ(calls.Count(), 0u);
    // Mesa has no QCOM alpha test: no call, but the shadows follow.
    BlendStateDesc alpha;
    alpha.alphaTest = kFuncGreater;
    m_Device->SetBlendState(m_Device->CreateBlendState(alpha), 0.25f);
    EXPECT_EQ(calls.Count(), 0u);
    EXPECT_EQ(m_Device->GetState().alphaFunc, kFuncGreater);
    EXPECT_EQ(m_Device->GetState().alphaValue, 0.25f);

    calls.Reset();
    // Two disables go out, for culling and for polygon offset, and the offset values are sent
    // once. The shadow starts out unknown, so even values that match GL's defaults are sent the
    // first time.
    RasterStateDesc flat;
    flat.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(flat));
    EXPECT_EQ(calls.Count("glPolygonOffset"), 1u);
    EXPECT_EQ(calls.Count("glDisable"), 2u); // culling and polygon offset
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    calls.Reset();
    m_Device->SetRasterState(m_Device->CreateRasterState(flat));
    EXPECT_EQ(calls.Count(), 0u);
    RasterStateDesc biased = flat;
    // A bias of 2 reaches GL as 2.0 units. It differs from the flat state in this field alone, so
    // the object is a new one and the offset is sent again.
    biased.depthBias = 2;
    m_Device->SetRasterState(m_Device->CreateRasterState(biased));
    EXPECT_EQ(calls.Count("glPolygonOffset"), 1u);
    GLfloat units = 0;
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(units, 2.0f);

    calls.Reset();
    DepthStateDesc depth;
    // Asked of GL directly and not of the shadow, so this shows the function and the enable really
    // arrived.
    depth.depthFunc = kFuncLEqual;
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    StencilStateDesc stencil;
    stencil.stencilEnable = 1;
    const DeviceStencilState* stencilState = m_Device->CreateStencilState(stencil);
    m_Device->SetStencilState(stencilState, 3);
    // Front and back faces are set separately, hence two calls for one state.
    EXPECT_EQ(calls.Count("glStencilFuncSeparate"), 2u);
    // Null makes the device forget the current stencil state. The counter is reset after it, so
    // the two calls below belong to setting the old state anew.
    m_Device->SetStencilState(nullptr, 3);
    calls.Reset();
    m_Device->SetStencilState(stencilState, 3);
    EXPECT_EQ(calls.Count("glStencilFuncSeparate"), 2u) << "a state after null applies fully";
}

// A less-or-equal test that cannot fail (depth cleared to 1 over the whole target,
// nothing written since) is left off for a draw that writes no depth; the picture is the
// one the test would give.
struct DepthSkipCase
{
    // Shown as the trace of a failing case; it is the only field without influence on the drawing.
    const char* name;
    float clearDepth;
    bool cornerClearedToOne; // a scissored clear to 1 of the lower-left 16 x 16 after the whole clear
    bool writtenBefore;      // a depth-writing quad at z -0.5 (depth 0.25) drawn first
    int func;
    bool writes;
    bool drawnInCentre;      // the red quad at z 0.8 (depth 0.9) shows at (32, 32)
    bool drawnInCorner;      // ... and at (4, 4)
    bool testLeftOff;        // GL's depth test is off after the draw
};

TEST_F(GLES30Device, ADepthTestThatCannotFailIsLeftOffAndThePictureStaysTheSame)
{
    // The red quad lies at depth 0.9. Against 1 it passes less-or-equal, always and less, but less
    // keeps its test because a fragment at depth 1 would fail it. Against 0.5 or the written 0.25
    // it is hidden, so the test must stay on. With the corner alone cleared to 1 nothing is known
    // about the whole target, and the test stays on too.
    const DepthSkipCase cases[] = {
        {"cleared to 1, less-equal", 1.0f, false, false, kFuncLEqual, false, true, true, true},
        {"cleared to 1, always", 1.0f, false, false, kFuncAlways, false, true, true, true},
        {"cleared to 1, less", 1.0f, false, false, kFuncLess, false, true, true, false},
        {"cleared to 1, greater", 1.0f, false, false, kFuncGreater, false, false, false, false},
        {"cleared to 1, writing depth", 1.0f, false, false, kFuncLEqual, true, true, true, false},
        {"cleared to 0.5", 0.5f, false, false, kFuncLEqual, false, false, false, false},
        {"a corner cleared to 1", 0.5f, true, false, kFuncLEqual, false, false, true, false},
        {"depth written before", 1.0f, false, true, kFuncLEqual, false, false, false, false},
    };
    for (const DepthSkipCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float black[4] = {0, 0, 0, 1};
        // The whole-target clear must not be cut by a scissor, since a clear of a part does not
        // tell the device the depth everywhere.
        m_Device->DisableScissor();
        m_Device->Clear(kClearAll, black, c.clearDepth, 0);
        if (c.cornerClearedToOne)
        {
            // Depth is now 1 in the corner and still 0.5 elsewhere, so the quad at 0.9 shows at
            // (4, 4) and not at (32, 32).
            m_Device->SetScissorRect(0, 0, 16, 16);
            m_Device->Clear(kClearDepth, black, 1.0f, 0);
            m_Device->DisableScissor();
        }
        DepthStateDesc state;
        if (c.writtenBefore)
        {
            // Puts 0.25 into the whole depth buffer with a green quad. Its red channel is 0, so it
            // cannot be taken for the red quad in the checks below.
            state.depthFunc = kFuncLEqual;
            state.depthWrite = 1;
            m_Device->SetDepthState(m_Device->CreateDepthState(state));
            ColouredQuad(-0.5f, 0, 1);
        }
        // The description is reused with new values. That is harmless to the state object made
        // from it before, since a changed description leads to a different object.
        state.depthFunc = c.func;
        state.depthWrite = c.writes ? 1 : 0;
        m_Device->SetDepthState(m_Device->CreateDepthState(state));
        ColouredQuad(0.8f, 1, 0);
        // The red channel is enough to tell whether the quad shows: both the black background and
        // the earlier green quad have 0 there.
        EXPECT_EQ(At(32, 32)[0] == 255, c.drawnInCentre);
        EXPECT_EQ(At(4, 4)[0] == 255, c.drawnInCorner);
        // Asked after the draw, because it is the draw that decides whether the test is needed;
        // SetDepthState by itself cannot know what the depth buffer holds then.
        EXPECT_EQ(!glIsEnabled(GL_DEPTH_TEST), c.testLeftOff);
        // A second quad behind the first shows only where the first wrote no depth.
        if (c.writes)
        {
            // This black quad lies at (0.9 + 1) / 2 = 0.95, behind the 0.9 just written. If the
            // first quad's depth had been lost, it would pass against 1 and wipe out the red.
            ColouredQuad(0.9f, 0, 0);
            EXPECT_EQ(At(32, 32)[0], 255) << "hidden behind the written depth";
        }
    }
}

// A depth (and stencil) clear reaches GL and the frame statistics even when the buffer
// already holds it over the whole target (the whole-target clear to 1 and 0, nothing
// written since); the picture is what the clears give.
struct CleanClearCase
{
    // Each case clears everything, draws once, clears a second time and then probes with a red
    // quad at depth 0.9. The fields say what happens in between and how the second clear is made.
    const char* name;
    uint32_t firstFlags; // the whole-target clear that starts the case (depth 1, stencil 0)
    bool writeDepth;     // a quad writing depth at z -0.5 (depth 0.25) before the second clear
    bool drawStencil;    // a quad with the stencil test on, replacing with 1, before it
    uint32_t flags;      // the second clear
    float depth;
    int scissor;         // the second clear's scissor: 0 off, 1 the lower-left 16 x 16, 2 the whole target
    bool firstUnknown;   // the first clear right after InvalidateState (GL's scissor unknown)
    bool visible;        // a quad at depth 0.9, tested less-or-equal and for stencil 0, shows after it
};

TEST_F(GLES30ClearsReachGL, AClearOfDepthThatIsAlreadyClearIsIssuedAndThePictureStaysTheSame)
{
    // Two cases hide the probe. After a stencil draw with depth alone cleared, the stencil still
    // holds 1 and fails the test for 0; after a clear to 0.5, the probe at 0.9 lies behind. In the
    // scissored case the centre is outside the rectangle but was already at depth 1, so the probe
    // shows there.
    const CleanClearCase cases[] = {
        {"after an interface drawn without depth", kClearAll, false, false, kClearDepth | kClearStencil, 1.0f, 0,
         false, true},
        {"a camera's clear: scissored to the whole target", kClearAll, false, false, kClearDepth | kClearStencil,
         1.0f, 2, false, true},
        {"depth alone", kClearAll, false, false, kClearDepth, 1.0f, 0, false, true},
        {"with colour: only the colour", kClearAll, false, false, kClearAll, 1.0f, 0, false, true},
        {"after depth was written", kClearAll, true, false, kClearDepth | kClearStencil, 1.0f, 0, false, true},
        {"after a stencil draw", kClearAll, false, true, kClearDepth | kClearStencil, 1.0f, 0, false, true},
        {"after a stencil draw, depth alone", kClearAll, false, true, kClearDepth, 1.0f, 0, false, false},
        {"stencil not cleared first", kClearColor | kClearDepth, false, false, kClearDepth | kClearStencil, 1.0f, 0,
         false, true},
        {"to another depth", kClearAll, false, false, kClearDepth, 0.5f, 0, false, false},
        {"a scissored part", kClearAll, false, false, kClearDepth, 1.0f, 1, false, true},
        {"the first clear with the scissor unknown", kClearAll, false, false, kClearDepth, 1.0f, 0, true, true},
    };
    const float black[4] = {0, 0, 0, 1};
    for (const CleanClearCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Null drops whatever stencil state the previous case left, so the state set further down
        // is sent in full.
        m_Device->SetStencilState(nullptr, 0);
        m_Device->DisableScissor();
        // Comes after DisableScissor on purpose: the shadow of the scissor is then unknown at the
        // first clear, although GL's scissor is in fact off.
        if (c.firstUnknown)
            m_Device->InvalidateState();
        m_Device->Clear(c.firstFlags, black, 1.0f, 0);
        // Makes the scissor known again before the draws; in the other cases the scissor is off
        // already.
        m_Device->DisableScissor();
        DepthStateDesc state;
        state.depthFunc = kFuncLEqual;
        state.depthWrite = c.writeDepth ? 1 : 0;
        m_Device->SetDepthState(m_Device->CreateDepthState(state));
        if (c.drawStencil)
        {
            StencilStateDesc stencil;
            stencil.stencilEnable = 1;
            // Replace writes the reference value given below, 1, wherever the quad passes. The
            // quad covers the target, so afterwards the stencil is 1 everywhere.
            stencil.stencilPassOpFront = stencil.stencilPassOpBack = kStencilOpReplace;
            m_Device->SetStencilState(m_Device->CreateStencilState(stencil), 1);
        }
        // Drawn in every case; the case decides whether it writes its depth of 0.25 and whether it
        // marks the stencil. Its green has no blue, which keeps the colour check after the second
        // clear clear-cut.
        ColouredQuad(-0.5f, 0, 1);
        StencilStateDesc off;
        // The test is switched off before the second clear, so that clear is made under the same
        // stencil state whether or not the case drew into the stencil.
        m_Device->SetStencilState(m_Device->CreateStencilState(off), 0);

        // Scissor 1 gives a 16 x 16 rectangle and scissor 2 one of 64 x 64; with 0 none is set.
        if (c.scissor)
            m_Device->SetScissorRect(0, 0, c.scissor == 1 ? 16 : kSize, c.scissor == 1 ? 16 : kSize);
        // The statistics run on through all cases, so the difference is compared and not the
        // total.
        const int clearsBefore = m_Device->GetFrameStats().fills.clears;
        uint32_t sent = 0;
        {
            // The block ends the counting right after the clear, before the probe quad sends calls
            // of its own.
            GLCallCounter calls;
            const float blue[4] = {0, 0, 1, 1};
            m_Device->Clear(c.flags, blue, c.depth, 0);
            sent = static_cast<uint32_t>(calls.Count("glClear"));
        }
        m_Device->DisableScissor();
        const bool colour = (c.flags & kClearColor) != 0;
        // One glClear and one counted clear, no matter whether the buffers already held the
        // values. A device that skipped clears as superfluous would give 0 here.
        EXPECT_EQ(sent, 1u);
        EXPECT_EQ(m_Device->GetFrameStats().fills.clears - clearsBefore, 1);
        if (colour)
        {
            EXPECT_EQ(At(32, 32)[2], 255) << "the colour is still cleared";
        }

        // A quad at depth 0.9 tested less-or-equal shows wherever depth is back at 1, and
        // a stencil test for 0 passes wherever the stencil was cleared.
        state.depthWrite = 0;
        m_Device->SetDepthState(m_Device->CreateDepthState(state));
        StencilStateDesc zero;
        zero.stencilEnable = 1;
        zero.stencilFuncFront = zero.stencilFuncBack = kFuncEqual;
        // The reference is 0 with the equal function, so the probe shows where both the depth and
        // the stencil allow it.
        m_Device->SetStencilState(m_Device->CreateStencilState(zero), 0);
        ColouredQuad(0.8f, 1, 0);
        m_Device->SetStencilState(m_Device->CreateStencilState(off), 0);
        EXPECT_EQ(At(32, 32)[0] == 255, c.visible);
        // Depth known at 1 everywhere after a whole clear to 1: the
        // less-or-equal test of that quad was left off.
        EXPECT_EQ(!glIsEnabled(GL_DEPTH_TEST), c.depth == 1.0f && c.scissor != 1);
    }
}

// A depth-and-stencil clear is sent whatever came before it: nothing, or a stencil-only
// clear to another value, whole or in part.
TEST_F(GLES30ClearsReachGL, AClearAfterAStencilOnlyClearIsSent)
{
    const float black[4] = {0, 0, 0, 1};
    // Brings the buffers to a known clean state, runs what the caller puts in between and returns
    // how many glClear calls the final clear made. The counter is opened after the middle step, so
    // clears made there are not in the result.
    auto sentClears = [&](const std::function<void()>& between) {
        m_Device->SetStencilState(nullptr, 0);
        m_Device->DisableScissor();
        m_Device->Clear(kClearAll, black, 1.0f, 0);
        between();
        GLCallCounter calls;
        m_Device->Clear(kClearDepth | kClearStencil, black, 1.0f, 0);
        return calls.Count("glClear");
    };
    // The middle steps are nothing, a whole stencil clear to 1, and two clears of the 16 x 16
    // corner to 0 and then 1. The final clear must be sent exactly once after each of them.
    EXPECT_EQ(sentClears([] {}), 1) << "nothing between: a clear of clean buffers is sent too";
    EXPECT_EQ(sentClears([&] { m_Device->Clear(kClearStencil, black, 1.0f, 1); }), 1);
    EXPECT_EQ(sentClears([&] {
                  m_Device->SetScissorRect(0, 0, 16, 16);
                  m_Device->Clear(kClearStencil, black, 1.0f, 0);
                  m_Device->DisableScissor();
                  m_Device->SetScissorRect(0, 0, 16, 16);
                  m_Device->Clear(kClearStencil, black, 1.0f, 1);
                  m_Device->DisableScissor();
              }),
              1);
}

// The capabilities the OpenGL ES 2 device works around do not change this device's
// state calls: a zero colour mask is sent as it is, min and max equations always, and
// the scissor test is enabled before its rectangle is sent.
TEST_F(GLES30Device, StateCallsIgnoreTheOpenGLES2Workarounds)
{
    // References into the global capabilities, so the assignments below are what the device sees.
    // The shared caps are not restored by the fixture, hence the saved values.
    GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedEmulate = gles.emulateZeroColorMask;
    const bool savedMinMax = caps.hasBlendMinMax;
    gles.emulateZeroColorMask = true;
    caps.hasBlendMinMax = false;

    BlendStateDesc desc;
    // The maximum equation is set together with a mask of 0. The device must pass both on although
    // the capabilities now claim that neither works.
    desc.srcBlend = kBlendOne;
    desc.dstBlend = kBlendOne;
    desc.blendOp = kBlendOpMax;
    desc.renderTargetWriteMask = 0;
    m_Device->SetBlendState(m_Device->CreateBlendState(desc), 0.0f);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (GLboolean channel : mask)
        EXPECT_EQ(channel, GL_FALSE);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(GetInt(GL_BLEND_EQUATION_RGB), GL_MAX);

    // Switches the scissor test off and opens the counter afterwards, so that the enable has to be
    // sent again and is the first name recorded.
    m_Device->DisableScissor();
    GLCallCounter calls;
    m_Device->SetScissorRect(1, 2, 3, 4);
    // Names gives the calls in the order they were made, so this checks the order and also that
    // nothing else was sent.
    EXPECT_EQ(calls.Names(), (std::vector<std::string>{"glEnable", "glScissor"}));

    gles.emulateZeroColorMask = savedEmulate;
    caps.hasBlendMinMax = savedMinMax;
}

TEST_F(GLES30Device, FrontFaceFollowsBothFlips)
{
    // Clockwise is the front face with no flip. One flip turns it to counter-clockwise and the
    // second turns it back, so the two inputs combine like an exclusive or.
    m_Device->InvalidateState();
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CW);
    m_Device->SetUserBackfaceMode(true);
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CCW);
    m_Device->SetNormalizationBackface(1, true);
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(m_Device->GetState().normalization, 1);
}

TEST_F(GLES30Device, InvalidateStateKeepsTheAlphaBlendFactors)
{
    // InvalidateState sets the colour factors to -1, a value no GL factor has, and leaves the
    // alpha factors alone. The mismatch in the colour part is enough for the next state to send
    // the whole of glBlendFuncSeparate once.
    BlendStateDesc add;
    add.srcBlend = kBlendSrcAlpha;
    add.dstBlend = kBlendOneMinusSrcAlpha;
    add.srcBlendAlpha = kBlendOne;
    add.dstBlendAlpha = kBlendOne;
    m_Device->SetBlendState(m_Device->CreateBlendState(add), 0.0f);
    m_Device->InvalidateState();
    EXPECT_EQ(m_Device->GetState().srcBlend, -1);
    EXPECT_EQ(m_Device->GetState().srcBlendAlpha, GL_ONE);
    EXPECT_EQ(m_Device->GetState().dstBlendAlpha, GL_ONE);
    GLCallCounter calls;
    m_Device->SetBlendState(m_Device->CreateBlendState(add), 0.0f);
    EXPECT_EQ(calls.Count("glBlendFuncSeparate"), 1u);
}

// ---------------------------------------------------------------------------
// Textures

TEST_F(GLES30Device, SetTextureBindsOnlyRealTextures)
{
    // The engine's id and GL's texture name are separate numbers: the id exists from here on, the
    // name once the sampler settings have been set.
    const TextureID id = m_Device->CreateTextureID();
    m_Device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, true,
                               static_cast<TextureColorSpace>(0));
    // The native pointer is not an address but the GL name widened to pointer size, so it is cast
    // back by way of an integer.
    const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(m_Device->GetNativeTexturePointer(id)));
    ASSERT_NE(name, 0u);
    // The nearest filter with the mipmap flag set gives GL_NEAREST_MIPMAP_NEAREST; without the
    // flag it would be GL_NEAREST.
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_NEAREST_MIPMAP_NEAREST);
    // The sampler settings bind on unit 0 without adding a fixed-function stage; so does an upload.
    EXPECT_EQ(m_Device->GetState().usedUnits, 0);
    // One RGBA texel of four bytes is enough: the point is that uploading binds the texture
    // without raising the number of units used by fixed-function drawing.
    const uint8_t texel[4] = {1, 2, 3, 4};
    m_Device->UploadTexture2D(id, kTexDim2D, texel, 4, 1, 1, static_cast<TextureFormat>(4), 1, 0, 0,
                              static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
    EXPECT_EQ(m_Device->GetState().usedUnits, 0);

    // Forgets the bindings made so far, so the counts below start from units the device knows
    // nothing about.
    m_Device->InvalidateState();
    GLCallCounter calls;
    // Neither call may bind: the first names no usable dimension, the second an id for which no GL
    // texture exists yet. The bias keeps the large value that the reset gave it, which no real
    // bias equals.
    m_Device->SetTexture(kShaderFragment, 2, 2, id, kTexDimAny, 0.5f);
    m_Device->SetTexture(kShaderFragment, 2, 2, m_Device->CreateTextureID(), kTexDim2D, 0.5f);
    EXPECT_EQ(calls.Count("glBindTexture"), 0u);
    EXPECT_EQ(m_Device->GetState().textures[2].bias, 1000000.0f) << "no bind, no bias";
    m_Device->SetTexture(kShaderFragment, 2, 2, id, kTexDim2D, 0.5f);
    // The texture is on that unit already, so the whole call is passed over: no second bind, and
    // the bias stays at 0.5 instead of 0.75. Whoever needs another bias has to keep this in mind.
    m_Device->SetTexture(kShaderFragment, 2, 2, id, kTexDim2D, 0.75f);
    EXPECT_EQ(calls.Count("glBindTexture"), 1u);
    EXPECT_EQ(m_Device->GetState().textures[2].bias, 0.5f);
    // The highest unit used is 2, and the field holds a count: units 0 to 2 make 3.
    EXPECT_EQ(m_Device->GetState().usedUnits, 3);

    // Deleting the texture resets the unit, so binding it again reaches GL.
    m_Device->DeleteTexture(id);
    // Once deleted, the id no longer leads to a GL name, and the unit that held the texture is
    // marked as unknown with -1.
    EXPECT_EQ(m_Device->GetNativeTexturePointer(id), nullptr);
    EXPECT_EQ(m_Device->GetState().textures[2].texture, -1);
}

// ---------------------------------------------------------------------------
// Vertex buffers

struct ColoredVertex
{
    // Position takes 3 * 4 = 12 bytes and the colour 4, so a vertex has 16 bytes and the colour
    // starts at offset 12. The layout below and the tests that write vertices by hand rely on
    // these numbers.
    float x, y, z;
    uint8_t r, g, b, a;
};

VertexBufferData ColoredLayout(const std::vector<ColoredVertex>& vertices)
{
    // Describes the vertices without copying them: the returned data points into the vector, which
    // must stay alive and unchanged in size while the description is in use.
    VertexBufferData data;
    // Position: stream 0, offset 0, three floats. The colour on the next line starts at byte 12 of
    // the same stream and consists of four bytes.
    data.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    data.channels[kShaderChannelColor] = {0, 12, 2, 4};
    // The mask has to agree with the channels filled in above, as it says which of them this
    // stream carries.
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data.streams[0].stride = sizeof(ColoredVertex);
    data.data = reinterpret_cast<const uint8_t*>(vertices.data());
    data.dataSize = static_cast<int32_t>(vertices.size() * sizeof(ColoredVertex));
    data.vertexCount = static_cast<int32_t>(vertices.size());
    return data;
}

// Binds the two channels that ColoredLayout supplies, so the two helpers belong together; a
// channel added to one is needed in the other.
VertexChannelMap ColoredChannels()
{
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    channels.Bind(kShaderChannelColor, 2);
    return channels;
}

TEST_F(GLES30Device, ColouredQuadsThroughAVertexBuffer)
{
    // Left half red, right half green, as two quads of four vertices.
    const std::vector<ColoredVertex> vertices = {
        {-1, -1, 0, 255, 0, 0, 255}, {0, -1, 0, 255, 0, 0, 255}, {0, 1, 0, 255, 0, 0, 255}, {-1, 1, 0, 255, 0, 0, 255},
        {0, -1, 0, 0, 255, 0, 255},  {1, -1, 0, 0, 255, 0, 255}, {1, 1, 0, 0, 255, 0, 255},  {0, 1, 0, 0, 255, 0, 255},
    };
    // Four indices for each quad. The vector must outlive the draws: the buffer object reads quad
    // indices from client memory, as the check below shows.
    const std::vector<uint16_t> quads = {0, 1, 2, 3, 4, 5, 6, 7};
    VBO* vbo = m_Device->CreateVBO();
    // The device counts the buffers it has handed out; DeleteVBO at the end has to bring the count
    // back to 0.
    EXPECT_EQ(m_Device->GetVBOCount(), 1);
    vbo->UpdateVertexData(ColoredLayout(vertices));
    IndexBufferData indices;
    indices.indices = quads.data();
    indices.count = static_cast<int32_t>(quads.size());
    vbo->UpdateIndexData(indices);
    // Indices stay in client memory while vertices go into a GL buffer. GL ES has no quads, so the
    // device makes triangles from these indices when it draws.
    EXPECT_TRUE(vbo->UsesClientIndexData());
    EXPECT_FALSE(vbo->UsesClientVertexData());

    GLCallCounter calls;
    // The draw's time goes into the frame's draw-time total (host clock in real time here).
    const plat::Clock::Mode savedMode = plat::Clock::GetMode();
    // With the clock in real time the draw takes a measurable span, so the total is above 0. The
    // mode is global and is put back right after the draw, before any check.
    plat::Clock::SetMode(plat::Clock::Mode::Real);
    vbo->DrawVBO(ColoredChannels(), 0, 8, kPrimitiveQuads, 0, 8);
    plat::Clock::SetMode(savedMode);
    EXPECT_GT(m_Device->GetFrameStats().counters.GetDrawTimeTicks(), 0);
    ExpectNear(At(10, 32), {255, 0, 0, 255}, 1);
    ExpectNear(At(54, 32), {0, 255, 0, 255}, 1);
    // Two quads count as one draw call and 2 * 2 = 4 triangles, and they reach GL as a single
    // indexed draw.
    EXPECT_EQ(m_Device->GetFrameStats().counters.drawCalls, 1);
    EXPECT_EQ(m_Device->GetFrameStats().counters.triangles, 4);
    EXPECT_EQ(calls.Count("glDrawElements"), 1u);
    // One pointer and one enabled array for each of the two channels, position and colour.
    EXPECT_EQ(calls.Count("glVertexAttribPointer"), 2u);
    EXPECT_EQ(calls.Count("glEnableVertexAttribArray"), 2u);

    // A second draw points the attributes again but switches no array.
    calls.Reset();
    vbo->DrawVBO(ColoredChannels(), 0, 4, kPrimitiveQuads, 0, 4);
    // Which arrays are on is remembered between draws, while the pointers are set again for each
    // draw.
    EXPECT_EQ(calls.Count("glVertexAttribPointer"), 2u);
    EXPECT_EQ(calls.Count("glEnableVertexAttribArray"), 0u);
    EXPECT_EQ(calls.Count("glDisableVertexAttribArray"), 0u);

    // A range past the indices given draws nothing.
    calls.Reset();
    vbo->DrawVBO(ColoredChannels(), 4, 8, kPrimitiveQuads, 0, 8);
    vbo->DrawVBO(ColoredChannels(), 16, 4, kPrimitiveTriangles, 0, 8);
    EXPECT_EQ(calls.Count("glDrawElements"), 0u);
    // Ownership stays with the device: a VBO is given back through DeleteVBO, which also takes it
    // off the count.
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ(m_Device->GetVBOCount(), 0);
}

TEST_F(GLES30Device, AStreamMappedWhileInUseRotates)
{
    // Four equal vertices will do, as nothing is looked at on screen; the test follows which
    // buffer the stream uses.
    std::vector<ColoredVertex> vertices(4, ColoredVertex{0, 0, 0, 1, 2, 3, 4});
    const std::vector<uint16_t> triangles = {0, 1, 2};
    auto* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
    // The mode is set before the data, so the buffer made by UpdateVertexData is already of the
    // dynamic kind.
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    vbo->UpdateVertexData(ColoredLayout(vertices));
    IndexBufferData indices;
    indices.indices = triangles.data();
    indices.count = 3;
    vbo->UpdateIndexData(indices);
    // Kept as a pointer to compare with later. A dynamic stream has several buffers and an index
    // of the current one, here still 0.
    const DataBufferGLES30* first = vbo->GetVertexStream(0).buffers[0];
    EXPECT_EQ(first->GetKind(), kDataBufferDynamicVertex);

    vbo->DrawVBO(ColoredChannels(), 0, 3, kPrimitiveTriangles, 0, 4);
    VertexStreamData mapped;
    // The draw just made may still be reading buffer 0. Mapping therefore moves on to the next
    // buffer, from 0 to 1, instead of waiting for the GPU or overwriting data in use.
    ASSERT_TRUE(vbo->MapVertexStream(mapped, 0));
    EXPECT_EQ(vbo->GetVertexStream(0).current, 1);
    EXPECT_EQ(mapped.vertexCount, 4u);
    EXPECT_EQ(mapped.stride, sizeof(ColoredVertex));
    EXPECT_TRUE(vbo->IsVertexStreamMapped(0));
    // Fills the whole mapping, 4 * 16 = 64 bytes. The buffer is a different one from that drawn
    // before, so its old contents cannot be relied on.
    std::memset(mapped.buffer, 0, 4 * sizeof(ColoredVertex));
    vbo->UnmapVertexStream(0);
    EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
    vbo->DrawVBO(ColoredChannels(), 0, 3, kPrimitiveTriangles, 0, 4);
    ASSERT_TRUE(vbo->MapVertexStream(mapped, 0));
    vbo->UnmapVertexStream(0);
    // Draw and map again, and the index goes from 1 to 2. The three buffers must be distinct, or a
    // write could hit vertices of a draw that has not finished.
    EXPECT_EQ(vbo->GetVertexStream(0).current, 2);
    EXPECT_NE(vbo->GetVertexStream(0).buffers[1], first);
    EXPECT_NE(vbo->GetVertexStream(0).buffers[2], vbo->GetVertexStream(0).buffers[1]);
    m_Device->DeleteVBO(vbo);
}

// Vertex streams mapped for writing and dynamic chunks' draws.
class GLES30VertexStreams : public GLES30Device
{
};

// Stands in for the driver's glMapBufferRange. It is called through a pointer from the extension
// table, so it needs GL's calling convention and the same parameters.
void* GL_APIENTRY RefuseMapBufferRange(GLenum, GLintptr, GLsizeiptr, GLbitfield)
{
    return nullptr;
}

TEST_F(GLES30VertexStreams, AStreamWhoseMappingIsRefusedUploadsItsCopyAtUnmap)
{
    // A red quad over the whole target as two triangles. The colour is changed before each upload,
    // so the pixel read tells which upload the draw used.
    std::vector<ColoredVertex> vertices = {
        {-1, -1, 0, 255, 0, 0, 255}, {1, -1, 0, 255, 0, 0, 255}, {1, 1, 0, 255, 0, 0, 255}, {-1, 1, 0, 255, 0, 0, 255}};
    const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3};
    auto* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    vbo->UpdateVertexData(ColoredLayout(vertices));
    IndexBufferData indices;
    indices.indices = triangles.data();
    indices.count = 6;
    vbo->UpdateIndexData(indices);

    // The driver refuses the mapping (as when it is out of memory): the writes go to the
    // CPU copy.
    const VertexStreamGLES30& stream = vbo->GetVertexStream(0);
    // Four vertices of 16 bytes, 64 in all: the size of the writes through the mapped pointers.
    const size_t bytes = vertices.size() * sizeof(ColoredVertex);
    const GlesExtFunctions* published = GetGlesExtFunctions();
    ASSERT_NE(published, nullptr);
    // A copy of the published table with one entry exchanged, so that all other functions keep
    // working.
    GlesExtFunctions refusing = *published;
    refusing.mapBufferRange = reinterpret_cast<void*>(&RefuseMapBufferRange);
    PublishGlesExtFunctions(&refusing);
    VertexStreamData mapped;
    const bool mappedOk = vbo->MapVertexStream(mapped, 0);
    // The real table goes back before the assertion on the result. The changed one is a local, and
    // a test that stopped early would otherwise leave the global pointer aimed at it.
    PublishGlesExtFunctions(published);
    ASSERT_TRUE(mappedOk);
    // The caller gets a usable pointer in either case and need not know that the driver refused;
    // here it is the stream's own copy in main memory.
    EXPECT_EQ(mapped.buffer, stream.cpuCopy);
    for (ColoredVertex& v : vertices)
        v.r = 0, v.g = 255;
    std::memcpy(mapped.buffer, vertices.data(), bytes);
    // With the mapping refused, it is Unmap that carries the written bytes to GL. Without that
    // upload the draw would still show red.
    vbo->UnmapVertexStream(0);

    vbo->DrawVBO(ColoredChannels(), 0, 6, kPrimitiveTriangles, 0, 4);
    ExpectNear(At(32, 32), {0, 255, 0, 255}, 1);
    // Mapped usably again, the writes reach the GL buffer directly.
    ASSERT_TRUE(vbo->MapVertexStream(mapped, 0));
    // With the real function back, the pointer no longer leads to the copy, so the blue vertices
    // below go through the driver's mapping.
    EXPECT_NE(mapped.buffer, stream.cpuCopy);
    for (ColoredVertex& v : vertices)
        v.g = 0, v.b = 255;
    std::memcpy(mapped.buffer, vertices.data(), bytes);
    vbo->UnmapVertexStream(0);
    vbo->DrawVBO(ColoredChannels(), 0, 6, kPrimitiveTriangles, 0, 4);
    ExpectNear(At(32, 32), {0, 0, 255, 255}, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A stream without channels maps too, handing out no bytes.
    VertexStreamData empty;
    // An odd value put in beforehand, so that the 0 found afterwards must have been written by the
    // call.
    empty.stride = 99;
    EXPECT_TRUE(vbo->MapVertexStream(empty, 1));
    EXPECT_EQ(empty.buffer, nullptr);
    EXPECT_EQ(empty.stride, 0u);
    // Even an empty stream counts as mapped until it is unmapped, so the calls have to be paired
    // here too.
    EXPECT_TRUE(vbo->IsVertexStreamMapped(1));
    vbo->UnmapVertexStream(1);
    EXPECT_FALSE(vbo->IsVertexStreamMapped(1));
    m_Device->DeleteVBO(vbo);
}

TEST_F(GLES30VertexStreams, EveryDynamicChunkDrawAddsItsTime)
{
    // The dynamic buffer belongs to the device. A chunk goes through three steps in this order:
    // GetChunk hands out memory, ReleaseChunk says how much of it was used, DrawChunk draws it.
    DynamicGLES3VBO& dynamic = m_Device->GetDynamicGLES3VBO();
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    // Host clock in real time here, so a draw takes some time.
    const plat::Clock::Mode savedMode = plat::Clock::GetMode();
    plat::Clock::SetMode(plat::Clock::Mode::Real);
    // Drawn without indices, from the quad index buffer, and with the chunk's indices.
    for (DynamicPrimitiveType type : {kDynamicTriangleStrip, kDynamicQuads, kDynamicTriangles})
    {
        // Reset for each primitive type, so the draw time measured is that of this draw and not of
        // the one before.
        m_Device->GetFrameStats().ResetCounters();
        void* vertices = nullptr;
        void* indices = nullptr;
        // Indices are asked for only with types that take their own; strips are drawn without any
        // and quads use the shared index buffer.
        const uint32_t indexCount = DynamicPrimitiveUsesIndices(type) ? 6 : 0;
        ASSERT_TRUE(dynamic.GetChunk(1u << kShaderChannelVertex, 8, indexCount, type, &vertices, &indices));
        // Eight vertices of one position each, 8 * 12 = 96 bytes. All-zero positions give
        // triangles without area: nothing appears, yet the draw is made and timed.
        std::memset(vertices, 0, 8 * 12);
        if (indexCount)
            std::memset(indices, 0, indexCount * 2);
        // Must come before DrawChunk, because the memory handed out may be a mapped GL buffer, and
        // GL does not draw from a buffer that is mapped.
        dynamic.ReleaseChunk(8, indexCount);
        dynamic.DrawChunk(channels);
        EXPECT_EQ(m_Device->GetFrameStats().counters.drawCalls, 1) << type;
        EXPECT_GT(m_Device->GetFrameStats().counters.GetDrawTimeTicks(), 0) << type;
    }
    plat::Clock::SetMode(savedMode);
}

TEST_F(GLES30Device, DynamicChunksFromClientMemoryOrPooledBuffers)
{
    DynamicGLES3VBO& dynamic = m_Device->GetDynamicGLES3VBO();
    EXPECT_EQ(&m_Device->GetDynamicVBO(), &dynamic);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor); // 16 bytes a vertex
    const VertexChannelMap channels = ColoredChannels();
    // With 16 bytes a vertex, 10 vertices make 160 bytes and 100 make 1600, one on each side of
    // the size at which pooled buffers take over.
    struct Case
    {
        uint32_t vertices;
        bool pooled;
    };
    // A strip over the whole target either way: 160 bytes from client memory, 1600
    // from a pooled buffer.
    for (const Case& c : {Case{10, false}, Case{100, true}})
    {
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, c.vertices, 0, kDynamicTriangleStrip, &vertexMemory, &indexMemory));
        // A null vertex buffer means the chunk lies in client memory; the caller writes through
        // the returned pointer in the same way for both.
        EXPECT_EQ(dynamic.GetChunkVertexBuffer() != nullptr, c.pooled) << c.vertices;
        auto* v = static_cast<uint8_t*>(vertexMemory);
        for (uint32_t i = 0; i < 4; ++i)
        {
            // i = 0 to 3 gives (-1, -1), (1, -1), (-1, 1) and (1, 1), the order in which a strip
            // of two triangles covers the target. The remaining vertices of the chunk are left
            // unwritten.
            const float position[3] = {i % 2 ? 1.0f : -1.0f, i < 2 ? -1.0f : 1.0f, 0.0f};
            std::memcpy(v + 16 * i, position, 12);
            const uint8_t blue[4] = {0, 0, 255, 255};
            std::memcpy(v + 16 * i + 12, blue, 4);
        }
        const float black[4] = {0, 0, 0, 0};
        // Without this clear the blue of the first case would still be there, and the second would
        // pass even if it drew nothing.
        m_Device->Clear(kClearColor, black, 1.0f, 0);
        // Four vertices of the 10 or 100 asked for are in use. The count given here is what
        // DrawChunk draws, so the unwritten rest is left out.
        dynamic.ReleaseChunk(4, 0);
        dynamic.DrawChunk(channels);
        ExpectNear(At(32, 32), {0, 0, 255, 255}, 1);
    }
}

TEST_F(GLES30Device, DynamicChunkThresholdIsOneKilobyte)
{
    // 10 vertices of 20 bytes (256 after rounding) stay in client memory; 100 (2048
    // bytes) go to a pooled buffer mapped unsynchronised.
    DynamicGLES3VBO& dynamic = m_Device->GetDynamicGLES3VBO();
    // Vertex and index memory are judged by the same threshold: 600 indices of two bytes are 1200
    // bytes and go to a pooled buffer, 6 indices are 12 bytes and do not.
    void* vertices = nullptr;
    void* indices = nullptr;
    // Position (12) + texture coordinate (8) = 20 bytes.
    const uint32_t mask20 = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    ASSERT_TRUE(dynamic.GetChunk(mask20, 10, 6, kDynamicTriangles, &vertices, &indices));
    // The stride follows from the channel mask: 12 + 8 = 20 bytes. Ten vertices need 200 bytes and
    // a hundred need 2000, before rounding to 256 and 2048.
    EXPECT_EQ(dynamic.GetStride(), 20u);
    EXPECT_EQ(dynamic.GetChunkVertexBuffer(), nullptr);
    EXPECT_EQ(dynamic.GetChunkIndexBuffer(), nullptr);
    dynamic.ReleaseChunk(10, 6);
    EXPECT_EQ(dynamic.GetChunkVertexBuffer(), nullptr);
    ASSERT_TRUE(dynamic.GetChunk(mask20, 100, 600, kDynamicTriangles, &vertices, &indices));
    ASSERT_NE(dynamic.GetChunkVertexBuffer(), nullptr);
    EXPECT_EQ(dynamic.GetChunkVertexBuffer()->GetSize(), 2048u);
    ASSERT_NE(dynamic.GetChunkIndexBuffer(), nullptr);
    // Writes just the bytes asked for, 100 * 20 and 600 * 2, although the buffer behind them is
    // larger after rounding.
    std::memset(vertices, 0, 2000);
    std::memset(indices, 0, 1200);
    dynamic.ReleaseChunk(100, 600);
    EXPECT_EQ(dynamic.GetVertexCount(), 100u);
    // A release beyond what was handed out is cut to it.
    ASSERT_TRUE(dynamic.GetChunk(mask20, 10, 6, kDynamicTriangles, &vertices, &indices));
    // A million vertices would be 20 million bytes. The count is cut to the 256 bytes handed out,
    // which hold at most 12 vertices of 20 bytes, so the draw cannot read past the memory.
    dynamic.ReleaseChunk(1000000, 6);
    EXPECT_LE(dynamic.GetVertexCount() * 20u, 256u);
}

// ---------------------------------------------------------------------------
// Fixed function and matrices

TEST_F(GLES30Device, AlphaTestVariantsShareTheVertexShader)
{
    // Emptied first, so that the sizes below count what the two quads of this test built and
    // nothing from earlier draws.
    FixedFunctionCachesGLES& caches = GetFixedFunctionCachesGLES30();
    caches.Clear();
    m_Device->ImmediateColor(1, 1, 1, 1);
    BlendStateDesc plain;
    m_Device->SetBlendState(m_Device->CreateBlendState(plain), 0.5f);
    FullQuad();
    BlendStateDesc tested;
    // The two states differ in the alpha test alone. That test is part of the fragment shader, so
    // a second fragment shader and a second program are needed, but the vertex shader is found
    // again in the cache.
    tested.alphaTest = kFuncGreater;
    m_Device->SetBlendState(m_Device->CreateBlendState(tested), 0.5f);
    FullQuad();
    EXPECT_EQ(caches.programs.size(), 2u);
    EXPECT_EQ(caches.vertexShaders.size(), 1u);
    EXPECT_EQ(caches.fragmentShaders.size(), 2u);
    // The device's cache is its own and is emptied when the device goes.
    EXPECT_TRUE(GetFixedFunctionCachesGLES().programs.empty());
}

// Source with both stages in one text, divided by VERTEX and FRAGMENT. The position is multiplied
// by _World2Object so that the compiler keeps the uniform; an unused one would have no location to
// read back from.
const char kWorldToObjectProgram[] = "#ifdef VERTEX\n"
                                    "attribute vec4 _glesVertex;\n"
                                    "uniform mat4 _World2Object;\n"
                                    "void main() { gl_Position = _World2Object * _glesVertex; }\n"
                                    "#endif\n"
                                    "#ifdef FRAGMENT\n"
                                    "void main() { gl_FragColor = vec4(1.0); }\n"
                                    "#endif\n";

TEST_F(GLES30Device, MatricesAndNormalization)
{
    // Matrices are stored column by column, so the last four numbers hold the translation (3, 4,
    // 5). The view matrix is a quarter turn about z with a shift of -2, unlike the identity in
    // every respect that matters.
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
    const float view[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, -2, 1};
    m_Device->SetWorldMatrix(world);
    m_Device->SetViewMatrix(view);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Setting the view matrix resets the world matrix to identity, so world times view is the view
    // alone. Callers therefore have to set the view first and the world after it.
    EXPECT_EQ(std::memcmp(m_Device->GetWorldMatrix(), identity, 64), 0);
    float worldView[16];
    m_Device->GetWorldViewMatrix(worldView);
    EXPECT_EQ(std::memcmp(worldView, view, 64), 0);

    // Normalization 1 with scale 2: _World2Object inverts the world with a doubled 3x3.
    GetGraphicsCapsGLES().hasBinaryShaders = false; // no program-binary files from this test
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kWorldToObjectProgram, output);
    ASSERT_TRUE(program.IsSupported());
    // Slots by shader type with the vertex slot filled and the others null; the one program object
    // carries both GL stages.
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParamList* params[kShaderTypeCount] = {};
    const uint8_t* streams[kShaderTypeCount] = {};
    programs[kShaderVertex] = &program;
    params[kShaderVertex] = output.params.get();
    m_Device->SetShadersThreadable(programs, params, streams);
    // Set anew because SetViewMatrix above threw the first world matrix away.
    m_Device->SetWorldMatrix(world);
    m_Device->SetNormalizationBackface(1, false);
    m_Device->SetBuiltinScale(2.0f);
    // The uniform is sent when something is drawn, so a draw has to come between setting the
    // matrices and reading the value back.
    FullQuad();
    // The expected value is computed on its own: double the upper 3 x 3, leave the translation,
    // invert. The diagonal of the inverse is 1 / 2 = 0.5, which the last check states as a plain
    // number.
    Matrix4x4f doubled(world);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            doubled.Get(r, c) *= 2.0f;
    Matrix4x4f expected;
    ASSERT_TRUE(Matrix4x4f::Invert(doubled, expected));
    const GLuint glProgram = program.GetGLProgram(0);
    float sent[16] = {};
    // Read from the GL program itself, so the check covers the upload as well as the calculation.
    glGetUniformfv(glProgram, glGetUniformLocation(glProgram, "_World2Object"), sent);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(sent[i], expected[i], 1e-6f) << i;
    EXPECT_NEAR(sent[0], 0.5f, 1e-6f);
    // The program is a local and ends with this function, while the device lives on until
    // TearDown; it must not be left as the device's current shader.
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
}

TEST_F(GLES30Device, MaterialAndFogValues)
{
    // Shininess is scaled by 128 and kept within 0 to 128: 0.5 gives 64, 3 would give 384 and is
    // cut to 128, and -2 gives 0.
    const float c[4] = {1, 1, 1, 1};
    for (const auto& [shininess, stored] : std::vector<std::pair<float, float>>{{0.5f, 64.0f}, {3.0f, 128.0f},
                                                                               {-2.0f, 0.0f}})
    {
        m_Device->SetMaterial(c, c, c, c, shininess);
        EXPECT_EQ(m_Device->GetState().ff.shininess, stored);
    }
    // The argument is the first light to switch off and so the number that stay on. The slots from
    // there on get a default position, seen here in light 3 with z = 1.
    m_Device->DisableLights(2);
    EXPECT_EQ(m_Device->GetState().ff.lightCount, 2);
    const BuiltinVector position3 = m_Device->GetBuiltinParamValues().GetVector(kBuiltinVecLightPosition0 + 3);
    EXPECT_EQ(position3.z, 1.0f);
    // Asking for 7 is cut to 4, the number of vertex lights the device supports, so the count
    // cannot run past the slots.
    m_Device->DisableLights(7);
    EXPECT_EQ(m_Device->GetState().ff.lightCount, 4);
}

// ---------------------------------------------------------------------------
// Immediate mode

TEST_F(GLES30Device, ImmediateModeBatches)
{
    // Vertices are gathered and sent in batches. A batch of quads holds 2044, a multiple of 4, and
    // the flush happens when the next vertex arrives, not when the batch becomes full.
    GLCallCounter calls;
    m_Device->ImmediateBegin(kPrimitiveQuads);
    for (int i = 0; i < 2044; ++i)
        m_Device->ImmediateVertex(0, 0, 0);
    EXPECT_EQ(calls.Count("glDrawElements"), 0u);
    m_Device->ImmediateVertex(0, 0, 0);
    EXPECT_EQ(calls.Count("glDrawElements"), 1u);
    // 2044 / 4 = 511 quads, and 511 * 2 = 1022 triangles. The vertex that set off the flush is the
    // first of the new batch.
    EXPECT_EQ(m_Device->GetFrameStats().counters.triangles, 1022) << "511 quads";
    EXPECT_EQ(m_Device->GetState().immediate.vertices.size(), 1u);
    m_Device->ImmediateEnd();

    // A triangle list splits at 2046, the first multiple of 3 from 2044 on.
    calls.Reset();
    // 2044 is not a multiple of 3, but 2046 = 682 * 3 is, so no triangle is torn apart. The 2047th
    // vertex brings the draw.
    m_Device->ImmediateBegin(kPrimitiveTriangles);
    for (int i = 0; i < 2046; ++i)
        m_Device->ImmediateVertex(0, 0, 0);
    EXPECT_EQ(calls.Count("glDrawArrays"), 0u);
    m_Device->ImmediateVertex(0, 0, 0);
    EXPECT_EQ(calls.Count("glDrawArrays"), 1u);
    m_Device->ImmediateBegin(kPrimitiveTriangles);

    // Three quad vertices draw no index but count one draw.
    m_Device->GetFrameStats().ResetCounters();
    m_Device->ImmediateBegin(kPrimitiveQuads);
    for (int i = 0; i < 3; ++i)
        m_Device->ImmediateVertex(0, 0, 0);
    m_Device->ImmediateEnd();
    EXPECT_EQ(m_Device->GetFrameStats().counters.drawCalls, 1);
    EXPECT_EQ(m_Device->GetFrameStats().counters.triangles, 1);

    // No vertices: no GL call at all.
    calls.Reset();
    // Begin and End with nothing between them must leave GL's state alone too, so the count covers
    // every kind of call.
    m_Device->ImmediateBegin(kPrimitiveLines);
    m_Device->ImmediateEnd();
    EXPECT_EQ(calls.Count(), 0u);

    // InvalidateState returns the quad index buffer to the pool.
    ASSERT_NE(m_Device->GetState().immediate.quadIndexBuffer, nullptr);
    // A returned buffer is either free at once or waiting until its frame is over, so the two
    // counts are added; the sum has to grow by one whichever list it joins.
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::GetPool();
    const size_t held = pool.GetFreeCount() + pool.GetPendingCount();
    m_Device->InvalidateState();
    EXPECT_EQ(m_Device->GetState().immediate.quadIndexBuffer, nullptr);
    EXPECT_EQ(pool.GetFreeCount() + pool.GetPendingCount(), held + 1);
}

TEST_F(GLES30Device, ImmediateColourAndTexCoords)
{
    // Values are limited to 0..1 and cut down to bytes: 1.5 gives 255, -0.2 gives 0 and 0.5 * 255
    // = 127.5 gives 127. Red sits in the lowest byte and alpha in the highest.
    m_Device->ImmediateColor(1.5f, -0.2f, 0.5f, 1.0f);
    const uint32_t packed = m_Device->GetState().immediate.current.color;
    EXPECT_EQ(packed & 0xFF, 255u);
    EXPECT_EQ((packed >> 8) & 0xFF, 0u);
    EXPECT_EQ((packed >> 16) & 0xFF, 127u);
    EXPECT_EQ(packed >> 24, 255u);
    const float color[4] = {0, 1, 0, 1};
    // SetColor changes the same current colour as ImmediateColor. Green with full alpha is packed
    // as 0xFF00FF00: alpha 255, blue 0, green 255, red 0.
    m_Device->SetColor(color);
    EXPECT_EQ(m_Device->GetState().immediate.current.color, 0xFF00FF00u);

    vanta::test::LogCapture log;
    // Single units run from 0 to 7. 8 and -1 lie just outside at either end; each is reported and
    // not used as an index.
    m_Device->ImmediateTexCoord(8, 1, 2, 3);
    m_Device->ImmediateTexCoord(-1, 1, 2, 3);
    EXPECT_EQ(log.Count("Invalid unit for texcoord"), 2u);
    // The call for all units fills all 32 slots, so the last one, 31, has to hold the value as
    // well.
    m_Device->ImmediateTexCoordAll(4, 5, 6);
    EXPECT_EQ(m_Device->GetState().immediate.current.texCoords[31][2], 6.0f);
}

TEST_F(GLES30Device, ImmediateTriangleDrawsItsColours)
{
    // Each vertex keeps the colour that was current when it was added, so colour has to be set
    // before the vertex it belongs to.
    m_Device->ImmediateBegin(kPrimitiveTriangles);
    m_Device->ImmediateColor(1, 0, 0, 1);
    m_Device->ImmediateVertex(-1, -1, 0);
    m_Device->ImmediateColor(0, 1, 0, 1);
    m_Device->ImmediateVertex(1, -1, 0);
    m_Device->ImmediateColor(0, 0, 1, 1);
    m_Device->ImmediateVertex(-1, 1, 0);
    m_Device->ImmediateEnd();
    // Pixel (1, 1) has its centre 1.5 / 64 away from two edges, so red has fallen to 255 * (1 - 3
    // / 64), about 243. That is the 12 allowed here.
    ExpectNear(At(1, 1), {255, 0, 0, 255}, 12);
    ExpectNear(At(61, 1), {0, 255, 0, 255}, 12);
    ExpectNear(At(1, 61), {0, 0, 255, 255}, 12);
    // Beyond the slanted edge of the triangle nothing is drawn, and the pixel keeps the
    // transparent black from SetUp, alpha 0 included.
    EXPECT_EQ(At(60, 60), (Pixel{0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------
// The same fixed-function scene on both devices

void DrawFixedFunctionScene(GfxDevice& device, TextureID texture, const ShaderLang::TextureStage& stage)
{
    // Sets lighting, material, one light, linear fog and one texture stage, then draws a quad. It
    // works through the common device interface, so both devices receive the same calls in the
    // same order.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.9f, 0.8f, 0.7f, 1};
    const float specular[4] = {0, 0, 0, 0}, emission[4] = {0.05f, 0.05f, 0.0f, 1};
    device.SetFFLighting(true, false, 2);
    device.SetMaterial(ambient, diffuse, specular, emission, 0.2f);
    const float modelAmbient[4] = {0.3f, 0.3f, 0.3f, 1};
    device.SetAmbient(modelAmbient);
    // Switches off the lights from 1 on; light 0, set right after, is the one that lights the
    // scene.
    device.DisableLights(1);
    GfxVertexLight light;
    light.type = 1;
    light.position[2] = -1;
    light.color[0] = 1, light.color[1] = 0.9f, light.color[2] = 0.6f, light.color[3] = 1;
    device.SetLight(0, light);
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.color[0] = 0.1f, fog.color[1] = 0.2f, fog.color[2] = 0.9f, fog.color[3] = 1;
    // Fog runs over the depth range 0 to 1 and the quad's depth rises from left to right, so the
    // amount of fog differs from column to column and a wrong formula would show.
    fog.start = 0.0f;
    fog.end = 1.0f;
    device.EnableFog(fog);
    // Setting combiners with their textures is part of the threadable interface, not of GfxDevice.
    // Both devices used here derive from it.
    auto& threadable = static_cast<GfxThreadableDevice&>(device);
    TextureCombinersHandle combiners = device.CreateTextureCombiners(1, &stage, nullptr, false, false);
    TextureBinding binding;
    binding.textureID = texture;
    binding.flags = static_cast<uint16_t>(kTexDim2D) | TextureBinding::kIdentityMatrix;
    const float colors[4] = {0, 0, 0, 0};
    threadable.SetTexturesThreadable(combiners, &binding, colors);
    // Freed before the quad is drawn; the draw depends on what the call above has set on the
    // device and not on the handle.
    device.DeleteTextureCombiners(combiners);

    device.ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float vertexColors[4][3] = {{1, 0.5f, 0.25f}, {0.25f, 1, 0.5f}, {0.5f, 0.25f, 1}, {1, 1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        // A unit normal, as 0.6 * 0.6 + 0.8 * 0.8 = 1, tilted so that the light does not strike it
        // head on.
        device.ImmediateNormal(0.0f, 0.6f, 0.8f);
        device.ImmediateColor(vertexColors[i][0], vertexColors[i][1], vertexColors[i][2], 1);
        device.ImmediateTexCoordAll((corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2, 0);
        // Depth goes from (-1 + 1) * 0.3 = 0 at the left edge to (1 + 1) * 0.3 = 0.6 at the right.
        device.ImmediateVertex(corners[i][0], corners[i][1], (corners[i][0] + 1) * 0.3f);
    }
    device.ImmediateEnd();
}

std::vector<uint8_t> ReadAll()
{
    // 64 * 64 * 4 = 16384 bytes. A row has 256 bytes, a multiple of four, so GL's default row
    // alignment adds no padding.
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST(GLES30DeviceScene, FixedFunctionSceneMatchesTheOpenGLES2Device)
{
    // Both devices draw into one renderbuffer of one context, so a difference in the picture comes
    // from the devices and not from the target.
    vanta::test::HeadlessGLES context(3);
    ASSERT_TRUE(context.Start());
    const GraphicsCapsGLES saved = GetGraphicsCapsGLES();
    GLuint framebuffer = 0, color = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    glGenFramebuffers(1, &framebuffer);
    ShaderLang::TextureStage stage;
    stage.colorCombiner = stage.alphaCombiner = 0x01010100u; // texture * previous
    const std::vector<uint8_t> texels = {255, 255, 255, 255, 128, 200, 64, 255, 40, 90, 250, 255, 200, 30, 30, 255};

    std::vector<uint8_t> results[2];
    // Pass 0 uses the OpenGL ES 2 device and pass 1 the OpenGL ES 3 device. They run one after the
    // other because current device, capabilities and function table exist once.
    for (int pass = 0; pass < 2; ++pass)
    {
        vanta::test::LogCapture quiet;
        GfxDevice* device =
            CreateRealGfxDevice(pass == 0 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES30);
        ASSERT_NE(device, nullptr);
        SetCurrentGfxDevice(device);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (pass == 0)
            static_cast<GfxDeviceGLES20*>(device)->CommitRenderTargets();
        // Bound again because committing the render targets on the ES 2 device may have bound
        // another framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        device->SetViewport(0, 0, kSize, kSize);
        const float black[4] = {0, 0, 0, 1};
        device->Clear(kClearColor, black, 1.0f, 0);

        const TextureID texture = device->CreateTextureID();
        device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false,
                                 static_cast<TextureColorSpace>(0));
        const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(device->GetNativeTexturePointer(texture)));
        // The texels are uploaded with plain GL calls, so the two devices' upload paths have no
        // part in the comparison.
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // The raw bind above went past the device; without this its idea of the bound texture
        // could be wrong and the bind for the scene be skipped. The viewport is set again after
        // it.
        device->InvalidateState();
        device->SetViewport(0, 0, kSize, kSize);

        DrawFixedFunctionScene(*device, texture, stage);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        results[pass] = ReadAll();
        device->DeleteTexture(texture);
        SetCurrentGfxDevice(nullptr);
        delete device;
        DataBufferPoolGLES30::DestroyPool();
        PublishGlesExtFunctions(nullptr);
    }
    // The largest difference in any byte decides, so a single bad pixel is enough to fail. The
    // bytes are widened to int before subtracting, so a negative difference does not wrap.
    int worst = 0;
    for (size_t i = 0; i < results[0].size(); ++i)
        worst = std::max(worst, std::abs(results[0][i] - results[1][i]));
    EXPECT_LE(worst, 1);
    // The scene is not trivially black.
    EXPECT_GT(*std::max_element(results[1].begin(), results[1].end() - 1), 60);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &color);
    GetGraphicsCapsGLES() = saved;
}

// Filter and wrap of a texture as GL holds them, read through unit 0.
struct SamplerSettings
{
    // Starts at 0, which is no valid value for any of the three settings, so a query that failed
    // cannot match an expectation.
    GLint minFilter = 0, magFilter = 0, wrapS = 0;
    bool operator==(const SamplerSettings& o) const
    {
        return minFilter == o.minFilter && magFilter == o.magFilter && wrapS == o.wrapS;
    }
};

// Leaves unit 0 active with this texture bound, unknown to the device. It is therefore called
// after the device's own texture settings have been made, not between them.
SamplerSettings ReadSamplerSettings(GLuint name)
{
    SamplerSettings settings;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &settings.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &settings.magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &settings.wrapS);
    return settings;
}

// Unit 0 holds texture A and another unit is active (as a draw with a second texture
// leaves it): new sampler settings for A reach A, not the texture of the active unit.
TEST(GLESDeviceTextures, SamplerSettingsLandOnTheirOwnTexture)
{
    vanta::test::HeadlessGLES context(3);
    ASSERT_TRUE(context.Start());
    const GraphicsCapsGLES saved = GetGraphicsCapsGLES();
    // The same rule is checked on both devices, each made and torn down in full before the next
    // one starts.
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES30})
    {
        SCOPED_TRACE(renderer == kGfxRendererOpenGLES20 ? "OpenGL ES 2 device" : "OpenGL ES 3 device");
        vanta::test::LogCapture quiet;
        GfxDevice* device = CreateRealGfxDevice(renderer);
        ASSERT_NE(device, nullptr);
        SetCurrentGfxDevice(device);
        const auto colorSpace = static_cast<TextureColorSpace>(0);
        const TextureID a = device->CreateTextureID(), b = device->CreateTextureID();
        device->SetTextureParams(a, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, colorSpace);
        device->SetTextureParams(b, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, colorSpace);
        // The order matters: binding b last leaves unit 1 active while a stays on unit 0. The
        // assertion makes sure that the situation is the intended one.
        device->SetTexture(kShaderFragment, 0, 0, a, kTexDim2D, 0.0f);
        device->SetTexture(kShaderFragment, 1, 1, b, kTexDim2D, 0.0f);
        ASSERT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE1);

        // Setting parameters acts on the texture of the active unit in GL. The device has to
        // switch to a's own unit or bind a first; if it trusted its shadow alone, b would be
        // changed instead.
        device->SetTextureParams(a, kTexDim2D, kTexFilterBilinear, kTexWrapRepeat, 1, false, colorSpace);
        auto nameOf = [&](TextureID id) {
            return static_cast<GLuint>(reinterpret_cast<uintptr_t>(device->GetNativeTexturePointer(id)));
        };
        // Bilinear without mipmaps gives GL_LINEAR for both filters. b keeps what it was given at
        // the start, which shows that the change did not spill over.
        EXPECT_EQ(ReadSamplerSettings(nameOf(a)), (SamplerSettings{GL_LINEAR, GL_LINEAR, GL_REPEAT}));
        EXPECT_EQ(ReadSamplerSettings(nameOf(b)), (SamplerSettings{GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE}));

        device->DeleteTexture(a);
        device->DeleteTexture(b);
        SetCurrentGfxDevice(nullptr);
        delete device;
        DataBufferPoolGLES30::DestroyPool();
        PublishGlesExtFunctions(nullptr);
    }
    GetGraphicsCapsGLES() = saved;
}

// A red quad over a 4 × 4 framebuffer through the fixed-function path; answers the
// colour in the middle.
Pixel DrawRedQuad(GfxDevice& device, GLuint framebuffer)
{
    // The ES 2 device has its pending render targets committed first, since that may bind a
    // framebuffer; the wanted one is bound afterwards so that it is the one drawn to.
    if (device.GetRenderer() == kGfxRendererOpenGLES20)
        static_cast<GfxDeviceGLES20&>(device).CommitRenderTargets();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    device.SetViewport(0, 0, 4, 4);
    device.ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
    {
        device.ImmediateColor(1, 0, 0, 1);
        device.ImmediateVertex(c[0], c[1], 0);
    }
    device.ImmediateEnd();
    // (2, 2) lies well inside the 4 x 4 target, which the quad covers completely.
    return At(2, 2);
}

// After a real loss the device's GL names are dead, and a new context gives the same
// numbers to objects of its own. The reload must neither delete those objects (through
// the fixed-function caches, GLSL programs or render surfaces made before the loss) nor
// keep using the numbers for the device's textures.
TEST(GLESDeviceContextLoss, TheNewContextsObjectsSurviveTheReload)
{
    // Plays out a real loss with two contexts: objects are made in the first, then a second
    // becomes current and the device is told to reload there.
    vanta::test::HeadlessGLES context(3);
    ASSERT_TRUE(context.Start());
    const GraphicsCapsGLES saved = GetGraphicsCapsGLES();
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES30})
    {
        const bool gles2 = renderer == kGfxRendererOpenGLES20;
        SCOPED_TRACE(gles2 ? "OpenGL ES 2 device" : "OpenGL ES 3 device");
        FixedFunctionCachesGLES& caches = gles2 ? GetFixedFunctionCachesGLES() : GetFixedFunctionCachesGLES30();
        vanta::test::LogCapture quiet;
        GfxDevice* device = CreateRealGfxDevice(renderer);
        ASSERT_NE(device, nullptr);
        SetCurrentGfxDevice(device);
        const vanta::test::ColorFramebuffer first = vanta::test::MakeBoundColorFramebuffer(GL_RGBA8, 4, 4);
        {
            SCOPED_TRACE("before the loss");
            // Drawing once fills the fixed-function caches with a program and shaders of the first
            // context, whose names have to be forgotten later.
            ExpectNear(DrawRedQuad(*device, first.framebuffer), {255, 0, 0, 255}, 1);
        }
        ASSERT_FALSE(caches.programs.empty());
        // A texture known only to the device (no texture object re-uploads it).
        const TextureID kept = device->CreateTextureID();
        device->SetTextureParams(kept, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false,
                                 static_cast<TextureColorSpace>(0));
        // Zero from this helper means that the device has no GL texture for the id at present.
        auto nameOf = [&](TextureID id) {
            return static_cast<GLuint>(reinterpret_cast<uintptr_t>(device->GetNativeTexturePointer(id)));
        };
        const GLuint oldTexture = nameOf(kept);
        ASSERT_NE(oldTexture, 0u);
        // A GLSL program and a renderbuffer surface from before the loss.
        CreateGpuProgramOutput output;
        auto program = std::make_unique<GlslGpuProgramGLES>("#ifdef VERTEX\n"
                                                            "attribute vec4 _glesVertex;\n"
                                                            "void main() { gl_Position = _glesVertex; }\n"
                                                            "#endif\n"
                                                            "#ifdef FRAGMENT\n"
                                                            "void main() { gl_FragColor = vec4(1.0); }\n"
                                                            "#endif\n",
                                                            output);
        // Asking for the GL program makes sure it exists in the first context, so the object
        // really holds a name that dies with that context.
        ASSERT_NE(program->GetGLProgram(0), 0u);
        RenderSurfaceHandle surface =
            device->CreateRenderColorSurface(0, 4, 4, 1, 0, kTexDim2D, static_cast<RenderTextureFormat>(0), 0);
        ASSERT_NE(surface, nullptr);
        // The two devices keep their surfaces in different types, so the renderbuffer name is read
        // from a different field for each.
        const GLuint oldRenderbuffer =
            gles2 ? surface->glRenderbuffer : static_cast<RenderBufferGLES30*>(surface)->renderbufferName;
        ASSERT_NE(oldRenderbuffer, 0u);
        // Its two shaders follow the program in the names shared by shaders and programs.
        GLuint oldHighest = program->GetGLProgram(0) + 2;
        // Shaders and programs share one range of names in GL. The highest name the device used is
        // needed so that the new context's shaders can be made to cover the whole range.
        for (const auto& entry : caches.programs)
            oldHighest = std::max(oldHighest, entry.second->GetProgram());
        for (const auto& entry : caches.vertexShaders)
            oldHighest = std::max(oldHighest, entry.second);
        for (const auto& entry : caches.fragmentShaders)
            oldHighest = std::max(oldHighest, entry.second);

        {
            vanta::test::HeadlessGLES other(3);
            ASSERT_TRUE(other.Start());
            // The new context's own objects, numbered from 1 past the dead names.
            std::vector<GLuint> textures(oldTexture), renderbuffers(oldRenderbuffer), shaders;
            // Asks for as many names as the old number is high. If the dead texture was number 5,
            // a fresh context gives out 1 to 5, and the dead number now belongs to one of these.
            glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
            for (GLuint name : textures)
                glBindTexture(GL_TEXTURE_2D, name); // a name is a texture once bound
            glBindTexture(GL_TEXTURE_2D, 0);
            glGenRenderbuffers(static_cast<GLsizei>(renderbuffers.size()), renderbuffers.data());
            // A renderbuffer name also becomes an object when it is first bound; before that
            // glIsRenderbuffer would answer no.
            for (GLuint name : renderbuffers)
                glBindRenderbuffer(GL_RENDERBUFFER, name);
            // Creates shaders until their names reach the highest old one. The limit of 256 ends
            // the loop should the driver number its objects differently.
            while ((shaders.empty() || shaders.back() < oldHighest) && shaders.size() < 256)
                shaders.push_back(glCreateShader(GL_VERTEX_SHADER));
            const vanta::test::ColorFramebuffer second = vanta::test::MakeBoundColorFramebuffer(GL_RGBA8, 4, 4);

            // Reload first, then destroy the program and the surface made before the loss. All
            // three hold dead numbers that now name the test's own objects, and a delete sent for
            // any of them would show in the checks below.
            device->ReloadResources();
            program.reset();
            device->DestroyRenderSurface(surface);
            for (GLuint name : textures)
                EXPECT_TRUE(glIsTexture(name)) << "texture " << name;
            for (GLuint name : renderbuffers)
                EXPECT_TRUE(glIsRenderbuffer(name)) << "renderbuffer " << name;
            for (GLuint name : shaders)
                EXPECT_TRUE(glIsShader(name)) << "shader " << name;
            EXPECT_EQ(nameOf(kept), 0u) << "the dead name is forgotten";
            // Setting the parameters again gives the id a fresh texture. Its name must differ from
            // all those taken above, or the device would be writing into a texture that is not its
            // own.
            device->SetTextureParams(kept, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false,
                                     static_cast<TextureColorSpace>(0));
            EXPECT_EQ(std::count(textures.begin(), textures.end(), nameOf(kept)), 0) << "a new name of its own";
            // The fixed-function path builds its program again in the new context.
            ExpectNear(DrawRedQuad(*device, second.framebuffer), {255, 0, 0, 255}, 1);

            // Torn down inside the block while the second context is still there, so the GL
            // deletes of the device go to the context that owns its new objects.
            device->DeleteTexture(kept);
            SetCurrentGfxDevice(nullptr);
            delete device;
            DataBufferPoolGLES30::DestroyPool();
            PublishGlesExtFunctions(nullptr);
        }
        // The second context has ended with the block. The outer one is started again for the
        // clean-up here and for the device of the next round.
        ASSERT_TRUE(context.Start());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &first.framebuffer);
        glDeleteRenderbuffers(1, &first.color);
    }
    GetGraphicsCapsGLES() = saved;
}
} // namespace

namespace
{
// ---------------------------------------------------------------------------
// More buffers, framebuffers and context loss

TEST_F(GLES30Device, ByteColoursTakeFourNormalisedComponents)
{
    // A colour channel stored with dimension 1 in byte format still feeds four bytes.
    std::vector<ColoredVertex> vertices = {{-1, -1, 0, 0, 0, 255, 255}, {3, -1, 0, 0, 0, 255, 255},
                                           {-1, 3, 0, 0, 0, 255, 255}};
    // One triangle reaching to 3 on both axes covers the whole target, so a single draw of three
    // vertices is enough.
    VertexBufferData data = ColoredLayout(vertices);
    // The colour channel's component count is lowered from 4 to 1 while its format stays bytes.
    // Taken literally, only red would be fed and the pixel would not be blue.
    data.channels[kShaderChannelColor] = {0, 12, 2, 1};
    VBO* vbo = m_Device->CreateVBO();
    vbo->UpdateVertexData(data);
    const uint16_t triangle[3] = {0, 1, 2};
    IndexBufferData indices;
    indices.indices = triangle;
    indices.count = 3;
    vbo->UpdateIndexData(indices);
    vbo->DrawVBO(ColoredChannels(), 0, 3, kPrimitiveTriangles, 0, 3);
    ExpectNear(At(32, 32), {0, 0, 255, 255}, 1);
    // The start values are the opposite of what is expected, so a query that wrote nothing would
    // fail the checks.
    GLint size = 0, normalized = 0, positionNormalized = 1;
    // Attribute 1 carries the colour and attribute 0 the position here. Colour bytes are scaled to
    // 0..1 while the float position is passed on as it is.
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &positionNormalized);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(normalized, GL_TRUE);
    EXPECT_EQ(positionNormalized, GL_FALSE);
    m_Device->DeleteVBO(vbo);
}

TEST_F(GLES30Device, DynamicPrimitiveCounts)
{
    // The triangles counter holds primitives of whichever kind is drawn. 6 points give 6, 6 line
    // indices 3, 6 triangle indices 2, 8 quad vertices 2 quads or 4 triangles, and a strip of 5
    // vertices 5 - 2 = 3. A strip of 2 indices gives 2 - 2 = 0 and still counts as a draw.
    DynamicGLES3VBO& dynamic = m_Device->GetDynamicGLES3VBO();
    const uint32_t mask = 1u << kShaderChannelVertex;
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    struct Case
    {
        DynamicPrimitiveType type;
        uint32_t vertices, indices;
        int primitives;
    };
    for (const Case& c : {Case{kDynamicPoints, 6, 6, 6}, Case{kDynamicLines, 6, 6, 3}, Case{kDynamicTriangles, 6, 6, 2},
                          Case{kDynamicQuads, 8, 0, 4}, Case{kDynamicTriangleStrip, 5, 0, 3},
                          Case{kDynamicIndexedTriangleStrip, 4, 2, 0}})
    {
        m_Device->GetFrameStats().ResetCounters();
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, c.vertices, c.indices, c.type, &vertices, &indices));
        std::memset(vertices, 0, c.vertices * 12);
        if (c.indices)
            std::memset(indices, 0, c.indices * 2);
        dynamic.ReleaseChunk(c.vertices, c.indices);
        dynamic.DrawChunk(channels);
        EXPECT_EQ(m_Device->GetFrameStats().counters.triangles, c.primitives) << c.type;
        // One draw is expected wherever there is something to draw from: either the chunk has
        // indices or its type does without them.
        EXPECT_EQ(m_Device->GetFrameStats().counters.drawCalls, c.indices || !DynamicPrimitiveUsesIndices(c.type) ? 1 : 0);
    }
}

TEST_F(GLES30Device, ImmediateStripSplitsAtMultiplesOfFour)
{
    // The 2045th vertex sends the first 2044, which are a multiple of 4 and hence of 2. An even
    // split keeps the winding of the strip's triangles from turning over in the next batch.
    GLCallCounter calls;
    m_Device->ImmediateBegin(kPrimitiveTriangleStrip);
    for (int i = 0; i < 2045; ++i)
        m_Device->ImmediateVertex(0, 0, 0);
    EXPECT_EQ(calls.Count("glDrawArrays"), 1u);
    EXPECT_EQ(m_Device->GetFrameStats().counters.vertices, 2044);
    m_Device->ImmediateEnd();
    // 2044 + 1 = 2045: the second batch holds just the last vertex, so none of the first batch is
    // sent twice.
    EXPECT_EQ(m_Device->GetFrameStats().counters.vertices, 2045);
}

TEST_F(GLES30Device, FramebuffersAreKeyedByTheirAttachments)
{
    // Keys are compared by colour count, the colours up to that count, depth and cube face. The
    // surfaces here are made by the test itself, so it also has to free them.
    FramebufferCacheGLES30& cache = m_Device->GetFramebufferCache();
    auto* a = new RenderBufferGLES30(GL_RGBA8, 8, 8, 1, 0);
    auto* b = new RenderBufferGLES30(GL_RGBA8, 8, 8, 1, 0);
    auto* depth = new RenderBufferGLES30(GL_DEPTH24_STENCIL8, 8, 8, 1, 0);
    FramebufferKeyGLES30 ab;
    ab.colorCount = 2;
    ab.colors[0] = a, ab.colors[1] = b;
    ab.depth = depth;
    FramebufferKeyGLES30 ba = ab;
    // The same two surfaces in another order are another framebuffer, because the order decides
    // which attachment a shader output goes to.
    std::swap(ba.colors[0], ba.colors[1]);
    FramebufferKeyGLES30 face = ab;
    face.cubeFace = 2;
    FramebufferKeyGLES30 one;
    one.colorCount = 1;
    one.colors[0] = a;
    one.colors[1] = b; // beyond the count: not part of the key
    FramebufferKeyGLES30 oneOther = one;
    oneOther.colors[1] = nullptr;
    // The cache already holds what the fixture caused, so growth is measured from here.
    const size_t before = cache.GetFramebufferCount();
    FramebufferGLES30* first = cache.GetFramebuffer(ab, -1);
    EXPECT_EQ(cache.GetFramebuffer(ab, -1), first);
    EXPECT_NE(cache.GetFramebuffer(ba, -1), first);
    EXPECT_NE(cache.GetFramebuffer(face, -1), first);
    EXPECT_EQ(cache.GetFramebuffer(one, -1), cache.GetFramebuffer(oneOther, -1));
    // Four new entries: ab, its swapped form, its form for cube face 2, and the one with a single
    // colour. The repeated look-ups found existing entries.
    EXPECT_EQ(cache.GetFramebufferCount(), before + 4);
    // Depth with stencil is attached as both.
    glBindFramebuffer(GL_FRAMEBUFFER, first->name);
    GLint stencil = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &stencil);
    // The combined depth and stencil surface has to appear at the stencil attachment as well;
    // attached as depth alone, stencil tests would have no buffer to work on.
    EXPECT_EQ(stencil, static_cast<GLint>(depth->renderbufferName));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Removing a surface drops every framebuffer that uses it.
    const GLuint firstName = first->name;
    // The name was saved first because this call frees the entry that first points to. Three of
    // the four new entries use b; the single-colour one had it beyond its count and stays, hence
    // before + 1.
    cache.RemoveSurface(b);
    EXPECT_EQ(cache.GetFramebufferCount(), before + 1);
    EXPECT_FALSE(glIsFramebuffer(firstName));
    // Shared read-back renderbuffers are found again by format and size.
    EXPECT_EQ(cache.GetRenderBuffer(GL_RGBA8, 4, 4), cache.GetRenderBuffer(GL_RGBA8, 4, 4));
    EXPECT_NE(cache.GetRenderBuffer(GL_RGBA8, 4, 4), cache.GetRenderBuffer(GL_RGBA8, 4, 8));

    // Status values without a text of their own, such as an incomplete multisample or 0, fall back
    // to one common text, so the function can be used in a log line for any value.
    for (const auto& [status, name] : std::vector<std::pair<GLenum, const char*>>{
             {GL_FRAMEBUFFER_COMPLETE, "COMPLETE"},
             {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "INCOMPLETE_ATTACHMENT"},
             {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "INCOMPLETE_MISSING_ATTACHMENT"},
             {GL_FRAMEBUFFER_UNSUPPORTED, "UNSUPPORTED"},
             {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "unknown error"},
             {0, "unknown error"}})
        EXPECT_STREQ(FramebufferStatusNameGLES30(status), name);
    // a and depth may still be in cached keys and have to be forgotten before they are deleted. b
    // was taken out of the cache by RemoveSurface above.
    m_Device->ForgetSurface(a);
    m_Device->ForgetSurface(depth);
    delete a;
    delete b;
    delete depth;
}

// A context loss: what the device rebuilds and what it forgets (a suite of its own for
// its label).
using GLES30ContextLoss = GLES30Device;

TEST_F(GLES30ContextLoss, AContextLossRebuildsTheBuffersFromTheirCopies)
{
    // A green triangle that covers the whole target; the same colour is looked for after the
    // buffer has been rebuilt, when the data can come from nowhere but the kept copy.
    const std::vector<ColoredVertex> vertices = {{-1, -1, 0, 0, 255, 0, 255}, {3, -1, 0, 0, 255, 0, 255},
                                                 {-1, 3, 0, 0, 255, 0, 255}};
    VBO* vbo = m_Device->CreateVBO();
    vbo->UpdateVertexData(ColoredLayout(vertices));
    const uint16_t triangle[3] = {0, 1, 2};
    IndexBufferData indices;
    indices.indices = triangle;
    indices.count = 3;
    vbo->UpdateIndexData(indices);
    // Four quad vertices are enough to make the device build its fixed-function program and take a
    // quad index buffer, the two things the reload has to let go.
    m_Device->ImmediateBegin(kPrimitiveQuads);
    for (int i = 0; i < 4; ++i)
        m_Device->ImmediateVertex(0, 0, 0);
    m_Device->ImmediateEnd();
    // The GL name of the vertex buffer before the loss, to be compared with the one after it.
    const GLuint oldName = static_cast<GLES3VBO*>(vbo)->GetVertexStream(0).buffers[0]->GetName();
    ASSERT_FALSE(GetFixedFunctionCachesGLES30().programs.empty()) << "immediate mode drew fixed-function";

    // The fixed-function programs are forgotten after the resources were reloaded.
    static size_t s_ProgramsDuringReload;
    // The variable is static because the hook is a lambda without captures. It is set here since a
    // static keeps its value when the test runs again.
    s_ProgramsDuringReload = 0;
    GraphicsResourceReloadHooks reloads;
    // Runs in the middle of the reload and notes how many programs the cache holds at that moment,
    // which is how the order of the steps can be seen from outside.
    reloads.reloadAllShaders = [] { s_ProgramsDuringReload = GetFixedFunctionCachesGLES30().programs.size(); };
    SetGraphicsResourceReloadHooks(&reloads);
    GLCallCounter calls;
    m_Device->ReloadResources();
    // The hooks are a local of this test and are taken out at once, so no later reload can reach
    // them.
    SetGraphicsResourceReloadHooks(nullptr);
    EXPECT_GT(s_ProgramsDuringReload, 0u);
    // After a true loss these numbers may belong to other objects, so a delete would hit the wrong
    // ones. The context is still alive in this test, so the counter is what shows that none was
    // sent.
    EXPECT_EQ(calls.Count("glDeleteBuffers"), 0u) << "the lost context's names are forgotten, not deleted";
    EXPECT_EQ(calls.Count("glDeleteFramebuffers"), 0u);
    EXPECT_EQ(m_Device->GetState().immediate.quadIndexBuffer, nullptr);
    EXPECT_TRUE(GetFixedFunctionCachesGLES30().programs.empty());
    // The old buffer was not deleted and still occupies its name in this context, so the rebuilt
    // one must have got another.
    EXPECT_NE(static_cast<GLES3VBO*>(vbo)->GetVertexStream(0).buffers[0]->GetName(), oldName);

    // The shell hands its back buffer in again; the rebuilt buffer draws.
    m_Back.Destroy();
    m_Back.Create();
    // The viewport is set again as the reload and the new back buffer give no promise about it,
    // and the triangle has to fill the target.
    m_Device->SetViewport(0, 0, kSize, kSize);
    vbo->DrawVBO(ColoredChannels(), 0, 3, kPrimitiveTriangles, 0, 3);
    // Green in the middle shows that both vertices and indices came back without the test
    // supplying them again.
    ExpectNear(At(32, 32), {0, 255, 0, 255}, 1);
    m_Device->DeleteVBO(vbo);
}
} // namespace
