#pragma once
// The steps every draggable, clipped panel takes alike (the toolkit's and the
// game's own list panels): whether the contents overflow the window, a drag
// step from the current touch, the scroll bars' fit, placing the window at a
// drag amount, keeping the contents inside, the wheel, the coasting after
// release and the bars' fading; the game's list panels also share their press,
// their bars' fit and their placing. Each panel keeps its own fields and its own
// rules (what its bounds are, how fast it follows the finger, when it springs
// back) and hands them to these steps. The contents' forwarders share one
// template.
#include "api/Transform.h"
#include "api/values/Geometry.h"
#include "api/values/Mathf.h"
#include "api/values/Vector.h"
#include "game/widgets/DragMath.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"

namespace game
{
namespace DragPanelSteps
{
using VantaEngine::Vector2;
using VantaEngine::Vector3;

// The drag id of no touch.
inline constexpr int32_t kNoDrag = -10;

// The settings every panel starts with: kept inside its window with a spring,
// a smoothed drag start, moving on both axes, a momentum of 35 and its bars shown
// only when needed.
template <class Panel> void DefaultSettings(Panel& p)
{
    p.restrictWithinPanel = true;
    p.dragEffect = Panel::DragEffect::MomentumAndSpring;
    p.smoothDragStart = true;
    p.scale = Vector3(1.0f, 1.0f, 1.0f);
    p.momentumAmount = 35.0f;
    p.showScrollBars = Panel::ShowCondition::OnlyIfNeeded;
}

// At start each bar shows when always asked to or when its axis overflows, and
// (when `follow`) moves the contents when dragged.
template <class Panel> void StartBars(Panel& p, bool follow)
{
    using Change = UIScrollBar::OnScrollBarChange;
    if (VantaEngine::Object::op_Implicit(p.horizontalScrollBar))
    {
        if (follow)
            objrt::AddHandler(p.horizontalScrollBar->onChange, objrt::NewDelegate<Change>(&p, &Panel::OnHorizontalBar));
        p.horizontalScrollBar->set_alpha(
            p.showScrollBars == Panel::ShowCondition::Always || p.get_shouldMoveHorizontally() ? 1.0f : 0.0f);
    }
    if (VantaEngine::Object::op_Implicit(p.verticalScrollBar))
    {
        if (follow)
            objrt::AddHandler(p.verticalScrollBar->onChange, objrt::NewDelegate<Change>(&p, &Panel::OnVerticalBar));
        p.verticalScrollBar->set_alpha(
            p.showScrollBars == Panel::ShowCondition::Always || p.get_shouldMoveVertically() ? 1.0f : 0.0f);
    }
}

// A dragged bar puts the window at both bars' values (a missing bar reads 0),
// unless the panel is setting the bars itself.
template <class Panel> void FollowBars(Panel& p, bool ignoreCallbacks)
{
    if (ignoreCallbacks)
        return;
    const float x = VantaEngine::Object::op_Implicit(p.horizontalScrollBar) ? p.horizontalScrollBar->get_scrollValue()
                                                                            : 0.0f;
    const float y =
        VantaEngine::Object::op_Implicit(p.verticalScrollBar) ? p.verticalScrollBar->get_scrollValue() : 0.0f;
    p.SetDragAmount(x, y, false);
}

// Contents `size` long on x (or y), widened by a soft clip's edge on both
// sides, are longer than the clip window.
bool OverflowsX(objrt::Ref<UIPanel> panel, float size);
bool OverflowsY(objrt::Ref<UIPanel> panel, float size);

// Whether a box from min to max leaves the clip window on an axis the panel
// moves on (scale not zero); without clipping the window reaches a whole
// screen to each side.
bool LeavesWindow(objrt::Ref<UIPanel> panel, Vector3 min, Vector3 max, Vector3 scale);

// The clip offset that brings the box from min to max back inside the window.
Vector3 ConstrainOffset(objrt::Ref<UIPanel> panel, Vector3 min, Vector3 max);

// The offset in t's parent's space that an absolute one moves t's contents by.
Vector3 LocalOffset(objrt::Ref<VantaEngine::Transform> t, Vector3 absolute);

// Turns off the spring on the behaviour's object, if it has one.
template <class B> void DisableSpring(B& behaviour)
{
    objrt::Ref<SpringPanel> sp = behaviour.template GetComponent<SpringPanel>();
    if (VantaEngine::Object::op_Implicit(sp))
        sp->set_enabled(false);
}

// The drag step of the current touch on the drag plane: claims the drag for
// the touch, smooths the start when asked, and gives the offset since the last
// point weighted by scale in t's axes, with momentum gathered from it. False
// when the touch's ray misses the plane.
struct DragState
{
    int32_t& dragID;
    objrt::Bool& dragStarted;
    Vector2& dragStartOffset;
    const VantaEngine::Plane& plane;
    Vector3& lastPos;
    Vector3& momentum;
};
bool TouchStep(DragState s, bool smoothDragStart, objrt::Ref<VantaEngine::Transform> t, Vector3 scale,
               float momentumAmount, Vector3& offset);

// Sets a bar from how far the window stands from the contents' lead and
// trail ends over `span` (the vertical bar reads from the top), with the
// panel's bar callbacks held off meanwhile.
void FitBar(objrt::Ref<UIScrollBar> bar, float lead, float trail, float span, bool fromTop, objrt::Bool& ignoreCallbacks);

// Puts the clip window at x (0 the left end, 1 the right) and y (0 the top at
// yMax, 1 the bottom at yMin) of the contents' box b; the transform follows on
// the axes the panel moves unless only the window moves. False, and nothing
// moves, when the box is flat.
bool PlaceWindow(objrt::Ref<VantaEngine::Transform> trans, objrt::Ref<UIPanel> panel, Vector3 scale,
                 VantaEngine::Bounds b, float yMin, float yMax, float x, float y, bool moveWindowOnly);

// Keeps the contents inside: springs to the constrained place, or moves there
// at once (through the panel's own MoveRelative) and stops. False when already
// inside.
template <class MoveRelative>
bool Restrict(Vector3 constraint, bool spring, objrt::Ref<UIPanel> panel, objrt::Ref<VantaEngine::Transform> trans,
              Vector3& momentum, float& scroll, MoveRelative&& moveRelative)
{
    if (constraint.get_magnitude() <= 0.001f)
        return false;
    if (spring)
    {
        SpringPanel::Begin(panel->get_gameObject(), trans->get_localPosition() + constraint, 13.0f);
        return true;
    }
    moveRelative(constraint);
    momentum = Vector3::get_zero();
    scroll = 0.0f;
    return true;
}

// Fades each bar in (shown) or out over delta seconds.
void FadeBars(objrt::Ref<UIScrollBar> vertical, bool showVertical, objrt::Ref<UIScrollBar> horizontal,
              bool showHorizontal, float delta);

// After release the wheel's gathered scroll feeds the momentum and the
// contents coast on it (through `coast`, given the absolute offset), slowing
// as a spring; otherwise both come to rest.
template <class Coast>
void CoastStep(bool shouldMove, bool pressed, Vector3 scale, Vector3& momentum, float& scroll, float delta,
               Coast&& coast)
{
    if (shouldMove && !pressed)
    {
        momentum = momentum - scale * (scroll * 0.05f);
        if (momentum.get_magnitude() > 0.0001f)
        {
            scroll = WidgetMath::SpringLerp(scroll, 0.0f, 20.0f, delta);
            const Vector3 offset = WidgetMath::SpringDampen(momentum, 9.0f, delta);
            coast(offset);
            return;
        }
        scroll = 0.0f;
        momentum = Vector3::get_zero();
    }
    else
        scroll = 0.0f;
    WidgetMath::SpringDampen(momentum, 9.0f, delta);
}
}

namespace DragPanelSteps
{
// The wheel, while the panel is enabled and active and has a wheel factor,
// stops the spring and gathers scroll for the coasting.
template <class Panel> void WheelStep(Panel& p, objrt::Bool& shouldMove, float& scroll, float delta)
{
    if (!p.get_enabled() || !WidgetTools::GetActive(p.get_gameObject()) || p.scrollWheelFactor == 0.0f)
        return;
    p.DisableSpring();
    shouldMove = p.get_shouldMove();
    DragMath::AddScroll(scroll, delta, p.scrollWheelFactor);
}

// Unless always shown, each bar fades in while its axis overflows; bars shown
// only while dragging fade out once the panel is neither held nor coasting.
template <class Panel> void ShowBarsStep(Panel& p, bool held, Vector3 momentum, float delta)
{
    if (p.showScrollBars == Panel::ShowCondition::Always)
        return;
    const bool live =
        p.showScrollBars != Panel::ShowCondition::WhenDragging || held || momentum.get_magnitude() > 0.01f;
    FadeBars(p.verticalScrollBar, live && p.get_shouldMoveVertically(), p.horizontalScrollBar,
             live && p.get_shouldMoveHorizontally(), delta);
}

// The game's list panels (bounds given, a list length below the top edge at
// m_boundMaxY) share these steps.
namespace List
{
// A press: a smoothed start begins afresh; while the panel is enabled and
// active a release frees the current touch's drag, and a panel that moves
// takes the press (stopping and aiming the drag plane at the touch). True for
// the release of a panel that moves, which the panel finishes by its own rules.
template <class Panel> bool Press(Panel& p, bool pressed)
{
    if (p.smoothDragStart && pressed)
    {
        p.m_DragStarted = false;
        p.m_DragStartOffset = Vector2(0.0f, 0.0f);
    }
    if (!p.get_enabled() || !WidgetTools::GetActive(p.get_gameObject()))
        return false;
    if (!pressed && p.m_DragID == UICamera::S().currentTouchID)
        p.m_DragID = kNoDrag;
    p.m_ShouldMove = p.get_shouldMove();
    if (!p.m_ShouldMove)
        return false;
    p.m_Pressed = pressed;
    if (!pressed)
        return true;
    p.m_Momentum = Vector3::get_zero();
    p.m_Scroll = 0.0f;
    p.DisableSpring();
    p.m_LastPos = UICamera::S().lastHit.get_point();
    p.m_Plane = DragMath::FacingPlane(p.m_Trans->get_rotation(), p.m_LastPos);
    return false;
}

// The bars fit the given bounds across and the list's full length down (a list
// without length leaves the vertical bar alone).
template <class Panel> void FitBars(Panel& p, bool recalculate)
{
    if (!VantaEngine::Object::op_Implicit(p.m_Panel) ||
        (!VantaEngine::Object::op_Implicit(p.horizontalScrollBar) &&
         !VantaEngine::Object::op_Implicit(p.verticalScrollBar)))
        return;
    if (recalculate)
        p.m_ShouldMove = p.get_shouldMove();
    const Vector3 min = p.m_Bounds.get_min();
    const Vector3 max = p.m_Bounds.get_max();
    Vector2 bmin(min.x, min.y);
    Vector2 bmax(max.x, max.y);
    if (p.m_Panel->get_clipping() == UIPanel::Clipping::SoftClip)
    {
        const Vector2 soft = p.m_Panel->get_clipSoftness();
        bmin = bmin - soft;
        bmax = bmax + soft;
    }
    const VantaEngine::Vector4 clip = p.m_Panel->get_clipRange();
    if (VantaEngine::Object::op_Implicit(p.horizontalScrollBar) && bmax.x > bmin.x)
    {
        const float e = clip.z * 0.5f;
        FitBar(p.horizontalScrollBar, clip.x - e - min.x, max.x - e - clip.x, bmax.x - bmin.x, false,
               p.m_IgnoreCallBacks);
    }
    const float length = p.m_ListSize;
    if (VantaEngine::Object::op_Implicit(p.verticalScrollBar) && bmax.y > bmin.y && length > 0.0f)
    {
        const float e = clip.w * 0.5f;
        FitBar(p.verticalScrollBar, clip.y - e - (p.m_boundMaxY - length), p.m_boundMaxY - e - clip.y, length, true,
               p.m_IgnoreCallBacks);
    }
}

// Places the window over the bounds across and the list's length down.
template <class Panel> void SetDragAmount(Panel& p, float x, float y, bool updateScrollbars)
{
    p.DisableSpring();
    if (PlaceWindow(p.m_Trans, p.m_Panel, p.scale, p.m_Bounds, p.m_boundMaxY - p.m_ListSize, p.m_boundMaxY, x, y,
                    updateScrollbars) &&
        updateScrollbars)
        p.UpdateScrollbars(false);
}
}
}

// The contents' forwarders: they take their panel from a legacy panel link
// once (adding the panel there when missing), else from their parents, and
// pass touches on only while enabled and active.
namespace DragContents
{
template <class Panel, class C> void Awake(C& c)
{
    if (!VantaEngine::Object::op_Implicit(c.panel))
        return;
    if (!VantaEngine::Object::op_Implicit(c.draggablePanel))
    {
        c.draggablePanel = c.panel->template GetComponent<Panel>();
        if (!VantaEngine::Object::op_Implicit(c.draggablePanel))
            c.draggablePanel = c.panel->get_gameObject()->template AddComponent<Panel>();
    }
    c.panel = nullptr;
}
template <class Panel, class C> void Start(C& c)
{
    if (!VantaEngine::Object::op_Implicit(c.draggablePanel))
        c.draggablePanel = WidgetTools::FindInParents<Panel>(c.get_gameObject());
}
template <class C> bool Live(C& c)
{
    return c.get_enabled() && WidgetTools::GetActive(c.get_gameObject()) &&
           VantaEngine::Object::op_Implicit(c.draggablePanel);
}
template <class C> void Press(C& c, bool pressed)
{
    if (Live(c))
        c.draggablePanel->Press(pressed);
}
template <class C> void Drag(C& c, VantaEngine::Vector2 delta)
{
    if (!Live(c))
        return;
    if constexpr (requires { c.draggablePanel->Drag(delta); })
        c.draggablePanel->Drag(delta);
    else
        c.draggablePanel->Drag();
}
template <class C> void Scroll(C& c, float delta)
{
    if (Live(c))
        c.draggablePanel->Scroll(delta);
}
}
}
