// The recording device in front of the OpenGL ES 3 device over headless EGL: the real
// device alone when asked for, a display list called with two global colours drawing
// each, and GPU skinning behind the recording device matching skinning done directly.
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/VectorKernels.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/CapsGLES30.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/VBOGLES30.h"
#include "runtime/gfx/programs/SheetAccess.h"
#include "runtime/gfx/threaded/GfxDeviceClient.h"
#include "runtime/gfx/threaded/GfxDeviceWorker.h"
#include "runtime/gfx/threaded/ThreadedDisplayList.h"
#include "runtime/gfx/threaded/ThreadedVBO.h"
#include "tests/support/LogCapture.h"

#include "plat/gl.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kSize = 64;

// Global because the shell hooks are lambdas that capture nothing. SetUp makes the context and
// TearDown drops it after the last GL work.
std::shared_ptr<plat::GLContext> g_Context;
gles3_test::ShellBackBuffer* g_Back = nullptr;

// Serves both as the creation hook behind the recording device and as a direct call in the
// skinning test. A failed creation returns before the render-thread pointer or the back buffer is
// touched.
GfxDevice* MakeDeviceWithBackBuffer(int type)
{
    GfxDevice* device = CreateRealGfxDevice(type);
    if (!device)
        return nullptr;
    SetRenderThreadGfxDevice(device); // the back-buffer entry points reach it as the render thread's
    g_Back->Create();
    return device;
}

// TintVector returns a pointer to this array, so a plain write to an element changes the value the
// next property lookup finds.
float g_Tint[4] = {1, 0, 0, 1};
FastPropertyName g_TintName;

// Knows one property id. Another id gets four zeros marked as missing, so the returned pointer can
// be read either way; the sheet argument plays no part.
const float* TintVector(const ShaderLang::PropertySheet*, int id, int& source)
{
    static const float zero[4] = {};
    source = id == g_TintName.index ? kPropertyFromGlobalSheet : kPropertyMissing;
    return id == g_TintName.index ? g_Tint : zero;
}

class ClientOnGles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Context = plat::GLContext::Create(3);
        ASSERT_TRUE(g_Context && plat::GLContext::SetCurrent(g_Context.get()))
            << "no OpenGL ES 3 context through EGL (surfaceless Mesa)";
        m_SavedGlesCaps = GetGraphicsCapsGLES();
        m_SavedGles30 = GetGraphicsCapsGLES30();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedHooks = GetGfxShellHooks();
        // An EGL context can be current on one thread at a time, so moving it between this thread
        // and the worker takes both hooks: one thread clears it before the other makes it current.
        GetGfxShellHooks().makeGLContextCurrent = [] { plat::GLContext::SetCurrent(g_Context.get()); };
        GetGfxShellHooks().clearGLContextCurrent = [] { plat::GLContext::SetCurrent(nullptr); };
        GetGfxDeviceClientTestHooks().createRealDevice = &MakeDeviceWithBackBuffer;
        g_Back = &m_Back;
    }
    void TearDown() override
    {
        SetCurrentGfxDevice(nullptr);
        SetRenderThreadGfxDevice(nullptr);
        SetGfxThreadingMode(0);
        GetGfxDeviceClientTestHooks() = GfxDeviceClientTestHooks();
        SetSheetAccessFunctions(nullptr);
        // The pool goes while the context is still current here, since GL buffers can be deleted
        // only through a current context.
        DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCapsGLES() = m_SavedGlesCaps;
        GetGraphicsCapsGLES30() = m_SavedGles30;
        GetGraphicsCaps() = m_SavedCaps;
        GetGfxShellHooks() = m_SavedHooks;
        PublishGlesExtFunctions(nullptr);
        plat::GLContext::SetCurrent(nullptr);
        g_Context.reset();
        g_Back = nullptr;
    }

    // Size 0 and no block ask for the default ring. The cast relies on the threaded flag, which
    // yields the recording device; a failed creation gives an empty pointer and leaves the current
    // device alone.
    std::unique_ptr<GfxDeviceClient> MakeThreaded()
    {
        vanta::test::LogCapture quiet;
        auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES30, kGfxCreateThreaded, 0, nullptr));
        if (client)
            SetCurrentGfxDevice(client);
        return std::unique_ptr<GfxDeviceClient>(client);
    }
    // The back buffer goes on this thread, holding the context, before the device.
    void Finish(std::unique_ptr<GfxDeviceClient>& client)
    {
        // Taking ownership moves the GL context to this thread. It is handed back before the
        // client is destroyed, and the current-device pointer is cleared before the object behind
        // it goes.
        client->AcquireThreadOwnership();
        m_Back.Destroy();
        client->ReleaseThreadOwnership();
        SetCurrentGfxDevice(nullptr);
        client.reset();
    }

    GraphicsCapsGLES m_SavedGlesCaps;
    GraphicsCapsGLES30 m_SavedGles30;
    GraphicsCaps m_SavedCaps;
    GfxShellHooks m_SavedHooks;
    gles3_test::ShellBackBuffer m_Back;
};

