/*
 * Keeps a value from 0 to 1 and shows it by placing the anchors of a handle inside its parent.
 * Dragging, holding the pointer beside the handle and arrow moves all end in Set, which clamps,
 * redraws and notifies listeners. The stored value stays unrounded, while get_value snaps it to
 * the steps, and both drawing and callbacks use the snapped one. Handle and container have to be
 * cached by UpdateCachedReferences before anything can be drawn or dragged.
 */
#include "api/ui/Scrollbar.h"

#include "api/Attributes.h"
#include "api/ui/SetPropertyUtility.h"
#include "api/values/Mathf.h"

#include <cmath>

namespace VantaEngine::UI
{
namespace
{
float& ScrollbarAxis(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
} // namespace

void Scrollbar::ctor()
{
    m_Direction = Direction::LeftToRight;
    m_Value = 1.0f;
    m_Size = 0.2f;
    m_OnValueChanged = objrt::New<ScrollEvent>();
    Selectable::ctor();
}

// The container is the new handle's parent, so it has to be looked up again before the anchors are
// placed.
void Scrollbar::set_handleRect(objrt::Ref<RectTransform> value)
{
    if (SetPropertyUtility::SetClass(m_HandleRect, value))
    {
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Scrollbar::set_direction(Direction value)
{
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

// Rounds to the nearest of the evenly spaced steps, both ends included: 5 steps make 4 intervals,
// so 0.3 becomes round(1.2)/4 = 0.25. With one step or fewer the value is continuous, which also
// avoids dividing by zero.
float Scrollbar::get_value()
{
    if (m_NumberOfSteps > 1)
        return std::round(m_Value * static_cast<float>(m_NumberOfSteps - 1)) / static_cast<float>(m_NumberOfSteps - 1);
    return m_Value;
}

void Scrollbar::set_size(float value)
{
    // Clamped before the comparison, so repeated values beyond the range do not redraw.
    if (SetPropertyUtility::SetStruct(m_Size, Mathf::Clamp01(value)))
        UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_NumberOfSteps, value))
    {
        // A new step count can change what get_value returns although m_Value stays the same. With
        // 0.3 stored, switching to 5 steps reads 0.25, and listeners are told. Set may return
        // early, hence the separate redraw.
        Set(m_Value, true);
        UpdateVisuals();
    }
}

// Stores the clamped input unrounded, then compares the earlier stored value with the new stepped
// one. With 5 steps, going from 0.25 to 0.3 still reads 0.25, so nothing is redrawn or sent, yet
// 0.3 is kept.
void Scrollbar::Set(float input, bool sendCallback)
{
    const float old = m_Value;
    // A NaN passes the clamp; it is kept as 0 so that the handle's anchors stay finite.
    m_Value = std::isnan(input) ? 0.0f : Mathf::Clamp01(input);
    if (old == get_value())
        return;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Invoke(get_value());
}

// Changes the direction and, on request, turns the layout with it. The old axis and reversal are
// read beforehand, as they are what the new ones are compared with.
void Scrollbar::SetDirection(Direction direction, bool includeRectLayouts)
{
    const Axis oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(direction);
    if (!includeRectLayouts)
        return;
    objrt::Ref<RectTransform> rect = Component::get_transform().As<RectTransform>();
    if (get_axis() != oldAxis)
        RectTransformUtility::FlipLayoutAxes(rect, true, true);
    // Mirrors along the new axis, so it has to come after the axes have been swapped.
    if (get_reverseValue() != oldReverse)
        RectTransformUtility::FlipLayoutOnAxis(rect, static_cast<int32_t>(get_axis()), true, true);
}

// Caches the handle's parent as the track. No handle or no parent leaves it null, which the
// drawing and drag code take as nothing to work on.
void Scrollbar::UpdateCachedReferences()
{
    objrt::Ref<Transform> parent = m_HandleRect ? m_HandleRect->get_parent() : objrt::Ref<Transform>(nullptr);
    m_ContainerRect = parent ? parent->GetComponent<RectTransform>() : objrt::Ref<RectTransform>(nullptr);
}

// Places the handle by its anchors, as fractions of the container. With a size of 0.2 and a value
// of 0.25 the start is 0.25 * 0.8 = 0.2, giving 0.2 to 0.4; reversed, it is 0.6 to 0.8. The other
// axis stays stretched from 0 to 1.
void Scrollbar::UpdateVisuals()
{
    // Cleared before the early return, so the old handle is no longer marked as driven when there
    // is nothing to place.
    m_Tracker.Clear();
    if (!m_ContainerRect || !m_HandleRect)
        return;
    m_Tracker.Add(this, m_HandleRect, DrivenTransformProperties::Anchors);
    const int32_t axis = static_cast<int32_t>(get_axis());
    Vector2 anchorMin(0.0f, 0.0f), anchorMax(1.0f, 1.0f);
    const float movement = get_value() * (1.0f - m_Size);
    if (get_reverseValue())
    {
        ScrollbarAxis(anchorMin, axis) = 1.0f - movement - m_Size;
        ScrollbarAxis(anchorMax, axis) = 1.0f - movement;
    }
    else
    {
        ScrollbarAxis(anchorMin, axis) = movement;
        ScrollbarAxis(anchorMax, axis) = movement + m_Size;
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    // Comes first because the redraws below need the container. Set brings the stored value into
    // range without telling listeners, and the extra redraw covers the case where it returns
    // early.
    UpdateCachedReferences();
    Set(m_Value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    if (IsActive())
        UpdateVisuals();
}

// The common condition for a press or drag to count: active, interactable and the left button.
bool Scrollbar::MayDrag(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    return IsActive() && IsInteractable() && eventData->get_button() == EventSystems::InputButton::Left;
}

// The flag is cleared before any check, so the paging loop of ClickRepeat ends as soon as a drag
// begins, even one that is refused.
void Scrollbar::OnBeginDrag(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    isPointerDownAndNotDragging = false;
    if (!MayDrag(eventData) || !m_ContainerRect)
        return;
    // Remembers where the handle was gripped, relative to its centre, so it does not jump under
    // the pointer. For a drag that starts off the handle the offset stays zero and the handle
    // centres on the pointer.
    m_Offset = Vector2(0.0f, 0.0f);
    Vector2 local(0.0f, 0.0f);
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->get_position(),
                                                           eventData->get_enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->get_position(),
                                                                 eventData->get_pressEventCamera(), local))
    {
        const Vector2 center = m_HandleRect->get_rect().get_center();
        m_Offset = Vector2(local.x - center.x, local.y - center.y);
    }
}

void Scrollbar::OnDrag(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (MayDrag(eventData) && m_ContainerRect)
        UpdateDrag(eventData);
}

void Scrollbar::OnInitializePotentialDrag(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    // Without the threshold the handle follows from the smallest movement.
    eventData->set_useDragThreshold(false);
}

void Scrollbar::UpdateDrag(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->get_button() != EventSystems::InputButton::Left || !m_ContainerRect)
        return;
    Vector2 local(0.0f, 0.0f);
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(m_ContainerRect, eventData->get_position(),
                                                                  eventData->get_pressEventCamera(), local))
        return;
    const Rect container = m_ContainerRect->get_rect();
    // Despite its name this is the wanted centre of the handle, measured from the container's
    // lower corner.
    const Vector2 handleCorner(local.x - m_Offset.x - container.get_x(), local.y - m_Offset.y - container.get_y());
    const Vector2 handleSize = m_HandleRect->get_rect().get_size();
    const Vector2 sizeDelta = m_HandleRect->get_sizeDelta();
    // Size minus sizeDelta is the length spanned by the anchors alone, so padding on the handle
    // does not shift the result.
    const Vector2 handleCornerPos(handleCorner.x - (handleSize.x - sizeDelta.x) * 0.5f,
                                  handleCorner.y - (handleSize.y - sizeDelta.y) * 0.5f);
    const float parentSize = get_axis() == Axis::Horizontal ? container.get_width() : container.get_height();
    const float remaining = parentSize * (1.0f - m_Size);
    // A handle that fills the track, or a track without length, leaves no room to move and nothing
    // to divide by.
    if (remaining <= 0.0f)
        return;
    switch (m_Direction)
    {
    case Direction::LeftToRight:
        Set(handleCornerPos.x / remaining, true);
        break;
    case Direction::RightToLeft:
        Set(1.0f - handleCornerPos.x / remaining, true);
        break;
    case Direction::BottomToTop:
        Set(handleCornerPos.y / remaining, true);
        break;
    case Direction::TopToBottom:
        Set(1.0f - handleCornerPos.y / remaining, true);
        break;
    }
}

// Pages towards the pointer by one handle size per frame while it is held down beside the handle.
// The position is read on every pass, so paging pauses once the handle lies under the pointer and
// resumes if the pointer leaves it.
objrt::Coro Scrollbar::ClickRepeat(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    while (isPointerDownAndNotDragging)
    {
        Vector2 local(0.0f, 0.0f);
        if (!RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->get_position(),
                                                                eventData->get_enterEventCamera()) &&
            RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->get_position(),
                                                                     eventData->get_pressEventCamera(), local))
        {
            const float axisCoordinate = get_axis() == Axis::Horizontal ? local.x : local.y;
            // The coordinate is relative to the handle, so its sign tells the side. At 0.5 with a
            // size of 0.2, a pointer on the negative side leads to 0.3, or to 0.7 when the
            // direction is reversed.
            if (axisCoordinate < 0.0f)
                Set(get_value() + (get_reverseValue() ? m_Size : -m_Size), true);
            else
                Set(get_value() + (get_reverseValue() ? -m_Size : m_Size), true);
        }
        co_yield objrt::New<WaitForEndOfFrame>();
    }
    if (m_PointerDownRepeat)
        StopCoroutine(m_PointerDownRepeat);
}

