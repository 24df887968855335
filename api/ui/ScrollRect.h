/*
 * Holds a scroll view's settings, its scroll bar links and the state it carries from frame to
 * frame. Input handlers, bar callbacks and the normalised setters move m_Content, while LateUpdate
 * does the movement in between and compares the result with the m_Prev fields to decide whether to
 * raise the event. The plain setters only store their value; it takes effect when the next handler
 * or LateUpdate reads it. The scroll bar setters do more, since they also move the listener from
 * the old bar to the new one.
 */
#pragma once
// VantaEngine.UI.ScrollRect: a viewport through which a larger content is seen and
// moved by dragging, the scroll wheel, bound scroll bars or a normalised position. It
// keeps the content in view (unrestricted, elastic with a rubber band and a spring
// back, or clamped), carries on with a decaying velocity after a drag on unscaled
// time, and reports the normalised position at most once a frame.
#include "api/events/VantaEvent.h"
#include "api/ui/CanvasUpdateRegistry.h"
#include "api/ui/Scrollbar.h"
#include "api/values/Geometry.h"

namespace VantaEngine::UI
{
class ScrollRect : public EventSystems::UIBehaviour,
                   public EventSystems::IInitializePotentialDragHandler,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IScrollHandler,
                   public ICanvasElement
{
    OBJRT_CLASS(ScrollRect, EventSystems::UIBehaviour)

public:
    // The setting is serialised as a number, so existing values must keep their meaning.
    enum class MovementType : int32_t
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };
    class ScrollRectEvent : public Events::VantaEventOf<Vector2>
    {
        OBJRT_CLASS(ScrollRectEvent, Events::VantaEventOf<Vector2>)

    public:
        void ctor() { VantaEventOf<Vector2>::ctor(); }
    };

    // May be null: IsActive is then false, LateUpdate returns at once and the bounds of the
    // content are empty.
    objrt::Ref<RectTransform> m_Content;
    objrt::Bool m_Horizontal;
    objrt::Bool m_Vertical;
    MovementType m_MovementType;
    // Smoothing time handed to SmoothDamp for the spring back; a larger value returns more slowly.
    // Used in Elastic mode only.
    float m_Elasticity;
    objrt::Bool m_Inertia;
    // Share of the speed that remains after one second of coasting: near 0 stops quickly, while 1
    // never slows down.
    float m_DecelerationRate;
    float m_ScrollSensitivity;
    objrt::Ref<Scrollbar> m_HorizontalScrollbar;
    objrt::Ref<Scrollbar> m_VerticalScrollbar;
    objrt::Ref<ScrollRectEvent> m_OnValueChanged;
    // Cursor in viewport space and content position at the start of the drag; OnDrag needs both
    // from the same moment.
    Vector2 m_PointerStartLocalCursor;
    Vector2 m_ContentStartPosition;
    objrt::Ref<RectTransform> m_ViewRect;
    // Both boxes are in the viewport's local space and valid only since the last UpdateBounds. The
    // content box may be larger than the real content, as it is widened to fill the view.
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    // Units per second, shared by the drag sampling, the coasting and the spring.
    Vector2 m_Velocity;
    objrt::Bool m_Dragging;
    // State at the last report, written only by UpdatePrevData. During a drag the position also
    // serves as the starting point for measuring speed.
    Vector2 m_PrevPosition;
    Bounds m_PrevContentBounds;
    Bounds m_PrevViewBounds;
    // False until the first PostLayout rebuild after enabling.
    objrt::Bool m_HasRebuiltLayout;
    // Scratch space for GetBounds; its contents mean nothing between calls.
    objrt::Ref<objrt::Array<Vector3>> m_Corners;

    void ctor();
    objrt::Ref<RectTransform> get_content() { return m_Content; }
    void set_content(objrt::Ref<RectTransform> value) { m_Content = value; }
    bool get_horizontal() { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType get_movementType() { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float get_elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    objrt::Ref<Scrollbar> get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(objrt::Ref<Scrollbar> value);
    objrt::Ref<Scrollbar> get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(objrt::Ref<Scrollbar> value);
    objrt::Ref<ScrollRectEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(objrt::Ref<ScrollRectEvent> value) { m_OnValueChanged = value; }
    Vector2 get_velocity() { return m_Velocity; }
    // Lets a caller start a glide. With inertia off, LateUpdate clears it again unless the elastic
    // spring is at work on that axis.
    void set_velocity(Vector2 value) { m_Velocity = value; }
    objrt::Ref<RectTransform> get_viewRect();
    Vector2 get_normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    float get_horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float get_verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    void OnEnable() override;
    void OnDisable() override;
    bool IsActive() override;
    void Rebuild(CanvasUpdate executing) override;
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    // The base is named explicitly, because an unqualified call would come back to this override.
    objrt::Ref<Transform> get_transform() override { return Component::get_transform(); }
    // Stops coasting, but content beyond an elastic edge starts to spring back on the next
    // LateUpdate.
    virtual void StopMovement() { m_Velocity = Vector2(0.0f, 0.0f); }
    void OnScroll(objrt::Ref<EventSystems::PointerEventData> data) override;
    void OnInitializePotentialDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnBeginDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnEndDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    // Overriding this affects wheel, drag and coasting, but not the normalised setters, which
    // write the local position directly.
    virtual void SetContentAnchoredPosition(Vector2 position);
    virtual void LateUpdate();

    // The rubber band: how far an overstretch is shown, growing ever slower.
    static float RubberDelta(float overStretching, float viewSize);

    // Bound to the scroll bars' value callbacks.
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

private:
    // The axis is 0 for horizontal and 1 for vertical here and in the helpers below.
    void SetNormalizedPosition(float value, int32_t axis);
    // The normalised position on the axis from the bounds as they are.
    float NormalizedOnAxis(int32_t axis);
    void EnsureLayoutHasRebuilt();
    void UpdateBounds();
    Bounds GetBounds();
    // Reads the cached bounds without refreshing them, so UpdateBounds must have run first.
    Vector2 CalculateOffset(Vector2 delta);
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();
    void Bind(objrt::Ref<Scrollbar> bar, int32_t axis, bool add);
};
} // namespace VantaEngine::UI
