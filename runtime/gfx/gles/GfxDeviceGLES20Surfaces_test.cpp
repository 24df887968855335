/*
 * Runs a real OpenGL ES 2.0 device on a headless context and checks how it moves between render
 * targets, by counting GL calls, asking GL for its bindings and reading pixels back. Setting
 * targets only records them; GL is bound at the next commit, clear or draw, so a test that queries
 * GL directly has to force that step first. The device's idea of GL state and GL's own state are
 * compared by changing GL behind the device's back and seeing what comes back. Capability records,
 * hooks and extension entry points are process-wide, so what a test replaces is put back by the
 * test or by the fixture. The end of the code is checked at compile time: static assertions on
 * which class declares each device operation.
 */
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "runtime/gfx/gles/TextureUploadGLES20.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/player/DisplayHooks.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using gles_test::GLCallCounter;
using gles_test::Pixel;

// A device on a headless context whose back buffer is a 64x64 framebuffer registered
// the way the shell registers its screen buffers.
class GLES20Targets : public ::testing::Test
{
protected:
    // Order matters here: the capability records are copied before the device exists, the device
    // is made before any surface, and the framebuffer is complete before it is registered as the
    // back buffer.
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, but googletest still runs TearDown, so
        // TearDown can meet members that are still null or zero.
        ASSERT_TRUE(m_Context.Start());
        m_SavedCaps = GetGraphicsCaps();
        m_SavedGles = GetGraphicsCapsGLES();
        ResetRenderSurfacesGLES();
        vanta::test::LogCapture quiet;
        // The cast is unchecked and relies on the renderer constant asking for exactly this device
        // type. The unique_ptr takes over the returned pointer.
        m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateRealGfxDevice(kGfxRendererOpenGLES20)));
        ASSERT_NE(m_Device, nullptr);
        // The current-device pointer does not own the device. It also decides whether
        // InvalidateState touches GL's framebuffer binding, so the tests need it set.
        SetCurrentGfxDevice(m_Device.get());

        glGenRenderbuffers(1, &m_ColorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_ColorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 64, 64);
        glGenRenderbuffers(1, &m_DepthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 64, 64);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthBuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Framebuffer 0 stays bound, so when a test later finds m_Framebuffer bound without having
        // bound it itself, the device did it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The surfaces wrap renderbuffers the fixture generated itself, and TearDown deletes those
        // names separately after the surfaces are gone.
        m_BackColor = CreateColorRenderSurfaceGLES(nullptr, 0, m_ColorBuffer, 64, 64, true, 1, true);
        m_BackDepth = CreateDepthRenderSurfaceGLES(nullptr, 0, m_DepthBuffer, 64, 64, false, 1, true);
        // Ties this colour and depth pair to m_Framebuffer. Committing the pair then binds that
        // name instead of one the device makes, which is what the comparisons with Binding() rely
        // on.
        RegisterSurfaceFramebufferGLES(m_BackColor, m_BackDepth, m_Framebuffer);
        SetBackBufferSurfacesGLES(m_BackColor, m_BackDepth);
        m_Device->SetViewport(0, 0, 64, 64);
    }
    // Undoes SetUp roughly in reverse while the context is still alive, since deleting the device,
    // the surfaces and the GL names needs it.
    void TearDown() override
    {
        // Cleared before the device is deleted, or the current-device pointer would dangle.
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        DestroyRenderSurfaceGLES(m_BackColor);
        DestroyRenderSurfaceGLES(m_BackDepth);
        ResetRenderSurfacesGLES();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_ColorBuffer);
        glDeleteRenderbuffers(1, &m_DepthBuffer);
        // The getters return references, so these assignments overwrite the global records and
        // drop every capability flag a test has forced.
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedGles;
        PublishGlesExtFunctions(nullptr);
    }

    // Makes a square colour texture with no creation flags, so without mips. The caller gets the
    // handle and has to pass it to DestroyRenderSurface.
    RenderSurfaceHandle ColorTexture(int size, TextureDimension dim = kTexDim2D)
    {
        const TextureID id = m_Device->CreateTextureID();
        RenderSurfaceHandle surface =
            m_Device->CreateRenderColorSurface(id, size, size, 1, 0, dim, static_cast<RenderTextureFormat>(0), 0);
        // Creation binds the texture on unit 0; the draws here use no texture.
        m_Device->InvalidateState();
        return surface;
    }
    // Records one colour target at mip level 0 and leaves GL alone. The face matters for cube
    // maps; the default of -1 is clamped to the first face there.
    void Target(RenderSurfaceHandle color, RenderSurfaceHandle depth = nullptr, int face = -1)
    {
        m_Device->SetRenderTargets(1, &color, depth, 0, static_cast<CubemapFace>(face));
    }
    // Clears colour alone through the device, which first binds a pending target set. A test can
    // therefore call Target and then ClearTo without a commit between them.
    void ClearTo(float r, float g, float b, float a)
    {
        const float color[4] = {r, g, b, a};
        m_Device->Clear(kClearColor, color, 1.0f, 0);
    }
    // A quad from x0 to x1 (clip space) in one colour, drawn in immediate mode.
    void Quad(float x0, float x1, float r, float g, float b)
    {
        // The quad spans the full height, so only x matters when choosing a pixel to probe. On the
        // 64-pixel back buffer, x from -1 to 0 covers columns 0 to 31, and 0.5 to 1 covers columns
        // 48 to 63.
        m_Device->ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}};
        for (const auto& c : corners)
        {
            // The colour goes in ahead of its vertex, once per corner, so the quad comes out in
            // one flat colour.
            m_Device->ImmediateColor(r, g, b, 1);
            m_Device->ImmediateVertex(c[0], c[1], 0);
        }
        m_Device->ImmediateEnd();
    }
    // Reads straight from GL and not through the device, so it sees the framebuffer bound right
    // now; a pending target set has no effect on it. Row 0 is the bottom row.
    Pixel At(int x, int y)
    {
        // Zeroed first, so a read that fails gives transparent black, which matches none of the
        // opaque colours the tests expect.
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    // Asks GL and not the device's own record, which is how the tests tell a recorded target from
    // a bound one.
    GLint Binding()
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        return bound;
    }

    // Declared first and so destroyed last: the context outlives the members below it even if the
    // device was not released by TearDown.
    vanta::test::HeadlessGLES m_Context;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GraphicsCaps m_SavedCaps;
    GraphicsCapsGLES m_SavedGles;
    GLuint m_Framebuffer = 0, m_ColorBuffer = 0, m_DepthBuffer = 0;
    RenderSurfaceBase* m_BackColor = nullptr;
    RenderSurfaceBase* m_BackDepth = nullptr;
};