void Scrollbar::OnPointerDown(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Must be set before the coroutine starts, because its loop tests the flag first and would end
    // at once.
    isPointerDownAndNotDragging = true;
    m_PointerDownRepeat = StartCoroutine(ClickRepeat(eventData));
}

void Scrollbar::OnPointerUp(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    Selectable::OnPointerUp(eventData);
    // Ends the paging at the loop's next test.
    isPointerDownAndNotDragging = false;
}

// A move along the bar changes the value; any other, or one on an inactive or non-interactable
// bar, has a sign of 0 and goes to the base class as ordinary navigation.
void Scrollbar::OnMove(objrt::Ref<EventSystems::AxisEventData> eventData)
{
    const bool horizontal = get_axis() == Axis::Horizontal;
    const int sign = IsActive() && IsInteractable() ? ValueStepOfMove(eventData->get_moveDir(), horizontal) : 0;
    if (sign == 0)
    {
        Selectable::OnMove(eventData);
        return;
    }
    // The step is negated for reversed directions, so the handle moves the way the arrow points.
    const float step = get_reverseValue() ? -get_stepSize() : get_stepSize();
    Set(get_value() + static_cast<float>(sign) * step, true);
}

// Returns no neighbour when left and right step this bar, so the same key does not also move the
// selection away.
objrt::Ref<Selectable> Scrollbar::FindSelectableOnLeft()
{
    return ArrowsStepAlong(true, get_axis() == Axis::Horizontal) ? nullptr : Selectable::FindSelectableOnLeft();
}

