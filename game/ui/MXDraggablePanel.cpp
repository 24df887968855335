/*
 * Turns touch, wheel, bar and scripted input into shifts of a panel's transform and clip range.
 * Press measures the content and records the touch point, Drag moves the content and builds
 * momentum, and LateUpdate spends that momentum later. Drags, coasting and timed moves go through
 * MoveRelative, while SetDragAmount places the window outright. The measured box is cached behind
 * m_CalculatedBounds, so code that changes the content must clear that flag before the next read.
 * Awake has to run first, since it finds the transform the other steps use.
 */
#include "game/ui/MXDraggablePanel.h"

#include "api/services/Application.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "game/ui/Extensions.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "game/widgets/DragMath.h"
#include "game/widgets/DragPanelSteps.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Mathf;
using VE::Vector4;

namespace
{
}

void MXDraggablePanel::ctor()
{
    IgnoreTimeScale::ctor();
    DragPanelSteps::DefaultSettings(*this);
    m_DragID = kNoDrag;
    m_moveRelativeTaskQue = objrt::New<TaskQueue>();
}

// The event is static, so a handler hears of recentring in every MXDraggablePanel and has to be
// removed explicitly when its owner goes away.
void MXDraggablePanel::add_OnDragCenterDone(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnDragCenterDone, handler);
}

void MXDraggablePanel::remove_OnDragCenterDone(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnDragCenterDone, handler);
}

// A change in the widgets is not noticed here. Press, ResetPosition, UpdateScrollbars(true) and a
// pending repositionClipping clear the flag, and the next call then measures.
MXDraggablePanel::Bounds MXDraggablePanel::get_bounds()
{
    if (!m_CalculatedBounds)
    {
        m_CalculatedBounds = true;
        m_Bounds = WidgetMath::CalculateRelativeWidgetBounds(m_Trans, m_Trans);
    }
    return m_Bounds;
}

bool MXDraggablePanel::get_shouldMoveHorizontally()
{
    return DragPanelSteps::OverflowsX(m_Panel, get_bounds().get_size().x);
}

bool MXDraggablePanel::get_shouldMoveVertically()
{
    return DragPanelSteps::OverflowsY(m_Panel, get_bounds().get_size().y);
}

bool MXDraggablePanel::get_shouldMove()
{
    // With disableDragIfFits off the panel may move whatever its size, so nothing is measured.
    if (!disableDragIfFits)
        return true;
    if (!Alive(m_Panel))
        m_Panel = GetComponent<UIPanel>();
    const Bounds b = get_bounds();
    return DragPanelSteps::LeavesWindow(m_Panel, b.get_min(), b.get_max(), scale);
}

// Needs m_Panel to be set; there is no null test here.
bool MXDraggablePanel::Clips()
{
    return m_Panel->get_clipping() != UIPanel::Clipping::None;
}

// Gives the correction for content that has left the view. Drag uses only its length, as the sign
// of being past an edge, while RestrictWithinBounds applies it.
MXDraggablePanel::Vector3 MXDraggablePanel::ConstrainOffset()
{
    const Bounds b = get_bounds();
    return DragPanelSteps::ConstrainOffset(m_Panel, b.get_min(), b.get_max());
}

void MXDraggablePanel::Awake()
{
    m_Trans = get_transform();
    m_multiDimenList = GetComponent<MultiDimensionList>();
    m_Panel = GetComponent<UIPanel>();
    // get_bounds measures relative to m_Trans, so this must follow the assignment above. The
    // recorded top is what SetDragAmount later counts the list's size down from.
    m_boundMaxY = get_bounds().get_max().y;
    m_DropDrag = false;
}

void MXDraggablePanel::Start()
{
    UpdateScrollbars(true);
    DragPanelSteps::StartBars(*this, false);
}

