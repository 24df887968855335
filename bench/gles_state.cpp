// Render-state changes through the OpenGL ES 2 device, which skips what GL already
// has, beside the same sequence of state sets sent straight to GL every time. The
// sequence is a frame's worth of draws where neighbouring draws mostly share their
// blend, depth and raster states, as sorted draws do.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"

#include "bench/support/GlesBenchDevice.h"
#include "bench/support/RatioReporter.h"

#include "plat/gl.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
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
        const int run = i / 8;
        draws.push_back({blends[run % 3], depths[(run / 3) % 2], rasters[(run / 5) % 2]});
    }
    return draws;
}

GfxDeviceGLES20* g_Device = nullptr;

void BM_DeviceFiltered(benchmark::State& state)
{
    struct Objects
    {
        const DeviceBlendState* blend;
        const DeviceDepthState* depth;
        const DeviceRasterState* raster;
    };
    std::vector<Objects> objects;
    for (const Draw& d : MakeSequence())
        objects.push_back({g_Device->CreateBlendState(d.blend), g_Device->CreateDepthState(d.depth),
                           g_Device->CreateRasterState(d.raster)});
    for (auto _ : state)
        for (const Objects& o : objects)
        {
            g_Device->SetBlendState(o.blend, 0.0f);
            g_Device->SetDepthState(o.depth);
            g_Device->SetRasterState(o.raster);
        }
    glFinish();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()) * 3);
}

void BM_DirectGL(benchmark::State& state)
{
    const std::vector<Draw> draws = MakeSequence();
    for (auto _ : state)
        for (const Draw& d : draws)
        {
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
} // namespace

int main(int argc, char** argv)
{
    vanta::bench::GlesBenchDevice gles;
    if (!gles.StartContext() || !(g_Device = gles.StartDevice(false)))
        return 1;
    benchmark::RegisterBenchmark("StateChanges/DeviceFiltered", &BM_DeviceFiltered);
    benchmark::RegisterBenchmark("StateChanges/DirectGL", &BM_DirectGL);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "State changes per second through the device's redundant-state filter against the same sequence "
        "sent straight to GL (higher is faster):",
        {{"StateChanges/DeviceFiltered", "StateChanges/DirectGL"}}, vanta::bench::kDriverRepetitions);
}
