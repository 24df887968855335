#pragma once
// The in-battle item menu.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class BattleItemLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleItemLayerHandler, VantaEngine::RiziBehaviour)

public:
    void Init() {}
};
}
