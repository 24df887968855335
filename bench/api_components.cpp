// GetComponent<T>() through the script API on a game object of 8 components (a
// Transform and seven script components), beside the engine's own lookup of the
// same class plus the component's cached wrapper, measured in the same run: the
// ratio is the cost of the typed member, the Type object, the internal call and the
// cast over the bare search.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

namespace bench_api
{
// Six fillers before the looked-up script, which comes last.
class Filler : public VantaEngine::RiziBehaviour
{
    // Filler and Target are siblings, neither derived from the other, so a search for Target
    // passes over every filler.
    OBJRT_CLASS(Filler, VantaEngine::RiziBehaviour)
};
class Target : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Target, VantaEngine::RiziBehaviour)
};
}

OBJRT_REGISTER(bench_api::Filler, "BenchApi", "Filler") {}
OBJRT_REGISTER(bench_api::Target, "BenchApi", "Target") {}

namespace
{
constexpr int kFillers = 6;

struct Scene
{
    GameObject* gameObject = nullptr;
    // Fetched once during setup. The benchmarks take a reference from it before their loops, so
    // finding the game object's own wrapper is not timed.
    objrt::Handle<VantaEngine::GameObject> wrapper;

    Scene()
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        auto* registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The assembly names are in place before PostLoad, and the registry is loaded before any
        // script component is added.
        registry->SetAssemblyNames({"VantaEngine.dll", "bench-api-components.dll"});
        registry->PostLoad(0);
        gameObject = objects_test::NewGameObjectWithTransform("eight");
        gameObject->Activate();
        // The game object already has its Transform, so the fillers follow it and Target is added
        // last. A forward search therefore meets all eight components before it finds Target.
        for (int i = 0; i < kFillers; ++i)
            AddComponentWithRequirements(*gameObject, kClassRiziBehaviour,
                                         reinterpret_cast<ScriptingClassPtr>(bench_api::Filler::StaticClass()),
                                         nullptr);
        AddComponentWithRequirements(*gameObject, kClassRiziBehaviour,
                                     reinterpret_cast<ScriptingClassPtr>(bench_api::Target::StaticClass()), nullptr);
        wrapper = objrt::Handle<VantaEngine::GameObject>(
            objrt::Ref<VantaEngine::GameObject>::FromRaw(GetScriptingWrapper(gameObject)));
        // Every wrapper exists before timing, as after a first lookup.
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            GetScriptingWrapper(gameObject->GetComponentAtIndex(i));
    }
};

Scene& TheScene()
{
    // Built on first use rather than as a global, because its constructor needs the scripting
    // runtime that main sets up. Each benchmark asks for it before its loop, so the setup is not
    // timed, and it is never deleted.
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

void BM_GetComponent_Script(benchmark::State& state)
{
    objrt::Ref<VantaEngine::GameObject> wrapper = TheScene().wrapper.Target();
    for (auto _ : state)
    {
        objrt::Ref<bench_api::Target> found = wrapper->GetComponent<bench_api::Target>();
        benchmark::DoNotOptimize(found.Raw());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_EngineLookup_Script(benchmark::State& state)
{
    GameObject& gameObject = *TheScene().gameObject;
    // Looked up once outside the loop, so the baseline pays only for the search and the wrapper.
    // The typed call opposite has to supply its class on every call.
    ScriptingClass* klass = bench_api::Target::StaticClass();
    for (auto _ : state)
    {
        ScriptingObject* found = nullptr;
        // Stops at the first match, as found then becomes non-null. Here the Transform is dropped
        // by the class ID test and the six fillers by the subclass test, which leaves Target at
        // the end.
        for (int i = 0; i < gameObject.GetComponentCount() && !found; ++i)
        {
            // This has to come before the cast below: static_cast checks nothing, so only a
            // component with the script class ID may be treated as a RiziBehaviour.
            if (gameObject.GetComponentClassIDAtIndex(i) != kClassRiziBehaviour)
                continue;
            auto* behaviour = static_cast<RiziBehaviour*>(gameObject.GetComponentAtIndex(i));
            // A script class matches its subclasses too, as in the engine's search.
            ScriptingClass* scriptClass = behaviour->GetScriptClass();
            // A behaviour without a script class is passed over instead of being handed to the
            // subclass test.
            if (scriptClass && ScriptingClassIsSubclassOf(scriptClass, klass))
                found = GetScriptingWrapper(behaviour);
        }
        benchmark::DoNotOptimize(found);
    }
    // One item is one whole lookup, not one component visited, so the rates of a pair compare
    // directly.
    state.SetItemsProcessed(state.iterations());
}

void BM_GetComponent_Transform(benchmark::State& state)
{
    objrt::Ref<VantaEngine::GameObject> wrapper = TheScene().wrapper.Target();
    for (auto _ : state)
    {
        objrt::Ref<VantaEngine::Transform> found = wrapper->GetComponent<VantaEngine::Transform>();
        benchmark::DoNotOptimize(found.Raw());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_EngineLookup_Transform(benchmark::State& state)
{
    GameObject& gameObject = *TheScene().gameObject;
    for (auto _ : state)
    {
        // The built-in case searches by class ID and has no script classes to compare. The result
        // goes straight to the wrapper call, which relies on the scene's object having had a
        // Transform since its creation.
        ScriptingObject* found = GetScriptingWrapper(gameObject.FindComponentDerivedFrom(kClassTransform));
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
}

// These registrations run during static initialisation, but the benchmark bodies run only from
// main. The names are repeated in main's list of pairs, so a rename has to be made in both places.
BENCHMARK(BM_GetComponent_Script)->Name("GetComponent/script_last_of_8");
BENCHMARK(BM_Baseline_EngineLookup_Script)->Name("Baseline/engine_lookup/script_last_of_8");
BENCHMARK(BM_GetComponent_Transform)->Name("GetComponent/Transform_of_8");
BENCHMARK(BM_Baseline_EngineLookup_Transform)->Name("Baseline/engine_lookup/Transform_of_8");

int main(int argc, char** argv)
{
    // The thread is marked as the main one, then the hooks are installed and the runtime started,
    // all before any benchmark can run and build the scene.
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    // Each pair names the measured benchmark first and its baseline second. The result becomes the
    // exit code of the process.
    return vanta::bench::RunWithBaselines(
        argc, argv, "GetComponent<T>() lookups per second relative to the engine's lookup plus wrapper:",
        {
            {"GetComponent/script_last_of_8", "Baseline/engine_lookup/script_last_of_8"},
            {"GetComponent/Transform_of_8", "Baseline/engine_lookup/Transform_of_8"},
        },
        vanta::bench::kInterleavedRepetitions);
}
