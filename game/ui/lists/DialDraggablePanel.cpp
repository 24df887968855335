/*
 * Turns touches, wheel input and button steps into shifts of the panel's transform, then settles
 * the dial on a snap target. Moves made here pass through MoveRelative, which also refits the
 * scroll bars and announces the shift to the static event. The target lives in m_constraintAmount:
 * CalculateConstrain writes it when an item reports itself selected, and RestrictWithinBounds
 * reads it to jump or to start a spring. LateUpdate coasts on what momentum is left and re-aims
 * that spring, whose end updates the page dots and item effects. DialMenuListHandler::Init has to
 * run before a target can be computed, because the cell width comes from there.
 */
#include "game/ui/lists/DialDraggablePanel.h"

#include "api/VantaObject.h"
#include "api/services/Application.h"
#include "api/values/Mathf.h"
#include "game/base/D.h"
#include "game/tween/HashTween.h"
#include "game/tween/HashTweenPath.h"
#include "game/ui/Extensions.h"
#include "game/ui/lists/DialMenuItem.h"
#include "game/ui/lists/ListRecycling.h"
#include "game/ui/lists/ScrollIndicator.h"
#include "game/widgets/DragMath.h"
#include "game/widgets/DragPanelSteps.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "game/widgets/WidgetTools.h"

#include <cmath>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Mathf;

namespace
{

// Builds the argument array that the events carry. An empty list gives an array of length zero
// rather than null.
DialDraggablePanel::Args Pack(std::initializer_list<Ref<System::Object>> values)
{
    auto args = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (const Ref<System::Object>& v : values)
        (*args)[i++] = v;
    return args;
}

void RaiseMove(DialDraggablePanel::Vector3 move)
{
    // The vector is boxed because the arguments are an array of objects; DialGearHandler::DragGear
    // checks for exactly this type before it unboxes, so another type here would leave the gears
    // still.
    VantaExtensions::DelegateExtensions::InvokeEvent(DialDraggablePanel::S().OnDragIsSarted, Pack({objrt::Box(move)}));
}
}

void DialDraggablePanel::ctor()
{
    IgnoreTimeScale::ctor();
    DragPanelSteps::DefaultSettings(*this);
    // LateUpdate takes any id other than kNoDrag for a drag in progress, so the idle value has to
    // be set here; zero would count as a drag.
    m_DragID = kNoDrag;
}

void DialDraggablePanel::add_OnDragIsSarted(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnDragIsSarted, handler);
}
void DialDraggablePanel::remove_OnDragIsSarted(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnDragIsSarted, handler);
}
void DialDraggablePanel::add_OnDragIsFinished(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnDragIsFinished, handler);
}
void DialDraggablePanel::remove_OnDragIsFinished(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnDragIsFinished, handler);
}

bool DialDraggablePanel::get_shouldMoveHorizontally()
{
    // Extents are half sizes, so they are doubled to compare the full width with the window.
    return DragPanelSteps::OverflowsX(m_Panel, m_Bounds.get_extents().x * 2.0f);
}

bool DialDraggablePanel::get_shouldMoveVertically()
{
    return DragPanelSteps::OverflowsY(m_Panel, m_Bounds.get_extents().y * 2.0f);
}

bool DialDraggablePanel::get_shouldMove()
{
    // Without disableDragIfFits the dial may move whatever its size, and the bounds are not looked
    // at.
    if (!disableDragIfFits)
        return true;
    // The panel is looked up again because this can be asked before Awake has cached it.
    if (!Alive(m_Panel))
        m_Panel = GetComponent<UIPanel>();
    return DragPanelSteps::LeavesWindow(m_Panel, m_Bounds.get_min(), m_Bounds.get_max(), scale);
}

// A panel without a clipping window has nothing to snap within, so Press, Drag and the coasting
// step skip the snap when this is false.
bool DialDraggablePanel::Clips()
{
    return Alive(m_Panel) && m_Panel->get_clipping() != UIPanel::Clipping::None;
}

