/*
 * Declares a selectable control around one float value. Both set_value and the public Set funnel
 * into the private two-argument Set with the callback flag on, so outside callers share a single
 * entry point. Direction is the only orientation stored; the axis, the reversal and the step size
 * are worked out from the fields at each call, so there is no second copy to keep in step.
 */
#pragma once
// VantaEngine.UI.Slider: a selectable holding a value between a minimum and a maximum,
// shown by the anchors of a fill rect (or a filled image's amount) and a handle; it
// follows the pointer while pressed or dragged and steps on moves along its axis.
#include "api/events/VantaEvent.h"
#include "api/ui/CanvasUpdateRegistry.h"
#include "api/ui/Selectable.h"

namespace VantaEngine::UI
{
class Slider : public Selectable,
               public EventSystems::IInitializePotentialDragHandler,
               public EventSystems::IDragHandler,
               public ICanvasElement
{
    OBJRT_CLASS(Slider, Selectable)

public:
    enum class Direction : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    // Gives the one-float event a runtime class of its own, which m_OnValueChanged then uses as
    // its type.
    class SliderEvent : public Events::VantaEventOf<float>
    {
        OBJRT_CLASS(SliderEvent, Events::VantaEventOf<float>)

    public:
        void ctor() { VantaEventOf<float>::ctor(); }
    };

    objrt::Ref<RectTransform> m_FillRect;
    objrt::Ref<RectTransform> m_HandleRect;
    // Holds axis and sense in one value: RightToLeft reads as Horizontal and reversed, BottomToTop
    // as Vertical and not reversed.
    Direction m_Direction;
    float m_MinValue;
    float m_MaxValue;
    objrt::Bool m_WholeNumbers;
    float m_Value;
    objrt::Ref<SliderEvent> m_OnValueChanged;
    objrt::Ref<Image> m_FillImage;
    objrt::Ref<Transform> m_FillTransform;
    objrt::Ref<RectTransform> m_FillContainerRect;
    objrt::Ref<Transform> m_HandleTransform;
    objrt::Ref<RectTransform> m_HandleContainerRect;
    Vector2 m_Offset;
    DrivenRectTransformTracker m_Tracker;

    void ctor();
    objrt::Ref<RectTransform> get_fillRect() { return m_FillRect; }
    void set_fillRect(objrt::Ref<RectTransform> value);
    objrt::Ref<RectTransform> get_handleRect() { return m_HandleRect; }
    void set_handleRect(objrt::Ref<RectTransform> value);
    Direction get_direction() { return m_Direction; }
    void set_direction(Direction value);
    float get_minValue() { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    float get_value();
    void set_value(float value) { Set(value, true); }
    float get_normalizedValue();
    void set_normalizedValue(float value);
    objrt::Ref<SliderEvent> get_onValueChanged() { return m_OnValueChanged; }
    // Swaps the whole event object, so listeners added to the former one are not carried over.
    void set_onValueChanged(objrt::Ref<SliderEvent> value) { m_OnValueChanged = value; }
    // Same effect as set_value. The overload that can leave the callback out is private, so
    // callers of the class cannot ask for that.
    void Set(float value) { Set(value, true); }
    void SetDirection(Direction direction, bool includeRectLayouts);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    // Does nothing at any canvas update stage; it is here to satisfy ICanvasElement.
    void Rebuild(CanvasUpdate) override {}
    // This and get_transform forward to the inherited implementations, so the slider gives the
    // same answer whether it is reached as a canvas element or as a component.
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    objrt::Ref<Transform> get_transform() override { return Component::get_transform(); }
    void OnPointerDown(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnInitializePotentialDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnMove(objrt::Ref<EventSystems::AxisEventData> eventData) override;
    objrt::Ref<Selectable> FindSelectableOnLeft() override;
    objrt::Ref<Selectable> FindSelectableOnRight() override;
    objrt::Ref<Selectable> FindSelectableOnUp() override;
    objrt::Ref<Selectable> FindSelectableOnDown() override;

private:
    // Whole numbers step by 1 whatever the range is; otherwise a step is a tenth of the range, so
    // 0 to 5 gives 0.5. Equal limits give a step of 0.
    float get_stepSize() { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }
    Axis get_axis() { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? Axis::Horizontal : Axis::Vertical; }
    // True for the two directions that run against the axis, RightToLeft along x and TopToBottom
    // along y. A new Direction value would have to be placed both here and in get_axis, which
    // treats whatever is not horizontal as vertical.
    bool get_reverseValue() { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }
    void Set(float input, bool sendCallback);
    void UpdateCachedReferences();
    void UpdateVisuals();
    void UpdateDrag(objrt::Ref<EventSystems::PointerEventData> eventData, objrt::Ref<Camera> cam);
    bool MayDrag(objrt::Ref<EventSystems::PointerEventData> eventData);
};
} // namespace VantaEngine::UI
