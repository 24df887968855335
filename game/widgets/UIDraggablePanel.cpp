/*
 * Scrolls the contents of a panel by touch, wheel, scroll bars or direct calls, and keeps the bars
 * in step with the position. Drags and coasting pass through MoveAbsolute into MoveRelative, which
 * shifts the panel and refreshes the bars, while SetDragAmount places the window by fractions. The
 * contents' bounds are cached, and whoever knows that the contents changed must clear
 * mCalculatedBounds. Press has to come before Drag, because it decides whether the panel may move
 * and sets up the plane. LateUpdate then spends the momentum and wheel amounts that the events
 * left behind.
 */
#include "game/widgets/UIDraggablePanel.h"

#include "api/services/Application.h"
#include "game/widgets/DragMath.h"
#include "game/widgets/DragPanelSteps.h"
#include "game/widgets/SpringPanel.h"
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
using VE::Vector4;

namespace
{
}

void UIDraggablePanel::ctor()
{
    IgnoreTimeScale::ctor();
    DragPanelSteps::DefaultSettings(*this);
    // LateUpdate compares mDragID with this value to tell whether a drag is in progress.
    mDragID = kNoDrag;
}

// Measures on first use after the flag was cleared and returns the stored value from then on. The
// bounds are relative to the panel's own transform, so moving the panel does not make them stale;
// changed contents do.
UIDraggablePanel::Bounds UIDraggablePanel::get_bounds()
{
    if (!mCalculatedBounds)
    {
        mCalculatedBounds = true;
        mBounds = WidgetMath::CalculateRelativeWidgetBounds(mTrans, mTrans);
    }
    return mBounds;
}

// Looks at the width alone and, unlike get_shouldMove, pays no attention to disableDragIfFits.
bool UIDraggablePanel::get_shouldMoveHorizontally()
{
    return DragPanelSteps::OverflowsX(mPanel, get_bounds().get_size().x);
}

bool UIDraggablePanel::get_shouldMoveVertically()
{
    return DragPanelSteps::OverflowsY(mPanel, get_bounds().get_size().y);
}

// With disableDragIfFits off, the panel can be dragged even when everything is visible. Otherwise
// it moves just when the contents reach outside the window.
bool UIDraggablePanel::get_shouldMove()
{
    if (!disableDragIfFits)
        return true;
    // Looked up here too, so the answer does not depend on Awake having run.
    if (!Alive(mPanel))
        mPanel = GetComponent<UIPanel>();
    const Bounds b = get_bounds();
    return DragPanelSteps::LeavesWindow(mPanel, b.get_min(), b.get_max(), scale);
}

void UIDraggablePanel::Awake()
{
    mTrans = get_transform();
    mPanel = GetComponent<UIPanel>();
}

void UIDraggablePanel::Start()
{
    UpdateScrollbars(true);
    DragPanelSteps::StartBars(*this, true);
}

// Fits each bar to the share of the contents hidden on either side of the clip window. Pass true
// when the contents may have changed; a mere move needs false, which reuses the cached bounds.
void UIDraggablePanel::UpdateScrollbars(bool recalculateBounds)
{
    if (!Alive(mPanel))
        return;
    if (!Alive(horizontalScrollBar) && !Alive(verticalScrollBar))
    {
        // Without bars, clearing the flag is enough: the next get_bounds measures again, and Press
        // works out mShouldMove itself.
        if (recalculateBounds)
            mCalculatedBounds = false;
        return;
    }
    if (recalculateBounds)
    {
        mCalculatedBounds = false;
        mShouldMove = get_shouldMove();
    }
    const Bounds b = get_bounds();
    Vector2 bmin(b.get_min().x, b.get_min().y);
    Vector2 bmax(b.get_max().x, b.get_max().y);
    if (mPanel->get_clipping() == UIPanel::Clipping::SoftClip)
    {
        const Vector2 soft = mPanel->get_clipSoftness();
        // The faded border counts as part of the size to scroll, so contents 100 units wide with a
        // softness of 10 are treated as 120.
        bmin = bmin - soft;
        bmax = bmax + soft;
    }
    const Vector4 clip = mPanel->get_clipRange();
    // Contents without any width leave the bar as it is.
    if (Alive(horizontalScrollBar) && bmax.x > bmin.x)
    {
        const float extents = clip.z * 0.5f;
        // Example without softness: a window centred at 0 and 200 wide over contents from -100 to
        // 300 has extents of 100. Hidden on the left is 0 - 100 + 100 = 0, on the right 300 - 100
        // - 0 = 200, out of 400 in all.
        DragPanelSteps::FitBar(horizontalScrollBar, clip.x - extents - b.get_min().x, b.get_max().x - extents - clip.x,
                               bmax.x - bmin.x, false, mIgnoreCallbacks);
    }
    if (Alive(verticalScrollBar) && bmax.y > bmin.y)
    {
        const float extents = clip.w * 0.5f;
        DragPanelSteps::FitBar(verticalScrollBar, clip.y - extents - bmin.y, bmax.y - extents - clip.y,
                               bmax.y - bmin.y, true, mIgnoreCallbacks);
    }
}