void MXDraggablePanel::UpdateScrollbars(bool recalculateBounds)
{
    if (!Alive(m_Panel))
        return;
    // With no bar to update, the box is only marked stale and the measuring is left to whoever
    // needs it next.
    if (!Alive(horizontalScrollBar) && !Alive(verticalScrollBar))
    {
        if (recalculateBounds)
            m_CalculatedBounds = false;
        return;
    }
    if (recalculateBounds)
    {
        m_CalculatedBounds = false;
        // Read after the flag is cleared, so that a decision that depends on the content's size
        // uses a fresh box.
        m_ShouldMove = get_shouldMove();
    }
    const Bounds b = get_bounds();
    Vector2 bmin(b.get_min().x, b.get_min().y);
    Vector2 bmax(b.get_max().x, b.get_max().y);
    // The soft border counts as extra content on both sides: a softness of 10 in x makes the box
    // 20 wider for the bar's size.
    if (m_Panel->get_clipping() == UIPanel::Clipping::SoftClip)
    {
        const Vector2 soft = m_Panel->get_clipSoftness();
        bmin = bmin - soft;
        bmax = bmax + soft;
    }
    if (Alive(horizontalScrollBar) && bmax.x > bmin.x)
    {
        const Vector4 clip = m_Panel->get_clipRange();
        // The clip range holds its centre in x and its width in z, so the two middle arguments are
        // the content hidden on the left and on the right. With centre 0, width 400 and content
        // from -200 to 800, they are 0 and 600.
        DragPanelSteps::FitBar(horizontalScrollBar, clip.x - clip.z * 0.5f - b.get_min().x,
                               b.get_max().x - clip.z * 0.5f - clip.x, bmax.x - bmin.x, false, m_IgnoreCallBacks);
    }
    // The vertical bar follows the grid list's rows; without one it keeps its values.
    if (Alive(verticalScrollBar) && bmax.y > bmin.y && Alive(m_multiDimenList))
    {
        const float start = m_multiDimenList->get_startPos().y;
        // The share of the way from the list's start to its end: with start 0, end 500 and the
        // panel at 125, the bar stands at 0.25.
        verticalScrollBar->set_scrollValue((m_Trans->get_localPosition().y - start) /
                                           (m_multiDimenList->GetEndPos().y - start));
        const int32_t rows = m_multiDimenList->GetRowCount();
        // The bar shows the part of the rows that fits on screen, 5 of 20 giving 0.25. Zero rows
        // get a full bar, which also avoids dividing by zero.
        verticalScrollBar->set_barSize(
            rows == 0 ? 1.0f : Mathf::Clamp01(m_multiDimenList->m_maxOnScreen / static_cast<float>(rows)));
    }
}

void MXDraggablePanel::MoveRelative(Vector3 relative)
{
    DragMath::ShiftPanel(m_Trans, m_Panel, relative);
    // The box is measured relative to the panel, so moving the panel leaves it valid and no new
    // measurement is needed.
    UpdateScrollbars(false);
}

// Converts the offset for the panel's transform and goes on through the virtual MoveRelative, so
// an override of that one sees these moves too.
void MXDraggablePanel::MoveAbsolute(Vector3 absolute)
{
    MoveRelative(DragPanelSteps::LocalOffset(m_Trans, absolute));
}

bool MXDraggablePanel::RestrictWithinBounds(bool instant)
{
    // The spring is asked for only when the caller allows it and the drag effect is
    // MomentumAndSpring. The callback makes direct corrections through MoveRelative, which keeps
    // the bars in step.
    return DragPanelSteps::Restrict(ConstrainOffset(), !instant && dragEffect == DragEffect::MomentumAndSpring, m_Panel,
                                    m_Trans, m_Momentum, m_Scroll, [this](Vector3 c) { MoveRelative(c); });
}

void MXDraggablePanel::Press(bool pressed)
{
    if (smoothDragStart && pressed)
    {
        m_DragStarted = false;
        m_DragStartOffset = Vector2(0.0f, 0.0f);
    }
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()))
        return;
    // Only the touch that owns the drag ends it; lifting another finger leaves m_DragID alone.
    if (!pressed && m_DragID == UICamera::S().currentTouchID)
        m_DragID = kNoDrag;
    // The content may have changed since the last touch, so the box is marked stale on each press
    // and release.
    m_CalculatedBounds = false;
    m_ShouldMove = get_shouldMove();
    if (!m_ShouldMove)
    {
        if (onDragFinished)
            onDragFinished->Invoke();
        return;
    }
    m_Pressed = pressed;
    if (pressed)
    {
        // A press catches a moving panel: leftover momentum, wheel movement or a running spring
        // would otherwise pull the content from under the finger.
        m_Momentum = Vector3::get_zero();
        m_Scroll = 0.0f;
        DisableSpring();
        m_LastPos = UICamera::S().lastHit.get_point();
        // The plane passes through the touched point and is built from the panel's rotation; Drag
        // hands it to each touch step together with the last position.
        m_Plane = DragMath::FacingPlane(m_Trans->get_rotation(), m_LastPos);
        return;
    }
    // MomentumAndSpring lets the content pass an edge during the drag and brings it back here. The
    // other effects are held inside on each drag step instead.
    if (restrictWithinPanel && Clips() && dragEffect == DragEffect::MomentumAndSpring)
        RestrictWithinBounds(false);
    if (onDragFinished)
        onDragFinished->Invoke();
    // Comes last because Recenter uses up the momentum of the drag when it chooses a child.
    if (m_centerOnChild)
        Recenter();
}

