#pragma once
// The battle HUD of the current battle.
#include "api/Behaviours.h"

namespace game
{
class BattleMenuHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleMenuHandler, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Slide the HUD's panels in or out.
    virtual void showUI() {}
    virtual void hideUI() {}
};
}
