// The UI library's event dispatch beside the engine's message send, measured in the same
// run (the scroll drag of ui_controls.cpp is reported here too):
// - EventDispatch: ExecuteEvents.Execute of a click on a game object with four components
//   (its transform, two click handlers and a behaviour that handles nothing) beside
//   GameObject.SendMessage of the handlers' method with the same event data. The ratio is
//   the cost of the component walk with its interface tests and pooled lists against the
//   engine's message look-up by name.
#include "api/GameObject.h"
#include "api/ui/eventsystems/EventSystem.h"
#include "api/ui/eventsystems/ExecuteEvents.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/ui/UIModule.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

namespace bench_ui
{
namespace ES = VantaEngine::EventSystems;

class ClickCounter : public ES::UIBehaviour, public ES::IPointerClickHandler
{
    OBJRT_CLASS(ClickCounter, ES::UIBehaviour)

public:
    int32_t clicks;
    void ctor() { UIBehaviour::ctor(); }
    void OnPointerClick(objrt::Ref<ES::PointerEventData>) override { ++clicks; }
};

class Bystander : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Bystander, VantaEngine::RiziBehaviour)
};
} // namespace bench_ui

OBJRT_REGISTER(bench_ui::ClickCounter, "BenchUI", "ClickCounter")
{
    using T = bench_ui::ClickCounter;
    c.Implements<VantaEngine::EventSystems::IPointerClickHandler>();
    c.Field("clicks", &T::clicks, objrt::attrs::Public);
    c.Ctor(&T::ctor);
    c.Method("OnPointerClick", &T::OnPointerClick, objrt::attrs::Public | objrt::attrs::Virtual);
}
OBJRT_REGISTER(bench_ui::Bystander, "BenchUI", "Bystander")
{
}

namespace
{
using bench_ui::ClickCounter;
namespace ES = VantaEngine::EventSystems;

struct Scene
{
    objrt::Handle<VantaEngine::GameObject> target;
    objrt::Handle<ES::PointerEventData> data;
    objrt::Handle<System::String> method;
    objrt::Handle<ClickCounter> first;

    Scene()
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        if (!GetRiziManagerPtr())
        {
            auto* registry = static_cast<RiziManager*>(
                Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            registry->SetAssemblyNames({"VantaEngine.dll", "VantaEngine.UI.dll", "bench-ui.dll"});
            registry->PostLoad(0);
        }

        GameObject* holder = objects_test::NewGameObjectWithTransform("button");
        holder->Activate();
        auto add = [&](objrt::ClassInfo* klass) {
            CreateRiziScriptForClass(reinterpret_cast<ScriptingClass*>(klass));
            auto* behaviour = dynamic_cast<RiziBehaviour*>(AddComponentWithRequirements(
                *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(klass), nullptr));
            return objrt::Ref<System::Object>::FromRaw(behaviour->GetInstance());
        };
        first = objrt::Handle<ClickCounter>(add(ClickCounter::StaticClass()).Cast<ClickCounter>());
        add(ClickCounter::StaticClass());
        add(bench_ui::Bystander::StaticClass());
        objrt::Ref<VantaEngine::GameObject> script = objrt::Ref<VantaEngine::GameObject>::FromRaw(GetScriptingWrapper(holder));
        target = objrt::Handle<VantaEngine::GameObject>(script);
        data = objrt::Handle<ES::PointerEventData>(objrt::New<ES::PointerEventData>(nullptr));
        method = objrt::Handle<System::String>(System::String::NewUtf8("OnPointerClick"));
        // Both paths once before timing (pools, caches, the message table).
        ES::ExecuteEvents::Execute<ES::IPointerClickHandler>(script, data.Target(),
                                                            ES::ExecuteEvents::get_pointerClickHandler());
        script->SendMessage(method.Target(), data.Target());
    }
};

Scene& TheScene()
{
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

void BM_ExecuteClick(benchmark::State& state)
{
    objrt::Ref<VantaEngine::GameObject> target = TheScene().target.Target();
    objrt::Ref<ES::BaseEventData> data = TheScene().data.Target();
    auto click = ES::ExecuteEvents::get_pointerClickHandler();
    for (auto _ : state)
        ES::ExecuteEvents::Execute<ES::IPointerClickHandler>(target, data, click);
    benchmark::DoNotOptimize(TheScene().first.Target()->clicks);
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_SendMessage(benchmark::State& state)
{
    objrt::Ref<VantaEngine::GameObject> target = TheScene().target.Target();
    objrt::Ref<System::Object> data = TheScene().data.Target();
    objrt::Ref<System::String> method = TheScene().method.Target();
    for (auto _ : state)
        target->SendMessage(method, data);
    benchmark::DoNotOptimize(TheScene().first.Target()->clicks);
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_ExecuteClick)->Name("EventDispatch/Execute_click_on_4_components_2_handlers");
BENCHMARK(BM_Baseline_SendMessage)->Name("Baseline/SendMessage_OnPointerClick");

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    // The canvas classes (rect transforms, canvas renderers) for the scroll view scene.
    AddClassRegistration(&RegisterCanvasUIClasses);
    InstallScriptingHooks();
    InitScriptingRuntime();
    return vanta::bench::RunWithBaselines(
        argc, argv, "Dispatches and drag frames per second relative to their baselines:",
        {
            {"EventDispatch/Execute_click_on_4_components_2_handlers", "Baseline/SendMessage_OnPointerClick"},
            {"ScrollDrag/64", "Baseline/MoveContent/64"},
            {"ScrollDrag/512", "Baseline/MoveContent/512"},
        },
        vanta::bench::kInterleavedRepetitions);
}
