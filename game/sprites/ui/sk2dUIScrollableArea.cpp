/*
 * Keeps one number, percent, in step with the local position of a content object. Code, the scroll
 * bar, the wheel and length changes go through set_Value, which clamps, notifies, ends a running
 * swipe and moves bar and content. A swipe takes its own path: a press hooks BackgroundOverUpdate
 * to the manager's input update, which writes percent and the position itself and can leave 0 to 1
 * while the content is past an end. The hook is added when both swipe flags are clear, so code
 * that ends a swipe must unhook it as well as clear them.
 */
#include "game/sprites/ui/sk2dUIScrollableArea.h"

#include "api/Mesh.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "objrt/text.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Plain = sk2dUIItem::Plain;

namespace
{
// Asks the engine's own truth test for objects instead of comparing the reference with null.
bool Alive(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}

// Content trees deeper than this are not walked further (a scene cannot make
// the measuring walk recurse without bound).
constexpr int kMaxMeasureDepth = 256;

// Widens minMax by the mesh bounds of t and its active descendants, all expressed in the space of
// the root where the walk began. It looks at mesh filters, so an object without one adds nothing
// itself but its children are still visited.
void GetRendererBoundsInChildren(const VE::Matrix4x4& rootWorldToLocal, VE::Vector3 (&minMax)[2],
                                 const Ref<VE::Transform>& t, int depth)
{
    if (Ref<VE::MeshFilter> filter = t->get_gameObject()->GetComponent<VE::MeshFilter>(); Alive(filter))
        if (Ref<VE::Mesh> mesh = filter->get_sharedMesh(); Alive(mesh))
        {
            const VE::Bounds b = mesh->get_bounds();
            // Takes points from the mesh's own space through the world into the root's space.
            // Under a rotation a different corner may become the outermost one, so all eight are
            // transformed rather than just the minimum and maximum.
            const VE::Matrix4x4 m = rootWorldToLocal * t->get_localToWorldMatrix();
            const Ref<objrt::Array<VE::Vector3>>& corners = sk2dUIScrollableArea::S().boxExtents;
            for (int32_t i = 0; i < corners->Length(); ++i)
            {
                const VE::Vector3 k = (*corners)[i];
                // With centre (2, 0, 0), extents (1, 1, 0) and corner (-1, 1, -1) the point is (1,
                // 1, 0) before the matrix is applied.
                const VE::Vector3 q = m.MultiplyPoint(b.get_center() + VE::Vector3::Scale(b.get_extents(), k));
                minMax[0] = VE::Vector3::Min(minMax[0], q);
                minMax[1] = VE::Vector3::Max(minMax[1], q);
            }
        }
    // Tested after the object's own mesh was counted, so an object at the limit is measured and
    // its children are not.
    if (depth >= kMaxMeasureDepth)
        return;
    const int32_t n = t->get_childCount();
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<VE::Transform> child = t->GetChild(i);
        // An inactive child is skipped with its whole subtree. The root's own active state is not
        // asked.
        if (child->get_gameObject()->get_activeSelf())
            GetRendererBoundsInChildren(rootWorldToLocal, minMax, child, depth + 1);
    }
}
} // namespace