bool DialDraggablePanel::Usable()
{
    return get_enabled() && WidgetTools::GetActive(get_gameObject());
}

// Looked up on the same object at every call and possibly null, so the callers test the result
// before using it.
Ref<DialMenuListHandler> DialDraggablePanel::List()
{
    return GetComponent<DialMenuListHandler>();
}

Ref<UlviAction> DialDraggablePanel::SelectedHandler()
{
    // OnEnable and OnDisable each build a fresh delegate, so unsubscribing depends on handlers
    // being matched by target and method, not by identity.
    return objrt::NewDelegate<UlviAction>(Ref<DialDraggablePanel>(this), &DialDraggablePanel::CalculateConstrain);
}

void DialDraggablePanel::Awake()
{
    m_Trans = get_transform();
    m_Panel = GetComponent<UIPanel>();
    // A copy taken once: a later set_bounds does not change it.
    m_boundMaxY = m_Bounds.get_max().y;
    m_DropDrag = false;
}

void DialDraggablePanel::OnEnable()
{
    // The real-time clock is not restarted: a re-enabled dial coasts on from its last step.
    DialMenuItem::add_OnMenuItemisSelected(SelectedHandler());
}

void DialDraggablePanel::OnDisable()
{
    // The event is static and outlives this panel, so a handler left behind would still be called
    // for a disabled dial.
    DialMenuItem::remove_OnMenuItemisSelected(SelectedHandler());
}

void DialDraggablePanel::Start()
{
    UpdateScrollbars(true);
    DragPanelSteps::StartBars(*this, true);
}

void DialDraggablePanel::Press(bool pressed)
{
    // A false result ends the handling here: no snap, and neither of the two finish notifications.
    if (!DragPanelSteps::List::Press(*this, pressed))
        return;
    // The release springs the dial to the item last selected.
    if (restrictWithinPanel && Clips() && dragEffect == DragEffect::MomentumAndSpring)
        RestrictWithinBounds(false);
    // Listeners run after the snap has been requested, first the panel's own delegate and then the
    // static event shared by all dials.
    if (onDragFinished)
        onDragFinished->Invoke();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnDragIsFinished, Pack({}));
}

void DialDraggablePanel::Drag(Vector2 delta)
{
    // The direction is stored before the checks below, so a refused drag still changes which way
    // CalculateConstrain rounds. A delta of exactly zero counts as leftwards.
    m_bDragDirection = delta.x > 0.0f;
    if (!Usable() || !m_ShouldMove || m_DropDrag)
        return;
    // Only a touch moves the dial; a drag message outside one has nothing to follow.
    if (!UICamera::S().currentTouch || !Alive(UICamera::S().currentCamera))
        return;
    // TouchStep works on the panel's own drag state and hands back the offset to apply; when it
    // returns false there is no move for this message.
    Vector3 offset;
    if (!DragPanelSteps::TouchStep({m_DragID, m_DragStarted, m_DragStartOffset, m_Plane, m_LastPos, m_Momentum},
                                   smoothDragStart, m_Trans, scale, momentumAmount, offset))
        return;
    // Half the finger's travel, and half the momentum, while the bounds lie outside
    // the window.
    if (Alive(m_Panel) &&
        DragPanelSteps::ConstrainOffset(m_Panel, m_Bounds.get_min(), m_Bounds.get_max()).get_magnitude() > 0.001f)
    {
        // A finger step of 40 moves the dial by 20 here, and a momentum of 10 goes on as 5, so a
        // release out there coasts less far.
        MoveAbsolute(offset * 0.5f);
        m_Momentum = m_Momentum * 0.5f;
    }
    else
        MoveAbsolute(offset);
    // Press springs only for MomentumAndSpring, so for the other effects the target is applied at
    // once during the drag.
    if (restrictWithinPanel && Clips() && dragEffect != DragEffect::MomentumAndSpring)
        RestrictWithinBounds(true);
}

void DialDraggablePanel::Scroll(float delta)
{
    DragPanelSteps::WheelStep(*this, m_ShouldMove, m_Scroll, delta);
}

