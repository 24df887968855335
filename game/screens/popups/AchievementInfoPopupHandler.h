#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class AchievementData;

class AchievementInfoPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AchievementInfoPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<AchievementData> /*achievementData*/, objrt::Ref<UlviAction> /*okAction*/) {}
};
}