// The components are signs that scale the extents of a bounds, so the table has to hold all eight
// sign combinations; a lost one could make the measured length too short.
void sk2dUIScrollableArea::Statics::Init(Statics& s)
{
    const VE::Vector3 corners[8] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                    {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
    s.boxExtents = objrt::Array<VE::Vector3>::New(8);
    for (int32_t i = 0; i < 8; ++i)
        (*s.boxExtents)[i] = corners[i];
}

// Equal lengths leave a scroll range of 0, so swipes do nothing until a longer content or a
// smaller window is set.
void sk2dUIScrollableArea::ctor()
{
    VE::RiziBehaviour::ctor();
    contentLength = 1;
    visibleAreaLength = 1;
    scrollAxes = Axes::YAxis;
    allowSwipeScrolling = true;
    allowScrollWheel = true;
    SendMessageOnScrollMethodName = String::Empty();
}

// The old lengths are passed along with the new one because the shared method needs both ranges to
// keep the scroll distance.
void sk2dUIScrollableArea::set_ContentLength(float value)
{
    ContentLengthVisibleAreaLengthChange(contentLength, value, visibleAreaLength, visibleAreaLength);
}

void sk2dUIScrollableArea::set_VisibleAreaLength(float value)
{
    ContentLengthVisibleAreaLengthChange(contentLength, contentLength, visibleAreaLength, value);
}

// Moves the reshape handler from the old layout to the new one. Removal is given a newly made
// delegate, so it relies on delegates being equal when target and method are. The lengths are not
// recalculated here; that waits for the next reshape.
void sk2dUIScrollableArea::set_BackgroundLayoutItem(Ref<sk2dUILayout> layout)
{
    if (layout == backgroundLayoutItem)
        return;
    auto handler = objrt::NewDelegate<sk2dUILayout::ReshapeHandler>(this, &sk2dUIScrollableArea::LayoutReshaped);
    if (backgroundLayoutItem)
        backgroundLayoutItem->remove_OnReshape(handler);
    backgroundLayoutItem = layout;
    if (backgroundLayoutItem)
        backgroundLayoutItem->add_OnReshape(handler);
}

void sk2dUIScrollableArea::set_ContentLayoutContainer(Ref<sk2dUILayoutContainer> container)
{
    if (container == contentLayoutContainer)
        return;
    auto handler = objrt::NewDelegate<System::Action<>>(this, &sk2dUIScrollableArea::ContentLayoutChangeCallback);
    if (contentLayoutContainer)
        contentLayoutContainer->remove_OnChangeContent(handler);
    contentLayoutContainer = container;
    if (contentLayoutContainer)
        contentLayoutContainer->add_OnChangeContent(handler);
}

// The target is kept on the background item, not here. Without an item there is none, and scroll
// messages are not sent.
Ref<VE::GameObject> sk2dUIScrollableArea::get_SendMessageTarget()
{
    return backgroundUIItem ? backgroundUIItem->sendMessageTarget : nullptr;
}

// Without a background item the new target is dropped, not remembered for later.
void sk2dUIScrollableArea::set_SendMessageTarget(Ref<VE::GameObject> target)
{
    if (backgroundUIItem && backgroundUIItem->sendMessageTarget != target)
        backgroundUIItem->sendMessageTarget = target;
}

// During a swipe past an end percent can be, say, 1.05; callers see 1.
float sk2dUIScrollableArea::get_Value()
{
    return VE::Mathf::Clamp01(percent);
}

// The x sign is flipped so that a growing offset means scrolling further on both axes: the content
// moves left or up. A local position of (-3, 0, 0) reads as offset (3, 0, 0), and the setter flips
// it back.
VE::Vector3 sk2dUIScrollableArea::get_ContentContainerOffset()
{
    const Vector3 p = contentContainer->get_transform()->get_localPosition();
    return Vector3(-p.x, p.y, p.z);
}

void sk2dUIScrollableArea::set_ContentContainerOffset(Vector3 offset)
{
    contentContainer->get_transform()->set_localPosition(Vector3(-offset.x, offset.y, offset.z));
}

// With content 10, window 4 and percent 0.5 the offset is 6 * 0.5 = 3. Content shorter than the
// window gives a negative distance, which is pinned to 0 so that it rests at the start. The other
// axis and z keep their values.
void sk2dUIScrollableArea::SetContentPosition()
{
    float d = (contentLength - visibleAreaLength) * VE::Mathf::Clamp01(percent);
    if (d < 0)
        d = 0;
    Vector3 offset = get_ContentContainerOffset();
    if (scrollAxes == Axes::XAxis)
        offset.x = d;
    else
        offset.y = d;
    set_ContentContainerOffset(offset);
}

void sk2dUIScrollableArea::TargetOnScrollCallback()
{
    Ref<VE::GameObject> target = get_SendMessageTarget();
    if (target && !objrt::text::IsNullOrEmpty(SendMessageOnScrollMethodName))
        target->SendMessage(SendMessageOnScrollMethodName, Ref<System::Object>(this),
                            VE::SendMessageOptions::RequireReceiver);
}

// Passing true takes the lookup that does not create a manager, so disabling an area cannot bring
// one into being just to remove a hook from it.
void sk2dUIScrollableArea::UnsubscribeUpdate(bool onlyIfManager)
{
    auto handler = objrt::NewDelegate<System::Action<>>(this, &sk2dUIScrollableArea::BackgroundOverUpdate);
    if (onlyIfManager)
    {
        if (Ref<sk2dUIManager> m = sk2dUIManager::get_Instance__NoCreate())
            m->remove_OnInputUpdate(handler);
    }
    else
        sk2dUIManager::get_Instance()->remove_OnInputUpdate(handler);
}

// The stored value changes before the handlers run, so they read the new one, but the bar and the
// content move only afterwards. An unchanged value raises no event yet still puts bar and content
// back in step, which matters after a length change.
void sk2dUIScrollableArea::set_Value(float value)
{
    const float v = VE::Mathf::Clamp01(value);
    if (v != percent)
    {
        percent = v;
        if (Ref<ScrollHandler> h = OnScroll)
            h->Invoke(this);
        // A value set from elsewhere ends the swipe; otherwise the next input update would
        // overwrite it with the swipe's own position.
        if (isBackgroundButtonDown || isSwipeScrollingInProgress)
        {
            UnsubscribeUpdate(true);
            isBackgroundButtonDown = false;
            isSwipeScrollingInProgress = false;
        }
        TargetOnScrollCallback();
    }
    // The bar's OnScroll is wired to ScrollBarMove, which calls this method, so the bar is moved
    // through its event-free setter.
    if (scrollBar)
        scrollBar->SetScrollPercentWithoutEvent(VE::Mathf::Clamp01(percent));
    SetContentPosition();
}

// Neither raises OnScroll, nor sends the message, nor ends a swipe; a swipe still running goes on
// from its own destination.
void sk2dUIScrollableArea::SetScrollPercentWithoutEvent(float value)
{
    percent = VE::Mathf::Clamp01(value);
    if (scrollBar)
        scrollBar->SetScrollPercentWithoutEvent(VE::Mathf::Clamp01(percent));
    SetContentPosition();
}

// The absolute scroll distance is kept. A zero range after the change gives 0
// (the division by it has no result).
void sk2dUIScrollableArea::ContentLengthVisibleAreaLengthChange(float prevContent, float newContent,
                                                               float prevVisible, float newVisible)
{
    const float newRange = newContent - newVisible;
    // Content 10, window 4 and value 0.5 mean a distance of 3; when the content grows to 16 the
    // range is 12 and the value becomes 3 / 12 = 0.25. If scrollable content shrinks below the
    // window, the quotient is not positive and set_Value clamps it to 0.
    const float value = newRange == 0 ? 0.0f : (prevContent - prevVisible) * get_Value() / newRange;
    // Both lengths are stored before set_Value, which places the content by them, and after the
    // old value was used above.
    contentLength = newContent;
    visibleAreaLength = newVisible;
    UpdateScrollbarActiveState();
    set_Value(value);
}

void sk2dUIScrollableArea::UpdateScrollbarActiveState()
{
    if (!scrollBar)
        return;
    Ref<VE::GameObject> go = scrollBar->get_gameObject();
    // Equal lengths leave nothing to scroll, so they hide the bar too.
    const bool wanted = contentLength > visibleAreaLength;
    if (go->get_activeSelf() != wanted)
        go->SetActive(wanted);
}

// Projects the touch onto the plane at the item's world z. Without a camera it returns the item's
// own position, so a press on an item that stays still shows no movement and starts no swipe.
VE::Vector3 sk2dUIScrollableArea::CalculateClickWorldPos(Ref<sk2dUIItem> item)
{
    Ref<VE::Camera> cam = sk2dUIManager::get_Instance()->GetUICameraForControl(get_gameObject());
    const float itemZ = item->get_transform()->get_position().z;
    if (!cam)
        return item->get_transform()->get_position();
    const VE::Vector2 s = item->get_Touch().get_position();
    // The third component is the distance from the camera along world z, which fits a camera
    // looking along that axis. The z is then overwritten to keep the point exactly on the item's
    // plane.
    Vector3 w = cam->ScreenToWorldPoint(Vector3(s.x, s.y, itemZ - cam->get_transform()->get_position().z));
    w.z = itemZ;
    return w;
}

// Records where the press and the content started; the update measures the drag from these points.
void sk2dUIScrollableArea::BackgroundButtonDown()
{
    if (!allowSwipeScrolling || !(contentLength > visibleAreaLength))
        return;
    // If the content is still coasting or springing back, the hook is already attached and the
    // press only takes hold of the content. Adding it again would run the update twice per input
    // step.
    if (!isBackgroundButtonDown && !isSwipeScrollingInProgress)
        sk2dUIManager::get_Instance()->add_OnInputUpdate(
            objrt::NewDelegate<System::Action<>>(this, &sk2dUIScrollableArea::BackgroundOverUpdate));
    // Positions are kept in the area's local space, so they share the area's scale and rotation
    // instead of using world units.
    const Vector3 p = get_transform()->InverseTransformPoint(CalculateClickWorldPos(backgroundUIItem));
    swipeScrollingPressDownStartLocalPos = p;
    swipePrevScrollingContentPressLocalPos = p;
    // Read from the content itself, so catching it in mid-motion continues from where it is
    // without a jump.
    swipeScrollingContentStartLocalPos = get_ContentContainerOffset();
    swipeScrollingContentDestLocalPos = swipeScrollingContentStartLocalPos;
    isBackgroundButtonDown = true;
    swipeCurrVelocity = 0;
}

// Turns the current touch into a destination offset and a velocity. Until the threshold is passed
// nothing is moved.
void sk2dUIScrollableArea::UpdateSwipeScrollDestintationPosition()
{
    const Vector3 c = get_transform()->InverseTransformPoint(CalculateClickWorldPos(backgroundUIItem));
    Vector3 diff = c - swipeScrollingPressDownStartLocalPos;
    // Matches the flipped x of the content offset: dragging left scrolls further.
    diff.x = -diff.x;
    const Vector3 prev = swipePrevScrollingContentPressLocalPos;
    float move;
    if (scrollAxes == Axes::XAxis)
    {
        move = diff.x;
        // This is the distance since the last stored touch point, not a speed per second; the
        // coasting step scales it by the frame time.
        swipeCurrVelocity = -(c.x - prev.x);
    }
    else
    {
        move = diff.y;
        swipeCurrVelocity = c.y - prev.y;
    }
    // A drag of 0.01 remains a press, one of 0.03 becomes a swipe. Once started, the swipe is not
    // ended by moving back under the threshold.
    if (!isSwipeScrollingInProgress && std::fabs(move) > SWIPE_SCROLLING_FIRST_SCROLL_THRESHOLD)
    {
        isSwipeScrollingInProgress = true;
        // Asks the manager to clear presses on the background's children, since the touch now
        // counts as a scroll and not as a press on them.
        sk2dUIManager::get_Instance()->OverrideClearAllChildrenPresses(backgroundUIItem);
    }
    if (isSwipeScrollingInProgress)
    {
        const Vector3 current = get_ContentContainerOffset();
        // Measured from the start of the press, not added to the last destination, so the elastic
        // correction made by the caller does not build up from frame to frame. Start 2 and a drag
        // of 0.5 upwards give 2.5.
        Vector3 dest = swipeScrollingContentStartLocalPos + diff;
        dest.z = current.z;
        if (scrollAxes == Axes::XAxis)
            dest.y = current.y;
        else
            dest.x = current.x;
        swipeScrollingContentDestLocalPos = dest;
        swipePrevScrollingContentPressLocalPos = c;
    }
}

// Runs on the manager's input update for as long as the hook is attached. While the press is held
// it follows the touch with elastic ends; after release it springs back, coasts or finishes, one
// of the three per call.
void sk2dUIScrollableArea::BackgroundOverUpdate()
{
    // Comes first because it can start the swipe that the next test asks about.
    if (isBackgroundButtonDown)
        UpdateSwipeScrollDestintationPosition();
    if (!isSwipeScrollingInProgress)
        return;
    float t = AxisOf(swipeScrollingContentDestLocalPos);
    const float range = contentLength - visibleAreaLength;
    // Lengths changed under a running swipe so that nothing is left to scroll, or
    // a zero window (the steps below divide by both): the swipe ends here with the
    // value unchanged.
    if (!(range > 0) || visibleAreaLength == 0)
    {
        isSwipeScrollingInProgress = false;
        isBackgroundButtonDown = false;
        UnsubscribeUpdate(false);
        return;
    }
    if (isBackgroundButtonDown)
    {
        // Past an end, part of the overshoot is taken back. With window 4, t = -1 becomes -1 +
        // 0.125 = -0.875; with range 6, t = 7 becomes 6.875. For a window under 0.5 the correction
        // exceeds the overshoot, and the inner test stops it at the end.
        if (t < 0)
        {
            t = t + (t / visibleAreaLength) * -0.5f;
            if (t > 0)
                t = 0;
        }
        else if (t > range)
        {
            t = t + ((t - range) / visibleAreaLength) * -0.5f;
            if (t < range)
                t = range;
        }
    }
    else
    {
        // The speed below which motion counts as finished grows with the window: 0.004 for a
        // window of 4.
        const float e = visibleAreaLength * 0.001f;
        const float dt = sk2dUITime::get_deltaTime();
        if (t < 0 || t > range)
        {
            const float target = t < 0 ? 0 : range;
            // SmoothDamp keeps its speed in snapBackVelocity between calls, so the field must
            // survive from one update to the next. When that speed is small, t lands exactly on
            // the end.
            t = VE::Mathf::SmoothDamp(t, target, snapBackVelocity, 0.05f, std::numeric_limits<float>::infinity(), dt);
            if (std::fabs(snapBackVelocity) < e)
            {
                t = target;
                snapBackVelocity = 0;
            }
            // Drops the coasting speed, so that once the content is back at the end, the next
            // update finishes the swipe instead of moving on.
            swipeCurrVelocity = 0;
        }
        else if (swipeCurrVelocity != 0)
        {
            // With velocity 0.2 and a frame of 0.02 the content moves 0.2 * 0.02 * 20 = 0.08, and
            // the velocity loses 5 percent to become 0.19.
            t = t + swipeCurrVelocity * dt * 20;
            if (swipeCurrVelocity > e || swipeCurrVelocity < -e)
                swipeCurrVelocity = VE::Mathf::Lerp(swipeCurrVelocity, 0, dt * 2.5f);
            else
                swipeCurrVelocity = 0;
        }
        else
        {
            // Inside the range with no speed left: the swipe is over and the hook goes. The press
            // flag is already clear in this branch.
            isSwipeScrollingInProgress = false;
            UnsubscribeUpdate(false);
        }
    }
    // The corrected position is written back because coasting and springing start from it in the
    // next update.
    if (scrollAxes == Axes::XAxis)
        swipeScrollingContentDestLocalPos.x = t;
    else
        swipeScrollingContentDestLocalPos.y = t;
    // Not clamped, so the position past an end counts as a change too: t = -1.5 with range 6 gives
    // -0.25. Here the content moves before the handlers run.
    const float newPercent = t / range;
    if (newPercent != percent)
    {
        percent = newPercent;
        set_ContentContainerOffset(swipeScrollingContentDestLocalPos);
        if (Ref<ScrollHandler> h = OnScroll)
            h->Invoke(this);
        TargetOnScrollCallback();
    }
    if (scrollBar)
        scrollBar->SetScrollPercentWithoutEvent(VE::Mathf::Clamp01(AxisOf(get_ContentContainerOffset()) / range));
}

// A press that never became a swipe is unhooked here. A running swipe keeps its hook, since the
// update still has to coast or spring back and removes the hook itself when done.
void sk2dUIScrollableArea::BackgroundButtonRelease()
{
    if (!allowSwipeScrolling)
        return;
    if (isBackgroundButtonDown && !isSwipeScrollingInProgress)
        UnsubscribeUpdate(false);
    isBackgroundButtonDown = false;
}

void sk2dUIScrollableArea::BackgroundButtonHoverOver()
{
    // The flag keeps a repeated hover event from adding the wheel handler twice.
    if (allowScrollWheel && !isBackgroundButtonOver)
        sk2dUIManager::get_Instance()->add_OnScrollWheelChange(objrt::NewDelegate<sk2dUIManager::WheelHandler>(
            this, &sk2dUIScrollableArea::BackgroundHoverOverScrollWheelChange));
    isBackgroundButtonOver = true;
}

void sk2dUIScrollableArea::BackgroundButtonHoverOut()
{
    // Does not ask allowScrollWheel, so the handler also goes when the wheel was switched off
    // during the hover.
    if (isBackgroundButtonOver)
        sk2dUIManager::get_Instance()->remove_OnScrollWheelChange(objrt::NewDelegate<sk2dUIManager::WheelHandler>(
            this, &sk2dUIScrollableArea::BackgroundHoverOverScrollWheelChange));
    isBackgroundButtonOver = false;
}

// A positive delta goes towards the start. With a bar, the bar takes the step and reports back
// through ScrollBarMove; without one the value moves by 0.1, such as 0.35 to 0.25, and set_Value
// clamps at the ends.
void sk2dUIScrollableArea::BackgroundHoverOverScrollWheelChange(float delta)
{
    if (delta > 0)
    {
        if (scrollBar)
            scrollBar->ScrollDirection(-1);
        else
            set_Value(get_Value() - WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT);
    }
    else if (delta < 0)
    {
        if (scrollBar)
            scrollBar->ScrollDirection(1);
        else
            set_Value(get_Value() + WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT);
    }
}

void sk2dUIScrollableArea::ScrollBarMove(Ref<sk2dUIScrollbar> bar)
{
    set_Value(bar->get_Value());
    // Cleared before the release below, which removes the update hook only if no swipe is in
    // progress.
    isSwipeScrollingInProgress = false;
    if (isBackgroundButtonDown)
        BackgroundButtonRelease();
}

void sk2dUIScrollableArea::LayoutReshaped(Vector3 dMin, Vector3 dMax)
{
    // The window grows by the movement of its far edge less that of its near edge: dMin.y = -1 and
    // dMax.y = 1 add 2, while moving both edges by 1 adds 0.
    const float grow = scrollAxes == Axes::XAxis ? dMax.x - dMin.x : dMax.y - dMin.y;
    ContentLengthVisibleAreaLengthChange(contentLength, contentLength, visibleAreaLength, visibleAreaLength + grow);
}

void sk2dUIScrollableArea::ContentLayoutChangeCallback()
{
    if (!contentLayoutContainer)
        return;
    const VE::Vector2 inner = contentLayoutContainer->GetInnerSize();
    const float length = scrollAxes == Axes::XAxis ? inner.x : inner.y;
    ContentLengthVisibleAreaLengthChange(contentLength, length, visibleAreaLength, visibleAreaLength);
}

// Returns the extent of the meshes along the scroll axis in the content's own space and stores
// nothing; a caller has to set the content length with the result.
float sk2dUIScrollableArea::MeasureContentLength()
{
    const Vector3 start[2] = {Vector3(FLT_MAX, FLT_MAX, FLT_MAX), Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX)};
    Vector3 minMax[2] = {start[0], start[1]};
    Ref<VE::Transform> root = contentContainer->get_transform();
    GetRendererBoundsInChildren(root->get_worldToLocalMatrix(), minMax, root, 0);
    // The starting values lie outside any ordinary bounds, so finding them unchanged means that no
    // mesh was met.
    if (minMax[0] != start[0] && minMax[1] != start[1])
    {
        // The content's origin is always included, because scrolling starts there: meshes between
        // y = -5 and y = -1 give 5, not 4.
        const Vector3 lo = Vector3::Min(minMax[0], Vector3(0, 0, 0));
        const Vector3 hi = Vector3::Max(minMax[1], Vector3(0, 0, 0));
        return scrollAxes == Axes::YAxis ? hi.y - lo.y : hi.x - lo.x;
    }
    VE::Debug::LogError(OBJRT_STR("Unable to measure content length"));
    // A little shorter than a positive window, so content that could not be measured does not
    // scroll if this length is used.
    return visibleAreaLength * 0.9f;
}

