#include "game/ui/MXDraggablePanel.h"

#include "api/Screen.h"
#include "api/services/Application.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "game/ui/Extensions.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "game/widgets/DragMath.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Mathf;
using VE::Vector4;

namespace
{
bool Exists(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}
}

void MXDraggablePanel::ctor()
{
    IgnoreTimeScale::ctor();
    restrictWithinPanel = true;
    dragEffect = DragEffect::MomentumAndSpring;
    smoothDragStart = true;
    scale = Vector3(1.0f, 1.0f, 1.0f);
    momentumAmount = 35.0f;
    showScrollBars = ShowCondition::OnlyIfNeeded;
    m_DragID = kNoDrag;
    m_moveRelativeTaskQue = objrt::New<TaskQueue>();
}

void MXDraggablePanel::add_OnDragCenterDone(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnDragCenterDone, handler);
}

void MXDraggablePanel::remove_OnDragCenterDone(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnDragCenterDone, handler);
}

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
    float size = get_bounds().get_size().x;
    if (m_Panel->get_clipping() == UIPanel::Clipping::SoftClip)
        size += m_Panel->get_clipSoftness().x * 2.0f;
    return size > m_Panel->get_clipRange().z;
}

bool MXDraggablePanel::get_shouldMoveVertically()
{
    float size = get_bounds().get_size().y;
    if (m_Panel->get_clipping() == UIPanel::Clipping::SoftClip)
        size += m_Panel->get_clipSoftness().y * 2.0f;
    return size > m_Panel->get_clipRange().w;
}

bool MXDraggablePanel::get_shouldMove()
{
    if (!disableDragIfFits)
        return true;
    if (!Exists(m_Panel))
        m_Panel = GetComponent<UIPanel>();
    const Vector4 clip = m_Panel->get_clipRange();
    const Bounds b = get_bounds();
    const float hx = clip.z == 0.0f ? static_cast<float>(VE::Screen::get_width()) : clip.z * 0.5f;
    const float hy = clip.w == 0.0f ? static_cast<float>(VE::Screen::get_height()) : clip.w * 0.5f;
    if (!Mathf::Approximately(scale.x, 0.0f) && (b.get_min().x < clip.x - hx || b.get_max().x > clip.x + hx))
        return true;
    if (!Mathf::Approximately(scale.y, 0.0f) && (b.get_min().y < clip.y - hy || b.get_max().y > clip.y + hy))
        return true;
    return false;
}

bool MXDraggablePanel::Clips()
{
    return m_Panel->get_clipping() != UIPanel::Clipping::None;
}

MXDraggablePanel::Vector3 MXDraggablePanel::ConstrainOffset()
{
    const Bounds b = get_bounds();
    return m_Panel->CalculateConstrainOffset(Vector2(b.get_min().x, b.get_min().y),
                                             Vector2(b.get_max().x, b.get_max().y));
}

void MXDraggablePanel::Awake()
{
    m_Trans = get_transform();
    m_multiDimenList = GetComponent<MultiDimensionList>();
    m_Panel = GetComponent<UIPanel>();
    m_boundMaxY = get_bounds().get_max().y;
    m_DropDrag = false;
}

void MXDraggablePanel::Start()
{
    UpdateScrollbars(true);
    if (Exists(horizontalScrollBar))
        horizontalScrollBar->set_alpha(
            showScrollBars == ShowCondition::Always || get_shouldMoveHorizontally() ? 1.0f : 0.0f);
    if (Exists(verticalScrollBar))
        verticalScrollBar->set_alpha(showScrollBars == ShowCondition::Always || get_shouldMoveVertically() ? 1.0f
                                                                                                         : 0.0f);
}

