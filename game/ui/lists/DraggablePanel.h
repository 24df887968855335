#pragma once
// The draggable, clipped panel under the game's recycling lists. Touches move the
// panel's transform one way and its clip range the other, so the contents slide under
// a fixed window; momentum carries them on after the release and they are kept inside
// the window at once or by a spring. Unlike the toolkit's panel it never measures its
// contents: the owning list writes `bounds`, and the vertical extent comes from
// `m_ListSize` (the list's full length) and `m_boundMaxY` (its top edge), since most
// rows of a long list never exist as objects. `onDragStarted` fires on every drag
// event; `m_DropDrag` freezes dragging. DragPanelContents, on touchable items,
// forwards their press, drag and scroll to the panel.
#include "api/Behaviours.h"
#include "api/Transform.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "game/widgets/DragPanelSettings.h"
#include "objrt/delegate.h"

namespace game
{
class UIPanel;
class UIScrollBar;

class DraggablePanelOnDragStarted : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(DraggablePanelOnDragStarted, objrt::DelegateOf<void()>)
};

class DraggablePanelOnDragFinished : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(DraggablePanelOnDragFinished, objrt::DelegateOf<void()>)
};

class DraggablePanel : public DragPanelSettings<DraggablePanel>
{
    OBJRT_CLASS(DraggablePanel, IgnoreTimeScale)

public:
    using OnDragStarted = DraggablePanelOnDragStarted;
    using OnDragFinished = DraggablePanelOnDragFinished;
    using Bounds = VantaEngine::Bounds;
    static constexpr int32_t kNoDrag = -10;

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
    objrt::Bool m_ShouldMove;
    objrt::Bool m_IgnoreCallBacks;
    int32_t m_DragID;
    Vector2 m_DragStartOffset;
    objrt::Bool m_DragStarted;
    float m_ListSize;
    float m_boundMaxY;
    objrt::Bool m_DropDrag;

    void ctor();

    objrt::Ref<UIPanel> get_panel() { return m_Panel; }
    Bounds get_bounds() { return m_Bounds; }
    void set_bounds(Bounds value) { m_Bounds = value; }
    bool get_shouldMoveHorizontally();
    bool get_shouldMoveVertically();
    bool get_shouldMove();
    Vector3 get_currentMomentum() { return m_Momentum; }
    void set_currentMomentum(Vector3 value)
    {
        m_Momentum = value;
        m_ShouldMove = true;
    }

    void OnEnable() override {}
    virtual void OnDisable() {}
    virtual bool RestrictWithinBounds(bool instant);
    virtual void MoveRelative(Vector3 relative);
    virtual void MoveAbsolute(Vector3 absolute);
    virtual void Press(bool pressed);
    virtual void Drag();
    virtual void Scroll(float delta);

    void DisableSpring();
    // x: 0 the left end, 1 the right; y: 0 the list's top, 1 its bottom.
    void SetDragAmount(float x, float y, bool updateScrollbars);
    void ResetPosition();
    void UpdateScrollbars(bool recalculate);
    void OnHorizontalBar(objrt::Ref<UIScrollBar> sb);
    void OnVerticalBar(objrt::Ref<UIScrollBar> sb);

    void Awake();
    void Start();
    void LateUpdate();

private:
    bool Clips();
    Vector3 ConstrainOffset();
    bool Usable();
};

class DragPanelContents : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DragPanelContents, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<DraggablePanel> draggablePanel;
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

// The same forwarding on the colliders inside a scrollable list, under the name the
// list screens' prefabs carry.
class DraggableContents : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DraggableContents, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<DraggablePanel> draggablePanel;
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
