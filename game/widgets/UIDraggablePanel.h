#pragma once
// Scrolling a clipped panel's contents by touch: the panel's transform moves by
// the drag while its clip range moves the other way, so the window stays on
// screen and the contents slide through it. After release the contents coast
// on their momentum; the wheel feeds the same momentum; past an edge they
// follow the finger at half speed and spring back on release, or stop at the
// edge; two optional scroll bars are kept in step both ways. Each content item
// with a collider carries a UIDragPanelContents that forwards its touches.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "game/widgets/DragPanelSettings.h"
#include "objrt/delegate.h"

namespace game
{
class UIPanel;
class UIScrollBar;

class UIDraggablePanelOnDragFinished : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(UIDraggablePanelOnDragFinished, objrt::DelegateOf<void()>)
};

class UIDraggablePanel : public DragPanelSettings<UIDraggablePanel>
{
    OBJRT_CLASS(UIDraggablePanel, IgnoreTimeScale)

public:
    using OnDragFinished = UIDraggablePanelOnDragFinished;
    using Bounds = VantaEngine::Bounds;
    static constexpr int32_t kNoDrag = -10;

    objrt::Ref<OnDragFinished> onDragFinished;

    objrt::Ref<VantaEngine::Transform> mTrans;
    objrt::Ref<UIPanel> mPanel;
    VantaEngine::Plane mPlane;
    Vector3 mLastPos;
    objrt::Bool mPressed;
    Vector3 mMomentum;
    float mScroll;
    Bounds mBounds;
    objrt::Bool mCalculatedBounds;
    objrt::Bool mShouldMove;
    objrt::Bool mIgnoreCallbacks;
    int32_t mDragID;
    Vector2 mDragStartOffset;
    objrt::Bool mDragStarted;

    void ctor();

    objrt::Ref<UIPanel> get_panel() { return mPanel; }
    // The contents' box in the panel's space, measured again only after a
    // press, a reset or a change of the panel's widgets.
    Bounds get_bounds();
    bool get_shouldMoveHorizontally();
    bool get_shouldMoveVertically();
    Vector3 get_currentMomentum() { return mMomentum; }
    void set_currentMomentum(Vector3 value)
    {
        mMomentum = value;
        mShouldMove = true;
    }

    void Press(bool pressed);
    void Drag(Vector2 delta);
    void Scroll(float delta);
    void UpdateScrollbars(bool recalculateBounds);
    bool RestrictWithinBounds(bool instant);
    void MoveRelative(Vector3 relative);
    void MoveAbsolute(Vector3 absolute);
    void DisableSpring();
    // x: 0 shows the left edge, 1 the right; y: 0 the top, 1 the bottom.
    void SetDragAmount(float x, float y, bool updateScrollbars);
    void ResetPosition();

    void Awake();
    void Start();
    void LateUpdate();

    bool get_shouldMove();
    void OnHorizontalBar(objrt::Ref<UIScrollBar> sb);
    void OnVerticalBar(objrt::Ref<UIScrollBar> sb);
};

class UIDragPanelContents : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIDragPanelContents, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UIDraggablePanel> draggablePanel;
    objrt::Ref<UIPanel> panel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
    void Start();
    void OnPress(bool pressed);
    void OnDrag(VantaEngine::Vector2 delta);
    void OnScroll(float delta);

    bool Forwards();
};
}
