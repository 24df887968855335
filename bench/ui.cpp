// The UI library's event dispatch beside the engine's message send, its layout
// rebuild beside direct placement (bench/ui_layout.cpp) and a scroll view's drag beside
// moving its content (bench/ui_controls.cpp), measured in the same run:
// - EventDispatch: ExecuteEvents.Execute of a click on a game object with four components
//   (its transform, two click handlers and a behaviour that handles nothing) beside
//   GameObject.SendMessage of the handlers' method with the same event data. The ratio is
//   the cost of the component walk with its interface tests and pooled lists against the
//   engine's message look-up by name.
// - GraphicRebuild/N: N sliced images (nine quads, 36 vertices each) marked dirty and
//   rebuilt by the canvas update registry (vertex list from the pool, the sliced fill,
//   the vertex modifier walk, CanvasRenderer.SetVertices) beside a loop filling the same
//   36 vertices per image into one list handed to CanvasRenderer.SetVertices. The ratio
//   is the cost of the graphic's rebuild path against the bare hand-over of its vertices.
#include "api/GameObject.h"
#include "api/ui/eventsystems/EventSystem.h"
#include "api/ui/eventsystems/ExecuteEvents.h"
#include "api/ui/CanvasUpdateRegistry.h"
#include "api/ui/Image.h"
#include "api/Textures.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/Transform.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/ui/CanvasRenderer.h"
#include "runtime/ui/UIModule.h"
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace bench_ui
{
namespace ES = VantaEngine::EventSystems;

// The handler ignores the event data and only counts, so the time measured is almost entirely that
// of reaching it.
class ClickCounter : public ES::UIBehaviour, public ES::IPointerClickHandler
{
    OBJRT_CLASS(ClickCounter, ES::UIBehaviour)

public:
    int32_t clicks;
    void ctor() { UIBehaviour::ctor(); }
    void OnPointerClick(objrt::Ref<ES::PointerEventData>) override { ++clicks; }
};

// Has no click interface and no method of the message's name, so both kinds of dispatch come
// across it without calling anything on it.
class Bystander : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Bystander, VantaEngine::RiziBehaviour)
};
} // namespace bench_ui

