#pragma once
// The battle HUD of the current battle.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/coro.h"

namespace game
{
class BattleMenuHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleMenuHandler, VantaEngine::RiziBehaviour)

public:
    // The last avatar icon mask handed over, and the unit it was for.
    int32_t m_lastAvatarMask;
    objrt::Ref<VantaEngine::GameObject> m_lastAvatarUnit;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Hands the icon mask to the avatar button of the unit's formation slot.
    objrt::Coro startAvatarBuff(int32_t mask, objrt::Ref<VantaEngine::GameObject> unit);
    // Slide the HUD's panels in or out.
    virtual void showUI() {}
    virtual void hideUI() {}
};
}
