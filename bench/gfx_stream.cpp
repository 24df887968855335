// Draws through the command stream: a blend state, a world matrix and a one-triangle
// vertex-buffer draw, 1000 times, written by this thread and replayed by the worker
// thread on the OpenGL ES 3 device into a 1x1 target until a FinishRendering reply,
// beside the same calls made directly on that device (the context taken over by this
// thread for the run, as the recording device takes it).
#include "runtime/core/threads/ThreadedRingBuffer.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/threaded/GfxCommandStream.h"
#include "runtime/gfx/threaded/GfxDeviceWorker.h"

#include "bench/support/RatioReporter.h"

#include "plat/gl.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kDraws = 1000;

struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

std::shared_ptr<plat::GLContext> g_Context;
GLuint g_Color = 0, g_Framebuffer = 0;
RenderSurfaceBase* g_ColorSurface = nullptr;
GfxCommandWriter* g_Writer = nullptr;
GfxDeviceWorker* g_Worker = nullptr;
GfxDevice* g_Device = nullptr;
ClientDeviceBlendState g_Blend;
RealVBOCell* g_Cell = nullptr;
VertexChannelMap g_Channels;
float g_World[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The device with the 1x1 target, handed in as the shell hands in its back buffer.
GfxDevice* MakeDevice(int)
{
    GfxDevice* device = CreateRealGfxDevice(kGfxRendererOpenGLES30);
    if (!device)
        return nullptr;
    SetCurrentGfxDevice(device);
    glGenRenderbuffers(1, &g_Color);
    glBindRenderbuffer(GL_RENDERBUFFER, g_Color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
    glGenFramebuffers(1, &g_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, g_Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g_Color);
    g_ColorSurface = CreateBackBufferColorSurfaceGLES30(nullptr, 0, g_Color, 1, 1, true, 1, true);
    RegisterBackBufferFramebufferGLES30(g_ColorSurface, nullptr, g_Framebuffer);
    SetAndBindBackBufferGLES30(g_ColorSurface, nullptr);
    device->SetViewport(0, 0, 1, 1);
    return device;
}

void BM_StreamDraws(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            g_World[12] = float(i & 1) * 0.001f;
            g_Writer->SetBlendState(&g_Blend, 0.0f);
            g_Writer->SetWorldMatrix(g_World);
            g_Writer->DrawVBO(g_Cell, g_Channels, 0, 3, kPrimitiveTriangles, 0, 3);
        }
        g_Writer->FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_DirectDraws(benchmark::State& state)
{
    // The context comes to this thread for the run and goes back after it.
    g_Writer->AcquireThreadOwnership();
    g_Device->AcquireThreadOwnership();
    VBO* vbo = *g_Cell;
    const DeviceBlendState* blend = g_Blend.realState;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            g_World[12] = float(i & 1) * 0.001f;
            g_Device->SetBlendState(blend, 0.0f);
            g_Device->SetWorldMatrix(g_World);
            vbo->DrawVBO(g_Channels, 0, 3, kPrimitiveTriangles, 0, 3);
        }
        g_Device->FinishRendering();
    }
    g_Device->ReleaseThreadOwnership();
    g_Writer->ReleaseThreadOwnership();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
} // namespace

int main(int argc, char** argv)
{
    g_Context = plat::GLContext::Create(3);
    if (!g_Context || !plat::GLContext::SetCurrent(g_Context.get()))
    {
        std::fprintf(stderr, "no OpenGL ES 3 context through EGL (surfaceless Mesa)\n");
        return 1;
    }
    GetGfxShellHooks().makeGLContextCurrent = [] { plat::GLContext::SetCurrent(g_Context.get()); };
    GetGfxShellHooks().clearGLContextCurrent = [] { plat::GLContext::SetCurrent(nullptr); };

    ThreadedRingBuffer ring;
    ring.Create(ThreadedRingBuffer::kModeRing, 8u << 20);
    GfxCommandWriter writer(&ring);
    auto worker = std::make_unique<GfxDeviceWorker>(4, &ring);
    worker->SetRealDeviceCreator(&MakeDevice);
    g_Device = worker->Startup(11, 1, 0);
    if (!g_Device)
        return 1;
    writer.SetWaitForReply([](void* w) { static_cast<GfxDeviceWorker*>(w)->WaitForReply(); }, worker.get());
    g_Writer = &writer;
    g_Worker = worker.get();

    const std::vector<Vertex> vertices = {{-1, -1, 0, 255, 0, 0, 255}, {3, -1, 0, 255, 0, 0, 255},
                                          {-1, 3, 0, 255, 0, 0, 255}};
    const uint16_t triangle[3] = {0, 1, 2};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    data.channels[kShaderChannelColor] = {0, 12, 2, 4};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data.streams[0].stride = sizeof(Vertex);
    data.data = reinterpret_cast<const uint8_t*>(vertices.data());
    data.dataSize = static_cast<int32_t>(vertices.size() * sizeof(Vertex));
    data.vertexCount = 3;
    IndexBufferData indices;
    indices.indices = triangle;
    indices.count = 3;
    g_Channels.Bind(kShaderChannelVertex, 1);
    g_Channels.Bind(kShaderChannelColor, 2);
    g_Blend.sourceState.srcBlend = kBlendSrcAlpha;
    g_Blend.sourceState.dstBlend = kBlendOneMinusSrcAlpha;
    g_Cell = new RealVBOCell(nullptr);
    writer.CreateBlendState(&g_Blend);
    writer.CreateVBO(g_Cell);
    writer.UpdateVertexData(g_Cell, data);
    writer.UpdateIndexData(g_Cell, indices);
    writer.DrawVBO(g_Cell, g_Channels, 0, 3, kPrimitiveTriangles, 0, 3); // makes the program once
    uint8_t pixel[4] = {};
    writer.ReadPixels(0, 0, 1, 1, pixel);
    if (pixel[0] != 255 || pixel[1] != 0)
    {
        std::fprintf(stderr, "the triangle was not drawn\n");
        return 1;
    }

    benchmark::RegisterBenchmark("StreamDraws/1000", &BM_StreamDraws)->UseRealTime(); // two threads: wall time
    benchmark::RegisterBenchmark("DirectDraws/1000", &BM_DirectDraws)->UseRealTime();
    const int status = vanta::bench::RunWithBaselines(
        argc, argv,
        "Draws per second (blend state, world matrix, one-triangle vertex-buffer draw) written to the command "
        "stream and replayed by the worker thread, against the same calls made directly on the device (higher is "
        "faster):",
        {{"StreamDraws/1000", "DirectDraws/1000"}}, vanta::bench::kDriverRepetitions);

    writer.DeleteVBO(g_Cell);
    // The target goes before the device, on this thread with the context taken over.
    writer.AcquireThreadOwnership();
    g_Device->AcquireThreadOwnership();
    DestroyBackBufferSurfaceGLES30(g_ColorSurface);
    glDeleteFramebuffers(1, &g_Framebuffer);
    glDeleteRenderbuffers(1, &g_Color);
    g_Device->ReleaseThreadOwnership();
    writer.ReleaseThreadOwnership();
    writer.Quit();
    worker.reset(); // the device goes on this thread, which has the context back
    DataBufferPoolGLES30::DestroyPool();
    SetCurrentGfxDevice(nullptr);
    plat::GLContext::SetCurrent(nullptr);
    g_Context.reset();
    return status;
}