TEST_F(GLES20Targets, TheSameSetTwiceCountsOneChangeAndBindsAtTheNextUse)
{
    RenderSurfaceHandle rt = ColorTexture(8);
    ASSERT_NE(rt, nullptr);
    // Counting starts after ColorTexture, whose InvalidateState binds the current targets at once
    // and would spoil the expected zero.
    GLCallCounter calls;
    Target(rt);
    Target(rt);
    EXPECT_EQ(m_Device->GetRenderTargetChangeCount(), 1);
    EXPECT_EQ(calls.Count("glBindFramebuffer"), 0u);
    m_Device->CommitRenderTargets();
    // Being neither the shell's framebuffer nor 0, the bound name has to be one the device
    // generated for this texture.
    EXPECT_NE(Binding(), static_cast<GLint>(m_Framebuffer));
    EXPECT_NE(Binding(), 0);
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), rt);
    m_Device->DestroyRenderSurface(rt);
}

// Forgetting the state forgets GL's binding too: the current targets are bound again at
// once, whatever outside code left bound.
TEST_F(GLES20Targets, InvalidateStateBindsTheCurrentTargetsAgain)
{
    RenderSurfaceHandle rt = ColorTexture(8);
    ASSERT_NE(rt, nullptr);
    Target(rt);
    m_Device->CommitRenderTargets();
    const GLint framebuffer = Binding();
    // These two checks keep the test meaningful: if the texture shared the back buffer's
    // framebuffer, binding that one below would change nothing and the rebind could not be seen.
    ASSERT_NE(framebuffer, 0);
    ASSERT_NE(framebuffer, static_cast<GLint>(m_Framebuffer));
    // Plays the part of outside code. The device still believes its texture is bound, so a plain
    // commit would have no reason to bind again.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    m_Device->InvalidateState();
    EXPECT_EQ(Binding(), framebuffer);
    // A device that is not the current one leaves GL's binding alone.
    SetCurrentGfxDevice(nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    m_Device->InvalidateState();
    EXPECT_EQ(Binding(), static_cast<GLint>(m_Framebuffer));
    SetCurrentGfxDevice(m_Device.get());
    m_Device->DestroyRenderSurface(rt);
}

TEST_F(GLES20Targets, ARenderTextureReadsBackDirectlyAndThroughTheTemporary)
{
    RenderSurfaceHandle rt = ColorTexture(8);
    Target(rt);
    m_Device->SetViewport(0, 0, 8, 8);
    m_Device->CommitRenderTargets();
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Blue first, then a red quad over it. The red found by the readback then proves that the draw
    // arrived, not merely the clear.
    ClearTo(0, 0, 1, 1);
    ASSERT_EQ(At(0, 0), Pixel({0, 0, 255, 255}));
    Quad(-1, 1, 1, 0, 0);
    ASSERT_EQ(At(0, 0), Pixel({255, 0, 0, 255}));

    PixelImage rgba(8, 8, 4);
    ASSERT_TRUE(m_Device->ReadbackImage(rgba, 0, 0, 8, 8, 0, 0));
    // Indexes the image as one run of 64 pixels, which is right while a row is exactly 8 * 4 = 32
    // bytes. The second image has its own row size and goes through GetRow.
    for (int i = 0; i < 8 * 8; ++i)
        ASSERT_EQ(Pixel({rgba.data[i * 4], rgba.data[i * 4 + 1], rgba.data[i * 4 + 2], rgba.data[i * 4 + 3]}),
                  Pixel({255, 0, 0, 255}))
            << i;

    // ARGB32 of another width: through the RGBA buffer and the blitter, at (2, 1), and a
    // rectangle reaching past the image is clipped to it.
    PixelImage argb(12, 4, 5);
    // Zeroed so that a pixel the readback does not write can be recognised afterwards.
    std::memset(argb.data, 0, static_cast<size_t>(argb.rowBytes) * 4);
    // The 8x8 source lands on columns 2 to 9 and would fill rows 1 to 8, but the image has four
    // rows, so only rows 1 to 3 are written.
    ASSERT_TRUE(m_Device->ReadbackImage(argb, 0, 0, 8, 8, 2, 1));
    EXPECT_EQ(Pixel({argb.GetRow(0)[8], argb.GetRow(0)[9], argb.GetRow(0)[10], argb.GetRow(0)[11]}),
              Pixel({0, 0, 0, 0}));
    // The first pixel written, at byte 2 * 4 = 8 of row 1. Alpha comes first in memory here, so
    // opaque red reads as 255, 255, 0, 0.
    const uint8_t* p = argb.GetRow(1) + 2 * 4;
    EXPECT_EQ(Pixel({p[0], p[1], p[2], p[3]}), Pixel({255, 255, 0, 0}));
    // The last pixel written: column 2 + 8 - 1 = 9 in the image's bottom row. Together with the
    // first one it pins both ends of the clipped rectangle.
    p = argb.GetRow(3) + 9 * 4;
    EXPECT_EQ(Pixel({p[0], p[1], p[2], p[3]}), Pixel({255, 255, 0, 0}));

    // Formats that are not read return false.
    PixelImage alphaHalf(2, 2, 17);
    EXPECT_FALSE(m_Device->ReadbackImage(alphaHalf, 0, 0, 2, 2, 0, 0));
    m_Device->DestroyRenderSurface(rt);
}

// The device keeps a framebuffer for each set of surfaces. One depth surface used with two colour
// textures therefore belongs to two framebuffers, and both have to go with it, or they would keep
// naming a deleted buffer.
TEST_F(GLES20Targets, ADepthSurfaceOfTwoSetsDeletesBothFramebuffers)
{
    RenderSurfaceHandle a = ColorTexture(8), b = ColorTexture(8);
    // Texture id 0 gives a depth surface backed by a renderbuffer, which is why one
    // glDeleteRenderbuffers call is expected below.
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D,
                                                                   static_cast<DepthBufferFormat>(1), 0);
    ASSERT_NE(depth, nullptr);
    Target(a, depth);
    m_Device->CommitRenderTargets();
    Target(b, depth);
    m_Device->CommitRenderTargets();
    // Moves to the back buffer before the destroy, so the depth surface is not part of the active
    // set and the fallback for active surfaces stays out of the counts.
    Target(m_BackColor, m_BackDepth);
    m_Device->CommitRenderTargets();
    GLCallCounter calls;
    m_Device->DestroyRenderSurface(depth);
    // DestroyRenderSurface takes the handle by reference and nulls it when the surface is gone.
    EXPECT_EQ(depth, nullptr);
    EXPECT_EQ(calls.Count("glDeleteFramebuffers"), 2u);
    EXPECT_EQ(calls.Count("glDeleteRenderbuffers"), 1u);
    m_Device->DestroyRenderSurface(a);
    m_Device->DestroyRenderSurface(b);
}

