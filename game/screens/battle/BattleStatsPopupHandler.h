#pragma once
// The battle statistics with the helper used.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class SocialPlayer;

class BattleStatsPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleStatsPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopupData(objrt::Ref<SocialPlayer> /*ally*/) {}
};
}