OBJRT_REGISTER(bench_ui::ClickCounter, "BenchUI", "ClickCounter")
{
    using T = bench_ui::ClickCounter;
    // The two dispatch paths depend on different entries here: Execute tests components for the
    // interface, while SendMessage looks the method up by its registered name, which must equal
    // the string kept in Scene.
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

// Holds what both dispatch benchmarks use, so that they send the same event data to the same
// object.
struct Scene
{
    objrt::Handle<VantaEngine::GameObject> target;
    objrt::Handle<ES::PointerEventData> data;
    objrt::Handle<System::String> method;
    objrt::Handle<ClickCounter> first;

    Scene()
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        // The registry is created only if the object model has not brought one already.
        if (!GetRiziManagerPtr())
        {
            auto* registry = static_cast<RiziManager*>(
                Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            registry->SetAssemblyNames({"VantaEngine.dll", "VantaEngine.UI.dll", "bench-ui.dll"});
            registry->PostLoad(0);
        }

        GameObject* holder = objects_test::NewGameObjectWithTransform("button");
        holder->Activate();
        // Makes a script for the class, adds it to the holder as a component and returns the
        // managed instance behind that component, so the caller can keep a typed handle to it.
        auto add = [&](objrt::ClassInfo* klass) {
            CreateRiziScriptForClass(reinterpret_cast<ScriptingClass*>(klass));
            auto* behaviour = dynamic_cast<RiziBehaviour*>(AddComponentWithRequirements(
                *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(klass), nullptr));
            return objrt::Ref<System::Object>::FromRaw(behaviour->GetInstance());
        };
        // One counter is enough for the benchmarks to read back. The second handler and the
        // bystander are added for the walk over the components, which with the transform makes
        // four.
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

// Created once and never deleted; besides the dispatch benchmarks, each image grid relies on the
// object model and the script registry it starts.
Scene& TheScene()
{
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

void BM_ExecuteClick(benchmark::State& state)
{
    // The handles are resolved and the click functor fetched before the loop, which leaves only
    // the dispatch inside it.
    objrt::Ref<VantaEngine::GameObject> target = TheScene().target.Target();
    objrt::Ref<ES::BaseEventData> data = TheScene().data.Target();
    auto click = ES::ExecuteEvents::get_pointerClickHandler();
    for (auto _ : state)
        ES::ExecuteEvents::Execute<ES::IPointerClickHandler>(target, data, click);
    // Reading the counter after the loop makes the handler's work an observable result.
    benchmark::DoNotOptimize(TheScene().first.Target()->clicks);
    // An item is one dispatched click, although two handlers receive it; the baseline counts its
    // messages the same way.
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_SendMessage(benchmark::State& state)
{
    objrt::Ref<VantaEngine::GameObject> target = TheScene().target.Target();
    objrt::Ref<System::Object> data = TheScene().data.Target();
    // The method name was turned into a string when the scene was built, so the loop pays for the
    // look-up by name but not for making the name.
    objrt::Ref<System::String> method = TheScene().method.Target();
    for (auto _ : state)
        target->SendMessage(method, data);
    benchmark::DoNotOptimize(TheScene().first.Target()->clicks);
    state.SetItemsProcessed(state.iterations());
}
} // namespace

// A canvas with that many sliced images of a 40-pixel sprite with borders of 10.
struct ImageGrid
{
    std::vector<objrt::Handle<VantaEngine::UI::Image>> images;
    std::vector<objrt::Handle<VantaEngine::CanvasRenderer>> renderers;
    objrt::Handle<VantaEngine::CanvasRenderer::VertexList> list;
    std::vector<VantaEngine::UIVertex> vertices; // what one image's rebuild hands over

    explicit ImageGrid(int count)
    {
        TheScene(); // the object model and the script registry
        namespace VE = VantaEngine;
        objrt::Ref<VE::Texture2D> textureScript = objrt::New<VE::Texture2D>(40, 40, VE::TextureFormat::RGBA32, false);
        textureScript->Apply();
        // The script texture and the native one are two objects tied by an instance ID; the sprite
        // needs the native one.
        auto* texture = static_cast<::Texture2D*>(Object::FindByInstanceID(textureScript->GetInstanceID()));
        auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The borders of 10 on a 40 x 40 sprite leave a 20 x 20 centre, so that slicing has
        // corners, edges and a middle to draw.
        sprite->Initialize(Rectf(0, 0, 40, 40), Vector2f(0, 0), Vector4f(10, 10, 10, 10), 100.0f, texture);
        SpriteRenderData& data = sprite->GetRenderDataForWriting();
        // The sprite is produced directly, so its render data is filled in by hand; the texture
        // rectangle equals the sprite's own.
        data.textureRect.rect = Rectf(0, 0, 40, 40);
        data.settingsRaw = SpriteRenderData::kPacked | SpriteRenderData::kRectanglePacking;
        objrt::Ref<VE::Sprite> spriteScript = objrt::Ref<System::Object>(GetScriptingWrapper(sprite)).Cast<VE::Sprite>();

        GameObject* root = objects_test::NewGameObjectWithRectTransform("canvas");
        root->Activate();
        auto* canvas = static_cast<::Canvas*>(AddComponentWithRequirements(*root, ::Canvas::kClassID, nullptr, nullptr));
        canvas->SetRenderMode(0);
        ScriptingClass* imageClass = reinterpret_cast<ScriptingClass*>(VE::UI::Image::StaticClass());
        CreateRiziScriptForClass(imageClass);
        for (int i = 0; i < count; ++i)
        {
            GameObject* holder = objects_test::NewGameObjectWithRectTransform("image", root);
            holder->Activate();
            // The renderer goes on the object before the image, which hands it out through
            // get_canvasRenderer below.
            AddComponentWithRequirements(*holder, ::CanvasRenderer::kClassID, nullptr, nullptr);
            auto* behaviour = dynamic_cast<RiziBehaviour*>(AddComponentWithRequirements(
                *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(imageClass), nullptr));
            objrt::Ref<VE::UI::Image> image =
                objrt::Ref<System::Object>::FromRaw(behaviour->GetInstance()).Cast<VE::UI::Image>();
            // Each image gets the same size, sprite and type. This is why the vertices of the
            // first one can stand for all of them in the baseline.
            image->get_rectTransform()->set_sizeDelta(VE::Vector2{100, 60});
            image->set_sprite(spriteScript);
            image->set_type(VE::UI::Image::Type::Sliced);
            images.emplace_back(image);
            renderers.emplace_back(image->get_canvasRenderer());
        }
        // The first rebuild has to happen before the renderer is read: it is what gives the
        // renderers the vertices that are counted and copied below.
        VE::UI::CanvasUpdateRegistry::get_instance()->PerformUpdate();
        const ::CanvasRenderer* first = static_cast<const ::CanvasRenderer*>(
            Object::FindByInstanceID(renderers.front().Target()->GetInstanceID()));
        // Stops the program if the rebuild did not yield nine quads of 4 vertices, since the two
        // sides would then handle different amounts of data. The message prints -1 when no native
        // renderer was found.
        if (!first || first->GetVertexCount() != 36)
        {
            std::fprintf(stderr, "bench_ui: a sliced image gave %d vertices, not 36\n", first ? first->GetVertexCount() : -1);
            std::abort();
        }
        for (int i = 0; i < 36; ++i)
        {
            VE::UIVertex v;
            // A byte copy from the native vertex to the script one, which requires both types to
            // have the same layout.
            std::memcpy(&v, &first->GetVertices()[i], sizeof(v));
            vertices.push_back(v);
        }
        // One list serves all images in the baseline; it is cleared and refilled for each instead
        // of being created anew.
        list = objrt::Handle<VE::CanvasRenderer::VertexList>(objrt::New<VE::CanvasRenderer::VertexList>());
    }
};

// Keeps one grid per count, so a rebuild benchmark and its baseline work on the same images. A
// count not seen before gets a null entry from the map, which the reference then fills in place.
ImageGrid& TheGrid(int count)
{
    static std::map<int, ImageGrid*> s_Grids;
    ImageGrid*& grid = s_Grids[count];
    if (!grid)
        grid = new ImageGrid(count);
    return *grid;
}

void BM_GraphicRebuild(benchmark::State& state, int count)
{
    ImageGrid& grid = TheGrid(count);
    auto registry = VantaEngine::UI::CanvasUpdateRegistry::get_instance();
    for (auto _ : state)
    {
        // Marking is part of the timed work and has to be repeated each iteration, because an
        // update without dirty images would have nothing to rebuild.
        for (auto& image : grid.images)
            image.Target()->SetVerticesDirty();
        registry->PerformUpdate();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Copies the 36 saved vertices into the list for every renderer: 256 images make 9,216 vertices
// per iteration, 2,048 images make 73,728. No dirty marks or registry are involved.
void BM_Baseline_FillAndSetVertices(benchmark::State& state, int count)
{
    ImageGrid& grid = TheGrid(count);
    auto list = grid.list.Target();
    for (auto _ : state)
        for (auto& renderer : grid.renderers)
        {
            list->Clear();
            for (const VantaEngine::UIVertex& v : grid.vertices)
                list->Add(v);
            renderer.Target()->SetVertices(list);
        }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_ExecuteClick)->Name("EventDispatch/Execute_click_on_4_components_2_handlers");
BENCHMARK(BM_Baseline_SendMessage)->Name("Baseline/SendMessage_OnPointerClick");

int main(int argc, char** argv)
{
    // The main thread is set and the scripting runtime started before any object is made, as the
    // scene creates script objects at once.
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    // The texture, sprite and canvas classes (the images, the layout benchmarks' rect
    // transforms, the scroll view scene) join the object model before it starts.
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterCanvasUIClasses);
    // Starts the object model, so the class registrations above must come first and the canvas
    // registry and built-in textures follow it. The image grids come later still, inside the
    // benchmarks that ask for them.
    TheScene();
    CanvasRegistry::Create();
    InitBuiltinTextures();
    for (int count : {256, 2048})
    {
        // The lambda captures the count by value, because it runs long after this loop has ended.
        benchmark::RegisterBenchmark(("GraphicRebuild/" + std::to_string(count)).c_str(),
                                     [count](benchmark::State& state) { BM_GraphicRebuild(state, count); });
        benchmark::RegisterBenchmark(("Baseline/FillAndSetVertices/" + std::to_string(count)).c_str(),
                                     [count](benchmark::State& state) { BM_Baseline_FillAndSetVertices(state, count); });
    }
    // Pairs are matched by name, so a count added to the loop above also needs a row of its own
    // here.
    return vanta::bench::RunWithBaselines(
        argc, argv, "Rates relative to the baseline measured in the same run (higher is faster):",
        {
            {"EventDispatch/Execute_click_on_4_components_2_handlers", "Baseline/SendMessage_OnPointerClick"},
            {"LayoutRebuild/64", "DirectPlacement/64"},
            {"LayoutRebuild/512", "DirectPlacement/512"},
            {"GraphicRebuild/256", "Baseline/FillAndSetVertices/256"},
            {"GraphicRebuild/2048", "Baseline/FillAndSetVertices/2048"},
            {"ScrollDrag/64", "Baseline/MoveContent/64"},
            {"ScrollDrag/512", "Baseline/MoveContent/512"},
        },
        vanta::bench::kInterleavedRepetitions);
}
