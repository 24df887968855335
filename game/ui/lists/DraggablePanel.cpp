#include "game/ui/lists/DraggablePanel.h"

#include "api/Screen.h"
#include "api/services/Application.h"
#include "api/values/Mathf.h"
#include "game/widgets/DragMath.h"
#include "game/widgets/SpringPanel.h"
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

void DraggablePanel::ctor()
{
    IgnoreTimeScale::ctor();
    restrictWithinPanel = true;
    dragEffect = DragEffect::MomentumAndSpring;
    smoothDragStart = true;
    scale = Vector3(1.0f, 1.0f, 1.0f);
    momentumAmount = 35.0f;
    showScrollBars = ShowCondition::OnlyIfNeeded;
    m_DragID = kNoDrag;
}

bool DraggablePanel::get_shouldMoveHorizontally()
{
    float size = m_Bounds.get_extents().x * 2.0f;
    if (m_Panel->get_clipping() == UIPanel::Clipping::SoftClip)
        size += m_Panel->get_clipSoftness().x * 2.0f;
    return size > m_Panel->get_clipRange().z;
}

bool DraggablePanel::get_shouldMoveVertically()
{
    float size = m_Bounds.get_extents().y * 2.0f;
    if (m_Panel->get_clipping() == UIPanel::Clipping::SoftClip)
        size += m_Panel->get_clipSoftness().y * 2.0f;
    return size > m_Panel->get_clipRange().w;
}

bool DraggablePanel::get_shouldMove()
{
    if (!disableDragIfFits)
        return true;
    if (!Exists(m_Panel))
        m_Panel = GetComponent<UIPanel>();
    const Vector4 clip = m_Panel->get_clipRange();
    // Without clipping the contents are compared against a whole screen on each side.
    const float hx = clip.z == 0.0f ? static_cast<float>(VE::Screen::get_width()) : clip.z * 0.5f;
    const float hy = clip.w == 0.0f ? static_cast<float>(VE::Screen::get_height()) : clip.w * 0.5f;
    const Vector3 min = m_Bounds.get_min();
    const Vector3 max = m_Bounds.get_max();
    if (!Mathf::Approximately(scale.x, 0.0f) && (min.x < clip.x - hx || max.x > clip.x + hx))
        return true;
    if (!Mathf::Approximately(scale.y, 0.0f) && (min.y < clip.y - hy || max.y > clip.y + hy))
        return true;
    return false;
}

bool DraggablePanel::Clips()
{
    return m_Panel->get_clipping() != UIPanel::Clipping::None;
}

DraggablePanel::Vector3 DraggablePanel::ConstrainOffset()
{
    const Vector3 min = m_Bounds.get_min();
    const Vector3 max = m_Bounds.get_max();
    return m_Panel->CalculateConstrainOffset(Vector2(min.x, min.y), Vector2(max.x, max.y));
}

bool DraggablePanel::Usable()
{
    return get_enabled() && WidgetTools::GetActive(get_gameObject());
}

void DraggablePanel::Awake()
{
    m_Trans = get_transform();
    m_Panel = GetComponent<UIPanel>();
    m_boundMaxY = m_Bounds.get_max().y;
    m_DropDrag = false;
}

void DraggablePanel::Start()
{
    UpdateScrollbars(true);
    if (Exists(horizontalScrollBar))
    {
        objrt::AddHandler(horizontalScrollBar->onChange,
                          objrt::NewDelegate<UIScrollBar::OnScrollBarChange>(this, &DraggablePanel::OnHorizontalBar));
        horizontalScrollBar->set_alpha(
            showScrollBars == ShowCondition::Always || get_shouldMoveHorizontally() ? 1.0f : 0.0f);
    }
    if (Exists(verticalScrollBar))
    {
        objrt::AddHandler(verticalScrollBar->onChange,
                          objrt::NewDelegate<UIScrollBar::OnScrollBarChange>(this, &DraggablePanel::OnVerticalBar));
        verticalScrollBar->set_alpha(showScrollBars == ShowCondition::Always || get_shouldMoveVertically() ? 1.0f
                                                                                                       : 0.0f);
    }
}

