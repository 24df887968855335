#pragma once
// The purchase of one arena shop item.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MPVPShopItem;

class UIPVPShopConfirm : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPShopConfirm, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<MPVPShopItem> /*item*/, int32_t /*slotId*/) {}
};
}
