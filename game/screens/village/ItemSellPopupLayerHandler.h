#pragma once
// The sale of a number of units of an item or equipment stack for gold, once
// chapter 1 is complete.
#include "game/screens/village/ItemQtyPopupLayerHandler.h"

namespace game
{
class Equipment;
class ItemHouseLayerHandler;

class ItemSellPopupLayerHandler : public ItemQtyPopupLayerHandler
{
    OBJRT_CLASS(ItemSellPopupLayerHandler, ItemQtyPopupLayerHandler)

public:
    struct Statics
    {
        // No arguments: a sale was completed.
        objrt::Ref<UlviAction> OnSellItemSuccess;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ItemSellPopupLayerHandler>(); }

    objrt::Ref<ItemHouseLayerHandler> m_itemInventoryHandler;
    objrt::Ref<UILabel> m_labelLongDesc;
    objrt::Ref<UILabel> m_labelValueSale;
    objrt::Ref<UILabel> m_btnSellLabel;
    objrt::Ref<UILabel> m_totalLabel;
    int32_t m_itemSellPrice;
    int32_t m_numberOfItemsSold;
    int32_t m_totalSellPrice;
    uint32_t m_selectedItemID;
    objrt::Ref<Item> m_currentItem;
    objrt::Ref<Equipment> m_currentEqupment;
    objrt::Bool m_isItem;

    void ctor() { ItemQtyPopupLayerHandler::ctor(); }
    void Awake() { InitLocalizedText(); }
    void InitLocalizedText();
    void initPopupWithData(objrt::Ref<Item> selectedItem);
    void initPopupWithEquip(objrt::Ref<Equipment> equip);
    void Update() override;
    // The total for the count: the product in 64 bits, held at the gold cap.
    void ChangeSaleAmount(int32_t itemCount);
    void OnSellClicked();
    void OnCloseClicked() { OnCancelClicked(); }
};
}
