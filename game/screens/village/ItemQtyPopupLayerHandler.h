#pragma once
// The quantity choice of an item.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class Item;

class ItemQtyPopupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ItemQtyPopupLayerHandler, VantaEngine::RiziBehaviour)

public:
    void setItemMetaData(objrt::Ref<Item> /*item*/, bool /*isFill*/) {}
};
}
