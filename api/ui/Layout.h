#pragma once
// The layout system's entry points: the five interfaces layout components implement,
// LayoutRebuilder (one queued rebuild per layout root, run in the registry's layout
// stage: horizontal inputs, horizontal placement, vertical inputs, vertical placement)
// and LayoutUtility (a rect transform's sizes, settled between its layout elements by
// priority).
#include "api/RectTransform.h"
#include "api/ui/CanvasUpdateRegistry.h"
#include "api/ui/Collections.h"

namespace VantaEngine::UI
{
class ILayoutElement : public objrt::Interface
{
    OBJRT_INTERFACE(ILayoutElement)

public:
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float get_minWidth() = 0;
    virtual float get_preferredWidth() = 0;
    virtual float get_flexibleWidth() = 0;
    virtual float get_minHeight() = 0;
    virtual float get_preferredHeight() = 0;
    virtual float get_flexibleHeight() = 0;
    virtual int32_t get_layoutPriority() = 0;
};

class ILayoutController : public objrt::Interface
{
    OBJRT_INTERFACE(ILayoutController)

public:
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller that drives the rect transforms of its children.
class ILayoutGroup : public ILayoutController
{
    OBJRT_INTERFACE(ILayoutGroup)
};

// A controller that drives its own rect transform.
class ILayoutSelfController : public ILayoutController
{
    OBJRT_INTERFACE(ILayoutSelfController)
};

class ILayoutIgnorer : public objrt::Interface
{
    OBJRT_INTERFACE(ILayoutIgnorer)

public:
    virtual bool get_ignoreLayout() = 0;
};

namespace detail
{
// The layout roles of a component: which of the layout interfaces its class implements.
enum LayoutRole : uint8_t
{
    kLayoutElement = 1,
    kLayoutController = 2,
    kLayoutSelfController = 4,
    kLayoutIgnorer = 8,
    kLayoutBehaviour = 16, // a Behaviour, which may be disabled
};

// The layout components of the rect transforms a layout operation visits, read with one
// component query per game object and sorted by role. While a scope is open (a rebuild
// opens one over its four passes) each game object is queried once: the passes and the
// groups' size reads share that one list. Components destroyed meanwhile are dropped
// when read; the enabled state is read by each use, as before.
class LayoutComponents
{
public:
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
    struct Range
    {
        int32_t begin = 0;
        int32_t end = 0;
    };

    // The layout components of rect's game object, in component order (inside a scope).
    static Range Of(objrt::Ref<RectTransform> rect);
    // The i-th component found (as found, destroyed since or not), whether it still
    // lives, and its roles.
    static objrt::Ref<Component> At(int32_t i);
    static bool AliveAt(int32_t i);
    static uint8_t RolesAt(int32_t i);
    // The roles of a component's class, worked out once per class.
    static uint8_t RolesOf(System::Object* component);
    // Whether the i-th component found is a disabled behaviour (read now).
    static bool DisabledAt(int32_t i);
};
} // namespace detail

// One queued rebuild of a layout root. Rebuilders of the same root are equal and hash
// alike (the hash taken once), so the registry's queue holds one per root.
class LayoutRebuilder final : public System::Object, public ICanvasElement
{
    OBJRT_CLASS(LayoutRebuilder, System::Object)

public:
    objrt::Ref<RectTransform> m_ToRebuild;
    int32_t m_CachedHashFromTransform;

    struct Statics
    {
        objrt::Ref<RectTransform::ReapplyDrivenProperties> s_Reapply;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<LayoutRebuilder>(); }

    void ctor(objrt::Ref<RectTransform> controller);

    int32_t GetHashCode() override { return m_CachedHashFromTransform; }
    bool Equals(objrt::Ref<System::Object> other) override;
    objrt::Ref<System::String> ToString() override;
    void Rebuild(CanvasUpdate executing) override;
    objrt::Ref<Transform> get_transform() override { return m_ToRebuild; }
    bool IsDestroyed() override { return !m_ToRebuild; }

    static void MarkLayoutForRebuild(objrt::Ref<RectTransform> rect);
    static void ReapplyDrivenProperties(objrt::Ref<RectTransform> driven) { MarkLayoutForRebuild(driven); }
    static void StripDisabledBehavioursFromList(objrt::Ref<ComponentListPool::ComponentList> components);

private:
    static void MarkLayoutRootForRebuild(objrt::Ref<RectTransform> controller);
    static bool ValidLayoutGroup(objrt::Ref<RectTransform> parent);
    static bool ValidController(objrt::Ref<RectTransform> layoutRoot);
    using ElementAction = void (*)(objrt::Ref<Component>);
    static void PerformLayoutCalculation(objrt::Ref<RectTransform> rect, ElementAction action);
    static void PerformLayoutControl(objrt::Ref<RectTransform> rect, ElementAction action);
};

class LayoutUtility : public System::Object
{
    OBJRT_CLASS(LayoutUtility, System::Object)

public:
    using Selector = float (*)(objrt::Ref<ILayoutElement>);

    struct Statics
    {
        // The storage of detail::LayoutComponents: the rect transforms queried in the open
        // scope and their layout components, grown on demand and kept between scopes.
        objrt::Ref<objrt::Array<objrt::Ref<RectTransform>>> s_Queried;
        objrt::Ref<objrt::Array<objrt::Ref<Component>>> s_Found;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<LayoutUtility>(); }

    static float GetMinSize(objrt::Ref<RectTransform> rect, int32_t axis)
    {
        return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
    }
    static float GetPreferredSize(objrt::Ref<RectTransform> rect, int32_t axis)
    {
        return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
    }
    static float GetFlexibleSize(objrt::Ref<RectTransform> rect, int32_t axis)
    {
        return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
    }
    static float GetMinWidth(objrt::Ref<RectTransform> rect);
    static float GetPreferredWidth(objrt::Ref<RectTransform> rect);
    static float GetFlexibleWidth(objrt::Ref<RectTransform> rect);
    static float GetMinHeight(objrt::Ref<RectTransform> rect);
    static float GetPreferredHeight(objrt::Ref<RectTransform> rect);
    static float GetFlexibleHeight(objrt::Ref<RectTransform> rect);
    static float GetLayoutProperty(objrt::Ref<RectTransform> rect, Selector property, float defaultValue);
    static float GetLayoutProperty(objrt::Ref<RectTransform> rect, Selector property, float defaultValue,
                                   objrt::Ref<ILayoutElement>& source);
};
} // namespace VantaEngine::UI
