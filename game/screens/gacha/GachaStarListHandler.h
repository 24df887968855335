#pragma once
// A horizontal row of rarity stars on the pooled list: one star item per tier, and the
// row centred inside its clipped panel when it is narrower than the panel.
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class GachaStarListHandler : public UIObjectList
{
    OBJRT_CLASS(GachaStarListHandler, UIObjectList)

public:
    static constexpr int32_t c_ITEM_WIDTH = 107;
    static constexpr int32_t c_ITEM_GAP = 5;

    void ctor() { UIObjectList::ctor(); }
    void CreateList(int32_t rarityTier);
    void CenterList();
    void Init() override { UIObjectList::Init(); }
    void InitializeList(int32_t count, int32_t itemPerRow) override { UIObjectList::InitializeList(count, itemPerRow); }
};

class GachaStarItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(GachaStarItemHandler, UIObjectListItem)

public:
    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data>) override {}
    void OnEnable() override { UIObjectListItem::OnEnable(); }
    void OnDisable() override { UIObjectListItem::OnDisable(); }
};
}
