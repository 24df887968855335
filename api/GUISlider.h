#pragma once
// The logic of one immediate-mode slider for one GUI event (VantaEngine.SliderHandler):
// hit testing, dragging the thumb, paging through the trough with timed repeats, and
// drawing. The drag that outlives an event is kept per control id in a SliderState.
// Values run from `start` to `end` (either may be the larger); `size` is the thumb's
// extent in value units (0 for a plain slider, the visible part for a scroll bar).
#include "api/GUIStyle.h"
#include "api/values/Geometry.h"
#include "objrt/register.h"

#include <cstdint>

namespace VantaEngine
{
class Event;
enum class EventType : int32_t;

class SliderState : public System::Object
{
    OBJRT_CLASS(SliderState, System::Object)

public:
    float dragStartPos;   // mouse coordinate along the slider at the press, from its edge
    float dragStartValue; // value at the press
    bool isDragging;

    void ctor() { System::Object::ctor(); }
};

// Made afresh for every call; holds the arguments unchanged.
struct SliderHandler
{
    Rect position;
    float currentValue;
    float size;
    float start;
    float end;
    objrt::Ref<GUIStyle> slider;
    objrt::Ref<GUIStyle> thumb;
    bool horiz;
    int32_t id;

    SliderHandler(Rect position, float currentValue, float size, float start, float end,
                  objrt::Ref<GUIStyle> slider, objrt::Ref<GUIStyle> thumb, bool horiz, int32_t id);

    // The new value; the current one unless both styles are set.
    float Handle();

private:
    float OnMouseDown();
    float OnMouseDrag();
    float OnMouseUp();
    float OnRepaint();

    objrt::Ref<Event> CurrentEvent() const;
    EventType CurrentEventType() const;
    bool IsEmptySlider() const { return start == end; }
    bool SupportsPageMovements() const;
    objrt::Ref<SliderState> GetSliderState() const;
    void StartDraggingWithValue(float dragStartValue) const;
    float MousePosition() const;
    float MinValue() const;
    float MaxValue() const;
    float Clamp(float value) const;
    float ClampedCurrentValue() const { return Clamp(currentValue); }
    float ThumbSize() const;
    float ValuesPerPixel() const;
    Rect ThumbRect() const;
    Rect HorizontalThumbRect() const;
    Rect VerticalThumbRect() const;
    Rect ThumbSelectionRect() const;
    float PageUpMovementBound() const;
    int32_t CurrentScrollTroughSide() const;
    float ValueForCurrentMousePosition() const;
    float PageMovementValue() const;
};
} // namespace VantaEngine