// Steps the dial as if the user had dragged it a little and let go. The order matters: the nudge
// and the direction have to be in place before CalculateConstrain, which derives the target from
// both, and the target before RestrictWithinBounds. A missing list or item leaves the dial
// untouched.
void DialDraggablePanel::TurnTo(int32_t target, float nudge, bool direction)
{
    Ref<DialMenuListHandler> list = List();
    if (!Alive(list))
        return;
    Ref<VE::GameObject> item = ListRecycling::At(list->m_createdItems, target);
    if (!Alive(item))
        return;
    // The nudge takes x off the exact cell boundary. At x 334 with cells of 334, a step back
    // nudges to 300.6, or 0.9 cells, which rounds down to 0; from exactly 1.0 cells the rounding
    // would give 1 and the dial would stay where it is.
    MoveRelative(Vector3(nudge * static_cast<float>(list->m_totalCellWidthAndGap), 0.0f, 0.0f));
    m_bDragDirection = direction;
    CalculateConstrain(Pack({item}));
    RestrictWithinBounds(false);
}

void DialDraggablePanel::ScrollRightByOne()
{
    Ref<DialMenuListHandler> list = List();
    const int32_t n = Alive(list) ? list->CreatedCount() : 0;
    if (n < 1)
        return;
    // The double modulo keeps the result within 0 to n - 1 even for a negative index, since %
    // keeps the sign in C++. With three items, 2 leads to 0 and -1 leads to 0.
    TurnTo(((m_selectedIdx + 1) % n + n) % n, 0.1f, true);
}

// An index beyond the pool is brought back into it: with three items, 1 leads to 0, 0 leads to 2,
// and 5 leads to 2 as well.
void DialDraggablePanel::ScrollLeftByOne()
{
    Ref<DialMenuListHandler> list = List();
    const int32_t n = Alive(list) ? list->CreatedCount() : 0;
    if (n < 1)
        return;
    // Back from the first item (or from none) is the last.
    TurnTo(m_selectedIdx < 1 ? n - 1 : std::min(m_selectedIdx - 1, n - 1), -0.1f, false);
}

// Also the handler of the items' selection event, so it runs both when an item drifts into the
// selection zone and when TurnTo calls it. It only stores the target; moving there is left to
// RestrictWithinBounds. Missing arguments or a dead object change nothing.
void DialDraggablePanel::CalculateConstrain(Args args)
{
    Ref<VE::GameObject> item = args && args->Length() > 0 ? (*args)[0].As<VE::GameObject>() : nullptr;
    if (!Alive(item))
        return;
    // Items are named after their index by DialMenuItem. The selection is updated before the
    // checks below, so it changes even when no target can be computed; a name that is no number
    // keeps the former selection.
    int32_t index = 0;
    if (objrt::fmt::TryParseInt32(item->get_name(), index))
        m_selectedIdx = index;
    Ref<DialMenuListHandler> list = List();
    if (!Alive(list) || !Alive(m_Trans))
        return;
    const float W = static_cast<float>(list->m_totalCellWidthAndGap);
    const float x = m_Trans->get_localPosition().x;
    // Written as a negated comparison so that NaN is refused along with zero and negative widths,
    // ahead of the divisions by W.
    if (!(W > 0.0f) || !std::isfinite(x))
        return;
    if (!list->m_bFollowPath)
    {
        // In a flat row the target is the item's own place mirrored: an item at local x 668 is
        // brought to the origin by a panel at -668.
        m_constraintAmount = Vector3(-item->get_transform()->get_localPosition().x, 0.0f, 0.0f);
        return;
    }
    Ref<VE::Transform> parent = m_Trans->get_parent();
    const Vector3 world = item->get_transform()->get_position();
    // The item's position is brought into the space of the panel's parent, where the panel's local
    // x is measured too, so a and b are both counted in cells from the same origin.
    const float a = (Alive(parent) ? parent->InverseTransformPoint(world) : world).x / W;
    const float b = x / W;
    if (!std::isfinite(a))
        return;
    // True when the dial moves further from its start, false when it is on its way back.
    const bool away = (x < 0.0f && !m_bDragDirection) || (x >= 0.0f && m_bDragDirection);
    // Going away, the cells already turned are rounded and the item's distance is added, rounded
    // up: x 33.4 with W 334 and the item 0.9 cells off gives 0 + 1, a target of 334. Coming back,
    // rounding down picks the next cell towards the start: x 300.6 gives 0.
    const int32_t k = away ? Mathf::RoundToInt(std::fabs(b)) + Mathf::CeilToInt(std::fabs(a))
                           : Mathf::FloorToInt(std::fabs(b));
    // k has no sign, so the side of the start the dial is on supplies it: k of 1 at x -33.4 gives
    // -334.
    m_constraintAmount = Vector3((x < 0.0f ? -1.0f : 1.0f) * static_cast<float>(k) * W, 0.0f, 0.0f);
}

