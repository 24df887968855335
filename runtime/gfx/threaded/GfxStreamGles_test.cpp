// A scene's device calls written to the command stream and replayed by the worker
// thread on the OpenGL ES 3 device read back the same pixels as the calls made
// directly on that device.
#include "runtime/core/threads/ThreadedRingBuffer.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/threaded/GfxCommandStream.h"
#include "runtime/gfx/threaded/GfxDeviceWorker.h"
#include "tests/support/LogCapture.h"

#include "plat/gl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Side in pixels of the square that the viewport and the readback both cover, so each path returns
// 64 * 64 * 4 = 16384 bytes and the two images can be compared byte for byte.
constexpr int kSize = 64;

// The layout is tied to TriangleLayout: three 4-byte floats put r at byte 12 and make the stride
// 16. A field added or moved here needs the channel entries there changed too.
struct ColoredVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

// Static, because TriangleLayout passes on a bare pointer to this data, which has to stay valid
// after both functions have returned. The alphas differ per corner, so the blended draw mixes by a
// different amount across the triangle.
const std::vector<ColoredVertex>& Triangle()
{
    static const std::vector<ColoredVertex> vertices = {
        {-0.9f, -0.9f, 0, 255, 0, 0, 255}, {0.9f, -0.9f, 0, 0, 255, 0, 160}, {0, 0.9f, 0, 0, 0, 255, 96}};
    return vertices;
}

// Describes one interleaved stream: both channels read stream 0, the colour starting at byte 12.
// Three vertices of 16 bytes give a dataSize of 48. The struct holds a pointer to the vertices,
// not a copy.
VertexBufferData TriangleLayout()
{
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    data.channels[kShaderChannelColor] = {0, 12, 2, 4};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data.streams[0].stride = sizeof(ColoredVertex);
    data.data = reinterpret_cast<const uint8_t*>(Triangle().data());
    data.dataSize = static_cast<int32_t>(Triangle().size() * sizeof(ColoredVertex));
    data.vertexCount = static_cast<int32_t>(Triangle().size());
    return data;
}

// The indices are static for the same reason as the vertices: the returned struct only points at
// them.
IndexBufferData TriangleIndices()
{
    static const uint16_t indices[3] = {0, 1, 2};
    IndexBufferData data;
    data.indices = indices;
    data.count = 3;
    return data;
}

VertexChannelMap TriangleChannels()
{
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    channels.Bind(kShaderChannelColor, 2);
    return channels;
}

BlendStateDesc AlphaBlend()
{
    BlendStateDesc desc;
    desc.srcBlend = kBlendSrcAlpha;
    desc.dstBlend = kBlendOneMinusSrcAlpha;
    return desc;
}

