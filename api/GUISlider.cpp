/*
 * Turns one GUI event into a slider's new value. Handle picks a branch by the event type seen by
 * this control: a press takes the hot control and starts either a drag or paging, drag events move
 * the value, a repaint draws and repeats paging, and a release gives the hot control up. What must
 * last between events lives outside the handler: the drag in a SliderState found by id, and the
 * trough side and next step time in GUI. The geometry helpers convert between values and pixels
 * along the slider's axis.
 */
#include "api/GUISlider.h"

#include "api/Attributes.h"
#include "api/GUI.h"
#include "objrt/exceptions.h"
#include "objrt/type.h"

#include <algorithm>

namespace VantaEngine
{
using objrt::Ref;

SliderHandler::SliderHandler(Rect position_, float currentValue_, float size_, float start_, float end_,
                             Ref<GUIStyle> slider_, Ref<GUIStyle> thumb_, bool horiz_, int32_t id_)
    : position(position_), currentValue(currentValue_), size(size_), start(start_), end(end_), slider(slider_),
      thumb(thumb_), horiz(horiz_), id(id_)
{
}

float SliderHandler::Handle()
{
    if (!slider || !thumb)
        return currentValue;
    switch (CurrentEventType())
    {
    case EventType::MouseDown:
        return OnMouseDown();
    case EventType::MouseDrag:
        return OnMouseDrag();
    case EventType::MouseUp:
        return OnMouseUp();
    case EventType::Repaint:
        return OnRepaint();
    default:
        return currentValue;
    }
}

float SliderHandler::OnMouseDown()
{
    Ref<Event> current = CurrentEvent();
    if (!position.Contains(current->get_mousePosition()) || IsEmptySlider())
        return currentValue;
    // Side 0 marks a press that does not page. OnRepaint relies on it to keep the hot control
    // while a dragged thumb lies under the mouse.
    GUI::set_scrollTroughSide(0);
    GUIUtility::set_hotControl(id);
    current->Use();
    if (ThumbSelectionRect().Contains(current->get_mousePosition()))
    {
        // Grabbing the thumb changes no value, so the current one is returned as it came and GUI's
        // changed flag is not set.
        StartDraggingWithValue(ClampedCurrentValue());
        return currentValue;
    }
    GUI::set_changed(true);
    if (SupportsPageMovements())
    {
        // Clearing the flag makes OnMouseDrag ignore mouse moves while the trough is held;
        // OnRepaint does the repeating, first after 250 ms and then every 30 ms or more.
        GetSliderState()->isDragging = false;
        GUI::set_nextScrollStepTime(SystemClock::get_now().AddMilliseconds(250.0));
        GUI::set_scrollTroughSide(CurrentScrollTroughSide());
        return PageMovementValue();
    }
    // A plain slider: the thumb's centre jumps under the mouse and the drag goes on from there.
    const float value = ValueForCurrentMousePosition();
    // The drag starts from the unclamped value, so after a press beyond the range the value moves
    // only once the mouse's own value is back in it.
    StartDraggingWithValue(value);
    return Clamp(value);
}

float SliderHandler::OnMouseDrag()
{
    if (GUIUtility::get_hotControl() != id)
        return currentValue;
    Ref<SliderState> state = GetSliderState();
    if (!state->isDragging)
        return currentValue;
    GUI::set_changed(true);
    CurrentEvent()->Use();
    // At 2 pixels per value unit, a move of 30 pixels from the press adds 15 to the value held at
    // the press. Working from the press rather than the last event keeps rounding from adding up.
    return Clamp(state->dragStartValue + (MousePosition() - state->dragStartPos) / ValuesPerPixel());
}

// Releases the hot control but leaves isDragging set; OnMouseDrag tests the hot control first, so
// the old flag has no effect.
float SliderHandler::OnMouseUp()
{
    if (GUIUtility::get_hotControl() == id)
    {
        CurrentEvent()->Use();
        GUIUtility::set_hotControl(0);
    }
    return currentValue;
}

float SliderHandler::OnRepaint()
{
    slider->Draw(position, GUIContent::S().none, id);
    thumb->Draw(ThumbRect(), GUIContent::S().none, id);
    const Vector2 mouse = CurrentEvent()->get_mousePosition();
    if (GUIUtility::get_hotControl() != id || !position.Contains(mouse) || IsEmptySlider())
        return currentValue;
    if (ThumbRect().Contains(mouse))
    {
        // Paging stops once the thumb has reached the mouse.
        if (GUI::get_scrollTroughSide() != 0)
            GUIUtility::set_hotControl(0);
        return currentValue;
    }
    GUI::InternalRepaintEditorWindow();
    const System::DateTime now = SystemClock::get_now();
    // A step needs its time to have come and the mouse to be on the side where the press began, so
    // paging does not turn back. During a drag the stored side is 0, which matches neither 1 nor
    // -1.
    if (now < GUI::get_nextScrollStepTime() || CurrentScrollTroughSide() != GUI::get_scrollTroughSide())
        return currentValue;
    GUI::set_nextScrollStepTime(now.AddMilliseconds(30.0));
    if (SupportsPageMovements())
    {
        GetSliderState()->isDragging = false;
        GUI::set_changed(true);
        return PageMovementValue();
    }
    return ClampedCurrentValue();
}

Ref<Event> SliderHandler::CurrentEvent() const
{
    Ref<Event> current = Event::get_current();
    if (!current)
        objrt::ThrowNullReference();
    return current;
}

EventType SliderHandler::CurrentEventType() const
{
    return CurrentEvent()->GetTypeForControl(id);
}

bool SliderHandler::SupportsPageMovements() const
{
    return size != 0.0f && GUI::get_usePageScrollbars();
}

Ref<SliderState> SliderHandler::GetSliderState() const
{
    return GUIUtility::GetStateObject(objrt::TypeOf<SliderState>(), id).Cast<SliderState>();
}

void SliderHandler::StartDraggingWithValue(float dragStartValue) const
{
    Ref<SliderState> state = GetSliderState();
    state->dragStartPos = MousePosition();
    state->dragStartValue = dragStartValue;
    state->isDragging = true;
}

float SliderHandler::MousePosition() const
{
    const Vector2 mouse = CurrentEvent()->get_mousePosition();
    return horiz ? mouse.x - position.m_XMin : mouse.y - position.m_YMin;
}

float SliderHandler::MinValue() const
{
    return std::min(start, end);
}

// The value marks the near end of the visible part, so the top of the range lies one size lower: 0
// to 100 with size 20 gives 80.
float SliderHandler::MaxValue() const
{
    return std::max(start, end) - size;
}

float SliderHandler::Clamp(float value) const
{
    const float lo = MinValue(), hi = MaxValue();
    if (value < lo)
        return lo;
    return std::min(value, hi);
}

float SliderHandler::ThumbSize() const
{
    if (horiz)
        return thumb->get_fixedWidth() != 0.0f ? thumb->get_fixedWidth()
                                               : static_cast<float>(thumb->get_padding()->get_horizontal());
    return thumb->get_fixedHeight() != 0.0f ? thumb->get_fixedHeight()
                                            : static_cast<float>(thumb->get_padding()->get_vertical());
}

// Despite its name this gives pixels per value unit: a width of 120, less padding 10 and thumb 10,
// over a range of 50 gives 2. It is negative when start is larger than end.
float SliderHandler::ValuesPerPixel() const
{
    if (horiz)
        return (position.m_Width - static_cast<float>(slider->get_padding()->get_horizontal()) - ThumbSize()) /
               (end - start);
    return (position.m_Height - static_cast<float>(slider->get_padding()->get_vertical()) - ThumbSize()) /
           (end - start);
}

Rect SliderHandler::ThumbRect() const
{
    return horiz ? HorizontalThumbRect() : VerticalThumbRect();
}

Rect SliderHandler::HorizontalThumbRect() const
{
    const float p = ValuesPerPixel(), v = ClampedCurrentValue();
    Ref<RectOffset> pad = slider->get_padding();
    const float y = position.m_YMin + static_cast<float>(pad->get_top());
    const float height = position.m_Height - static_cast<float>(pad->get_vertical());
    if (start < end)
        return Rect((v - start) * p + position.m_XMin + static_cast<float>(pad->get_left()), y,
                    size * p + ThumbSize(), height);
    // On a reversed slider p is negative, so the thumb's left edge belongs to v + size. With start
    // 100, end 0, size 20 and v 80 the offset is 0, and -p keeps the width positive.
    return Rect((v + size - start) * p + position.m_XMin + static_cast<float>(pad->get_left()), y,
                size * -p + ThumbSize(), height);
}

Rect SliderHandler::VerticalThumbRect() const
{
    const float p = ValuesPerPixel(), v = ClampedCurrentValue();
    Ref<RectOffset> pad = slider->get_padding();
    const float x = position.m_XMin + static_cast<float>(pad->get_left());
    const float width = position.m_Width - static_cast<float>(pad->get_horizontal());
    if (start < end)
        return Rect(x, (v - start) * p + position.m_YMin + static_cast<float>(pad->get_top()), width,
                    size * p + ThumbSize());
    return Rect(x, (v + size - start) * p + position.m_YMin + static_cast<float>(pad->get_top()), width,
                size * -p + ThumbSize());
}

// Widens a thin thumb to 12 pixels about its centre for hit testing: one 4 wide starts 4 pixels
// earlier. The drawn rectangle is not affected.
Rect SliderHandler::ThumbSelectionRect() const
{
    Rect r = ThumbRect();
    constexpr float kMinimum = 12.0f;
    if (r.m_Width < kMinimum)
    {
        r.m_XMin -= (kMinimum - r.m_Width) / 2.0f;
        r.m_Width = kMinimum;
    }
    if (r.m_Height < kMinimum)
    {
        r.m_YMin -= (kMinimum - r.m_Height) / 2.0f;
        r.m_Height = kMinimum;
    }
    return r;
}

float SliderHandler::PageUpMovementBound() const
{
    const Rect r = ThumbRect();
    return horiz ? r.get_xMax() - position.m_XMin : r.get_yMax() - position.m_YMin;
}

int32_t SliderHandler::CurrentScrollTroughSide() const
{
    const Vector2 mouse = CurrentEvent()->get_mousePosition();
    const Rect r = ThumbRect();
    const float along = horiz ? mouse.x : mouse.y;
    return along > (horiz ? r.m_XMin : r.m_YMin) ? 1 : -1;
}

float SliderHandler::ValueForCurrentMousePosition() const
{
    const Rect r = ThumbRect();
    const float half = (horiz ? r.m_Width : r.m_Height) * 0.5f;
    // For size 0, start 0, a thumb 10 wide and 2 pixels per unit, a mouse at 45 gives (45 - 5) / 2
    // = 20.
    return (MousePosition() - half) / ValuesPerPixel() + start - size * 0.5f;
}

float SliderHandler::PageMovementValue() const
{
    const float direction = start > end ? -1.0f : 1.0f;
    // A page is nine tenths of the visible size, so some of the old view stays in sight: size 10
    // at value 20 pages to 29, or to 11 if start is larger than end.
    const float step = size * direction * 0.9f;
    const float value = MousePosition() > PageUpMovementBound() ? currentValue + step : currentValue - step;
    return Clamp(value);
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::SliderState, "VantaEngine", "SliderState")
{
    using T = VantaEngine::SliderState;
    c.Field("dragStartPos", &T::dragStartPos, Public);
    c.Field("dragStartValue", &T::dragStartValue, Public);
    c.Field("isDragging", &T::isDragging, Public);
    c.Ctor(&T::ctor);
}