bool DialDraggablePanel::RestrictWithinBounds(bool instant)
{
    const Vector3 t = m_constraintAmount;
    const float length = t.get_magnitude();
    // The start itself (zero) is a target like any other.
    if (length <= 0.001f && length != 0.0f)
        return false;
    if (instant || dragEffect != DragEffect::MomentumAndSpring)
    {
        // The jump is expressed as a relative move so that the clipping window, the bars and the
        // move event follow it. Momentum and wheel motion are then cleared, or LateUpdate would
        // carry the dial off the target again.
        MoveRelative(t - m_Trans->get_localPosition());
        m_Momentum = Vector3::get_zero();
        m_Scroll = 0.0f;
        return true;
    }
    Ref<SpringPanel> spring = SpringPanel::Begin(get_gameObject(), t, 13.0f);
    // Set on every start, since the spring component belongs to the object and its end has to lead
    // back to this dial.
    spring->onFinished =
        objrt::NewDelegate<SpringPanel::OnFinished>(Ref<DialDraggablePanel>(this), &DialDraggablePanel::OnSpringFinished);
    // Announced when the spring is started, as position minus target: at x 300.6 with the target
    // at 0, listeners receive 300.6.
    RaiseMove(m_Trans->get_localPosition() - t);
    return true;
}

// Expects an offset in the panel's local axes. The bars are refitted without recalculating the
// bounds, because a shift does not change the size of the contents.
void DialDraggablePanel::MoveRelative(Vector3 relative)
{
    DragMath::ShiftPanel(m_Trans, m_Panel, relative);
    UpdateScrollbars(false);
    RaiseMove(relative);
}

void DialDraggablePanel::MoveAbsolute(Vector3 absolute)
{
    // Touch and coasting offsets are in world space, so they are converted before they are
    // applied.
    MoveRelative(DragPanelSteps::LocalOffset(m_Trans, absolute));
}

void DialDraggablePanel::DisableSpring()
{
    DragPanelSteps::DisableSpring(*this);
}

void DialDraggablePanel::UpdateScrollbars(bool recalculateBounds)
{
    DragPanelSteps::List::FitBars(*this, recalculateBounds);
}

void DialDraggablePanel::SetDragAmount(float x, float y, bool updateScrollbars)
{
    DragPanelSteps::List::SetDragAmount(*this, x, y, updateScrollbars);
}

void DialDraggablePanel::ResetPosition()
{
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, false);
    SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
}

void DialDraggablePanel::OnHorizontalBar(Ref<UIScrollBar>)
{
    DragPanelSteps::FollowBars(*this, m_IgnoreCallBacks);
}

// The bar passed in is not used: a change of either bar leads to the same FollowBars step on the
// whole panel.
void DialDraggablePanel::OnVerticalBar(Ref<UIScrollBar> sb)
{
    OnHorizontalBar(sb);
}