std::vector<uint8_t> Read(GfxDevice& device)
{
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
    EXPECT_TRUE(device.ReadPixels(0, 0, kSize, kSize, pixels.data()));
    return pixels;
}

std::vector<uint8_t> Centre(const std::vector<uint8_t>& pixels)
{
    // Pixel (32, 32): (32 * 64 + 32) * 4 = 8320 is the offset of its first byte.
    const size_t at = (size_t(kSize / 2) * kSize + kSize / 2) * 4;
    return std::vector<uint8_t>(pixels.begin() + long(at), pixels.begin() + long(at) + 4);
}
} // namespace

TEST_F(ClientOnGles, TheRealDeviceAloneIsMadeQuietlyWithoutTouchingTheThreadingMode)
{
    // The second combination shows that asking for the real device alone outweighs the threaded
    // flag.
    for (uint32_t flags : {uint32_t(kGfxCreateRealDeviceOnly), uint32_t(kGfxCreateRealDeviceOnly | kGfxCreateThreaded)})
    {
        SCOPED_TRACE(flags);
        // 7 is neither of the modes that making a recording device sets (1 threaded, 2 direct), so
        // a write to the mode would show below.
        SetGfxThreadingMode(7);
        std::unique_ptr<GfxDevice> device;
        {
            vanta::test::LogCapture log;
            device.reset(CreateGfxDevice(kGfxRendererOpenGLES30, flags, 0, nullptr));
            EXPECT_EQ(log.ConsoleText().find("GfxDevice: creating device client"), std::string::npos);
        }
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(dynamic_cast<GfxDeviceClient*>(device.get()), nullptr);
        EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES30);
        EXPECT_EQ(GetGfxThreadingMode(), 7);
        device.reset();
        DataBufferPoolGLES30::DestroyPool();
    }
}

