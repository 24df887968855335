#pragma once
// The notice that a peddler shop was unlocked.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{

// The kinds of peddler shop.
enum class SHOP_PEDDLER_TYPE : int32_t
{
    NONE = 0,
    GRISTEL = 1,
    ZORN_BOSS = 2,
    MERCHANT = 3,
    SPECIAL = 4,
};

class ShopPeddlerUnlockedHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopPeddlerUnlockedHandler, VantaEngine::RiziBehaviour)

public:
    void InitShopPeddlerType(SHOP_PEDDLER_TYPE /*type*/) {}
};
}
