#pragma once
// The pooled scrolling list behind most list screens: a data array of any length in
// one row or column inside a clipped, draggable panel (MXDraggablePanel), through a
// fixed pool of items cloned from a template and named "0", "1", .... While the panel
// is dragged every item checks its own place in short tasks; an item that scrolled
// past one end of the pooled window jumps by the pool's length to the other end and
// takes the data index that belongs there (wrapping around the data in loop mode).
#include "api/Behaviours.h"
#include "api/values/Geometry.h"
#include "game/base/Task.h"
#include "game/ui/lists/ListRecycling.h"
#include "api/YieldInstructions.h"
#include "objrt/coro.h"

namespace game
{
class MXDraggablePanel;

class UIObjectList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIObjectList, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;
    using Vector4 = VantaEngine::Vector4;
    using Bounds = VantaEngine::Bounds;
    using BoundPos = objrt::Array<Vector3>;

    objrt::Ref<VantaEngine::GameObject> m_listItemTemplate;
    objrt::Ref<MXDraggablePanel> m_panel;
    ListType m_listType;
    int32_t m_size;
    int32_t m_createdItemCnt;
    int32_t m_dataCount;
    objrt::Ref<ListRecycling::Items> m_createdItems;
    objrt::Ref<ListRecycling::Data> m_data;
    objrt::Bool m_loop;
    int32_t m_FirstItemName;
    Vector3 m_ClippingPos;
    Vector3 m_ClippingSize;
    Vector3 m_ClippingStartPos;
    Vector4 m_startClipping;
    Bounds m_TemplateBounds;
    Vector3 m_DataListSize;
    Bounds m_InitBound;
    Vector3 m_firstItemPos;
    Vector3 m_startPos;
    objrt::Ref<BoundPos> m_boundPos;
    int32_t m_startIndex;
    float m_maxOnScreen;
    objrt::Bool m_isDefaultValueSet;
    // The object a draggable panel above the list moves (the list screens' prefabs put
    // it on a parent of the list), and where it stood when the rows were laid out; none
    // when the list is its own draggable panel.
    objrt::Ref<VantaEngine::Transform> m_scroller;
    Vector3 m_scrollerStartPos;

    void ctor();
    void Awake();
    void SetDefaultValues();
    void SetData(objrt::Ref<ListRecycling::Data> data) { m_data = data; }
    void CreateList(int32_t createCount, int32_t dataCount, int32_t itemSize, ListType listType, bool loop);
    // The usual start of a list of rows: the defaults, the pool of `createCount` items a
    // `pitch` apart for `dataCount` entries, the list at its start.
    void InitRows(int32_t createCount, int32_t dataCount, int32_t pitch, ListType listType, bool loop);
    virtual void InitializeList(int32_t count, int32_t itemsPerRow);
    virtual void Init() {}
    virtual void RefreshListContent(int32_t index);
    // Hands `entry` alone as its data to the item under pool position `index` (the
    // first among the position's children) and starts it at data index
    // m_startIndex + index; nothing when the position holds no live item.
    void ShowEntryAt(int32_t index, objrt::Ref<System::Object> entry);
    void RefreshAllItem();
    void SetStartIndex(int32_t index) { m_startIndex = index; }
    virtual void SwitchItemTemplate(objrt::Ref<VantaEngine::GameObject> itemTemplate, int32_t index);
    void ResetPosition();
    virtual void ScrollToEnd();
    virtual int32_t GetRowCount() { return m_dataCount; }
    // The pooled items a vertical list of this pitch needs: the rows its clipping panel
    // (on the list's object or the nearest parent that clips) shows and one more for the
    // row entering while dragged (at most 65); `fallback` without a clipping panel.
    int32_t PoolForClip(int32_t pitch, int32_t fallback);

    objrt::Ref<BoundPos> get_getBoundPos() { return m_boundPos; }
    objrt::Ref<ListRecycling::Items> get_createdItems() { return m_createdItems; }
    Vector3 get_startPos() { return m_startPos; }
    float get_maxOnScreen() { return m_maxOnScreen; }
    Vector3 get_GetEndPos();
    // How far the draggable panel above the list moved its object since the rows were
    // laid out (zero when the list is its own draggable panel).
    Vector3 get_scrollerShift();
};

class UIObjectListItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIObjectListItem, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;

    int32_t m_dataIndex;
    ListType m_listType;
    int32_t m_currentIndex;
    int32_t m_totalCreatedItem;
    int32_t m_totalRealItem;
    int32_t m_itemSize;
    objrt::Bool m_loop;
    Vector3 m_parentStartPos;
    VantaEngine::Vector4 m_clipRange;
    Vector3 m_offset;
    objrt::Ref<MXDraggablePanel> m_draggablePanel;
    objrt::Ref<UlviBase::Task> m_currentTask;
    objrt::Ref<UIObjectList::BoundPos> m_boundPos;
    float m_referenceValue;
    objrt::Ref<objrt::Array<float>> m_bounds;
    float m_oriOffstY;
    float m_oriOffstX;
    // The one yield instruction the check task waits on.
    objrt::Ref<VantaEngine::WaitForEndOfFrame> m_endOfFrame;
    // The one-entry data the list hands this item for each entry it shows (reused: the
    // item only ever holds its own current entry).
    objrt::Ref<ListRecycling::Data> m_entryData;
    // The list the item is pooled by (found when its check task starts).
    objrt::Ref<UIObjectList> m_list;

    void ctor();
    virtual void OnEnable();
    virtual void OnDisable();
    virtual void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                          int32_t itemSize, ListType listType, bool loop);
    virtual void SetData(objrt::Ref<ListRecycling::Data>) {}
    virtual void UpdateItem(int32_t index) { m_currentIndex = index; }
    virtual void UpdateClippingRange() {}
    virtual void UpdateTransformPos() {}
    virtual void LateUpdate() { UpdateClippingRange(); }
    virtual objrt::Coro SwitchItemPosProcess();
    void Update();
    void OnDragStarted();
    void OnDragEnded();

    // One position check; false when the reference value is exactly 0 (the check
    // ends there).
    virtual bool CheckPosition();
    // The item shows data index `index`: its data and current index, and its game
    // object named after it in decimal (the rows' convention).
    void NameAfter(int32_t index);

private:
    bool TaskRunning();
    void StartCheck();
};
}