TEST_F(ClientOnGles, EachCallOfAListDrawsWithTheGlobalColourOfTheCall)
{
    g_TintName.SetFromName("_ClientGlesTint");
    const float red[4] = {1, 0, 0, 1};
    std::memcpy(g_Tint, red, sizeof(red));
    SheetAccessFunctions functions;
    functions.getVector = &TintVector;
    SetSheetAccessFunctions(&functions);
    std::unique_ptr<GfxDeviceClient> client = MakeThreaded();
    ASSERT_NE(client, nullptr);
    // With identity matrices the corners at -1 and 1 are the edges of clip space, so the quad
    // covers the centre pixel that is read back.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    client->SetViewport(0, 0, kSize, kSize);
    client->SetProjectionMatrix(identity);
    client->SetViewMatrix(identity);
    // The quads all lie at z = 0. With no depth writes and a test that passes everything, a later
    // one replaces the colour of an earlier one.
    DepthStateDesc always;
    always.depthWrite = 0;
    always.depthFunc = kFuncAlways;
    client->SetDepthState(client->CreateDepthState(always));
    const float black[4] = {0, 0, 0, 1};
    client->Clear(kClearColor | kClearDepth, black, 1.0f, 0);

    // The list: the colour of the global property, then a quad over the whole target.
    ASSERT_TRUE(client->BeginRecording());
    // Keeps the property's index rather than its value, which is what lets one list draw red, then
    // green, then blue.
    client->RecordSetColor(ColorPropertyRef{{}, g_TintName.index}, nullptr);
    client->ImmediateBegin(kPrimitiveQuads);
    for (const auto& c : {std::pair{-1.0f, -1.0f}, std::pair{1.0f, -1.0f}, std::pair{1.0f, 1.0f}, std::pair{-1.0f, 1.0f}})
        client->ImmediateVertex(c.first, c.second, 0.0f);
    client->ImmediateEnd();
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list)); // drawn once, red
    EXPECT_EQ(Centre(Read(*client)), (std::vector<uint8_t>{255, 0, 0, 255}));

    g_Tint[0] = 0;
    g_Tint[1] = 1;
    list->Call();
    EXPECT_EQ(Centre(Read(*client)), (std::vector<uint8_t>{0, 255, 0, 255}));
    g_Tint[1] = 0;
    g_Tint[2] = 1;
    list->Call();
    // The queued call holds a reference of its own, so the owner may let go before the read-back
    // has the call replayed.
    list->Release();
    EXPECT_EQ(Centre(Read(*client)), (std::vector<uint8_t>{0, 0, 255, 255}));
    Finish(client);
}

// ---- GPU skinning ----

namespace
{
constexpr int kVertices = 12;
constexpr int kBones = 3;

struct SkinInput
{
    std::vector<float> vertices; // position and normal
    std::vector<BoneInfluence2> skin;
    float poses[kBones][16];

    SkinInput()
    {
        for (int i = 0; i < kVertices; ++i)
        {
            // t runs from 0 to 11/12 and the two weights add up to 1: vertex 6 has t = 0.5,
            // weights 0.5 and 0.5, and bones 0 and 1.
            const float t = float(i) / kVertices;
            const float v[6] = {t * 2 - 1, std::sin(t * 5), 0.25f, 0, 1, 0};
            vertices.insert(vertices.end(), v, v + 6);
            skin.push_back({{0.3f + 0.4f * t, 0.7f - 0.4f * t}, {i % kBones, (i + 1) % kBones}});
        }
        for (int b = 0; b < kBones; ++b)
        {
            // Bone b moves x by 0.1 * (b + 1) and turns by 0.3 * b radians about the x axis, so
            // bone 0 just translates and no two poses agree.
            Matrix4x4f m;
            m.SetIdentity();
            m.Get(0, 3) = 0.1f * float(b + 1);
            m.Get(1, 1) = std::cos(0.3f * float(b));
            m.Get(1, 2) = -std::sin(0.3f * float(b));
            m.Get(2, 1) = std::sin(0.3f * float(b));
            m.Get(2, 2) = std::cos(0.3f * float(b));
            std::memcpy(poses[b], m.GetPtr(), 64);
        }
    }
};

VertexBufferData Destination()
{
    // Static because the returned description holds a raw pointer into it. The value 123 marks
    // floats that skinning has not written.
    static const std::vector<float> filler(kVertices * 6, 123.0f);
    VertexBufferData data;
    // Two channels of three floats at bytes 0 and 12 fill the 24-byte stride; mask 3 is channel
    // bits 0 and 1.
    data.channels[0] = {0, 0, 0, 3};
    data.channels[1] = {0, 12, 0, 3};
    data.streams[0].channelMask = 3;
    data.streams[0].stride = 24;
    data.vertexCount = kVertices;
    data.data = reinterpret_cast<const uint8_t*>(filler.data());
    data.dataSize = int32_t(filler.size() * 4);
    return data;
}

// The device's operations on a skinned mesh, as the skinned-mesh renderer makes them.
GPUSkinningInfo* Skin(GfxDevice& device, VBO& destination, const SkinInput& input)
{
    GPUSkinningInfo* info = device.CreateGPUSkinningInfo();
    if (!info)
        return nullptr;
    info->SetVertexCount(kVertices);
    info->SetChannelMask(3);
    info->SetStride(24);
    info->SetBonesPerVertex(2);
    info->SetDestVBO(&destination);
    // The two-influence records are passed as the general influence type; the 2 bones per vertex
    // set above say how they are laid out.
    device.UpdateSkinSourceData(info, input.vertices.data(), reinterpret_cast<const BoneInfluence*>(input.skin.data()),
                                false);
    device.UpdateSkinBonePoses(info, kBones, input.poses);
    device.SkinOnGPU(info, true);
    return info;
}

// Has to run on the thread that holds the GL context. A missing buffer or a failed mapping gives
// zeros.
std::vector<float> ReadStream(const GLES3VBO& vbo)
{
    const VertexStreamGLES30& stream = vbo.GetVertexStream(0);
    const DataBufferGLES30* buffer = stream.buffers[stream.current];
    std::vector<float> out(kVertices * 6, 0.0f);
    if (!buffer)
        return out;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer->GetName());
    const void* mapped = glMapBufferRange(GL_COPY_READ_BUFFER, 0, GLsizeiptr(out.size() * 4), GL_MAP_READ_BIT);
    if (mapped)
        std::memcpy(out.data(), mapped, out.size() * 4);
    glUnmapBuffer(GL_COPY_READ_BUFFER);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return out;
}
} // namespace

