#pragma once
// The achievements screen showing one of its lists.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{

// The lists of the achievements screen.
enum class ACHIEVEMENT_LIST_TYPE : int32_t
{
    DAILY = 0,
    REPEATABLE = 1,
    TROPHIES = 2,
    COUNT = 3,
};

class AchievementLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AchievementLayerHandler, VantaEngine::RiziBehaviour)

public:
    void Init(ACHIEVEMENT_LIST_TYPE /*currentShowList*/) {}
};
}
