// Rendering from script code beside the engine calls underneath, measured in the same
// run: MeshVertices/1000 sets and reads back 1000 positions through VantaEngine.Mesh
// (the internal calls, the readability test and the managed array made by the getter)
// against Mesh::SetVertices and Mesh::GetVertices on the same data; GLImmediate/1000
// draws 1000 quads through VantaEngine.GL against the device's immediate calls, both
// on the recording device.
#include "api/GL.h"
#include "api/Mesh.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Only the counts behind the data and the loops. The "/1000" in the benchmark names is plain text,
// not a benchmark argument, so a change here needs the names and the pairs in main changed too.
constexpr int kVertices = 1000;
constexpr int kQuads = 1000;

// The data both sides share. Building it needs the scripting runtime already up, and the steps run
// in order: classes are registered before the object model starts, and the device is made current
// before either mesh exists.
struct Scene
{
    gfx_test::RecordingGfxDevice device;
    objrt::Handle<VantaEngine::Mesh> mesh;
    objrt::Handle<objrt::Array<VantaEngine::Vector3>> positions;
    Mesh* native = nullptr;
    std::vector<Vector3f> plain;

    Scene()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterRenderClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        auto* registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        registry->SetAssemblyNames({"VantaEngine.dll"});
        registry->PostLoad(0);
        SetCurrentGfxDevice(&device);
        objrt::Ref<VantaEngine::Mesh> made = objrt::New<VantaEngine::Mesh>();
        mesh = objrt::Handle<VantaEngine::Mesh>(made);
        auto array = objrt::Array<VantaEngine::Vector3>::New(kVertices);
        // The managed and plain arrays get the same coordinates so that both sides move equal
        // data: index 14 gives (14, 1, 0.5) in each.
        for (int i = 0; i < kVertices; ++i)
            (*array)[i] = VantaEngine::Vector3(float(i), float(i % 13), 0.5f);
        positions = objrt::Handle<objrt::Array<VantaEngine::Vector3>>(array);
        // Both meshes are filled once here, so the timed loops overwrite existing vertices rather
        // than make the first upload.
        made->set_vertices(array);
        plain.resize(kVertices);
        for (int i = 0; i < kVertices; ++i)
            plain[size_t(i)] = Vector3f(float(i), float(i % 13), 0.5f);
        native = CreateMesh(4, kMemBaseObject);
        native->SetVertices(plain.data(), kVertices);
    }
};

// Built on the first call and never deleted, so no destructor runs at exit after the runtime it
// depends on. The first call has to come after main's start-up calls.
Scene& TheScene()
{
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

void BM_MeshVertices_Script(benchmark::State& state)
{
    // The handles are resolved once, before timing, so the loop measures the setter and getter
    // alone.
    objrt::Ref<VantaEngine::Mesh> mesh = TheScene().mesh.Target();
    objrt::Ref<objrt::Array<VantaEngine::Vector3>> positions = TheScene().positions.Target();
    for (auto _ : state)
    {
        mesh->set_vertices(positions);
        objrt::Ref<objrt::Array<VantaEngine::Vector3>> read = mesh->get_vertices();
        benchmark::DoNotOptimize(read.Raw());
    }
    // One item is a whole set-and-get round trip, not one vertex; the baseline counts the same
    // way, which keeps the rates comparable.
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_MeshVertices_Engine(benchmark::State& state)
{
    Scene& scene = TheScene();
    // GetVertices receives only a pointer, so the buffer must already hold kVertices elements. It
    // is reused, so this side allocates no result array per pass.
    std::vector<Vector3f> out(kVertices);
    for (auto _ : state)
    {
        scene.native->SetVertices(scene.plain.data(), kVertices);
        scene.native->GetVertices(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GLImmediate_Script(benchmark::State& state)
{
    // Builds the scene and makes its device current before the clock starts; otherwise the first
    // timed pass would pay for the set-up.
    TheScene();
    for (auto _ : state)
    {
        VantaEngine::GL::Begin(VantaEngine::GL::QUADS);
        for (int q = 0; q < kQuads; ++q)
        {
            // Four corners in order round the quad: q = 2 covers x from 0.002 to 0.003 and y from
            // 0 to 1.
            const float x = float(q) * 0.001f;
            VantaEngine::GL::Vertex3(x, 0, 0);
            VantaEngine::GL::Vertex3(x, 1, 0);
            VantaEngine::GL::Vertex3(x + 0.001f, 1, 0);
            VantaEngine::GL::Vertex3(x + 0.001f, 0, 0);
        }
        VantaEngine::GL::End();
        // The device records what it is given, so its lists are emptied each pass to stop them
        // growing with the iteration count. The baseline does the same inside its own timed loop,
        // so both sides carry this cost.
        TheScene().device.immediateDraws.clear();
        TheScene().device.calls.clear();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_GLImmediate_Device(benchmark::State& state)
{
    GfxDevice& device = TheScene().device;
    for (auto _ : state)
    {
        // Same corners, order and count as the script loop; a change to one has to be made to the
        // other.
        device.ImmediateBegin(kPrimitiveQuads);
        for (int q = 0; q < kQuads; ++q)
        {
            const float x = float(q) * 0.001f;
            device.ImmediateVertex(x, 0, 0);
            device.ImmediateVertex(x, 1, 0);
            device.ImmediateVertex(x + 0.001f, 1, 0);
            device.ImmediateVertex(x + 0.001f, 0, 0);
        }
        device.ImmediateEnd();
        TheScene().device.immediateDraws.clear();
        TheScene().device.calls.clear();
    }
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(BM_MeshVertices_Script)->Name("MeshVertices/1000");
BENCHMARK(BM_Baseline_MeshVertices_Engine)->Name("Baseline/Mesh_SetVertices_GetVertices/1000");
BENCHMARK(BM_GLImmediate_Script)->Name("GLImmediate/1000");
BENCHMARK(BM_Baseline_GLImmediate_Device)->Name("Baseline/device_immediate/1000");

int main(int argc, char** argv)
{
    // These calls come before the benchmarks run because the first benchmark to ask for the scene
    // creates managed objects.
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    return vanta::bench::RunWithBaselines(
        argc, argv, "Script rendering calls per second relative to the engine calls underneath:",
        {
            {"MeshVertices/1000", "Baseline/Mesh_SetVertices_GetVertices/1000"},
            {"GLImmediate/1000", "Baseline/device_immediate/1000"},
        },
        vanta::bench::kInterleavedRepetitions);
}
