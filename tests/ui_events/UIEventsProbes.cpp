#include "tests/ui_events/UIEventsProbes.h"

namespace ui_test
{
void TestRaycaster::ctor()
{
    BaseRaycaster::ctor();
    m_Targets = objrt::New<System::Collections::Generic::List<Ref<VE::GameObject>>>();
    m_Rects = objrt::New<System::Collections::Generic::List<VE::Vector4>>();
    // The lowest 32-bit value, handed out by get_sortOrderPriority until a test assigns another.
    m_SortOrderPriority = INT_MIN;
}

// Walks m_Targets and m_Rects in step, so both lists must keep equal length and order; AddTarget
// does this by adding to both. Overlapping targets are all reported.
void TestRaycaster::Raycast(Ref<ES::PointerEventData> eventData, Ref<ResultList> resultAppendList)
{
    const VE::Vector2 p = eventData->get_position();
    for (int32_t i = 0; i < m_Targets->get_Count(); ++i)
    {
        const VE::Vector4 r = m_Rects->get_Item(i);
        // Edges count as inside. With rectangles ending at x 319.5 and starting at x 320, a
        // pointer at x 320 misses the first and hits the second.
        if (p.x < r.x || p.y < r.y || p.x > r.z || p.y > r.w)
            continue;
        ES::RaycastResult result{};
        result.m_GameObject = m_Targets->get_Item(i);
        result.module = this;
        result.distance = 1.0f;
        // Numbered from the list's current size, so hits continue after those already there: with
        // two entries present, the next gets index 2.
        result.index = static_cast<float>(resultAppendList->get_Count());
        resultAppendList->Add(result);
    }
}

void TestPhysics::ctor()
{
    PhysicsQuery::ctor();
    m_Colliders = objrt::New<HitList>();
}

// Ignores the ray and appends matches in table order, unsorted and without clearing the list.
// Colliders added at distances 3, 1, 2 come back in that order, which leaves the sorting to the
// caller.
void TestPhysics::RaycastAll(VE::Ray, float distance, int32_t layerMask, Ref<HitList> hits)
{
    // Stored before filtering, so a test can read the mask even when nothing was hit.
    m_LastMask = layerMask;
    for (int32_t i = 0; i < m_Colliders->get_Count(); ++i)
    {
        ES::PhysicsHit hit = m_Colliders->get_Item(i);
        // The distance limit is inclusive. An object on layer 8 needs bit 256, so the mask ~(1 <<
        // 8) drops it while -1 keeps it.
        if (hit.distance <= distance && (layerMask & (1 << hit.gameObject->get_layer())))
            hits->Add(hit);
    }
}

// Picks the nearest match; on false, hit is left unwritten.
bool TestPhysics::Raycast(VE::Ray ray, float distance, int32_t layerMask, ES::PhysicsHit& hit)
{
    Ref<HitList> hits = objrt::New<HitList>();
    RaycastAll(ray, distance, layerMask, hits);
    if (hits->get_Count() == 0)
        return false;
    hit = hits->get_Item(0);
    // The strict comparison keeps the earlier collider on a tie. Distances 3, 1, 2 start with 3,
    // switch to 1 and stay there.
    for (int32_t i = 1; i < hits->get_Count(); ++i)
        if (hits->get_Item(i).distance < hit.distance)
            hit = hits->get_Item(i);
    return true;
}

// Shares the 3D table; origin and direction are dropped, since an empty ray serves as well.
void TestPhysics::RaycastAll2D(VE::Vector2, VE::Vector2, float distance, int32_t layerMask, Ref<HitList> hits)
{
    RaycastAll(VE::Ray{}, distance, layerMask, hits);
}

bool TestPhysics::Raycast2D(VE::Vector2, VE::Vector2, float distance, int32_t layerMask, ES::PhysicsHit& hit)
{
    return Raycast(VE::Ray{}, distance, layerMask, hit);
}
} // namespace ui_test

using namespace objrt::attrs;

