#pragma once
// The expandable list on the dynamic-size list and its DraggablePanel: the same queue,
// scrolling and layout as UIExpandList, but rows are resized one at a time (the queue
// is looked at again after each row, each row with its own layout loop) and the end of
// a layout only clears the measured extent.
#include "game/ui/lists/BaseDynamicSizeList.h"
#include "game/ui/lists/UIExpandList.h"

namespace game
{
class ExpandableItemList;
class ExpandableListItem;
extern template class ExpandableRow<BaseDynamicSizeListItem, ExpandableItemList>;
extern template class ExpandableRows<BaseDynamicSizeList, ExpandableItemList>;

class ExpandableListItem : public ExpandableRow<BaseDynamicSizeListItem, ExpandableItemList>
{
    OBJRT_CLASS(ExpandableListItem, BaseDynamicSizeListItem)

public:
    void ctor() { BaseDynamicSizeListItem::ctor(); }
};

class ExpandableItemList : public ExpandableRows<BaseDynamicSizeList, ExpandableItemList>
{
    OBJRT_CLASS(ExpandableItemList, BaseDynamicSizeList)

public:
    void ctor();
    objrt::Coro StartResizeProcess();
    objrt::Coro UpdateItemResizing(objrt::Ref<UlviBase::Task> animation);
    using ExpandableRows::UpdateItemResizing;
};
}