// x and y say where in the contents the window goes. A running spring is stopped first, as it
// would carry the panel away from the new place. The bars are refreshed from the cached bounds,
// and just when PlaceWindow reports success.
void UIDraggablePanel::SetDragAmount(float x, float y, bool updateScrollbars)
{
    DisableSpring();
    const Bounds b = get_bounds();
    if (DragPanelSteps::PlaceWindow(mTrans, mPanel, scale, b, b.get_min().y, b.get_max().y, x, y, updateScrollbars) &&
        updateScrollbars)
        UpdateScrollbars(false);
}

// Places the window twice, first leaving the bars alone and then updating them. The bounds are
// cleared once, since the first placement does not change the contents.
void UIDraggablePanel::ResetPosition()
{
    mCalculatedBounds = false;
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, false);
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
}

void UIDraggablePanel::OnHorizontalBar(Ref<UIScrollBar>)
{
    // FollowBars receives the whole panel and not the bar that changed, which is why the vertical
    // handler can simply call this one. The mIgnoreCallbacks flag is shared with FitBar in
    // UpdateScrollbars, which links the two directions of updating.
    DragPanelSteps::FollowBars(*this, mIgnoreCallbacks);
}

void UIDraggablePanel::OnVerticalBar(Ref<UIScrollBar> sb)
{
    OnHorizontalBar(sb);
}

// Brings contents that left the window back inside. The spring is used when instant is false and
// the effect is MomentumAndSpring; in all other cases the correction is immediate. MoveRelative is
// handed in as the mover, so the bars follow the correction as well.
bool UIDraggablePanel::RestrictWithinBounds(bool instant)
{
    const Bounds b = get_bounds();
    return DragPanelSteps::Restrict(DragPanelSteps::ConstrainOffset(mPanel, b.get_min(), b.get_max()),
                                    !instant && dragEffect == DragEffect::MomentumAndSpring, mPanel, mTrans, mMomentum,
                                    mScroll, [this](Vector3 c) { MoveRelative(c); });
}

void UIDraggablePanel::DisableSpring()
{
    DragPanelSteps::DisableSpring(*this);
}

// Takes an offset in the panel's local units, while MoveAbsolute takes one in world units and
// converts it. The move leaves the bounds valid, so the bars are refreshed without measuring
// again.
void UIDraggablePanel::MoveRelative(Vector3 relative)
{
    DragMath::ShiftPanel(mTrans, mPanel, relative);
    UpdateScrollbars(false);
}

void UIDraggablePanel::MoveAbsolute(Vector3 absolute)
{
    MoveRelative(DragPanelSteps::LocalOffset(mTrans, absolute));
}

