// Fog drawn by GLSL programs. A pass with fog on is applied on the OpenGL ES 2 and 3
// devices and on the recording device in front of the OpenGL ES 3 device (its render
// thread holding the context); a full-screen quad at a known depth then reads back the
// fog mode's blend of the material colour and the fog colour. Without fog the colour
// comes back as it is, and a program whose fog code cannot be patched in still draws
// its own values, unfogged.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/CapsGLES30.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/threaded/GfxDeviceClient.h"
#include "runtime/gfx/threaded/GfxDeviceWorker.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/ShaderProgram.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include "plat/gl.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ShaderLang;

namespace
{
// Checks fog drawn by real GL programs against the same formulas worked out on the CPU. A test
// makes a GL context current, creates a device on it and has MakePass build one pass; Draw then
// rewrites that pass's fog fields before each quad, and the centre pixel is compared with
// Expected. The passed-in reader hides how pixels come back: straight from GL on ES 2, through the
// device elsewhere. Devices, capabilities and hooks are process-wide, so the fixture saves them
// before a test and restores them after it.
constexpr int kSize = 32;

constexpr char kProgramES2[] = "!!GLES\n"
                               "#ifdef VERTEX\n"
                               "attribute vec4 _glesVertex;\n"
                               "uniform highp mat4 glstate_matrix_mvp;\n"
                               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                               "#endif\n"
                               "#ifdef FRAGMENT\n"
                               "uniform lowp vec4 _Color;\n"
                               "void main() { gl_FragColor = _Color; }\n"
                               "#endif\n";
constexpr char kProgramES3[] = "!!GLES3\n"
                               "#ifdef VERTEX\n"
                               "in vec4 _glesVertex;\n"
                               "uniform highp mat4 glstate_matrix_mvp;\n"
                               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                               "#endif\n"
                               "#ifdef FRAGMENT\n"
                               "uniform lowp vec4 _Color;\n"
                               "out mediump vec4 _glesFragColor;\n"
                               "void main() { _glesFragColor = _Color; }\n"
                               "#endif\n";
// Its colour output is not one the fog code knows how to take over.
constexpr char kUnpatchableES3[] = "!!GLES3\n"
                                   "#ifdef VERTEX\n"
                                   "in vec4 _glesVertex;\n"
                                   "uniform highp mat4 glstate_matrix_mvp;\n"
                                   "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                                   "#endif\n"
                                   "#ifdef FRAGMENT\n"
                                   "uniform lowp vec4 _Color;\n"
                                   "out mediump vec4 surfaceColor;\n"
                                   "void main() { surfaceColor = _Color; }\n"
                                   "#endif\n";

// Green occurs only in the surface colour and blue only in the fog colour, so a wrong blend share
// shows as opposite errors in the two channels.
constexpr float kColor[4] = {1.0f, 0.5f, 0.0f, 1.0f};
constexpr float kFogColor[4] = {0.0f, 0.0f, 1.0f, 1.0f};

using Pixel = std::array<int, 4>;

// One row of the fog table. Linear fog reads start and end, which must differ because FogFactor
// divides by their distance; the two exponential modes read density alone.
struct FogCase
{
    int mode;
    float start, end, density;
};
// The first entry has to stay the fogless one: the tests use kModes[0] as the reference for an
// unfogged draw.
constexpr FogCase kModes[] = {
    {kFogDisabled, 0.0f, 1.0f, 1.0f}, {kFogLinear, 0.1f, 0.9f, 1.0f}, {kFogExp, 0.0f, 1.0f, 1.5f},
    {kFogExp2, 0.0f, 1.0f, 1.5f}, {7, 0.0f, 1.0f, 1.5f}}; // an unknown mode (from a file) draws without fog
// Clip-space depths of the quad (the matrices are identities, so the fog coordinate).
constexpr float kDepths[] = {-0.5f, 0.0f, 0.3f, 0.6f, 0.95f};

// The share of the surface colour that the fog mode leaves at fog coordinate z.
float FogFactor(const FogCase& c, float z)
{
    // Stays 1, all surface colour, for the disabled and the unknown mode, as no branch below
    // matches them.
    float f = 1.0f;
    if (c.mode == kFogLinear)
        f = (c.end - z) / (c.end - c.start);
    else if (c.mode == kFogExp)
        f = std::exp(-c.density * z);
    else if (c.mode == kFogExp2)
        f = std::exp(-(c.density * z) * (c.density * z));
    // Linear fog from 0.1 to 0.9 gives 0.375 at z 0.6, but 1.75 at z -0.5 and -0.0625 at z 0.95,
    // which become 1 and 0. Exp at z -0.5 also exceeds 1; Exp2 squares the depth, so it gives
    // about 0.57 there and needs no clamp.
    return std::clamp(f, 0.0f, 1.0f);
}

Pixel Expected(const FogCase& c, float z)
{
    // Linear fog at z 0.3 leaves f = 0.75, which makes the pixel 191 96 64 255.
    const float f = FogFactor(c, z);
    Pixel p;
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<int>(std::lround(255.0f * (kColor[i] * f + kFogColor[i] * (1.0f - f))));
    // Alpha is left out of the blend; both colours are opaque, so it is full whatever the factor.
    p[3] = 255;
    return p;
}

// The tolerance is inclusive and holds for each channel separately, alpha included.
bool Near(const Pixel& a, const Pixel& b, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

std::string Show(const Pixel& p)
{
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]);
}

