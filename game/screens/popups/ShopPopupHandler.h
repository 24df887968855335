#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{

// The kinds of purchase the shop confirmation offers.
enum class ShopPopupType : int32_t
{
    Bundle = 0,
    Gem = 1,
    Energy = 2,
    UnitStorage = 3,
    ItemStorage = 4,
    ArenaEnergy = 5,
    IncreaseFriendList = 6,
    PeddlerGem = 7,
    PeddlerCoin = 8,
    PeddleRefresh = 9,
    ComingSoon = 10,
    EliteTries = 11,
};

class ShopPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init(ShopPopupType /*popupType*/, objrt::Ref<System::String> /*title*/, objrt::Ref<System::String> /*message*/, objrt::Ref<System::String> /*currencyAmount*/, objrt::Ref<System::String> /*action1Name*/, objrt::Ref<UlviAction> /*buttonAction1*/, objrt::Ref<System::String> /*action2Name*/, objrt::Ref<UlviAction> /*buttonAction2*/, int32_t /*purchaseQuantity*/, int32_t /*purchaseQuantity2*/, bool /*useLabelAsKey*/) {}
};
}