TEST_F(GLES20Targets, DestroyingTheActiveSurfaceFallsBackToTheBackBuffer)
{
    RenderSurfaceHandle rt = ColorTexture(8);
    Target(rt);
    m_Device->CommitRenderTargets();
    vanta::test::LogCapture log;
    m_Device->DestroyRenderSurface(rt);
    EXPECT_NE(log.ConsoleText().find("RenderTexture warning: Destroying active render texture. Switching to main context."),
              std::string::npos);
    EXPECT_EQ(Binding(), static_cast<GLint>(m_Framebuffer));
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), m_BackColor);
    // Back-buffer surfaces stay.
    RenderSurfaceHandle back = m_BackColor;
    // A copy of the handle is passed because a successful destroy would null it. The copy keeping
    // its value shows that the request was refused, and TearDown still has its pointer.
    m_Device->DestroyRenderSurface(back);
    EXPECT_EQ(back, m_BackColor);
}

// Uses the same set-up for tests of what GL is left with when the device falls back to the back
// buffer or reaches the end of a frame.
class GLES20SurfaceFallback : public GLES20Targets
{
protected:
    GLint Int(GLenum name)
    {
        GLint values[4] = {};
        glGetIntegerv(name, values);
        return values[0];
    }
};

// Destroying the active render texture binds the back buffer with the stored viewport
// and scissor, and runs no mip generation for the surface going away (its texture is
// already deleted). The restore clear of the back buffer is left to the state
// invalidation that follows every destruction.
TEST_F(GLES20SurfaceFallback, DestroyingTheActiveSurfaceOnlyBindsTheBackBuffer)
{
    const TextureID id = m_Device->CreateTextureID();
    // Created by hand because ColorTexture passes no flags. Without automatic mips the check for
    // zero glGenerateMipmap calls would prove nothing.
    RenderSurfaceHandle rt = m_Device->CreateRenderColorSurface(id, 8, 8, 1, 0, kTexDim2D,
                                                                static_cast<RenderTextureFormat>(0),
                                                                kSurfaceMipMaps | kSurfaceAutoMipMaps);
    ASSERT_NE(rt, nullptr);
    m_Device->InvalidateState();
    Target(rt);
    m_Device->CommitRenderTargets();
    m_Device->SetViewport(2, 3, 20, 30);
    m_Device->SetScissorRect(4, 5, 6, 7);
    // Overwrites both rectangles in GL without telling the device. Finding 2, 3, 20, 30 and 4, 5,
    // 6, 7 afterwards means the destroy sent the stored values again.
    glViewport(0, 0, 1, 1);
    glScissor(0, 0, 1, 1);
    vanta::test::LogCapture log;
    GLCallCounter calls;
    m_Device->DestroyRenderSurface(rt);
    EXPECT_EQ(calls.Count("glGenerateMipmap"), 0u);
    EXPECT_EQ(Binding(), static_cast<GLint>(m_Framebuffer));
    GLint viewport[4] = {}, scissor[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{2, 3, 20, 30}));
    EXPECT_EQ(std::vector<GLint>(scissor, scissor + 4), (std::vector<GLint>{4, 5, 6, 7}));
    // Bound is current: the next draw binds nothing more.
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), m_BackColor);
    GLCallCounter later;
    m_Device->CommitRenderTargets();
    EXPECT_EQ(later.Count("glBindFramebuffer"), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without back-buffer surfaces from the shell, the first target switch takes the
// framebuffer bound at that moment as the back buffer's and reads its colour bits
// once; destroying the render texture drawn into later returns to that framebuffer.
TEST_F(GLES20SurfaceFallback, TheFirstSwitchCapturesTheBackBufferOnce)
{
    // Drops the surfaces SetUp registered, so the device has to work out the back buffer from
    // whatever GL has bound.
    ResetRenderSurfacesGLES();
    GLuint color565 = 0, framebuffer = 0;
    glGenRenderbuffers(1, &color565);
    glBindRenderbuffer(GL_RENDERBUFFER, color565);
    // A 16-bit colour layout is used so that the captured format, 4, differs from the 0 reported
    // both before the capture and for the render texture.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, 16, 16);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color565);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Nothing is captured until a target is set. Asking for the format of a null surface means
    // asking for the back buffer's, which is still 0.
    EXPECT_FALSE(BackBufferInfoCapturedGLES());
    EXPECT_EQ(GetSurfaceFormatGLES(nullptr), 0);

    RenderSurfaceHandle rt = ColorTexture(8);
    // Recording the target is enough to trigger the capture. It cannot wait for the commit,
    // because by then the framebuffer to be captured is about to be replaced.
    Target(rt);
    EXPECT_TRUE(BackBufferInfoCapturedGLES());
    EXPECT_EQ(GetSurfaceFormatGLES(nullptr), 4) << "RGB565 from the bound framebuffer's bits";
    EXPECT_EQ(GetSurfaceFormatGLES(rt), 0) << "a render texture answers its own format";
    m_Device->CommitRenderTargets();
    EXPECT_NE(Binding(), static_cast<GLint>(framebuffer));
    // A later capture reads nothing: the first one stays.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_Device->CommitRenderTargets();
    // Mip level 1 makes this a different set from the current one, so it is not dropped as a
    // repeat and does reach the point where a capture could happen again.
    m_Device->SetRenderTargets(1, &rt, nullptr, 1, static_cast<CubemapFace>(-1));
    EXPECT_EQ(GetSurfaceFormatGLES(nullptr), 4);

    vanta::test::LogCapture log;
    m_Device->DestroyRenderSurface(rt);
    // The fallback returns to the framebuffer captured at the first switch, although framebuffer 0
    // was bound by hand in the meantime.
    EXPECT_EQ(Binding(), static_cast<GLint>(framebuffer));

    // The shell's activation gives the information without reading GL.
    ResetRenderSurfacesGLES();
    RenderSurfaceBase* color = CreateColorRenderSurfaceGLES(nullptr, 0, m_ColorBuffer, 64, 64, false, 1, true);
    SetBackBufferSurfacesGLES(color, nullptr);
    EXPECT_TRUE(BackBufferInfoCapturedGLES());
    // The buffer's storage is RGBA8, yet the answer is 4. The format therefore comes from how the
    // surface was described at creation, not from the bits GL would report.
    EXPECT_EQ(GetSurfaceFormatGLES(color), 4);
    DestroyRenderSurfaceGLES(color);
    ResetRenderSurfacesGLES();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &color565);
}

