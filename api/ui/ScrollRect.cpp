/*
 * Moves a content rectangle inside a viewport and keeps the scroll bars and listeners in step with
 * it. Wheel and drag handlers work out a wanted anchored position, CalculateOffset says how far
 * that leaves the viewport uncovered, and SetContentAnchoredPosition applies it; scroll bar
 * callbacks go through SetNormalizedPosition instead. LateUpdate then adds the spring back or the
 * coasting, measures the drag velocity and reports changes. All of them share the two bounds held
 * in the viewport's local space, so UpdateBounds has to run after anything may have moved and
 * before the bounds are read. The m_Prev fields hold what was last reported and are overwritten
 * last.
 */
#include "api/ui/ScrollRect.h"

#include "api/Attributes.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"

#include <cmath>
#include <limits>

namespace VantaEngine::UI
{
namespace
{
// Returns a reference, so an axis can be written as well as read: 0 is x, and any other index is
// y. It needs a variable to refer to, which is why callers copy sizes and corners into non-const
// locals first.
float& ScrollAxis(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float& ScrollAxis(Vector3& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
Vector2 Flat(Vector3 v) { return Vector2(v.x, v.y); }
using ScrollAction = Events::VantaActionOf<float>;
} // namespace

// The four-element corner array is made once here and refilled by GetBounds, which runs several
// times a frame and would otherwise allocate each time.
void ScrollRect::ctor()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_MovementType = MovementType::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_OnValueChanged = objrt::New<ScrollRectEvent>();
    m_Corners = objrt::Array<Vector3>::New(4);
    UIBehaviour::ctor();
}

// Adds or removes the listener that lets a bar drive one axis; a missing bar is ignored, so
// callers need not test for one. Removal passes a newly made delegate, so it relies on the event
// matching by target and method, not by the delegate object.
void ScrollRect::Bind(objrt::Ref<Scrollbar> bar, int32_t axis, bool add)
{
    if (!bar)
        return;
    objrt::Ref<ScrollAction> action =
        axis == 0 ? objrt::NewDelegate<ScrollAction>(this, &ScrollRect::SetHorizontalNormalizedPosition)
                  : objrt::NewDelegate<ScrollAction>(this, &ScrollRect::SetVerticalNormalizedPosition);
    if (add)
        bar->get_onValueChanged()->AddListener(action);
    else
        bar->get_onValueChanged()->RemoveListener(action);
}

void ScrollRect::set_horizontalScrollbar(objrt::Ref<Scrollbar> value)
{
    // The old bar is released before the field is overwritten; afterwards nothing here would refer
    // to it, and it would go on scrolling this view.
    Bind(m_HorizontalScrollbar, 0, false);
    m_HorizontalScrollbar = value;
    Bind(m_HorizontalScrollbar, 0, true);
}

void ScrollRect::set_verticalScrollbar(objrt::Ref<Scrollbar> value)
{
    Bind(m_VerticalScrollbar, 1, false);
    m_VerticalScrollbar = value;
    Bind(m_VerticalScrollbar, 1, true);
}

// Falls back to the component's own rectangle on first use and keeps it, so later calls skip the
// lookup.
objrt::Ref<RectTransform> ScrollRect::get_viewRect()
{
    if (!m_ViewRect)
        m_ViewRect = Component::get_transform().As<RectTransform>();
    return m_ViewRect;
}

// Acts only after layout, when the sizes are final. The bounds come first because the bars are
// computed from them. Recording the previous data afterwards means LateUpdate does not report the
// layout itself as a scroll.
void ScrollRect::Rebuild(CanvasUpdate executing)
{
    if (executing != CanvasUpdate::PostLayout)
        return;
    UpdateBounds();
    UpdateScrollbars(Vector2(0.0f, 0.0f));
    UpdatePrevData();
    // Set last: while it is false, EnsureLayoutHasRebuilt knows that the bounds may rest on sizes
    // not laid out yet.
    m_HasRebuiltLayout = true;
}

void ScrollRect::OnEnable()
{
    UIBehaviour::OnEnable();
    Bind(m_HorizontalScrollbar, 0, true);
    Bind(m_VerticalScrollbar, 1, true);
    // Asks for a layout pass, whose PostLayout step calls Rebuild and fills the bounds and the
    // bars.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    Bind(m_HorizontalScrollbar, 0, false);
    Bind(m_VerticalScrollbar, 1, false);
    // After the next enable the layout counts as stale again, so the first scroll or LateUpdate
    // forces a canvas update if Rebuild has not run by then.
    m_HasRebuiltLayout = false;
    UIBehaviour::OnDisable();
}

// Also demands a content, which lets the wheel and drag handlers use m_Content without a test of
// their own once this has returned true.
bool ScrollRect::IsActive() { return UIBehaviour::IsActive() && static_cast<bool>(m_Content); }

void ScrollRect::EnsureLayoutHasRebuilt()
{
    // Forcing the canvases from inside the registry's own rebuild would run it again
    // within itself; the pending post-layout pass reaches this view anyway.
    if (!m_HasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout() &&
        !CanvasUpdateRegistry::IsRebuildingGraphics())
        Canvas::ForceUpdateCanvases();
}


// Turns the wheel movement into a shift of the content. In Elastic mode nothing limits the shift
// here; LateUpdate pulls the content back on later frames.
void ScrollRect::OnScroll(objrt::Ref<EventSystems::PointerEventData> data)
{
    if (!IsActive())
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = data->get_scrollDelta();
    // The wheel's y is reversed because scrolling up has to move the content down to show its
    // upper part.
    delta.y *= -1.0f;
    // With one free axis the larger wheel component drives it, so a sideways wheel still scrolls a
    // vertical list. For a delta of (3, 1), y has become -1; 3 is larger, so y takes 3 and x is
    // cleared.
    if (m_Vertical && !m_Horizontal)
    {
        if (Mathf::Abs(delta.x) > Mathf::Abs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (Mathf::Abs(delta.y) > Mathf::Abs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    const Vector2 anchored = m_Content->get_anchoredPosition();
    Vector2 position(anchored.x + delta.x * m_ScrollSensitivity, anchored.y + delta.y * m_ScrollSensitivity);
    if (m_MovementType == MovementType::Clamped)
    {
        // The bounds still describe the current position, so the offset is asked for the planned
        // step, not for the absolute position. Adding it puts the content exactly on the edge it
        // would have passed.
        const Vector2 offset = CalculateOffset(Vector2(position.x - anchored.x, position.y - anchored.y));
        position = Vector2(position.x + offset.x, position.y + offset.y);
    }
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// Drops the speed left from an earlier drag, so coasting content stops when a new drag may begin.
// Content beyond an elastic edge is still drawn back by LateUpdate.
void ScrollRect::OnInitializePotentialDrag(objrt::Ref<EventSystems::PointerEventData>)
{
    m_Velocity = Vector2(0.0f, 0.0f);
}

// Records the cursor, in viewport space, and the content's position; OnDrag measures from this
// pair. If the cursor cannot be converted, its start stays at zero.
void ScrollRect::OnBeginDrag(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->get_button() != EventSystems::InputButton::Left || !IsActive())
        return;
    UpdateBounds();
    m_PointerStartLocalCursor = Vector2(0.0f, 0.0f);
    Vector2 local(0.0f, 0.0f);
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->get_position(),
                                                                 eventData->get_pressEventCamera(), local))
        m_PointerStartLocalCursor = local;
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    // While this is set, LateUpdate neither springs nor coasts, which would pull against the
    // pointer; it samples the drag velocity instead.
    m_Dragging = true;
}

// Leaves m_Velocity as it is: the speed sampled during the drag is what LateUpdate coasts on from
// here.
void ScrollRect::OnEndDrag(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->get_button() != EventSystems::InputButton::Left)
        return;
    m_Dragging = false;
}

// Computes the position from the start of the drag each time instead of adding up small steps, so
// the rubber band is applied to the full pull once and does not compound from event to event.
void ScrollRect::OnDrag(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->get_button() != EventSystems::InputButton::Left || !IsActive())
        return;
    Vector2 localCursor(0.0f, 0.0f);
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->get_position(),
                                                                  eventData->get_pressEventCamera(), localCursor))
        return;
    UpdateBounds();
    const Vector2 anchored = m_Content->get_anchoredPosition();
    Vector2 position(m_ContentStartPosition.x + localCursor.x - m_PointerStartLocalCursor.x,
                     m_ContentStartPosition.y + localCursor.y - m_PointerStartLocalCursor.y);
    // First brings the content back to the edge. Clamped mode stops there, Unrestricted always
    // gets a zero offset, and Elastic then lets part of the pull show again.
    const Vector2 offset = CalculateOffset(Vector2(position.x - anchored.x, position.y - anchored.y));
    position = Vector2(position.x + offset.x, position.y + offset.y);
    if (m_MovementType == MovementType::Elastic)
    {
        // Example: a pull of 100 past the edge of a viewport 200 high gives an offset of -100.
        // RubberDelta returns about -43.1, and subtracting it leaves the content 43.1 past the
        // edge. The tests for zero also keep a viewport of zero size from producing 0/0.
        const Vector3 viewSize = m_ViewBounds.get_size();
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, viewSize.y);
    }
    SetContentAnchoredPosition(position);
}

