/*
 * Moves the contents of a panel by finger, wheel or scroll bars and keeps them coasting after a
 * release. Drag shifts the contents at once, and LateUpdate carries on from the m_Momentum and
 * m_Scroll that the input methods share with it. Drag and coasting both go through MoveAbsolute to
 * MoveRelative, which also brings the bars up to date. Much of the arithmetic sits in
 * DragPanelSteps, which works on the panel or on the fields passed to it. Two small forwarder
 * classes hand their own input messages to a DraggablePanel, and the registrations at the end
 * publish the types by name.
 */
#include "game/ui/lists/DraggablePanel.h"

#include "api/services/Application.h"
#include "game/widgets/DragMath.h"
#include "game/widgets/DragPanelSteps.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "game/widgets/WidgetTools.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

namespace
{
}

void DraggablePanel::ctor()
{
    IgnoreTimeScale::ctor();
    DragPanelSteps::DefaultSettings(*this);
    // LateUpdate compares m_DragID with kNoDrag to tell the scroll bars whether a drag is under
    // way, so a new panel has to start from this value.
    m_DragID = kNoDrag;
}

bool DraggablePanel::get_shouldMoveHorizontally()
{
    // Extents are half sizes, hence the doubling: an extent of 150 stands for contents 300 wide.
    return DragPanelSteps::OverflowsX(m_Panel, m_Bounds.get_extents().x * 2.0f);
}

bool DraggablePanel::get_shouldMoveVertically()
{
    return DragPanelSteps::OverflowsY(m_Panel, m_Bounds.get_extents().y * 2.0f);
}

bool DraggablePanel::get_shouldMove()
{
    // With disableDragIfFits off the answer is true whatever the size of the contents, and neither
    // panel nor bounds are looked at.
    if (!disableDragIfFits)
        return true;
    // Fetched again when the cached panel is not alive, so the test below does not depend on Awake
    // having run.
    if (!Alive(m_Panel))
        m_Panel = GetComponent<UIPanel>();
    return DragPanelSteps::LeavesWindow(m_Panel, m_Bounds.get_min(), m_Bounds.get_max(), scale);
}

bool DraggablePanel::Clips()
{
    // Needs m_Panel to be set, which Awake does and LateUpdate renews.
    return m_Panel->get_clipping() != UIPanel::Clipping::None;
}

DraggablePanel::Vector3 DraggablePanel::ConstrainOffset()
{
    // The correction that would bring the contents back inside the panel. Drag reads a length
    // above 0.001 as being beyond an edge, and RestrictWithinBounds passes the same value on to be
    // applied.
    return DragPanelSteps::ConstrainOffset(m_Panel, m_Bounds.get_min(), m_Bounds.get_max());
}

bool DraggablePanel::Usable()
{
    return get_enabled() && WidgetTools::GetActive(get_gameObject());
}

void DraggablePanel::Awake()
{
    m_Trans = get_transform();
    m_Panel = GetComponent<UIPanel>();
    // A snapshot of the upper edge as m_Bounds holds it at this moment; it does not follow later
    // changes of the bounds.
    m_boundMaxY = m_Bounds.get_max().y;
    // While this flag is set, Drag leaves the contents where they are.
    m_DropDrag = false;
}

void DraggablePanel::Start()
{
    UpdateScrollbars(true);
    DragPanelSteps::StartBars(*this, true);
}

void DraggablePanel::UpdateScrollbars(bool recalculate)
{
    DragPanelSteps::List::FitBars(*this, recalculate);
}

void DraggablePanel::MoveRelative(Vector3 relative)
{
    DragMath::ShiftPanel(m_Trans, m_Panel, relative);
    // A move changes the position of the contents but not their size, so no recalculation is asked
    // for.
    UpdateScrollbars(false);
}

void DraggablePanel::MoveAbsolute(Vector3 absolute)
{
    // MoveRelative expects an offset in the local axes of m_Trans, so the absolute one is
    // converted first.
    MoveRelative(DragPanelSteps::LocalOffset(m_Trans, absolute));
}

bool DraggablePanel::RestrictWithinBounds(bool instant)
{
    // The second argument is true only for a non-instant call under MomentumAndSpring. With any
    // other effect, passing false for instant therefore gives the same result as passing true. The
    // correction is applied through MoveRelative, so the bars follow it.
    return DragPanelSteps::Restrict(ConstrainOffset(), !instant && dragEffect == DragEffect::MomentumAndSpring, m_Panel,
                                    m_Trans, m_Momentum, m_Scroll, [this](Vector3 c) { MoveRelative(c); });
}

