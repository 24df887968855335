#pragma once
// The sale of an item or a piece of equipment.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class Equipment;
class Item;

class ItemSellPopupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ItemSellPopupLayerHandler, VantaEngine::RiziBehaviour)

public:
    void initPopupWithData(objrt::Ref<Item> /*selectedItem*/) {}
    void initPopupWithEquip(objrt::Ref<Equipment> /*equip*/) {}
};
}