// The scene, in terms of the operations both paths offer.
template<class Ops>
std::vector<uint8_t> DrawScene(Ops& ops)
{
    const float clearColor[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Read column by column: scale by 0.5, then move by (0.3, 0.2). The corner (0.9, -0.9) lands
    // on (0.75, -0.25), so the second triangle overlaps the first and there is something to blend
    // with.
    const float shifted[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.3f, 0.2f, 0, 1};
    std::vector<uint8_t> texels(4 * 4 * 4);
    // The cast wraps at 256, so byte 19 is 247 and byte 20 is 260 - 256 = 4.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(i * 13);

    ops.Viewport(0, 0, kSize, kSize);
    ops.Clear(kClearColor | kClearDepth, clearColor);
    // Has to come before the first Blend: StreamOps writes the creation of its blend states along
    // with the matrices.
    ops.Matrices(identity, identity, identity);
    ops.UploadTexture(texels);
    ops.CreateTriangle();
    ops.Blend(false);
    ops.World(identity);
    ops.DrawTriangle();
    ops.Blend(true);
    ops.World(shifted);
    ops.DrawTriangle();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
    // Reads before DeleteTriangle, while the scene's objects still exist. EXPECT and not ASSERT,
    // because a fatal assertion can only return from a void function. After a failed read the
    // pixels may still be the zeros they were filled with.
    EXPECT_TRUE(ops.Read(pixels.data()));
    ops.DeleteTriangle();
    return pixels;
}

// An aggregate, made with just the device. The member initialisers run in declaration order, so
// device must stay ahead of the two blend states that are created through it.
struct DirectOps
{
    GfxDevice& device;
    const DeviceBlendState* opaque = device.CreateBlendState(BlendStateDesc());
    const DeviceBlendState* blended = device.CreateBlendState(AlphaBlend());
    VBO* vbo = nullptr;
    TextureID texture = 0;

    void Viewport(int x, int y, int w, int h) { device.SetViewport(x, y, w, h); }
    void Clear(uint32_t flags, const float color[4]) { device.Clear(flags, color, 1.0f, 0); }
    void Matrices(const float* world, const float* view, const float* projection)
    {
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
    }
    void World(const float* world) { device.SetWorldMatrix(world); }
    void UploadTexture(const std::vector<uint8_t>& texels)
    {
        texture = device.CreateTextureID();
        device.UploadTexture2D(texture, TextureDimension(2), texels.data(), int(texels.size()), 4, 4,
                               TextureFormat::RGBA32, 1, 0, 0, TextureUsageMode(0), TextureColorSpace(0));
    }
    void CreateTriangle()
    {
        vbo = device.CreateVBO();
        vbo->UpdateVertexData(TriangleLayout());
        vbo->UpdateIndexData(TriangleIndices());
    }
    void Blend(bool on) { device.SetBlendState(on ? blended : opaque, 0.0f); }
    void DrawTriangle() { vbo->DrawVBO(TriangleChannels(), 0, 3, kPrimitiveTriangles, 0, 3); }
    bool Read(uint8_t* out) { return device.ReadPixels(0, 0, kSize, kSize, out); }
    void DeleteTriangle()
    {
        device.DeleteVBO(vbo);
        device.DeleteTexture(texture);
    }
};

// Mirrors DirectOps call for call, with the same arguments in the same order. A change to one has
// to be made in the other, or the final comparison tests two different scenes.
struct StreamOps
{
    StreamOps(GfxCommandWriter& w, GfxDevice& d) : writer(w), device(d) {}
    GfxCommandWriter& writer;
    GfxDevice& device; // only for the texture ids, which the calling thread hands out
    // Both states are passed to the writer by address, for their creation and again for each use,
    // so this object must stay in place until the stream has been worked off.
    ClientDeviceBlendState opaque;
    ClientDeviceBlendState blended;
    // Starts out with no buffer. The calling thread names the vertex buffer by this cell in every
    // command, and so never needs the pointer that exists only once the worker has run CreateVBO.
    RealVBOCell* cell = new RealVBOCell(nullptr);
    TextureID texture = 0;

    void Viewport(int x, int y, int w, int h) { writer.SetViewport(x, y, w, h); }
    void Clear(uint32_t flags, const float color[4]) { writer.Clear(flags, color, 1.0f, 0); }
    void Matrices(const float* world, const float* view, const float* projection)
    {
        writer.SetProjectionMatrix(projection);
        writer.SetViewMatrix(view);
        writer.SetWorldMatrix(world);
        // The description must be filled in before CreateBlendState is written. The opaque state
        // keeps the default one, like the BlendStateDesc() on the direct path.
        blended.sourceState = AlphaBlend();
        writer.CreateBlendState(&opaque);
        writer.CreateBlendState(&blended);
    }
    void World(const float* world) { writer.SetWorldMatrix(world); }
    void UploadTexture(const std::vector<uint8_t>& texels)
    {
        texture = device.CreateTextureID();
        writer.UploadTexture2D(texture, TextureDimension(2), texels.data(), int(texels.size()), 4, 4,
                               TextureFormat::RGBA32, 1, 0, 0, TextureUsageMode(0), TextureColorSpace(0));
    }
    void CreateTriangle()
    {
        writer.CreateVBO(cell);
        writer.UpdateVertexData(cell, TriangleLayout());
        writer.UpdateIndexData(cell, TriangleIndices());
    }
    void Blend(bool on) { writer.SetBlendState(on ? &blended : &opaque, 0.0f); }
    void DrawTriangle() { writer.DrawVBO(cell, TriangleChannels(), 0, 3, kPrimitiveTriangles, 0, 3); }
    bool Read(uint8_t* out) { return writer.ReadPixels(0, 0, kSize, kSize, out); }
    void DeleteTriangle()
    {
        writer.DeleteVBO(cell);
        writer.DeleteTexture(texture);
        writer.FinishRendering();
    }
};

// Globals, because the hooks are lambdas without captures and the device creator is a plain
// function: neither can carry the fixture with it.
std::shared_ptr<plat::GLContext> g_Context;
gles3_test::ShellBackBuffer* g_Back = nullptr;

// Runs on the test thread for the direct pass and is handed to the worker for the replay. The
// device becomes the current one before the back buffer is created, as Create takes no device; a
// null device is returned before either step.
GfxDevice* MakeGles3DeviceWithBackBuffer(int)
{
    GfxDevice* device = CreateRealGfxDevice(kGfxRendererOpenGLES30);
    if (!device)
        return nullptr;
    SetCurrentGfxDevice(device);
    g_Back->Create();
    return device;
}

class GfxStreamGles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Context = plat::GLContext::Create(3);
        ASSERT_TRUE(g_Context && plat::GLContext::SetCurrent(g_Context.get()))
            << "no OpenGL ES 3 context through EGL (surfaceless Mesa)";
        m_SavedCaps = GetGraphicsCapsGLES();
        m_SavedHooks = GetGfxShellHooks();
        GetGfxShellHooks().makeGLContextCurrent = [] { plat::GLContext::SetCurrent(g_Context.get()); };
        GetGfxShellHooks().clearGLContextCurrent = [] { plat::GLContext::SetCurrent(nullptr); };
        g_Back = &m_Back;
    }
    // The pool is destroyed while a context can still be current on this thread, since GL objects
    // can only be deleted through one. The context itself is unbound and released last.
    void TearDown() override
    {
        SetCurrentGfxDevice(nullptr);
        DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCapsGLES() = m_SavedCaps;
        PublishGlesExtFunctions(nullptr);
        GetGfxShellHooks() = m_SavedHooks;
        g_Back = nullptr;
        plat::GLContext::SetCurrent(nullptr);
        g_Context.reset();
    }

    GraphicsCapsGLES m_SavedCaps;
    GfxShellHooks m_SavedHooks;
    gles3_test::ShellBackBuffer m_Back;
};
} // namespace

