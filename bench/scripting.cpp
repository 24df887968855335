// One frame's Update pass over 10,000 script components, per behaviour, beside the
// native behaviour pass over 10,000 native behaviours measured in the same run (the
// same manager code with one virtual call each): the ratio is the cost of reaching
// script code through the method table and an invocation. And an engine warning
// logged with its script stack trace extracted (engine code: the trace comes out
// blank) beside the same warning logged without one.
#include "api/Behaviours.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/Behaviour.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <new>

namespace bench_scripting
{
// A script whose Update the compiler cannot remove.
class CountingScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CountingScript, VantaEngine::RiziBehaviour)

public:
    int32_t m_Updates;
    void Update() { ++m_Updates; }
};
}

OBJRT_REGISTER(bench_scripting::CountingScript, "BenchScripting", "CountingScript")
{
    c.Field("m_Updates", &bench_scripting::CountingScript::m_Updates, objrt::attrs::Private);
    c.Method("Update", &bench_scripting::CountingScript::Update, objrt::attrs::Private);
}

namespace
{
constexpr int kBehaviours = 10000;

// A native behaviour with a trivial Update, in its own manager.
class CountingBehaviour : public Behaviour
{
public:
    CountingBehaviour(MemoryLabel label, BehaviourManager& manager) : Behaviour(label, 0), m_Manager(manager) {}
    int GetClassID() const override { return kClassBehaviour; }
    void Update() override { ++m_Updates; }
    void EnterActiveState() override { m_Manager.QueueBehaviour(GetUpdateNode(), 0); }
    void LeaveActiveState() override { GetUpdateNode().Unlink(); }

private:
    BehaviourManager& m_Manager;
    int m_Updates = 0;
};

struct Scenes
{
    BehaviourManager nativeManager;

    Scenes()
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        auto* registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        registry->SetAssemblyNames({"VantaEngine.dll", "bench-scripting.dll"});
        registry->PostLoad(0);
        auto* scriptClass = reinterpret_cast<ScriptingClassPtr>(bench_scripting::CountingScript::StaticClass());
        for (int i = 0; i < kBehaviours; ++i)
        {
            GameObject* scripted = objects_test::NewGameObject("script");
            scripted->Activate();
            AddComponentWithRequirements(*scripted, kClassRiziBehaviour, scriptClass, nullptr);

            void* memory = AllocateForObject(sizeof(CountingBehaviour), kMemBaseObject, 16);
            auto* behaviour = ::new (memory) CountingBehaviour(kMemBaseObject, nativeManager);
            Object::AssignNewInstanceID(behaviour);
            GameObject* native = objects_test::NewGameObject("native");
            native->AddComponentInternal(behaviour);
            native->Activate();
        }
        // Merge the pending lists and run the pending Starts once.
        GetBehaviourManager().Update();
        nativeManager.Update();
    }
};

Scenes& TheScenes()
{
    static Scenes* s_Scenes = new Scenes();
    return *s_Scenes;
}

void SetTimePerBehaviour(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    state.counters["time/behaviour"] = benchmark::Counter(static_cast<double>(state.iterations() * kBehaviours),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ScriptUpdatePass(benchmark::State& state)
{
    TheScenes();
    BehaviourManager& manager = GetBehaviourManager();
    for (auto _ : state)
    {
        manager.Update();
        benchmark::ClobberMemory();
    }
    SetTimePerBehaviour(state);
}

// Console output goes to /dev/null, so that both rows measure the logging itself.
void LogWarnings(benchmark::State& state, int mode)
{
    TheScenes();
    FILE* sink = std::fopen("/dev/null", "w");
    SetConsoleOutput(sink);
    for (auto _ : state)
        LogEngineMessage("The referenced script on this Behaviour is missing!", 0, "", 42, mode);
    SetConsoleOutput(nullptr);
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations());
}

void BM_LogWarningWithStackTrace(benchmark::State& state)
{
    LogWarnings(state, kLogScriptingWarning);
}

void BM_Baseline_LogWarningWithoutStackTrace(benchmark::State& state)
{
    LogWarnings(state, kLogScriptingWarning | kLogDontExtractStacktrace);
}

void BM_Baseline_NativeUpdatePass(benchmark::State& state)
{
    BehaviourManager& manager = TheScenes().nativeManager;
    for (auto _ : state)
    {
        manager.Update();
        benchmark::ClobberMemory();
    }
    SetTimePerBehaviour(state);
}
}

BENCHMARK(BM_ScriptUpdatePass);
BENCHMARK(BM_Baseline_NativeUpdatePass);
BENCHMARK(BM_LogWarningWithStackTrace);
BENCHMARK(BM_Baseline_LogWarningWithoutStackTrace);

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    return vanta::bench::RunWithBaselines(
        argc, argv, "Script components updated (warnings logged) per second relative to the baseline in the same run:",
        {
            {"BM_ScriptUpdatePass", "BM_Baseline_NativeUpdatePass"},
            {"BM_LogWarningWithStackTrace", "BM_Baseline_LogWarningWithoutStackTrace"},
        },
        vanta::bench::kInterleavedRepetitions);
}