objrt::Ref<Selectable> Scrollbar::FindSelectableOnRight()
{
    return ArrowsStepAlong(true, get_axis() == Axis::Horizontal) ? nullptr : Selectable::FindSelectableOnRight();
}

// The vertical counterpart: passes false for up and down, so a horizontal bar and a vertical one
// can answer differently.
objrt::Ref<Selectable> Scrollbar::FindSelectableOnUp()
{
    return ArrowsStepAlong(false, get_axis() == Axis::Horizontal) ? nullptr : Selectable::FindSelectableOnUp();
}

objrt::Ref<Selectable> Scrollbar::FindSelectableOnDown()
{
    return ArrowsStepAlong(false, get_axis() == Axis::Horizontal) ? nullptr : Selectable::FindSelectableOnDown();
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

// The numbers are what the serialised direction field holds, so they have to stay in line with the
// enum.
OBJRT_REGISTER(VantaEngine::UI::Scrollbar::Direction, "VantaEngine.UI", "Direction")
{
    c.Nested<VantaEngine::UI::Scrollbar>();
    c.Enum({{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
}
OBJRT_REGISTER(VantaEngine::UI::Scrollbar::Axis, "VantaEngine.UI", "Axis")
{
    c.Nested<VantaEngine::UI::Scrollbar>();
    c.Enum({{"Horizontal", 0}, {"Vertical", 1}});
}
OBJRT_REGISTER(VantaEngine::UI::Scrollbar::ScrollEvent, "VantaEngine.UI", "ScrollEvent")
{
    c.Nested<VantaEngine::UI::Scrollbar>();
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(VantaEngine::UI::Scrollbar, "VantaEngine.UI", "Scrollbar")
{
    using T = VantaEngine::UI::Scrollbar;
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::RectTransform>()); });
    c.Implements<VantaEngine::EventSystems::IBeginDragHandler>();
    c.Implements<VantaEngine::EventSystems::IInitializePotentialDragHandler>();
    c.Implements<VantaEngine::EventSystems::IDragHandler>();
    c.Implements<VantaEngine::UI::ICanvasElement>();
    c.Field("m_HandleRect", &T::m_HandleRect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Direction", &T::m_Direction, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Value", &T::m_Value, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Size", &T::m_Size, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_NumberOfSteps", &T::m_NumberOfSteps, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_OnValueChanged", &T::m_OnValueChanged, Private);
    c.Attr<VantaEngine::SerializeField>();
    // Working state, not serialised: the container is looked up again on enable, and the rest
    // belongs to a press or drag in progress.
    c.Field("m_ContainerRect", &T::m_ContainerRect, Private | NotSerialized);
    c.Field("m_Offset", &T::m_Offset, Private | NotSerialized);
    c.Field("m_PointerDownRepeat", &T::m_PointerDownRepeat, Private | NotSerialized);
    c.Field("isPointerDownAndNotDragging", &T::isPointerDownAndNotDragging, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("handleRect", &T::get_handleRect, &T::set_handleRect, Public);
    c.Property("direction", &T::get_direction, &T::set_direction, Public);
    c.Property("value", &T::get_value, &T::set_value, Public);
    c.Property("size", &T::get_size, &T::set_size, Public);
    c.Property("numberOfSteps", &T::get_numberOfSteps, &T::set_numberOfSteps, Public);
    c.Property("onValueChanged", &T::get_onValueChanged, &T::set_onValueChanged, Public);
    c.Method("SetDirection", &T::SetDirection, Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("OnRectTransformDimensionsChange", &T::OnRectTransformDimensionsChange, Family | Virtual);
    c.Method("Rebuild", &T::Rebuild, Public | Virtual);
    c.Method("IsDestroyed", &T::IsDestroyed, Public | Virtual);
    c.Method("OnBeginDrag", &T::OnBeginDrag, Public | Virtual);
    c.Method("OnDrag", &T::OnDrag, Public | Virtual);
    c.Method("OnInitializePotentialDrag", &T::OnInitializePotentialDrag, Public | Virtual);
    c.Method("OnPointerDown", &T::OnPointerDown, Public | Virtual);
    c.Method("OnPointerUp", &T::OnPointerUp, Public | Virtual);
    c.Method("OnMove", &T::OnMove, Public | Virtual);
    c.Method("FindSelectableOnLeft", &T::FindSelectableOnLeft, Public | Virtual);
    c.Method("FindSelectableOnRight", &T::FindSelectableOnRight, Public | Virtual);
    c.Method("FindSelectableOnUp", &T::FindSelectableOnUp, Public | Virtual);
    c.Method("FindSelectableOnDown", &T::FindSelectableOnDown, Public | Virtual);
    // The cast names the exact signature to register, which would be needed to choose among
    // overloads of Set.
    c.Method("Set", static_cast<void (T::*)(float, bool)>(&T::Set), Public);
}
