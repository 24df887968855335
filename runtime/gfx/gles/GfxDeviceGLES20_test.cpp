/*
 * Runs the OpenGL ES 2 device against a real driver context and checks it from two sides: what GL
 * reports through its own queries, and which GL calls a GLCallCounter sees. Most tests share a
 * fixture that starts a context and then creates the device, since creation needs a current
 * context. The recurring subject is the device's cached state: equal descriptors share one object,
 * repeated sets send nothing, and an invalidation makes the next set go out in full. Capabilities
 * and reload hooks are process-wide, so tests that change them put them back.
 */
#include "runtime/gfx/gles/GfxDeviceGLES20.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>

#include <memory>
#include <string>
#include <vector>

namespace
{
using gles_test::GLCallCounter;

// Gives each test a fresh context and device. A fatal failure in SetUp makes gtest skip the test
// body, so the tests use m_Device without a null check.
class GLES20Device : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Context.Start()) << "no GLES context through EGL (surfaceless Mesa)";
        // Lives until SetUp returns, so it spans the log output of device creation.
        vanta::test::LogCapture quiet;
        // The fixture takes ownership of the raw pointer. A null result stays null through the
        // cast and is caught by the next assertion.
        m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateRealGfxDevice(kGfxRendererOpenGLES20)));
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override
    {
        // The device goes first, while m_Context still exists, so that GL calls made during its
        // destruction have a context. The extension functions are withdrawn after it.
        m_Device.reset();
        PublishGlesExtFunctions(nullptr);
    }

    // Declared before m_Device, so it is destroyed after it even if TearDown did not reset the
    // device.
    vanta::test::HeadlessGLES m_Context;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
};

