/*
 * Turns presses, thumb drags, held step buttons and wheel ticks into one scroll position, percent,
 * kept between 0 and 1. The input handlers all end in set_Value, either through ScrollToPosition
 * for pointer positions or through ScrollDirection for fixed steps, and set_Value clamps, notifies
 * listeners and moves the thumb. OnEnable attaches the item handlers and OnDisable takes them off
 * again. Callbacks on the shared manager are attached only during a drag, a hover or a hold, and a
 * state field for each tells whether one has to be removed. The registration blocks at the end
 * publish the fields and methods by name.
 */
#include "game/sprites/ui/sk2dUIScrollbar.h"

#include "api/Transform.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Plain = sk2dUIItem::Plain;

namespace
{
// Asks the engine's own object-to-bool conversion instead of testing the reference, unlike the
// plain reference tests used for the buttons and items.
bool Alive(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}
} // namespace

void sk2dUIScrollbar::ctor()
{
    VE::RiziBehaviour::ctor();
    // With the fixed share of 0.1 per step, a distance of 1 moves the bar by a tenth of its range
    // at each step.
    buttonUpDownScrollDistance = 1;
    allowScrollWheel = true;
    scrollAxes = Axes::YAxis;
    SendMessageOnScrollMethodName = String::Empty();
}

// Derives the thumb position from percent alone, so it can be called at any time to bring the
// visuals back in line. With a bar length of 10, a thumb length of 2 and percent 0.25, the offset
// is 8 x 0.25 = 2: x = 2 on the X axis, y = -2 on the Y axis, where the position grows downwards.
void sk2dUIScrollbar::SetScrollThumbPosition()
{
    if (Alive(thumbTransform))
    {
        // Reading the whole position first keeps the two coordinates off the scroll axis as they
        // were laid out.
        Vector3 p = thumbTransform->get_localPosition();
        if (scrollAxes == Axes::XAxis)
            p.x = TravelLength() * percent;
        else
            p.y = -TravelLength() * percent;
        thumbTransform->set_localPosition(p);
    }
    if (Alive(highlightProgressBar))
        highlightProgressBar->set_Value(percent);
}

// Listeners are told on every call, even when the clamped value equals the old one, so a handler
// that calls this back unconditionally would recurse without end; SetScrollPercentWithoutEvent is
// the way to write back from a handler.
void sk2dUIScrollbar::set_Value(float value)
{
    // Clamping comes first so that listeners see only values in range: 1.3 becomes 1 and -0.2
    // becomes 0.
    percent = VE::Mathf::Clamp01(value);
    if (Ref<ScrollHandler> h = OnScroll)
        h->Invoke(this);
    // Runs after OnScroll, so handlers see the new percent but the old thumb position. If a
    // handler has changed percent again, the thumb ends up at that later value.
    SetScrollThumbPosition();
    Ref<VE::GameObject> target = get_SendMessageTarget();
    if (target && !objrt::text::IsNullOrEmpty(SendMessageOnScrollMethodName))
        target->SendMessage(SendMessageOnScrollMethodName, Ref<System::Object>(this),
                            VE::SendMessageOptions::RequireReceiver);
}

// Moves the thumb and the progress bar, but raises neither OnScroll nor the message, for callers
// that already know the position.
void sk2dUIScrollbar::SetScrollPercentWithoutEvent(float value)
{
    percent = VE::Mathf::Clamp01(value);
    SetScrollThumbPosition();
}

// The target is not stored here but on the track item, so a bar without a track item has none.
Ref<VE::GameObject> sk2dUIScrollbar::get_SendMessageTarget()
{
    return barUIItem ? barUIItem->sendMessageTarget : nullptr;
}

// Without a track item there is nowhere to keep the target, and the call has no effect.
void sk2dUIScrollbar::set_SendMessageTarget(Ref<VE::GameObject> target)
{
    if (barUIItem && barUIItem->sendMessageTarget != target)
        barUIItem->sendMessageTarget = target;
}