void MXDraggablePanel::UpdateScrollbars(bool recalculateBounds)
{
    if (!Exists(m_Panel))
        return;
    if (!Exists(horizontalScrollBar) && !Exists(verticalScrollBar))
    {
        if (recalculateBounds)
            m_CalculatedBounds = false;
        return;
    }
    if (recalculateBounds)
    {
        m_CalculatedBounds = false;
        m_ShouldMove = get_shouldMove();
    }
    const Bounds b = get_bounds();
    Vector2 bmin(b.get_min().x, b.get_min().y);
    Vector2 bmax(b.get_max().x, b.get_max().y);
    if (m_Panel->get_clipping() == UIPanel::Clipping::SoftClip)
    {
        const Vector2 soft = m_Panel->get_clipSoftness();
        bmin = bmin - soft;
        bmax = bmax + soft;
    }
    if (Exists(horizontalScrollBar) && bmax.x > bmin.x)
    {
        const Vector4 clip = m_Panel->get_clipRange();
        const float width = bmax.x - bmin.x;
        const float lead = Mathf::Clamp01((clip.x - clip.z * 0.5f - b.get_min().x) / width);
        const float trail = Mathf::Clamp01((b.get_max().x - clip.z * 0.5f - clip.x) / width);
        const float sum = lead + trail;
        m_IgnoreCallBacks = true;
        horizontalScrollBar->set_barSize(1.0f - sum);
        horizontalScrollBar->set_scrollValue(sum > 0.001f ? lead / sum : 0.0f);
        m_IgnoreCallBacks = false;
    }
    // The vertical bar follows the grid list's rows; without one it keeps its values.
    if (Exists(verticalScrollBar) && bmax.y > bmin.y && Exists(m_multiDimenList))
    {
        const float start = m_multiDimenList->get_startPos().y;
        verticalScrollBar->set_scrollValue((m_Trans->get_localPosition().y - start) /
                                           (m_multiDimenList->GetEndPos().y - start));
        const int32_t rows = m_multiDimenList->GetRowCount();
        verticalScrollBar->set_barSize(
            rows == 0 ? 1.0f : Mathf::Clamp01(m_multiDimenList->m_maxOnScreen / static_cast<float>(rows)));
    }
}

void MXDraggablePanel::MoveRelative(Vector3 relative)
{
    DragMath::ShiftPanel(m_Trans, m_Panel, relative);
    UpdateScrollbars(false);
}

void MXDraggablePanel::MoveAbsolute(Vector3 absolute)
{
    const Vector3 a = m_Trans->InverseTransformPoint(absolute);
    const Vector3 b = m_Trans->InverseTransformPoint(Vector3::get_zero());
    MoveRelative(a - b);
}

bool MXDraggablePanel::RestrictWithinBounds(bool instant)
{
    const Vector3 constraint = ConstrainOffset();
    if (constraint.get_magnitude() <= 0.001f)
        return false;
    if (instant || dragEffect != DragEffect::MomentumAndSpring)
    {
        MoveRelative(constraint);
        m_Momentum = Vector3::get_zero();
        m_Scroll = 0.0f;
        return true;
    }
    SpringPanel::Begin(m_Panel->get_gameObject(), m_Trans->get_localPosition() + constraint, 13.0f);
    return true;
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
    if (!pressed && m_DragID == UICamera::S().currentTouchID)
        m_DragID = kNoDrag;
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
        m_Momentum = Vector3::get_zero();
        m_Scroll = 0.0f;
        DisableSpring();
        m_LastPos = UICamera::S().lastHit.get_point();
        m_Plane = DragMath::FacingPlane(m_Trans->get_rotation(), m_LastPos);
        return;
    }
    if (restrictWithinPanel && Clips() && dragEffect == DragEffect::MomentumAndSpring)
        RestrictWithinBounds(false);
    if (onDragFinished)
        onDragFinished->Invoke();
    if (m_centerOnChild)
        Recenter();
}

