#pragma once
// The expandable list on the dynamic-size list and its DraggablePanel: the same queue,
// scrolling and layout as UIExpandList, but rows are resized one at a time (the queue
// is looked at again after each row, each row with its own layout loop) and the end of
// a layout only clears the measured extent.
#include "game/ui/lists/BaseDynamicSizeList.h"
#include "game/ui/lists/UIExpandList.h"

namespace game
{
class ExpandableListItem : public BaseDynamicSizeListItem
{
    OBJRT_CLASS(ExpandableListItem, BaseDynamicSizeListItem)

public:
    void ctor() { BaseDynamicSizeListItem::ctor(); }
    virtual objrt::Coro ExpandItemCoroutine();
    virtual objrt::Coro CloseItemCoroutine();
    void Start() {}
    void Update() {}
    void ItemStartResize(bool expand);
};

class ExpandableItemList : public BaseDynamicSizeList
{
    OBJRT_CLASS(ExpandableItemList, BaseDynamicSizeList)

public:
    using Queue = UIExpandList::Queue;

    objrt::Ref<VantaEngine::GameObject> m_ResizingItem;
    Vector3 m_preExtent;
    int32_t m_WaitingFramesCnt;
    int32_t m_WaitingFramesLeft;
    objrt::Ref<UlviBase::Task> m_ResizingCoroutine;
    objrt::Ref<Queue> m_ResizingQueue;

    void ctor();
    bool get_isResizing() { return m_ResizingCoroutine && m_ResizingCoroutine->get_Running(); }
    objrt::Ref<UlviBase::Task> OnItemStartResize(objrt::Ref<System::String> name, bool expand);
    objrt::Coro StartResizeProcess();
    void PreItemResizing(bool expand);
    objrt::Coro UpdateItemResizing(objrt::Ref<UlviBase::Task> animation);
    void UpdateItemResizing();
    void UpdateItemPosition();
};
}