// Lets unique_ptr hold a reference-counted sheet: the end of the scope drops the one reference
// that MakeSheet returned, where the default deleter would destroy the object directly.
struct Released
{
    void operator()(PropertySheet* sheet) const { sheet->Release(); }
};

// At namespace scope because the captureless shell hooks and the plain function that makes the
// device have no fixture to reach them through.
std::shared_ptr<plat::GLContext> g_Context;
gles3_test::ShellBackBuffer* g_Back = nullptr;

// The OpenGL ES 3 device with the shell's kind of back buffer, on the calling thread.
GfxDevice* MakeDeviceWithBackBuffer(int type)
{
    GfxDevice* device = CreateRealGfxDevice(type);
    if (!device)
        return nullptr;
    SetRenderThreadGfxDevice(device); // the back-buffer entry points reach it as the render thread's
    // Comes after the device is registered, and needs g_Back, which SetUp points at the fixture's
    // buffer. If creation failed, neither the registration nor the buffer has happened.
    g_Back->Create();
    return device;
}

class ShaderFogOnGLES : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copies are taken before any device exists, because the tests overwrite fields such as
        // hasBinaryShaders in these globals.
        m_SavedGlesCaps = GetGraphicsCapsGLES();
        m_SavedGles30 = GetGraphicsCapsGLES30();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedHooks = GetGfxShellHooks();
        // Same size as the viewport, so ReadCentre can read the full kSize square.
        m_Back.width = m_Back.height = kSize;
        g_Back = &m_Back;
    }
    void TearDown() override
    {
        // Repeats what the test bodies do at their end, since a failed ASSERT leaves a body early
        // and TearDown still runs.
        SetCurrentGfxDevice(nullptr);
        SetRenderThreadGfxDevice(nullptr);
        SetGfxThreadingMode(0);
        GetGfxDeviceClientTestHooks() = GfxDeviceClientTestHooks();
        // Done before the context is unbound and dropped further down.
        DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCapsGLES() = m_SavedGlesCaps;
        GetGraphicsCapsGLES30() = m_SavedGles30;
        GetGraphicsCaps() = m_SavedCaps;
        GetGfxShellHooks() = m_SavedHooks;
        PublishGlesExtFunctions(nullptr);
        // The context is unbound first and only then loses this reference.
        plat::GLContext::SetCurrent(nullptr);
        g_Context.reset();
        g_Back = nullptr;
    }

    // One opaque pass drawing the program with the sheet's _Color.
    static Pass* MakePass(const char* programText)
    {
        // Starts from fresh globals, so nothing from an earlier test's properties carries over.
        // The returned pass belongs to the caller, who ends it with Release.
        ResetGlobalsForTests();
        InitializeGlobals();
        Pass* pass = new Pass(kPassNormal);
        ShaderState& state = pass->GetState();
        // One and zero make the draw overwrite the target, so the pixel read back is the program's
        // own output.
        state.srcBlend = state.srcBlendAlpha = ValueOrProperty(kBlendOne);
        state.dstBlend = state.dstBlendAlpha = ValueOrProperty(kBlendZero);
        state.colorMask = ValueOrProperty(15);
        // Draw clears colour only; with any other comparison, depth left from an earlier quad
        // could reject the next one.
        state.zTest = ValueOrProperty(kFuncAlways);
        state.zWrite = ValueOrProperty(0);
        state.cull = ValueOrProperty(kCullOff);
        // The fog colour is the same for all cases and is set once; mode, range and density are
        // filled in by Draw.
        state.fogColor.r = ValueOrProperty(kFogColor[0]);
        state.fogColor.g = ValueOrProperty(kFogColor[1]);
        state.fogColor.b = ValueOrProperty(kFogColor[2]);
        state.fogColor.a = ValueOrProperty(kFogColor[3]);
        Program* program = new Program(1, kShaderVertex);
        ShaderErrors errors;
        program->AddSubProgram(new CompiledSubProgram(programText, errors), {});
        EXPECT_TRUE(errors.empty());
        // One attachment at the vertex slot is enough, as the program text carries both stages.
        state.AttachProgram(kShaderVertex, program);
        // Drops the creating reference; the state keeps the program alive, and a test later
        // fetches it from there.
        program->Release();
        EXPECT_TRUE(state.IsSupported());
        // Runs once, after the blend, depth and cull values are final. Draw changes only fog
        // fields afterwards and does not repeat it.
        state.PrepareStateObjects(0, GlobalProperties());
        return pass;
    }

    // A material's sheet with the colour (after MakePass, which starts the globals anew).
    static PropertySheet* MakeSheet()
    {
        // Handed out with one reference, which the caller must release.
        auto* sheet = new PropertySheet();
        sheet->SetVector(FastPropertyName("_Color"), Vector4f(kColor[0], kColor[1], kColor[2], kColor[3]));
        return sheet;
    }

    // Applies the pass with the fog case and draws a quad over the target at depth z;
    // the centre pixel read back.
    static Pixel Draw(GfxDevice& device, Pass& pass, const PropertySheet* sheet, const FogCase& fog, float z,
                      const std::function<Pixel()>& read)
    {
        // The same pass is altered in place for each draw, so successive cases also exercise
        // switching from one fog mode to another.
        ShaderState& state = pass.GetState();
        state.fogMode = fog.mode;
        state.fogStart = ValueOrProperty(fog.start);
        state.fogEnd = ValueOrProperty(fog.end);
        state.fogDensity = ValueOrProperty(fog.density);
        device.SetViewport(0, 0, kSize, kSize);
        // Zero alpha marks a missing draw: an uncovered pixel reads 0 0 0 0, while the expected
        // alpha is 255.
        const float black[4] = {0, 0, 0, 0};
        device.Clear(kClearColor, black, 1.0f, 0);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        device.SetProjectionMatrix(identity);
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function returns a Pixel.
        EXPECT_NE(pass.ApplyPass(0, sheet, nullptr), nullptr);
        device.ImmediateBegin(kPrimitiveQuads);
        // With identity matrices these corners span clip space from edge to edge, so the centre
        // pixel is covered.
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            device.ImmediateVertex(c[0], c[1], z);
        device.ImmediateEnd();
        return read();
    }

    // Every fog mode at every depth, then the draw without fog once more.
    static void ExpectFogTable(GfxDevice& device, const char* programText, const std::function<Pixel()>& read)
    {
        Pass* pass = MakePass(programText);
        std::unique_ptr<PropertySheet, Released> sheet(MakeSheet());
        for (const FogCase& fog : kModes)
            for (float z : kDepths)
            {
                const Pixel seen = Draw(device, *pass, sheet.get(), fog, z, read);
                const Pixel want = Expected(fog, z);
                // Two steps of slack cover the low-precision shader colour and the rounding to 8
                // bits.
                EXPECT_TRUE(Near(seen, want, 2))
                    << "fog mode " << fog.mode << " at depth " << z << ": " << Show(seen) << " instead of " << Show(want);
            }
        // Fog must not stick to the pass or device after fogged draws. One step of slack remains
        // because green is 127.5, which Expected rounds to 128 and the device may store as 127.
        const Pixel plain = Draw(device, *pass, sheet.get(), kModes[0], 0.6f, read);
        EXPECT_TRUE(Near(plain, Expected(kModes[0], 0.6f), 1)) << "without fog after fog: " << Show(plain);
        pass->Release();
        ResetGlobalsForTests();
    }

    GraphicsCapsGLES m_SavedGlesCaps;
    GraphicsCapsGLES30 m_SavedGles30;
    GraphicsCaps m_SavedCaps;
    GfxShellHooks m_SavedHooks;
    gles3_test::ShellBackBuffer m_Back;
};

