#pragma once
// The game's small templated list: clones one item template a number of times in a
// row or a column under its own transform and hands each clone the data and its
// place. While something scrolls the list's transform, an item that leaves the strip
// on one side jumps by the strip's length to the other and takes the data index that
// belongs there; a looping list wraps its indices around the data. Both classes are
// bases: subclasses show their data in the virtual steps.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/ui/lists/ListType.h"

namespace game
{
class MXList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MXList, VantaEngine::RiziBehaviour)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Data = objrt::Array<objrt::Ref<System::Object>>;

    objrt::Ref<VantaEngine::GameObject> m_listItemTemplate;
    ListType m_listType;
    int32_t m_size;
    int32_t m_count;
    int32_t m_realCount;
    objrt::Ref<Items> m_createdItems;
    objrt::Ref<Data> m_data;
    objrt::Bool m_loop;
    VantaEngine::Vector3 m_startPos;

    void ctor();
    objrt::Ref<VantaEngine::GameObject> get_M_listItemTemplate() { return m_listItemTemplate; }
    objrt::Ref<Items> get_M_createdItems() { return m_createdItems; }

    void Awake();
    void SetData(objrt::Ref<Data> data) { m_data = data; }
    // count items (at most realCount; one more for a loop of fewer than three).
    void CreateList(int32_t count, int32_t realCount, int32_t size, ListType listType, bool loop);

    virtual void RefreshList(int32_t count);
    virtual void Init() {}
    virtual void RefreshListContent(int32_t index);
    virtual void SwitchItemTemplate(objrt::Ref<VantaEngine::GameObject> newItemTemplate, int32_t curIndex);
};

class MXListItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MXListItem, VantaEngine::RiziBehaviour)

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
    virtual void SetData(objrt::Ref<MXList::Data>) {}
    virtual void InitItem(VantaEngine::Vector3 startPos, int32_t index, int32_t totalCreatedItem,
                          int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop);
    virtual void UpdateItem(int32_t) {}
    virtual void UpdateClippingRange() {}
    virtual void UpdateTransformPos() {}
    virtual void LateUpdate() { UpdateClippingRange(); }
    void Update();

private:
    // One recycling move at most; true when the item moved.
    bool Recycle();
};
}
