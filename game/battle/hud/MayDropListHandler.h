#pragma once
// The may-drop row: one icon per loot entry (gems, gold, a unit shard or an item).
#include "System/Collections/Generic/List.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

namespace game
{
class UITexture;
class MItemLoot;

class MayDropListHandler : public UIObjectList
{
    OBJRT_CLASS(MayDropListHandler, UIObjectList)

public:
    int32_t m_displayWidthSize;
    int32_t m_gapWidthSize;
    int32_t m_selectedItemIndex;

    void ctor();
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
    int32_t get_SelectedItemIndex() { return m_selectedItemIndex; }
};

class MayDropItem : public UIObjectListItem
{
    OBJRT_CLASS(MayDropItem, UIObjectListItem)

public:
    using Loot = System::Collections::Generic::List<objrt::Ref<MItemLoot>>;

    objrt::Ref<UITexture> m_textureObj;
    objrt::Ref<VantaEngine::GameObject> m_shardIcon;
    objrt::Ref<Loot> m_mayDropItemList;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    // Only the index and the name: a reused item keeps its icon.
    void UpdateItem(int32_t index) override;
    // Element 0 the loot entries (a list of MItemLoot).
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    objrt::Coro PopulateData(int32_t index);
};
}
