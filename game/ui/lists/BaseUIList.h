#pragma once
// The list base under the expandable lists: a ring of item objects cloned from a
// template inside a clipped MXDraggablePanel, each laid directly after the previous
// one by its measured widget bounds. Once a frame the list watches the first item of
// the ring; when it left the window at the start it moves to the far end with the row
// a pool further on, and when room opens before it the last item moves in front with
// the row a pool back. The panel gets the simulated size of every row, so its limits
// and scroll bars behave as if the whole data list existed.
#include "api/Behaviours.h"
#include "api/values/Geometry.h"
#include "game/ui/lists/ListRecycling.h"

namespace game
{
class MXDraggablePanel;
class UIPanel;

class BaseUIListItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BaseUIListItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_List;
    int32_t m_dataIndex;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    virtual void SetData(objrt::Ref<ListRecycling::Data>) {}
    virtual void InitItem(int32_t index) { m_dataIndex = index; }
    virtual void UpdateItem() {}
};

class BaseUIList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BaseUIList, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;
    using Bounds = VantaEngine::Bounds;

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
    Bounds m_TemplateBounds;
    Vector3 m_DataListSize;
    Bounds m_InitBound;
    Vector3 m_firstItemPos;
    objrt::Bool m_ListGoingUpOrLeft;
    float m_gapSize;

    void ctor();
    void Awake();
    void Update() { UpdateList(); }

    void SetData(objrt::Ref<ListRecycling::Data> data) { m_data = data; }
    void CreateList(int32_t createCount, int32_t dataCount, int32_t gapSize, ListType listType, bool loop);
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
    // The UIPanel on the draggable panel's object.
    objrt::Ref<UIPanel> ClipPanel();
};
}
