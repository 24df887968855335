// The layout system against placing the same rect transforms by hand, measured in the
// same run (children per second):
// - LayoutRebuild/N: a vertical layout group of N children, each with a layout element
//   (min, preferred and flexible sizes on both axes), marked for rebuild and rebuilt
//   once through the canvas update registry: both calculation passes (the sizes read
//   through LayoutUtility from every child's components) and both placement passes.
// - DirectPlacement/N: a script loop placing the same children from the same sizes with
//   SetInsetAndSizeFromParentEdge on both axes. The ratio is the cost of the layout
//   system's component queries and passes against the placement calls it ends in.
#include "api/RectTransform.h"
#include "api/ui/CanvasUpdateRegistry.h"
#include "api/ui/Fitters.h"
#include "api/ui/Layout.h"
#include "api/ui/LayoutGroups.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/objects/Transform.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace
{
namespace VE = VantaEngine;
namespace UI = VantaEngine::UI;

struct Column
{
    objrt::Handle<VE::RectTransform> root;
    std::vector<objrt::Handle<VE::RectTransform>> children;
    std::vector<float> heights;
};

template <class T> objrt::Ref<T> AddScript(::GameObject* gameObject)
{
    static bool s_Made = false;
    if (!s_Made)
        CreateRiziScriptForClass(reinterpret_cast<ScriptingClass*>(T::StaticClass()));
    s_Made = true;
    auto* behaviour = dynamic_cast<RiziBehaviour*>(AddComponentWithRequirements(
        *gameObject, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(T::StaticClass()), nullptr));
    return objrt::Ref<T>::FromRaw(behaviour->GetInstance());
}

::GameObject* UIObject(const char* name, ::GameObject* parent)
{
    ::GameObject* gameObject = objects_test::NewGameObjectWithRectTransform(name, parent);
    gameObject->Activate();
    return gameObject;
}

objrt::Ref<VE::RectTransform> ScriptRect(::GameObject* gameObject)
{
    return objrt::Ref<VE::RectTransform>::FromRaw(GetScriptingWrapper(gameObject->GetTransformComponent()));
}

Column& TheColumn(int count)
{
    static std::map<int, Column*> s_Columns;
    Column*& column = s_Columns[count];
    if (column)
        return *column;
    objects_test::StartObjectModel(&RegisterBuiltinClasses); // once, whichever scene comes first
    if (!GetRiziManagerPtr())
    {
        auto* registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        registry->SetAssemblyNames({"VantaEngine.dll", "VantaEngine.UI.dll", "bench-ui.dll"});
        registry->PostLoad(0);
    }
    column = new Column();
    ::GameObject* root = UIObject("column", nullptr);
    ScriptRect(root)->set_sizeDelta(VE::Vector2{300.0f, 20.0f * static_cast<float>(count)});
    objrt::Ref<UI::VerticalLayoutGroup> group = AddScript<UI::VerticalLayoutGroup>(root);
    group->set_spacing(2.0f);
    group->set_childForceExpandHeight(false);
    column->root = objrt::Handle<VE::RectTransform>(ScriptRect(root));
    for (int i = 0; i < count; ++i)
    {
        ::GameObject* child = UIObject("item", root);
        objrt::Ref<UI::LayoutElement> element = AddScript<UI::LayoutElement>(child);
        const float height = 10.0f + static_cast<float>(i % 7);
        element->set_minWidth(50.0f);
        element->set_preferredWidth(100.0f);
        element->set_flexibleWidth(1.0f);
        element->set_minHeight(height);
        element->set_preferredHeight(height);
        element->set_flexibleHeight(0.0f);
        column->children.emplace_back(ScriptRect(child));
        column->heights.push_back(height);
    }
    // Settled once before timing (pools, the registry, the first placement).
    UI::LayoutRebuilder::MarkLayoutForRebuild(column->root.Target());
    UI::CanvasUpdateRegistry::get_instance()->PerformUpdate();
    return *column;
}

void BM_LayoutRebuild(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Column& column = TheColumn(count);
    objrt::Ref<VE::RectTransform> root = column.root.Target();
    objrt::Ref<UI::CanvasUpdateRegistry> registry = UI::CanvasUpdateRegistry::get_instance();
    for (auto _ : state)
    {
        UI::LayoutRebuilder::MarkLayoutForRebuild(root);
        registry->PerformUpdate();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_DirectPlacement(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Column& column = TheColumn(count);
    std::vector<objrt::Ref<VE::RectTransform>> children;
    for (auto& child : column.children)
        children.push_back(child.Target());
    const float width = column.root.Target()->get_rect().get_width();
    for (auto _ : state)
    {
        float position = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            children[static_cast<size_t>(i)]->SetInsetAndSizeFromParentEdge(VE::RectTransform::Edge::Left, 0.0f, width);
            children[static_cast<size_t>(i)]->SetInsetAndSizeFromParentEdge(VE::RectTransform::Edge::Top, position,
                                                                             column.heights[static_cast<size_t>(i)]);
            position += column.heights[static_cast<size_t>(i)] + 2.0f;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
} // namespace

BENCHMARK(BM_LayoutRebuild)->Name("LayoutRebuild")->Arg(64)->Arg(512);
BENCHMARK(BM_DirectPlacement)->Name("DirectPlacement")->Arg(64)->Arg(512);