void DialDraggablePanel::OnSpringFinished()
{
    Ref<DialMenuListHandler> list = List();
    const int32_t n = Alive(list) ? list->CreatedCount() : 0;
    // The dots run against the item order: with three items, 0 gives dot 0, 1 gives dot 2 and 2
    // gives dot 1. The extra + n keeps the value from going negative before the unsigned cast, and
    // n > 0 guards the modulo.
    if (Alive(scrollIndicator) && n > 0)
        scrollIndicator->setIndicator(static_cast<uint32_t>(((n - m_selectedIdx) % n + n) % n));
    if (Alive(list))
        list->UpdateAllFx();
}

void DialDraggablePanel::LateUpdate()
{
    if (!Alive(m_Panel))
        m_Panel = GetComponent<UIPanel>();
    if (!Alive(m_Trans) && Alive(m_Panel) && m_Panel->get_changedLastFrame())
        UpdateScrollbars(true);
    if (repositionClipping)
    {
        // Cleared first, so one request leads to one reset.
        repositionClipping = false;
        SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
    }
    // The clipping reset above also works outside play mode; the bars' fading and the coasting do
    // not.
    if (!VE::Application::get_isPlaying())
        return;
    // Read before the transform is checked, so the real-time clock advances on every played frame
    // and a later step does not cover a long gap.
    const float delta = UpdateRealTimeDelta();
    DragPanelSteps::ShowBarsStep(*this, m_DragID != kNoDrag, m_Momentum, delta);
    if (!Alive(m_Trans))
        return;
    // Coasting re-aims the spring at the snap target every frame.
    DragPanelSteps::CoastStep(m_ShouldMove, m_Pressed, scale, m_Momentum, m_Scroll, delta, [this](Vector3 offset) {
        // The move comes first so that the snap starts from the new position. For effects other
        // than MomentumAndSpring the snap takes its instant branch, which jumps to the target and
        // clears momentum and wheel motion.
        MoveAbsolute(offset);
        if (restrictWithinPanel && Clips())
            RestrictWithinBounds(false);
    });
}

// ---------------------------------------------------------------------------

void DialDraggablePanelContents::Awake() { DragContents::Awake<DialDraggablePanel>(*this); }
void DialDraggablePanelContents::Start() { DragContents::Start<DialDraggablePanel>(*this); }
void DialDraggablePanelContents::OnPress(bool pressed) { DragContents::Press(*this, pressed); }
void DialDraggablePanelContents::OnDrag(VE::Vector2 delta) { DragContents::Drag(*this, delta); }

// ---------------------------------------------------------------------------

void DialMenuListHandler::ctor()
{
    MXList::ctor();
    // These are serialized fields, so values from the scene can replace them. With the defaults
    // and no gap a cell is 334 wide and the dial 1002.
    m_bFollowPath = true;
    m_totalCells = 3;
    m_displayCellW = 334;
}

int32_t DialMenuListHandler::CreatedCount()
{
    // The smaller count is used so that an index below it is valid in m_createdItems; before the
    // list exists the result is 0.
    return m_createdItems ? std::min(m_count, m_createdItems->get_Count()) : 0;
}

void DialMenuListHandler::Init()
{
    // The sizes come before CreateList because the items read the dial's width in InitItem to work
    // out their share of a turn.
    m_totalCellWidthAndGap = m_displayCellW + m_gapW;
    m_totalDialMenuWidth = m_totalCellWidthAndGap * m_totalCells;
    // Checked before the division by the cell count below. The two sizes are already stored when
    // this returns, but no items are made.
    if (m_totalCells < 1 || m_totalCellWidthAndGap < 1)
    {
        D::Warn(System::String::NewUtf8("A dial menu needs at least one cell of some width"), false);
        return;
    }
    Ref<objrt::Array<VE::Vector3>> path = HashTweenPath::GetPath(System::String::NewUtf8("OutgoingDialPath"));
    // A scene without the path gives length 0 and the items are still made; they then stay in the
    // flat row.
    m_pathLength = path && path->Length() > 0 ? HashTween::PathLength(path) : 0.0f;
    m_pathLengthPerItem = m_pathLength / static_cast<float>(m_totalCells);
    CreateList(m_totalCells, m_totalCells, m_totalCellWidthAndGap, ListType::Horizontal, true);
    Ref<DialDraggablePanel> panel = GetComponent<DialDraggablePanel>();
    // m_count is read after CreateList, so the indicator gets the list's own count rather than
    // m_totalCells.
    if (VE::Object::op_Implicit(panel) && VE::Object::op_Implicit(panel->scrollIndicator))
        panel->scrollIndicator->CreateScrollIndicator(static_cast<uint32_t>(m_count));
}