// The delta passed in is ignored; the offset is worked out by the touch step from the plane and
// the last position.
void MXDraggablePanel::Drag(Vector2)
{
    if (!get_enabled())
        return;
    if (WidgetTools::GetActive(get_gameObject()) && m_ShouldMove && !m_DropDrag)
    {
        Vector3 offset;
        // The braces bind the panel's own drag fields for the step to work on. When it returns
        // false there is no offset to apply and the content stays put.
        if (DragPanelSteps::TouchStep({m_DragID, m_DragStarted, m_DragStartOffset, m_Plane, m_LastPos, m_Momentum},
                                      smoothDragStart, m_Trans, scale, momentumAmount, offset))
        {
            if (ConstrainOffset().get_magnitude() > 0.001f)
            {
                // Past an edge the content follows the finger at half speed.
                MoveAbsolute(offset * 0.5f);
                m_Momentum = m_Momentum * 0.5f;
            }
            else
                MoveAbsolute(offset);
            if (restrictWithinPanel && Clips() && dragEffect != DragEffect::MomentumAndSpring)
                RestrictWithinBounds(true);
        }
    }
    // Raised on every drag message while the component is enabled, even when the content did not
    // move, so handlers must cope with repeated calls.
    if (onDragStarted)
        onDragStarted->Invoke();
}

void MXDraggablePanel::Scroll(float delta)
{
    // The wheel only feeds m_Scroll here; the movement itself comes from the coasting step in
    // LateUpdate.
    DragPanelSteps::WheelStep(*this, m_ShouldMove, m_Scroll, delta);
}

void MXDraggablePanel::Recenter()
{
    if (!Alive(m_Panel))
        return;
    Ref<VE::Transform> t = m_Panel->get_cachedTransform();
    const Vector4 clip = m_Panel->get_clipRange();
    // The clip range shifts opposite to the transform, so this sum is the view's centre in the
    // parent's space and does not change as the content scrolls.
    const Vector3 local = t->get_localPosition() + Vector3(clip.x, clip.y, 0.0f);
    Ref<VE::Transform> parent = t->get_parent();
    const Vector3 center = Alive(parent) ? parent->TransformPoint(local) : local;
    // Content moving right brings children from the left to the centre, hence the minus. With
    // momentumAmount 35 and a momentum of 10 in x, the pick point lies 10 x 3.5 = 35 to the left.
    const Vector3 pick = center - m_Momentum * (momentumAmount * 0.1f);
    m_Momentum = Vector3::get_zero();
    m_ShouldMove = true;
    Ref<VE::Transform> closest = nullptr;
    float best = 0.0f;
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<VE::Transform> child = t->GetChild(i);
        if (!child->get_gameObject()->get_activeSelf())
            continue;
        const float d = (child->get_position() - pick).get_sqrMagnitude();
        // The first active child is taken at any distance, and on a tie the earlier one stays.
        // Squared distances are enough for comparing.
        if (!Alive(closest) || d < best)
        {
            closest = child;
            best = d;
        }
    }
    if (!Alive(closest))
    {
        mCenteredObject = nullptr;
        return;
    }
    mCenteredObject = closest->get_gameObject();
    // Both points are taken into the panel's space, and an axis with scale 0 is dropped. A child
    // at (300, 40) with the centre at (100, 0) and y locked gives (200, 0), so the spring's target
    // is 200 to the left of the present position.
    Vector3 offset = t->InverseTransformPoint(closest->get_position()) - t->InverseTransformPoint(center);
    if (scale.x == 0.0f)
        offset.x = 0.0f;
    if (scale.y == 0.0f)
        offset.y = 0.0f;
    if (scale.z == 0.0f)
        offset.z = 0.0f;
    Ref<SpringPanel> spring = SpringPanel::Begin(get_gameObject(), t->get_localPosition() - offset, 8.0f);
    spring->onFinished = onFinished;
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = mCenteredObject;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnDragCenterDone, args);
}

void MXDraggablePanel::SetDragAmount(float x, float y, bool updateScrollbars)
{
    // A running spring would keep pulling the panel away from the place set below.
    DisableSpring();
    // The two values after the bounds are the bottom and the top: a top of 100 and a list size of
    // 900 give a bottom of -800.
    if (DragPanelSteps::PlaceWindow(m_Trans, m_Panel, scale, get_bounds(), m_boundMaxY - m_ListSize, m_boundMaxY, x, y,
                                    updateScrollbars) &&
        updateScrollbars)
        UpdateScrollbars(false);
}

