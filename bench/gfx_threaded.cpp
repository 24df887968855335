// The recording device's cost on the main thread. ProxyDraws: 1000 draws (blend state,
// world matrix, one-triangle vertex-buffer draw) through the threaded recording device,
// its worker replaying them on the OpenGL ES 3 device into a 1x1 target, beside the same
// draws made directly on that device (the context taken over by this thread for the
// run). DisplayListCall: one call of a recorded list of 64 such draws whose colour is a
// global property patched at each call, beside the 64 draws sent through the recording
// device. Every row is timed on the wall clock, and each frame (each 16 list calls)
// ends in FinishRendering, which through the recording device waits for the worker's
// reply: the proxy's figure is the frame's cost as the main thread sees it, the wait
// for the replay included, beside the direct draws ending in the device's own
// FinishRendering.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/SheetAccess.h"
#include "runtime/gfx/threaded/GfxDeviceClient.h"
#include "runtime/gfx/threaded/ThreadedDisplayList.h"
#include "runtime/gfx/threaded/ThreadedVBO.h"

#include "bench/support/RatioReporter.h"

#include "plat/gl.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kDraws = 1000;
constexpr int kListDraws = 64;

struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

std::shared_ptr<plat::GLContext> g_Context;
GLuint g_Color = 0, g_Framebuffer = 0;
RenderSurfaceBase* g_ColorSurface = nullptr;
GfxDeviceClient* g_Client = nullptr;
GfxDevice* g_Real = nullptr;
VBO* g_VBO = nullptr;
const DeviceBlendState* g_Blend = nullptr;
VertexChannelMap g_Channels;
float g_World[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
FastPropertyName g_Tint;
float g_TintValue[4] = {1, 0, 0, 1};
ThreadedDisplayList* g_List = nullptr;

GfxDevice* MakeDevice(int)
{
    GfxDevice* device = CreateRealGfxDevice(kGfxRendererOpenGLES30);
    if (!device)
        return nullptr;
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

// The global sheet of the run: one vector property, the list's colour.
const float* TintVector(const ShaderLang::PropertySheet*, int id, int& source)
{
    source = id == g_Tint.index ? kPropertyFromGlobalSheet : kPropertyMissing;
    static const float zero[4] = {};
    return id == g_Tint.index ? g_TintValue : zero;
}

void Draw(GfxDevice& device, VBO& vbo, const DeviceBlendState* blend, int i)
{
    g_World[12] = float(i & 1) * 0.001f;
    device.SetBlendState(blend, 0.0f);
    device.SetWorldMatrix(g_World);
    vbo.DrawVBO(g_Channels, 0, 3, kPrimitiveTriangles, 0, 3);
}

// The frame is done once the worker has replayed it: FinishRendering through the
// recording device waits for the worker's reply.
void FinishAndWait()
{
    g_Client->FinishRendering();
}

void BM_ProxyDraws(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
            Draw(*g_Client, *g_VBO, g_Blend, i);
        FinishAndWait();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_DirectDraws(benchmark::State& state)
{
    // The context comes to this thread for the run and goes back after it.
    g_Client->AcquireThreadOwnership();
    VBO& real = *static_cast<ThreadedVBO*>(g_VBO)->GetCell()->real;
    const DeviceBlendState* blend = reinterpret_cast<const ClientDeviceBlendState*>(g_Blend)->realState;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
            Draw(*g_Real, real, blend, i);
        g_Real->FinishRendering();
    }
    g_Client->ReleaseThreadOwnership();
    state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_DisplayListCall(benchmark::State& state)
{
    int calls = 0;
    for (auto _ : state)
    {
        g_TintValue[1] = float(++calls & 1);
        g_List->Call();
        if ((calls & 15) == 0)
            FinishAndWait();
    }
    FinishAndWait();
    state.SetItemsProcessed(state.iterations());
}

void BM_ProxyListDraws(benchmark::State& state)
{
    int calls = 0;
    for (auto _ : state)
    {
        g_TintValue[1] = float(++calls & 1);
        g_Client->SetColor(g_TintValue);
        for (int i = 0; i < kListDraws; ++i)
            Draw(*g_Client, *g_VBO, g_Blend, i);
        if ((calls & 15) == 0)
            FinishAndWait();
    }
    FinishAndWait();
    state.SetItemsProcessed(state.iterations());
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
    GetGfxDeviceClientTestHooks().createRealDevice = &MakeDevice;
    g_Client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES30, kGfxCreateThreaded, 0, nullptr));
    if (!g_Client)
        return 1;
    SetCurrentGfxDevice(g_Client);
    g_Real = g_Client->GetRealDevice();
    g_Tint.SetFromName("_BenchTint");
    SheetAccessFunctions sheets;
    sheets.getVector = &TintVector;
    SetSheetAccessFunctions(&sheets);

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
    g_Channels.Bind(kShaderChannelVertex, 1);
    g_Channels.Bind(kShaderChannelColor, 2);
    BlendStateDesc alpha;
    alpha.srcBlend = kBlendSrcAlpha;
    alpha.dstBlend = kBlendOneMinusSrcAlpha;
    g_Blend = g_Client->CreateBlendState(alpha);
    g_VBO = g_Client->CreateVBO();
    g_VBO->UpdateVertexData(data);
    g_VBO->UpdateIndexData(IndexBufferData{triangle, 3, 0});
    Draw(*g_Client, *g_VBO, g_Blend, 0); // makes the program once
    uint8_t pixel[4] = {};
    g_Client->ReadPixels(0, 0, 1, 1, pixel);
    if (pixel[0] != 255 || pixel[1] != 0)
    {
        std::fprintf(stderr, "the triangle was not drawn\n");
        return 1;
    }
    g_Client->BeginRecording();
    g_Client->RecordSetColor(ColorPropertyRef{{}, g_Tint.index}, nullptr);
    for (int i = 0; i < kListDraws; ++i)
        Draw(*g_Client, *g_VBO, g_Blend, i);
    if (!g_Client->EndRecording(&g_List))
        return 1;

    benchmark::RegisterBenchmark("ProxyDraws/1000", &BM_ProxyDraws)->UseRealTime();
    benchmark::RegisterBenchmark("DirectDraws/1000", &BM_DirectDraws)->UseRealTime();
    benchmark::RegisterBenchmark("DisplayListCall/64", &BM_DisplayListCall)->UseRealTime();
    benchmark::RegisterBenchmark("ProxyListDraws/64", &BM_ProxyListDraws)->UseRealTime();
    const int status = vanta::bench::RunWithBaselines(
        argc, argv,
        "Wall-clock rate, waiting for the worker's replay on the OpenGL ES 3 device: draws through the threaded "
        "recording device against the same draws made directly, and calls of a 64-draw display list with a patched "
        "colour against its 64 draws sent one by one (higher is faster):",
        {{"ProxyDraws/1000", "DirectDraws/1000"}, {"DisplayListCall/64", "ProxyListDraws/64"}},
        vanta::bench::kDriverRepetitions);

    g_List->Release();
    g_Client->DeleteVBO(g_VBO);
    // The target goes before the device, on this thread with the context taken over.
    g_Client->AcquireThreadOwnership();
    DestroyBackBufferSurfaceGLES30(g_ColorSurface);
    glDeleteFramebuffers(1, &g_Framebuffer);
    glDeleteRenderbuffers(1, &g_Color);
    g_Client->ReleaseThreadOwnership();
    SetCurrentGfxDevice(nullptr);
    delete g_Client; // the real device goes on this thread, which has the context back
    SetSheetAccessFunctions(nullptr);
    DataBufferPoolGLES30::DestroyPool();
    plat::GLContext::SetCurrent(nullptr);
    g_Context.reset();
    return status;
}