// Each item holds its own m_selectedIdx, which is -1 outside the selection zone, so the comparison
// is made per item. An effect that is already showing is not restarted, because EnableFx leaves
// active ones alone.
void DialMenuListHandler::UpdateAllFx()
{
    for (int32_t i = 0; m_createdItems && i < m_createdItems->get_Count(); ++i)
    {
        Ref<VE::GameObject> go = m_createdItems->get_Item(i);
        Ref<DialMenuItem> item = VE::Object::op_Implicit(go) ? go->GetComponent<DialMenuItem>() : nullptr;
        if (!VE::Object::op_Implicit(item))
            continue;
        if (item->m_curIdx == item->m_selectedIdx)
            item->EnableFx(item->m_curIdx);
        else
            item->DisableAllFx();
    }
}
}

#include "api/CommonClasses.h"
#include "game/widgets/DragPanelRegister.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::DialDraggablePanelOnDragFinished, "", "OnDragFinished")
{
    game::DragPanelRegister::Delegate<game::DialDraggablePanel>(c);
}

OBJRT_REGISTER(game::DialDraggablePanel::DragEffect, "", "DragEffect")
{
    game::DragPanelRegister::DragEffect<game::DialDraggablePanel>(c);
}

OBJRT_REGISTER(game::DialDraggablePanel::ShowCondition, "", "ShowCondition")
{
    game::DragPanelRegister::ShowCondition<game::DialDraggablePanel>(c);
}

OBJRT_REGISTER(game::DialDraggablePanel, "", "DialDraggablePanel")
{
    using T = game::DialDraggablePanel;
    c.StaticField("OnDragIsSarted", &T::Statics::OnDragIsSarted, Public);
    c.StaticField("OnDragIsFinished", &T::Statics::OnDragIsFinished, Public);
    game::DragPanelRegister::SettingsFields(c);
    c.Field("scrollIndicator", &T::scrollIndicator, Public);
    // Public for code to assign, but not saved with the scene, so it has to be set again at run
    // time.
    c.Field("onDragFinished", &T::onDragFinished, Public | NotSerialized);
    c.Field("m_Trans", &T::m_Trans, Private | NotSerialized);
    c.Field("m_Panel", &T::m_Panel, Private | NotSerialized);
    c.Field("m_Plane", &T::m_Plane, Private | NotSerialized);
    c.Field("m_LastPos", &T::m_LastPos, Private | NotSerialized);
    c.Field("m_Pressed", &T::m_Pressed, Private | NotSerialized);
    c.Field("m_Momentum", &T::m_Momentum, Private | NotSerialized);
    c.Field("m_Scroll", &T::m_Scroll, Private | NotSerialized);
    c.Field("m_Bounds", &T::m_Bounds, Private | NotSerialized);
    c.Field("m_ShouldMove", &T::m_ShouldMove, Private | NotSerialized);
    c.Field("m_IgnoreCallBacks", &T::m_IgnoreCallBacks, Private | NotSerialized);
    c.Field("m_DragID", &T::m_DragID, Private | NotSerialized);
    c.Field("m_DragStartOffset", &T::m_DragStartOffset, Private | NotSerialized);
    c.Field("m_DragStarted", &T::m_DragStarted, Private | NotSerialized);
    c.Field("m_bDragDirection", &T::m_bDragDirection, Private | NotSerialized);
    c.Field("m_ListSize", &T::m_ListSize, Public | NotSerialized);
    c.Field("m_boundMaxY", &T::m_boundMaxY, Public | NotSerialized);
    c.Field("m_DropDrag", &T::m_DropDrag, Public | NotSerialized);
    c.Field("m_constraintAmount", &T::m_constraintAmount, Private | NotSerialized);
    c.Field("m_selectedIdx", &T::m_selectedIdx, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("panel", &T::get_panel, nullptr, Public);
    c.Property("bounds", &T::get_bounds, &T::set_bounds, Public);
    c.Property("shouldMove", &T::get_shouldMove, nullptr, Public);
    c.Property("shouldMoveHorizontally", &T::get_shouldMoveHorizontally, nullptr, Public);
    c.Property("shouldMoveVertically", &T::get_shouldMoveVertically, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private | Virtual);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
    c.Method("Press", &T::Press, Public);
    c.Method("Drag", &T::Drag, Public);
    c.Method("Scroll", &T::Scroll, Public);
    c.Method("ScrollRightByOne", &T::ScrollRightByOne, Public);
    c.Method("ScrollLeftByOne", &T::ScrollLeftByOne, Public);
    c.Method("CalculateConstrain", &T::CalculateConstrain, Public);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Public);
    c.Method("MoveRelative", &T::MoveRelative, Public);
    c.Method("MoveAbsolute", &T::MoveAbsolute, Public);
    c.Method("SetDragAmount", &T::SetDragAmount, Public);
    c.Method("ResetPosition", &T::ResetPosition, Public);
    c.Method("UpdateScrollbars", &T::UpdateScrollbars, Public);
    c.Method("DisableSpring", &T::DisableSpring, Public);
    c.Method("OnHorizontalBar", &T::OnHorizontalBar, Public);
    c.Method("OnVerticalBar", &T::OnVerticalBar, Public);
    c.Method("OnSpringFinished", &T::OnSpringFinished, Public);
    c.Method("add_OnDragIsSarted", &T::add_OnDragIsSarted, Public | Static);
    c.Method("remove_OnDragIsSarted", &T::remove_OnDragIsSarted, Public | Static);
    c.Method("add_OnDragIsFinished", &T::add_OnDragIsFinished, Public | Static);
    c.Method("remove_OnDragIsFinished", &T::remove_OnDragIsFinished, Public | Static);
}

