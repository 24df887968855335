#include "api/ui/Layout.h"

#include "api/GameObject.h"
#include "api/ui/ComponentQueries.h"
#include "objrt/fmt.h"
#include "objrt/string.h"

#include <climits>
#include <cmath>

namespace VantaEngine::UI
{
namespace
{
using detail::AsInterface;
using detail::CollectComponents;
using ComponentList = ComponentListPool::ComponentList;

objrt::Ref<RectTransform> LayoutRectOf(objrt::Ref<Transform> transform)
{
    return transform ? transform.As<RectTransform>() : nullptr;
}


bool LayoutBehaviourDisabled(objrt::Ref<Component> component)
{
    objrt::Ref<Behaviour> behaviour = component.As<Behaviour>();
    return behaviour && (!behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled());
}
} // namespace

void LayoutRebuilder::Statics::Init(Statics& s)
{
    s.s_Reapply = objrt::NewDelegate<RectTransform::ReapplyDrivenProperties>(&LayoutRebuilder::ReapplyDrivenProperties);
    RectTransform::add_reapplyDrivenProperties(s.s_Reapply);
}

void LayoutRebuilder::ctor(objrt::Ref<RectTransform> controller)
{
    System::Object::ctor();
    m_ToRebuild = controller;
    m_CachedHashFromTransform = controller->GetHashCode();
}

bool LayoutRebuilder::Equals(objrt::Ref<System::Object> other)
{
    objrt::Ref<LayoutRebuilder> rebuilder = other ? other.As<LayoutRebuilder>() : nullptr;
    if (!rebuilder)
        return false;
    // Engine-object equality: two destroyed roots are equal, as none is to none.
    const bool here = static_cast<bool>(m_ToRebuild);
    const bool there = static_cast<bool>(rebuilder->m_ToRebuild);
    if (!here || !there)
        return here == there;
    return m_ToRebuild.Raw() == rebuilder->m_ToRebuild.Raw();
}

objrt::Ref<System::String> LayoutRebuilder::ToString()
{
    objrt::Ref<System::String> root = m_ToRebuild ? m_ToRebuild->ToString() : System::String::NewUtf8("null");
    return objrt::fmt::Format("(Layout Rebuilder for) {0}", root);
}

void LayoutRebuilder::Rebuild(CanvasUpdate executing)
{
    if (executing != CanvasUpdate::Layout)
        return;
    PerformLayoutCalculation(m_ToRebuild,
                             [](objrt::Ref<Component> e) { AsInterface<ILayoutElement>(e)->CalculateLayoutInputHorizontal(); });
    PerformLayoutControl(m_ToRebuild,
                         [](objrt::Ref<Component> e) { AsInterface<ILayoutController>(e)->SetLayoutHorizontal(); });
    PerformLayoutCalculation(m_ToRebuild,
                             [](objrt::Ref<Component> e) { AsInterface<ILayoutElement>(e)->CalculateLayoutInputVertical(); });
    PerformLayoutControl(m_ToRebuild,
                         [](objrt::Ref<Component> e) { AsInterface<ILayoutController>(e)->SetLayoutVertical(); });
}

void LayoutRebuilder::StripDisabledBehavioursFromList(objrt::Ref<ComponentList> components)
{
    for (int32_t i = components->get_Count() - 1; i >= 0; --i)
        if (LayoutBehaviourDisabled(components->get_Item(i)))
            components->RemoveAt(i);
}

void LayoutRebuilder::MarkLayoutForRebuild(objrt::Ref<RectTransform> rect)
{
    S(); // joins the driven-properties callback on first use
    if (!rect)
        return;
    objrt::Ref<RectTransform> layoutRoot = rect;
    for (;;)
    {
        objrt::Ref<RectTransform> parent = LayoutRectOf(layoutRoot->get_parent());
        if (!ValidLayoutGroup(parent))
            break;
        layoutRoot = parent;
    }
    if (layoutRoot.Raw() == rect.Raw() && !ValidController(layoutRoot))
        return;
    MarkLayoutRootForRebuild(layoutRoot);
}

void LayoutRebuilder::MarkLayoutRootForRebuild(objrt::Ref<RectTransform> controller)
{
    if (!controller)
        return;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(objrt::New<LayoutRebuilder>(controller));
}

bool LayoutRebuilder::ValidLayoutGroup(objrt::Ref<RectTransform> parent)
{
    if (!parent)
        return false;
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    CollectComponents<ILayoutGroup>(parent->get_gameObject(), list);
    StripDisabledBehavioursFromList(list);
    const bool valid = list->get_Count() > 0;
    ComponentListPool::Release(list);
    return valid;
}

bool LayoutRebuilder::ValidController(objrt::Ref<RectTransform> layoutRoot)
{
    if (!layoutRoot)
        return false;
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    CollectComponents<ILayoutController>(layoutRoot->get_gameObject(), list);
    StripDisabledBehavioursFromList(list);
    const bool valid = list->get_Count() > 0;
    ComponentListPool::Release(list);
    return valid;
}

void LayoutRebuilder::PerformLayoutCalculation(objrt::Ref<RectTransform> rect, ElementAction action)
{
    if (!rect)
        return;
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    CollectComponents<ILayoutElement>(rect->get_gameObject(), list);
    StripDisabledBehavioursFromList(list);
    if (list->get_Count() > 0)
    {
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutCalculation(LayoutRectOf(rect->GetChild(i)), action);
        for (int32_t i = 0; i < list->get_Count(); ++i)
            action(list->get_Item(i));
    }
    ComponentListPool::Release(list);
}

void LayoutRebuilder::PerformLayoutControl(objrt::Ref<RectTransform> rect, ElementAction action)
{
    if (!rect)
        return;
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    CollectComponents<ILayoutController>(rect->get_gameObject(), list);
    StripDisabledBehavioursFromList(list);
    if (list->get_Count() > 0)
    {
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (list->get_Item(i).Is<ILayoutSelfController>())
                action(list->get_Item(i));
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (!list->get_Item(i).Is<ILayoutSelfController>())
                action(list->get_Item(i));
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutControl(LayoutRectOf(rect->GetChild(i)), action);
    }
    ComponentListPool::Release(list);
}

float LayoutUtility::GetLayoutProperty(objrt::Ref<RectTransform> rect, Selector property, float defaultValue)
{
    objrt::Ref<ILayoutElement> source;
    return GetLayoutProperty(rect, property, defaultValue, source);
}

float LayoutUtility::GetLayoutProperty(objrt::Ref<RectTransform> rect, Selector property, float defaultValue,
                                       objrt::Ref<ILayoutElement>& source)
{
    source = nullptr;
    if (!rect)
        return 0.0f;
    float best = defaultValue;
    int32_t bestPriority = INT_MIN;
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    CollectComponents<ILayoutElement>(rect->get_gameObject(), list);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        objrt::Ref<Component> component = list->get_Item(i);
        if (LayoutBehaviourDisabled(component))
            continue;
        objrt::Ref<ILayoutElement> element = AsInterface<ILayoutElement>(component);
        const int32_t priority = element->get_layoutPriority();
        if (priority < bestPriority)
            continue;
        const float value = property(element);
        if (!(value >= 0.0f))
            continue;
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
            source = element;
        }
        else if (value > best)
        {
            best = value;
            source = element;
        }
    }
    ComponentListPool::Release(list);
    return best;
}

