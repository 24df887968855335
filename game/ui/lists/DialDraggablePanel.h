#pragma once
// The home screen's dial menu: a looping row of a few large buttons dragged
// sideways, whose items ride along the scene's path "OutgoingDialPath" so that
// the row turns like a dial. DialDraggablePanel drags the row with momentum like
// the list panels, but instead of pushing its contents back inside the window it
// springs to a snap target that the item reaching the selection point sets
// (CalculateConstrain), and it announces every move through OnDragIsSarted (the
// gears turn with it). DialDraggablePanelContents forwards the items' presses and
// drags; DialMenuListHandler makes the items, sizes the dial and refreshes the
// selected item's effect. The panel, the list and the clipping UIPanel share one
// object, and the items are its children.
#include "api/Behaviours.h"
#include "api/Transform.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/MXList.h"
#include "game/widgets/DragPanelSettings.h"
#include "objrt/delegate.h"

namespace game
{
class UIPanel;
class UIScrollBar;
class ScrollIndicator;
class DialMenuListHandler;

class DialDraggablePanelOnDragFinished : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(DialDraggablePanelOnDragFinished, objrt::DelegateOf<void()>)
};

class DialDraggablePanel : public DragPanelSettings<DialDraggablePanel>
{
    OBJRT_CLASS(DialDraggablePanel, IgnoreTimeScale)

public:
    using OnDragFinished = DialDraggablePanelOnDragFinished;
    using Bounds = VantaEngine::Bounds;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    static constexpr int32_t kNoDrag = -10;

    struct Statics
    {
        // Every move of the dial, with [the move as a Vector3 in the panel's axes].
        objrt::Ref<UlviAction> OnDragIsSarted;
        // The end of every press, with no arguments.
        objrt::Ref<UlviAction> OnDragIsFinished;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DialDraggablePanel>(); }

    objrt::Ref<ScrollIndicator> scrollIndicator;
    objrt::Ref<OnDragFinished> onDragFinished;
    objrt::Ref<VantaEngine::Transform> m_Trans;
    objrt::Ref<UIPanel> m_Panel;
    VantaEngine::Plane m_Plane;
    Vector3 m_LastPos;
    objrt::Bool m_Pressed;
    Vector3 m_Momentum;
    float m_Scroll;
    Bounds m_Bounds;
    objrt::Bool m_ShouldMove;
    objrt::Bool m_IgnoreCallBacks;
    int32_t m_DragID;
    Vector2 m_DragStartOffset;
    objrt::Bool m_DragStarted;
    objrt::Bool m_bDragDirection;
    float m_ListSize;
    float m_boundMaxY;
    objrt::Bool m_DropDrag;
    Vector3 m_constraintAmount;
    int32_t m_selectedIdx;

    void ctor();

    objrt::Ref<UIPanel> get_panel() { return m_Panel; }
    // Nothing measures the dial: without bounds from the scene they are an empty box
    // at the panel's origin.
    Bounds get_bounds() { return m_Bounds; }
    void set_bounds(Bounds value) { m_Bounds = value; }
    bool get_shouldMoveHorizontally();
    bool get_shouldMoveVertically();
    bool get_shouldMove();

    void Awake();
    void OnEnable() override;
    void OnDisable();
    void Start();
    void LateUpdate();

    void Press(bool pressed);
    void Drag(Vector2 delta);
    void Scroll(float delta);
    // Turn the dial one item on (towards the next index) or back.
    void ScrollRightByOne();
    void ScrollLeftByOne();
    // The snap target for the item object in args[0], which is now selected.
    void CalculateConstrain(Args args);
    // Moves or springs the panel to the snap target; false for a target closer
    // than 0.001 to the start that is not the start itself.
    bool RestrictWithinBounds(bool instant);
    void MoveRelative(Vector3 relative);
    void MoveAbsolute(Vector3 absolute);
    void SetDragAmount(float x, float y, bool updateScrollbars);
    void ResetPosition();
    void UpdateScrollbars(bool recalculateBounds);
    void DisableSpring();
    void OnHorizontalBar(objrt::Ref<UIScrollBar> sb);
    void OnVerticalBar(objrt::Ref<UIScrollBar> sb);
    // The spring reached the target: the page dot and the items' effects follow.
    void OnSpringFinished();

    static void add_OnDragIsSarted(objrt::Ref<UlviAction> handler);
    static void remove_OnDragIsSarted(objrt::Ref<UlviAction> handler);
    static void add_OnDragIsFinished(objrt::Ref<UlviAction> handler);
    static void remove_OnDragIsFinished(objrt::Ref<UlviAction> handler);

private:
    bool Clips();
    bool Usable();
    objrt::Ref<DialMenuListHandler> List();
    // Turns to created item `target`, nudged by `nudge` cells first.
    void TurnTo(int32_t target, float nudge, bool direction);
    objrt::Ref<UlviAction> SelectedHandler();
};

class DialDraggablePanelContents : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DialDraggablePanelContents, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<DialDraggablePanel> draggablePanel;
    objrt::Ref<UIPanel> panel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
    void Start();
    void OnPress(bool pressed);
    void OnDrag(VantaEngine::Vector2 delta);
};

class DialMenuListHandler : public MXList
{
    OBJRT_CLASS(DialMenuListHandler, MXList)

public:
    objrt::Bool m_bFollowPath;
    int32_t m_totalCells;
    int32_t m_displayCellW;
    int32_t m_gapW;
    int32_t m_totalCellWidthAndGap;
    int32_t m_totalDialMenuWidth;
    float m_pathLength;
    float m_pathLengthPerItem;

    void ctor();
    bool get_M_bFollowPath() { return m_bFollowPath; }
    int32_t get_M_totalCells() { return m_totalCells; }
    int32_t get_M_totalCellWidthAndGap() { return m_totalCellWidthAndGap; }
    int32_t get_M_totalDialMenuWidth() { return m_totalDialMenuWidth; }
    float get_M_pathLengthPerItem() { return m_pathLengthPerItem; }

    // Sizes the dial, measures the path and makes the items in a looping row;
    // a dial without cells is refused with a warning.
    void Init() override;
    // The selected item shows its effect, the others none.
    void UpdateAllFx();
    void ScrollLeftByOne(int32_t) {}
    void ScrollRightByOne(int32_t) {}
    // The created items (the pool, which a loop of fewer than three grows by one).
    int32_t CreatedCount();
};
}
