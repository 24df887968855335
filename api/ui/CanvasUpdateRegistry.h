/*
 * Declares the rebuild stages, the interface an element implements to take part, and the registry
 * that calls it. Callers use the static methods, which forward to the single instance and create
 * it on first use. Registering only queues an element; its Rebuild runs later, once per stage,
 * inside PerformUpdate.
 */
#pragma once
// VantaEngine.UI.CanvasUpdateRegistry: the once-a-frame rebuild pass. Elements that
// need their layout or geometry recomputed queue themselves; just before the canvases
// render (Canvas.willRenderCanvases) the registry runs the layout queue through three
// stages, parents before children, then the graphic queue through two.
#include "api/Transform.h"
#include "api/ui/Collections.h"
#include "objrt/interfaces.h"

namespace VantaEngine::UI
{
// The numeric order is the running order, since RunStages counts from one value to the next: 0 to
// 2 for the layout queue, 3 and 4 for the graphic queue.
enum class CanvasUpdate : int32_t
{
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
    // An end mark; the registry does not pass it to Rebuild.
    MaxUpdateValue = 5,
};

class ICanvasElement : public objrt::Interface
{
    OBJRT_INTERFACE(ICanvasElement)

public:
    // Called with each stage of the queue the element is in, so an implementation has to tell the
    // stages apart by the argument.
    virtual void Rebuild(CanvasUpdate executing) = 0;
    virtual objrt::Ref<Transform> get_transform() = 0;
    // Asked at the start of a pass; true drops the element from both queues.
    virtual bool IsDestroyed() = 0;
};

class CanvasUpdateRegistry : public System::Object
{
    OBJRT_CLASS(CanvasUpdateRegistry, System::Object)

public:
    using ElementRef = objrt::Ref<ICanvasElement>;
    using Queue = Collections::IndexedSet<ElementRef>;

    // Each flag is true only while PerformUpdate works on the matching queue.
    objrt::Bool m_PerformingLayoutUpdate;
    objrt::Bool m_PerformingGraphicUpdate;
    // A set, so registering an element twice before a pass still rebuilds it once per stage.
    objrt::Ref<Queue> m_LayoutRebuildQueue;
    objrt::Ref<Queue> m_GraphicRebuildQueue;

    struct Statics
    {
        objrt::Ref<CanvasUpdateRegistry> s_Instance;
        objrt::Ref<System::Comparison<ElementRef>> s_SortLayoutFunction;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<CanvasUpdateRegistry>(); }

    void ctor();
    static objrt::Ref<CanvasUpdateRegistry> get_instance();

    static void RegisterCanvasElementForLayoutRebuild(ElementRef element)
    {
        get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
    }
    static void RegisterCanvasElementForGraphicRebuild(ElementRef element)
    {
        get_instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
    }
    // Tries both queues independently. During the layout half the first call is refused with a
    // logged error, while the second still removes the element from the graphic queue.
    static void UnRegisterCanvasElementForRebuild(ElementRef element)
    {
        get_instance()->InternalUnRegisterCanvasElementForLayoutRebuild(element);
        get_instance()->InternalUnRegisterCanvasElementForGraphicRebuild(element);
    }
    static bool IsRebuildingLayout() { return get_instance()->m_PerformingLayoutUpdate; }
    static bool IsRebuildingGraphics() { return get_instance()->m_PerformingGraphicUpdate; }

    // The frame's rebuild (subscribed to Canvas.willRenderCanvases).
    void PerformUpdate();

    void InternalRegisterCanvasElementForLayoutRebuild(ElementRef element);
    void InternalRegisterCanvasElementForGraphicRebuild(ElementRef element);
    void InternalUnRegisterCanvasElementForLayoutRebuild(ElementRef element);
    void InternalUnRegisterCanvasElementForGraphicRebuild(ElementRef element);
    static bool ObjectValidForUpdate(ElementRef element);
    static int32_t ParentCount(objrt::Ref<Transform> child);
    static int32_t SortLayoutList(ElementRef x, ElementRef y);

private:
    void RunStages(objrt::Ref<Queue> queue, CanvasUpdate first, CanvasUpdate last);
};
} // namespace VantaEngine::UI