void DraggablePanel::UpdateScrollbars(bool recalculate)
{
    if (!Exists(m_Panel) || (!Exists(horizontalScrollBar) && !Exists(verticalScrollBar)))
        return;
    if (recalculate)
        m_ShouldMove = get_shouldMove();
    const Vector3 min = m_Bounds.get_min();
    const Vector3 max = m_Bounds.get_max();
    Vector2 bmin(min.x, min.y);
    Vector2 bmax(max.x, max.y);
    if (m_Panel->get_clipping() == UIPanel::Clipping::SoftClip)
    {
        const Vector2 soft = m_Panel->get_clipSoftness();
        bmin = bmin - soft;
        bmax = bmax + soft;
    }
    const Vector4 clip = m_Panel->get_clipRange();
    if (Exists(horizontalScrollBar) && bmax.x > bmin.x)
    {
        const float e = clip.z * 0.5f;
        const float width = bmax.x - bmin.x;
        const float a = Mathf::Clamp01((clip.x - e - min.x) / width);
        const float b = Mathf::Clamp01((max.x - e - clip.x) / width);
        const float sum = a + b;
        m_IgnoreCallBacks = true;
        horizontalScrollBar->set_barSize(1.0f - sum);
        horizontalScrollBar->set_scrollValue(sum > 0.001f ? a / sum : 0.0f);
        m_IgnoreCallBacks = false;
    }
    // The vertical bar runs over the list's full length, not over the rows that exist;
    // a list without length leaves it alone.
    const float length = m_ListSize;
    if (Exists(verticalScrollBar) && bmax.y > bmin.y && length > 0.0f)
    {
        const float e = clip.w * 0.5f;
        const float a = Mathf::Clamp01((clip.y - e - (m_boundMaxY - length)) / length);
        const float b = Mathf::Clamp01((m_boundMaxY - e - clip.y) / length);
        const float sum = a + b;
        m_IgnoreCallBacks = true;
        verticalScrollBar->set_barSize(1.0f - sum);
        verticalScrollBar->set_scrollValue(sum > 0.001f ? 1.0f - a / sum : 0.0f);
        m_IgnoreCallBacks = false;
    }
}

void DraggablePanel::MoveRelative(Vector3 relative)
{
    DragMath::ShiftPanel(m_Trans, m_Panel, relative);
    UpdateScrollbars(false);
}

void DraggablePanel::MoveAbsolute(Vector3 absolute)
{
    const Vector3 a = m_Trans->InverseTransformPoint(absolute);
    const Vector3 b = m_Trans->InverseTransformPoint(Vector3::get_zero());
    MoveRelative(a - b);
}

bool DraggablePanel::RestrictWithinBounds(bool instant)
{
    const Vector3 constraint = ConstrainOffset();
    if (constraint.get_magnitude() <= 0.001f)
        return false;
    if (!instant && dragEffect == DragEffect::MomentumAndSpring)
    {
        SpringPanel::Begin(m_Panel->get_gameObject(), m_Trans->get_localPosition() + constraint, 13.0f);
        return true;
    }
    MoveRelative(constraint);
    m_Momentum = Vector3::get_zero();
    m_Scroll = 0.0f;
    return true;
}

void DraggablePanel::Press(bool pressed)
{
    if (smoothDragStart && pressed)
    {
        m_DragStarted = false;
        m_DragStartOffset = Vector2(0.0f, 0.0f);
    }
    if (!Usable())
        return;
    if (!pressed && m_DragID == UICamera::S().currentTouchID)
        m_DragID = kNoDrag;
    m_ShouldMove = get_shouldMove();
    if (!m_ShouldMove)
        return;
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
    // Under MomentumAndSpring the coasting pulls the contents back, not the release.
    if (restrictWithinPanel && Clips() && dragEffect != DragEffect::MomentumAndSpring)
        RestrictWithinBounds(false);
    if (onDragFinished)
        onDragFinished->Invoke();
}