void MXDraggablePanel::ResetPosition()
{
    // The same amounts are applied twice on a freshly measured box, with the bars left for the
    // second pass so that they are refreshed once, from the final position.
    m_CalculatedBounds = false;
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, false);
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
}

void MXDraggablePanel::DisableSpring()
{
    DragPanelSteps::DisableSpring(*this);
}

void MXDraggablePanel::OnHorizontalBar(Ref<UIScrollBar>)
{
    DragPanelSteps::FollowBars(*this, m_IgnoreCallBacks);
}

void MXDraggablePanel::OnVerticalBar(Ref<UIScrollBar> sb)
{
    // Both bars are read together by the shared step, so it does not matter which of them changed.
    OnHorizontalBar(sb);
}

void MXDraggablePanel::MoveRelativeOverTime(Vector3 relative, float travelTime)
{
    m_moveRelativeTaskQue->Enqueue(
        UlviBase::Task::Create(this, MoveRelativeOverTimeCoroutine(relative, travelTime), false));
    // The queued task does not run until ProcessMoveQueue takes it out and starts it.
    StartCoroutine(ProcessMoveQueue());
}

objrt::Coro MXDraggablePanel::ProcessMoveQueue()
{
    while (m_moveRelativeTaskQue->get_Count() > 0)
    {
        Ref<UlviBase::Task> task = m_moveRelativeTaskQue->Dequeue();
        task->Start();
        // Waits for the move to finish before this coroutine takes the next one, so its moves do
        // not add up within a frame.
        co_yield task->get_UntilDone();
    }
}

objrt::Coro MXDraggablePanel::MoveRelativeOverTimeCoroutine(Vector3 relative, float travelTime)
{
    // The floor keeps the division below away from zero.
    if (travelTime < 0.1f)
        travelTime = 0.1f;
    float s = 0.0f;
    Vector3 remaining = relative;
    while (s < 1.0f)
    {
        s += VE::Time::get_deltaTime() / travelTime;
        // Each step takes a growing share of what is left, and z is dropped. For 100 in x over 1 s
        // with frames of 0.25 s the steps are 25, 37.5, 28.125 and 9.375, the last one at s = 1
        // taking the whole rest.
        const Vector3 step(s * remaining.x, s * remaining.y, 0.0f);
        MoveRelative(step);
        remaining = remaining - step;
        co_yield nullptr;
    }
}

void MXDraggablePanel::LateUpdate()
{
    if (!Alive(m_Panel))
        m_Panel = GetComponent<UIPanel>();
    // Stands before the playing test so that a requested reposition also works while the
    // application is not playing. The request is cleared first and is therefore served once.
    if (repositionClipping)
    {
        repositionClipping = false;
        m_CalculatedBounds = false;
        SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
    }
    if (!VE::Application::get_isPlaying())
        return;
    const float delta = UpdateRealTimeDelta();
    DragPanelSteps::ShowBarsStep(*this, m_DragID != kNoDrag, m_Momentum, delta);
    // The callback runs when coasting moves the content. It restricts without forcing an instant
    // correction, so the spring effect still applies at the edges.
    DragPanelSteps::CoastStep(m_ShouldMove, m_Pressed, scale, m_Momentum, m_Scroll, delta, [this](Vector3 offset) {
        MoveAbsolute(offset);
        if (restrictWithinPanel && Clips())
            RestrictWithinBounds(false);
    });
}

// ---------------------------------------------------------------------------

void MXDragPanelContents::Awake()
{
    // The shared helper gets the panel type as a template argument, which ties this forwarder to
    // MXDraggablePanel.
    DragContents::Awake<MXDraggablePanel>(*this);
}

void MXDragPanelContents::Start()
{
    DragContents::Start<MXDraggablePanel>(*this);
}

bool MXDragPanelContents::Forwards()
{
    return DragContents::Live(*this);
}

void MXDragPanelContents::OnPress(bool pressed)
{
    DragContents::Press(*this, pressed);
}

void MXDragPanelContents::OnDrag(VE::Vector2 delta)
{
    DragContents::Drag(*this, delta);
}

void MXDragPanelContents::OnScroll(float delta)
{
    DragContents::Scroll(*this, delta);
}
}

#include "api/CommonClasses.h"
#include "game/widgets/DragPanelRegister.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::MXDraggablePanelOnDragStarted, "", "OnDragStarted")
{
    game::DragPanelRegister::Delegate<game::MXDraggablePanel>(c);
}

