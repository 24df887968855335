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
    void Start() { m_boolDidShopPeddlerAppear = false; }
    bool didShopPeddlerAppear() { return m_boolDidShopPeddlerAppear; }
    // Removes the spawned peddler, if one is still there. Nothing in a battle
    // spawns one: the state is kept for the completion flow.
    void despawnShopPeddler()
    {
        if (m_objectSpawnedPeddler)
            VantaEngine::Object::Destroy(m_objectSpawnedPeddler);
        m_objectSpawnedPeddler = nullptr;
    }
};
}