void UIDraggablePanel::Press(bool pressed)
{
    if (smoothDragStart && pressed)
    {
        // Done ahead of the enabled check, so a press leaves no old drag start behind even when
        // the rest is skipped.
        mDragStarted = false;
        mDragStartOffset = Vector2(0.0f, 0.0f);
    }
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()))
        return;
    // Releasing the touch that owns the drag frees the slot; another finger being lifted leaves it
    // taken.
    if (!pressed && mDragID == UICamera::S().currentTouchID)
        mDragID = kNoDrag;
    // Measured again on both press and release, as the contents may have changed in between. Drag
    // relies on the mShouldMove found here.
    mCalculatedBounds = false;
    mShouldMove = get_shouldMove();
    if (!mShouldMove)
        return;
    mPressed = pressed;
    if (pressed)
    {
        // A press catches a panel that is coasting or springing, and the point touched becomes the
        // start of the drag.
        mMomentum = Vector3::get_zero();
        mScroll = 0.0f;
        DisableSpring();
        mLastPos = UICamera::S().lastHit.get_point();
        mPlane = DragMath::FacingPlane(mTrans->get_rotation(), mLastPos);
        return;
    }
    if (restrictWithinPanel && mPanel->get_clipping() != UIPanel::Clipping::None &&
        dragEffect == DragEffect::MomentumAndSpring)
        RestrictWithinBounds(false);
    // Invoked for each release that gets this far, including one that had no drag between press
    // and release.
    if (onDragFinished)
        onDragFinished->Invoke();
}

// The delta argument is ignored; TouchStep works out the offset from the current touch and the
// plane set by Press, and returns false when there is nothing to move.
void UIDraggablePanel::Drag(Vector2)
{
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()) || !mShouldMove)
        return;
    Vector3 offset;
    if (!DragPanelSteps::TouchStep({mDragID, mDragStarted, mDragStartOffset, mPlane, mLastPos, mMomentum},
                                   smoothDragStart, mTrans, scale, momentumAmount, offset))
        return;
    const Bounds b = get_bounds();
    Vector3 constraint = DragPanelSteps::ConstrainOffset(mPanel, b.get_min(), b.get_max());
    // Depth is no part of the limits, so it must not count as being past an edge. The small
    // tolerance below absorbs rounding.
    constraint.z = 0.0f;
    if (constraint.get_magnitude() <= 0.001f)
        MoveAbsolute(offset);
    else
    {
        // Past an edge the contents follow the finger at half speed.
        MoveAbsolute(offset * 0.5f);
        // Repeats on each drag event past the edge, so earlier momentum fades quickly: 8 becomes
        // 4, then 2, apart from what the new movement adds.
        mMomentum = mMomentum * 0.5f;
    }
    // Without the spring effect the panel is pulled back at once, during the drag.
    if (restrictWithinPanel && mPanel->get_clipping() != UIPanel::Clipping::None &&
        dragEffect != DragEffect::MomentumAndSpring)
        RestrictWithinBounds(true);
}

void UIDraggablePanel::Scroll(float delta)
{
    DragPanelSteps::WheelStep(*this, mShouldMove, mScroll, delta);
}

void UIDraggablePanel::LateUpdate()
{
    // Changed widgets make the cached bounds stale, so they are measured again before anything
    // below uses them.
    if (mPanel->get_changedLastFrame())
        UpdateScrollbars(true);
    if (repositionClipping)
    {
        // A one-time request: the flag is cleared as it is carried out. It stands ahead of the
        // playing check, so it works outside play mode too.
        repositionClipping = false;
        mCalculatedBounds = false;
        SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
    }
    // Bar visibility and coasting belong to play mode, so the rest is skipped elsewhere.
    if (!VE::Application::get_isPlaying())
        return;
    const float delta = UpdateRealTimeDelta();
    DragPanelSteps::ShowBarsStep(*this, mDragID != kNoDrag, mMomentum, delta);
    DragPanelSteps::CoastStep(mShouldMove, mPressed, scale, mMomentum, mScroll, delta, [this](Vector3 offset) {
        // Each coasting step moves first and is then checked against the window. Passing false
        // lets the spring take over where the effect allows it.
        MoveAbsolute(offset);
        if (restrictWithinPanel && mPanel->get_clipping() != UIPanel::Clipping::None)
            RestrictWithinBounds(false);
    });
}

// ---------------------------------------------------------------------------

void UIDragPanelContents::Awake()
{
    // The steps live in the DragContents templates; the type argument names the kind of panel this
    // component works with.
    DragContents::Awake<UIDraggablePanel>(*this);
}

void UIDragPanelContents::Start()
{
    DragContents::Start<UIDraggablePanel>(*this);
}

