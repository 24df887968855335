#pragma once
// A recycling list whose items may differ in size along the scroll axis: a ring of
// item objects, each laid directly after the previous one by its measured widget
// bounds. While the list is dragged the item that left the window at one end moves to
// the other end of the ring with the next or previous entry. The draggable panel gets
// simulated bounds (the template's size times the entries), so it scrolls over the
// whole list although only the ring exists.
#include "game/ui/lists/RingList.h"

namespace game
{
class DraggablePanel;

class BaseDynamicSizeListItem : public RingListItem
{
    OBJRT_CLASS(BaseDynamicSizeListItem, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};

class BaseDynamicSizeList;
extern template class RingList<BaseDynamicSizeList, BaseDynamicSizeListItem, DraggablePanel>;

class BaseDynamicSizeList : public RingList<BaseDynamicSizeList, BaseDynamicSizeListItem, DraggablePanel>
{
    OBJRT_CLASS(BaseDynamicSizeList, VantaEngine::RiziBehaviour)

public:
    void ctor();
    void Awake();
    void CreateList(int32_t displayCount, int32_t dataCount, ListType listType, bool loop);
    Vector3 GetItemPosRelativeToClipping(objrt::Ref<VantaEngine::GameObject> item);
    void UpdateClippingPos();
};
}
