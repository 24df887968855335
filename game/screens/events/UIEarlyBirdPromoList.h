#pragma once
// The early offer's list of what its bundle holds: one row per entry (gold, an item,
// a piece of equipment or a unit) with an icon and a one-line text.
#include "System/Collections/Generic/List.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "objrt/coro.h"

namespace game
{
class EarlyBirdItemObject;
class UILabel;
class UITexture;

using EarlyBirdEntries = System::Collections::Generic::List<objrt::Ref<EarlyBirdItemObject>>;

class UIEarlyBirdPromoListHandler : public MultiDimensionList
{
    OBJRT_CLASS(UIEarlyBirdPromoListHandler, MultiDimensionList)

public:
    int32_t m_itemHeight;
    int32_t m_itemGap;
    int32_t m_displayItemCnt;
    objrt::Ref<EarlyBirdEntries> m_items;

    void ctor();
    void InitList(objrt::Ref<EarlyBirdEntries> items);
    void RefreshListContent(int32_t index) override;
};

class UIEarlyBirdPromoItem : public UIObjectListItem
{
    OBJRT_CLASS(UIEarlyBirdPromoItem, UIObjectListItem)

public:
    objrt::Ref<UITexture> m_texture;
    objrt::Ref<UILabel> m_desc;
    objrt::Ref<EarlyBirdItemObject> m_earlyBirdData;
    objrt::Ref<EarlyBirdEntries> m_promoItems;

    void ctor();
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    // Makes sure the unit's thumbnail is loaded (a single-unit load when it is not), then
    // shows it as the row's icon.
    objrt::Coro LoadUnitThumbnail(uint32_t unitId);

private:
    void PopulateData();
};
}