// One list serves both directions, so what is added on enable is removed on disable. It reads the
// links at the time of the call: a bar or background item replaced while enabled would keep its
// handlers, whereas the layout setters move theirs.
void sk2dUIScrollableArea::Subscribe(bool add)
{
    using T = sk2dUIScrollableArea;
    if (scrollBar)
        objrt::SetHandler(add, scrollBar->OnScroll, objrt::NewDelegate<sk2dUIScrollbar::ScrollHandler>(this, &T::ScrollBarMove));
    if (backgroundUIItem)
    {
        objrt::SetHandler(add, backgroundUIItem->OnDown, objrt::NewDelegate<Plain>(this, &T::BackgroundButtonDown));
        objrt::SetHandler(add, backgroundUIItem->OnRelease, objrt::NewDelegate<Plain>(this, &T::BackgroundButtonRelease));
        objrt::SetHandler(add, backgroundUIItem->OnHoverOver, objrt::NewDelegate<Plain>(this, &T::BackgroundButtonHoverOver));
        objrt::SetHandler(add, backgroundUIItem->OnHoverOut, objrt::NewDelegate<Plain>(this, &T::BackgroundButtonHoverOut));
    }
    if (backgroundLayoutItem)
        objrt::SetHandler(add, backgroundLayoutItem->OnReshape,
                          objrt::NewDelegate<sk2dUILayout::ReshapeHandler>(this, &T::LayoutReshaped));
    if (contentLayoutContainer)
        objrt::SetHandler(add, contentLayoutContainer->OnChangeContent,
                          objrt::NewDelegate<System::Action<>>(this, &T::ContentLayoutChangeCallback));
}

