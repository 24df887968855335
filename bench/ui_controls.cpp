// A scroll view dragged over N child images, beside moving its content by the same delta:
// - ScrollDrag/N: one frame of a drag, the drag event (the pointer converted into the
//   viewport, the bounds of the content's corners, the offset and rubber band, the
//   content's new anchored position) and the view's late update (bounds again, the
//   measured velocity, the change report). The baseline moves the content's anchored
//   position by the same delta. The ratio is what the scroll view's bookkeeping costs
//   over the move itself (both move the N children's native transforms).
#include "api/Canvas.h"
#include "api/RectTransform.h"
#include "api/ui/Image.h"
#include "api/ui/ScrollRect.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/ui/CanvasRenderer.h"
#include "runtime/ui/Canvas.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
namespace UI = VantaEngine::UI;
namespace ES = VantaEngine::EventSystems;

::GameObject* NewUI(const char* name, ::GameObject* parent, float width, float height)
{
    ::GameObject* gameObject = objects_test::NewGameObjectWithRectTransform(name, parent);
    gameObject->Activate();
    auto script = objrt::Ref<VantaEngine::RectTransform>::FromRaw(GetScriptingWrapper(gameObject->GetTransformComponent()));
    script->set_sizeDelta(VantaEngine::Vector2{width, height});
    return gameObject;
}

template <class T> objrt::Ref<T> AddScript(::GameObject* gameObject)
{
    static std::map<objrt::ClassInfo*, bool> s_Scripts;
    ScriptingClass* klass = reinterpret_cast<ScriptingClass*>(T::StaticClass());
    if (!s_Scripts[T::StaticClass()])
    {
        CreateRiziScriptForClass(klass);
        s_Scripts[T::StaticClass()] = true;
    }
    auto* added = static_cast<RiziBehaviour*>(AddComponentWithRequirements(
        *gameObject, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(klass), nullptr));
    return objrt::Ref<T>::FromRaw(added->GetInstance());
}

// A 400 × 400 view over a column of N 100 × 20 images, 10 000 units tall.
struct DragScene
{
    objrt::Handle<UI::ScrollRect> scroll;
    objrt::Handle<VantaEngine::RectTransform> content;
    objrt::Handle<ES::PointerEventData> data;

    explicit DragScene(int count)
    {
        // The object model and script registry, shared with the dispatch scene.
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        if (!GetRiziManagerPtr())
        {
            auto* registry = static_cast<RiziManager*>(
                Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            registry->SetAssemblyNames({"VantaEngine.dll", "VantaEngine.UI.dll", "bench-ui.dll"});
            registry->PostLoad(0);
        }
        ::GameObject* view = NewUI("view", nullptr, 400, 400);
        ::GameObject* contentObject = NewUI("content", view, 400, 10000);
        for (int i = 0; i < count; ++i)
        {
            ::GameObject* child = NewUI("item", contentObject, 100, 20);
            AddComponentWithRequirements(*child, ::CanvasRenderer::kClassID, nullptr, nullptr);
            objrt::Ref<UI::Image> image = AddScript<UI::Image>(child);
            image->get_rectTransform()->set_anchoredPosition(
                VantaEngine::Vector2{0, 5000.0f - 20.0f * static_cast<float>(i % 500)});
        }
        auto contentRect = objrt::Ref<VantaEngine::RectTransform>::FromRaw(
            GetScriptingWrapper(contentObject->GetTransformComponent()));
        objrt::Ref<UI::ScrollRect> view_scroll = AddScript<UI::ScrollRect>(view);
        view_scroll->set_content(contentRect);
        view_scroll->set_inertia(true);
        scroll = objrt::Handle<UI::ScrollRect>(view_scroll);
        content = objrt::Handle<VantaEngine::RectTransform>(contentRect);
        objrt::Ref<ES::PointerEventData> pointer = objrt::New<ES::PointerEventData>(nullptr);
        pointer->set_position(VantaEngine::Vector2{0, 0});
        data = objrt::Handle<ES::PointerEventData>(pointer);
        // The canvases' rebuild runs the view's post-layout pass, as the first frame would.
        VantaEngine::Canvas::ForceUpdateCanvases();
        view_scroll->OnBeginDrag(pointer);
    }
};

DragScene& SceneOf(int count)
{
    static std::map<int, DragScene*> s_Scenes;
    DragScene*& scene = s_Scenes[count];
    if (!scene)
        scene = new DragScene(count);
    return *scene;
}

// The pointer walks 1 unit a frame up and back over 200 frames, inside the content.
float Step(int64_t frame) { return (frame / 200) % 2 == 0 ? 1.0f : -1.0f; }

void BM_ScrollDrag(benchmark::State& state)
{
    DragScene& scene = SceneOf(static_cast<int>(state.range(0)));
    objrt::Ref<UI::ScrollRect> scroll = scene.scroll.Target();
    objrt::Ref<ES::PointerEventData> data = scene.data.Target();
    int64_t frame = 0;
    for (auto _ : state)
    {
        VantaEngine::Vector2 p = data->get_position();
        p.y += Step(frame++);
        data->set_position(p);
        scroll->OnDrag(data);
        scroll->LateUpdate();
    }
    benchmark::DoNotOptimize(scene.content.Target()->get_anchoredPosition());
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_MoveContent(benchmark::State& state)
{
    DragScene& scene = SceneOf(static_cast<int>(state.range(0)));
    objrt::Ref<VantaEngine::RectTransform> content = scene.content.Target();
    int64_t frame = 0;
    for (auto _ : state)
    {
        VantaEngine::Vector2 p = content->get_anchoredPosition();
        p.y += Step(frame++);
        content->set_anchoredPosition(p);
    }
    benchmark::DoNotOptimize(content->get_anchoredPosition());
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_ScrollDrag)->Name("ScrollDrag")->Arg(64)->Arg(512);
BENCHMARK(BM_Baseline_MoveContent)->Name("Baseline/MoveContent")->Arg(64)->Arg(512);
