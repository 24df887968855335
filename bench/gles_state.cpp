// Render-state changes through the OpenGL ES 2 and OpenGL ES 3 devices, which skip what
// GL already has, each beside the same sequence of state sets sent straight to GL every
// time on its own context. The sequence is a frame's worth of draws where neighbouring
// draws mostly share their blend, depth and raster states, as sorted draws do.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"

#include "bench/support/GlesBenchDevice.h"
#include "bench/support/RatioReporter.h"

#include "plat/gl.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// Builds one fixed list of draw states and replays it through each device's setters and as raw GL
// calls, on an ES 2 and on an ES 3 context. main starts both contexts and devices and leaves them
// in globals, since a benchmark function is handed nothing but its State. Each benchmark first
// makes its context current, because GL calls go to whichever context the thread has current.
// Nothing is drawn, so the rows measure state setting alone.
struct Draw
{
    BlendStateDesc blend;
    DepthStateDesc depth;
    RasterStateDesc raster;
};

// 1,000 draws in runs of 8 that share their states, over 3 blend, 2 depth and 2 raster states.
std::vector<Draw> MakeSequence()
{
    BlendStateDesc blends[3];
    blends[1].srcBlend = kBlendSrcAlpha;
    blends[1].dstBlend = kBlendOneMinusSrcAlpha;
    blends[2].srcBlend = kBlendOne;
    blends[2].dstBlend = kBlendOne;
    DepthStateDesc depths[2];
    depths[1].depthWrite = 0;
    depths[1].depthFunc = kFuncLEqual;
    RasterStateDesc rasters[2];
    rasters[1].cullMode = kCullOff;
    std::vector<Draw> draws;
    for (int i = 0; i < 1000; ++i)
    {
        // The states change at different paces: blend with each run, depth every 3 runs, raster
        // every 5. Draw 47 is in run 5 and gets blend 2, depth 1, raster 1; draw 48 starts run 6
        // with blend 0, depth 0, raster 1. The whole pattern repeats after 30 runs, or 240 draws.
        const int run = i / 8;
        draws.push_back({blends[run % 3], depths[(run / 3) % 2], rasters[(run / 5) % 2]});
    }
    return draws;
}

GfxDeviceGLES20* g_Device = nullptr;
GfxDeviceGLES30* g_Device30 = nullptr;
plat::GLContext* g_Context20 = nullptr;
plat::GLContext* g_Context30 = nullptr;

// The state objects are created once, ahead of the timed loop, so the loop pays only for the three
// setters per draw.
template <class Device>
void RunDeviceFiltered(benchmark::State& state, Device* device)
{
    struct Objects
    {
        const DeviceBlendState* blend;
        const DeviceDepthState* depth;
        const DeviceRasterState* raster;
    };
    std::vector<Objects> objects;
    for (const Draw& d : MakeSequence())
        objects.push_back({device->CreateBlendState(d.blend), device->CreateDepthState(d.depth),
                           device->CreateRasterState(d.raster)});
    for (auto _ : state)
        for (const Objects& o : objects)
        {
            device->SetBlendState(o.blend, 0.0f);
            device->SetDepthState(o.depth);
            device->SetRasterState(o.raster);
        }
    // The timed loop has ended by here, so the wait adds nothing to this row; it keeps commands
    // still queued in GL from spilling into the next benchmark's time.
    glFinish();
    // Three state sets per draw make 3,000 items per iteration. RunDirectGL counts the same way,
    // however many GL calls a set takes there, which keeps the two rates comparable.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()) * 3);
}

void BM_DeviceFiltered(benchmark::State& state)
{
    plat::GLContext::SetCurrent(g_Context20);
    RunDeviceFiltered(state, g_Device);
}

void BM_GLES3DeviceFiltered(benchmark::State& state)
{
    plat::GLContext::SetCurrent(g_Context30);
    RunDeviceFiltered(state, g_Device30);
}

