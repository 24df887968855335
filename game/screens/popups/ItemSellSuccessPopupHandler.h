#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Equipment;
class Item;

class ItemSellSuccessPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ItemSellSuccessPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<Item> /*item*/, int32_t /*numberSold*/, int32_t /*totalPrice*/, objrt::Ref<UlviAction> /*okAction*/) {}
    void Init(objrt::Ref<Equipment> /*equipment*/, int32_t /*numberSold*/, int32_t /*totalPrice*/, objrt::Ref<UlviAction> /*okAction*/) {}
};
}