void MXDraggablePanel::Drag(Vector2)
{
    if (!get_enabled())
        return;
    if (WidgetTools::GetActive(get_gameObject()) && m_ShouldMove && !m_DropDrag)
    {
        UICamera::Statics& cam = UICamera::S();
        if (m_DragID == kNoDrag)
            m_DragID = cam.currentTouchID;
        Ref<UICamera::MouseOrTouch> touch = cam.currentTouch;
        touch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
        Vector2 point = touch->pos;
        if (smoothDragStart)
        {
            if (!m_DragStarted)
            {
                m_DragStarted = true;
                m_DragStartOffset = touch->totalDelta;
            }
            point = touch->pos - m_DragStartOffset;
        }
        Vector3 hit;
        if (DragMath::PlaneHit(cam.currentCamera, point, m_Plane, hit))
        {
            Vector3 offset = hit - m_LastPos;
            m_LastPos = hit;
            offset = DragMath::ScaleInAxes(m_Trans, offset, scale);
            m_Momentum = DragMath::AddMomentum(m_Momentum, offset, momentumAmount);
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
    if (onDragStarted)
        onDragStarted->Invoke();
}

void MXDraggablePanel::Scroll(float delta)
{
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()) || scrollWheelFactor == 0.0f)
        return;
    DisableSpring();
    m_ShouldMove = get_shouldMove();
    DragMath::AddScroll(m_Scroll, delta, scrollWheelFactor);
}

void MXDraggablePanel::Recenter()
{
    if (!Exists(m_Panel))
        return;
    Ref<VE::Transform> t = m_Panel->get_cachedTransform();
    const Vector4 clip = m_Panel->get_clipRange();
    const Vector3 local = t->get_localPosition() + Vector3(clip.x, clip.y, 0.0f);
    Ref<VE::Transform> parent = t->get_parent();
    const Vector3 center = Exists(parent) ? parent->TransformPoint(local) : local;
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
        if (!Exists(closest) || d < best)
        {
            closest = child;
            best = d;
        }
    }
    if (!Exists(closest))
    {
        mCenteredObject = nullptr;
        return;
    }
    mCenteredObject = closest->get_gameObject();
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
    DisableSpring();
    const Bounds b = get_bounds();
    if (b.get_min().x == b.get_max().x || b.get_min().y == b.get_max().y)
        return;
    Vector4 clip = m_Panel->get_clipRange();
    const float hx = clip.z * 0.5f;
    const float hy = clip.w * 0.5f;
    float left = b.get_min().x + hx;
    float right = b.get_max().x - hx;
    float top = m_boundMaxY - hy;
    float bottom = (m_boundMaxY - m_ListSize) + hy;
    if (m_Panel->get_clipping() == UIPanel::Clipping::SoftClip)
    {
        const Vector2 soft = m_Panel->get_clipSoftness();
        left -= soft.x;
        right += soft.x;
        bottom -= soft.y;
        top += soft.y;
    }
    const float ox = Mathf::Lerp(left, right, x);
    const float oy = Mathf::Lerp(top, bottom, y);
    if (!updateScrollbars)
    {
        Vector3 pos = m_Trans->get_localPosition();
        if (scale.x != 0.0f)
            pos.x += clip.x - ox;
        if (scale.y != 0.0f)
            pos.y += clip.y - oy;
        m_Trans->set_localPosition(pos);
    }
    clip.x = ox;
    clip.y = oy;
    m_Panel->set_clipRange(clip);
    if (updateScrollbars)
        UpdateScrollbars(false);
}

void MXDraggablePanel::ResetPosition()
{
    m_CalculatedBounds = false;
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, false);
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
}

void MXDraggablePanel::DisableSpring()
{
    Ref<SpringPanel> sp = GetComponent<SpringPanel>();
    if (Exists(sp))
        sp->set_enabled(false);
}

void MXDraggablePanel::OnHorizontalBar(Ref<UIScrollBar>)
{
    if (m_IgnoreCallBacks)
        return;
    const float h = Exists(horizontalScrollBar) ? horizontalScrollBar->get_scrollValue() : 0.0f;
    const float v = Exists(verticalScrollBar) ? verticalScrollBar->get_scrollValue() : 0.0f;
    SetDragAmount(h, v, false);
}

