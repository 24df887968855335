#pragma once
// The base of the game's recycling scroll lists: `m_realCount` entries shown through
// `m_count` item objects in one row or column. As the list object is dragged each item
// checks every frame whether it has left a band around the window and, if so, jumps by
// the pool's length to the other end and takes the entry that now belongs there; in a
// loop the indices wrap around the entries. Screens derive their handler and items.
#include "api/Behaviours.h"
#include "game/ui/lists/ListRecycling.h"

namespace game
{
class BaseScrollList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BaseScrollList, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_listItemTemplate;
    ListType m_listType;
    int32_t m_size;
    int32_t m_count;
    int32_t m_realCount;
    objrt::Ref<ListRecycling::Items> m_createdItems;
    objrt::Ref<ListRecycling::Data> m_data;
    objrt::Bool m_loop;
    VantaEngine::Vector3 m_startPos;

    void ctor();
    void Awake();
    void SetData(objrt::Ref<ListRecycling::Data> data) { m_data = data; }
    void CreateList(int32_t displayCount, int32_t realCount, int32_t itemSize, ListType listType, bool loop);
    virtual void RefreshList(int32_t count);
    virtual void Init() {}
    virtual void RefreshListContent(int32_t index);
    virtual void SwitchItemTemplate(objrt::Ref<VantaEngine::GameObject> itemTemplate, int32_t index);
};

class BaseListItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BaseListItem, VantaEngine::RiziBehaviour)

public:
    ListType m_listType;
    int32_t m_currentIndex;
    int32_t m_totalCreatedItem;
    int32_t m_totalRealItem;
    int32_t m_itemSize;
    objrt::Bool m_loop;
    VantaEngine::Vector3 m_parentStartPos;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    virtual int32_t GetIndex() { return m_currentIndex; }
    virtual void SetData(objrt::Ref<ListRecycling::Data>) {}
    virtual void InitItem(VantaEngine::Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                          int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop);
    virtual void UpdateItem(int32_t) {}
    virtual void UpdateClippingRange() {}
    virtual void UpdateTransformPos() {}
    virtual void LateUpdate() { UpdateClippingRange(); }
    void Update();

    // One check at the item's place `along` the list (the parent's position plus the
    // item's); returns the jump along the axis (0: none) and updates the index.
    float Check(float along);
};
}
