#pragma once
// VantaEngine.UI.GraphicRaycaster: the raycaster of one canvas. It tests the pointer
// against the canvas's registered graphics, orders the hits front to back, drops
// graphics facing away, lets physics geometry in front of the canvas block them, and
// appends a raycast result per graphic with the canvas's sorting values.
#include "api/ui/Graphic.h"
#include "api/ui/eventsystems/Raycasters.h"

namespace VantaEngine::UI
{
class GraphicRaycaster : public EventSystems::BaseRaycaster
{
    OBJRT_CLASS(GraphicRaycaster, EventSystems::BaseRaycaster)

public:
    enum class BlockingObjects : int32_t
    {
        None = 0,
        TwoD = 1,
        ThreeD = 2,
        All = 3,
    };
    static constexpr int32_t kNoEventMaskSet = -1;
    using GraphicList = System::Collections::Generic::List<objrt::Ref<Graphic>>;

    objrt::Bool m_IgnoreReversedGraphics;
    BlockingObjects m_BlockingObjects;
    LayerMask m_BlockingMask;
    objrt::Ref<Canvas> m_Canvas;
    objrt::Ref<GraphicList> m_RaycastResults;

    struct Statics
    {
        objrt::Ref<GraphicList> s_SortedGraphics;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<GraphicRaycaster>(); }

    void ctor();
    bool get_ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects get_blockingObjects() { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }

    void Raycast(objrt::Ref<EventSystems::PointerEventData> eventData, objrt::Ref<ResultList> resultAppendList) override;
    objrt::Ref<Camera> get_eventCamera() override;
    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;

private:
    objrt::Ref<Canvas> get_canvas();
    static void Raycast(objrt::Ref<Canvas> canvas, objrt::Ref<Camera> eventCamera, Vector2 pointerPosition,
                        objrt::Ref<GraphicList> results);
};
} // namespace VantaEngine::UI