// Moves the reshape subscription from the old layout to the new one; null just detaches. Setting
// the current layout again returns early, which keeps its subscription single.
void sk2dUIScrollbar::set_BarLayoutItem(Ref<sk2dUILayout> layout)
{
    if (layout == barLayoutItem)
        return;
    // One delegate serves both calls. Removal throughout this class relies on delegates comparing
    // equal by object and method, since OnDisable builds new ones.
    auto handler = objrt::NewDelegate<sk2dUILayout::ReshapeHandler>(this, &sk2dUIScrollbar::LayoutReshaped);
    if (barLayoutItem)
        barLayoutItem->remove_OnReshape(handler);
    barLayoutItem = layout;
    if (barLayoutItem)
        barLayoutItem->add_OnReshape(handler);
}

// Moves by direction x 0.1 x buttonUpDownScrollDistance. From 0.5 with a distance of 1, direction
// 1 gives 0.6 on the Y axis but 0.4 on the X axis, where the sign is reversed. Overshoot is left
// to the clamp in set_Value: 0.95 plus 0.1 ends at 1.
void sk2dUIScrollbar::ScrollDirection(int32_t direction)
{
    const float step = static_cast<float>(direction) * CalcScrollPercentOffsetButtonScrollDistance() * buttonUpDownScrollDistance;
    set_Value(scrollAxes == Axes::YAxis ? percent + step : percent - step);
}

// Looks up the hover items on the step buttons' own game objects; they stay null when a button or
// its hover component is absent, and the thumb handlers test for that.
void sk2dUIScrollbar::Awake()
{
    if (upButton)
        hoverUpButton = upButton->get_gameObject()->GetComponent<sk2dUIHoverItem>();
    if (downButton)
        hoverDownButton = downButton->get_gameObject()->GetComponent<sk2dUIHoverItem>();
}

// One list serves both attaching and detaching, so the two cannot drift apart. The references must
// be the same at both calls: an item swapped while the bar is enabled would keep its handlers,
// because removal goes to the new one.
void sk2dUIScrollbar::Subscribe(bool add)
{
    using T = sk2dUIScrollbar;
    if (barUIItem)
    {
        objrt::SetHandler(add, barUIItem->OnDown, objrt::NewDelegate<Plain>(this, &T::ScrollTrackButtonDown));
        objrt::SetHandler(add, barUIItem->OnHoverOver, objrt::NewDelegate<Plain>(this, &T::ScrollTrackButtonHoverOver));
        objrt::SetHandler(add, barUIItem->OnHoverOut, objrt::NewDelegate<Plain>(this, &T::ScrollTrackButtonHoverOut));
    }
    if (thumbBtn)
    {
        objrt::SetHandler(add, thumbBtn->OnDown, objrt::NewDelegate<Plain>(this, &T::ScrollThumbButtonDown));
        objrt::SetHandler(add, thumbBtn->OnRelease, objrt::NewDelegate<Plain>(this, &T::ScrollThumbButtonRelease));
    }
    if (upButton)
    {
        objrt::SetHandler(add, upButton->OnDown, objrt::NewDelegate<Plain>(this, &T::ScrollUpButtonDown));
        objrt::SetHandler(add, upButton->OnUp, objrt::NewDelegate<Plain>(this, &T::ScrollUpButtonUp));
    }
    if (downButton)
    {
        objrt::SetHandler(add, downButton->OnDown, objrt::NewDelegate<Plain>(this, &T::ScrollDownButtonDown));
        objrt::SetHandler(add, downButton->OnUp, objrt::NewDelegate<Plain>(this, &T::ScrollDownButtonUp));
    }
    if (barLayoutItem)
    {
        auto handler = objrt::NewDelegate<sk2dUILayout::ReshapeHandler>(this, &T::LayoutReshaped);
        objrt::SetHandler(add, barLayoutItem->OnReshape, handler);
    }
}

// Ends a drag, hover or hold that is still running, since the event that would normally end it can
// no longer arrive once the item handlers are off.
void sk2dUIScrollbar::OnDisable()
{
    Subscribe(false);
    using T = sk2dUIScrollbar;
    if (isScrollThumbButtonDown)
    {
        // The manager may already be gone here, so it is fetched without creating one; the flag is
        // cleared in either case.
        if (Ref<sk2dUIManager> m = sk2dUIManager::get_Instance__NoCreate())
            m->remove_OnInputUpdate(objrt::NewDelegate<System::Action<>>(this, &T::MoveScrollThumbButton));
        isScrollThumbButtonDown = false;
    }
    if (isTrackHoverOver)
    {
        if (Ref<sk2dUIManager> m = sk2dUIManager::get_Instance__NoCreate())
            m->remove_OnScrollWheelChange(
                objrt::NewDelegate<sk2dUIManager::WheelHandler>(this, &T::TrackHoverScrollWheelChange));
        isTrackHoverOver = false;
    }
    if (scrollUpDownButtonState != 0)
    {
        sk2dUIManager::get_Instance()->remove_OnInputUpdate(
            objrt::NewDelegate<System::Action<>>(this, &T::CheckRepeatScrollUpDownButton));
        scrollUpDownButtonState = 0;
    }
}