OBJRT_REGISTER(game::DialDraggablePanelContents, "", "DialDraggablePanelContents")
{
    using T = game::DialDraggablePanelContents;
    c.Field("draggablePanel", &T::draggablePanel, Public);
    c.Field("panel", &T::panel, Private);
    // An attribute applies to the field registered just before it, so the order of these lines
    // matters: moved, it would mark another field as saved with the scene.
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
}

OBJRT_REGISTER(game::DialMenuListHandler, "", "DialMenuListHandler")
{
    using T = game::DialMenuListHandler;
    c.Field("m_bFollowPath", &T::m_bFollowPath, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_totalCells", &T::m_totalCells, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_displayCellW", &T::m_displayCellW, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_gapW", &T::m_gapW, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_totalCellWidthAndGap", &T::m_totalCellWidthAndGap, Private | NotSerialized);
    c.Field("m_totalDialMenuWidth", &T::m_totalDialMenuWidth, Private | NotSerialized);
    c.Field("m_pathLength", &T::m_pathLength, Private | NotSerialized);
    c.Field("m_pathLengthPerItem", &T::m_pathLengthPerItem, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("M_bFollowPath", &T::get_M_bFollowPath, nullptr, Public);
    c.Property("M_totalCells", &T::get_M_totalCells, nullptr, Public);
    c.Property("M_totalCellWidthAndGap", &T::get_M_totalCellWidthAndGap, nullptr, Public);
    c.Property("M_totalDialMenuWidth", &T::get_M_totalDialMenuWidth, nullptr, Public);
    c.Property("M_pathLengthPerItem", &T::get_M_pathLengthPerItem, nullptr, Public);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("UpdateAllFx", &T::UpdateAllFx, Public);
    // Both of these are empty in the list; the turning is done by the panel's methods of the same
    // names.
    c.Method("ScrollLeftByOne", &T::ScrollLeftByOne, Public);
    c.Method("ScrollRightByOne", &T::ScrollRightByOne, Public);
}