OBJRT_REGISTER(game::MXDraggablePanelOnDragFinished, "", "OnDragFinished")
{
    game::DragPanelRegister::Delegate<game::MXDraggablePanel>(c);
}

OBJRT_REGISTER(game::MXDraggablePanel::DragEffect, "", "DragEffect")
{
    game::DragPanelRegister::DragEffect<game::MXDraggablePanel>(c);
}

OBJRT_REGISTER(game::MXDraggablePanel::ShowCondition, "", "ShowCondition")
{
    game::DragPanelRegister::ShowCondition<game::MXDraggablePanel>(c);
}

OBJRT_REGISTER(game::MXDraggablePanel, "", "MXDraggablePanel")
{
    using T = game::MXDraggablePanel;
    c.StaticField("OnDragCenterDone", &T::Statics::OnDragCenterDone, Public);
    c.Field("m_centerOnChild", &T::m_centerOnChild, Public);
    game::DragPanelRegister::Settings(c);
    // NotSerialized marks run-time state, such as the drag in progress and the cached box, which
    // is not stored with the object.
    c.Field("onDragStarted", &T::onDragStarted, Public | NotSerialized);
    c.Field("m_Trans", &T::m_Trans, Private | NotSerialized);
    c.Field("m_Panel", &T::m_Panel, Private | NotSerialized);
    c.Field("m_Plane", &T::m_Plane, Private | NotSerialized);
    c.Field("m_LastPos", &T::m_LastPos, Private | NotSerialized);
    c.Field("m_Pressed", &T::m_Pressed, Private | NotSerialized);
    c.Field("m_Momentum", &T::m_Momentum, Private | NotSerialized);
    c.Field("m_Scroll", &T::m_Scroll, Private | NotSerialized);
    c.Field("m_Bounds", &T::m_Bounds, Private | NotSerialized);
    c.Field("m_CalculatedBounds", &T::m_CalculatedBounds, Private | NotSerialized);
    c.Field("m_ShouldMove", &T::m_ShouldMove, Private | NotSerialized);
    c.Field("m_IgnoreCallBacks", &T::m_IgnoreCallBacks, Private | NotSerialized);
    c.Field("m_DragID", &T::m_DragID, Private | NotSerialized);
    c.Field("m_DragStartOffset", &T::m_DragStartOffset, Private | NotSerialized);
    c.Field("m_DragStarted", &T::m_DragStarted, Private | NotSerialized);
    c.Field("m_ListSize", &T::m_ListSize, Public | NotSerialized);
    c.Field("m_boundMaxY", &T::m_boundMaxY, Public | NotSerialized);
    c.Field("m_DropDrag", &T::m_DropDrag, Public | NotSerialized);
    c.Field("mCenteredObject", &T::mCenteredObject, Private | NotSerialized);
    c.Field("onFinished", &T::onFinished, Public | NotSerialized);
    c.Field("scrollOffSet", &T::scrollOffSet, Public | NotSerialized);
    c.Field("m_multiDimenList", &T::m_multiDimenList, Private | NotSerialized);
    c.Field("m_moveRelativeTaskQue", &T::m_moveRelativeTaskQue, Private | NotSerialized);
    c.Ctor(&T::ctor);
    game::DragPanelRegister::ListPanelSteps(c);
    c.Method("UpdateScrollbars", &T::UpdateScrollbars, Public);
    c.Method("Recenter", &T::Recenter, Public);
    c.Method("SetDragAmount", &T::SetDragAmount, Public);
    c.Method("ResetPosition", &T::ResetPosition, Public);
    c.Method("MoveRelativeOverTime", &T::MoveRelativeOverTime, Public);
    c.Method("ProcessMoveQueue", &T::ProcessMoveQueue, Private);
    c.Method("MoveRelativeOverTimeCoroutine", &T::MoveRelativeOverTimeCoroutine, Private);
    c.Method("DisableSpring", &T::DisableSpring, Public);
    c.Method("OnHorizontalBar", &T::OnHorizontalBar, Public);
    c.Method("OnVerticalBar", &T::OnVerticalBar, Public);
    c.Method("add_OnDragCenterDone", &T::add_OnDragCenterDone, Public);
    c.Method("remove_OnDragCenterDone", &T::remove_OnDragCenterDone, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
}

OBJRT_REGISTER(game::MXDragPanelContents, "", "MXDragPanelContents")
{
    using T = game::MXDragPanelContents;
    c.Field("draggablePanel", &T::draggablePanel, Public);
    c.Field("panel", &T::panel, Public);
    game::DragPanelRegister::ForwarderMessages(c);
}
