// Script-side events and particle hierarchies beside what they do underneath, measured
// in the same run:
// - EventInvoke: an int event with one persistent call (a stored argument) and one
//   runtime listener, both to the same script method, beside a VantaAction<int>
//   combined from the same two methods. The ratio is the cost of the event's call
//   list, the persistent call's cached argument and the runtime call's argument check.
// - ParticleHierarchy: Play() through the script API on a root system with ten child
//   systems beside ParticleSystem::Play on the eleven natively. The ratio is the cost
//   of the internal calls, the wrapper conversions, the jobs wait and the child walk.
#include "api/Behaviours.h"
#include "api/ParticleSystem.h"
#include "api/events/VantaEvent.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace bench_events
{
// Closes the generic event over int32_t, giving a concrete class that can be registered by name
// and made with objrt::New.
class BenchIntEvent : public VantaEngine::Events::VantaEventOf<int32_t>
{
    OBJRT_CLASS(BenchIntEvent, VantaEngine::Events::VantaEventOf<int32_t>)
};

class Receiver : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Receiver, VantaEngine::RiziBehaviour)

public:
    // Both event rows add to this one total, and each reads it after its loop so that the calls
    // have a result somebody uses.
    int32_t sum;
    void OnValue(int32_t value) { sum += value; }
};
}

OBJRT_REGISTER(bench_events::BenchIntEvent, "BenchEvents", "BenchIntEvent")
{
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(bench_events::Receiver, "BenchEvents", "Receiver")
{
    c.Field("sum", &bench_events::Receiver::sum, objrt::attrs::Public);
    // The persistent call built in Scene refers to this method by the string "OnValue", so the
    // registered name and that string must change together.
    c.Method("OnValue", &bench_events::Receiver::OnValue, objrt::attrs::Public);
}

namespace
{
using namespace VantaEngine::Events;
using bench_events::Receiver;
using IntAction = VantaActionOf<int32_t>;

// With the root this makes eleven systems. The row names and the baseline table in main spell out
// 10 and 11 by hand, so a new value here means editing those strings too.
constexpr int kChildSystems = 10;

// Everything the four rows work on, built once and shared. Managed objects are held through
// handles because the scene itself lives on the native heap; each benchmark turns a handle into a
// Ref before its loop.
struct Scene
{
    objrt::Handle<Receiver> receiver;
    objrt::Handle<bench_events::BenchIntEvent> event;
    objrt::Handle<IntAction> combined;
    objrt::Handle<VantaEngine::ParticleSystem> rootSystem;
    // In creation order, with the root first: the constructor takes front() as the root, and the
    // native baseline walks the whole vector.
    std::vector<::ParticleSystem*> systems;

    // The order matters: the object model starts first, then the script manager is set up, and
    // only then are game objects and script components made. The event half needs the receiver's
    // script instance, so the receiver comes before the event and the combined action.
    Scene()
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        auto* registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        registry->SetAssemblyNames({"VantaEngine.dll", "bench-events.dll"});
        registry->PostLoad(0);

        GameObject* holder = objects_test::NewGameObjectWithTransform("receiver");
        holder->Activate();
        auto* behaviour = dynamic_cast<RiziBehaviour*>(AddComponentWithRequirements(
            *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(Receiver::StaticClass()), nullptr));
        // The managed instance belonging to the native component. The persistent call, the runtime
        // listener and the combined action all target this one object.
        objrt::Ref<Receiver> script = objrt::Ref<Receiver>::FromRaw(behaviour->GetInstance());
        receiver = objrt::Handle<Receiver>(script);

        objrt::Ref<bench_events::BenchIntEvent> made = objrt::New<bench_events::BenchIntEvent>();
        objrt::Ref<PersistentCall> call = objrt::New<PersistentCall>();
        call->m_Target = script;
        call->m_MethodName = System::String::NewUtf8("OnValue");
        call->m_Mode = PersistentListenerMode::Int;
        call->m_CallState = VantaEventCallState::RuntimeOnly;
        // The persistent call passes this stored 7 whatever Invoke is given. Invoke(5) on the
        // event therefore adds 7 + 5 = 12 to sum, while the combined action adds 5 + 5 = 10; the
        // number of OnValue calls is two in both cases.
        call->m_Arguments->m_IntArgument = 7;
        made->m_PersistentCalls->m_Calls->Add(call);
        made->AddListener(objrt::NewDelegate<IntAction>(script, &Receiver::OnValue));
        event = objrt::Handle<bench_events::BenchIntEvent>(made);
        // Two delegates with the same target and method remain two entries when combined, so one
        // Invoke runs OnValue twice, like the event's two listeners.
        combined = objrt::Handle<IntAction>(objrt::Combine(objrt::NewDelegate<IntAction>(script, &Receiver::OnValue),
                                                           objrt::NewDelegate<IntAction>(script, &Receiver::OnValue)));

        GameObject* root = NewSystem("root", nullptr);
        for (int i = 0; i < kChildSystems; ++i)
            NewSystem("child", root);
        // Activation waits until the whole hierarchy stands, and goes root first because the root
        // was pushed first.
        for (::ParticleSystem* system : systems)
            system->GetGameObject().Activate();
        rootSystem = objrt::Handle<VantaEngine::ParticleSystem>(
            objrt::Ref<VantaEngine::ParticleSystem>::FromRaw(GetScriptingWrapper(systems.front())));
        // Every wrapper exists and every system plays before timing.
        for (::ParticleSystem* system : systems)
        {
            GetScriptingWrapper(system);
            system->Play();
        }
    }

    // Makes a game object carrying one native particle system and appends that system to systems.
    // A null parent makes a root. The game object is returned, still to be activated by the
    // caller, so that it can serve as the parent of further systems.
    GameObject* NewSystem(const char* name, GameObject* parent)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name, parent);
        auto* system = static_cast<::ParticleSystem*>(Object::Produce(::ParticleSystem::kClassID, 0, kMemBaseObject, 0));
        // Set before the component is attached, so that activation does not start the system; the
        // constructor starts each one explicitly.
        system->GetSettings().playOnAwake = false;
        gameObject->AddComponentInternal(system);
        systems.push_back(system);
        return gameObject;
    }
};

