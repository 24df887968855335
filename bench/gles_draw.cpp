// The OpenGL ES 2 device's set-up before a fixed-function draw whose state did not
// change (key, cached program, filtered uniforms, matrices) beside the GL calls a
// hand-written program of the same uniforms needs for the draw: glUseProgram, the
// matrices and every vector uniform, sent unfiltered.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/FixedFunctionGLES.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/TextureStage.h"

#include "bench/support/GlesBenchDevice.h"
#include "bench/support/RatioReporter.h"

#include "plat/gl.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
GfxDeviceGLES20* g_Device = nullptr;

// A lit draw with one light and one texture stage, as the GUI and legacy passes use.
void SetUpFixedFunctionState()
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    g_Device->SetViewMatrix(identity);
    g_Device->SetProjectionMatrix(identity);
    const float white[4] = {1, 1, 1, 1}, grey[4] = {0.5f, 0.5f, 0.5f, 1};
    g_Device->SetFFLighting(true, false, 0);
    g_Device->SetMaterial(grey, white, white, grey, 0.5f);
    g_Device->SetAmbient(grey);
    g_Device->DisableLights(1);
    GfxVertexLight light;
    light.type = 1;
    g_Device->SetLight(0, light);
    const TextureID texture = g_Device->CreateTextureID();
    g_Device->SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapRepeat, 1, false,
                               static_cast<TextureColorSpace>(0));
    static ShaderLang::TextureStage stage;
    stage.colorCombiner = stage.alphaCombiner = 0x01010100u; // texture * previous
    TextureCombinersHandle combiners = g_Device->CreateTextureCombiners(1, &stage, nullptr, false, false);
    TextureBinding binding;
    binding.textureID = texture;
    binding.flags = static_cast<uint16_t>(kTexDim2D) | TextureBinding::kIdentityMatrix;
    const float colors[4] = {1, 1, 1, 1};
    g_Device->SetTexturesThreadable(combiners, &binding, colors);
    g_Device->DeleteTextureCombiners(combiners);
    g_Device->BeforeDrawCall(false); // generates, compiles and links the program once
}

void BM_DeviceBeforeDrawCall(benchmark::State& state)
{
    for (auto _ : state)
        g_Device->BeforeDrawCall(false);
    glFinish();
    state.SetItemsProcessed(state.iterations());
}

void BM_HandWrittenProgram(benchmark::State& state)
{
    // The program the device made, driven as hand-written code would drive it.
    const FixedFunctionProgramGLES& program = *GetFixedFunctionCachesGLES().programs.begin()->second;
    const GpuProgramParamList& params = program.GetParams();
    struct Vector
    {
        GLint location;
        float value[4];
    };
    std::vector<Vector> vectors;
    for (const ValueParameter& p : params.GetValueParams())
        if (p.rows == 1)
            vectors.push_back({p.gpuIndex, {0.5f, 0.5f, 0.5f, 1.0f}});
    std::vector<GLint> matrices;
    for (const BuiltinParamIndex& m : params.GetBuiltinIndices().mat)
        if (m.gpuIndex >= 0)
            matrices.push_back(m.gpuIndex);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const GLint normalMatrix = params.GetBuiltinIndices().mat[14].gpuIndex;
    for (auto _ : state)
    {
        glUseProgram(program.GetProgram());
        for (const Vector& v : vectors)
            glUniform4fv(v.location, 1, v.value);
        for (GLint location : matrices)
        {
            if (location == normalMatrix)
                glUniformMatrix3fv(location, 1, GL_FALSE, normal);
            else
                glUniformMatrix4fv(location, 1, GL_FALSE, identity);
        }
    }
    glFinish();
    state.SetItemsProcessed(state.iterations());
    // The device's own state has GL's current program as it left it.
    GetGlesSharedState().currentProgram = static_cast<int>(program.GetProgram());
}
} // namespace

int main(int argc, char** argv)
{
    vanta::bench::GlesBenchDevice gles;
    if (!gles.StartContext() || !(g_Device = gles.StartDevice()))
        return 1;
    SetUpFixedFunctionState();
    if (GetFixedFunctionCachesGLES().programs.size() != 1 ||
        GetFixedFunctionCachesGLES().programs.begin()->second->GetProgram() == 0)
    {
        std::fprintf(stderr, "the fixed-function program was not made\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BeforeDraw/DeviceFixedFunction", &BM_DeviceBeforeDrawCall);
    benchmark::RegisterBenchmark("BeforeDraw/HandWrittenProgram", &BM_HandWrittenProgram);
    const int status = vanta::bench::RunWithBaselines(
        argc, argv,
        "Draw set-ups per second of an unchanged fixed-function state through the device against the GL calls "
        "of a hand-written program with the same uniforms (higher is faster):",
        {{"BeforeDraw/DeviceFixedFunction", "BeforeDraw/HandWrittenProgram"}}, vanta::bench::kDriverRepetitions);
    return status;
}
