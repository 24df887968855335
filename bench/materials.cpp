// Material::SetPass on the OpenGL ES 2 device, alternating two materials of one shader
// whose blend and depth states differ (read from their properties), beside the device
// calls that set-up ends in, made directly with the pass's prepared state objects, its
// program and parameter list and the materials' sheets. And a per-draw override: four
// vectors of a property block replaced and found again, beside the same values in a
// plain float vector whose names are found by a linear search.
#include "bench/support/GlesBenchDevice.h"
#include "bench/support/RatioReporter.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/ShaderProgram.h"

#include "plat/gl.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// The four floats feed the bracketed Blend, ZWrite and ZTest entries of the pass, so two materials
// of this one shader can end in different render states. The single SubProgram is the variant
// BM_DirectDeviceCalls picks with GetVariant(0), and the pass has only a "vp" program, whose text
// holds both GLSL stages.
const char kShader[] = R"(Shader "Bench/Solid" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
        _Src ("Src", Float) = 1
        _Dst ("Dst", Float) = 0
        _ZW ("ZWrite", Float) = 1
        _ZT ("ZTest", Float) = 4
    }
    SubShader {
        Pass {
            Blend [_Src] [_Dst] ZWrite [_ZW] ZTest [_ZT]
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
"
                }
            }
        }
    }
})";

// main fills these globals before any benchmark runs and leaves early if it can't, so the
// benchmarks use them without null checks.
GfxDeviceGLES20* g_Device = nullptr;
Vanta::Material* g_Materials[2] = {};
Shader* g_Shader = nullptr;

void BM_SetPass(benchmark::State& state)
{
    int64_t passes = 0;
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
        {
            // i & 1 gives 0, 1, 0, 1 and so on. With an even count of 100, one iteration ends on
            // material 1 and the next starts on material 0, so no two calls in a row use the same
            // material.
            benchmark::DoNotOptimize(g_Materials[i & 1]->SetPass(0));
            ++passes;
        }
    // Waits for the GL work still queued, after the timed loop has ended, so that it doesn't run
    // into the benchmark that follows.
    glFinish();
    state.SetItemsProcessed(passes);
}

// What SetPass ends in on this device, with everything prepared in advance.
void BM_DirectDeviceCalls(benchmark::State& state)
{
    // Relies on main having run SetPass on both materials: the list of state objects read below
    // must hold at least one entry.
    ShaderLang::Pass* pass = g_Shader->GetRuntime()->GetActiveSubShader().GetPass(0);
    ShaderLang::ShaderState& shaderState = pass->GetState();
    ShaderLang::CompiledSubProgram* variant = shaderState.GetProgram(kShaderVertex)->GetVariant(0);
    struct Prepared
    {
        // Objects and sheet are borrowed from the shader's state and from the material, which must
        // both outlive the loop; only the value bytes are owned here.
        const ShaderLang::ShaderState::StateObjectsEntry* objects;
        const ShaderLang::PropertySheet* sheet;
        std::vector<uint8_t> values;
    };
    Prepared prepared[2];
    for (int m = 0; m < 2; ++m)
    {
        prepared[m].sheet = g_Materials[m]->GetProperties();
        // Starts at the first entry; the search below replaces it with the entry whose key equals
        // this material's state hash. main has checked that the two hashes differ, so the two
        // materials look for different entries.
        prepared[m].objects = &shaderState.GetStateObjects()[0];
        GpuProgramParamList& list = variant->GetParams();
        // Sorting comes before the size is read and the values are laid out, so both see the list
        // in its final order.
        list.SortIfNeeded();
        prepared[m].values.resize(static_cast<size_t>(list.GetValuesSize()) + 16);
        ShaderLang::SheetPropertyReader reader(prepared[m].sheet);
        // Reads the material's properties into the buffer once, so the timed loop only hands over
        // ready bytes and never touches the sheet.
        list.PrepareValues(reader, prepared[m].values.data(), prepared[m].values.data(), nullptr, nullptr);
        for (const auto& entry : shaderState.GetStateObjects())
            if (entry.key == g_Materials[m]->GetStateHash())
                prepared[m].objects = &entry;
    }
    // Slots other than the vertex one stay null, as the pass has just the one program.
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParamList* params[kShaderTypeCount] = {};
    programs[kShaderVertex] = variant->GetGpuProgram();
    params[kShaderVertex] = &variant->GetParams();
    const float white[4] = {1, 1, 1, 1};
    int64_t passes = 0;
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
        {
            const Prepared& p = prepared[i & 1];
            g_Device->DisableFog();
            // The parameter list is shared, but the value pointer changes with the material, so
            // this array is filled again for each pass.
            const uint8_t* values[kShaderTypeCount] = {};
            values[kShaderVertex] = p.values.data();
            g_Device->SetShadersThreadable(programs, params, values);
            g_Device->SetFFLighting(false, false, 0);
            g_Device->SetMaterial(white, white, white, white, 0.0f);
            g_Device->SetColor(white);
            g_Device->SetBlendState(p.objects->blend, 0.0f);
            g_Device->SetDepthState(p.objects->depth);
            g_Device->SetRasterState(p.objects->raster);
            ++passes;
        }
    glFinish();
    state.SetItemsProcessed(passes);
}
// Plain integers used directly as property names, so neither override benchmark spends time
// turning strings into names.
constexpr int kOverrideNames[4] = {101, 102, 103, 104};

