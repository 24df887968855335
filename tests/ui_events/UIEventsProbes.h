#pragma once
// Script components of the event tests: EventProbe handles every UI event and records
// "name:event" (with the click count on presses and clicks, the direction on moves);
// ClickProbe handles clicks only. TestRaycaster hits its targets where the pointer is
// inside their screen rectangles, and TestPhysics answers the physics queries from a
// table of colliders.
#include "api/ui/eventsystems/EventSystem.h"
#include "api/ui/eventsystems/ExecuteEvents.h"
#include "api/ui/eventsystems/InputModules.h"
#include "api/ui/eventsystems/Raycasters.h"
#include "tests/ui_events/UIEventsTestSupport.h"

namespace ui_test
{
namespace ES = VE::EventSystems;

enum ProbeFlags
{
    kThrowOnClick = 1,
    kUseUpdate = 2,
    kSelectOnSelect = 4, // selects m_Other from its select handler
};

class EventProbe : public ES::UIBehaviour
,
                   public ES::IPointerEnterHandler,
                   public ES::IPointerExitHandler,
                   public ES::IPointerDownHandler,
                   public ES::IPointerUpHandler,
                   public ES::IPointerClickHandler,
                   public ES::IInitializePotentialDragHandler,
                   public ES::IBeginDragHandler,
                   public ES::IDragHandler,
                   public ES::IEndDragHandler,
                   public ES::IDropHandler,
                   public ES::IScrollHandler,
                   public ES::IUpdateSelectedHandler,
                   public ES::ISelectHandler,
                   public ES::IDeselectHandler,
                   public ES::IMoveHandler,
                   public ES::ISubmitHandler,
                   public ES::ICancelHandler

{
    OBJRT_CLASS(EventProbe, ES::UIBehaviour)

public:
    Ref<VE::GameObject> m_Other;

    void ctor() { UIBehaviour::ctor(); }
    void Record(const std::string& what) { Seen().push_back(std::string(m_Name) + ":" + what); }

    void OnPointerEnter(Ref<ES::PointerEventData> eventData) override
    {
        (void)eventData;
        Record("enter");
    }
    void OnPointerExit(Ref<ES::PointerEventData> eventData) override
    {
        (void)eventData;
        Record("exit");
    }
    void OnPointerDown(Ref<ES::PointerEventData> eventData) override
    {
        (void)eventData;
        Record("down");
    }
    void OnPointerUp(Ref<ES::PointerEventData> eventData) override
    {
        (void)eventData;
        Record("up");
    }
    void OnPointerClick(Ref<ES::PointerEventData> eventData) override
    {
        (void)eventData;
        Record("click" + std::to_string(eventData->get_clickCount()));
        if (m_Flags & kThrowOnClick)
            objrt::ThrowInvalidOperation("broken click");
    }
    void OnInitializePotentialDrag(Ref<ES::PointerEventData> eventData) override
    {
        (void)eventData;
        Record("potential");
    }
    void OnBeginDrag(Ref<ES::PointerEventData> eventData) override
    {
        (void)eventData;
        Record("begin");
    }
    void OnDrag(Ref<ES::PointerEventData> eventData) override
    {
        (void)eventData;
        Record("drag");
    }
    void OnEndDrag(Ref<ES::PointerEventData> eventData) override
    {
        (void)eventData;
        Record("end");
    }
    void OnDrop(Ref<ES::PointerEventData> eventData) override
    {
        (void)eventData;
        Record("drop");
    }
    void OnScroll(Ref<ES::PointerEventData> eventData) override
    {
        (void)eventData;
        Record("scroll");
    }
    void OnUpdateSelected(Ref<ES::BaseEventData> eventData) override
    {
        (void)eventData;
        Record("update");
        if (m_Flags & kUseUpdate)
            eventData->Use();
    }
    void OnSelect(Ref<ES::BaseEventData> eventData) override
    {
        (void)eventData;
        Record("select");
        if (m_Flags & kSelectOnSelect)
            ES::EventSystem::get_current()->SetSelectedGameObject(m_Other);
    }
    void OnDeselect(Ref<ES::BaseEventData> eventData) override
    {
        (void)eventData;
        Record("deselect");
    }
    void OnMove(Ref<ES::AxisEventData> eventData) override
    {
        (void)eventData;
        Record("move" + std::to_string(static_cast<int>(eventData->get_moveDir())));
    }
    void OnSubmit(Ref<ES::BaseEventData> eventData) override
    {
        (void)eventData;
        Record("submit");
    }
    void OnCancel(Ref<ES::BaseEventData> eventData) override
    {
        (void)eventData;
        Record("cancel");
    }

    char m_Name[16];
    int m_Flags;
};

class ClickProbe : public ES::UIBehaviour, public ES::IPointerClickHandler
{
    OBJRT_CLASS(ClickProbe, ES::UIBehaviour)

public:
    void ctor() { UIBehaviour::ctor(); }
    void OnPointerClick(Ref<ES::PointerEventData>) override { Seen().push_back(std::string(m_Name) + ":click"); }
    char m_Name[16];
};

// Hits its targets where the pointer is inside their rectangles (screen pixels: x min,
// y min, x max, y max), in target order, at distance 1 each.
class TestRaycaster : public ES::BaseRaycaster
{
    OBJRT_CLASS(TestRaycaster, ES::BaseRaycaster)

public:
    Ref<System::Collections::Generic::List<Ref<VE::GameObject>>> m_Targets;
    Ref<System::Collections::Generic::List<VE::Vector4>> m_Rects;
    Ref<VE::Camera> m_Camera;
    int32_t m_SortOrderPriority;

    void ctor();
    void AddTarget(Ref<VE::GameObject> target, VE::Vector4 rect)
    {
        m_Targets->Add(target);
        m_Rects->Add(rect);
    }
    void Raycast(Ref<ES::PointerEventData> eventData, Ref<ResultList> resultAppendList) override;
    Ref<VE::Camera> get_eventCamera() override { return m_Camera; }
    int32_t get_sortOrderPriority() override { return m_SortOrderPriority; }
};

// The physics queries answered from a table of colliders: each a game object, the
// distance along any ray and a sprite-free hit point; only objects on the mask's layers.
class TestPhysics : public ES::PhysicsQuery
{
    OBJRT_CLASS(TestPhysics, ES::PhysicsQuery)

public:
    Ref<HitList> m_Colliders;
    int32_t m_LastMask;

    void ctor();
    void RaycastAll(VE::Ray, float distance, int32_t layerMask, Ref<HitList> hits) override;
    bool Raycast(VE::Ray ray, float distance, int32_t layerMask, ES::PhysicsHit& hit) override;
    void RaycastAll2D(VE::Vector2, VE::Vector2, float distance, int32_t layerMask, Ref<HitList> hits) override;
    bool Raycast2D(VE::Vector2 origin, VE::Vector2 direction, float distance, int32_t layerMask,
                   ES::PhysicsHit& hit) override;
};

// The probe of that class added to the holder and named.
template <class P> Ref<P> Named(Ref<P> probe, const char* name)
{
    std::snprintf(probe->m_Name, sizeof probe->m_Name, "%s", name);
    return probe;
}
} // namespace ui_test
