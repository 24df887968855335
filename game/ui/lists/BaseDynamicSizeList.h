#pragma once
// A recycling list whose items may differ in size along the scroll axis: a ring of
// item objects, each laid directly after the previous one by its measured widget
// bounds. While the list is dragged the item that left the window at one end moves to
// the other end of the ring with the next or previous entry. The draggable panel gets
// simulated bounds (the template's size times the entries), so it scrolls over the
// whole list although only the ring exists.
#include "api/Behaviours.h"
#include "api/values/Geometry.h"
#include "game/ui/lists/ListRecycling.h"

namespace game
{
class DraggablePanel;

class BaseDynamicSizeListItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BaseDynamicSizeListItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_List;
    int32_t m_dataIndex;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    virtual void SetData(objrt::Ref<ListRecycling::Data>) {}
    virtual void InitItem(int32_t index) { m_dataIndex = index; }
    virtual void UpdateItem() {}
};

class BaseDynamicSizeList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BaseDynamicSizeList, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;
    using Bounds = VantaEngine::Bounds;

    objrt::Ref<VantaEngine::GameObject> m_listItemTemplate;
    objrt::Ref<DraggablePanel> m_panel;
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
    Bounds m_TemplateBounds;
    Vector3 m_DataListSize;
    Bounds m_InitBound;
    Vector3 m_firstItemPos;
    objrt::Bool m_ListGoingUpOrLeft;

    void ctor();
    void Awake();
    void Update() { UpdateList(); }

    void SetData(objrt::Ref<ListRecycling::Data> data) { m_data = data; }
    void CreateList(int32_t displayCount, int32_t dataCount, ListType listType, bool loop);
    void InitializeList(int32_t count);
    virtual void Init() {}
    virtual void RefreshListContent(int32_t index);
    virtual void UpdateList() { UpdateWhenListDragging(); }
    void UpdatePanelSimBound(Vector3 listSize);
    objrt::Ref<VantaEngine::GameObject> GetItem(objrt::Ref<System::String> name);
    objrt::Ref<VantaEngine::GameObject> GetFirstItem();
    objrt::Ref<VantaEngine::GameObject> GetLastItem();
    Vector3 GetItemPosRelativeToClipping(objrt::Ref<VantaEngine::GameObject> item);
    void UpdateClippingPos();
    void UpdateWhenListDragging();
    void OnListHitTopOrLeft();
    void OnListHitBottomOrRight();

private:
    objrt::Ref<VantaEngine::GameObject> ItemNamed(int32_t name);
};
}
