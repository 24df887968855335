#pragma once
// A unit's promotion detail.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Unit;

class UnitPromotionDetailsHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitPromotionDetailsHandler, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<Unit> /*unit*/, bool /*isPromotion*/, objrt::Ref<UlviAction> /*yesAction*/) {}
};
}
