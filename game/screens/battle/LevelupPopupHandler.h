#pragma once
// The level-up after a battle, a pass-ticket sweep or an achievement.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class StageResult;

class LevelupPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LevelupPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: the level-up popup closed.
        objrt::Ref<UlviAction> OnLevelUpPopupComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<LevelupPopupHandler>(); }

    void InitPopupwithData(objrt::Ref<StageResult> /*stageResult*/, int32_t /*oldLevel*/, int32_t /*newLevel*/) {}
    void InitMorvaPassPopupwithData(int32_t /*oldLevel*/, int32_t /*newLevel*/) {}
    void InitAchievementLevelupData(int32_t /*oldLevel*/, int32_t /*newLevel*/) {}
};
}
