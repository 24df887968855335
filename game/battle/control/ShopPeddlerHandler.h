#pragma once
// The wandering shop peddler of a battle: whether one appeared, and its object.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/screens/battle/ShopPeddlerUnlockedHandler.h"

namespace game
{
class ShopPeddlerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopPeddlerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Bool m_boolDidShopPeddlerAppear;
    SHOP_PEDDLER_TYPE currentPeddlerType;
    objrt::Ref<VantaEngine::GameObject> m_objectSpawnedPeddler;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    bool didShopPeddlerAppear() { return m_boolDidShopPeddlerAppear; }
};
}
