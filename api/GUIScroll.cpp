// The GUI controls that move a value along a track or change the coordinate space:
// sliders, scrollers with their step buttons, scrollbars, groups and scroll views.
#include "api/GUIScroll.h"

#include "api/Attributes.h"
#include "api/GUI.h"
#include "api/GUISlider.h"
#include "objrt/exceptions.h"
#include "objrt/string.h"
#include "objrt/type.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
Ref<Event> CurrentEvent()
{
    Ref<Event> current = Event::get_current();
    if (!current)
        objrt::ThrowNullReference();
    return current;
}

// Compares identity, not contents: a copy of the none style counts as a real style. So does null,
// which then fails in NotNull where the style is used.
bool IsNoneStyle(const Ref<GUIStyle>& style)
{
    return style.Raw() == GUIStyle::get_none().Raw();
}

Ref<GUIStyle> NotNull(const Ref<GUIStyle>& style)
{
    if (!style)
        objrt::ThrowNullReference();
    return style;
}

// The skin's style named after `style` with `suffix` (the skin's error style when absent).
Ref<GUIStyle> PartStyle(const Ref<GUIStyle>& style, const char* suffix)
{
    Ref<GUISkin> skin = GUI::get_skin();
    if (!skin)
        objrt::ThrowNullReference();
    return skin->GetStyle(String::NewUtf8(objrt::ToUtf8(NotNull(style)->get_name()) + suffix));
}

// Mathf.Clamp: `lo` below it, else the smaller of the value and `hi`.
float ClampValue(float value, float lo, float hi)
{
    return value < lo ? lo : std::min(value, hi);
}

// Takes ids in the order a scrollbar does: one for the slider, then one for each step button. A
// change to the ids taken in Scroller must be repeated here, or controls after a hidden scrollbar
// get different ids from one event to the next.
void TakeScrollbarIds()
{
    GUI::Statics& s = GUI::S();
    GUIUtility::GetControlID(s.sliderHash, FocusType::Passive);
    GUIUtility::GetControlID(s.repeatButtonHash, FocusType::Passive);
    GUIUtility::GetControlID(s.repeatButtonHash, FocusType::Passive);
}
} // namespace

// ---- sliders and scrollbars ----

float GUI::Slider(Rect position, float value, float size, float start, float end, Ref<GUIStyle> slider,
                  Ref<GUIStyle> thumb, bool horiz, int32_t id)
{
    GUIUtility::CheckOnGUI();
    // The handler lives for this one call, so the caller has to keep the returned value and pass
    // it in again.
    return SliderHandler(position, value, size, start, end, slider, thumb, horiz, id).Handle();
}

float GUI::Scroller(Rect position, float value, float size, float leftValue, float rightValue, Ref<GUIStyle> slider,
                    Ref<GUIStyle> thumb, Ref<GUIStyle> leftButton, Ref<GUIStyle> rightButton, bool horiz)
{
    GUIUtility::CheckOnGUI();
    Statics& s = S();
    const int32_t id = GUIUtility::GetControlID(s.sliderHash, FocusType::Passive, position);
    Rect track, first, second;
    if (horiz)
    {
        const float leftWidth = NotNull(leftButton)->get_fixedWidth();
        const float rightWidth = NotNull(rightButton)->get_fixedWidth();
        // The buttons take their fixed widths off the ends and the track gets the rest: with a
        // width of 200 and two 15-wide buttons, the track starts 15 in and is 170 wide.
        track = Rect(position.m_XMin + leftWidth, position.m_YMin, position.m_Width - leftWidth - rightWidth,
                     position.m_Height);
        first = Rect(position.m_XMin, position.m_YMin, leftWidth, position.m_Height);
        second = Rect(position.get_xMax() - rightWidth, position.m_YMin, rightWidth, position.m_Height);
    }
    else
    {
        const float upHeight = NotNull(leftButton)->get_fixedHeight();
        const float downHeight = NotNull(rightButton)->get_fixedHeight();
        track = Rect(position.m_XMin, position.m_YMin + upHeight, position.m_Width,
                     position.m_Height - upHeight - downHeight);
        first = Rect(position.m_XMin, position.m_YMin, position.m_Width, upHeight);
        second = Rect(position.m_XMin, position.get_yMax() - downHeight, position.m_Width, downHeight);
    }
    // The slider runs before the buttons, so a button step is added to the value the track has
    // already produced.
    value = Slider(track, value, size, leftValue, rightValue, slider, thumb, horiz, id);

    // Read before the buttons run: a release they use ends the held step button.
    const bool wasMouseUp = CurrentEvent()->get_type() == EventType::MouseUp;
    // The sign makes the first button move toward `leftValue` in either direction. For a range
    // from 100 down to 0 with a step size of 10, `step` is -10 and the first button adds 10.
    const float step = s.scrollStepSize * (leftValue < rightValue ? 1.0f : -1.0f);
    if (ScrollerRepeatButton(id, first, leftButton))
        value -= step;
    if (ScrollerRepeatButton(id, second, rightButton))
        value += step;
    // Forgetting the scroller makes the next press on it a first click again, which steps at once
    // instead of waiting for the repeat time.
    if (wasMouseUp && CurrentEvent()->get_type() == EventType::Used)
        s.scrollControlID = 0;

    const float low = std::min(leftValue, rightValue), high = std::max(leftValue, rightValue);
    // The value is the near edge of the visible part, so its maximum leaves room for `size`: a
    // range of 0 to 100 with a size of 30 stops at 70.
    return ClampValue(value, low, high - size);
}

