#pragma once
// The toolkit's creation helpers that take a type: children named after their
// component, and widgets placed above the widgets already under an object.
#include "api/Transform.h"
#include "api/values/Quaternion.h"
#include "game/widgets/UIWidget.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/type.h"

#include <string>

namespace game
{
// The type's full name without a leading "UI" (else without "VantaEngine.").
template <class T> objrt::Ref<System::String> WidgetTools::GetName()
{
    // A class's name does not change: it is cut once into an interned string (kept for
    // the process, as a literal is), which every call hands out.
    static System::String* const s_Name = [] {
        std::string name = objrt::ClassOf<T>()->FullName();
        if (name.rfind("UI", 0) == 0)
            name = name.substr(2);
        else if (name.rfind("VantaEngine.", 0) == 0)
            name = name.substr(12);
        return objrt::InternUtf8(name.data(), name.size());
    }();
    return s_Name;
}

template <class T> objrt::Ref<T> WidgetTools::AddChild(objrt::Ref<VantaEngine::GameObject> parent)
{
    return AddNamedChild(parent, GetName<T>())->template AddComponent<T>();
}

template <class T> objrt::Ref<T> WidgetTools::AddWidget(objrt::Ref<VantaEngine::GameObject> go)
{
    return AddWidget<T>(go, CalculateNextDepth(go));
}

template <class T> objrt::Ref<T> WidgetTools::AddWidget(objrt::Ref<VantaEngine::GameObject> go, int32_t depth)
{
    objrt::Ref<T> widget = AddChild<T>(go);
    widget->set_depth(depth);
    objrt::Ref<VantaEngine::Transform> t = widget->get_transform();
    t->set_localPosition(VantaEngine::Vector3{0.0f, 0.0f, 0.0f});
    t->set_localRotation(VantaEngine::Quaternion::get_identity());
    t->set_localScale(VantaEngine::Vector3{100.0f, 100.0f, 1.0f});
    // Made on the parent's layer: set again only where the widget's Awake moved it.
    const int32_t layer = go->get_layer();
    objrt::Ref<VantaEngine::GameObject> made = widget->get_gameObject();
    if (made->get_layer() != layer)
        made->set_layer(layer);
    return widget;
}
}