void DraggablePanel::Drag()
{
    if (Usable() && m_ShouldMove && !m_DropDrag)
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
            // Half the finger's speed inside the bounds, a fifth beyond an edge.
            if (ConstrainOffset().get_magnitude() > 0.001f)
            {
                MoveAbsolute(offset * 0.2f);
                m_Momentum = m_Momentum * 0.2f;
            }
            else
                MoveAbsolute(offset * 0.5f);
            if (restrictWithinPanel && Clips() && dragEffect != DragEffect::MomentumAndSpring)
                RestrictWithinBounds(true);
        }
    }
    if (get_enabled() && onDragStarted)
        onDragStarted->Invoke();
}

void DraggablePanel::Scroll(float delta)
{
    if (!Usable() || scrollWheelFactor == 0.0f)
        return;
    DisableSpring();
    m_ShouldMove = get_shouldMove();
    DragMath::AddScroll(m_Scroll, delta, scrollWheelFactor);
}

void DraggablePanel::DisableSpring()
{
    Ref<SpringPanel> sp = GetComponent<SpringPanel>();
    if (Exists(sp))
        sp->set_enabled(false);
}

void DraggablePanel::SetDragAmount(float x, float y, bool updateScrollbars)
{
    DisableSpring();
    const Vector3 min = m_Bounds.get_min();
    const Vector3 max = m_Bounds.get_max();
    if (min.x == max.x || min.y == max.y)
        return;
    Vector4 clip = m_Panel->get_clipRange();
    const float hx = clip.z * 0.5f;
    const float hy = clip.w * 0.5f;
    float left = min.x + hx;
    float right = max.x - hx;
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

void DraggablePanel::ResetPosition()
{
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, false);
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
}

void DraggablePanel::OnHorizontalBar(Ref<UIScrollBar>)
{
    if (m_IgnoreCallBacks)
        return;
    const float h = Exists(horizontalScrollBar) ? horizontalScrollBar->get_scrollValue() : 0.0f;
    const float v = Exists(verticalScrollBar) ? verticalScrollBar->get_scrollValue() : 0.0f;
    SetDragAmount(h, v, false);
}

void DraggablePanel::OnVerticalBar(Ref<UIScrollBar> sb)
{
    OnHorizontalBar(sb);
}

