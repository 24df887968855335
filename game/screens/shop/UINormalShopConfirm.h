#pragma once
// The purchase of one merchant item.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MPVPShopItem;

class UINormalShopConfirm : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UINormalShopConfirm, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<MPVPShopItem> /*item*/) {}
};
}
