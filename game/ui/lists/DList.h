#pragma once
// The pooled list of the unit and item scroll menus on the game's simple list base:
// while the panel that is the items' direct parent is dragged, each item checks its
// place against the panel's clipping window once a frame and, when it is more than one
// item beyond either edge, jumps by the pool's length with the row there (wrapping
// around the data in a loop). ColomnScrollDraggableMenu is the draggable panel of one
// column of such a menu: it springs back to a fixed position rather than into its
// content's bounds.
#include "game/base/Task.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/MXList.h"
#include "objrt/coro.h"

namespace game
{
class DList : public MXList
{
    OBJRT_CLASS(DList, MXList)

public:
    void ctor() { MXList::ctor(); }
    void RefreshListContent(int32_t index) override;
    // Pooled item `index` re-initialised with the given data.
    void SetitemData(int32_t index, objrt::Ref<Data> data);
};

class DListItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DListItem, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;

    ListType m_listType;
    int32_t m_currentIndex;
    int32_t m_totalCreatedItem;
    int32_t m_totalRealItem;
    int32_t m_itemSize;
    objrt::Bool m_loop;
    Vector3 m_parentStartPos;
    objrt::Ref<MXDraggablePanel> m_draggablePanel;
    objrt::Ref<UlviBase::Task> m_currentTask;
    float offsetX;
    float offsetY;
    float referenceValue;
    VantaEngine::Vector4 m_clipRange;
    Vector3 m_offset;
    objrt::Ref<VantaEngine::WaitForEndOfFrame> m_endOfFrame;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    virtual int32_t GetIndex() { return m_currentIndex; }
    virtual void SetData(objrt::Ref<MXList::Data>) {}
    virtual void InitItem(Vector3 startPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                          int32_t itemSize, ListType listType, bool loop);
    virtual void UpdateItem(int32_t) {}
    virtual void UpdateClippingRange() {}
    virtual void UpdateTransformPos() {}
    virtual void LateUpdate() { UpdateClippingRange(); }
    void Start();
    void OnDisable();
    void Update() { UpdateTransformPos(); }
    void OnDragStarted();
    void OnDragEnded();
    objrt::Coro Horizontal();
    objrt::Coro Vertical();
    // One check of the item's place; the coroutines run it at every end of frame.
    void Check(bool vertical);
};

class ColomnScrollDraggableMenu : public MXDraggablePanel
{
    OBJRT_CLASS(ColomnScrollDraggableMenu, MXDraggablePanel)

public:
    VantaEngine::Vector2 m_initPos;
    VantaEngine::Vector3 m_constraint;

    void ctor() { MXDraggablePanel::ctor(); }
    VantaEngine::Vector3 get_Constraint() { return m_constraint; }
    void set_Constraint(VantaEngine::Vector3 value) { m_constraint = value; }
    void Start();
    bool RestrictWithinBounds(bool instant) override;
    void CalculateConstrain(objrt::Ref<VantaEngine::GameObject> unused, float y);
};
}
