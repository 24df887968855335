#pragma once
// The list base under the expandable lists: a ring of item objects cloned from a
// template inside a clipped MXDraggablePanel, each laid directly after the previous
// one by its measured widget bounds. Once a frame the list watches the first item of
// the ring; when it left the window at the start it moves to the far end with the row
// a pool further on, and when room opens before it the last item moves in front with
// the row a pool back. The panel gets the simulated size of every row, so its limits
// and scroll bars behave as if the whole data list existed.
#include "game/ui/lists/RingList.h"

namespace game
{
class MXDraggablePanel;
class UIPanel;

class BaseUIListItem : public RingListItem
{
    OBJRT_CLASS(BaseUIListItem, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};

class BaseUIList;
extern template class RingList<BaseUIList, BaseUIListItem, MXDraggablePanel>;

class BaseUIList : public RingList<BaseUIList, BaseUIListItem, MXDraggablePanel>
{
    OBJRT_CLASS(BaseUIList, VantaEngine::RiziBehaviour)

public:
    float m_gapSize;

    // The ring's own steps, shared with the dynamic-size list.
    using RingList::SetData;
    using RingList::RefreshListContent;
    using RingList::UpdateList;
    using RingList::GetItem;
    using RingList::UpdatePanelSimBound;
    using RingList::OnListHitTopOrLeft;

    void ctor();
    void Awake();
    void CreateList(int32_t createCount, int32_t dataCount, int32_t gapSize, ListType listType, bool loop);
    Vector3 GetItemPosRelativeToClipping(objrt::Ref<VantaEngine::GameObject> item);
    void UpdateClippingPos();

private:
    // The UIPanel on the draggable panel's object.
    objrt::Ref<UIPanel> ClipPanel();
};
}
