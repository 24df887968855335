#pragma once
// The item house's grid cell: one item or equipment stack with its icon, stars and
// amount; a tap reports an item (OnItemHouseItemClicked) or opens the equipment's sale,
// a hold shows the stack's tooltip.
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"

namespace game
{
class Equipment;
class Item;
class UILabel;
class UISprite;
class UITexture;
class UnitRarityControlNew;

// One entry of the item house grid: an item stack or an equipment stack.
class ItemHouseInventItemData : public System::Object
{
    OBJRT_CLASS(ItemHouseInventItemData, System::Object)

public:
    objrt::Bool isItem;
    objrt::Ref<Item> itemData;
    objrt::Ref<Equipment> equipData;

    void ctor() { System::Object::ctor(); }
    void ctor(bool item, objrt::Ref<Item> itemStack, objrt::Ref<Equipment> equipStack)
    {
        ctor();
        isItem = item;
        itemData = itemStack;
        equipData = equipStack;
    }
};

class ItemScrollListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(ItemScrollListItem, MultiDimensionListItem)

public:
    using Entries = System::Collections::Generic::List<objrt::Ref<ItemHouseInventItemData>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // [the tapped Item].
        objrt::Ref<UlviAction> OnItemHouseItemClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ItemScrollListItem>(); }

    objrt::Ref<UILabel> m_itemTitleLabel;
    objrt::Ref<UILabel> m_itemQtyLabel;
    objrt::Ref<UITexture> m_ImageObj;
    objrt::Ref<UISprite> m_spriteBg;
    objrt::Ref<UnitRarityControlNew> m_itemStarControl;
    objrt::Ref<Entries> m_dataList;
    objrt::Bool isToolTipShown;
    // The record id whose icon the cell last asked for (0: none): a refill showing the
    // same stack again leaves the icon as it is.
    uint32_t m_shownIconId;
    // The amount the quantity label shows.
    int32_t m_shownAmount;
    objrt::Ref<UlviAction> m_onShowTooltip;
    objrt::Ref<UlviAction> m_onHideTooltip;
    objrt::Ref<UlviAction> m_onHoldReleased;

    void ctor() { MultiDimensionListItem::ctor(); }
    using MultiDimensionListItem::InitItem;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void PopulateData(int32_t index);
    void SetActiveItem(bool active);
    void PopulateItemData(int32_t index);
    void PopulateEquipmentData(int32_t index);
    void SetItemAmount(objrt::Ref<Item> item);
    void SetEquipmentAmount(objrt::Ref<Equipment> equipment);
    void onItemisClicked();
    void OnShowItemTooltip(Args param);
    void OnHideItemTooltip(Args param);
    // A hold on an item cell released where it was pressed (its tooltip shown) opens the
    // item's description popup, pointed at the item house the cell belongs to; every
    // release then hides the tooltip.
    void OnItemHoldReleased(Args param);
    void OnEnable() override;
    void OnDisable() override;

private:
    void OpenItemDescription();
    void ShowStack(uint32_t id, int32_t amount, int32_t rarity, bool hasRecord);
};
}
