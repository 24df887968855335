#pragma once
// The offer to befriend the helper after a battle.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class StageResult;

class BattleAddfriendPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleAddfriendPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopupwithData(objrt::Ref<StageResult> /*lastStageResult*/) {}
};
}
