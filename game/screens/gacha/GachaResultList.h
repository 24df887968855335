#pragma once
// The summon result grid: the items of one summon as icons in a scrolling grid, a
// sunburst behind a unit the player did not own, the shards an owned unit became, an
// item's icon. Icons can be hidden, shown one by one with a punch of scale or all at
// once, and a short row is centred.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "objrt/coro.h"

namespace game
{
class GachaItem;
class UILabel;
class UITexture;
class Unit;

class GachaResultListHandler : public MultiDimensionList
{
    OBJRT_CLASS(GachaResultListHandler, MultiDimensionList)

public:
    int32_t m_itemListSize;
    int32_t m_menuItemPerRow;
    int32_t m_menuVisibleRow;
    int32_t m_menuWidthGap;
    int32_t m_menuHeightGap;

    void ctor() { MultiDimensionList::ctor(); }
    // The list's own CreateList stands beside the base list's, which it does not replace.
    using Base::CreateList;
    void CreateList(int32_t itemSize);
    void Init() override {}
    void OnEnable() override {}
    void OnDisable() override {}
    void ClearAllItems();
    objrt::Ref<ListRecycling::Items> GetGachaListItem() { return m_createdItems; }
    objrt::Ref<VantaEngine::GameObject> GetGachaItemAtIndex(int32_t index);
    void HideGachaListItem();
    void ShowAllGachaItem();
    void ShowGachaItem(int32_t index);
    objrt::Coro PunchScale(objrt::Ref<VantaEngine::GameObject> gachaItem);
    void CenterList();
};

class GachaResultListItemHandler : public MultiDimensionListItem
{
    OBJRT_CLASS(GachaResultListItemHandler, MultiDimensionListItem)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Items = System::Collections::Generic::List<objrt::Ref<GachaItem>>;
    using ShardMap = System::Collections::Generic::Dictionary<uint32_t, int32_t>;

    objrt::Ref<Items> m_gachaResultList;
    objrt::Ref<GachaItem> m_gachaItem;
    int32_t m_gachaItemType;
    objrt::Ref<ShardMap> m_duplicateUnitShardDictionary;
    objrt::Ref<UITexture> m_gachaTexture;
    objrt::Ref<UITexture> m_shardTexture;
    objrt::Ref<UILabel> m_shardValue;
    objrt::Ref<VantaEngine::GameObject> m_sunburstObject;
    objrt::Ref<Unit> m_unitData;
    objrt::Bool m_isHeroUnit;
    objrt::Ref<objrt::Array<objrt::Ref<UlviAction>>> m_subscriptions;

    void ctor() { MultiDimensionListItem::ctor(); }
    void OnEnable() override;
    void OnDisable() override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    using MultiDimensionListItem::InitItem;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t) override {}
    bool IsDuplicateUnit(uint32_t unitID);
    objrt::Ref<GachaItem> get_GetCurrentGachaItem() { return m_gachaItem; }
    int32_t get_GetCurrentGachaType() { return m_gachaItemType; }
    int32_t get_GetItemIndex() { return m_dataIndex; }
    bool get_IsHeroUnit() { return m_isHeroUnit; }
    void OnShowTooltip(Args args);
    void OnHideTooltip(Args args);

private:
    void PopulateData(int32_t itemIndex);
};
}