// glGetIntegerv leaves its output untouched on an error, so a rejected query gives -1 and does not
// pass for a genuine 0.
GLint GetInt(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Goes through the full start-up path instead of the fixture: the hook answers 2, and the current
// device must then report the ES 2 renderer. The log has to be captured before
// InitializeGfxDevice, as the expected lines are written during it.
TEST(GLES20DeviceCreation, ApiValue2MakesTheCurrentDeviceOfRenderer8)
{
    vanta::test::HeadlessGLES context;
    ASSERT_TRUE(context.Start());
    vanta::test::LogCapture log;
    // A copy, not a reference, because the live hooks are changed on the next line and restored
    // from it after initialization.
    GfxShellHooks saved = GetGfxShellHooks();
    GetGfxShellHooks().requestedGraphicsAPI = [] { return 2; };
    ASSERT_TRUE(InitializeGfxDevice());
    GetGfxShellHooks() = saved;
    EXPECT_EQ(CurrentGfxDevice().GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_NE(log.ConsoleText().find("Creating OpenGLES2.0 graphics device"), std::string::npos);
    EXPECT_NE(log.ConsoleText().find("Renderer: " + GetGraphicsCaps().rendererName), std::string::npos);
    // The driver's extensions follow as plain console lines, shown on standard output.
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Takes the first extension name, cut to 40 characters. With "GL_EXT_a GL_EXT_b" the space is
    // at 8, giving "GL_EXT_a"; with no separator find_first_of returns npos and the minimum is 40.
    const std::string first = extensions.substr(0, std::min(extensions.find_first_of(" \r\n"), size_t(40)));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(log.ConsoleLevelOf(first), kConsolePlain);
    // The test cleans up the global device itself: it is deleted while the context is still alive,
    // then the current pointer is cleared so nothing later sees a dangling device.
    delete CurrentGfxDevicePtr();
    SetCurrentGfxDevice(nullptr);
    PublishGlesExtFunctions(nullptr);
}

// Uses plain TEST, so no fixture starts a context; creation must then report failure with a null
// pointer.
TEST(GLES20DeviceCreation, NoContextNoDevice)
{
    EXPECT_EQ(CreateRealGfxDevice(kGfxRendererOpenGLES20), nullptr);
}

// Expected values are read from the same driver at run time wherever possible, so the test holds
// on different GL implementations. The literal values are those the device sets regardless of the
// driver.
TEST_F(GLES20Device, CapabilitiesComeFromTheDriver)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Matches whole names only; a substring search would also accept an extension whose longer
    // name merely contains the one asked for.
    auto has = [&](const char* name) { return FindWholeWord(extensions.c_str(), name); };

    EXPECT_EQ(caps.rendererName, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(caps.versionText, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_EQ(caps.versionMatchText, caps.versionText);
    EXPECT_EQ(caps.maxTextureSize, GetInt(GL_MAX_TEXTURE_SIZE));
    EXPECT_EQ(caps.maxCubeMapSize, GetInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE));
    EXPECT_EQ(caps.maxRenderTextureSize, GetInt(GL_MAX_RENDERBUFFER_SIZE));
    // The unit count is capped at 32: a driver reporting 192 units gives 32, one reporting 16
    // gives 16.
    EXPECT_EQ(caps.maxTexImageUnits, std::min(GetInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32));
    EXPECT_EQ(gles.maxAttributes, GetInt(GL_MAX_VERTEX_ATTRIBS));
    EXPECT_EQ(gles.maxVaryings, GetInt(GL_MAX_VARYING_VECTORS));
    EXPECT_EQ(caps.npotTextureSupport, has("GL_OES_texture_npot") || has("GL_ARB_texture_non_power_of_two") ? 2 : 1);
    // Starts at 0 because a driver without the extension rejects the query and leaves the variable
    // alone; hasBinaryShaders is then expected to be false.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
    EXPECT_EQ(gles.hasBinaryShaders, has("GL_OES_get_program_binary") && formats > 0);
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_EQ(caps.maxVertexLights, 4);
    EXPECT_FALSE(caps.hasTextureCompressionOnLoad);
    EXPECT_TRUE(caps.hasAutoMipMapGeneration);
    EXPECT_TRUE(gles.isPowerVR); // forced whatever the renderer string says
    EXPECT_TRUE(gles.alphaTestGreaterZeroIsNoop);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[0]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[4]); // RGB565 renders on llvmpipe
    EXPECT_FALSE(caps.supportsTextureFormat[5]);      // ARGB32 goes through a fallback
    EXPECT_EQ(caps.videoMemoryMB, VideoMemoryFromSystemMemory(1015)); // the default profile's memory
}

// The fixed answers, and the cached-state reset: the same blend state reaches GL
// again after it.
TEST_F(GLES20Device, FixedAnswersAndTheCachedStateReset)
{
    EXPECT_TRUE(m_Device->IsValid());
    EXPECT_TRUE(m_Device->IsThreadableReady());
    EXPECT_FALSE(m_Device->GetGPUSkinningSupport());
    EXPECT_FALSE(m_Device->GetThreadableFlag());
    m_Device->SetInvertProjection(true); // ignored
    BlendStateDesc desc;
    desc.dstBlend = kBlendOne;
    desc.dstBlendAlpha = kBlendOne;
    auto* blend = m_Device->CreateBlendState(desc);
    // The first set brings the cache in line with this object, so the identical set below has
    // nothing left to send.
    m_Device->SetBlendState(blend, 1.0f);
    {
        GLCallCounter calls;
        m_Device->SetBlendState(blend, 1.0f);
        EXPECT_EQ(calls.Count("glBlendFuncSeparate") + calls.Count("glBlendFunc"), 0u);
    }
    m_Device->ResetCachedState();
    {
        GLCallCounter calls;
        m_Device->SetBlendState(blend, 1.0f);
        // The two counts are added so that either blend function entry point satisfies the check,
        // as long as exactly one call is made.
        EXPECT_EQ(calls.Count("glBlendFuncSeparate") + calls.Count("glBlendFunc"), 1u);
    }
}

// Covers two pure helpers, so no context or device is needed.
TEST(GLES20Caps, DriverVersionAndVideoMemory)
{
    // The driver text is whatever follows "OpenGL ES", a numeric version and a space. Nothing
    // after the version, a non-numeric version such as "X.0", another prefix or an empty string
    // all yield "n/a".
    const struct
    {
        const char* version;
        const char* driver;
    } versions[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6"},
        {"OpenGL ES 2.0 build-1.2-3", "build-1.2-3"},
        {"OpenGL ES 2.0", "n/a"},
        {"OpenGL ES X.0 driver", "n/a"},
        {"WebGL ES 2.0 driver", "n/a"},
        {"", "n/a"},
    };
    for (const auto& v : versions)
        EXPECT_EQ(ParseDriverVersion(v.version), v.driver) << v.version;
    // The estimate is not one fixed fraction of system memory: 512 gives 128, a quarter, while
    // 3000 gives 1024, more than a third.
    EXPECT_EQ(VideoMemoryFromSystemMemory(3000), 1024.0f);
    EXPECT_EQ(VideoMemoryFromSystemMemory(512), 128.0f);
}

// Adds nothing to the base fixture; it only places the depth format test in a suite of its own.
class GLES20BackBufferDepth : public GLES20Device
{
};

// Builds an offscreen framebuffer and changes its depth attachment step by step.
// QueryBackBufferDepthFormat reads the framebuffer bound at the time, so it is called again after
// each change: no depth gives 0, 16 bits give 1 and 24 bits give 2.
TEST_F(GLES20BackBufferDepth, TheBoundFramebuffersDepthBitsGiveTheFormat)
{
    // Remembered because the context's own framebuffer binding need not be 0.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, 8, 8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);

    // Colour only: no depth.
    m_Device->QueryBackBufferDepthFormat();
    EXPECT_EQ(m_Device->GetBackBufferDepthFormat(), 0);

    // A 16-bit depth buffer.
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Depth bits are only meaningful on a complete framebuffer, so completeness is asserted before
    // they are read.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    ASSERT_EQ(GetInt(GL_DEPTH_BITS), 16);
    m_Device->QueryBackBufferDepthFormat();
    EXPECT_EQ(m_Device->GetBackBufferDepthFormat(), 1);

    // A wider one, where the driver has it.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions && std::strstr(extensions, "GL_OES_depth24"))
    {
        // The depth renderbuffer is still bound and attached, so new storage replaces the 16-bit
        // one in place without attaching it again.
        glRenderbufferStorage(GL_RENDERBUFFER, 0x81A6 /* GL_DEPTH_COMPONENT24_OES */, 8, 8);
        // A driver may choose a different size or refuse the combination; the format is checked
        // only when exactly 24 bits were really allocated.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && GetInt(GL_DEPTH_BITS) == 24)
        {
            m_Device->QueryBackBufferDepthFormat();
            EXPECT_EQ(m_Device->GetBackBufferDepthFormat(), 2);
        }
    }
    // The earlier binding returns before the test's objects are deleted, so the framebuffer is no
    // longer in use when it goes.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteRenderbuffers(1, &depth);
    glDeleteRenderbuffers(1, &color);
    glDeleteFramebuffers(1, &framebuffer);
}

// Binds non-zero objects first: had the probe simply reset the bindings to 0, a test starting from
// 0 would not notice. Both a succeeding and a failing probe run before the bindings are compared.
TEST_F(GLES20Device, ProbeKeepsTheCallersBindings)
{
    GLuint framebuffer = 0, renderbuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &renderbuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    EXPECT_TRUE(ProbeRenderTextureFormat(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_FALSE(ProbeRenderTextureFormat(GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE)); // not colour-renderable
    EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer));
    EXPECT_EQ(GetInt(GL_RENDERBUFFER_BINDING), static_cast<GLint>(renderbuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
}

// Compares pointers, not contents: the device hands out one shared object per distinct descriptor.
// Callers and the redundancy checks can therefore tell states apart by address.
TEST_F(GLES20Device, EqualDescriptorsGiveOneStateObject)
{
    BlendStateDesc additive;
    additive.srcBlend = kBlendOne;
    additive.dstBlend = kBlendOne;
    BlendStateDesc same = additive;
    EXPECT_EQ(m_Device->CreateBlendState(additive), m_Device->CreateBlendState(same));
    // The default descriptor must differ from the additive one, which shows the lookup really
    // compares the fields.
    EXPECT_NE(m_Device->CreateBlendState(additive), m_Device->CreateBlendState(BlendStateDesc{}));

    DepthStateDesc depth;
    depth.depthFunc = kFuncLEqual;
    // The cast opens the GLES-specific object, where the engine's enums have already been
    // translated to GL ones at creation.
    const auto* d = static_cast<const DeviceDepthStateGLES*>(m_Device->CreateDepthState(depth));
    EXPECT_EQ(d, m_Device->CreateDepthState(depth));
    EXPECT_EQ(d->glFunc, static_cast<GLenum>(GL_LEQUAL));

    StencilStateDesc stencil;
    stencil.stencilPassOpFront = kStencilOpIncrWrap;
    stencil.stencilFuncBack = kFuncNotEqual;
    const auto* s = static_cast<const DeviceStencilStateGLES*>(m_Device->CreateStencilState(stencil));
    EXPECT_EQ(s, m_Device->CreateStencilState(stencil));
    EXPECT_EQ(s->passFront, static_cast<GLenum>(GL_INCR_WRAP));
    EXPECT_EQ(s->funcBack, static_cast<GLenum>(GL_NOTEQUAL));

    RasterStateDesc raster;
    raster.cullMode = kCullFront;
    EXPECT_EQ(m_Device->CreateRasterState(raster), m_Device->CreateRasterState(raster));
}

// Counts the GL calls behind each set. The state objects are created before the counter starts, so
// only the sets themselves are measured.
TEST_F(GLES20Device, RedundantStateChangesIssueNoGLCalls)
{
    BlendStateDesc alpha;
    alpha.srcBlend = kBlendSrcAlpha;
    alpha.dstBlend = kBlendOneMinusSrcAlpha;
    const DeviceBlendState* blend = m_Device->CreateBlendState(alpha);
    DepthStateDesc depthDesc;
    const DeviceDepthState* depth = m_Device->CreateDepthState(depthDesc);
    RasterStateDesc rasterDesc;
    const DeviceRasterState* raster = m_Device->CreateRasterState(rasterDesc);

    GLCallCounter calls;
    m_Device->SetBlendState(blend, 0.5f);
    EXPECT_EQ(calls.Count("glBlendFuncSeparate"), 1u);
    // The single enable is the one for blending, which was off until now.
    EXPECT_EQ(calls.Count("glEnable"), 1u);
    calls.Reset();
    m_Device->SetBlendState(blend, 0.5f);
    EXPECT_EQ(calls.Count(), 0u);

    // Another alpha reference runs the comparison again but finds nothing to send.
    m_Device->SetBlendState(blend, 0.25f);
    EXPECT_EQ(calls.Count(), 0u);

    m_Device->SetDepthState(depth);
    m_Device->SetRasterState(raster);
    // The first depth and raster sets may send calls; the counter is cleared so that only the
    // repeats are judged.
    calls.Reset();
    m_Device->SetDepthState(depth);
    m_Device->SetRasterState(raster);
    EXPECT_EQ(calls.Count(), 0u);

    // Back to opaque: only the enable changes.
    m_Device->SetBlendState(m_Device->CreateBlendState(BlendStateDesc{}), 0.25f);
    // Names() is compared as a whole list, so any extra call fails the test. With blending off the
    // factors no longer matter, and they are not sent again.
    EXPECT_EQ(calls.Names(), std::vector<std::string>{"glDisable"});
}

// Sets each kind of state once and reads it back from GL itself, which catches a wrong enum
// translation that call counting would miss.
TEST_F(GLES20Device, StateReachesGL)
{
    BlendStateDesc desc;
    desc.srcBlend = kBlendSrcAlpha;
    desc.dstBlend = kBlendOneMinusSrcAlpha;
    desc.blendOp = kBlendOpSub;
    // The bits run from red at 8 down to alpha at 1, so 8 | 2 = 10 must read back from GL as true,
    // false, true, false.
    desc.renderTargetWriteMask = 8 | 2; // red and blue
    m_Device->SetBlendState(m_Device->CreateBlendState(desc), 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(GetInt(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(GetInt(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0], GL_TRUE);
    EXPECT_EQ(mask[1], GL_FALSE);
    EXPECT_EQ(mask[2], GL_TRUE);
    EXPECT_EQ(mask[3], GL_FALSE);

    // Clearing colour opens the mask; the same blend object then sends its mask again.
    const float black[4] = {0, 0, 0, 0};
    // glClear obeys the colour mask, so the device has to open all channels first or green and
    // alpha would keep their old contents.
    m_Device->Clear(kClearColor, black, 1.0f, 0);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[1], GL_TRUE);
    GLCallCounter calls;
    // The same descriptor returns the same object, yet the mask must be sent: Clear changed it
    // behind the blend state, so an unchanged pointer alone is no reason to skip.
    m_Device->SetBlendState(m_Device->CreateBlendState(desc), 0.0f);
    EXPECT_EQ(calls.Count("glColorMask"), 1u);

    DepthStateDesc depth;
    depth.depthFunc = kFuncGEqual;
    depth.depthWrite = 0;
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_GEQUAL);

    RasterStateDesc raster;
    raster.cullMode = kCullFront;
    raster.depthBias = 2; // whole units, handed to GL as a float
    raster.slopeScaledDepthBias = 1.5f;
    m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLfloat units = 0, factor = 0;
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    EXPECT_EQ(units, 2.0f);
    EXPECT_EQ(factor, 1.5f);

    StencilStateDesc stencil;
    stencil.stencilEnable = 1;
    stencil.stencilFuncFront = kFuncEqual;
    stencil.writeMask = 0x0F;
    m_Device->SetStencilState(m_Device->CreateStencilState(stencil), 5);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(GetInt(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(m_Device->GetState().stencilRef, 5); // GL clamps its copy to the (absent) stencil bits
    EXPECT_EQ(GetInt(GL_STENCIL_WRITEMASK), 0x0F);
    // A null stencil object leaves GL and the reference as they were.
    calls.Reset();
    // A reference of 7 that had been stored without a stencil object would show up in the state
    // check after this.
    m_Device->SetStencilState(nullptr, 7);
    EXPECT_EQ(calls.Count(), 0u);
    EXPECT_EQ(m_Device->GetState().stencilRef, 5);
}

// The front face depends on two independent switches, the winding flip and the backface setting,
// and GL hears about it only when the combined result changes.
TEST_F(GLES20Device, ClearAndWinding)
{
    // Without this, the binding calls would appear in front of glClear and the exact call list
    // below would not match.
    m_Device->CommitRenderTargets(); // the first binding of the targets is not the clear's
    GLCallCounter calls;
    const float color[4] = {0, 0, 0, 1};
    m_Device->Clear(0, color, 1.0f, 0);
    EXPECT_EQ(calls.Names(), std::vector<std::string>{"glClear"}); // an empty mask is still sent

    struct Step
    {
        int call; // 0 flip, 1 backface
        bool value;
        GLenum front;
        size_t frontFaceCalls;
    } steps[] = {
        {0, false, GL_CW, 0}, {0, true, GL_CCW, 1}, {1, true, GL_CW, 1}, {1, true, GL_CW, 0}, {0, false, GL_CCW, 1},
    };
    for (const Step& step : steps)
    {
        calls.Reset();
        if (step.call == 0)
            m_Device->SetWindingFlip(step.value);
        else
            m_Device->SetNormalizationBackface(1, step.value);
        EXPECT_EQ(calls.Count("glFrontFace"), step.frontFaceCalls);
        EXPECT_EQ(GetInt(GL_FRONT_FACE), static_cast<GLint>(step.front));
    }
}
} // namespace

namespace
{
// Switches the capability by hand, so both paths run whatever the driver offers. Subtract is set
// first to give a known equation that a dropped max must leave in place.
TEST_F(GLES20Device, MinMaxEquationsNeedTheExtension)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasBlendMinMax;
    BlendStateDesc desc;
    desc.srcBlend = kBlendOne;
    desc.dstBlend = kBlendOne;
    desc.blendOp = kBlendOpMax;
    const DeviceBlendState* max = m_Device->CreateBlendState(desc);
    desc.blendOp = kBlendOpSub;
    const DeviceBlendState* sub = m_Device->CreateBlendState(desc);

    m_Device->SetBlendState(sub, 0.0f);
    EXPECT_EQ(GetInt(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT);
    caps.hasBlendMinMax = false;
    {
        GLCallCounter calls;
        m_Device->SetBlendState(max, 0.0f);
        EXPECT_EQ(calls.Count("glBlendEquationSeparate"), 0u); // dropped: the previous equations stay
    }
    EXPECT_EQ(GetInt(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT);
    caps.hasBlendMinMax = true;
    // Goes back to subtract first, because max was the last object set and setting it again
    // directly could count as a redundant change.
    m_Device->SetBlendState(sub, 0.0f);
    m_Device->SetBlendState(max, 0.0f);
    EXPECT_EQ(GetInt(GL_BLEND_EQUATION_RGB), GL_MAX_EXT);
    // The capabilities are shared by the process, so the driver's real answer is put back for
    // later tests.
    caps.hasBlendMinMax = saved;
}

// The exact list checks order as well as number: enabling the test before the rectangle is set
// would leave a moment with the old rectangle in force.
TEST_F(GLES20Device, ScissorRectangleGoesBeforeTheTestIsEnabled)
{
    // Puts the scissor test in a known disabled state, so that the enable below is a real change.
    m_Device->DisableScissor();
    GLCallCounter calls;
    m_Device->SetScissorRect(1, 2, 3, 4);
    EXPECT_EQ(calls.Names(), (std::vector<std::string>{"glScissor", "glEnable"}));
    calls.Reset();
    m_Device->SetScissorRect(1, 2, 3, 4);
    // The rectangle is sent on every call, even an identical one; only the enable is skipped when
    // already on.
    EXPECT_EQ(calls.Names(), std::vector<std::string>{"glScissor"});
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    m_Device->DisableScissor();
}

// Drivers that mishandle an all-false colour mask get a full mask and a blend that keeps
// the target; without the capability the zero mask is sent as it is.
TEST_F(GLES20Device, AZeroColourMaskIsEmulatedWhereTheDriverNeedsIt)
{
    GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const bool saved = gles.emulateZeroColorMask;
    BlendStateDesc desc;
    desc.srcBlend = kBlendSrcAlpha;
    desc.dstBlend = kBlendOneMinusSrcAlpha;
    desc.blendOp = kBlendOpSub;
    desc.renderTargetWriteMask = 0;
    BlendStateDesc opaqueDesc = desc;
    opaqueDesc.srcBlend = kBlendOne;
    opaqueDesc.dstBlend = kBlendZero;
    opaqueDesc.blendOp = kBlendOpAdd;
    // Three cases: emulation with a blending state, emulation with an opaque one, which must have
    // blending turned on for it, and no emulation, where the mask stays zero and blending stays
    // off.
    const struct
    {
        bool emulate;
        BlendStateDesc desc;
        GLboolean mask;
        bool blending;
    } cases[] = {{true, desc, GL_TRUE, true}, {true, opaqueDesc, GL_TRUE, true}, {false, opaqueDesc, GL_FALSE, false}};
    for (const auto& c : cases)
    {
        gles.emulateZeroColorMask = c.emulate;
        // Forgets the cached state, so each case is sent in full and does not inherit the mask or
        // factors of the one before.
        m_Device->InvalidateState();
        m_Device->SetBlendState(m_Device->CreateBlendState(c.desc), 0.0f);
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        for (GLboolean channel : mask)
            EXPECT_EQ(channel, c.mask) << "emulate " << c.emulate;
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blending);
        if (c.blending)
        {
            // With factors zero and one and the add equation the result is 0 * source + 1 *
            // target, so the target is kept. The descriptor's subtract would give 0 - target,
            // which clamps to black, so the equation has to be replaced too.
            EXPECT_EQ(GetInt(GL_BLEND_SRC_RGB), GL_ZERO);
            EXPECT_EQ(GetInt(GL_BLEND_DST_RGB), GL_ONE);
            EXPECT_EQ(GetInt(GL_BLEND_SRC_ALPHA), GL_ZERO);
            EXPECT_EQ(GetInt(GL_BLEND_DST_ALPHA), GL_ONE);
            EXPECT_EQ(GetInt(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
        }
    }
    gles.emulateZeroColorMask = saved;
    // The last states were sent under a forced capability; invalidating keeps the cache from
    // carrying them on after the flag is restored.
    m_Device->InvalidateState();
}
} // namespace

namespace
{
// Dirties GL state, the cached fixed-function values and two builtin shader vectors, then checks
// that a single InvalidateState resets all three.
TEST_F(GLES20Device, InvalidateStateResetsGLAndTheFixedFunctionValues)
{
    int ffColor = -1, envColor = -1;
    ASSERT_TRUE(FindBuiltinVector("_glesFFColor", ffColor));
    ASSERT_TRUE(FindBuiltinVector("_glesTextureEnvColor3", envColor));
    // Half grey differs from the expected white, so the check further down cannot pass merely
    // because the value was never changed.
    m_Device->GetBuiltinParamValues().SetVector(ffColor, 0.5f, 0.5f, 0.5f, 0.5f);
    DepthStateDesc depth;
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    ASSERT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Fixed-function values a draw left: lighting, a material, a colour, a light, a draw
    // without a colour channel.
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    m_Device->SetFFLighting(true, true, 1);
    m_Device->SetMaterial(grey, grey, grey, grey, 0.5f);
    m_Device->SetColor(grey);
    GfxVertexLight light;
    light.type = 0; // a spot light
    m_Device->SetLight(0, light);
    m_Device->DisableLights(1);
    m_Device->SetVertexColorPresent(false);

    // Everything above has to precede this call; the checks below read only what it leaves behind.
    m_Device->InvalidateState();
    const DeviceStateGLES20& state = m_Device->GetState();
    EXPECT_FALSE(state.ff.lighting);
    EXPECT_FALSE(state.ff.specular);
    EXPECT_EQ(state.ff.colorMaterial, 255);
    // The reset value -1 lies outside the usual colour range, so it cannot be confused with a
    // colour that was really set.
    for (const float* c : {state.ff.ambient, state.ff.diffuse, state.ff.specularColor, state.ff.emission,
                           state.ff.color})
        EXPECT_EQ(c[0], -1.0f);
    EXPECT_EQ(state.ff.shininess, -1.0f);
    EXPECT_EQ(state.ff.lightCount, 0);
    EXPECT_EQ(state.ff.lightTypes[0], 1u);
    EXPECT_TRUE(state.vertexColor);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    // Depth writes end up off, although a fresh GL context has them on, so the reset sends its own
    // baseline instead of GL's defaults.
    EXPECT_EQ(depthWrite, GL_FALSE);
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CW);
    const BuiltinVector& color = m_Device->GetBuiltinParamValues().GetVector(ffColor);
    EXPECT_EQ(color.x, 1.0f);
    EXPECT_EQ(color.w, 1.0f);
    EXPECT_EQ(m_Device->GetBuiltinParamValues().GetVector(envColor).z, 0.0f);
    // Everything is unknown again: the next state set is sent in full.
    GLCallCounter calls;
    // Equal descriptors share one object, so this sets the same pointer as before the
    // invalidation; the calls counted below prove that the pointer is no longer taken as current.
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    EXPECT_EQ(calls.Count("glEnable"), 1u);
    EXPECT_EQ(calls.Count("glDepthFunc"), 1u);
}
} // namespace

namespace
{
// The hook lambdas capture nothing, so they record into a function-local static instead of a
// variable of the test.
std::vector<std::string>& ReloadCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Checks that the hooks run once each, render textures before shaders, and that the device's state
// is reset as well.
TEST_F(GLES20Device, ReloadResourcesRecreatesTheGraphicsResourcesThenResetsTheState)
{
    GraphicsResourceReloadHooks reloads;
    reloads.releaseAllRenderTextures = [] { ReloadCalls().push_back("render textures"); };
    reloads.reloadAllShaders = [] { ReloadCalls().push_back("shaders"); };
    // Registers the address of a local, so it must be withdrawn before the test returns.
    SetGraphicsResourceReloadHooks(&reloads);
    // The list outlives a single run of the test, so entries from an earlier repetition are
    // dropped first.
    ReloadCalls().clear();
    DepthStateDesc depth;
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    ASSERT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    m_Device->ReloadResources();
    // Unregistered before any check runs, so the pointer to the local cannot outlive it.
    SetGraphicsResourceReloadHooks(nullptr);
    EXPECT_EQ(ReloadCalls(), (std::vector<std::string>{"render textures", "shaders"}));
    // Depth testing was on before the reload, so finding it off shows that the state reset took
    // place.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}
}