// Projects the item's current touch onto the plane of constant z through the item. The result can
// be compared directly with the item's world position.
VE::Vector3 sk2dUIScrollbar::CalculateClickWorldPos(Ref<sk2dUIItem> item)
{
    Ref<VE::Camera> cam = sk2dUIManager::get_Instance()->GetUICameraForControl(get_gameObject());
    const VE::Vector2 s = item->get_Touch().get_position();
    const float itemZ = item->get_transform()->get_position().z;
    // No UI camera sees the bar (the manager has logged it): the item's own position.
    if (!cam)
        return item->get_transform()->get_position();
    // The third component is the depth in front of the camera: an item at z = 5 seen from a camera
    // at z = -10 needs 15.
    Vector3 w = cam->ScreenToWorldPoint(Vector3(s.x, s.y, itemZ - cam->get_transform()->get_position().z));
    w.z = itemZ;
    return w;
}

// The inverse of SetScrollThumbPosition: it works in the space of the thumb's parent, where that
// method writes the local position. With a travel of 8, a local y of -2 gives 2 / 8 = 0.25, and a
// point beyond the end is clamped later. Both thumbTransform and its parent must exist.
void sk2dUIScrollbar::ScrollToPosition(Vector3 worldPos)
{
    const Vector3 p = thumbTransform->get_parent()->InverseTransformPoint(worldPos);
    const float a = scrollAxes == Axes::XAxis ? p.x : -p.y;
    const float travel = TravelLength();
    // A thumb as long as its track has no travel: the position stays.
    set_Value(travel != 0 ? a / travel : percent);
}

void sk2dUIScrollbar::ScrollTrackButtonDown()
{
    ScrollToPosition(CalculateClickWorldPos(barUIItem));
}

// The flag is set even when the wheel is not allowed, so switching allowScrollWheel on during a
// hover takes effect at the next hover, and switching it off lasts only from then too.
void sk2dUIScrollbar::ScrollTrackButtonHoverOver()
{
    if (allowScrollWheel && !isTrackHoverOver)
        sk2dUIManager::get_Instance()->add_OnScrollWheelChange(
            objrt::NewDelegate<sk2dUIManager::WheelHandler>(this, &sk2dUIScrollbar::TrackHoverScrollWheelChange));
    isTrackHoverOver = true;
}

void sk2dUIScrollbar::ScrollTrackButtonHoverOut()
{
    if (isTrackHoverOver)
        sk2dUIManager::get_Instance()->remove_OnScrollWheelChange(
            objrt::NewDelegate<sk2dUIManager::WheelHandler>(this, &sk2dUIScrollbar::TrackHoverScrollWheelChange));
    isTrackHoverOver = false;
}

void sk2dUIScrollbar::ScrollThumbButtonDown()
{
    // A repeated press without a release must not attach the drag callback twice, as the release
    // removes it once.
    if (!isScrollThumbButtonDown)
        sk2dUIManager::get_Instance()->add_OnInputUpdate(
            objrt::NewDelegate<System::Action<>>(this, &sk2dUIScrollbar::MoveScrollThumbButton));
    isScrollThumbButtonDown = true;
    const Vector3 press = CalculateClickWorldPos(thumbBtn);
    // Remembers where on the thumb it was grabbed, so that it does not jump to the pointer. A
    // thumb at y = 3 pressed at y = 2.8 gives 0.2; when the pointer reaches 1.8, the thumb is sent
    // to 2.
    moveThumbBtnOffset = thumbBtn->get_transform()->get_position() - press;
    moveThumbBtnOffset.z = 0;
    // Both step buttons show their hover look for the length of the drag; the release turns it off
    // again.
    if (hoverUpButton)
        hoverUpButton->set_IsOver(true);
    if (hoverDownButton)
        hoverDownButton->set_IsOver(true);
}