bool GUI::ScrollerRepeatButton(int32_t scrollerID, Rect rect, Ref<GUIStyle> style)
{
    if (!DoRepeatButton(rect, GUIContent::S().none, style, FocusType::Passive))
        return false;
    Statics& s = S();
    // The stored id is the scroller's, shared by both of its buttons, so it tells which scroller
    // is held but not which button.
    const bool firstClick = s.scrollControlID != scrollerID;
    s.scrollControlID = scrollerID;
    bool result = false;
    const System::DateTime now = SystemClock::get_now();
    if (firstClick)
    {
        result = true;
        // The first step is immediate, the second waits 250 ms and later ones 30 ms: held from 0,
        // steps come no earlier than 0, 250, 280 and 310. Each wait counts from the actual step,
        // so a late event gives one step and does not catch up.
        s.nextScrollStepTime = now.AddMilliseconds(250.0);
    }
    else if (now >= s.nextScrollStepTime)
    {
        result = true;
        s.nextScrollStepTime = now.AddMilliseconds(30.0);
    }
    if (CurrentEvent()->get_type() == EventType::Repaint)
        InternalRepaintEditorWindow();
    return result;
}

float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                               Ref<GUIStyle> style)
{
    // Suffixes are joined to the style's name without a separator: a style named "bar" needs
    // "barthumb", "barleftbutton" and "barrightbutton" in the skin.
    return Scroller(position, value, size, leftValue, rightValue, style, PartStyle(style, "thumb"),
                    PartStyle(style, "leftbutton"), PartStyle(style, "rightbutton"), true);
}

float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                             Ref<GUIStyle> style)
{
    return Scroller(position, value, size, topValue, bottomValue, style, PartStyle(style, "thumb"),
                    PartStyle(style, "upbutton"), PartStyle(style, "downbutton"), false);
}

// ---- groups ----

void GUI::BeginGroup(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    // The id is taken even when nothing is drawn, so a plain group and a styled one shift later
    // ids equally.
    const int32_t id = GUIUtility::GetControlID(S().beginGroupHash, FocusType::Passive);
    // A group with neither content nor style only moves the coordinate space and leaves the mouse
    // alone. Any other group draws on Repaint and, in the remaining events, claims the mouse while
    // it is inside.
    if (content.Raw() != GUIContent::S().none.Raw() || !IsNoneStyle(style))
    {
        Ref<Event> current = CurrentEvent();
        if (current->get_type() == EventType::Repaint)
            NotNull(style)->Draw(position, content, id);
        else if (position.Contains(current->get_mousePosition()))
            GUIUtility::set_mouseUsed(true);
    }
    // Pushed for every event type, so each BeginGroup needs its EndGroup in the same event.
    GUIClip::Push(position, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), false);
}

