/*
 * Keeps a value within a range and shows it by moving the anchors of a fill and a handle rectangle
 * inside their parents. Drags, arrow moves and changes to the limits all end in the two-argument
 * Set, which limits and stores the value, redraws, and calls the listeners if asked. Drawing and
 * dragging rely on the parent rectangles found by UpdateCachedReferences, so that method has to
 * run before UpdateVisuals whenever a rectangle is replaced. Drags and drawing work with a
 * normalised value from 0 to 1, mirrored when the direction is reversed.
 */
#include "api/ui/Slider.h"

#include "api/Attributes.h"
#include "api/ui/SetPropertyUtility.h"
#include "api/values/Mathf.h"

#include <cmath>

namespace VantaEngine::UI
{
namespace
{
// Returns a reference so that callers can assign to the chosen component as well as read it. Axis
// 0 is x; any other number gives y.
float& Component2(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
} // namespace

void Slider::ctor()
{
    // The fields are filled before the base constructor runs, so whatever it calls already finds a
    // valid range. A new slider starts full: value 1 in the range 0 to 1.
    m_Direction = Direction::LeftToRight;
    m_MinValue = 0.0f;
    m_MaxValue = 1.0f;
    m_Value = 1.0f;
    // Set invokes the event without testing for none, so it has to exist before the first change
    // of value.
    m_OnValueChanged = objrt::New<SliderEvent>();
    Selectable::ctor();
}

void Slider::set_fillRect(objrt::Ref<RectTransform> value)
{
    if (SetPropertyUtility::SetClass(m_FillRect, value))
    {
        // The parents are looked up first because UpdateVisuals draws only where a container is
        // cached. With a new value of none the container is cleared, and the redraw skips the
        // fill.
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Slider::set_handleRect(objrt::Ref<RectTransform> value)
{
    if (SetPropertyUtility::SetClass(m_HandleRect, value))
    {
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Slider::set_direction(Direction value)
{
    // The value stays as it is; only the anchors that express it change, so no callback is sent.
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

void Slider::set_minValue(float value)
{
    if (SetPropertyUtility::SetStruct(m_MinValue, value))
    {
        // Pulls the value into the new range: with a value of 0.2, raising the minimum to 0.5
        // stores 0.5 and tells the listeners.
        Set(m_Value, true);
        UpdateVisuals();
    }
}

void Slider::set_maxValue(float value)
{
    if (SetPropertyUtility::SetStruct(m_MaxValue, value))
    {
        Set(m_Value, true);
        // Needed even after Set, which returns early when the value itself is unchanged. With 5 in
        // a range of 0 to 10, raising the maximum to 20 keeps 5 but moves the handle from 0.5 to
        // 0.25.
        UpdateVisuals();
    }
}

void Slider::set_wholeNumbers(bool value)
{
    bool current = m_WholeNumbers;
    // SetStruct writes to the local copy, so the field itself has to be assigned afterwards, and
    // before Set, which reads it to decide on rounding.
    if (SetPropertyUtility::SetStruct(current, value))
    {
        m_WholeNumbers = current;
        Set(m_Value, true);
        UpdateVisuals();
    }
}

// Rounds on reading too, since the stored field can hold a fraction that has not yet passed
// through Set. Halves go away from zero: 2.5 reads as 3.
float Slider::get_value() { return m_WholeNumbers ? std::round(m_Value) : m_Value; }

float Slider::get_normalizedValue()
{
    // With equal limits the division below would be by zero, so an empty range reads as 0.
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::Clamp01((get_value() - m_MinValue) / (m_MaxValue - m_MinValue));
}

// With limits 10 and 20, an input of 0.25 gives 12.5. With whole numbers on, Set makes that 13,
// and the normalised value then reads back as 0.3.
void Slider::set_normalizedValue(float value) { Set(m_MinValue + (m_MaxValue - m_MinValue) * Mathf::Clamp01(value), true); }

void Slider::Set(float input, bool sendCallback)
{
    // A NaN passes the clamp; it is kept as the minimum so that the anchors stay finite.
    float v = std::isnan(input) ? m_MinValue : Mathf::Clamp(input, m_MinValue, m_MaxValue);
    if (m_WholeNumbers)
        v = std::round(v);
    // An unchanged value causes neither a redraw nor a callback. This also stops a listener that
    // sets the same value again from looping.
    if (m_Value == v)
        return;
    // Stored and drawn before the callback, so a listener that reads the slider sees the new value
    // and the matching visuals.
    m_Value = v;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Invoke(v);
}

void Slider::SetDirection(Direction direction, bool includeRectLayouts)
{
    // Both are read before set_direction overwrites the field they are compared against below.
    const Axis oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(direction);
    if (!includeRectLayouts)
        return;
    objrt::Ref<RectTransform> rect = Component::get_transform().As<RectTransform>();
    // A new axis swaps the layout's axes; a changed reversal mirrors it. Both can happen in one
    // call, and the swap comes first, so the mirroring works along the new axis.
    if (get_axis() != oldAxis)
        RectTransformUtility::FlipLayoutAxes(rect, true, true);
    if (get_reverseValue() != oldReverse)
        RectTransformUtility::FlipLayoutOnAxis(rect, static_cast<int32_t>(get_axis()), true, true);
}

void Slider::UpdateCachedReferences()
{
    if (m_FillRect)
    {
        m_FillTransform = m_FillRect;
        m_FillImage = m_FillRect->GetComponent<Image>();
        // Anchors are fractions of the parent's rectangle, which makes the parent the area that
        // the fill moves in and that a drag is measured against.
        if (objrt::Ref<Transform> parent = m_FillTransform->get_parent())
            m_FillContainerRect = parent->GetComponent<RectTransform>();
    }
    else
    {
        // Clearing the container is what switches the fill off for UpdateDrag, which tests nothing
        // else.
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (m_HandleRect)
    {
        m_HandleTransform = m_HandleRect;
        if (objrt::Ref<Transform> parent = m_HandleTransform->get_parent())
            m_HandleContainerRect = parent->GetComponent<RectTransform>();
    }
    else
        m_HandleContainerRect = nullptr;
}

void Slider::UpdateVisuals()
{
    // The tracker is rebuilt on every call, so a rectangle that the slider no longer uses is not
    // kept in it.
    m_Tracker.Clear();
    const int32_t axis = static_cast<int32_t>(get_axis());
    if (m_FillContainerRect && m_FillRect)
    {
        m_Tracker.Add(this, m_FillRect, DrivenTransformProperties::Anchors);
        Vector2 anchorMin(0.0f, 0.0f), anchorMax(1.0f, 1.0f);
        // A filled image shows the value through its fill amount, so its anchors stay at 0 and 1
        // and it spans the whole container. Other fills are resized: at 0.25 a forward fill runs
        // from 0 to 0.25, a reversed one from 0.75 to 1.
        if (m_FillImage && m_FillImage->get_type() == Image::Type::Filled)
            m_FillImage->set_fillAmount(get_normalizedValue());
        else if (get_reverseValue())
            Component2(anchorMin, axis) = 1.0f - get_normalizedValue();
        else
            Component2(anchorMax, axis) = get_normalizedValue();
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (m_HandleContainerRect && m_HandleRect)
    {
        m_Tracker.Add(this, m_HandleRect, DrivenTransformProperties::Anchors);
        Vector2 anchorMin(0.0f, 0.0f), anchorMax(1.0f, 1.0f);
        // Both anchors get the same position along the axis, so the handle moves without
        // stretching that way, while across the axis it spans its container. At 0.25 a reversed
        // slider puts it at 0.75.
        const float at = get_reverseValue() ? 1.0f - get_normalizedValue() : get_normalizedValue();
        Component2(anchorMin, axis) = at;
        Component2(anchorMax, axis) = at;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    // The loaded value may lie outside the limits, so it is corrected here, silently because
    // enabling is no user change.
    Set(m_Value, false);
    // Set draws nothing when the value was already valid, so the first drawing has to be asked for
    // separately.
    UpdateVisuals();
}

void Slider::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    // Drawing while inactive would put the rectangles back into the tracker after OnDisable
    // cleared it.
    if (IsActive())
        UpdateVisuals();
}

bool Slider::MayDrag(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    // Checked on every drag event as well as on the press, so a slider that becomes
    // non-interactable in mid-drag stops following the pointer.
    return IsActive() && IsInteractable() && eventData->get_button() == EventSystems::InputButton::Left;
}

void Slider::UpdateDrag(objrt::Ref<EventSystems::PointerEventData> eventData, objrt::Ref<Camera> cam)
{
    // The handle's container is preferred, as the pointer should match the handle; a slider with
    // only a fill uses the fill's container.
    objrt::Ref<RectTransform> clickRect = m_HandleContainerRect ? m_HandleContainerRect : m_FillContainerRect;
    if (!clickRect)
        return;
    const int32_t axis = static_cast<int32_t>(get_axis());
    Vector2 size = clickRect->get_rect().get_size();
    // Guards the division below: a container without extent along the axis has no position to
    // measure.
    if (Component2(size, axis) <= 0.0f)
        return;
    Vector2 local(0.0f, 0.0f);
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData->get_position(), cam, local))
        return;
    const Vector2 position = clickRect->get_rect().get_position();
    // Subtracting the rectangle's corner makes the distance start at 0, and subtracting m_Offset
    // keeps the grabbed point of the handle under the pointer. With a width of 200, a corner at
    // -100, a local x of 0 and an offset of 10, the result is 90 / 200 = 0.45, or 0.55 when
    // reversed.
    Vector2 offsetLocal(local.x - position.x - m_Offset.x, local.y - position.y - m_Offset.y);
    const float val = Mathf::Clamp01(Component2(offsetLocal, axis) / Component2(size, axis));
    set_normalizedValue(get_reverseValue() ? 1.0f - val : val);
}

void Slider::OnPointerDown(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Drops the offset of an earlier drag, which would otherwise shift a press beside the handle.
    m_Offset = Vector2(0.0f, 0.0f);
    // A press on the handle only records where it was grabbed, so the value does not jump; a press
    // elsewhere moves the value there at once.
    if (m_HandleContainerRect &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->get_position(),
                                                           eventData->get_enterEventCamera()))
    {
        Vector2 local(0.0f, 0.0f);
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->get_position(),
                                                                     eventData->get_pressEventCamera(), local))
            m_Offset = local;
    }
    else
        UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnDrag(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnInitializePotentialDrag(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    // Without the threshold the slider follows even the smallest pointer movement.
    eventData->set_useDragThreshold(false);
}

void Slider::OnMove(objrt::Ref<EventSystems::AxisEventData> eventData)
{
    const bool horizontal = get_axis() == Axis::Horizontal;
    // A slider that is inactive or not interactable gets 0, so the move goes to the base class and
    // can still leave the control.
    const int sign = IsActive() && IsInteractable() ? ValueStepOfMove(eventData->get_moveDir(), horizontal) : 0;
    if (sign == 0)
    {
        Selectable::OnMove(eventData);
        return;
    }
    // On a reversed slider the same arrow works the other way: with a step of 0.1, a sign of +1
    // takes 0.5 to 0.4, so the handle still moves with the arrow. Set stops the value at the
    // limits.
    const float step = get_reverseValue() ? -get_stepSize() : get_stepSize();
    Set(get_value() + static_cast<float>(sign) * step, true);
}

objrt::Ref<Selectable> Slider::FindSelectableOnLeft()
{
    // Under automatic navigation a horizontal slider finds nothing to its left, which leaves the
    // arrow free to change the value; a vertical one searches as usual.
    return ArrowsStepAlong(true, get_axis() == Axis::Horizontal) ? nullptr : Selectable::FindSelectableOnLeft();
}

objrt::Ref<Selectable> Slider::FindSelectableOnRight()
{
    return ArrowsStepAlong(true, get_axis() == Axis::Horizontal) ? nullptr : Selectable::FindSelectableOnRight();
}

objrt::Ref<Selectable> Slider::FindSelectableOnUp()
{
    // The first argument is false for a vertical move, so here it is the vertical slider that
    // answers none.
    return ArrowsStepAlong(false, get_axis() == Axis::Horizontal) ? nullptr : Selectable::FindSelectableOnUp();
}

objrt::Ref<Selectable> Slider::FindSelectableOnDown()
{
    return ArrowsStepAlong(false, get_axis() == Axis::Horizontal) ? nullptr : Selectable::FindSelectableOnDown();
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UI::Slider::Direction, "VantaEngine.UI", "Direction")
{
    c.Nested<VantaEngine::UI::Slider>();
    c.Enum({{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
}
OBJRT_REGISTER(VantaEngine::UI::Slider::Axis, "VantaEngine.UI", "Axis")
{
    c.Nested<VantaEngine::UI::Slider>();
    // These numbers also serve as the component index in Component2 and as the axis passed to
    // FlipLayoutOnAxis, so they have to stay 0 and 1.
    c.Enum({{"Horizontal", 0}, {"Vertical", 1}});
}
OBJRT_REGISTER(VantaEngine::UI::Slider::SliderEvent, "VantaEngine.UI", "SliderEvent")
{
    c.Nested<VantaEngine::UI::Slider>();
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(VantaEngine::UI::Slider, "VantaEngine.UI", "Slider")
{
    using T = VantaEngine::UI::Slider;
    // SetDirection treats the slider's own transform as a RectTransform, which this requirement
    // provides for.
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::RectTransform>()); });
    c.Implements<VantaEngine::EventSystems::IInitializePotentialDragHandler>();
    c.Implements<VantaEngine::EventSystems::IDragHandler>();
    c.Implements<VantaEngine::UI::ICanvasElement>();
    c.Field("m_FillRect", &T::m_FillRect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_HandleRect", &T::m_HandleRect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Direction", &T::m_Direction, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_MinValue", &T::m_MinValue, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_MaxValue", &T::m_MaxValue, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_WholeNumbers", &T::m_WholeNumbers, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Value", &T::m_Value, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_OnValueChanged", &T::m_OnValueChanged, Private);
    c.Attr<VantaEngine::SerializeField>();
    // The cached references are left out of serialization because OnEnable finds them again from
    // the two stored rectangles; m_Offset matters only during a drag.
    c.Field("m_FillImage", &T::m_FillImage, Private | NotSerialized);
    c.Field("m_FillTransform", &T::m_FillTransform, Private | NotSerialized);
    c.Field("m_FillContainerRect", &T::m_FillContainerRect, Private | NotSerialized);
    c.Field("m_HandleTransform", &T::m_HandleTransform, Private | NotSerialized);
    c.Field("m_HandleContainerRect", &T::m_HandleContainerRect, Private | NotSerialized);
    c.Field("m_Offset", &T::m_Offset, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("fillRect", &T::get_fillRect, &T::set_fillRect, Public);
    c.Property("handleRect", &T::get_handleRect, &T::set_handleRect, Public);
    c.Property("direction", &T::get_direction, &T::set_direction, Public);
    c.Property("minValue", &T::get_minValue, &T::set_minValue, Public);
    c.Property("maxValue", &T::get_maxValue, &T::set_maxValue, Public);
    c.Property("wholeNumbers", &T::get_wholeNumbers, &T::set_wholeNumbers, Public);
    c.Property("value", &T::get_value, &T::set_value, Public);
    c.Property("normalizedValue", &T::get_normalizedValue, &T::set_normalizedValue, Public);
    // Set is overloaded, so the cast is needed to name one version; the one registered takes just
    // the value.
    c.Method("Set", static_cast<void (T::*)(float)>(&T::Set), Public);
    c.Property("onValueChanged", &T::get_onValueChanged, &T::set_onValueChanged, Public);
    c.Method("SetDirection", &T::SetDirection, Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("OnRectTransformDimensionsChange", &T::OnRectTransformDimensionsChange, Family | Virtual);
    c.Method("Rebuild", &T::Rebuild, Public | Virtual);
    c.Method("IsDestroyed", &T::IsDestroyed, Public | Virtual);
    c.Method("OnPointerDown", &T::OnPointerDown, Public | Virtual);
    c.Method("OnDrag", &T::OnDrag, Public | Virtual);
    c.Method("OnInitializePotentialDrag", &T::OnInitializePotentialDrag, Public | Virtual);
    c.Method("OnMove", &T::OnMove, Public | Virtual);
    c.Method("FindSelectableOnLeft", &T::FindSelectableOnLeft, Public | Virtual);
    c.Method("FindSelectableOnRight", &T::FindSelectableOnRight, Public | Virtual);
    c.Method("FindSelectableOnUp", &T::FindSelectableOnUp, Public | Virtual);
    c.Method("FindSelectableOnDown", &T::FindSelectableOnDown, Public | Virtual);
}