void DraggablePanel::LateUpdate()
{
    if (!Exists(m_Panel))
        m_Panel = GetComponent<UIPanel>();
    if (repositionClipping)
    {
        repositionClipping = false;
        SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
    }
    if (!VE::Application::get_isPlaying())
        return;
    const float delta = UpdateRealTimeDelta();
    if (showScrollBars != ShowCondition::Always)
    {
        bool vertical = false;
        bool horizontal = false;
        if (showScrollBars != ShowCondition::WhenDragging || m_DragID != kNoDrag ||
            m_Momentum.get_magnitude() > 0.01f)
        {
            vertical = get_shouldMoveVertically();
            horizontal = get_shouldMoveHorizontally();
        }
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
// The forwarders: both take the panel from a legacy panel link once, else from their
// parents, and pass touches on only while enabled and active.

namespace
{
template <class C> void ForwarderAwake(C& c)
{
    if (!Exists(c.panel))
        return;
    if (!Exists(c.draggablePanel))
    {
        c.draggablePanel = c.panel->template GetComponent<DraggablePanel>();
        if (!Exists(c.draggablePanel))
            c.draggablePanel = c.panel->get_gameObject()->template AddComponent<DraggablePanel>();
    }
    c.panel = nullptr;
}
template <class C> void ForwarderStart(C& c)
{
    if (!Exists(c.draggablePanel))
        c.draggablePanel = WidgetTools::FindInParents<DraggablePanel>(c.get_gameObject());
}
template <class C> bool ForwarderLive(C& c)
{
    return c.get_enabled() && WidgetTools::GetActive(c.get_gameObject()) && Exists(c.draggablePanel);
}
}

void DragPanelContents::Awake() { ForwarderAwake(*this); }
void DragPanelContents::Start() { ForwarderStart(*this); }
bool DragPanelContents::Forwards() { return ForwarderLive(*this); }
void DragPanelContents::OnPress(bool pressed)
{
    if (Forwards())
        draggablePanel->Press(pressed);
}
void DragPanelContents::OnDrag(VE::Vector2)
{
    if (Forwards())
        draggablePanel->Drag();
}
void DragPanelContents::OnScroll(float delta)
{
    if (Forwards())
        draggablePanel->Scroll(delta);
}

void DraggableContents::Awake() { ForwarderAwake(*this); }
void DraggableContents::Start() { ForwarderStart(*this); }
bool DraggableContents::Forwards() { return ForwarderLive(*this); }
void DraggableContents::OnPress(bool pressed)
{
    if (Forwards())
        draggablePanel->Press(pressed);
}
void DraggableContents::OnDrag(VE::Vector2)
{
    if (Forwards())
        draggablePanel->Drag();
}
void DraggableContents::OnScroll(float delta)
{
    if (Forwards())
        draggablePanel->Scroll(delta);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::DraggablePanelOnDragStarted, "", "OnDragStarted")
{
    c.Nested<game::DraggablePanel>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::DraggablePanelOnDragFinished, "", "OnDragFinished")
{
    c.Nested<game::DraggablePanel>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::DraggablePanel::DragEffect, "", "DragEffect")
{
    c.Nested<game::DraggablePanel>();
    c.Enum({{"None", 0}, {"Momentum", 1}, {"MomentumAndSpring", 2}});
}

OBJRT_REGISTER(game::DraggablePanel::ShowCondition, "", "ShowCondition")
{
    c.Nested<game::DraggablePanel>();
    c.Enum({{"Always", 0}, {"OnlyIfNeeded", 1}, {"WhenDragging", 2}});
}

OBJRT_REGISTER(game::DraggablePanel, "", "DraggablePanel")
{
    using T = game::DraggablePanel;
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
    c.Field("m_ShouldMove", &T::m_ShouldMove, Public | NotSerialized);
    c.Field("m_IgnoreCallBacks", &T::m_IgnoreCallBacks, Private | NotSerialized);
    c.Field("m_DragID", &T::m_DragID, Private | NotSerialized);
    c.Field("m_DragStartOffset", &T::m_DragStartOffset, Private | NotSerialized);
    c.Field("m_DragStarted", &T::m_DragStarted, Private | NotSerialized);
    c.Field("m_ListSize", &T::m_ListSize, Public | NotSerialized);
    c.Field("m_boundMaxY", &T::m_boundMaxY, Public | NotSerialized);
    c.Field("m_DropDrag", &T::m_DropDrag, Public | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("panel", &T::get_panel, nullptr, Public);
    c.Property("bounds", &T::get_bounds, &T::set_bounds, Public);
    c.Property("shouldMove", &T::get_shouldMove, nullptr, Public);
    c.Property("shouldMoveHorizontally", &T::get_shouldMoveHorizontally, nullptr, Public);
    c.Property("shouldMoveVertically", &T::get_shouldMoveVertically, nullptr, Public);
    c.Property("currentMomentum", &T::get_currentMomentum, &T::set_currentMomentum, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Public);
    c.Method("MoveRelative", &T::MoveRelative, Public);
    c.Method("MoveAbsolute", &T::MoveAbsolute, Public);
    c.Method("Press", &T::Press, Public);
    c.Method("Drag", &T::Drag, Public);
    c.Method("Scroll", &T::Scroll, Public);
    c.Method("DisableSpring", &T::DisableSpring, Public);
    c.Method("SetDragAmount", &T::SetDragAmount, Public);
    c.Method("ResetPosition", &T::ResetPosition, Public);
    c.Method("UpdateScrollbars", &T::UpdateScrollbars, Public);
    c.Method("OnHorizontalBar", &T::OnHorizontalBar, Public);
    c.Method("OnVerticalBar", &T::OnVerticalBar, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
}

OBJRT_REGISTER(game::DragPanelContents, "", "DragPanelContents")
{
    using T = game::DragPanelContents;
    c.Field("draggablePanel", &T::draggablePanel, Public);
    c.Field("panel", &T::panel, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnScroll", &T::OnScroll, Private);
}

OBJRT_REGISTER(game::DraggableContents, "", "DraggableContents")
{
    using T = game::DraggableContents;
    c.Field("draggablePanel", &T::draggablePanel, Public);
    c.Field("panel", &T::panel, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnScroll", &T::OnScroll, Private);
}