void MXDraggablePanel::OnVerticalBar(Ref<UIScrollBar> sb)
{
    OnHorizontalBar(sb);
}

void MXDraggablePanel::MoveRelativeOverTime(Vector3 relative, float travelTime)
{
    m_moveRelativeTaskQue->Enqueue(
        UlviBase::Task::Create(this, MoveRelativeOverTimeCoroutine(relative, travelTime), false));
    StartCoroutine(ProcessMoveQueue());
}

objrt::Coro MXDraggablePanel::ProcessMoveQueue()
{
    while (m_moveRelativeTaskQue->get_Count() > 0)
    {
        Ref<UlviBase::Task> task = m_moveRelativeTaskQue->Dequeue();
        task->Start();
        co_yield task->get_UntilDone();
    }
}

objrt::Coro MXDraggablePanel::MoveRelativeOverTimeCoroutine(Vector3 relative, float travelTime)
{
    if (travelTime < 0.1f)
        travelTime = 0.1f;
    float s = 0.0f;
    Vector3 remaining = relative;
    while (s < 1.0f)
    {
        s += VE::Time::get_deltaTime() / travelTime;
        const Vector3 step(s * remaining.x, s * remaining.y, 0.0f);
        MoveRelative(step);
        remaining = remaining - step;
        co_yield nullptr;
    }
}

void MXDraggablePanel::LateUpdate()
{
    if (!Exists(m_Panel))
        m_Panel = GetComponent<UIPanel>();
    if (repositionClipping)
    {
        repositionClipping = false;
        m_CalculatedBounds = false;
        SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
    }
    if (!VE::Application::get_isPlaying())
        return;
    const float delta = UpdateRealTimeDelta();
    if (showScrollBars != ShowCondition::Always)
    {
        bool vertical = get_shouldMoveVertically();
        bool horizontal = get_shouldMoveHorizontally();
        if (showScrollBars == ShowCondition::WhenDragging && m_DragID == kNoDrag &&
            m_Momentum.get_magnitude() <= 0.01f)
            vertical = horizontal = false;
        for (auto [bar, show] :
             {std::pair{verticalScrollBar.Get(), vertical}, std::pair{horizontalScrollBar.Get(), horizontal}})
        {
            Ref<UIScrollBar> sb(bar);
            if (!Exists(sb))
                continue;
            const float alpha = sb->get_alpha();
            const float next = show ? Mathf::Clamp01(alpha + delta * 6.0f) : Mathf::Clamp01(alpha - delta * 3.0f);
            if (alpha != next)
                sb->set_alpha(next);
        }
    }
    if (m_ShouldMove && !m_Pressed)
    {
        m_Momentum = m_Momentum - scale * (m_Scroll * 0.05f);
        if (m_Momentum.get_magnitude() > 0.0001f)
        {
            m_Scroll = WidgetMath::SpringLerp(m_Scroll, 0.0f, 20.0f, delta);
            const Vector3 offset = WidgetMath::SpringDampen(m_Momentum, 9.0f, delta);
            MoveAbsolute(offset);
            if (restrictWithinPanel && Clips())
                RestrictWithinBounds(false);
            return;
        }
        m_Scroll = 0.0f;
        m_Momentum = Vector3::get_zero();
    }
    else
        m_Scroll = 0.0f;
    WidgetMath::SpringDampen(m_Momentum, 9.0f, delta);
}

// ---------------------------------------------------------------------------

void MXDragPanelContents::Awake()
{
    if (!Exists(panel))
        return;
    if (!Exists(draggablePanel))
    {
        draggablePanel = panel->GetComponent<MXDraggablePanel>();
        if (!Exists(draggablePanel))
            draggablePanel = panel->get_gameObject()->AddComponent<MXDraggablePanel>();
    }
    panel = nullptr;
}