void sk2dUIScrollbar::ScrollThumbButtonRelease()
{
    if (isScrollThumbButtonDown)
        sk2dUIManager::get_Instance()->remove_OnInputUpdate(
            objrt::NewDelegate<System::Action<>>(this, &sk2dUIScrollbar::MoveScrollThumbButton));
    isScrollThumbButtonDown = false;
    if (hoverUpButton)
        hoverUpButton->set_IsOver(false);
    if (hoverDownButton)
        hoverDownButton->set_IsOver(false);
}

// Runs on each input update of the manager while the thumb is held, and re-reads the touch every
// time.
void sk2dUIScrollbar::MoveScrollThumbButton()
{
    ScrollToPosition(CalculateClickWorldPos(thumbBtn) + moveThumbBtnOffset);
}

// Takes the first step at once and starts the repeat clock. state is -1 or 1 and is passed on as
// the direction.
void sk2dUIScrollbar::StepButtonDown(int32_t state)
{
    timeOfUpDownButtonPressStart = VE::Time::get_realtimeSinceStartup();
    repeatUpDownButtonHoldCounter = 0;
    // Pressing the second step button while the first is held only changes the direction and
    // restarts the clock, as the callback is already attached.
    if (scrollUpDownButtonState == 0)
        sk2dUIManager::get_Instance()->add_OnInputUpdate(
            objrt::NewDelegate<System::Action<>>(this, &sk2dUIScrollbar::CheckRepeatScrollUpDownButton));
    scrollUpDownButtonState = state;
    ScrollDirection(state);
}

// Either button's release stops the repeat, whichever button set the current direction.
void sk2dUIScrollbar::StepButtonUp()
{
    if (scrollUpDownButtonState != 0)
        sk2dUIManager::get_Instance()->remove_OnInputUpdate(
            objrt::NewDelegate<System::Action<>>(this, &sk2dUIScrollbar::CheckRepeatScrollUpDownButton));
    scrollUpDownButtonState = 0;
}

// The k-th repeat fires once more than 0.55 + 0.45 x (k - 1) s of real time have
// passed since the press (the press time is not advanced by the repeats).
void sk2dUIScrollbar::CheckRepeatScrollUpDownButton()
{
    if (scrollUpDownButtonState == 0)
        return;
    const float held = VE::Time::get_realtimeSinceStartup() - timeOfUpDownButtonPressStart;
    const float due = INITIAL_TIME_TO_REPEAT_UP_DOWN_SCROLL_BUTTON_SCROLLING_ON_HOLD +
                      TIME_TO_REPEAT_UP_DOWN_SCROLL_BUTTON_SCROLLING_ON_HOLD * repeatUpDownButtonHoldCounter;
    // At most one step is taken per update. After a stall of 1.5 s from the press, the thresholds
    // 0.55, 1.0 and 1.45 are all passed, and the three steps follow on successive updates.
    if (held > due)
    {
        repeatUpDownButtonHoldCounter += 1;
        ScrollDirection(scrollUpDownButtonState);
    }
}

// Only the sign of the wheel movement counts, so a large and a small turn both move one step; zero
// does nothing.
void sk2dUIScrollbar::TrackHoverScrollWheelChange(float delta)
{
    if (delta > 0)
        ScrollDirection(-1);
    else if (delta < 0)
        ScrollDirection(1);
}

// The arguments are the shifts of the two corners, so their difference is the growth: a left edge
// moved by -1 and a right edge by 2 lengthen the bar by 3. The thumb length stays the same.
void sk2dUIScrollbar::LayoutReshaped(Vector3 dMin, Vector3 dMax)
{
    scrollBarLength += scrollAxes == Axes::XAxis ? dMax.x - dMin.x : dMax.y - dMin.y;
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUIScrollbar::Axes, "", "Axes")
{
    c.Nested<game::sk2dUIScrollbar>();
    // These numbers repeat the values of the C++ enum and have to change together with it.
    c.Enum({{"XAxis", 0}, {"YAxis", 1}});
}

