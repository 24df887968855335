#include "game/battle/hud/BattleMenuHandler.h"

namespace game
{
objrt::Coro BattleMenuHandler::startAvatarBuff(int32_t mask, objrt::Ref<VantaEngine::GameObject> unit)
{
    m_lastAvatarMask = mask;
    m_lastAvatarUnit = unit;
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleMenuHandler, "", "BattleMenuHandler")
{
    using T = game::BattleMenuHandler;
    c.Field("m_lastAvatarMask", &T::m_lastAvatarMask, Private);
    c.Field("m_lastAvatarUnit", &T::m_lastAvatarUnit, Private);
    c.Ctor(&T::ctor);
    c.Method("startAvatarBuff", &T::startAvatarBuff, Public);
    c.Method("showUI", &game::BattleMenuHandler::showUI, Public | Virtual);
    c.Method("hideUI", &game::BattleMenuHandler::hideUI, Public | Virtual);
}
