/*
 * Builds on Selectable to give a bar control its value, direction and pointer handling. Direction
 * is the single setting behind both axis and reversal, which the private getters derive on demand,
 * so neither can drift from it. Public value writes go through Set with the callback on. The
 * pointer and move handlers and the four neighbour searches override those of Selectable, which
 * lets the bar decide whether a move shifts the focus or the value.
 */
#pragma once
// VantaEngine.UI.Scrollbar: a selectable holding a value and a handle size, both in
// 0..1, optionally in steps; it places its handle along the track, follows drags, pages
// toward a pointer held on the track once a frame, and steps on moves along its axis.
#include "api/YieldInstructions.h"
#include "api/events/VantaEvent.h"
#include "api/ui/CanvasUpdateRegistry.h"
#include "api/ui/Selectable.h"
#include "objrt/coro.h"

namespace VantaEngine::UI
{
class Scrollbar : public Selectable,
                  public EventSystems::IBeginDragHandler,
                  public EventSystems::IInitializePotentialDragHandler,
                  public EventSystems::IDragHandler,
                  public ICanvasElement
{
    OBJRT_CLASS(Scrollbar, Selectable)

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
    class ScrollEvent : public Events::VantaEventOf<float>
    {
        OBJRT_CLASS(ScrollEvent, Events::VantaEventOf<float>)

    public:
        void ctor() { VantaEventOf<float>::ctor(); }
    };

    objrt::Ref<RectTransform> m_HandleRect;
    Direction m_Direction;
    float m_Value;
    float m_Size;
    int32_t m_NumberOfSteps;
    objrt::Ref<ScrollEvent> m_OnValueChanged;
    objrt::Ref<RectTransform> m_ContainerRect;
    Vector2 m_Offset;
    DrivenRectTransformTracker m_Tracker;
    objrt::Ref<Coroutine> m_PointerDownRepeat;
    // A wrapped bool rather than a native one, matching the managed field layout style of the
    // other Ref members.
    objrt::Bool isPointerDownAndNotDragging;

    void ctor();
    objrt::Ref<RectTransform> get_handleRect() { return m_HandleRect; }
    void set_handleRect(objrt::Ref<RectTransform> value);
    Direction get_direction() { return m_Direction; }
    void set_direction(Direction value);
    float get_value();
    // Notifies listeners; a silent change has to call Set(value, false) directly.
    void set_value(float value) { Set(value, true); }
    float get_size() { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    objrt::Ref<ScrollEvent> get_onValueChanged() { return m_OnValueChanged; }
    // Swaps the whole event object, so listeners added to the former one no longer hear from this
    // bar.
    void set_onValueChanged(objrt::Ref<ScrollEvent> value) { m_OnValueChanged = value; }
    void SetDirection(Direction direction, bool includeRectLayouts);
    // N steps leave N - 1 gaps between 0 and 1: five steps give 1 / 4 = 0.25. A count of 0 or 1
    // means no stepping and yields 0.1, which also keeps the divisor above zero.
    float get_stepSize() { return m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f; }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void Rebuild(CanvasUpdate) override {}
    // The base name is spelled out because an unqualified call would recurse into this override;
    // the same holds for get_transform below.
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    objrt::Ref<Transform> get_transform() override { return Component::get_transform(); }
    void OnBeginDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnInitializePotentialDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnPointerDown(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnPointerUp(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnMove(objrt::Ref<EventSystems::AxisEventData> eventData) override;
    // ValueStepOfMove calls these searches virtually. A null result along the bar's own axis is
    // what turns a move into a value step.
    objrt::Ref<Selectable> FindSelectableOnLeft() override;
    objrt::Ref<Selectable> FindSelectableOnRight() override;
    objrt::Ref<Selectable> FindSelectableOnUp() override;
    objrt::Ref<Selectable> FindSelectableOnDown() override;

    // Stores the value clamped to 0..1 and calls back when the stepped value moved.
    void Set(float input, bool sendCallback);

private:
    Axis get_axis() { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? Axis::Horizontal : Axis::Vertical; }
    // TopToBottom, for example, is Vertical here and reversed, while BottomToTop is Vertical and
    // not reversed.
    bool get_reverseValue() { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }
    void UpdateCachedReferences();
    void UpdateVisuals();
    void UpdateDrag(objrt::Ref<EventSystems::PointerEventData> eventData);
    bool MayDrag(objrt::Ref<EventSystems::PointerEventData> eventData);
    objrt::Coro ClickRepeat(objrt::Ref<EventSystems::PointerEventData> eventData);
};
} // namespace VantaEngine::UI