OBJRT_REGISTER(game::sk2dUIScrollbar, "", "sk2dUIScrollbar")
{
    using T = game::sk2dUIScrollbar;
    c.Field("barUIItem", &T::barUIItem, Public);
    c.Field("scrollBarLength", &T::scrollBarLength, Public);
    c.Field("thumbBtn", &T::thumbBtn, Public);
    c.Field("thumbTransform", &T::thumbTransform, Public);
    c.Field("thumbLength", &T::thumbLength, Public);
    c.Field("upButton", &T::upButton, Public);
    c.Field("hoverUpButton", &T::hoverUpButton, Private | NotSerialized);
    c.Field("downButton", &T::downButton, Public);
    c.Field("hoverDownButton", &T::hoverDownButton, Private | NotSerialized);
    c.Field("buttonUpDownScrollDistance", &T::buttonUpDownScrollDistance, Public);
    c.Field("allowScrollWheel", &T::allowScrollWheel, Public);
    c.Field("scrollAxes", &T::scrollAxes, Public);
    c.Field("highlightProgressBar", &T::highlightProgressBar, Public);
    // Private but marked for serialization: a layout loaded this way is attached by Subscribe in
    // OnEnable and need not pass through the setter.
    c.Field("barLayoutItem", &T::barLayoutItem, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("isScrollThumbButtonDown", &T::isScrollThumbButtonDown, Private | NotSerialized);
    c.Field("isTrackHoverOver", &T::isTrackHoverOver, Private | NotSerialized);
    c.Field("percent", &T::percent, Private | NotSerialized);
    c.Field("moveThumbBtnOffset", &T::moveThumbBtnOffset, Private | NotSerialized);
    c.Field("scrollUpDownButtonState", &T::scrollUpDownButtonState, Private | NotSerialized);
    c.Field("timeOfUpDownButtonPressStart", &T::timeOfUpDownButtonPressStart, Private | NotSerialized);
    c.Field("repeatUpDownButtonHoldCounter", &T::repeatUpDownButtonHoldCounter, Private | NotSerialized);
    c.Field("SendMessageOnScrollMethodName", &T::SendMessageOnScrollMethodName, Public);
    c.Field("OnScroll", &T::OnScroll, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_Value", &T::get_Value);
    c.Method("set_Value", &T::set_Value);
    c.Method("SetScrollPercentWithoutEvent", &T::SetScrollPercentWithoutEvent);
    c.Method("get_SendMessageTarget", &T::get_SendMessageTarget);
    c.Method("set_SendMessageTarget", &T::set_SendMessageTarget);
    c.Method("get_BarLayoutItem", &T::get_BarLayoutItem);
    c.Method("set_BarLayoutItem", &T::set_BarLayoutItem);
    c.Method("ScrollUpFixed", &T::ScrollUpFixed);
    c.Method("ScrollDownFixed", &T::ScrollDownFixed);
    c.Method("ScrollDirection", &T::ScrollDirection);
    c.Method("add_OnScroll", &T::add_OnScroll);
    c.Method("remove_OnScroll", &T::remove_OnScroll);
    // The lifecycle methods and event handlers are registered as private, although the C++ class
    // declares them public.
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ScrollTrackButtonDown", &T::ScrollTrackButtonDown, Private);
    c.Method("ScrollTrackButtonHoverOver", &T::ScrollTrackButtonHoverOver, Private);
    c.Method("ScrollTrackButtonHoverOut", &T::ScrollTrackButtonHoverOut, Private);
    c.Method("ScrollThumbButtonDown", &T::ScrollThumbButtonDown, Private);
    c.Method("ScrollThumbButtonRelease", &T::ScrollThumbButtonRelease, Private);
    c.Method("ScrollUpButtonDown", &T::ScrollUpButtonDown, Private);
    c.Method("ScrollUpButtonUp", &T::ScrollUpButtonUp, Private);
    c.Method("ScrollDownButtonDown", &T::ScrollDownButtonDown, Private);
    c.Method("ScrollDownButtonUp", &T::ScrollDownButtonUp, Private);
    c.Method("MoveScrollThumbButton", &T::MoveScrollThumbButton, Private);
    c.Method("CheckRepeatScrollUpDownButton", &T::CheckRepeatScrollUpDownButton, Private);
    c.Method("TrackHoverScrollWheelChange", &T::TrackHoverScrollWheelChange, Private);
    c.Method("LayoutReshaped", &T::LayoutReshaped, Private);
}