// Also takes off the wheel and update hooks, which sit on the manager and not on the linked
// objects. Clearing the flags with them lets the next hover or press after enabling attach anew.
void sk2dUIScrollableArea::OnDisable()
{
    Subscribe(false);
    if (isBackgroundButtonOver)
    {
        if (Ref<sk2dUIManager> m = sk2dUIManager::get_Instance__NoCreate())
            m->remove_OnScrollWheelChange(objrt::NewDelegate<sk2dUIManager::WheelHandler>(
                this, &sk2dUIScrollableArea::BackgroundHoverOverScrollWheelChange));
        isBackgroundButtonOver = false;
    }
    if (isBackgroundButtonDown || isSwipeScrollingInProgress)
    {
        UnsubscribeUpdate(true);
        isBackgroundButtonDown = false;
        isSwipeScrollingInProgress = false;
    }
    swipeCurrVelocity = 0;
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUIScrollableArea::Axes, "", "Axes")
{
    c.Nested<game::sk2dUIScrollableArea>();
    // The numbers repeat those of the enum in the header and have to change with them.
    c.Enum({{"XAxis", 0}, {"YAxis", 1}});
}

// An Attr line belongs to the field just above it, so a new field must not be put between the two.
// The lengths and layout links are marked for serialization, while percent and the swipe state are
// excluded.
OBJRT_REGISTER(game::sk2dUIScrollableArea, "", "sk2dUIScrollableArea")
{
    using T = game::sk2dUIScrollableArea;
    c.Statics();
    c.StaticField("boxExtents", &T::Statics::boxExtents, Private);
    c.Field("contentLength", &T::contentLength, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("visibleAreaLength", &T::visibleAreaLength, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("contentContainer", &T::contentContainer, Public);
    c.Field("scrollBar", &T::scrollBar, Public);
    c.Field("backgroundUIItem", &T::backgroundUIItem, Public);
    c.Field("scrollAxes", &T::scrollAxes, Public);
    c.Field("allowSwipeScrolling", &T::allowSwipeScrolling, Public);
    c.Field("allowScrollWheel", &T::allowScrollWheel, Public);
    c.Field("backgroundLayoutItem", &T::backgroundLayoutItem, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("contentLayoutContainer", &T::contentLayoutContainer, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("isBackgroundButtonDown", &T::isBackgroundButtonDown, Private | NotSerialized);
    c.Field("isBackgroundButtonOver", &T::isBackgroundButtonOver, Private | NotSerialized);
    c.Field("swipeScrollingPressDownStartLocalPos", &T::swipeScrollingPressDownStartLocalPos, Private | NotSerialized);
    c.Field("swipeScrollingContentStartLocalPos", &T::swipeScrollingContentStartLocalPos, Private | NotSerialized);
    c.Field("swipeScrollingContentDestLocalPos", &T::swipeScrollingContentDestLocalPos, Private | NotSerialized);
    c.Field("isSwipeScrollingInProgress", &T::isSwipeScrollingInProgress, Private | NotSerialized);
    c.Field("swipePrevScrollingContentPressLocalPos", &T::swipePrevScrollingContentPressLocalPos,
            Private | NotSerialized);
    c.Field("swipeCurrVelocity", &T::swipeCurrVelocity, Private | NotSerialized);
    c.Field("snapBackVelocity", &T::snapBackVelocity, Private | NotSerialized);
    c.Field("SendMessageOnScrollMethodName", &T::SendMessageOnScrollMethodName, Public);
    c.Field("percent", &T::percent, Private | NotSerialized);
    c.Field("OnScroll", &T::OnScroll, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_ContentLength", &T::get_ContentLength);
    c.Method("set_ContentLength", &T::set_ContentLength);
    c.Method("get_VisibleAreaLength", &T::get_VisibleAreaLength);
    c.Method("set_VisibleAreaLength", &T::set_VisibleAreaLength);
    c.Method("get_BackgroundLayoutItem", &T::get_BackgroundLayoutItem);
    c.Method("set_BackgroundLayoutItem", &T::set_BackgroundLayoutItem);
    c.Method("get_ContentLayoutContainer", &T::get_ContentLayoutContainer);
    c.Method("set_ContentLayoutContainer", &T::set_ContentLayoutContainer);
    c.Method("get_SendMessageTarget", &T::get_SendMessageTarget);
    c.Method("set_SendMessageTarget", &T::set_SendMessageTarget);
    c.Method("get_Value", &T::get_Value);
    c.Method("set_Value", &T::set_Value);
    c.Method("get_ContentContainerOffset", &T::get_ContentContainerOffset);
    c.Method("set_ContentContainerOffset", &T::set_ContentContainerOffset);
    c.Method("SetScrollPercentWithoutEvent", &T::SetScrollPercentWithoutEvent);
    c.Method("MeasureContentLength", &T::MeasureContentLength);
    c.Method("add_OnScroll", &T::add_OnScroll);
    c.Method("remove_OnScroll", &T::remove_OnScroll);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ScrollBarMove", &T::ScrollBarMove, Private);
    c.Method("BackgroundButtonDown", &T::BackgroundButtonDown, Private);
    c.Method("BackgroundButtonRelease", &T::BackgroundButtonRelease, Private);
    c.Method("BackgroundButtonHoverOver", &T::BackgroundButtonHoverOver, Private);
    c.Method("BackgroundButtonHoverOut", &T::BackgroundButtonHoverOut, Private);
    c.Method("BackgroundOverUpdate", &T::BackgroundOverUpdate, Private);
    c.Method("BackgroundHoverOverScrollWheelChange", &T::BackgroundHoverOverScrollWheelChange, Private);
    c.Method("LayoutReshaped", &T::LayoutReshaped, Private);
    c.Method("ContentLayoutChangeCallback", &T::ContentLayoutChangeCallback, Private);
}