bool UIDragPanelContents::Forwards()
{
    return DragContents::Live(*this);
}

void UIDragPanelContents::OnPress(bool pressed)
{
    DragContents::Press(*this, pressed);
}

void UIDragPanelContents::OnDrag(VE::Vector2 delta)
{
    DragContents::Drag(*this, delta);
}

void UIDragPanelContents::OnScroll(float delta)
{
    DragContents::Scroll(*this, delta);
}
}

#include "api/CommonClasses.h"
#include "game/widgets/DragPanelRegister.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIDraggablePanelOnDragFinished, "", "OnDragFinished")
{
    game::DragPanelRegister::Delegate<game::UIDraggablePanel>(c);
}

OBJRT_REGISTER(game::UIDraggablePanel::DragEffect, "", "DragEffect")
{
    game::DragPanelRegister::DragEffect<game::UIDraggablePanel>(c);
}

OBJRT_REGISTER(game::UIDraggablePanel::ShowCondition, "", "ShowCondition")
{
    game::DragPanelRegister::ShowCondition<game::UIDraggablePanel>(c);
}

OBJRT_REGISTER(game::UIDraggablePanel, "", "UIDraggablePanel")
{
    using T = game::UIDraggablePanel;
    // Registers the shared settings; the fields listed below are working state and are not
    // serialized.
    game::DragPanelRegister::Settings(c);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mPanel", &T::mPanel, Private | NotSerialized);
    c.Field("mPlane", &T::mPlane, Private | NotSerialized);
    c.Field("mLastPos", &T::mLastPos, Private | NotSerialized);
    c.Field("mPressed", &T::mPressed, Private | NotSerialized);
    c.Field("mMomentum", &T::mMomentum, Private | NotSerialized);
    c.Field("mScroll", &T::mScroll, Private | NotSerialized);
    c.Field("mBounds", &T::mBounds, Private | NotSerialized);
    c.Field("mCalculatedBounds", &T::mCalculatedBounds, Private | NotSerialized);
    c.Field("mShouldMove", &T::mShouldMove, Private | NotSerialized);
    c.Field("mIgnoreCallbacks", &T::mIgnoreCallbacks, Private | NotSerialized);
    c.Field("mDragID", &T::mDragID, Private | NotSerialized);
    c.Field("mDragStartOffset", &T::mDragStartOffset, Private | NotSerialized);
    c.Field("mDragStarted", &T::mDragStarted, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // A null setter makes the property read-only. Of the properties here, currentMomentum alone
    // can be written.
    c.Property("panel", &T::get_panel, nullptr, Public);
    c.Property("bounds", &T::get_bounds, nullptr, Public);
    c.Property("shouldMoveHorizontally", &T::get_shouldMoveHorizontally, nullptr, Public);
    c.Property("shouldMoveVertically", &T::get_shouldMoveVertically, nullptr, Public);
    c.Property("currentMomentum", &T::get_currentMomentum, &T::set_currentMomentum, Public);
    c.Method("Press", &T::Press, Public);
    c.Method("Drag", &T::Drag, Public);
    c.Method("Scroll", &T::Scroll, Public);
    c.Method("UpdateScrollbars", &T::UpdateScrollbars, Public);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Public);
    c.Method("MoveRelative", &T::MoveRelative, Public);
    c.Method("MoveAbsolute", &T::MoveAbsolute, Public);
    c.Method("DisableSpring", &T::DisableSpring, Public);
    c.Method("SetDragAmount", &T::SetDragAmount, Public);
    c.Method("ResetPosition", &T::ResetPosition, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
    c.Method("OnHorizontalBar", &T::OnHorizontalBar, Private);
    c.Method("OnVerticalBar", &T::OnVerticalBar, Private);
}

OBJRT_REGISTER(game::UIDragPanelContents, "", "UIDragPanelContents")
{
    using T = game::UIDragPanelContents;
    c.Field("draggablePanel", &T::draggablePanel, Public);
    c.Field("panel", &T::panel, Private);
    // Belongs to the panel field registered directly above and must stay next to it.
    c.Attr<VantaEngine::SerializeField>();
    game::DragPanelRegister::ForwarderMessages(c);
}