void GUI::EndGroup()
{
    GUIClip::Pop();
}

// ---- scroll views ----

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                             bool alwaysShowVertical, Ref<GUIStyle> horizontalScrollbar,
                             Ref<GUIStyle> verticalScrollbar, Ref<GUIStyle> background)
{
    GUIUtility::CheckOnGUI();
    Statics& s = S();
    const int32_t id = GUIUtility::GetControlID(s.scrollviewHash, FocusType::Passive);
    // The state belongs to the control id and outlives the call; this is how a wheel movement
    // handled in EndScrollView reaches a later BeginScrollView.
    Ref<ScrollViewState> state =
        GUIUtility::GetStateObject(objrt::TypeOf<ScrollViewState>(), id).Cast<ScrollViewState>();
    // The wheel is handled after this method has returned its position, so the new one waits in
    // the state and overrides the caller's once. Clearing the flag gives control back to the
    // caller.
    if (state->apply)
    {
        scrollPosition = state->scrollPosition;
        state->apply = false;
    }
    state->position = position;
    state->scrollPosition = scrollPosition;
    state->viewRect = viewRect;
    state->visibleRect = Rect(viewRect.m_XMin, viewRect.m_YMin, position.m_Width, position.m_Height);
    // The stack holds a reference, so the changes made to `visibleRect` below are seen by
    // EndScrollView.
    s.s_ScrollViewStates->Push(state);

    // `screen` shrinks from the full rectangle to the area left beside the scrollbars, and finally
    // becomes the clip.
    Rect screen = position;
    Ref<Event> current = CurrentEvent();
    const EventType type = current->get_type();
    if (type == EventType::Layout)
    {
        // What the two scrollbars take in the other events, so later ids match.
        TakeScrollbarIds();
        TakeScrollbarIds();
    }
    else if (type != EventType::Used)
    {
        bool showHorizontal = alwaysShowHorizontal, showVertical = alwaysShowVertical;
        // Takes the bar's height off `screen`, so it must run at most once per call; the second
        // use below is guarded by `showHorizontal`.
        auto needHorizontal = [&] {
            NotNull(horizontalScrollbar);
            const float height = horizontalScrollbar->get_fixedHeight();
            const float margin = static_cast<float>(horizontalScrollbar->get_margin()->get_top());
            showHorizontal = true;
            // The visible height adds the margin where the clip takes it off.
            state->visibleRect.m_Height = position.m_Height - height + margin;
            screen.m_Height -= height + margin;
        };
        if (showHorizontal || viewRect.m_Width > position.m_Width)
            needHorizontal();
        if (showVertical || viewRect.m_Height > screen.m_Height)
        {
            NotNull(verticalScrollbar);
            const float width = verticalScrollbar->get_fixedWidth();
            const float margin = static_cast<float>(verticalScrollbar->get_margin()->get_left());
            showVertical = true;
            state->visibleRect.m_Width = position.m_Width - width + margin;
            screen.m_Width -= width + margin;
            // A vertical bar can force a horizontal one. In a 100 by 100 view with 15-wide bars
            // and no margins, content of 90 by 120 fits in width at first; the vertical bar leaves
            // 85, and 90 no longer fits.
            if (!showHorizontal && viewRect.m_Width > screen.m_Width)
                needHorizontal();
        }

        // Drawn only after both fit tests, because the style is told whether both scrollbars show.
        if (type == EventType::Repaint && !IsNoneStyle(background))
            NotNull(background)->Draw(position, position.Contains(current->get_mousePosition()), false,
                                      showHorizontal && showVertical, false);

        if (showHorizontal && !IsNoneStyle(horizontalScrollbar))
        {
            const float height = NotNull(horizontalScrollbar)->get_fixedHeight();
            // The bar is as long as `screen` is wide, so it stops short of the vertical one. With
            // content 300 wide and 85 visible, the position ends at 215.
            scrollPosition.x = HorizontalScrollbar(
                Rect(position.m_XMin, position.m_YMin + position.m_Height - height, screen.m_Width, height),
                scrollPosition.x, screen.m_Width, 0.0f, viewRect.m_Width, horizontalScrollbar);
        }
        else
        {
            TakeScrollbarIds();
            // With a real style the bar is missing because the content fits, so the offset returns
            // to 0. With the none style the view still scrolls without a bar, and the offset is
            // kept within the content; the inner maximum stops the bound from going below 0.
            scrollPosition.x = !IsNoneStyle(horizontalScrollbar)
                                   ? 0.0f
                                   : ClampValue(scrollPosition.x, 0.0f,
                                                std::max(viewRect.m_Width - position.m_Width, 0.0f));
        }

        if (showVertical && !IsNoneStyle(verticalScrollbar))
        {
            Ref<GUIStyle> vertical = NotNull(verticalScrollbar);
            // `screen` lost the bar's width and margin, so adding the margin back puts the bar
            // flush with the right edge: from 100, a 15-wide bar with a margin of 1 leaves 84 and
            // spans 85 to 100.
            scrollPosition.y = VerticalScrollbar(
                Rect(screen.get_xMax() + static_cast<float>(vertical->get_margin()->get_left()), screen.m_YMin,
                     vertical->get_fixedWidth(), screen.m_Height),
                scrollPosition.y, screen.m_Height, 0.0f, viewRect.m_Height, vertical);
        }
        else
        {
            TakeScrollbarIds();
            scrollPosition.y = !IsNoneStyle(verticalScrollbar)
                                   ? 0.0f
                                   : ClampValue(scrollPosition.y, 0.0f,
                                                std::max(viewRect.m_Height - position.m_Height, 0.0f));
        }
    }

    // The content moves by whole units, so a scroll of 12.4 shifts it by 12, while the returned
    // position keeps its fraction. The clip is pushed on Layout and Used events too, because
    // EndScrollView pops it in any event.
    GUIClip::Push(screen,
                  Vector2(std::round(-scrollPosition.x - viewRect.m_XMin), std::round(-scrollPosition.y - viewRect.m_YMin)),
                  Vector2(0.0f, 0.0f), false);
    return scrollPosition;
}

