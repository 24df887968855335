#pragma once
// The component queries of the UI library's graphics, masks and layout: the components
// of one game object that implement an interface, gathered into a pooled list in
// component order, and the interface view of one of them.
#include "api/GameObject.h"
#include "api/ui/Collections.h"

namespace VantaEngine::UI::detail
{
template <class I> void CollectComponents(objrt::Ref<GameObject> go, objrt::Ref<ComponentListPool::ComponentList> list)
{
    list->Clear();
    go->GetComponents<Component>(list);
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
        if (!list->get_Item(i).template Is<I>())
            list->RemoveAt(i);
}

template <class I> objrt::Ref<I> AsInterface(objrt::Ref<Component> component)
{
    return objrt::Ref<I>::FromRaw(component.Raw());
}
} // namespace VantaEngine::UI::detail
