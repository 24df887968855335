#pragma once
// What the two ring lists have in common (BaseUIList, over the game's MXDraggablePanel,
// and BaseDynamicSizeList, over the lists' DraggablePanel): the plain C++ bases both
// derive through. The item's list and data index; the list's fields up to the scrolling
// state, in the order both register them (RingListRegistration.h), and the steps that read
// them alike. `Self` is the list class, `Item` its item component and `Panel` its drag
// panel. Each list instantiates its base once, in its own source file (RingListSteps.h
// holds the steps' bodies).
#include "api/Behaviours.h"
#include "api/values/Geometry.h"
#include "game/ui/lists/ListRecycling.h"

namespace game
{
class UIPanel;

class RingListItem : public VantaEngine::RiziBehaviour
{
public:
    objrt::Ref<VantaEngine::GameObject> m_List;
    int32_t m_dataIndex;

    virtual void SetData(objrt::Ref<ListRecycling::Data>) {}
    virtual void InitItem(int32_t index) { m_dataIndex = index; }
    virtual void UpdateItem() {}
};

template <class Self, class Item, class Panel> class RingList : public VantaEngine::RiziBehaviour
{
public:
    using Vector3 = VantaEngine::Vector3;
    using Bounds = VantaEngine::Bounds;

    objrt::Ref<VantaEngine::GameObject> m_listItemTemplate;
    objrt::Ref<Panel> m_panel;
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

    void Update() { UpdateList(); }
    void SetData(objrt::Ref<ListRecycling::Data> data) { m_data = data; }
    void InitializeList(int32_t count);
    virtual void Init() {}
    virtual void RefreshListContent(int32_t index);
    virtual void UpdateList() { UpdateWhenListDragging(); }
    void UpdatePanelSimBound(Vector3 listSize);
    objrt::Ref<VantaEngine::GameObject> GetItem(objrt::Ref<System::String> name);
    objrt::Ref<VantaEngine::GameObject> GetFirstItem();
    objrt::Ref<VantaEngine::GameObject> GetLastItem();
    void UpdateWhenListDragging();
    void OnListHitTopOrLeft();
    void OnListHitBottomOrRight();

protected:
    // The list's own part of construction: the pool's list.
    void CreatePool() { m_createdItems = objrt::New<ListRecycling::Items>(); }
    // What Awake does with the list's clipping panel (none: no clip is read).
    void StartWith(objrt::Ref<UIPanel> clip);
    // After the pool is placed: the template's and the content's boxes, and the panel
    // given the simulated size of every row.
    void MeasureAndSizePanel();
    objrt::Ref<VantaEngine::GameObject> ItemNamed(int32_t name);

private:
    Self& self() { return static_cast<Self&>(*this); }
};
}