// Common path for wheel, drag and coasting. A locked axis gets its current value back, so callers
// may pass any position. The write is skipped when nothing changes, and the bounds are refreshed
// after a write so that they match the new place.
void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    const Vector2 anchored = m_Content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = anchored.x;
    if (!m_Vertical)
        position.y = anchored.y;
    if (position != anchored)
    {
        m_Content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

// Runs the movement nobody is dragging, then the velocity sampling, then the reporting. The order
// matters: sampling and reporting both compare with the m_Prev values, which are replaced at the
// very end.
void ScrollRect::LateUpdate()
{
    if (!m_Content)
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    // Unscaled time keeps the view moving while the game's time scale is zero.
    const float deltaTime = Time::get_unscaledDeltaTime();
    // A zero step asks how far the content is out of place right now.
    Vector2 offset = CalculateOffset(Vector2(0.0f, 0.0f));
    const Vector2 zero(0.0f, 0.0f);
    if (!m_Dragging && (offset != zero || m_Velocity != zero))
    {
        const Vector2 anchored = m_Content->get_anchoredPosition();
        Vector2 position = anchored;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            // A reference into m_Velocity, so whatever SmoothDamp or the decay writes is carried
            // into the next frame.
            float& velocity = ScrollAxis(m_Velocity, axis);
            // Each axis chooses for itself: one can spring back from its edge while the other
            // still coasts.
            if (m_MovementType == MovementType::Elastic && ScrollAxis(offset, axis) != 0.0f)
            {
                const float current = ScrollAxis(position, axis);
                ScrollAxis(position, axis) =
                    Mathf::SmoothDamp(current, current + ScrollAxis(offset, axis), velocity, m_Elasticity,
                                      std::numeric_limits<float>::infinity(), deltaTime);
            }
            else if (m_Inertia)
            {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.135, a speed of 1000 is 135 a second later. Below 1 it is set to zero,
                // since the decay alone would not bring it there for a long time.
                velocity *= std::pow(m_DecelerationRate, deltaTime);
                if (Mathf::Abs(velocity) < 1.0f)
                    velocity = 0.0f;
                ScrollAxis(position, axis) += velocity * deltaTime;
            }
            else
                velocity = 0.0f;
        }
        if (m_Velocity != zero)
        {
            // This mode has no spring, so a coasting step is cut off at the edge. The velocity is
            // not cleared there; it goes on decaying.
            if (m_MovementType == MovementType::Clamped)
            {
                offset = CalculateOffset(Vector2(position.x - anchored.x, position.y - anchored.y));
                position = Vector2(position.x + offset.x, position.y + offset.y);
            }
            SetContentAnchoredPosition(position);
        }
    }
    // Samples the drag speed and blends it in, so one jerky frame does not decide the speed on
    // release. With a frame of 0.02 s and a move of 10, the new speed is 500 and the weight 0.2,
    // taking a velocity of 0 to 100. The test on deltaTime prevents a division by zero.
    if (m_Dragging && m_Inertia && deltaTime > 0.0f)
    {
        const Vector2 anchored = m_Content->get_anchoredPosition();
        const Vector2 newVelocity((anchored.x - m_PrevPosition.x) / deltaTime,
                                  (anchored.y - m_PrevPosition.y) / deltaTime);
        m_Velocity = Vector2::Lerp(m_Velocity, newVelocity, deltaTime * 10.0f);
    }
    // Comparing bounds as well as position catches a resized viewport or content, not only
    // scrolling.
    if (m_ViewBounds != m_PrevViewBounds || m_ContentBounds != m_PrevContentBounds ||
        m_Content->get_anchoredPosition() != m_PrevPosition)
    {
        UpdateScrollbars(offset);
        m_OnValueChanged->Invoke(get_normalizedPosition());
        // Taken after the callback, so a move made by a listener through this view counts as
        // reported and does not raise the event again next frame.
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData()
{
    m_PrevPosition = m_Content ? m_Content->get_anchoredPosition() : Vector2(0.0f, 0.0f);
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    const Vector3 contentSize = m_ContentBounds.get_size();
    const Vector3 viewSize = m_ViewBounds.get_size();
    if (m_HorizontalScrollbar)
    {
        m_HorizontalScrollbar->set_size(
            contentSize.x > 0.0f ? Mathf::Clamp01((viewSize.x - Mathf::Abs(offset.x)) / contentSize.x) : 1.0f);
        // The bar may answer by calling SetNormalizedPosition; a value that returns unchanged asks
        // for the place the content already has, so the 0.01 threshold there ends the exchange.
        m_HorizontalScrollbar->Set(get_horizontalNormalizedPosition(), true);
    }
    if (m_VerticalScrollbar)
    {
        m_VerticalScrollbar->set_size(
            contentSize.y > 0.0f ? Mathf::Clamp01((viewSize.y - Mathf::Abs(offset.y)) / contentSize.y) : 1.0f);
        m_VerticalScrollbar->Set(get_verticalNormalizedPosition(), true);
    }
}

Vector2 ScrollRect::get_normalizedPosition()
{
    // One bounds update serves both axes: nothing moves between the two reads.
    UpdateBounds();
    return Vector2(NormalizedOnAxis(0), NormalizedOnAxis(1));
}

// Sets one axis after the other, each with fresh bounds. The horizontal and vertical switches are
// not consulted on this path, so a locked axis can be moved too.
void ScrollRect::set_normalizedPosition(Vector2 value)
{
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

// Refreshes the bounds first, so a caller gets the present position even between two LateUpdate
// calls.
float ScrollRect::get_horizontalNormalizedPosition()
{
    UpdateBounds();
    return NormalizedOnAxis(0);
}

float ScrollRect::get_verticalNormalizedPosition()
{
    UpdateBounds();
    return NormalizedOnAxis(1);
}

// 0 means the lower edges (left or bottom) of content and view meet, 1 that the upper ones do.
// With a view minimum of -100, a content minimum of -250 and 600 hidden, the result is 150/600 =
// 0.25. It is not clamped: overstretched content gives values below 0 or above 1.
float ScrollRect::NormalizedOnAxis(int32_t axis)
{
    Vector3 contentSize = m_ContentBounds.get_size(), viewSize = m_ViewBounds.get_size();
    Vector3 viewMin = m_ViewBounds.get_min(), contentMin = m_ContentBounds.get_min();
    // Nothing is hidden here, so the division below would be by zero or a negative length; the
    // answer is just which side the content lies on.
    if (ScrollAxis(contentSize, axis) <= ScrollAxis(viewSize, axis))
        return ScrollAxis(viewMin, axis) > ScrollAxis(contentMin, axis) ? 1.0f : 0.0f;
    return (ScrollAxis(viewMin, axis) - ScrollAxis(contentMin, axis)) /
           (ScrollAxis(contentSize, axis) - ScrollAxis(viewSize, axis));
}

// The reverse of NormalizedOnAxis: finds where the content's lower edge must be and shifts the
// content by the difference. With a view minimum of -100 and 600 hidden, 0.25 asks for -250. The
// value is not clamped, so one outside 0 to 1 places the content past an edge.
void ScrollRect::SetNormalizedPosition(float value, int32_t axis)
{
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    if (!m_Content)
        return;
    Vector3 contentSize = m_ContentBounds.get_size(), viewSize = m_ViewBounds.get_size();
    Vector3 viewMin = m_ViewBounds.get_min(), contentMin = m_ContentBounds.get_min();
    const float hiddenLength = ScrollAxis(contentSize, axis) - ScrollAxis(viewSize, axis);
    const float contentMinPosition = ScrollAxis(viewMin, axis) - value * hiddenLength;
    Vector3 localPosition = m_Content->get_localPosition();
    const float newLocalPosition = ScrollAxis(localPosition, axis) + contentMinPosition - ScrollAxis(contentMin, axis);
    // Tiny differences are ignored, so rounding on the way through a scroll bar does not nudge the
    // content.
    if (Mathf::Abs(ScrollAxis(localPosition, axis) - newLocalPosition) > 0.01f)
    {
        ScrollAxis(localPosition, axis) = newLocalPosition;
        m_Content->set_localPosition(localPosition);
        // Leftover speed on this axis would carry the content away from the place just asked for.
        ScrollAxis(m_Velocity, axis) = 0.0f;
        UpdateBounds();
    }
}

// Starts at a little over half the pull and approaches viewSize without reaching it: for a view of
// 200, a pull of 100 shows 43.1 and one of 1000 shows 146.7. The sign follows the pull.
float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    const float sign = overStretching < 0.0f ? -1.0f : 1.0f;
    return (1.0f - 1.0f / (Mathf::Abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// Recomputes both boxes in the viewport's local space. Content smaller than the view is widened to
// the view's size, so the edge and normalised-position code can count on content at least as large
// as the view.
void ScrollRect::UpdateBounds()
{
    const Rect view = get_viewRect()->get_rect();
    m_ViewBounds = Bounds(Vector3(view.get_center().x, view.get_center().y, 0.0f),
                          Vector3(view.get_width(), view.get_height(), 0.0f));
    m_ContentBounds = GetBounds();
    // Without a content there is no pivot to read; the content box stays empty at the origin.
    if (!m_Content)
        return;
    Vector3 contentSize = m_ContentBounds.get_size();
    Vector3 contentPos = m_ContentBounds.get_center();
    const Vector3 viewSize = m_ViewBounds.get_size();
    const Vector2 pivot = m_Content->get_pivot();
    const Vector3 excess = viewSize - contentSize;
    if (excess.x > 0.0f)
    {
        contentPos.x -= excess.x * (pivot.x - 0.5f);
        contentSize.x = viewSize.x;
    }
    // The added space goes where the pivot is not. With a view of 200, content of 100 and a pivot
    // y of 1, the centre drops by 50, so the top edge stays and all growth is below. Short content
    // therefore rests against its pivot's side.
    if (excess.y > 0.0f)
    {
        contentPos.y -= excess.y * (pivot.y - 0.5f);
        contentSize.y = viewSize.y;
    }
    m_ContentBounds.set_size(contentSize);
    m_ContentBounds.set_center(contentPos);
}

// Converts the content's world corners to viewport space and takes the box around them, so a
// scaled or rotated content is covered as well.
Bounds ScrollRect::GetBounds()
{
    if (!m_Content)
        return Bounds(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    const float big = std::numeric_limits<float>::max();
    // Starts with the extremes swapped, so the first corner replaces both.
    Vector3 vMin(big, big, big), vMax(-big, -big, -big);
    const Matrix4x4 toLocal = get_viewRect()->get_worldToLocalMatrix();
    m_Content->GetWorldCorners(m_Corners);
    for (int32_t j = 0; j < 4; ++j)
    {
        const Vector3 v = toLocal.MultiplyPoint3x4((*m_Corners)[j]);
        vMin = Vector3::Min(v, vMin);
        vMax = Vector3::Max(v, vMax);
    }
    Bounds bounds(vMin, Vector3(0.0f, 0.0f, 0.0f));
    bounds.Encapsulate(vMax);
    return bounds;
}

// Returns the correction that would bring the content back over the view if it first moved by
// delta; zero means no gap. With a view from -100 to 100 and content from -100 to 700, a delta of
// 30 leaves the left edge at -70, so x is -30.
Vector2 ScrollRect::CalculateOffset(Vector2 delta)
{
    Vector2 offset(0.0f, 0.0f);
    if (m_MovementType == MovementType::Unrestricted)
        return offset;
    Vector2 min = Flat(m_ContentBounds.get_min());
    Vector2 max = Flat(m_ContentBounds.get_max());
    const Vector2 viewMin = Flat(m_ViewBounds.get_min()), viewMax = Flat(m_ViewBounds.get_max());
    // A locked axis keeps a zero offset, so it never asks for a spring or a clamp.
    if (m_Horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (m_Vertical)
    {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

// The names and numbers repeat the enum in the header and have to change together with it.
OBJRT_REGISTER(VantaEngine::UI::ScrollRect::MovementType, "VantaEngine.UI", "MovementType")
{
    c.Nested<VantaEngine::UI::ScrollRect>();
    c.Enum({{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
}
OBJRT_REGISTER(VantaEngine::UI::ScrollRect::ScrollRectEvent, "VantaEngine.UI", "ScrollRectEvent")
{
    c.Nested<VantaEngine::UI::ScrollRect>();
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(VantaEngine::UI::ScrollRect, "VantaEngine.UI", "ScrollRect")
{
    using T = VantaEngine::UI::ScrollRect;
    c.ClassAttr<VantaEngine::SelectionBaseAttribute>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::RectTransform>()); });
    c.Implements<VantaEngine::EventSystems::IInitializePotentialDragHandler>();
    c.Implements<VantaEngine::EventSystems::IBeginDragHandler>();
    c.Implements<VantaEngine::EventSystems::IDragHandler>();
    c.Implements<VantaEngine::EventSystems::IEndDragHandler>();
    c.Implements<VantaEngine::EventSystems::IScrollHandler>();
    c.Implements<VantaEngine::UI::ICanvasElement>();
    // An Attr call names no field, so each one has to stay directly behind the Field call it
    // belongs to.
    c.Field("m_Content", &T::m_Content, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Horizontal", &T::m_Horizontal, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Vertical", &T::m_Vertical, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_MovementType", &T::m_MovementType, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Elasticity", &T::m_Elasticity, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Inertia", &T::m_Inertia, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_DecelerationRate", &T::m_DecelerationRate, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_ScrollSensitivity", &T::m_ScrollSensitivity, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_HorizontalScrollbar", &T::m_HorizontalScrollbar, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_VerticalScrollbar", &T::m_VerticalScrollbar, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_OnValueChanged", &T::m_OnValueChanged, Private);
    c.Attr<VantaEngine::SerializeField>();
    // From here on the fields are working state, left out of serialisation: they are refilled by
    // layout, dragging and LateUpdate.
    c.Field("m_PointerStartLocalCursor", &T::m_PointerStartLocalCursor, Private | NotSerialized);
    c.Field("m_ContentStartPosition", &T::m_ContentStartPosition, Private | NotSerialized);
    c.Field("m_ViewRect", &T::m_ViewRect, Private | NotSerialized);
    c.Field("m_ContentBounds", &T::m_ContentBounds, Private | NotSerialized);
    c.Field("m_ViewBounds", &T::m_ViewBounds, Private | NotSerialized);
    c.Field("m_Velocity", &T::m_Velocity, Private | NotSerialized);
    c.Field("m_Dragging", &T::m_Dragging, Private | NotSerialized);
    c.Field("m_PrevPosition", &T::m_PrevPosition, Private | NotSerialized);
    c.Field("m_PrevContentBounds", &T::m_PrevContentBounds, Private | NotSerialized);
    c.Field("m_PrevViewBounds", &T::m_PrevViewBounds, Private | NotSerialized);
    c.Field("m_HasRebuiltLayout", &T::m_HasRebuiltLayout, Private | NotSerialized);
    c.Field("m_Corners", &T::m_Corners, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("content", &T::get_content, &T::set_content, Public);
    c.Property("horizontal", &T::get_horizontal, &T::set_horizontal, Public);
    c.Property("vertical", &T::get_vertical, &T::set_vertical, Public);
    c.Property("movementType", &T::get_movementType, &T::set_movementType, Public);
    c.Property("elasticity", &T::get_elasticity, &T::set_elasticity, Public);
    c.Property("inertia", &T::get_inertia, &T::set_inertia, Public);
    c.Property("decelerationRate", &T::get_decelerationRate, &T::set_decelerationRate, Public);
    c.Property("scrollSensitivity", &T::get_scrollSensitivity, &T::set_scrollSensitivity, Public);
    c.Property("horizontalScrollbar", &T::get_horizontalScrollbar, &T::set_horizontalScrollbar, Public);
    c.Property("verticalScrollbar", &T::get_verticalScrollbar, &T::set_verticalScrollbar, Public);
    c.Property("onValueChanged", &T::get_onValueChanged, &T::set_onValueChanged, Public);
    c.Property("velocity", &T::get_velocity, &T::set_velocity, Public);
    c.Property("viewRect", &T::get_viewRect, nullptr, Family);
    c.Property("normalizedPosition", &T::get_normalizedPosition, &T::set_normalizedPosition, Public);
    c.Property("horizontalNormalizedPosition", &T::get_horizontalNormalizedPosition,
               &T::set_horizontalNormalizedPosition, Public);
    c.Property("verticalNormalizedPosition", &T::get_verticalNormalizedPosition,
               &T::set_verticalNormalizedPosition, Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("IsActive", &T::IsActive, Public | Virtual);
    c.Method("Rebuild", &T::Rebuild, Public | Virtual);
    c.Method("StopMovement", &T::StopMovement, Public | Virtual);
    c.Method("OnScroll", &T::OnScroll, Public | Virtual);
    c.Method("OnInitializePotentialDrag", &T::OnInitializePotentialDrag, Public | Virtual);
    c.Method("OnBeginDrag", &T::OnBeginDrag, Public | Virtual);
    c.Method("OnEndDrag", &T::OnEndDrag, Public | Virtual);
    c.Method("OnDrag", &T::OnDrag, Public | Virtual);
    c.Method("SetContentAnchoredPosition", &T::SetContentAnchoredPosition, Family | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Family | Virtual);
    c.Method("IsDestroyed", &T::IsDestroyed, Public | Virtual);
    // These two are the targets Bind hands to the scroll bars.
    c.Method("SetHorizontalNormalizedPosition", &T::SetHorizontalNormalizedPosition, Private);
    c.Method("SetVerticalNormalizedPosition", &T::SetVerticalNormalizedPosition, Private);
}