float LayoutUtility::GetMinWidth(objrt::Ref<RectTransform> rect)
{
    return GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_minWidth(); }, 0.0f);
}

float LayoutUtility::GetPreferredWidth(objrt::Ref<RectTransform> rect)
{
    return std::max(GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_minWidth(); }, 0.0f),
                    GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_preferredWidth(); }, 0.0f));
}

float LayoutUtility::GetFlexibleWidth(objrt::Ref<RectTransform> rect)
{
    return GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_flexibleWidth(); }, 0.0f);
}

float LayoutUtility::GetMinHeight(objrt::Ref<RectTransform> rect)
{
    return GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredHeight(objrt::Ref<RectTransform> rect)
{
    return std::max(GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_minHeight(); }, 0.0f),
                    GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_preferredHeight(); }, 0.0f));
}

float LayoutUtility::GetFlexibleHeight(objrt::Ref<RectTransform> rect)
{
    return GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_flexibleHeight(); }, 0.0f);
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UI::ILayoutElement, "VantaEngine.UI", "ILayoutElement")
{
    using T = VantaEngine::UI::ILayoutElement;
    c.Method("CalculateLayoutInputHorizontal", &T::CalculateLayoutInputHorizontal, Public | Virtual | Abstract);
    c.Method("CalculateLayoutInputVertical", &T::CalculateLayoutInputVertical, Public | Virtual | Abstract);
    c.Property("minWidth", &T::get_minWidth, nullptr, Public | Virtual | Abstract);
    c.Property("preferredWidth", &T::get_preferredWidth, nullptr, Public | Virtual | Abstract);
    c.Property("flexibleWidth", &T::get_flexibleWidth, nullptr, Public | Virtual | Abstract);
    c.Property("minHeight", &T::get_minHeight, nullptr, Public | Virtual | Abstract);
    c.Property("preferredHeight", &T::get_preferredHeight, nullptr, Public | Virtual | Abstract);
    c.Property("flexibleHeight", &T::get_flexibleHeight, nullptr, Public | Virtual | Abstract);
    c.Property("layoutPriority", &T::get_layoutPriority, nullptr, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::ILayoutController, "VantaEngine.UI", "ILayoutController")
{
    using T = VantaEngine::UI::ILayoutController;
    c.Method("SetLayoutHorizontal", &T::SetLayoutHorizontal, Public | Virtual | Abstract);
    c.Method("SetLayoutVertical", &T::SetLayoutVertical, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::ILayoutGroup, "VantaEngine.UI", "ILayoutGroup")
{
    c.Implements<VantaEngine::UI::ILayoutController>();
}
OBJRT_REGISTER(VantaEngine::UI::ILayoutSelfController, "VantaEngine.UI", "ILayoutSelfController")
{
    c.Implements<VantaEngine::UI::ILayoutController>();
}
OBJRT_REGISTER(VantaEngine::UI::ILayoutIgnorer, "VantaEngine.UI", "ILayoutIgnorer")
{
    c.Property("ignoreLayout", &VantaEngine::UI::ILayoutIgnorer::get_ignoreLayout, nullptr, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::LayoutRebuilder, "VantaEngine.UI", "LayoutRebuilder")
{
    using T = VantaEngine::UI::LayoutRebuilder;
    c.Sealed();
    c.Implements<VantaEngine::UI::ICanvasElement>();
    c.Field("m_ToRebuild", &T::m_ToRebuild, Private);
    c.Field("m_CachedHashFromTransform", &T::m_CachedHashFromTransform, Private);
    c.Ctor(&T::ctor);
    c.Method("GetHashCode", &T::GetHashCode, Public | Virtual);
    c.Method("Equals", &T::Equals, Public | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("Rebuild", &T::Rebuild, Public | Virtual);
    c.Property("transform", &T::get_transform, nullptr, Public | Virtual);
    c.Method("IsDestroyed", &T::IsDestroyed, Public | Virtual);
    c.Method("MarkLayoutForRebuild", &T::MarkLayoutForRebuild, Public | Static);
    c.Method("ReapplyDrivenProperties", &T::ReapplyDrivenProperties, Private | Static);
    c.Method("StripDisabledBehavioursFromList", &T::StripDisabledBehavioursFromList, Public | Static);
}
OBJRT_REGISTER(VantaEngine::UI::LayoutUtility, "VantaEngine.UI", "LayoutUtility")
{
    using T = VantaEngine::UI::LayoutUtility;
    c.Abstract().Sealed();
    c.Method("GetMinSize", &T::GetMinSize, Public | Static);
    c.Method("GetPreferredSize", &T::GetPreferredSize, Public | Static);
    c.Method("GetFlexibleSize", &T::GetFlexibleSize, Public | Static);
    c.Method("GetMinWidth", &T::GetMinWidth, Public | Static);
    c.Method("GetPreferredWidth", &T::GetPreferredWidth, Public | Static);
    c.Method("GetFlexibleWidth", &T::GetFlexibleWidth, Public | Static);
    c.Method("GetMinHeight", &T::GetMinHeight, Public | Static);
    c.Method("GetPreferredHeight", &T::GetPreferredHeight, Public | Static);
    c.Method("GetFlexibleHeight", &T::GetFlexibleHeight, Public | Static);
}