void GUI::EndScrollView(bool handleScrollWheel)
{
    Statics& s = S();
    // An empty stack throws before any clip is popped.
    Ref<ScrollViewState> state = s.s_ScrollViewStates->Peek().Cast<ScrollViewState>();
    GUIUtility::CheckOnGUI();
    // With the clip gone, the mouse is compared with `position` under the same clip as in
    // BeginScrollView, before its push.
    GUIClip::Pop();
    s.s_ScrollViewStates->Pop();
    Ref<Event> current = CurrentEvent();
    if (!handleScrollWheel || current->get_type() != EventType::ScrollWheel ||
        !state->position.Contains(current->get_mousePosition()))
        return;
    const Vector2 delta = current->get_delta();
    // One unit of wheel delta scrolls 20: from 10, a delta of 3 gives 70, limited by the content
    // size less the visible size.
    state->scrollPosition.x = ClampValue(state->scrollPosition.x + delta.x * 20.0f, 0.0f,
                                         state->viewRect.m_Width - state->visibleRect.m_Width);
    state->scrollPosition.y = ClampValue(state->scrollPosition.y + delta.y * 20.0f, 0.0f,
                                         state->viewRect.m_Height - state->visibleRect.m_Height);
    state->apply = true;
    // Using the event keeps an enclosing scroll view, which ends later, from scrolling on the same
    // wheel movement.
    current->Use();
}
} // namespace VantaEngine

using namespace objrt::attrs;

// BeginScrollView asks for this state by its runtime type and does not construct it directly, so
// the type has to be registered along with its constructor.
OBJRT_REGISTER(VantaEngine::ScrollViewState, "VantaEngine", "ScrollViewState")
{
    using T = VantaEngine::ScrollViewState;
    c.Field("position", &T::position, Public);
    c.Field("visibleRect", &T::visibleRect, Public);
    c.Field("viewRect", &T::viewRect, Public);
    c.Field("scrollPosition", &T::scrollPosition, Public);
    c.Field("apply", &T::apply, Public);
    c.Ctor(&T::ctor);
}