// A renderer's per-draw override: each draw replaces one of four vectors and the pass
// set-up finds all four.
void BM_PropertyBlockOverride(benchmark::State& state)
{
    PropertyBlock block;
    // All four names are in the block before timing starts, so each replacement below meets a name
    // already there.
    for (int name : kOverrideNames)
        block.AddVector(name, Vector4f(0, 0, 0, 0));
    int64_t draws = 0;
    float t = 0.0f;
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
        {
            t += 1.0f;
            // i & 3 cycles through the four names, so 100 draws replace each of them 25 times.
            block.ReplaceVector(kOverrideNames[i & 3], Vector4f(t, t, t, t));
            for (int name : kOverrideNames)
                benchmark::DoNotOptimize(block.FindValues(name, 1, 4));
            ++draws;
        }
    state.SetItemsProcessed(draws);
}

// The same values in a float vector beside their names, found by a linear search.
void BM_FloatVectorOverride(benchmark::State& state)
{
    // names[i] owns values[i * 4] to values[i * 4 + 3]: name 103 is at index 2, so its vector
    // starts at values[8].
    std::vector<int> names(std::begin(kOverrideNames), std::end(kOverrideNames));
    std::vector<float> values(16, 0.0f);
    auto find = [&](int name) -> float* {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return &values[i * 4];
        return nullptr;
    };
    int64_t draws = 0;
    float t = 0.0f;
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
        {
            t += 1.0f;
            // The name comes from the array that filled the list, so find can't return null here
            // and the result is written through unchecked.
            float* v = find(kOverrideNames[i & 3]);
            v[0] = v[1] = v[2] = v[3] = t;
            for (int name : kOverrideNames)
                benchmark::DoNotOptimize(find(name));
            ++draws;
        }
    state.SetItemsProcessed(draws);
}
} // namespace

// Start-up runs in dependency order: GL context, class registrations, object model, device, shader
// globals, then the shader and its materials. A failed check returns 1 before anything is
// measured.
int main(int argc, char** argv)
{
    // Declared first, so it is destroyed last, after the explicit clean-up at the end of main.
    vanta::bench::GlesBenchDevice gles;
    if (!gles.StartContext())
        return 1;
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    if (!(g_Device = gles.StartDevice()))
        return 1;
    GetGraphicsCapsGLES().hasBinaryShaders = false;
    ShaderLang::ResetGlobalsForTests();
    ShaderLang::InitializeGlobals();

    g_Shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!g_Shader->SetScriptText(kShader, false))
    {
        std::fprintf(stderr, "the benchmark's shader does not run on this device\n");
        return 1;
    }
    // Each row follows the order of the names array below: material 0 gets _Src 1, _Dst 0, _ZW 1,
    // _ZT 4, and material 1 differs in all four.
    const float values[2][4] = {{1, 0, 1, 4}, {5, 10, 0, 2}}; // src, dst, zwrite, ztest
    for (int m = 0; m < 2; ++m)
    {
        g_Materials[m] = Vanta::Material::CreateMaterialObject(4);
        VantaPropertySheet& saved = g_Materials[m]->GetSavedProperties();
        const char* names[4] = {"_Src", "_Dst", "_ZW", "_ZT"};
        for (int i = 0; i < 4; ++i)
            saved.m_Floats[FastPropertyName(names[i])] = values[m][i];
        // Red is 0 for material 0 and 0.5 for material 1, so the uniform value changes with each
        // switch as well as the render states.
        saved.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(m * 0.5f, 0.25f, 1.0f, 1.0f);
        g_Materials[m]->SetShader(g_Shader);
    }
    // BM_DirectDeviceCalls goes through SetShadersThreadable, hence the check on the device beside
    // the two trial passes.
    if (!g_Materials[0]->SetPass(0) || !g_Materials[1]->SetPass(0) || !g_Device->IsThreadable())
    {
        std::fprintf(stderr, "the materials' pass does not draw\n");
        return 1;
    }
    // With equal hashes the alternation would switch no blend or depth state, and the direct calls
    // would pick one entry for both materials.
    if (g_Materials[0]->GetStateHash() == g_Materials[1]->GetStateHash())
    {
        std::fprintf(stderr, "the two materials share their render states\n");
        return 1;
    }

    // The names registered here must match the pairs given to RunWithBaselines exactly, as they
    // link each row to its baseline.
    benchmark::RegisterBenchmark("Passes/MaterialSetPass", &BM_SetPass);
    benchmark::RegisterBenchmark("Passes/DirectDeviceCalls", &BM_DirectDeviceCalls);
    benchmark::RegisterBenchmark("Overrides/PropertyBlock", &BM_PropertyBlockOverride);
    benchmark::RegisterBenchmark("Overrides/FloatVectorLinearSearch", &BM_FloatVectorOverride);
    const int status = vanta::bench::RunWithBaselines(
        argc, argv,
        "Pass set-ups per second through Material::SetPass, alternating two materials whose blend and depth "
        "differ, against the device calls it ends in made directly with prepared objects (target 0.25 or more); "
        "per-draw overrides of four vectors through a property block against a float vector found by a linear "
        "name search (target 0.5 or more); higher is faster:",
        {{"Passes/MaterialSetPass", "Passes/DirectDeviceCalls"},
         {"Overrides/PropertyBlock", "Overrides/FloatVectorLinearSearch"}},
        vanta::bench::kDriverRepetitions);

    // Materials go before the shader they refer to, and the shader before the globals are reset;
    // the status is kept until all of that is done.
    for (Vanta::Material* material : g_Materials)
        DestroyObjectNow(material);
    DestroyObjectNow(g_Shader);
    ShaderLang::ResetGlobalsForTests();
    return status;
}
