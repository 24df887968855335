#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MDailyLoginReward;

class DailyLoginConfirmPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DailyLoginConfirmPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<MDailyLoginReward> /*claimReward*/, objrt::Ref<UlviAction> /*okAction*/) {}
};
}