// The interfaces listed here match the handler bases in the class declaration; keep the two in
// step when adding an event.
OBJRT_REGISTER(ui_test::EventProbe, "UITests", "EventProbe")
{
    using T = ui_test::EventProbe;
    c.Implements<VantaEngine::EventSystems::IPointerEnterHandler>();
    c.Implements<VantaEngine::EventSystems::IPointerExitHandler>();
    c.Implements<VantaEngine::EventSystems::IPointerDownHandler>();
    c.Implements<VantaEngine::EventSystems::IPointerUpHandler>();
    c.Implements<VantaEngine::EventSystems::IPointerClickHandler>();
    c.Implements<VantaEngine::EventSystems::IInitializePotentialDragHandler>();
    c.Implements<VantaEngine::EventSystems::IBeginDragHandler>();
    c.Implements<VantaEngine::EventSystems::IDragHandler>();
    c.Implements<VantaEngine::EventSystems::IEndDragHandler>();
    c.Implements<VantaEngine::EventSystems::IDropHandler>();
    c.Implements<VantaEngine::EventSystems::IScrollHandler>();
    c.Implements<VantaEngine::EventSystems::IUpdateSelectedHandler>();
    c.Implements<VantaEngine::EventSystems::ISelectHandler>();
    c.Implements<VantaEngine::EventSystems::IDeselectHandler>();
    c.Implements<VantaEngine::EventSystems::IMoveHandler>();
    c.Implements<VantaEngine::EventSystems::ISubmitHandler>();
    c.Implements<VantaEngine::EventSystems::ICancelHandler>();
    // The only registered field; m_Name and m_Flags stay plain native members.
    c.Field("m_Other", &T::m_Other, Public);
    c.Ctor(&T::ctor);
    c.Method("OnPointerEnter", &T::OnPointerEnter, Public | Virtual);
    c.Method("OnPointerExit", &T::OnPointerExit, Public | Virtual);
    c.Method("OnPointerDown", &T::OnPointerDown, Public | Virtual);
    c.Method("OnPointerUp", &T::OnPointerUp, Public | Virtual);
    c.Method("OnPointerClick", &T::OnPointerClick, Public | Virtual);
    c.Method("OnInitializePotentialDrag", &T::OnInitializePotentialDrag, Public | Virtual);
    c.Method("OnBeginDrag", &T::OnBeginDrag, Public | Virtual);
    c.Method("OnDrag", &T::OnDrag, Public | Virtual);
    c.Method("OnEndDrag", &T::OnEndDrag, Public | Virtual);
    c.Method("OnDrop", &T::OnDrop, Public | Virtual);
    c.Method("OnScroll", &T::OnScroll, Public | Virtual);
    c.Method("OnUpdateSelected", &T::OnUpdateSelected, Public | Virtual);
    c.Method("OnSelect", &T::OnSelect, Public | Virtual);
    c.Method("OnDeselect", &T::OnDeselect, Public | Virtual);
    c.Method("OnMove", &T::OnMove, Public | Virtual);
    c.Method("OnSubmit", &T::OnSubmit, Public | Virtual);
    c.Method("OnCancel", &T::OnCancel, Public | Virtual);
}
OBJRT_REGISTER(ui_test::ClickProbe, "UITests", "ClickProbe")
{
    c.Implements<VantaEngine::EventSystems::IPointerClickHandler>();
    c.Ctor(&ui_test::ClickProbe::ctor);
    c.Method("OnPointerClick", &ui_test::ClickProbe::OnPointerClick, Public | Virtual);
}
OBJRT_REGISTER(ui_test::TestRaycaster, "UITests", "TestRaycaster")
{
    using T = ui_test::TestRaycaster;
    c.Field("m_Targets", &T::m_Targets, Public);
    c.Field("m_Rects", &T::m_Rects, Public);
    c.Field("m_Camera", &T::m_Camera, Public);
    c.Field("m_SortOrderPriority", &T::m_SortOrderPriority, Public);
    c.Ctor(&T::ctor);
}
OBJRT_REGISTER(ui_test::TestPhysics, "UITests", "TestPhysics")
{
    using T = ui_test::TestPhysics;
    c.Field("m_Colliders", &T::m_Colliders, Public);
    c.Field("m_LastMask", &T::m_LastMask, Public);
    c.Ctor(&T::ctor);
}