Pixel ReadCentre(GfxDevice& device)
{
    // Four bytes per pixel for the full target, 4096 in all.
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
    EXPECT_TRUE(device.ReadPixels(0, 0, kSize, kSize, pixels.data()));
    // Row 16, column 16: (16 * 32 + 16) * 4 = 2112. The quad has one colour throughout, so the
    // order of rows does not matter.
    const size_t at = (size_t(kSize / 2) * kSize + kSize / 2) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}
} // namespace

TEST_F(ShaderFogOnGLES, EachFogModeBlendsByItsFormulaOnTheES2Device)
{
    g_Context = plat::GLContext::Create(2);
    ASSERT_TRUE(g_Context && plat::GLContext::SetCurrent(g_Context.get())) << "no GLES context through EGL";
    std::unique_ptr<GfxDevice> device;
    {
        // The capture ends with this block, so output from the draws that follow is not held back.
        vanta::test::LogCapture quiet;
        device.reset(CreateRealGfxDevice(kGfxRendererOpenGLES20));
    }
    ASSERT_NE(device, nullptr);
    GetGraphicsCapsGLES().hasBinaryShaders = false; // no program-binary files from this test
    SetCurrentGfxDevice(device.get());
    // An 8-bit colour target of the test's own: the device draws into what is bound.
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, kSize, kSize);
    // The calls above went straight to GL, bypassing the device, so this must follow them and
    // precede the first draw.
    device->InvalidateState();

    ExpectFogTable(*device, kProgramES2, [] {
        uint8_t rgba[4] = {};
        // Reads the framebuffer bound above, which therefore has to stay bound throughout the
        // table.
        glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
    });

    SetCurrentGfxDevice(nullptr);
    // The device and then the GL objects go while the context is still current; TearDown unbinds
    // it.
    device.reset();
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