void DraggablePanel::Press(bool pressed)
{
    // When this step returns false, the contents are not pulled back and onDragFinished is not
    // raised.
    if (!DragPanelSteps::List::Press(*this, pressed))
        return;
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
        Vector3 offset;
        // The offset has no value of its own before this call and is read only when the step
        // returns true.
        if (DragPanelSteps::TouchStep({m_DragID, m_DragStarted, m_DragStartOffset, m_Plane, m_LastPos, m_Momentum},
                                      smoothDragStart, m_Trans, scale, momentumAmount, offset))
        {
            // Half the finger's speed inside the bounds, a fifth beyond an edge.
            if (ConstrainOffset().get_magnitude() > 0.001f)
            {
                // An offset of 10 moves the contents by 2 here and by 5 inside the bounds. The
                // edge test runs before the move, so the step that first crosses an edge still
                // goes at the faster rate. Momentum is cut as well, so a release out here coasts
                // less.
                MoveAbsolute(offset * 0.2f);
                m_Momentum = m_Momentum * 0.2f;
            }
            else
                MoveAbsolute(offset * 0.5f);
            // Under the other effects each step is corrected at once. Under MomentumAndSpring the
            // contents may stay beyond the edge until LateUpdate brings them back.
            if (restrictWithinPanel && Clips() && dragEffect != DragEffect::MomentumAndSpring)
                RestrictWithinBounds(true);
        }
    }
    // This stands outside the block above, so the handler also runs for drags that moved nothing,
    // for instance while m_DropDrag is set.
    if (get_enabled() && onDragStarted)
        onDragStarted->Invoke();
}

void DraggablePanel::Scroll(float delta)
{
    DragPanelSteps::WheelStep(*this, m_ShouldMove, m_Scroll, delta);
}

void DraggablePanel::DisableSpring()
{
    DragPanelSteps::DisableSpring(*this);
}

void DraggablePanel::SetDragAmount(float x, float y, bool updateScrollbars)
{
    DragPanelSteps::List::SetDragAmount(*this, x, y, updateScrollbars);
}

void DraggablePanel::ResetPosition()
{
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, false);
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
}

void DraggablePanel::OnHorizontalBar(Ref<UIScrollBar>)
{
    DragPanelSteps::FollowBars(*this, m_IgnoreCallBacks);
}

void DraggablePanel::OnVerticalBar(Ref<UIScrollBar> sb)
{
    // Both bars end in the same step, which gets the whole panel and not the bar or axis that
    // changed.
    OnHorizontalBar(sb);
}

void DraggablePanel::LateUpdate()
{
    if (!Alive(m_Panel))
        m_Panel = GetComponent<UIPanel>();
    if (repositionClipping)
    {
        // Cleared before the work, so one request is served once and a new one raised during the
        // call survives until the next frame.
        repositionClipping = false;
        SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
    }
    // The repositioning above is served even when the application is not playing; bars and
    // coasting are not.
    if (!VE::Application::get_isPlaying())
        return;
    // Real time, not scaled game time, so coasting and the bars keep going while the game's time
    // scale is zero.
    const float delta = UpdateRealTimeDelta();
    DragPanelSteps::ShowBarsStep(*this, m_DragID != kNoDrag, m_Momentum, delta);
    // Each coasting move is followed by a non-instant restriction, which under MomentumAndSpring
    // chooses the spring. This is the pull-back that Press and Drag leave out for that effect.
    DragPanelSteps::CoastStep(m_ShouldMove, m_Pressed, scale, m_Momentum, m_Scroll, delta, [this](Vector3 offset) {
        MoveAbsolute(offset);
        if (restrictWithinPanel && Clips())
            RestrictWithinBounds(false);
    });
}

// ---------------------------------------------------------------------------
// Both forwarders pass a drag on without its delta: the panel reads the touch.