namespace discards
{
// One discard as GL would have received it, together with the framebuffer it would have acted on.
struct Call
{
    GLint framebuffer;
    std::vector<GLenum> attachments;
};
// Kept at namespace scope because the recorder is called through a plain function pointer that
// carries no context of its own.
std::vector<Call> g_Calls;
// Stands in for the discard entry point, so its parameters have to match the ones the device calls
// with. It copies the attachments, since the caller's array need not outlive the call.
void Record(GLenum, GLsizei count, const GLenum* attachments)
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    g_Calls.push_back({bound, std::vector<GLenum>(attachments, attachments + count)});
}
} // namespace discards

// The end of a frame discards the depth and stencil of the bound set when its depth is
// the back buffer's, whether or not a switch to another target is still pending (GL
// still has the back buffer bound); a render texture bound at the end is left alone.
TEST_F(GLES20SurfaceFallback, TheEndOfAFrameDiscardsTheBoundBackBufferDepth)
{
    // Copied so that the recorder does not stay installed for later tests; the table is put back
    // at the end.
    const GlesExtraFunctions savedExtra = GetGlesExtraFunctions();
    GetGraphicsCapsGLES().hasDiscardFramebuffer = true;
    GetGlesExtraFunctions().discardFramebuffer = reinterpret_cast<void*>(&discards::Record);
    RenderSurfaceHandle rt = ColorTexture(8);
    const std::vector<GLenum> depthAndStencil = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    // Setting the texture without drawing leaves the switch pending, and drawing into it makes the
    // switch real. That single difference turns one expected discard into none.
    const struct
    {
        const char* name;
        bool pendingSwitch; // a render texture set after the last draw, never bound
        bool drawIntoTexture;
        size_t discards;
    } cases[] = {{"back buffer bound and current", false, false, 1},
                 {"switch to a render texture pending", true, false, 1},
                 {"render texture bound", false, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Device->BeginFrame();
        Target(m_BackColor, m_BackDepth);
        // Drawing here makes sure the back buffer is really bound before a case goes on to set
        // another target.
        Quad(-1, 1, 1, 0, 0);
        if (c.pendingSwitch || c.drawIntoTexture)
            Target(rt);
        if (c.drawIntoTexture)
            Quad(-1, 1, 0, 1, 0);
        // Emptied right before EndFrame, so discards made earlier in the frame or in the previous
        // case do not count.
        discards::g_Calls.clear();
        m_Device->EndFrame();
        // Fatal on a mismatch, because the first entry is read next and may not exist.
        ASSERT_EQ(discards::g_Calls.size(), c.discards);
        if (c.discards)
        {
            EXPECT_EQ(discards::g_Calls[0].framebuffer, static_cast<GLint>(m_Framebuffer));
            // Stencil is named as well, although the fixture's framebuffer has nothing attached
            // there.
            EXPECT_EQ(discards::g_Calls[0].attachments, depthAndStencil);
        }
    }
    m_Device->DestroyRenderSurface(rt);
    GetGlesExtraFunctions() = savedExtra;
}

// A context reload forgets the device's framebuffers, not the shell's: the back buffer
// bound after a render texture is the shell's framebuffer again.
TEST_F(GLES20Targets, AfterAContextReloadTheBackBufferFollowsARenderTexture)
{
    // The same steps run twice, with the reload at the end of the first round. A failure in the
    // second round alone points at state the reload lost or kept wrongly.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "before the reload" : "after the reload");
        RenderSurfaceHandle rt = ColorTexture(8);
        Target(rt);
        ClearTo(1, 0, 0, 1);
        Target(m_BackColor, m_BackDepth);
        ClearTo(0, 1, 0, 1);
        EXPECT_EQ(Binding(), static_cast<GLint>(m_Framebuffer));
        EXPECT_EQ(At(10, 10), Pixel({0, 255, 0, 255}));
        // Destroyed before the reload, so each round works with a texture made in its own context
        // state.
        m_Device->DestroyRenderSurface(rt);
        if (round == 0)
        {
            vanta::test::LogCapture quiet;
            m_Device->ReloadResources();
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLES20Targets, CubeFacesOutOfRangeAreClamped)
{
    RenderSurfaceHandle cube = ColorTexture(8, kTexDimCube);
    ASSERT_NE(cube, nullptr);
    // Valid faces are 0 to 5. Face 7 is clamped to 5, the negative Z face, and -1 to 0, the
    // positive X face.
    for (auto [face, expected] : {std::pair{7, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z}, std::pair{-1, GL_TEXTURE_CUBE_MAP_POSITIVE_X}})
    {
        Target(cube, nullptr, face);
        m_Device->CommitRenderTargets();
        GLint attached = 0;
        // Asks GL which face is really attached, because the device's record alone would not show
        // what the clamping led to.
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &attached);
        EXPECT_EQ(attached, static_cast<GLint>(expected)) << "face " << face;
    }
    m_Device->DestroyRenderSurface(cube);
}

// The restore clear and the automatic mips of a target left behind.
class GLES20SurfaceRestore : public GLES20Targets
{
};

// The restore clear (after the frame starts, and of a discarded surface) follows the
// driver's clearOnRenderTargetRestore: without it the back buffer keeps what it held,
// and a discarded surface is not marked for clearing.
TEST_F(GLES20SurfaceRestore, TheRestoreClearFollowsTheDriversSetting)
{
    RenderSurfaceHandle rt = ColorTexture(8);
    for (const bool restoreClear : {true, false})
    {
        GetGraphicsCapsGLES().clearOnRenderTargetRestore = restoreClear;
        // Paints the back buffer green through GL itself, so the device does not know of it and
        // the old contents can be told apart from a restore clear.
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        m_Device->BeginFrame();
        Quad(-1, 0, 1, 0, 0);
        EXPECT_EQ(At(10, 10), Pixel({255, 0, 0, 255})) << restoreClear;
        // The quad covers columns 0 to 31, so column 50 shows what was there before it: opaque
        // black if the restore clear ran, the green painted above if not.
        EXPECT_EQ(At(50, 10), restoreClear ? Pixel({0, 0, 0, 255}) : Pixel({0, 255, 0, 255})) << restoreClear;
        EXPECT_FALSE(m_BackColor->shouldClear);
        m_Device->DiscardContents(rt);
        EXPECT_EQ(rt->shouldClear, restoreClear);
        m_Device->EndFrame();
        // The first round leaves the texture marked for clearing. Without this reset the second
        // round, which expects no mark, would find the old one.
        rt->shouldClear = false;
    }
    m_Device->DestroyRenderSurface(rt);
}

// Leaving a cube render texture with automatic mips generates them on the cube map
// target, with the cube bound on unit 0.
TEST_F(GLES20SurfaceRestore, LeavingACubeTargetWithAutomaticMipsGeneratesThemOnTheCube)
{
    const TextureID id = m_Device->CreateTextureID();
    RenderSurfaceHandle cube = m_Device->CreateRenderColorSurface(id, 8, 8, 1, 0, kTexDimCube,
                                                                  static_cast<RenderTextureFormat>(0),
                                                                  kSurfaceMipMaps | kSurfaceAutoMipMaps);
    ASSERT_NE(cube, nullptr);
    m_Device->InvalidateState();
    // glGetError hands out one recorded error per call, so it is called until the queue is empty.
    // The check at the end then covers just the steps from here on.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    Target(cube, nullptr, 0);
    m_Device->CommitRenderTargets();
    ClearTo(1, 0, 0, 1);
    Target(m_BackColor, m_BackDepth);
    GLCallCounter calls;
    // The cube is left here and not when the other target was set, so counting starts just before
    // this commit.
    m_Device->CommitRenderTargets();
    EXPECT_EQ(calls.Count("glGenerateMipmap"), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint active = 0, boundCube = 0;
    // GL reports texture bindings for the active unit, so the cube binding read next says
    // something about unit 0 only because unit 0 is the active one.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &boundCube);
    EXPECT_EQ(active, static_cast<GLint>(GL_TEXTURE0));
    // The native pointer is not an address but the GL texture name stored in a pointer, so it is
    // converted back to an integer for the comparison.
    EXPECT_EQ(boundCube, static_cast<GLint>(reinterpret_cast<uintptr_t>(m_Device->GetNativeTexturePointer(id))));
    m_Device->DestroyRenderSurface(cube);
}

TEST_F(GLES20Targets, AfterBeginFrameTheNextDrawClearsTheBackBufferOnce)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_Device->BeginFrame();
    EXPECT_EQ(At(40, 10), Pixel({0, 255, 0, 255})); // nothing happens before the draw
    Quad(-1, 0, 1, 0, 0);
    EXPECT_EQ(At(10, 10), Pixel({255, 0, 0, 255}));
    // Outside the quad, black has replaced the green painted beforehand, so the clear ran as part
    // of the first draw.
    EXPECT_EQ(At(50, 10), Pixel({0, 0, 0, 255}));
    Quad(0.5f, 1, 0, 0, 1); // no second clear
    // A second clear would have wiped the first quad. Column 10 still being red shows there was
    // none, while column 60 lies inside the new quad, which starts at column 48.
    EXPECT_EQ(At(10, 10), Pixel({255, 0, 0, 255}));
    EXPECT_EQ(At(60, 10), Pixel({0, 0, 255, 255}));
    m_Device->EndFrame();
    EXPECT_FALSE(m_Device->IsInsideFrame());
}

// A frame the shell does not draw (GfxShellHooks::drawsFrame) drops only its clears and
// draws of the back buffer: a render texture is drawn as ever, a read of the back buffer
// is reported, and the next drawn frame draws again.
namespace undrawn
{
// Namespace-scope variables, so that the hook lambdas can use them without capturing anything.
bool g_Draws = true;
int g_Reads = 0;
}

TEST_F(GLES20Targets, AFrameThatIsNotDrawnLeavesOnlyTheBackBufferAlone)
{
    const GfxShellHooks saved = GetGfxShellHooks();
    GetGfxShellHooks().drawsFrame = [] { return undrawn::g_Draws; };
    GetGfxShellHooks().undrawnFrameRead = [] { ++undrawn::g_Reads; };
    // Set back to zero so that repeating the test in one process starts from the same count.
    undrawn::g_Reads = 0;
    const Pixel kGreen{0, 255, 0, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};
    RenderSurfaceHandle rt = ColorTexture(8);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // Has to change before BeginFrame, since the gate is already found closed right after that
    // call.
    undrawn::g_Draws = false;
    m_Device->BeginFrame();
    EXPECT_TRUE(GlesFrameGateClosed());
    Target(m_BackColor, m_BackDepth);
    Quad(-1, 1, 1, 0, 0);
    uint8_t rgba[4] = {};
    // The result is ignored, because what counts here is that the read reaches the hook.
    m_Device->ReadPixels(1, 1, 1, 1, rgba);
    EXPECT_EQ(undrawn::g_Reads, 1) << "a read of the undrawn back buffer is reported";
    Target(rt);
    ClearTo(0, 0, 1, 1);
    ASSERT_TRUE(m_Device->ReadPixels(1, 1, 1, 1, rgba));
    EXPECT_EQ(Pixel({rgba[0], rgba[1], rgba[2], rgba[3]}), kBlue) << "the render texture is drawn";
    EXPECT_EQ(undrawn::g_Reads, 1) << "a read of a render texture is no read of the frame";
    m_Device->EndFrame();
    // The render texture is still bound at this point and At reads whatever is bound, so the back
    // buffer is bound by hand first.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    EXPECT_EQ(At(10, 10), kGreen) << "nothing reached the back buffer";

    undrawn::g_Draws = true;
    m_Device->BeginFrame();
    // The gate is decided anew for each frame, so one skipped frame does not carry over into the
    // next.
    EXPECT_FALSE(GlesFrameGateClosed());
    Target(m_BackColor, m_BackDepth);
    Quad(-1, 1, 1, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    EXPECT_EQ(At(10, 10), kRed);
    m_Device->EndFrame();
    EXPECT_EQ(undrawn::g_Reads, 1);
    m_Device->DestroyRenderSurface(rt);
    GetGfxShellHooks() = saved;
}

TEST_F(GLES20Targets, ReadPixelsReadsWhatIsBoundWithTargetsPending)
{
    // Binds the back buffer before it is filled with red, because SetUp ends with framebuffer 0
    // bound.
    m_Device->CommitRenderTargets();
    ClearTo(1, 0, 0, 1);
    RenderSurfaceHandle rt = ColorTexture(8);
    Target(rt); // pending: GL still has the back buffer
    uint8_t rgba[4] = {};
    // Red can come only from the back buffer, as nothing has been drawn into the texture. The read
    // must not commit the pending set, and the binding check that follows confirms it.
    ASSERT_TRUE(m_Device->ReadPixels(1, 1, 1, 1, rgba));
    EXPECT_EQ(Pixel({rgba[0], rgba[1], rgba[2], rgba[3]}), Pixel({255, 0, 0, 255}));
    EXPECT_EQ(Binding(), static_cast<GLint>(m_Framebuffer));
    m_Device->DestroyRenderSurface(rt);
}

// A four-sample colour renderbuffer beside a depth texture: unless the driver resolves
// multisampling by itself, the depth goes in as the texture's renderbuffer slot (none),
// never as a texture attachment beside the multi-sampled colour.
TEST_F(GLES20Targets, AMultisampledRenderbufferTakesADepthTextureOnlyWithAutomaticResolve)
{
    for (const bool autoResolve : {false, true})
    {
        SCOPED_TRACE(autoResolve ? "automatic resolve" : "resolve by the device");
        // The flags describe two kinds of driver that exclude each other: one where the device
        // resolves through its own call, and one that resolves implicitly.
        GetGraphicsCapsGLES().hasAppleMSAA = !autoResolve;
        GetGraphicsCapsGLES().hasMSAARenderToTexture = autoResolve;
        GetGraphicsCaps().hasImplicitMultisampleResolve = autoResolve;
        GLuint colorBuffer = 0;
        glGenRenderbuffers(1, &colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 16, 16);
        // The storage behind this surface has a single sample; only the surface says four. That is
        // enough, because the choice of depth attachment is made from the surface's sample count.
        RenderSurfaceBase* color = CreateColorRenderSurfaceGLES(nullptr, 0, colorBuffer, 16, 16, true, 4, false);
        // A real texture id makes this a depth texture. With id 0 it would be a renderbuffer and
        // the question would not arise.
        RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 16, 16, 1, kTexDim2D,
                                                                       static_cast<DepthBufferFormat>(1), 0);
        ASSERT_NE(depth, nullptr);
        m_Device->InvalidateState();
        Target(color, depth);
        {
            GLCallCounter calls;
            m_Device->CommitRenderTargets();
            EXPECT_EQ(calls.Count("glFramebufferTexture2D"), autoResolve ? 2u : 0u); // depth and stencil slots
        }
        // Both surfaces have to stop being the current targets before they are destroyed, or the
        // fallback for active surfaces would run.
        Target(m_BackColor, m_BackDepth);
        m_Device->CommitRenderTargets();
        m_Device->DestroyRenderSurface(depth);
        DestroyRenderSurfaceGLES(color);
        glDeleteRenderbuffers(1, &colorBuffer);
    }
}

// The driver has no resolve-style multisampling: the flag is forced and the resolve
// entry point is the core blit over the 64x64 screen.
void ResolveByBlit()
{
    // Works on the read and draw framebuffers bound by the caller. OpenGL ES 3 accepts a blit from
    // a multi-sampled source only when both rectangles are equal, so this resolves the whole
    // screen at once and cannot pick out a part.
    glBlitFramebuffer(0, 0, 64, 64, 0, 0, 64, 64, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// A grab of the full screen can resolve straight into its destination. A partial one needs a
// full-size one-sample surface to resolve into, and then a copy of the wanted rectangle.
TEST_F(GLES20Targets, AFourSampleScreenGrabResolvesWithoutATemporarySurfaceUnlessPartial)
{
    const GlesExtraFunctions savedExtra = GetGlesExtraFunctions();
    GetGraphicsCapsGLES().hasAppleMSAA = true;
    GetGlesExtraFunctions().resolveMultisampleFramebuffer = reinterpret_cast<void*>(&ResolveByBlit);
    GLuint msaaBuffer = 0, msaaFramebuffer = 0;
    glGenRenderbuffers(1, &msaaBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 64, 64);
    glGenFramebuffers(1, &msaaFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaBuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    RenderSurfaceBase* msaaColor = CreateColorRenderSurfaceGLES(nullptr, 0, msaaBuffer, 64, 64, true, 4, true);
    // There is no depth buffer in this set, so null stands in its place here and wherever the set
    // is used again.
    RegisterSurfaceFramebufferGLES(msaaColor, nullptr, msaaFramebuffer);
    SetBackBufferSurfacesGLES(msaaColor, nullptr);
    m_Device->CommitRenderTargets();
    ClearTo(1, 0, 0, 1);

    // Both textures are created before counting starts, so the one glGenTextures call seen later
    // belongs to the grab itself.
    RenderSurfaceHandle whole = ColorTexture(64), part = ColorTexture(16);
    {
        GLCallCounter calls;
        m_Device->GrabIntoRenderTexture(whole, nullptr, 0, 0, 64, 64);
        EXPECT_EQ(calls.Count("glGenTextures"), 0u);
        EXPECT_EQ(calls.Count("glCopyTexSubImage2D"), 0u);
    }
    {
        GLCallCounter calls;
        // Takes columns and rows 8 to 23 of the screen into a 16x16 texture. The size fits the
        // destination, but the source is not the whole screen, so the direct resolve does not
        // apply.
        m_Device->GrabIntoRenderTexture(part, nullptr, 8, 8, 16, 16);
        EXPECT_EQ(calls.Count("glGenTextures"), 1u);    // the temporary one-sample surface
        EXPECT_EQ(calls.Count("glDeleteTextures"), 1u); // and its end
        EXPECT_EQ(calls.Count("glCopyTexSubImage2D"), 1u);
    }
    // A grab rebinds framebuffers for its own work and has to leave the back buffer bound, as the
    // frame goes on drawing there.
    EXPECT_EQ(Binding(), static_cast<GLint>(msaaFramebuffer));
    for (RenderSurfaceHandle grabbed : {whole, part})
    {
        // Each texture is made the bound target for the check, since At can read nothing else.
        Target(grabbed);
        m_Device->CommitRenderTargets();
        EXPECT_EQ(At(3, 3), Pixel({255, 0, 0, 255}));
    }
    Target(msaaColor, nullptr);
    m_Device->DestroyRenderSurface(whole);
    m_Device->DestroyRenderSurface(part);
    // The fixture's surfaces become the back buffer again before the four-sample surface is
    // destroyed, so the registration does not go on naming it.
    SetBackBufferSurfacesGLES(m_BackColor, m_BackDepth);
    DestroyRenderSurfaceGLES(msaaColor);
    glDeleteFramebuffers(1, &msaaFramebuffer);
    glDeleteRenderbuffers(1, &msaaBuffer);
    GetGlesExtraFunctions() = savedExtra;
}

TEST_F(GLES20Targets, PresentGoesToTheShellWithTheFrameRecord)
{
    // Static so that the lambda can use it without a capture, and set to zero separately because a
    // static keeps its value when the test is repeated.
    static int presented = 0;
    presented = 0;
    DisplayHooks hooks;
    // Adds 1 only when a record came along. A total of 1 therefore rules out a missing call, a
    // null record and a second call with a record.
    hooks.shellPresent = [](const PresentFrameStats* stats) { presented += stats != nullptr; };
    SetDisplayHooks(&hooks);
    m_Device->PresentFrame();
    // The hooks live on this test's stack and were registered by address, so they are withdrawn
    // before the function returns.
    SetDisplayHooks(nullptr);
    EXPECT_EQ(presented, 1);
}

TEST_F(GLES20Targets, AfterHandleInvalidStateStatesAndTexturesReachGLAgain)
{
    BlendStateDesc blendDesc;
    blendDesc.srcBlend = kBlendSrcAlpha;
    blendDesc.dstBlend = kBlendOneMinusSrcAlpha;
    const DeviceBlendState* blend = m_Device->CreateBlendState(blendDesc);
    DepthStateDesc depthDesc;
    depthDesc.depthFunc = kFuncLEqual;
    const DeviceDepthState* depth = m_Device->CreateDepthState(depthDesc);
    const TextureID texture = m_Device->CreateTextureID();
    const uint8_t texel[4] = {1, 2, 3, 4};
    m_Device->UploadTexture2D(texture, kTexDim2D, texel, 4, 1, 1, TextureFormat::RGBA32, 1, 0, 0,
                              static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
    // The same three calls serve as the first setting, the redundant one and the one after
    // invalidation, so differences in the counts come from what the device remembers.
    auto setAll = [&] {
        m_Device->SetBlendState(blend, 0.0f);
        m_Device->SetDepthState(depth);
        m_Device->SetTexture(kShaderFragment, 1, 1, texture, kTexDim2D, 0.0f);
    };
    setAll();
    {
        GLCallCounter calls;
        setAll();
        // With everything unchanged the device filters the calls out. This has to hold, or the
        // calls counted after the invalidation would prove nothing.
        EXPECT_EQ(calls.Count(), 0u);
    }
    EXPECT_TRUE(m_Device->HandleInvalidState());
    GLCallCounter calls;
    setAll();
    // Blend and depth may take more than one GL call to set again, so at least one is asked for.
    // The single texture should need exactly one bind.
    EXPECT_GE(calls.Count("glBlendFuncSeparate"), 1u);
    EXPECT_GE(calls.Count("glDepthFunc"), 1u);
    EXPECT_EQ(calls.Count("glBindTexture"), 1u);
    m_Device->DeleteTexture(texture);
}

using GLES20BlendMaskTest = GLES20Targets;

// Drivers that mishandle a partial colour mask on a blended multi-sampled target get a
// full mask there; a one-sample target, an unblended state or a driver without the
// fault keeps the partial mask.
TEST_F(GLES20BlendMaskTest, APartialMaskOnABlendedMultisampledTargetWidensWhereTheDriverNeedsIt)
{
    // Describes the fixture's one-sample colour buffer as having four samples. The device goes by
    // the surface, so the multi-sampled path runs without real multi-sampled storage.
    RenderSurfaceBase* fourSamples = CreateColorRenderSurfaceGLES(nullptr, 0, m_ColorBuffer, 64, 64, true, 4, true);
    RegisterSurfaceFramebufferGLES(fourSamples, m_BackDepth, m_Framebuffer);
    BlendStateDesc blended;
    blended.srcBlend = kBlendSrcAlpha;
    blended.dstBlend = kBlendOneMinusSrcAlpha;
    // 14 is 8 + 4 + 2, which leaves out the bit for alpha. Whether GL's alpha mask is on therefore
    // shows whether the mask was widened.
    blended.renderTargetWriteMask = 14; // red, green and blue
    BlendStateDesc opaque = blended;
    opaque.srcBlend = kBlendOne;
    opaque.dstBlend = kBlendZero;
    // The first case meets all three conditions and each of the others drops exactly one, so a
    // widening that ignored a condition would fail the matching case.
    const struct
    {
        bool buggy, multisampled, blend;
        GLboolean alpha;
    } cases[] = {{true, true, true, GL_TRUE},    {true, false, true, GL_FALSE}, {true, true, false, GL_FALSE},
                 {false, true, true, GL_FALSE}};
    const bool saved = GetGraphicsCapsGLES().buggyColorMaskWithMSAA;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "buggy " << c.buggy << ", multisampled " << c.multisampled << ", blend "
                                        << c.blend);
        GetGraphicsCapsGLES().buggyColorMaskWithMSAA = c.buggy;
        SetBackBufferSurfacesGLES(c.multisampled ? fourSamples : m_BackColor, m_BackDepth);
        m_Device->CommitRenderTargets();
        // Makes the device forget the mask it last sent, so the blend state set next reaches GL
        // even if it equals the previous case's. The target has to be in place first, since the
        // choice of mask depends on its sample count.
        m_Device->InvalidateState();
        m_Device->SetBlendState(m_Device->CreateBlendState(c.blend ? blended : opaque), 0.0f);
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        // Red is part of the mask in every case, so a mask that was not applied properly does not
        // pass merely because alpha is off.
        EXPECT_EQ(mask[0], GL_TRUE);
        EXPECT_EQ(mask[3], c.alpha);
    }
    GetGraphicsCapsGLES().buggyColorMaskWithMSAA = saved;
    // The four-sample surface is taken out of use as the back buffer before it is destroyed below.
    SetBackBufferSurfacesGLES(m_BackColor, m_BackDepth);
    m_Device->CommitRenderTargets();
    m_Device->InvalidateState();
    DestroyRenderSurfaceGLES(fourSamples);
}

// The class that declares a member function.
template <typename T>
struct DeclaringClass;
// In C++ the type of a pointer to an inherited member names the class that declares it, not the
// class it was looked up in. An operation the device does not override therefore gives the
// interface here.
template <typename R, typename C, typename... A>
struct DeclaringClass<R (C::*)(A...)>
{
    using type = C;
};
// Const is part of a member function's type, so const operations need their own match. Anything
// neither pattern fits leaves the type undefined and stops the build.
template <typename R, typename C, typename... A>
struct DeclaringClass<R (C::*)(A...) const>
{
    using type = C;
};
// Two owners are accepted: the device itself, and the shared base instantiated for this device and
// its state type. The same base with other arguments is a different class and does not count.
template <typename C>
constexpr bool kDeviceOwnClass =
    std::is_same_v<C, GfxDeviceGLES20> || std::is_same_v<C, GfxDeviceGLESBase<GfxDeviceGLES20, DeviceStateGLES20>>;
// Taking the address this way works for a name with a single overload; an overloaded one would be
// ambiguous. The name doubles as the assertion's message.
#define VANTA_OWN(name) static_assert(kDeviceOwnClass<DeclaringClass<decltype(&GfxDeviceGLES20::name)>::type>, #name)

// Every operation the device specifies itself is its own (or the OpenGL ES devices'
// shared code), not the device interface's default.
VANTA_OWN(InvalidateState);
// Nothing runs here: if an override is removed or its signature drifts so that lookup finds the
// interface's version, the build fails with the operation's name. The list is kept by hand, so a
// new operation needs a line of its own to be covered.
VANTA_OWN(Clear);
VANTA_OWN(CreateBlendState);
VANTA_OWN(CreateDepthState);
VANTA_OWN(CreateStencilState);
VANTA_OWN(CreateRasterState);
VANTA_OWN(SetBlendState);
VANTA_OWN(SetRasterState);
VANTA_OWN(SetDepthState);
VANTA_OWN(SetStencilState);
VANTA_OWN(SetSRGBWrite);
VANTA_OWN(GetSRGBWrite);
VANTA_OWN(SetWireframe);
VANTA_OWN(GetWireframe);
VANTA_OWN(SetWorldMatrix);
VANTA_OWN(SetViewMatrix);
VANTA_OWN(SetProjectionMatrix);
VANTA_OWN(GetWorldViewMatrix);
VANTA_OWN(GetWorldMatrix);
VANTA_OWN(GetViewMatrix);
VANTA_OWN(GetProjectionMatrix);
VANTA_OWN(GetDeviceProjectionMatrix);
VANTA_OWN(SetNormalizationBackface);
VANTA_OWN(SetFFLighting);
VANTA_OWN(SetMaterial);
VANTA_OWN(SetColor);
VANTA_OWN(SetViewport);
VANTA_OWN(GetViewport);
VANTA_OWN(SetScissorRect);
VANTA_OWN(DisableScissor);
VANTA_OWN(IsScissorEnabled);
VANTA_OWN(GetScissorRect);
VANTA_OWN(CreateTextureCombiners);
VANTA_OWN(DeleteTextureCombiners);
VANTA_OWN(SetTextureCombiners);
VANTA_OWN(SetTexture);
VANTA_OWN(SetTextureParams);
VANTA_OWN(SetTextureTransform);
VANTA_OWN(IsShaderActive);
VANTA_OWN(DestroySubProgram);
VANTA_OWN(SetLight);
VANTA_OWN(SetAmbient);
VANTA_OWN(DisableFog);
VANTA_OWN(CreateVBO);
VANTA_OWN(DeleteVBO);
VANTA_OWN(GetDynamicVBO);
VANTA_OWN(CreateGPUSkinningInfo);
VANTA_OWN(SkinOnGPU);
VANTA_OWN(UpdateSkinSourceData);
VANTA_OWN(UpdateSkinBonePoses);
VANTA_OWN(DeleteGPUSkinningInfo);
VANTA_OWN(CreateRenderColorSurface);
VANTA_OWN(CreateRenderDepthSurface);
VANTA_OWN(DestroyRenderSurface);
VANTA_OWN(SetRenderTargets);
VANTA_OWN(ResolveColorSurface);
VANTA_OWN(DiscardContents);
VANTA_OWN(GetActiveRenderColorSurface);
VANTA_OWN(GetActiveRenderDepthSurface);
VANTA_OWN(UploadTexture2D);
VANTA_OWN(UploadTextureSubData2D);
VANTA_OWN(UploadTextureCube);
VANTA_OWN(UploadTexture3D);
VANTA_OWN(DeleteTexture);
VANTA_OWN(BeginFrame);
VANTA_OWN(EndFrame);
VANTA_OWN(PresentFrame);
VANTA_OWN(IsValidState);
VANTA_OWN(HandleInvalidState);
VANTA_OWN(FinishRendering);
VANTA_OWN(AcquireThreadOwnership);
VANTA_OWN(ReleaseThreadOwnership);
VANTA_OWN(ReadPixels);
VANTA_OWN(ReadbackImage);
VANTA_OWN(GrabIntoRenderTexture);
VANTA_OWN(ReloadResources);
VANTA_OWN(GetDefaultRenderTextureFormat);
VANTA_OWN(GetDefaultHDRRenderTextureFormat);
VANTA_OWN(ImmediateVertex);
VANTA_OWN(ImmediateEnd);
VANTA_OWN(BeforeDrawCall);
#undef VANTA_OWN
} // namespace