TEST_F(ShaderFogOnGLES, EachFogModeBlendsByItsFormulaOnTheES3Device)
{
    g_Context = plat::GLContext::Create(3);
    ASSERT_TRUE(g_Context && plat::GLContext::SetCurrent(g_Context.get())) << "no GLES 3 context through EGL";
    std::unique_ptr<GfxDevice> device;
    {
        vanta::test::LogCapture quiet;
        device.reset(MakeDeviceWithBackBuffer(kGfxRendererOpenGLES30));
    }
    ASSERT_NE(device, nullptr);
    GetGraphicsCapsGLES().hasBinaryShaders = false;
    SetCurrentGfxDevice(device.get());

    GfxDevice& direct = *device;
    ExpectFogTable(direct, kProgramES3, [&direct] { return ReadCentre(direct); });

    SetCurrentGfxDevice(nullptr);
    // The back buffer goes before the device, with the context still current on this thread.
    m_Back.Destroy();
    device.reset();
}

TEST_F(ShaderFogOnGLES, EachFogModeBlendsByItsFormulaThroughTheRenderThread)
{
    g_Context = plat::GLContext::Create(3);
    ASSERT_TRUE(g_Context && plat::GLContext::SetCurrent(g_Context.get())) << "no GLES 3 context through EGL";
    // The hooks must be in place before CreateGfxDevice, which starts the threaded device that
    // uses them to pass the context between threads.
    GetGfxShellHooks().makeGLContextCurrent = [] { plat::GLContext::SetCurrent(g_Context.get()); };
    GetGfxShellHooks().clearGLContextCurrent = [] { plat::GLContext::SetCurrent(nullptr); };
    // Replaces the creation of the real device, so that the back buffer is made along with it.
    GetGfxDeviceClientTestHooks().createRealDevice = &MakeDeviceWithBackBuffer;
    std::unique_ptr<GfxDevice> proxy;
    {
        vanta::test::LogCapture quiet;
        proxy.reset(CreateGfxDevice(kGfxRendererOpenGLES30, kGfxCreateThreaded, 0, nullptr));
    }
    ASSERT_NE(proxy, nullptr);
    auto& client = static_cast<GfxDeviceClient&>(*proxy);
    // Without a worker thread the table would not exercise the threaded path at all, so the test
    // stops here.
    ASSERT_NE(client.GetWorker()->GetThread(), nullptr);
    EXPECT_EQ(plat::GLContext::Current(), nullptr); // the render thread holds it
    GetGraphicsCapsGLES().hasBinaryShaders = false;
    SetCurrentGfxDevice(&client);

    ExpectFogTable(client, kProgramES3, [&client] { return ReadCentre(client); });

    // The shell's back buffer goes on this thread, which holds the context meanwhile.
    client.AcquireThreadOwnership();
    m_Back.Destroy();
    client.ReleaseThreadOwnership();
    // Ownership has been handed back by now, before the proxy is destroyed.
    SetCurrentGfxDevice(nullptr);
    proxy.reset();
}