void MXDragPanelContents::Start()
{
    if (!Exists(draggablePanel))
        draggablePanel = WidgetTools::FindInParents<MXDraggablePanel>(get_gameObject());
}

bool MXDragPanelContents::Forwards()
{
    return get_enabled() && WidgetTools::GetActive(get_gameObject()) && Exists(draggablePanel);
}

void MXDragPanelContents::OnPress(bool pressed)
{
    if (Forwards())
        draggablePanel->Press(pressed);
}

void MXDragPanelContents::OnDrag(VE::Vector2 delta)
{
    if (Forwards())
        draggablePanel->Drag(delta);
}

void MXDragPanelContents::OnScroll(float delta)
{
    if (Forwards())
        draggablePanel->Scroll(delta);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::MXDraggablePanelOnDragStarted, "", "OnDragStarted")
{
    c.Nested<game::MXDraggablePanel>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::MXDraggablePanelOnDragFinished, "", "OnDragFinished")
{
    c.Nested<game::MXDraggablePanel>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::MXDraggablePanel::DragEffect, "", "DragEffect")
{
    c.Nested<game::MXDraggablePanel>();
    c.Enum({{"None", 0}, {"Momentum", 1}, {"MomentumAndSpring", 2}});
}

OBJRT_REGISTER(game::MXDraggablePanel::ShowCondition, "", "ShowCondition")
{
    c.Nested<game::MXDraggablePanel>();
    c.Enum({{"Always", 0}, {"OnlyIfNeeded", 1}, {"WhenDragging", 2}});
}

OBJRT_REGISTER(game::MXDraggablePanel, "", "MXDraggablePanel")
{
    using T = game::MXDraggablePanel;
    c.StaticField("OnDragCenterDone", &T::Statics::OnDragCenterDone, Public);
    c.Field("m_centerOnChild", &T::m_centerOnChild, Public);
    c.Field("restrictWithinPanel", &T::restrictWithinPanel, Public);
    c.Field("disableDragIfFits", &T::disableDragIfFits, Public);
    c.Field("dragEffect", &T::dragEffect, Public);
    c.Field("smoothDragStart", &T::smoothDragStart, Public);
    c.Field("scale", &T::scale, Public);
    c.Field("scrollWheelFactor", &T::scrollWheelFactor, Public);
    c.Field("momentumAmount", &T::momentumAmount, Public);
    c.Field("relativePositionOnReset", &T::relativePositionOnReset, Public);
    c.Field("repositionClipping", &T::repositionClipping, Public);
    c.Field("horizontalScrollBar", &T::horizontalScrollBar, Public);
    c.Field("verticalScrollBar", &T::verticalScrollBar, Public);
    c.Field("showScrollBars", &T::showScrollBars, Public);
    c.Field("onDragFinished", &T::onDragFinished, Public | NotSerialized);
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
    c.Property("panel", &T::get_panel, nullptr, Public);
    c.Property("bounds", &T::get_bounds, &T::set_bounds, Public);
    c.Property("shouldMove", &T::get_shouldMove, nullptr, Public);
    c.Property("shouldMoveHorizontally", &T::get_shouldMoveHorizontally, nullptr, Public);
    c.Property("shouldMoveVertically", &T::get_shouldMoveVertically, nullptr, Public);
    c.Property("currentMomentum", &T::get_currentMomentum, &T::set_currentMomentum, Public);
    c.Property("centeredObject", &T::get_centeredObject, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Public);
    c.Method("MoveRelative", &T::MoveRelative, Public);
    c.Method("MoveAbsolute", &T::MoveAbsolute, Public);
    c.Method("Press", &T::Press, Public);
    c.Method("Drag", &T::Drag, Public);
    c.Method("Scroll", &T::Scroll, Public);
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
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnScroll", &T::OnScroll, Private);
}
