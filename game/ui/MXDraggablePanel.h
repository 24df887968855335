#pragma once
// The game's own draggable, clipped scroll panel, on the object of a clipping UIPanel:
// touch movement moves the content (the panel's transform one way, its clip range the
// other, so the view stays put on screen), momentum carries it on after the release,
// the content is kept inside the view (at once or by a spring), the nearest child can
// be snapped to the centre, optional bars follow, and timed moves shift the content
// over a given time. Lists and screens derive from it and override its virtual steps.
// MXDragPanelContents, on touchable content, forwards the event camera's press, drag
// and scroll of its object to the panel.
#include "System/Collections/Generic/StackQueue.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "game/widgets/DragPanelSettings.h"
#include "game/widgets/SpringPanel.h"
#include "objrt/coro.h"
#include "objrt/delegate.h"

namespace game
{
class UIPanel;
class UIScrollBar;
class MultiDimensionList;

class MXDraggablePanelOnDragStarted : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(MXDraggablePanelOnDragStarted, objrt::DelegateOf<void()>)
};

class MXDraggablePanelOnDragFinished : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(MXDraggablePanelOnDragFinished, objrt::DelegateOf<void()>)
};

class MXDraggablePanel : public IgnoreTimeScale
{
    OBJRT_CLASS(MXDraggablePanel, IgnoreTimeScale)

public:
    using DragEffect = DragPanelKinds<MXDraggablePanel>::DragEffect;
    using ShowCondition = DragPanelKinds<MXDraggablePanel>::ShowCondition;
    using OnDragStarted = MXDraggablePanelOnDragStarted;
    using OnDragFinished = MXDraggablePanelOnDragFinished;
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Bounds = VantaEngine::Bounds;
    using TaskQueue = System::Collections::Generic::Queue<objrt::Ref<UlviBase::Task>>;
    static constexpr int32_t kNoDrag = -10;

    struct Statics
    {
        // Raised after every recentring that found a child, with [the centred object].
        objrt::Ref<UlviAction> OnDragCenterDone;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MXDraggablePanel>(); }

    objrt::Bool m_centerOnChild;
    objrt::Bool restrictWithinPanel;
    objrt::Bool disableDragIfFits;
    DragEffect dragEffect;
    objrt::Bool smoothDragStart;
    Vector3 scale;
    float scrollWheelFactor;
    float momentumAmount;
    Vector2 relativePositionOnReset;
    objrt::Bool repositionClipping;
    objrt::Ref<UIScrollBar> horizontalScrollBar;
    objrt::Ref<UIScrollBar> verticalScrollBar;
    ShowCondition showScrollBars;
    objrt::Ref<OnDragFinished> onDragFinished;
    objrt::Ref<OnDragStarted> onDragStarted;
    objrt::Ref<VantaEngine::Transform> m_Trans;
    objrt::Ref<UIPanel> m_Panel;
    VantaEngine::Plane m_Plane;
    Vector3 m_LastPos;
    objrt::Bool m_Pressed;
    Vector3 m_Momentum;
    float m_Scroll;
    Bounds m_Bounds;
    objrt::Bool m_CalculatedBounds;
    objrt::Bool m_ShouldMove;
    objrt::Bool m_IgnoreCallBacks;
    int32_t m_DragID;
    Vector2 m_DragStartOffset;
    objrt::Bool m_DragStarted;
    float m_ListSize;
    float m_boundMaxY;
    objrt::Bool m_DropDrag;
    objrt::Ref<VantaEngine::GameObject> mCenteredObject;
    objrt::Ref<SpringPanel::OnFinished> onFinished;
    Vector2 scrollOffSet;
    objrt::Ref<MultiDimensionList> m_multiDimenList;
    objrt::Ref<TaskQueue> m_moveRelativeTaskQue;

    void ctor();

    objrt::Ref<UIPanel> get_panel() { return m_Panel; }
    // The widgets' box relative to the panel, measured again only once invalidated.
    Bounds get_bounds();
    void set_bounds(Bounds value) { m_Bounds = value; }
    bool get_shouldMove();
    bool get_shouldMoveHorizontally();
    bool get_shouldMoveVertically();
    Vector3 get_currentMomentum() { return m_Momentum; }
    void set_currentMomentum(Vector3 value)
    {
        m_Momentum = value;
        m_ShouldMove = true;
    }
    objrt::Ref<VantaEngine::GameObject> get_centeredObject() { return mCenteredObject; }

    // The virtual steps subclasses override.
    void OnEnable() override {}
    virtual void OnDisable() {}
    virtual bool RestrictWithinBounds(bool instant);
    virtual void MoveRelative(Vector3 relative);
    virtual void MoveAbsolute(Vector3 absolute);
    virtual void Press(bool pressed);
    virtual void Drag(Vector2 delta);
    virtual void Scroll(float delta);

    void UpdateScrollbars(bool recalculateBounds);
    // Springs the active child nearest to where the momentum would carry the view's
    // centre into the centre.
    void Recenter();
    // x: 0 the left end, 1 the right; y: 0 the top (the list's recorded top), 1 the
    // bottom (that top less the list's size).
    void SetDragAmount(float x, float y, bool updateScrollbars);
    void ResetPosition();
    // Moves the content by `relative` over travelTime seconds (at least 0.1).
    void MoveRelativeOverTime(Vector3 relative, float travelTime);
    objrt::Coro ProcessMoveQueue();
    objrt::Coro MoveRelativeOverTimeCoroutine(Vector3 relative, float travelTime);
    void DisableSpring();
    void OnHorizontalBar(objrt::Ref<UIScrollBar> sb);
    void OnVerticalBar(objrt::Ref<UIScrollBar> sb);

    static void add_OnDragCenterDone(objrt::Ref<UlviAction> handler);
    static void remove_OnDragCenterDone(objrt::Ref<UlviAction> handler);

    void Awake();
    void Start();
    void LateUpdate();

private:
    bool Clips();
    Vector3 ConstrainOffset();
};

class MXDragPanelContents : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MXDragPanelContents, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<MXDraggablePanel> draggablePanel;
    objrt::Ref<UIPanel> panel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
    void Start();
    void OnPress(bool pressed);
    void OnDrag(VantaEngine::Vector2 delta);
    void OnScroll(float delta);

private:
    bool Forwards();
};
}