TEST_F(ShaderFogOnGLES, AProgramWithoutAFogVariantDrawsItsOwnValuesUnfogged)
{
    g_Context = plat::GLContext::Create(3);
    ASSERT_TRUE(g_Context && plat::GLContext::SetCurrent(g_Context.get())) << "no GLES 3 context through EGL";
    std::unique_ptr<GfxDevice> device;
    {
        vanta::test::LogCapture quiet;
        device.reset(MakeDeviceWithBackBuffer(kGfxRendererOpenGLES30));
    }
    ASSERT_NE(device, nullptr);
    GetGraphicsCapsGLES().hasBinaryShaders = false;
    SetCurrentGfxDevice(device.get());
    Pass* pass = MakePass(kUnpatchableES3);
    std::unique_ptr<PropertySheet, Released> sheet(MakeSheet());
    GfxDevice& direct = *device;
    // At z 0.6 linear fog would give about 96 48 159, far from the unfogged 255 128 0, so fog
    // applied by mistake cannot pass.
    for (const FogCase& fog : kModes)
    {
        const Pixel seen = Draw(direct, *pass, sheet.get(), fog, 0.6f, [&direct] { return ReadCentre(direct); });
        EXPECT_TRUE(Near(seen, Expected(kModes[0], 0.6f), 1)) << "fog mode " << fog.mode << ": " << Show(seen);
    }
    // The mode's list is the no-fog program's, so the values keep reaching it.
    CompiledSubProgram* variant = pass->GetState().GetProgram(kShaderVertex)->GetVariant(0);
    // Shows that the fog path was really entered for this program, and that the plain colours do
    // not come from skipping it.
    ASSERT_TRUE(variant->HasSeparateFogParams());
    EXPECT_EQ(variant->GetParams(kFogExp).GetValuesSize(), variant->GetParams(0).GetValuesSize());
    // The variant belongs to the pass's program, so its checks have to come before this release.
    pass->Release();
    ResetGlobalsForTests();

    SetCurrentGfxDevice(nullptr);
    m_Back.Destroy();
    device.reset();
}
