#pragma once
// The result of a sale: the item's name and "x" with the number sold; OK closes it
// and runs the caller's action.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Equipment;
class Item;
class UILabel;
class UITexture;

class ItemSellSuccessPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ItemSellSuccessPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_okBtnLabel;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UITexture> m_itemTexture;
    objrt::Ref<UILabel> m_itemName;
    objrt::Ref<UILabel> m_soldQuantity;
    objrt::Ref<UlviAction> m_okAction;
    objrt::Ref<Item> m_currentItem;
    objrt::Ref<Equipment> m_currentEqupment;

    void Start();
    // The total price is not shown.
    void Init(objrt::Ref<Item> item, int32_t numberSold, int32_t totalPrice, objrt::Ref<UlviAction> okAction);
    void Init(objrt::Ref<Equipment> equipment, int32_t numberSold, int32_t totalPrice,
              objrt::Ref<UlviAction> okAction);
    void OnOkClicked();
    void OnCloseClicked();
};
}
