#pragma once
// The component queries of the UI library's graphics, masks and layout: the components
// of one game object that implement an interface, gathered into a pooled list in
// component order, and the interface view of one of them.
#include "api/GameObject.h"
#include "api/ui/Collections.h"

namespace VantaEngine::UI::detail
{
// The search runs natively by the interface, so the list is filled with the matches
// alone (in component order) and no other component's wrapper is touched.
template <class I> void CollectComponents(objrt::Ref<GameObject> go, objrt::Ref<ComponentListPool::ComponentList> list)
{
    go->GetComponentsForListInternal(typed_lookup::TypeObjectOf<I>(), typed_lookup::TypeObjectOf<Component>(), false,
                                     true, false, objrt::Ref<System::Object>::FromRaw(list.Raw()));
}

template <class I> objrt::Ref<I> AsInterface(objrt::Ref<Component> component)
{
    return objrt::Ref<I>::FromRaw(component.Raw());
}
} // namespace VantaEngine::UI::detail
