#pragma once
// The item house's item cell: a cell of the item grids that shows one inventory item
// and raises OnItemHouseItemClicked when tapped. The item house itself fills the
// cell's bodies in.
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"

namespace game
{
class ItemScrollListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(ItemScrollListItem, MultiDimensionListItem)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnItemHouseItemClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ItemScrollListItem>(); }

    void ctor() { MultiDimensionListItem::ctor(); }
    void SetData(objrt::Ref<ListRecycling::Data>) override {}
};
}