TEST_F(ClientOnGles, SkinningBehindTheRecordingDeviceMatchesSkinningDoneDirectly)
{
    const SkinInput input;
    std::vector<float> direct;
    {
        std::unique_ptr<GfxDevice> device(MakeDeviceWithBackBuffer(kGfxRendererOpenGLES30));
        ASSERT_NE(device, nullptr);
        SetCurrentGfxDevice(device.get());
        VBO* vbo = device->CreateVBO();
        vbo->UpdateVertexData(Destination());
        GPUSkinningInfo* info = Skin(*device, *vbo, input);
        ASSERT_NE(info, nullptr);
        device->FinishRendering();
        direct = ReadStream(*static_cast<GLES3VBO*>(vbo));
        device->DeleteGPUSkinningInfo(info);
        device->DeleteVBO(vbo);
        m_Back.Destroy();
        SetCurrentGfxDevice(nullptr);
        SetRenderThreadGfxDevice(nullptr);
    }
    DataBufferPoolGLES30::DestroyPool();
    // Vertex 0 has x = -1 and weights 0.3 and 0.7 on bones 0 and 1, so its first float blends to
    // -1 + 0.03 + 0.14 = -0.83, well away from the filler.
    EXPECT_NE(direct[0], 123.0f); // something was skinned

    std::unique_ptr<GfxDeviceClient> client = MakeThreaded();
    ASSERT_NE(client, nullptr);
    auto* vbo = static_cast<ThreadedVBO*>(client->CreateVBO());
    vbo->UpdateVertexData(Destination());
    GPUSkinningInfo* info = Skin(*client, *vbo, input);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(dynamic_cast<ClientGPUSkinningInfo*>(info), nullptr);
    client->FinishRendering();
    // The worker makes the real buffer, so the commands are finished before its pointer is read;
    // then the context comes to this thread because ReadStream makes GL calls itself.
    client->AcquireThreadOwnership();
    const std::vector<float> threaded = ReadStream(*static_cast<GLES3VBO*>(vbo->GetCell()->real));
    client->ReleaseThreadOwnership();
    // Compares all 72 floats exactly, with no tolerance: the recording must not alter the input or
    // the order of the operations.
    EXPECT_EQ(threaded, direct);
    client->DeleteGPUSkinningInfo(info);
    client->DeleteVBO(vbo);
    Finish(client);
}