TEST_F(GfxStreamGles, ReplayOnTheWorkerThreadDrawsWhatDirectCallsDraw)
{
    vanta::test::LogCapture quiet;
    std::vector<uint8_t> direct;
    {
        std::unique_ptr<GfxDevice> device(MakeGles3DeviceWithBackBuffer(0));
        ASSERT_NE(device, nullptr);
        DirectOps ops{*device};
        direct = DrawScene(ops);
        m_Back.Destroy();
        SetCurrentGfxDevice(nullptr);
    }
    // Empties the shared pool between the passes, so that the second device starts without data
    // buffers left over from the first.
    DataBufferPoolGLES30::DestroyPool();

    std::vector<uint8_t> replayed;
    {
        // Declared before the writer and the worker, which both hold its address, so it is
        // destroyed after them.
        ThreadedRingBuffer ring;
        ring.Create(ThreadedRingBuffer::kModeRing, 1u << 16);
        GfxCommandWriter writer(&ring);
        auto worker = std::make_unique<GfxDeviceWorker>(4, &ring);
        // The creator has to be in place before Startup, which is where the real device gets made.
        worker->SetRealDeviceCreator(&MakeGles3DeviceWithBackBuffer);
        GfxDevice* device = worker->Startup(11, 1, 0);
        ASSERT_NE(device, nullptr);
        ASSERT_NE(worker->GetThread(), nullptr);
        EXPECT_EQ(plat::GLContext::Current(), nullptr); // the worker thread holds it
        // The worker travels as the untyped argument because the callback captures nothing. It is
        // set before the scene starts, as ReadPixels needs an answer from the worker.
        writer.SetWaitForReply([](void* w) { static_cast<GfxDeviceWorker*>(w)->WaitForReply(); }, worker.get());
        StreamOps ops(writer, *device);
        replayed = DrawScene(ops);
        // The shell's back buffer goes before the device, on a thread holding the
        // context: this one takes it over from the worker for that and hands it back.
        writer.AcquireThreadOwnership();
        EXPECT_FALSE(worker->OwnsContext());
        // A context can be current on one thread at a time, so the worker gives it up first and
        // only then does the device take it here. The way back runs in reverse: the device
        // releases it, then the writer returns it.
        device->AcquireThreadOwnership();
        EXPECT_EQ(plat::GLContext::Current(), g_Context.get());
        m_Back.Destroy();
        device->ReleaseThreadOwnership();
        writer.ReleaseThreadOwnership();
        EXPECT_TRUE(worker->OwnsContext());
        // Quit goes into the stream before the worker is destroyed, and nothing may be written
        // after it.
        writer.Quit();
        worker.reset(); // the device goes on this thread, with the context back here
        EXPECT_EQ(plat::GLContext::Current(), g_Context.get());
    }

    // Something was drawn: the clear colour and the triangle's colours both appear.
    ASSERT_EQ(direct.size(), replayed.size());
    const uint8_t* corner = direct.data();
    // Pixel (32, 32) starts at byte (32 * 64 + 32) * 4 = 8320 and lies inside both triangles.
    // Pixel (0, 0) lies outside both, as they reach no further than -0.9, and so shows the clear
    // colour.
    const uint8_t* centre = direct.data() + (size_t(kSize / 2) * kSize + kSize / 2) * 4;
    EXPECT_NE(std::vector<uint8_t>(corner, corner + 4), std::vector<uint8_t>(centre, centre + 4));
    // Exact equality with no tolerance: both passes run the same calls on the same kind of device,
    // so one differing byte counts as a failure.
    EXPECT_TRUE(direct == replayed);
}