void RunDirectGL(benchmark::State& state)
{
    const std::vector<Draw> draws = MakeSequence();
    for (auto _ : state)
        for (const Draw& d : draws)
        {
            // Factors and equations have no effect while blending is off, so this branch sends a
            // single call.
            if (d.blend.BlendingDisabled())
                glDisable(GL_BLEND);
            else
            {
                glBlendFuncSeparate(GLESBlendFactor(d.blend.srcBlend), GLESBlendFactor(d.blend.dstBlend),
                                    GLESBlendFactor(d.blend.srcBlendAlpha), GLESBlendFactor(d.blend.dstBlendAlpha));
                glBlendEquationSeparate(GLESBlendEquation(d.blend.blendOp), GLESBlendEquation(d.blend.blendOpAlpha));
                glEnable(GL_BLEND);
            }
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GLESCompareFunction(d.depth.depthFunc));
            glDepthMask(d.depth.depthWrite ? GL_TRUE : GL_FALSE);
            if (d.raster.cullMode == kCullOff)
                glDisable(GL_CULL_FACE);
            else
            {
                glCullFace(d.raster.cullMode == kCullFront ? GL_FRONT : GL_BACK);
                glEnable(GL_CULL_FACE);
            }
            glPolygonOffset(d.raster.slopeScaledDepthBias, static_cast<float>(d.raster.depthBias));
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    glFinish();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(draws.size()) * 3);
}

void BM_DirectGL(benchmark::State& state)
{
    plat::GLContext::SetCurrent(g_Context20);
    RunDirectGL(state);
}

void BM_GLES3DirectGL(benchmark::State& state)
{
    plat::GLContext::SetCurrent(g_Context30);
    RunDirectGL(state);
}
} // namespace

int main(int argc, char** argv)
{
    vanta::bench::GlesBenchDevice gles;
    if (!gles.StartContext() || !(g_Device = gles.StartDevice(false)))
        return 1;
    g_Context20 = plat::GLContext::Current();
    // The OpenGL ES 3 device on a context of its own.
    std::shared_ptr<plat::GLContext> context30 = plat::GLContext::Create(3);
    if (!context30 || !plat::GLContext::SetCurrent(context30.get()))
        return 1;
    g_Context30 = context30.get();
    // Created while the ES 3 context is current, so that GL calls made during its setup land there
    // and not on the ES 2 context.
    std::unique_ptr<GfxDevice> device30(CreateRealGfxDevice(kGfxRendererOpenGLES30));
    g_Device30 = static_cast<GfxDeviceGLES30*>(device30.get());
    if (!g_Device30)
        return 1;
    benchmark::RegisterBenchmark("StateChanges/DeviceFiltered", &BM_DeviceFiltered);
    benchmark::RegisterBenchmark("StateChanges/DirectGL", &BM_DirectGL);
    benchmark::RegisterBenchmark("StateChanges/GLES3DeviceFiltered", &BM_GLES3DeviceFiltered);
    benchmark::RegisterBenchmark("StateChanges/GLES3DirectGL", &BM_GLES3DirectGL);
    const int status = vanta::bench::RunWithBaselines(
        argc, argv,
        "State changes per second through the devices' redundant-state filters against the same sequence "
        "sent straight to GL (higher is faster):",
        {{"StateChanges/DeviceFiltered", "StateChanges/DirectGL"},
         {"StateChanges/GLES3DeviceFiltered", "StateChanges/GLES3DirectGL"}},
        vanta::bench::kDriverRepetitions);
    // Each side is torn down with its own context current: the ES 3 device goes first, then the ES
    // 2 context is put back for gles, whose destructor runs last. The reset can't be left to scope
    // exit, because the ES 2 context would be current by then.
    plat::GLContext::SetCurrent(g_Context30);
    device30.reset();
    plat::GLContext::SetCurrent(g_Context20);
    return status;
}