void DragPanelContents::Awake() { DragContents::Awake<DraggablePanel>(*this); }
void DragPanelContents::Start() { DragContents::Start<DraggablePanel>(*this); }
bool DragPanelContents::Forwards() { return DragContents::Live(*this); }
void DragPanelContents::OnPress(bool pressed) { DragContents::Press(*this, pressed); }
void DragPanelContents::OnDrag(VE::Vector2 delta) { DragContents::Drag(*this, delta); }
void DragPanelContents::OnScroll(float delta) { DragContents::Scroll(*this, delta); }

// Makes the same calls as DragPanelContents; the two stay separate types, each registered under
// its own name.
void DraggableContents::Awake() { DragContents::Awake<DraggablePanel>(*this); }
void DraggableContents::Start() { DragContents::Start<DraggablePanel>(*this); }
bool DraggableContents::Forwards() { return DragContents::Live(*this); }
void DraggableContents::OnPress(bool pressed) { DragContents::Press(*this, pressed); }
void DraggableContents::OnDrag(VE::Vector2 delta) { DragContents::Drag(*this, delta); }
void DraggableContents::OnScroll(float delta) { DragContents::Scroll(*this, delta); }
}

#include "api/CommonClasses.h"
#include "game/widgets/DragPanelRegister.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::DraggablePanelOnDragStarted, "", "OnDragStarted")
{
    game::DragPanelRegister::Delegate<game::DraggablePanel>(c);
}

OBJRT_REGISTER(game::DraggablePanelOnDragFinished, "", "OnDragFinished")
{
    game::DragPanelRegister::Delegate<game::DraggablePanel>(c);
}

OBJRT_REGISTER(game::DraggablePanel::DragEffect, "", "DragEffect")
{
    game::DragPanelRegister::DragEffect<game::DraggablePanel>(c);
}

OBJRT_REGISTER(game::DraggablePanel::ShowCondition, "", "ShowCondition")
{
    game::DragPanelRegister::ShowCondition<game::DraggablePanel>(c);
}

// Names are given as strings beside the member pointers, so renaming a C++ member leaves its
// registered name as it was.
OBJRT_REGISTER(game::DraggablePanel, "", "DraggablePanel")
{
    using T = game::DraggablePanel;
    game::DragPanelRegister::Settings(c);
    c.Field("onDragStarted", &T::onDragStarted, Public | NotSerialized);
    c.Field("m_Trans", &T::m_Trans, Private | NotSerialized);
    c.Field("m_Panel", &T::m_Panel, Private | NotSerialized);
    c.Field("m_Plane", &T::m_Plane, Private | NotSerialized);
    c.Field("m_LastPos", &T::m_LastPos, Private | NotSerialized);
    c.Field("m_Pressed", &T::m_Pressed, Private | NotSerialized);
    c.Field("m_Momentum", &T::m_Momentum, Private | NotSerialized);
    c.Field("m_Scroll", &T::m_Scroll, Private | NotSerialized);
    c.Field("m_Bounds", &T::m_Bounds, Private | NotSerialized);
    // Public but not serialized: other code can reach this state, yet it is not stored with the
    // panel's settings.
    c.Field("m_ShouldMove", &T::m_ShouldMove, Public | NotSerialized);
    c.Field("m_IgnoreCallBacks", &T::m_IgnoreCallBacks, Private | NotSerialized);
    c.Field("m_DragID", &T::m_DragID, Private | NotSerialized);
    c.Field("m_DragStartOffset", &T::m_DragStartOffset, Private | NotSerialized);
    c.Field("m_DragStarted", &T::m_DragStarted, Private | NotSerialized);
    c.Field("m_ListSize", &T::m_ListSize, Public | NotSerialized);
    c.Field("m_boundMaxY", &T::m_boundMaxY, Public | NotSerialized);
    c.Field("m_DropDrag", &T::m_DropDrag, Public | NotSerialized);
    c.Ctor(&T::ctor);
    game::DragPanelRegister::ListPanelSteps(c);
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
    // Applies to the field registered just before it, so it has to stay directly after "panel"; it
    // lets that private field be serialized.
    c.Attr<VantaEngine::SerializeField>();
    game::DragPanelRegister::ForwarderMessages(c);
}

OBJRT_REGISTER(game::DraggableContents, "", "DraggableContents")
{
    using T = game::DraggableContents;
    c.Field("draggablePanel", &T::draggablePanel, Public);
    c.Field("panel", &T::panel, Private);
    c.Attr<VantaEngine::SerializeField>();
    game::DragPanelRegister::ForwarderMessages(c);
}
