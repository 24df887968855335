#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MShopFirstTimePromo;
class MShopPackInfo;
class MShopSalePromo;

class ShopNewConfirmPopup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopNewConfirmPopup, VantaEngine::RiziBehaviour)

public:
    void init(objrt::Ref<MShopPackInfo> /*item*/, objrt::Ref<MShopFirstTimePromo> /*firstTimePromo*/, objrt::Ref<MShopSalePromo> /*salePromo*/, objrt::Ref<System::String> /*action1Name*/, objrt::Ref<UlviAction> /*buttonAction1*/) {}
};
}