Scene& TheScene()
{
    // Built by whichever benchmark asks first, hence after main has set up the scripting runtime,
    // and before that benchmark's timed loop. It is kept until the process ends.
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

void BM_EventInvoke(benchmark::State& state)
{
    objrt::Ref<bench_events::BenchIntEvent> event = TheScene().event.Target();
    int32_t value = 0;
    // The mask keeps the argument within 0 to 255: the first call passes 1, the 255th passes 255
    // and the 256th passes 0. The baseline uses the same sequence.
    for (auto _ : state)
        event->Invoke(++value & 0xFF);
    benchmark::DoNotOptimize(TheScene().receiver.Target()->sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_CombinedAction(benchmark::State& state)
{
    objrt::Ref<IntAction> action = TheScene().combined.Target();
    int32_t value = 0;
    for (auto _ : state)
        action->Invoke(++value & 0xFF);
    benchmark::DoNotOptimize(TheScene().receiver.Target()->sum);
    state.SetItemsProcessed(state.iterations());
}

// One item is one Play() on the root, which reaches the children too. Nothing stops the systems
// between iterations, so each timed call meets systems that are already playing.
void BM_ParticleHierarchy(benchmark::State& state)
{
    objrt::Ref<VantaEngine::ParticleSystem> root = TheScene().rootSystem.Target();
    for (auto _ : state)
        root->Play();
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_NativePlay(benchmark::State& state)
{
    const std::vector<::ParticleSystem*>& systems = TheScene().systems;
    for (auto _ : state)
    {
        // All eleven calls together count as one item, to match the single scripted call on the
        // root.
        for (::ParticleSystem* system : systems)
            system->Play();
        // Makes the compiler treat memory as read and written here, so the effects of the calls
        // cannot be optimized away across iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
}

// These names are the keys that main's table uses to pair a row with its baseline; a renamed row
// must be renamed there as well.
BENCHMARK(BM_EventInvoke)->Name("EventInvoke/persistent_int_and_runtime_listener");
BENCHMARK(BM_Baseline_CombinedAction)->Name("Baseline/VantaAction_combined_of_2");
BENCHMARK(BM_ParticleHierarchy)->Name("ParticleHierarchy/Play_root_with_10_children");
BENCHMARK(BM_Baseline_NativePlay)->Name("Baseline/native_Play_of_11");

int main(int argc, char** argv)
{
    // These three calls come before any benchmark runs, since the first one to run builds the
    // scene and creates script objects.
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    return vanta::bench::RunWithBaselines(
        argc, argv, "Calls per second relative to the same work done directly:",
        {
            {"EventInvoke/persistent_int_and_runtime_listener", "Baseline/VantaAction_combined_of_2"},
            {"ParticleHierarchy/Play_root_with_10_children", "Baseline/native_Play_of_11"},
        },
        vanta::bench::kInterleavedRepetitions);
}
